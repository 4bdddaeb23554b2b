/*
 * Runs the account window: a tree of accounts under class tabs on one side, the fields of the
 * current account on the other. Tree and record follow each other: a choice in the tree goes
 * through TVChange to findKey on the master table, and a scroll of that table comes back through
 * ACSBJTaAfterScroll to SyncTreeToRecord. The shared flag m_building silences the handlers while
 * code changes the tree or tabs, and m_treeVersion tells when the tree is out of date. Outside the
 * browse state the tree is locked and catches up on return. OpenAccountEntry runs the window
 * modally for a caller.
 */
#include "masterdata/ui/TACSBJFm.h"

#include "frame/rules/Accounts.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/DataSource.h"
#include "frame/data/Database.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "masterdata/AccountCodeChange.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/ui/TA_defFm.h"
#include "masterdata/ui/TAcsbjAFm.h"
#include "masterdata/ui/TAcsbjBFm.h"
#include "masterdata/ui/TPkAcsbjFm.h"
#include "masterdata/ui/TSumSbjFm.h"
#include "masterdata/ui/TUSbjDFm.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabBar>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qw {

// "余额方向": the side of the account, debit (True) or credit (False).
class SideRadioGroup : public QGroupBox, public DataControl {
public:
    explicit SideRadioGroup(QWidget* parent) : QGroupBox(QStringLiteral("余额方向"), parent)
    {
        auto* l = new QHBoxLayout(this);
        m_debit = new QRadioButton(QStringLiteral("借方"), this);
        m_credit = new QRadioButton(QStringLiteral("贷方"), this);
        l->addWidget(m_debit);
        l->addWidget(m_credit);
        for (QRadioButton* b : {m_debit, m_credit})
            QObject::connect(b, &QRadioButton::clicked, this, [this] {
                // The value is written while the table is being edited and not otherwise. The
                // refresh after it puts the buttons back to the stored side, so a click while
                // browsing leaves no false picture.
                RunGuarded([this] {
                    Field f = field();
                    if (f && f.table()->isEditing())
                        f.setValue(m_debit->isChecked());
                });
                refresh();
            });
    }
    QWidget* widget() override { return this; }
    QString controlText() const override { return m_debit->isChecked() ? QStringLiteral("1") : QString(); }
    void refresh() override
    {
        const Field f = field();
        const bool debit = f && f.asBoolean();
        // Qt ignores unchecking the checked button of an exclusive pair. Going from debit to
        // credit, the first call therefore does nothing, and the second checks credit, which
        // releases debit.
        m_debit->setChecked(f && debit);
        m_credit->setChecked(f && !debit);
    }

private:
    QRadioButton* m_debit;
    QRadioButton* m_credit;
};

namespace {

// A window of another part: opened when this build has it, else the
// function says it is not available (never a silent click).
void openOther(const std::function<void()>& open, const QString& what)
{
    if (open)
        open();
    else
        ShowMsg(NotAvailableText(what), 2);
}
void openOther(const std::function<void(const QString&)>& open, const QString& what, const QString& account)
{
    // An empty function must stay empty when wrapped, or the other overload would take it for an
    // available window and call nothing. The lambda holds references, which is enough because it
    // runs before this call returns.
    openOther(open ? std::function<void()>([&] { open(account); }) : std::function<void()>(), what);
}
} // namespace

TACSBJFm::TACSBJFm(bool modal, QWidget* parent)
    : TOTOMTFm(new AccountEntryController, QStringLiteral("会计科目建档"), modal, parent)
{
    setObjectName(QStringLiteral("ACSBJFm"));
    // The order matters from here on: the handlers below use the tree, tabs and buttons made by
    // buildForm, and BuildTree comes after the scroll handler is attached, so that the first
    // selection already passes through it.
    buildForm();
    buildWindowActions();
    AccountEntryController* e = entry();
    // The flag carried by the signal is not used; OnStateChanged asks CategoryEditable() itself,
    // so the category box is decided in one place.
    connect(e, &AccountEntryController::categoryEditableChanged, this, [this](bool) { OnStateChanged(entry()->State()); });
    connect(e, &AccountEntryController::accountAdded, this, [this](const QString& no) {
        Q_UNUSED(no);
        SyncTreeToRecord(true);
    });
    connect(e, &AccountEntryController::accountDeleted, this, [this](const QString&, const QString& current) {
        fillTree(current);
        updateButtons();
    });
    connect(e, &AccountEntryController::accountChanged, this, [this](const QString& no, const QString& name) {
        // Changes the label of the current node without a rebuild, and does so just when that node
        // still stands for the changed account; the user may have another one selected.
        QTreeWidgetItem* it = TV->currentItem();
        if (it && AccountNoOfNodeText(it->text(0)) == no)
            it->setText(0, AccountNodeText(no, name));
    });
    e->MasterDataSet()->afterScroll.add([this](Table&) { ACSBJTaAfterScroll(); });
    hookBufferTexts();
    BuildTree();
    OnStateChanged(StBrowse);
    resize(760, 460);
}

TACSBJFm::~TACSBJFm() = default;

AccountEntryController* TACSBJFm::entry() const { return static_cast<AccountEntryController*>(controller()); }

void TACSBJFm::buildForm()
{
    auto* split = new QHBoxLayout(formArea());
    auto* left = new QVBoxLayout;
    RzTabControl1 = TPkAcsbjFm::MakeClassTabs(formArea());
    TV = new QTreeWidget(formArea());
    TV->setObjectName(QStringLiteral("TV"));
    TV->setHeaderHidden(true);
    TV->setMinimumWidth(280);
    left->addWidget(RzTabControl1);
    left->addWidget(TV, 1);
    split->addLayout(left, 1);

    auto* right = new QGridLayout;
    int row = 0;
    // Captures the row counter by reference, so labelled rows and the widgets added directly below
    // share one count. A row added in between shifts those after it.
    auto addRow = [&](const QString& label, QWidget* w) {
        right->addWidget(new QLabel(label, formArea()), row, 0);
        right->addWidget(w, row++, 1);
    };
    wwDBEdit1 = new QwDBEdit(formArea());
    wwDBEdit1->setObjectName(QStringLiteral("wwDBEdit1"));
    SetAccountEditMask(*wwDBEdit1, false);
    wwDBEdit2 = new QwDBEdit(formArea());
    wwDBEdit2->setObjectName(QStringLiteral("wwDBEdit2"));
    wwDBEdit3 = new QwDBEdit(formArea());
    wwDBEdit3->setObjectName(QStringLiteral("wwDBEdit3"));
    wwDBEdit4 = new QwDBEdit(formArea());
    wwDBEdit4->setObjectName(QStringLiteral("wwDBEdit4"));
    wwDBEdit4->alwaysReadOnly = true;
    wwDBComboBox1 = new QwDBComboBox(formArea());
    wwDBComboBox1->setObjectName(QStringLiteral("wwDBComboBox1"));
    wwDBComboBox2 = new QwDBComboBox(formArea());
    wwDBComboBox2->setObjectName(QStringLiteral("wwDBComboBox2"));
    DBRadioGroup1 = new SideRadioGroup(formArea());
    DBRadioGroup1->setObjectName(QStringLiteral("DBRadioGroup1"));
    wwCheckBox1 = new QwDBCheckBox(QStringLiteral("日记帐科目"), formArea());
    wwCheckBox1->setObjectName(QStringLiteral("wwCheckBox1"));
    wwCheckBox4 = new QwDBCheckBox(QStringLiteral("核算外币"), formArea());
    wwCheckBox4->setObjectName(QStringLiteral("wwCheckBox4"));
    wwCheckBox2 = new QwDBCheckBox(QStringLiteral("期末调汇"), formArea());
    wwCheckBox2->setObjectName(QStringLiteral("wwCheckBox2"));
    wwCheckBox3 = new QwDBCheckBox(QStringLiteral("管制科目"), formArea());
    wwCheckBox3->setObjectName(QStringLiteral("wwCheckBox3"));
    RzBitBtn1 = new QPushButton(QStringLiteral("外币帐号"), formArea());
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    RzBitBtn2 = new QPushButton(QStringLiteral("管制内容"), formArea());
    RzBitBtn2->setObjectName(QStringLiteral("RzBitBtn2"));
    addRow(QStringLiteral("科目代号"), wwDBEdit1);
    addRow(QStringLiteral("科目名称"), wwDBEdit2);
    addRow(QStringLiteral("英文名称"), wwDBEdit3);
    addRow(QStringLiteral("科目类别"), wwDBComboBox1);
    right->addWidget(DBRadioGroup1, row++, 0, 1, 2);
    right->addWidget(wwCheckBox1, row++, 1);
    auto* forGroup = new QGroupBox(QStringLiteral("外币"), formArea());
    auto* fg = new QGridLayout(forGroup);
    fg->addWidget(wwCheckBox4, 0, 0);
    fg->addWidget(wwCheckBox2, 0, 1);
    fg->addWidget(new QLabel(QStringLiteral("币别"), forGroup), 1, 0);
    fg->addWidget(wwDBComboBox2, 1, 1);
    fg->addWidget(RzBitBtn1, 2, 1);
    right->addWidget(forGroup, row++, 0, 1, 2);
    auto* c12Group = new QGroupBox(QStringLiteral("管制"), formArea());
    auto* cg = new QHBoxLayout(c12Group);
    cg->addWidget(wwCheckBox3);
    cg->addWidget(RzBitBtn2);
    right->addWidget(c12Group, row++, 0, 1, 2);
    addRow(QStringLiteral("原建档者"), wwDBEdit4);
    right->setRowStretch(row, 1);
    split->addLayout(right, 1);

    bindControl(wwDBEdit1, acsbj::kSbjNo);
    bindControl(wwDBEdit2, acsbj::kSbjName);
    bindControl(wwDBEdit3, acsbj::kSbjEname);
    bindControl(wwDBEdit4, acsbj::kUsername);
    bindControl(wwDBComboBox1, acsbj::kMidNo);
    bindControl(wwDBComboBox2, acsbj::kDolNo);
    bindControl(DBRadioGroup1, acsbj::kIsDebit);
    bindControl(wwCheckBox1, acsbj::kIsCash);
    bindControl(wwCheckBox4, acsbj::kIsFor);
    bindControl(wwCheckBox2, acsbj::kIsAdj);
    bindControl(wwCheckBox3, acsbj::kIsC12);

    // Combo boxes show "code name" and store the code.
    m_categories = new HeldCodeList(this, LoadMidClassItems);
    // Without a currency table in this database the list is emptied instead of read, so the box
    // opens with no entries.
    m_currencies = new HeldCodeList(this, [](QStringList& items) {
        if (DataDatabase().get()->hasTable(acdol::kTable))
            LoadForeignCurrencyItems(items);
        else
            items.clear();
    });
    m_categories->fill(wwDBComboBox1);
    m_currencies->fill(wwDBComboBox2);
    Table* master = entry()->MasterDataSet();
    // Changes just the text shown; the field keeps the bare code. The lookup uses the held list at
    // the time of display, so a later reload of that list is followed without setting the handler
    // again.
    master->field(acsbj::kMidNo).props().getText = [this](const Field& f) {
        return ShownTextOfCode(m_categories->items(), f.asString());
    };
    master->field(acsbj::kDolNo).props().getText = [this](const Field& f) {
        return ShownTextOfCode(m_currencies->items(), f.asString());
    };
    // The controls were bound before the text handlers were set, so they are read once more to
    // show "code name" in place of the code.
    for (DataControl* c : DataControlsOf(formArea()))
        c->refresh();

    connect(RzTabControl1, &QTabBar::currentChanged, this, [this](int i) { RzTabControl1Change(i); });
    connect(TV, &QTreeWidget::currentItemChanged, this, [this] { TVChange(); });
    // clicked and not toggled, so that a refresh from the record, which also sets the box, does
    // not count as a decision of the user.
    connect(wwCheckBox4, &QCheckBox::clicked, this, [this](bool on) { wwCheckBox4Click(on); });
    connect(wwCheckBox3, &QCheckBox::clicked, this, [this](bool on) { wwCheckBox3Click(on); });
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (wwCheckBox4->isChecked())
                openOther(AccountWindows.showForexOpening, QStringLiteral("外币帐号"),
                          entry()->DS().table()->field(acsbj::kSbjNo).asString());
        });
    });
    connect(RzBitBtn2, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (wwCheckBox3->isChecked())
                openOther(AccountWindows.openControlAccount, QStringLiteral("管制内容"),
                          entry()->DS().table()->field(acsbj::kSbjNo).asString());
        });
    });
}

void TACSBJFm::hookBufferTexts()
{
    // The buffer copies the stored fields' settings but not their text handlers.
    entry()->Buffer().afterOpen.add([this](Table& b) {
        b.field(acsbj::kMidNo).props().getText = [this](const Field& f) {
            return ShownTextOfCode(m_categories->items(), f.asString());
        };
        b.field(acsbj::kDolNo).props().getText = [this](const Field& f) {
            return ShownTextOfCode(m_currencies->items(), f.asString());
        };
        b.field(acsbj::kSbjNo).props().getText = [](const Field& f) { return FormatAccountNo(f.asString()); };
    });
}

QAction* TACSBJFm::windowAction(const QString& caption, const QString& hint, const QKeySequence& key, int code,
                                const std::function<void()>& run)
{
    // Wraps a command with the checks they share: it runs in the browse state alone, and a code
    // above 0 must also pass CanRun. Code 0, as for the account balances, skips that check. The
    // command is captured by value, because the reference passed in does not outlive this call.
    auto* a = new QAction(caption, this);
    a->setToolTip(hint.isEmpty() ? caption : hint);
    if (!key.isEmpty()) {
        a->setShortcut(key);
        // The shortcut answers while the focus is in this window or one of its children. It needs
        // the addAction below, since a shortcut of this context works through the widget the
        // action belongs to.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    }
    connect(a, &QAction::triggered, this, [this, code, run] {
        runAction([this, code, run] {
            if (entry()->State() != StBrowse)
                return;
            if (code > 0 && !entry()->CanRun(code))
                return;
            run();
        });
    });
    addAction(a);
    return a;
}

void TACSBJFm::buildWindowActions()
{
    auto currentNo = [this] { return entry()->CurrentAccountNo(); };
    TotSbjAc = windowAction(QStringLiteral("核算期初"), QString(), {}, ActVerifyOpenings,
                            [this] { entry()->VerifyOpenings(); });
    ClrSbjAc = windowAction(QStringLiteral("清除期初"), QString(), {}, ActClearOpenings,
                            [this] { entry()->ClearOpenings(); });
    SbjChgAc = windowAction(QStringLiteral("科目代号更改"), QString(), {}, ActChangeAccountNo, [this, currentNo] {
        // The name is read before the dialog, while the record still has its old number.
        // Afterwards the table is refreshed before the tree, because fillTree takes its rows from
        // that table. Both happen even if the dialog was left without a change.
        Table* m = entry()->MasterDataSet();
        const QString name = m->hasRecord() ? m->field(acsbj::kSbjName).asString() : QString();
        OpenAccountCodeChange(currentNo(), name, [this](AccountCodeChange& change) {
            TUSbjDFm dlg(change, this);
            dlg.exec();
        });
        m->refresh();
        BuildTree();
        TV->setFocus();
    });
    SbjAmtAc = windowAction(QStringLiteral("统计科目余额"), QString(), QKeySequence(Qt::Key_F8), 0,
                            [this, currentNo] { ShowAccountBalances(currentNo(), 0, this); });
    A_defAc = windowAction(QStringLiteral("定义"), QStringLiteral("定义自定栏位"), QKeySequence(Qt::CTRL | Qt::Key_F7),
                           ActItemDefinitions, [this] { OpenItemDefinitions(this); });
    S_defAc = windowAction(QStringLiteral("设定"), QStringLiteral("设定自定义栏位"),
                           QKeySequence(Qt::CTRL | Qt::Key_F9), ActAccountItems, [this] { OpenAccountItems(this); });
    BgSbjAc = windowAction(QStringLiteral("导入"), QStringLiteral("期初导入"), QKeySequence(Qt::CTRL | Qt::Key_F8),
                           ActOpeningImport,
                           [] { openOther(AccountWindows.openAccountOpeningImport, QStringLiteral("期初导入")); });
    S_amtAc = windowAction(QStringLiteral("金额"), QStringLiteral("科目金额上限警告"),
                           QKeySequence(Qt::CTRL | Qt::Key_F10), ActAccountLimits, [this] { OpenAccountLimits(this); });
    BgBgmAc = windowAction(QStringLiteral("部门"), QStringLiteral("部门期初导入"), QKeySequence(Qt::CTRL | Qt::Key_F11),
                           ActDeptOpeningImport,
                           [] { openOther(AccountWindows.openDepartmentOpeningImport, QStringLiteral("部门期初导入")); });
    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (QAction* a : {TotSbjAc, ClrSbjAc, SbjChgAc, SbjAmtAc, A_defAc, S_defAc, BgSbjAc, S_amtAc, BgBgmAc})
        bar->addAction(a);
    m_layout->insertWidget(2, bar);
}

// ---------------------------------------------------------------- the tree

void TACSBJFm::BuildTree()
{
    fillTree(RememberedAccountNo());
}

void TACSBJFm::fillTree(const QString& select)
{
    // Rebuilds the nodes for the class in m_tab and selects the given account, or the first node
    // if it is empty or not listed. m_building is up while the widget is filled, because replacing
    // items reports selection changes that would otherwise move the record; on an exception the
    // flag and the updates are restored before it goes on.
    Table* m = entry()->MasterDataSet();
    m_building = true;
    TV->setUpdatesEnabled(false);
    try {
        m_nodes = BuildAccountTree(ReadAccountTreeRows(*m), QString::number(m_tab), QStringLiteral("****.***"));
        m_items = TPkAcsbjFm::FillTreeWidget(TV, m_nodes);
    } catch (...) {
        TV->setUpdatesEnabled(true);
        m_building = false;
        throw;
    }
    TV->setUpdatesEnabled(true);
    m_building = false;
    // Noted before selectNode: selecting can move the record, and the scroll that follows compares
    // this version. With the old value still in place SyncTreeToRecord would find the tree stale
    // and build it again.
    m_treeVersion = m->database().dataVersion();
    int i = select.isEmpty() ? -1 : FindAccountNode(m_nodes, select);
    if (i < 0 && !m_nodes.empty())
        i = 0;
    // Runs with m_building down on purpose, so that the choice reaches TVChange and the record
    // moves to the selected node. With no nodes the index stays -1 and nothing is selected.
    selectNode(i);
}

void TACSBJFm::selectNode(int index)
{
    // The index comes from m_nodes but is used on m_items, so both must keep the same order and be
    // replaced together. A failed search gives a negative index, which leaves the selection as it
    // is.
    if (index < 0 || index >= int(m_items.size()))
        return;
    TV->setCurrentItem(m_items[size_t(index)]);
    TV->scrollToItem(m_items[size_t(index)]);
}

QString TACSBJFm::selectedAccount() const
{
    const QTreeWidgetItem* it = TV->currentItem();
    return it ? AccountNoOfNodeText(it->text(0)) : QString();
}

void TACSBJFm::TVChange()
{
    // Stops here while the tree is filled and outside browsing, where a move would take the record
    // away from under an edit.
    if (m_building || entry()->State() != StBrowse)
        return;
    const QString no = selectedAccount();
    // The second test ends the round trip: when the selection was set from the record, the numbers
    // agree and there is nothing to look up.
    if (no.isEmpty() || no == entry()->CurrentAccountNo())
        return;
    runAction([this, no] {
        // A successful search moves the master table, and its scroll handler brings the buttons
        // into line; nothing more is needed here.
        if (entry()->MasterDataSet()->findKey({no}))
            return;
        // Deleted by another workstation since the tree was built: the tree
        // is built again, which it must not be while it tells of this choice.
        Later(this, [this, no] { runAction([this, no] { entry()->ListedRecordGone({{acsbj::kSbjNo, no}}); }); });
    });
}

void TACSBJFm::RzTabControl1Change(int index)
{
    if (m_building)
        return;
    // Set before fillTree, which reads it. Example: with an account of class 1 current, tab 3 does
    // not list it, so the first account of class 3 is selected and becomes the current record.
    m_tab = index;
    runAction([this] { fillTree(entry()->CurrentAccountNo()); });
    TV->setFocus();
}

void TACSBJFm::SyncTreeToRecord(bool afterNewAccount)
{
    Table* m = entry()->MasterDataSet();
    // Accounts written or found changed since the tree was built (another
    // workstation's among them): it is built again.
    const bool stale = m_treeVersion != m->database().dataVersion();
    // Without a record there is nothing to select, but a stale tree is still rebuilt, for instance
    // after the last account has gone.
    if (!m->hasRecord()) {
        if (stale)
            fillTree(QString());
        return;
    }
    const QString no = entry()->CurrentAccountNo();
    // The common case ends here: the tree is current and already shows the account. It is also
    // what ends the chain when the move began in the tree.
    if (!afterNewAccount && !stale && selectedAccount() == no)
        return;
    const QString cls = m->field(kAccountClassField).asString();
    // Tab 0 accepts an account of whatever class, so it is left just for a new account. With tab 2
    // open and a record of class "5", the tab goes to 5; a class outside 1 to 8, or one that is no
    // number, leads to tab 0.
    if (afterNewAccount || (m_tab != 0 && cls != QString::number(m_tab))) {
        // setCurrentIndex reports the change at once; without the flag RzTabControl1Change would
        // fill the tree a first time and take the focus, before the fillTree below.
        m_building = true;
        RzTabControl1->setCurrentIndex(cls.toInt() >= 1 && cls.toInt() <= 8 ? cls.toInt() : 0);
        m_tab = RzTabControl1->currentIndex();
        m_building = false;
        fillTree(no);
        return;
    }
    if (stale) {
        fillTree(no);
        return;
    }
    // Tree and tab still fit, so moving the mark is enough. The flag keeps TVChange quiet, as the
    // record is already where it belongs.
    m_building = true;
    selectNode(FindAccountNode(m_nodes, no));
    m_building = false;
}

void TACSBJFm::ACSBJTaAfterScroll()
{
    // Scrolls during an edit are left for OnStateChanged to catch up with. A scroll raised during
    // a fill must stop here, since a stale version would start a second fill inside the first.
    if (entry()->State() != StBrowse || m_building)
        return;
    updateButtons();
    SyncTreeToRecord();
}

void TACSBJFm::updateButtons()
{
    Table* t = entry()->DS().table();
    // Tested in this order because a field can be read only from an open table with a record;
    // otherwise both flags count as off and the buttons are disabled.
    const bool has = t && t->isOpen() && t->hasRecord();
    const int s = entry()->State();
    const bool isFor = has && t->field(acsbj::kIsFor).asBoolean();
    const bool isC12 = has && t->field(acsbj::kIsC12).asBoolean();
    RzBitBtn1->setEnabled((s == StBrowse || s == StEdit) && isFor);
    RzBitBtn2->setEnabled((s == StBrowse || s == StEdit) && isC12);
    wwCheckBox2->setEnabled((s == StEdit || s == StNew) && isFor);
}

void TACSBJFm::wwCheckBox4Click(bool on)
{
    const int s = entry()->State();
    if (s != StEdit && s != StNew)
        return;
    runAction([this, on] { entry()->ForeignCurrencyClicked(on); });
    // The controller may have changed other fields along with the flag, so the controls are read
    // again first. What can be edited is then set from the click itself.
    for (DataControl* c : DataControlsOf(this))
        c->refresh();
    SetControlEditable(wwDBComboBox2, on);
    wwCheckBox2->setEnabled(on);
    // For a new account the button stays disabled, as OnStateChanged left it; the same holds for
    // the control button in wwCheckBox3Click.
    if (s == StEdit)
        RzBitBtn1->setEnabled(on);
}

void TACSBJFm::wwCheckBox3Click(bool on)
{
    if (entry()->State() == StEdit)
        RzBitBtn2->setEnabled(on);
}

void TACSBJFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    if (state == StDelete)
        return;
    const bool editing = state == StEdit || state == StNew;
    const bool browse = state == StBrowse;
    // The account number can be typed for a new account alone; changing an existing one goes
    // through the SbjChgAc command. The category needs CategoryEditable() as well as an edit, and
    // the currency needs the foreign currency flag.
    SetControlEditable(wwDBEdit1, state == StNew);
    SetControlEditable(wwDBEdit4, false);
    SetControlEditable(wwDBComboBox1, editing && entry()->CategoryEditable());
    Table* t = entry()->DS().table();
    const bool isFor = t && t->isOpen() && t->hasRecord() && t->field(acsbj::kIsFor).asBoolean();
    SetControlEditable(wwDBComboBox2, editing && isFor);
    RzTabControl1->setEnabled(browse);
    // Enabled before the setFocus at the end, because Qt gives no focus to a disabled widget.
    TV->setEnabled(browse);
    for (QAction* a : {TotSbjAc, ClrSbjAc, SbjChgAc, SbjAmtAc, A_defAc, S_defAc, BgSbjAc, S_amtAc, BgBgmAc})
        if (a)
            a->setEnabled(browse);
    if (state == StNew) {
        RzBitBtn1->setEnabled(false);
        RzBitBtn2->setEnabled(false);
        wwCheckBox2->setEnabled(false);
        wwDBEdit1->setFocus();
    } else {
        updateButtons();
    }
    if (state == StEdit)
        wwDBEdit2->setFocus();
    if (browse) {
        // Back from an edit or delete the tree shows the account the fields do.
        if (!m_nodes.empty())
            runAction([this] { SyncTreeToRecord(); });
        TV->setFocus();
    }
}

bool TACSBJFm::FindAcExecute()
{
    if (!TOTOMTFm::FindAcExecute())
        return false;
    // The picker gets a table of its own, so browsing in it neither moves the master record nor
    // drags the tree along.
    Table accounts(DataDatabase().get(), acsbj::kTable);
    accounts.open();
    const QString before = entry()->CurrentAccountNo();
    QString chosen;
    if (!PickRecord(&accounts, QString(),
                    QStringList{acsbj::kSbjNo, acsbj::kSbjName, acsbj::kSbjEname}.join(QLatin1Char(';')),
                    QStringLiteral("会计科目;科目名称;英文名称"), QStringLiteral("挑选会计科目"),
                    QStringLiteral("会计科目"), [&chosen](Table& t) { chosen = t.field(acsbj::kSbjNo).asString(); },
                    acsbj::kSbjNo, PickTarget(), 501, this))
        return false;
    // Choosing the account already shown moves nothing but still counts as success. Another one is
    // looked up in the master table, and the scroll handler then selects it in the tree, changing
    // the tab if its class asks for it.
    if (!chosen.isEmpty() && chosen != before)
        entry()->MasterDataSet()->findKey({chosen});
    return true;
}

// ---------------------------------------------------------------- modal use

QString OpenAccountEntry(const QString& account, int openMode)
{
    // The remembered number works in both directions: set before the window is built, it tells
    // BuildTree which account to select, and after the modal run it is read back as the result.
    RememberedAccountNo() = account;
    QString result = account;
    {
        TACSBJFm w(true);
        AccountEntryController* e = w.entry();
        // Mode 3 does not look up the account, nor does an empty number; the record then stays
        // where the window put it.
        if (openMode != 3 && !account.isEmpty())
            e->MasterDataSet()->findKey({account});
        e->OpenMode = openMode;
        QObject::connect(e, &EntryController::deleteModeRequested, &w, [&w] {
            // The delete runs only if the request can still be taken, and RunGuarded keeps an
            // error in it from leaving the signal handler.
            if (w.entry()->TakeDeleteRequest())
                RunGuarded([&w] { w.entry()->Delete(); });
        });
        w.BuildTree();
        w.execModal();
        result = RememberedAccountNo();
    }
    // Cleared once the window is gone, so that the next one built does not start on this caller's
    // account.
    RememberedAccountNo().clear();
    return result;
}

} // namespace qw
