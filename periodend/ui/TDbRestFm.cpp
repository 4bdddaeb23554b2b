/*
 * Leads the user from the restore command to one chosen backup set and hands it to RestoreFromSet.
 * RestoreData opens the warning window, whose OK takes the typed word and then calls chooseSet, by
 * default ChooseBackupSet. That lists the sets in a second window and returns a name. An empty
 * name means nothing was chosen at every step, and it keeps the warning window open.
 */
#include "periodend/ui/TDbRestFm.h"

#include "frame/rules/Dates.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/GridHelpers.h"
#include "periodend/DataBackup.h"
#include "frame/ui/windows/QwApplication.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qw {

TDbRestFm::TDbRestFm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DbRestFm"));
    setWindowTitle(QStringLiteral("资料档回存"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout();
    // Makes a label, names it and puts it in the grid; it returns the pointer so that the texts in
    // column 1 can be filled later.
    auto label = [&](const QString& name, const QString& text, int row, int col) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        grid->addWidget(l, row, col);
        return l;
    };
    Label1 = label(QStringLiteral("Label1"), QStringLiteral("备份资料档所在位置:"), 0, 0);
    Label2 = label(QStringLiteral("Label2"), QString(), 0, 1);
    Label3 = label(QStringLiteral("Label3"), QStringLiteral("备份资料档最近更新时间:"), 1, 0);
    Label4 = label(QStringLiteral("Label4"), QString(), 1, 1);
    Label5 = label(QStringLiteral("Label5"), QStringLiteral("警告："), 2, 0);
    layout->addLayout(grid);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setPlainText(QStringList{QStringLiteral("回存资料档动作, 将丢失目前工作目录下之所有资料"),
                                    QStringLiteral("而以所挑选之备份资料目录内容为当前资料  "), QString(),
                                    QStringLiteral("若确定要回存资料档，请输入 RESTORE 表示确认．")}
                            .join(QLatin1Char('\n')));
    layout->addWidget(Memo1);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    layout->addWidget(Edit1);
    auto* buttons = new QHBoxLayout();
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("取消"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    layout->addLayout(buttons);
    connect(bbtnOK, &QPushButton::clicked, this, &TDbRestFm::bbtnOKClick);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The picker is held as a replaceable callable, so the OK handler does not depend on the list
    // window itself.
    chooseSet = ChooseBackupSet;
}

// Must run before OK can work, as the folder shown in Label2 is also the one searched for sets. An
// invalid time leaves Label4 blank.
void TDbRestFm::setBackupFolder(const QString& folder, const QDateTime& latest)
{
    Label2->setText(folder);
    Label4->setText(latest.isValid() ? FormatDateTimeText(latest) : QString());
}

// The word is compared without trimming or case folding, so "restore" or "RESTORE" with a trailing
// space does nothing.
void TDbRestFm::bbtnOKClick()
{
    // Anything but the exact word, or no set chosen, leaves the window open.
    if (Edit1->text() != QLatin1String("RESTORE") || Label2->text().isEmpty())
        return;
    // The folder is read back from the label. An unset picker, a cancelled list and a folder
    // without sets all give an empty name, and the user can try again or cancel.
    const QString name = chooseSet ? chooseSet(Label2->text()) : QString();
    if (name.isEmpty())
        return;
    m_chosen = name;
    accept();
}

TSelRestFm::TSelRestFm(const QString& backupDir, const QList<BackupSetEntry>& sets, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SelRestFm"));
    setWindowTitle(backupDir + QStringLiteral(" - 挑选回存资料"));
    auto* layout = new QVBoxLayout(this);
    lv01 = new QTreeWidget(this);
    lv01->setObjectName(QStringLiteral("lv01"));
    lv01->setRootIsDecorated(false);
    lv01->setSelectionBehavior(QAbstractItemView::SelectRows);
    lv01->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lv01->setHeaderLabels({QStringLiteral("目    录"), QStringLiteral("修改日期")});
    lv01->header()->resizeSection(0, 80);
    lv01->header()->resizeSection(1, 238);
    // Rows keep the order of sets and nothing sorts them here, so the preselection below finds the
    // newest only when the list runs from oldest to newest.
    for (const BackupSetEntry& e : sets)
        lv01->addTopLevelItem(new QTreeWidgetItem({e.name, e.time}));
    layout->addWidget(lv01);
    auto* buttons = new QHBoxLayout();
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnCancel = new QPushButton(QStringLiteral("取消"), this);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    buttons->addStretch(1);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    layout->addLayout(buttons);
    // The newest set, at the bottom, starts chosen; what is shown chosen is what OK restores.
    KeepCurrentRowSelected(lv01, lv01->topLevelItemCount() - 1);
    // Shared by the OK button and a double click; accepting only with a selection means an
    // accepted window has a name to return.
    const auto ok = [this] {
        if (selectedName().isEmpty()) {
            ShowMsg(QStringLiteral("请先挑选要回存的备份资料!"), 2);
            return;
        }
        accept();
    };
    connect(bbtnOK, &QPushButton::clicked, this, ok);
    connect(bbtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lv01, &QTreeWidget::itemDoubleClicked, this, ok);
}

// Gives the text of column 0, the set's name, and an empty string unless exactly one row is
// selected.
QString TSelRestFm::selectedName() const
{
    const QList<QTreeWidgetItem*> chosen = lv01->selectedItems();
    return chosen.size() == 1 ? chosen.first()->text(0) : QString();
}

QString ChooseBackupSet(const QString& backupDir)
{
    // Said at once: the word typed, nothing here could be restored.
    const QList<BackupSetEntry> sets = OpenYearBackupSets(backupDir);
    if (sets.isEmpty()) {
        ShowMsg(QStringLiteral("错误: %1 中没有本公司本年度的备份档").arg(QDir::toNativeSeparators(backupDir)), 2);
        return QString();
    }
    // The list is not empty at this point, so the last row the constructor selects exists: with 3
    // sets it is row 2.
    TSelRestFm fm(backupDir, sets, DialogOwner());
    if (fm.exec() != QDialog::Accepted)
        return QString();
    // The window is closed but not yet destroyed, so its selection can still be read.
    return fm.selectedName();
}

void RestoreData()
{
    // Shown, listed and restored from where the backup writes.
    const QString bak = BackupFolderPath(BackupFolderSetting());
    // Declared outside the block so that the name outlives the warning window, which is destroyed
    // before the restore begins.
    QString chosen;
    {
        TDbRestFm fm(DialogOwner());
        fm.setBackupFolder(bak, OpenYearLatestBackupTime(bak));
        if (fm.exec() != QDialog::Accepted)
            return;
        chosen = fm.chosenSet();
    }
    RestoreFromSet(bak, chosen);
}

} // namespace qw
