/*
 * Picks an account from a tree of the chart, with tabs for the account classes and a context menu
 * to add, change or delete accounts. BuildTree fills the tree from the rows of m_accounts, and
 * TVChange moves that table to the account of the current node. PickAccount reads its answer from
 * the table and not from the tree, so the table must stand on the chosen row when the dialog
 * closes. m_building keeps changes made by the code from being handled as choices of the user.
 * InstallAccountPicker offers the same dialog through Pickers.
 */
#include "masterdata/ui/TPkAcsbjFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/EditMasks.h"
#include "frame/shell/PickerHooks.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "masterdata/ui/TACSBJFm.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qw {

namespace {
// The picker while it is shown.
QPointer<TPkAcsbjFm> g_picker;
} // namespace

TPkAcsbjFm::TPkAcsbjFm(bool allowParent, const QString& initialText, int reserved, QWidget* parent)
    : QDialog(parent), m_allowParent(allowParent), m_initialText(initialText), m_reserved(reserved)
{
    setWindowTitle(QStringLiteral("挑选会计科目(Mouse右键启动功能表)"));
    auto* layout = new QVBoxLayout(this);
    RzTabControl1 = MakeClassTabs(this);
    TV = new QTreeWidget(this);
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setContextMenuPolicy(Qt::CustomContextMenu);
    TV->installEventFilter(this);
    // The account shown chosen is the one Enter and 选择科目 take.
    KeepCurrentRowSelected(TV);
    layout->addWidget(RzTabControl1);
    layout->addWidget(TV, 1);

    PopupMenu1 = new QMenu(this);

    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    SbjNewAc = PopupMenu1->addAction(QStringLiteral("新增会计科目"));
    SbjEditAc = PopupMenu1->addAction(QStringLiteral("修改会计科目"));
    SbjDelAc = PopupMenu1->addAction(QStringLiteral("删除会计科目"));
    PopupMenu1->addSeparator();
    SbjSelAc = PopupMenu1->addAction(QStringLiteral("选择科目"));
    connect(SbjNewAc, &QAction::triggered, this, [this] { RunGuarded([this] { SbjNewAcExecute(); }); });
    connect(SbjEditAc, &QAction::triggered, this, [this] { RunGuarded([this] { SbjEditAcExecute(); }); });
    connect(SbjDelAc, &QAction::triggered, this, [this] { RunGuarded([this] { SbjDelAcExecute(); }); });
    connect(SbjSelAc, &QAction::triggered, this, [this] { SbjSelAcExecute(); });
    connect(TV, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        // The caption of 选择科目 depends on the current node, so it is set just before the menu
        // opens.
        PopupMenu1Popup();
        PopupMenu1->exec(TV->viewport()->mapToGlobal(p));
    });
    connect(TV, &QTreeWidget::currentItemChanged, this, [this] { TVChange(); });
    connect(TV, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* it) {
        // A parent only opens or closes (the tree's own double click) unless parents may be chosen.
        if (TreeNodeChooses(m_allowParent, it->childCount() > 0))
            SbjSelAcExecute();
    });
    connect(RzTabControl1, &QTabBar::currentChanged, this, [this](int i) {
        // SbjNewAcExecute switches the tab itself and builds the tree afterwards; without this
        // check the tree would be built twice.
        if (m_building)
            return;
        RunGuarded([this, i] { BuildTree(i); });
        TV->setFocus();
    });

    m_accounts = OpenPickerAccounts();
    BuildTree(0);
    // BuildTree makes the first node current without moving the table, so the table is placed
    // here. SelectAccountNode then moves the tree to the same account if it has a node for it.
    PositionPickerAccounts(*m_accounts, initialText);
    SelectAccountNode(initialText);
    resize(420, 480);
    setFixedSize(size());
}

TPkAcsbjFm::~TPkAcsbjFm() = default;

void TPkAcsbjFm::BuildTree(int tab)
{
    m_building = true;
    TV->setUpdatesEnabled(false);
    // Runs on an exception too. Otherwise a failed read would leave the tree frozen and TVChange
    // switched off for good.
    const auto done = qScopeGuard([this] {
        TV->setUpdatesEnabled(true);
        m_building = false;
    });
    m_nodes = BuildAccountTree(ReadAccountTreeRows(*m_accounts), QString::number(tab), QStringLiteral("****.******"));
    // m_items[i] is the tree item of m_nodes[i]; SelectAccountNode relies on this, so the two are
    // replaced together.
    m_items = FillTreeWidget(TV, m_nodes);
    if (!m_items.empty())
        TV->setCurrentItem(m_items.front());
}

QTabBar* TPkAcsbjFm::MakeClassTabs(QWidget* parent)
{
    auto* tabs = new QTabBar(parent);
    tabs->setObjectName(QStringLiteral("RzTabControl1"));
    const QStringList captions = AccountClassTabCaptions();
    const QStringList hints = AccountClassTabHints();
    for (int i = 0; i < captions.size(); ++i) {
        tabs->addTab(captions[i]);
        tabs->setTabToolTip(i, hints[i]);
    }
    return tabs;
}

std::vector<QTreeWidgetItem*> TPkAcsbjFm::FillTreeWidget(QTreeWidget* tree, const std::vector<AccountTreeNode>& nodes)
{
    tree->clear();
    std::vector<QTreeWidgetItem*> items;
    items.reserve(nodes.size());
    QStyle* st = tree->style();
    for (const AccountTreeNode& n : nodes) {
        // A parent is given as an index into the items made so far, so parents must come before
        // their children. Parents of -1, 0, 0 give one top node with two children.
        auto* item = n.parent < 0 ? new QTreeWidgetItem(tree) : new QTreeWidgetItem(items[size_t(n.parent)]);
        item->setText(0, n.text);
        item->setIcon(0, st->standardIcon(n.imageIndex == 1 ? QStyle::SP_DirIcon : QStyle::SP_FileIcon));
        items.push_back(item);
    }
    return items;
}

void TPkAcsbjFm::SelectAccountNode(const QString& text)
{
    const int i = FindAccountNode(m_nodes, text);
    // An account without a node on this tab leaves the current node as it is.
    if (i < 0)
        return;
    QTreeWidgetItem* it = m_items[size_t(i)];
    TV->setCurrentItem(it);
    TV->scrollToItem(it, QAbstractItemView::PositionAtTop);
    // Eight lines of context above the chosen node.
    QScrollBar* bar = TV->verticalScrollBar();
    // The node was scrolled to the top, and going back eight steps brings the lines above it into
    // view. The scroll bar stops at its minimum, so near the start of the tree there are fewer.
    bar->setValue(bar->value() - 8 * bar->singleStep());
}

QString TPkAcsbjFm::selectedAccount() const
{
    const QTreeWidgetItem* it = TV->currentItem();
    // The account number is taken back out of the node's text, so that text must keep the form
    // AccountNodeText gives it. No current node gives an empty string.
    return it ? AccountNoOfNodeText(it->text(0)) : QString();
}

void TPkAcsbjFm::TVChange()
{
    // Filling or clearing the tree changes the current item as well, and the table must not follow
    // those steps.
    if (m_building)
        return;
    const QString no = selectedAccount();
    if (!no.isEmpty())
        RunGuarded([this, no] { PositionPickerAccounts(*m_accounts, no); });
}

void TPkAcsbjFm::SbjSelAcExecute()
{
    QTreeWidgetItem* it = TV->currentItem();
    if (!it)
        return;
    if (TreeNodeChooses(m_allowParent, it->childCount() > 0)) {
        // After a tab change the first node is current but the table has not followed it. Without
        // this call, Enter at that point would give the account the table last stood on.
        TVChange();
        accept();
    } else {
        // A parent that may not be chosen is opened or closed and the dialog stays.
        it->setExpanded(!it->isExpanded());
    }
}

void TPkAcsbjFm::PopupMenu1Popup()
{
    const QTreeWidgetItem* it = TV->currentItem();
    SbjSelAc->setText(SelectMenuCaption(it ? it->text(0) : QString(), it != nullptr));
}

void TPkAcsbjFm::SbjNewAcExecute()
{
    const QString current = selectedAccount();
    const QString added = OpenAccountEntry(current, 3);
    // Getting the same number back means there is no new account to show.
    if (added == current)
        return;
    m_accounts->refresh();
    // With a range set, the key begins with the user name, which is read from the row the table
    // stands on; otherwise the account number alone is the key. A new account not found among
    // these rows leaves the tree unchanged.
    if (!m_accounts->findKey(m_accounts->hasRange() ? QVariantList{m_accounts->field(acsbjr::kUserName).value(), added}
                                                    : QVariantList{added}))
        return;
    const QString cls = m_accounts->field(kAccountClassField).asString();
    // Silences the tab's own rebuild. BuildTree is called below in either case, because a new
    // account on the tab already shown sends no change signal.
    m_building = true;
    // Class 3 opens tab 3; a class of 9, or one that is empty or not a number, opens tab 0.
    RzTabControl1->setCurrentIndex(cls.toInt() >= 1 && cls.toInt() <= 8 ? cls.toInt() : 0);
    m_building = false;
    BuildTree(RzTabControl1->currentIndex());
    SelectAccountNode(added);
}

void TPkAcsbjFm::SbjEditAcExecute()
{
    const QString current = selectedAccount();
    OpenAccountEntry(current, 2);
    m_accounts->refresh();
    // The refresh reads the rows again, so the table is put back on the account before its name is
    // read.
    PositionPickerAccounts(*m_accounts, current);
    // Only the text of the current node is rewritten, so the branches the user has opened stay
    // open.
    if (QTreeWidgetItem* it = TV->currentItem())
        it->setText(0, AccountNodeText(current, m_accounts->field(acsbj::kSbjName).asString().trimmed()));
}

void TPkAcsbjFm::SbjDelAcExecute()
{
    const QString current = selectedAccount();
    // The same number coming back means the account is still there.
    if (OpenAccountEntry(current, 1) == current)
        return;
    m_accounts->refresh();
    if (QTreeWidgetItem* it = TV->currentItem()) {
        // Deleting the current item makes another one current, and TVChange must not move the
        // table for that. Until BuildTree refills it, m_items still holds the deleted pointer and
        // must not be used.
        m_building = true;
        delete it;
        m_building = false;
        BuildTree(RzTabControl1->currentIndex());
    }
}

void TPkAcsbjFm::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Q && (e->modifiers() & Qt::ControlModifier)) {
        // Ctrl+Q closes the dialog as a cancel.
        reject();
        return;
    }
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        SbjSelAcExecute();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TPkAcsbjFm::eventFilter(QObject* watched, QEvent* e)
{
    // Enter is taken before the tree handles it, and returning true ends it here, so the choice
    // runs once.
    if (watched == TV && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            SbjSelAcExecute();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TPkAcsbjFm::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Another user may have changed the chart meanwhile: the rows are read again.
    RunGuarded([this] { m_accounts->refresh(); });
    TV->setFocus();
}

AccountPickTarget AccountTargetOf(QWidget* control)
{
    // A bound edit hands over its field and a plain edit a way to set its text. For another
    // control, or none, the target is returned as constructed, and PickAccount asks unusable()
    // before it shows anything.
    AccountPickTarget t;
    if (auto* data = dynamic_cast<QwDBEdit*>(control)) {
        t.kind = AccountPickTarget::DBEdit;
        t.field = data->field();
        t.text = [data] { return data->text(); };
    } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
        // An input mask decides the kind; the text of either is read through EditMaskText.
        t.kind = edit->inputMask().isEmpty() ? AccountPickTarget::Edit : AccountPickTarget::MaskEdit;
        t.text = [edit] { return EditMaskText(*edit); };
        t.setText = [edit](const QString& s) { edit->setText(s); };
    } else {
        return t;
    }
    // The control may be deleted while the dialog is open; the guarded pointer then turns null,
    // and canFocus answers false.
    QPointer<QWidget> w = control;
    t.canFocus = [w] { return w && w->isEnabled() && w->isVisible(); };
    t.focus = [w] {
        if (w)
            w->setFocus();
    };
    return t;
}

bool PickAccount(const AccountPickTarget& target, int reserved, bool allowParent,
                 const std::function<void(Table&)>& onPicked)
{
    if (target.unusable())
        return false;
    TPkAcsbjFm dlg(allowParent, target.initialText(), reserved);
    if (!target.title.isEmpty())
        dlg.setWindowTitle(target.title + QStringLiteral("(Mouse右键启动功能表)"));
    g_picker = &dlg;
    const bool ok = dlg.exec() == QDialog::Accepted;
    g_picker = nullptr;
    // The dialog can be accepted while the table has no row, and that is treated like a cancel:
    // nothing is written and the focus goes back.
    if (!ok || !dlg.AcsbjTa().hasRecord()) {
        target.restoreFocus();
        return false;
    }
    // Writes first, so the callback finds the target already filled. The table it receives lives
    // only as long as this dialog.
    target.write(PickedAccountNo(dlg.AcsbjTa(), false), true);
    if (onPicked)
        onPicked(dlg.AcsbjTa());
    return true;
}

bool PickAccount(QWidget* target, int reserved, bool allowParent, const std::function<void(Table&)>& onPicked)
{
    return PickAccount(AccountTargetOf(target), reserved, allowParent, onPicked);
}

bool PickAccount(Field target, int reserved, bool allowParent, const std::function<void(Table&)>& onPicked)
{
    // A bare field has no control behind it, so no focus or text functions are set.
    AccountPickTarget t;
    t.kind = AccountPickTarget::StringField;
    t.field = target;
    return PickAccount(t, reserved, allowParent, onPicked);
}

void InstallAccountPicker()
{
    Pickers.pickAccount = [](const QString& start, bool leafOnly) -> std::optional<QString> {
        QString picked;
        // There is no control here, so a target is made up: it starts from the given text and
        // writes the choice into picked. The reference stays valid because PickAccount returns
        // before picked goes out of scope.
        AccountPickTarget none;
        none.text = [start] { return start; };
        none.kind = AccountPickTarget::Edit;
        none.setText = [&picked](const QString& s) { picked = s; };
        // The hook asks for leaves only while the dialog asks whether parents are allowed, so the
        // flag is turned round. A cancel gives no value.
        if (!PickAccount(none, 0, !leafOnly, {}))
            return std::nullopt;
        return picked;
    };
    Pickers.pickAccountAs = [](const QString& start, bool leafOnly, const QString& title) -> std::optional<QString> {
        QString picked;
        AccountPickTarget none;
        none.text = [start] { return start; };
        none.kind = AccountPickTarget::Edit;
        none.setText = [&picked](const QString& s) { picked = s; };
        // The one difference from pickAccount: the given title replaces the dialog's own caption,
        // unless it is empty.
        none.title = title;
        if (!PickAccount(none, 0, !leafOnly, {}))
            return std::nullopt;
        return picked;
    };
}

} // namespace qw
