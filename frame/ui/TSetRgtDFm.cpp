/*
 * Edits one user's rights in two check lists, functions on the left and the items of the selected
 * function on the right. The RightsEditor controller holds the marks: a click is passed to it and
 * both lists are then rebuilt from its answer, so the boxes show its state and not the raw click.
 * m_filling separates the program's own changes from the user's. Editing, saving and cancelling
 * use the base class's actions, to which the buttons at the bottom are wired.
 */
#include "frame/ui/TSetRgtDFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/session/UserRights.h"
#include "frame/ui/windows/TPickDlgMFm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {
// With no dataset or no current record the name is empty, and the caption ends after the dash.
QString userOf(Table* users)
{
    return users && users->hasRecord() ? users->field(vgpass::kUserName).asString() : QString();
}
} // namespace

TSetRgtDFm::TSetRgtDFm(Table* users, QWidget* parent)
    : TOTOMTFm(new RightsEditor(users), QStringLiteral("用户权限 - ") + userOf(users), true, parent)
{
    // The window serves the one user it was opened for, so adding, deleting, searching and moving
    // between records are taken away.
    for (QAction* a : {NewAC, DeleteAc, FindAc, PreviewAc, FirstAc, PriorAc, NextAc, LastAc})
        a->setVisible(false);
    auto* lists = new QHBoxLayout(formArea());
    CheckListBox1 = new QListWidget(formArea());
    CheckListBox2 = new QListWidget(formArea());
    CheckListBox2->setProperty("tag", 1);
    lists->addWidget(CheckListBox1);
    lists->addWidget(CheckListBox2);
    m_layout->setStretchFactor(formHolder(), 1);

    auto* buttons = new QHBoxLayout;
    BtnInherit = new QPushButton(QStringLiteral("继承"), this);
    BtnClose = new QPushButton(QStringLiteral("关闭"), this);
    BtnEdit = new QPushButton(QStringLiteral("修改"), this);
    BtnSave = new QPushButton(QStringLiteral("存档"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    for (QPushButton* b : {BtnInherit, BtnClose, BtnEdit, BtnSave, BtnCancel})
        buttons->addWidget(b);
    m_layout->addLayout(buttons);
    InheritedAc = new QAction(QStringLiteral("继承"), this);
    InheritedAc->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_I));
    InheritedAc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(InheritedAc);
    connect(InheritedAc, &QAction::triggered, this, [this] { runAction([this] { InheritedAcExecute(); }); });
    connect(BtnInherit, &QPushButton::clicked, InheritedAc, &QAction::trigger);
    connect(BtnClose, &QPushButton::clicked, this, &QWidget::close);
    // Triggering a disabled action does nothing, so these buttons cannot get past the state rules
    // of the base actions.
    connect(BtnEdit, &QPushButton::clicked, EditAc, &QAction::trigger);
    connect(BtnSave, &QPushButton::clicked, SaveAc, &QAction::trigger);
    connect(BtnCancel, &QPushButton::clicked, CancelAc, &QAction::trigger);

    connect(CheckListBox1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_filling)
            runAction([this, row] { editor()->SelectGroup(row); });
    });
    connect(CheckListBox1, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_filling)
            return;
        // Row and check state are read before fill(), which clears the list and deletes the item;
        // item must not be used after that.
        const int row = CheckListBox1->row(item);
        runAction([&] { editor()->ClickGroup(row, item->checkState() == Qt::Checked); });
        fill();
    });
    connect(CheckListBox2, &QListWidget::itemChanged, this, [this](QListWidgetItem* item) {
        if (m_filling)
            return;
        const int row = CheckListBox2->row(item);
        runAction([&] { editor()->ClickItem(row, item->checkState() == Qt::Checked); });
        fill();
    });
    connect(editor(), &RightsEditor::listsChanged, this, [this] { fill(); });
    fill();
    // Called by hand because a virtual call made in the base constructor does not reach this
    // class, and the buttons did not exist then.
    OnStateChanged(editor()->State());
}

RightsEditor* TSetRgtDFm::editor() const { return static_cast<RightsEditor*>(controller()); }

// Adding checked items and setting the current row emit the same signals as a user's click.
// Without m_filling each refill would call SelectGroup or ClickItem, which could refill again.
// Both lists are rebuilt, as a click on a function can change its items too.
void TSetRgtDFm::fill()
{
    m_filling = true;
    auto load = [](QListWidget* w, const QList<RightsEditor::Entry>& entries, int current) {
        w->clear();
        for (const auto& e : entries) {
            auto* item = new QListWidgetItem(e.name, w);
            item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
            item->setCheckState(e.checked ? Qt::Checked : Qt::Unchecked);
        }
        w->setCurrentRow(current);
    };
    load(CheckListBox1, editor()->Groups(), editor()->SelectedGroup());
    load(CheckListBox2, editor()->Items(), editor()->SelectedItem());
    m_filling = false;
}

void TSetRgtDFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    // Comes after the base class call, so whatever that enabled for the new state is off again.
    for (QAction* a : {NewAC, DeleteAc, FindAc, PreviewAc, FirstAc, PriorAc, NextAc, LastAc})
        a->setEnabled(false);
    InheritedAc->setEnabled(editor()->InheritEnabled());
    BtnInherit->setEnabled(editor()->InheritEnabled());
    BtnEdit->setEnabled(state == StBrowse);
    BtnSave->setEnabled(state == StEdit);
    BtnCancel->setEnabled(state == StEdit);
}

void TSetRgtDFm::InheritedAcExecute()
{
    if (!editor()->InheritEnabled())
        return;
    // A second table on the master's database: moving through the picker does not move the record
    // of the user being edited.
    Table users(editor()->MasterDataSet()->databasePtr(), vgpass::kTable);
    users.open();
    users.field(vgpass::kLogon).props().getText = [](const Field&) { return QString(); };
    QString picked;
    if (!PickRecord(&users, QString(),
                    QStringList{vgpass::kUserName, vgpass::kLogon, vgpass::kPcid, vgpass::kLogtime}.join(QLatin1Char(';')),
                    QStringLiteral("登录名称;登录;登录机名;登录时间"), QStringLiteral("挑选登录名称"),
                    QStringLiteral("登录名称"),
                    [&](Table& row) { picked = row.field(vgpass::kUserName).asString(); },
                    vgpass::kUserName, PickTarget(), 501, this))
        return;
    // Reached only with a row chosen; cancelling the picker returns above and leaves the rights
    // unchanged.
    editor()->Inherit(picked);
}

// The dataset must stand on the user and stay open until this returns, as the editor works on it
// while the window is up.
void OpenRightsEditor(Table* users, QWidget* parent)
{
    TSetRgtDFm fm(users, parent);
    fm.execModal();
}

} // namespace qw
