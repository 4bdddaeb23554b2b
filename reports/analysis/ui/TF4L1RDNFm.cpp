/*
 * Shows three ledger reports: a query and a statement for one control account, which share an
 * account and partner panel, and a detail list over a range of partners and accounts. In each,
 * storePanel() copies the panel into m_confirmed, build() fills m_work from it, and restorePanel()
 * puts confirmed values back. m_account follows the account being entered while m_built belongs to
 * the confirmed one, so an entry in progress does not change the columns of the report on show.
 * The statement and the detail list can also show original and local amounts together when a
 * foreign currency is chosen.
 */
#include "reports/analysis/ui/TF4L1RDNFm.h"

#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qw {

namespace {

// The partner list of an item kind (2 customers, 3 vendors, 4 employees)
// and the field a pick writes back.
struct PartnerList {
    QString table, field;
};
// Kind 2 falls under the default together with every number other than 3 and 4, so callers have to
// rule out accounts without partners first, as BitBtn1Click() does.
PartnerList partnerList(int kind)
{
    switch (kind) {
    case 3: return {ivvdr::kTable, ivvdr::kVdrAb};
    case 4: return {cpbemp::kTable, cpbemp::kEmpName};
    default: return {ivcus::kTable, ivcus::kCusAb};
    }
}

// The code chosen in a currency list: none for the first entry, empty for
// the local currency.
QString chosenControlCurrency(const QComboBox* combo)
{
    // Both special cases come back empty, so callers keep "index above 0" beside the code to tell
    // them apart. Entry 0 gives not chosen and empty, the local currency gives chosen and empty,
    // and a foreign one gives chosen with its code.
    if (combo->currentIndex() <= 0)
        return {};
    // The entry's text starts with the code; trimming removes the padding of a code shorter than
    // three characters.
    const QString code = DbcsLeft(combo->currentText(), 3).trimmed();
    return IsBaseCurrency(code) ? QString() : code;
}

const Qt::Alignment kCentered = Qt::AlignCenter;

} // namespace

// ------------------------------------------------------------ shared panel

TControlAccountRDNFm::TControlAccountRDNFm(bool statement, QWidget* parent)
    : TAnalysisGridRDNFm(parent), m_statement(statement)
{
    addAccountRows();
    // Only DBGrid1 is wired here; the statement adds its second grid in its own constructor.
    enableDrillDown({DBGrid1});
}

void TControlAccountRDNFm::addAccountRows()
{
    QGridLayout* g = panelLayout();
    const int row = nextPanelRow();
    g->addWidget(new QLabel(QStringLiteral("管制科目"), Panel1), row, 0);
    Edit2 = new QLineEdit(Panel1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SetAccountEditMask(*Edit2, false);
    bbtnPrdNo = makePanelPicker(QStringLiteral("bbtnPrdNo"));
    auto* line = new QHBoxLayout();
    line->addWidget(Edit2);
    line->addWidget(bbtnPrdNo);
    line->addWidget(new QLabel(QStringLiteral("科目名称"), Panel1));
    CUS_ABLb = new QLabel(Panel1);
    CUS_ABLb->setObjectName(QStringLiteral("CUS_ABLb"));
    line->addWidget(CUS_ABLb, 1);
    g->addLayout(line, row, 1, 1, 3);
    lbItem = new QLabel(QStringLiteral("核算项目"), Panel1);
    lbItem->setObjectName(QStringLiteral("Label5"));
    g->addWidget(lbItem, row + 1, 0);
    Edit3 = new QLineEdit(Panel1);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    SetDbcsMaxLength(Edit3, 8);
    BitBtn1 = makePanelPicker(QStringLiteral("BitBtn1"));
    auto* partner = new QHBoxLayout();
    partner->addWidget(Edit3);
    partner->addWidget(BitBtn1);
    partner->addStretch(1);
    g->addLayout(partner, row + 1, 1, 1, 3);
    // Leaving the account field loads the account, so the partner row below it is already set up
    // when the user gets there.
    setExitCheck(Edit2, [this] { Edit2Exit(); });
    connect(bbtnPrdNo, &QPushButton::clicked, this, [this] { guarded([this] { bbtnPrdNoClick(); }); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    // Has to come last, since it writes to lbItem, Edit3 and BitBtn1, which are created above.
    SetupItemColumns();
}

// A known account replaces m_account and adjusts the partner row. Unknown text opens the account
// list, but only while the panel is shown. An empty field changes nothing, so the account loaded
// before stays in m_account.
void TControlAccountRDNFm::Edit2Exit()
{
    const QString typed = accountOf(Edit2);
    const ControlAccountDef c = LoadControlAccount(typed);
    if (c.found) {
        m_account = c;
        CUS_ABLb->setText(AccountNameOf(c.account));
        SetupItemColumns();
    } else if (!typed.isEmpty() && panelShown()) {
        bbtnPrdNo->click();
    }
}

void TControlAccountRDNFm::bbtnPrdNoClick()
{
    const bool chosen = PickByField(Edit2, acc12::kTable, true, [this](Table& t) {
        setAccount(Edit2, t.field(acc12::kSbjNo).asString());
    });
    // Without a choice m_account, the name and the partner row stay as they were.
    if (!chosen)
        return;
    m_account = LoadControlAccount(accountOf(Edit2));
    CUS_ABLb->setText(AccountNameOf(m_account.account));
    SetupItemColumns();
    Edit3->setFocus();
}

// Flags below 2 mean that the account has no partner list to pick from. For the others the flag
// selects the list, so 3 opens the vendors and writes the picked short name into Edit3.
void TControlAccountRDNFm::BitBtn1Click()
{
    if (m_account.id2Flag < 2)
        return;
    const PartnerList list = partnerList(m_account.id2Flag);
    const bool chosen = PickByField(Edit3, list.table, true, [this, list](Table& t) {
        Edit3->setText(t.field(list.field).asString().trimmed());
    });
    if (!chosen)
        Edit2->setFocus();
}

// Fits the partner row to m_account, so it has to be called after m_account changes through entry
// or picking.
void TControlAccountRDNFm::SetupItemColumns()
{
    const bool partners = m_account.id2Flag >= 2;
    lbItem->setText(ControlItemLabel(m_account.id2Flag, m_statement));
    Edit3->setEnabled(partners);
    BitBtn1->setEnabled(partners);
    // A partner typed for an earlier account must not stay behind in a field that is now disabled.
    if (!partners)
        Edit3->clear();
}

// Reads m_built and not m_account, so the columns match the rows that were built even if another
// account has been typed since. Widths are counts times pixels: at 8 pixels a width2 of 5 gives 40
// and is raised to 60. A width3 of 0 means that there is no third code column.
QList<WorkColumn> TControlAccountRDNFm::codeColumns(int pixelsPerColumn) const
{
    QList<WorkColumn> c = {{controlqueryrows::kDsp1, m_built.caption1, m_built.width1 * pixelsPerColumn},
                           {controlqueryrows::kDsp2, m_built.caption2, std::max(m_built.width2 * pixelsPerColumn, 60)}};
    if (m_built.width3 != 0)
        c.append({controlqueryrows::kDsp3, m_built.caption3, m_built.width3 * pixelsPerColumn});
    return c;
}

void TControlAccountRDNFm::PrintSetBtnExecute()
{
    // The two reports keep the voucher number to open in different fields: the query in kJrnNobak,
    // the statement in kJrnNo.
    openVoucherOfGridRow(shownGrid(), m_statement ? controlstatementrows::kJrnNo : controlqueryrows::kJrnNobak);
}

// ------------------------------------------------------------------ query

TF4L1RDNFm::TF4L1RDNFm(QWidget* parent) : TControlAccountRDNFm(false, parent)
{
    setObjectName(QStringLiteral("TF4L1RDNFm"));
    setWindowTitle(QStringLiteral("管制科目查询"));
    // Starting values, so that restoring the panel before anything was confirmed puts the initial
    // dates back.
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
}

void TF4L1RDNFm::storePanel()
{
    m_confirmed.account = accountOf(Edit2);
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
    // Loaded again from the typed text, because m_account changes only when an account is found or
    // picked and may still hold an earlier one.
    m_built = LoadControlAccount(m_confirmed.account);
    m_builtName = AccountNameOf(m_confirmed.account);
    m_account = m_built;
    CUS_ABLb->setText(m_builtName);
    // The partner counts only for accounts with a partner list; for the others it is stored empty.
    m_confirmed.partner = m_built.id2Flag >= 2 ? Edit3->text() : QString();
    m_keptAccount = m_confirmed.account;
}

void TF4L1RDNFm::restorePanel()
{
    setAccount(Edit2, m_keptAccount);
    // Drops an account that was loaded while typing but not confirmed, so that m_account and the
    // name agree with the restored field.
    m_account = m_built;
    CUS_ABLb->setText(m_builtName);
    DTPicker1->setDate(m_confirmed.from);
    DTPicker2->setDate(m_confirmed.to);
}

QList<WorkColumn> TF4L1RDNFm::columns() const
{
    using namespace controlqueryrows;
    QList<WorkColumn> c = {{kJrnDa, QStringLiteral("凭证日期"), 90}};
    c += codeColumns(10);
    c += {{kJramt, QStringLiteral("凭证金额"), 110}, {kJrnNo, QStringLiteral("凭证号码"), 90}};
    return c;
}

void TF4L1RDNFm::build()
{
    // prepareReport() prints this line as its heading, so it is set with each build.
    Label2->setText(QStringLiteral("%1:%2").arg(QStringLiteral("管制科目"), m_builtName));
    releaseTables();
    BuildControlQuery(*m_work, m_confirmed);
    showWork(columns());
}

void TF4L1RDNFm::prepareReport()
{
    setupGridReport(columns(), Label2->text().trimmed());
}

// -------------------------------------------------------------- statement

TF4L2RDNFm::TF4L2RDNFm(QWidget* parent) : TControlAccountRDNFm(true, parent)
{
    setObjectName(QStringLiteral("TF4L2RDNFm"));
    setWindowTitle(QStringLiteral("管制科目对帐表"));
    useSingleDate(QStringLiteral("对帐截止日"));
    QGridLayout* g = panelLayout();
    const int row = nextPanelRow();
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("已冲帐列印否"), row, 1);
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("按单个【核算项目】核算余额否"), row, 2);
    g->addWidget(new QLabel(QStringLiteral("币    别"), Panel1), row + 1, 0);
    DOL_CB = new QComboBox(Panel1);
    DOL_CB->setObjectName(QStringLiteral("DOL_CB"));
    HoldCurrencyCombo(this, DOL_CB);
    g->addWidget(DOL_CB, row + 1, 1, 1, 3);
    addForeignGrids();
    // DBGrid1 was wired by the shared constructor, which leaves only this grid to add.
    enableDrillDown({wwDBGrid1});
    // The balance list is in local currency.
    connect(CB2, &QCheckBox::toggled, this, [this](bool on) {
        if (on)
            DOL_CB->setCurrentIndex(0);
    });
    // Naming a partner hides CB2 and emptying the field brings it back, so this is checked at each
    // change of the text.
    connect(Edit3, &QLineEdit::textChanged, this, [this] { showBalanceListBox(); });
    m_confirmed.cutoff = DTPicker1->date();
    // The call made in the shared constructor reaches only the base version, since this class was
    // not yet constructed. This one gives CB2 its text and visibility.
    SetupItemColumns();
}

// Balances per partner make sense only for an account that has partners and while none is named.
// The tick is removed on hiding, so that an option the user can no longer see does not stay on.
void TF4L2RDNFm::showBalanceListBox()
{
    const bool shown = m_account.id2Flag >= 2 && Edit3->text().trimmed().isEmpty();
    CB2->setVisible(shown);
    if (!shown)
        CB2->setChecked(false);
}

void TF4L2RDNFm::SetupItemColumns()
{
    TControlAccountRDNFm::SetupItemColumns();
    // CB2 is null until the constructor has created it, and there is nothing to caption before
    // that.
    if (!CB2)
        return;
    const QString label = ControlItemLabel(m_account.id2Flag, true);
    CB2->setText(QStringLiteral("按单个【%1】核算余额否").arg(label));
    showBalanceListBox();
}

void TF4L2RDNFm::checkPanel() {}

void TF4L2RDNFm::storePanel()
{
    m_confirmed.account = accountOf(Edit2);
    // Has to precede the partner and m_balanceList below, which both test the flag of the account
    // loaded here.
    m_built = LoadControlAccount(m_confirmed.account);
    m_builtName = AccountNameOf(m_confirmed.account);
    m_account = m_built;
    CUS_ABLb->setText(m_builtName);
    m_confirmed.cutoff = DTPicker1->date();
    m_confirmed.partner = m_built.id2Flag >= 2 ? Edit3->text().trimmed() : QString();
    m_confirmed.printSettled = CB1->isChecked();
    m_currencyIndex = DOL_CB->currentIndex();
    // Kept beside the code because an empty code alone cannot tell "no currency chosen" from the
    // local currency.
    m_confirmed.currencyChosen = m_currencyIndex > 0;
    m_confirmed.currency = chosenControlCurrency(DOL_CB);
    // isHidden() tells whether the box itself was hidden. isVisible() would also be false whenever
    // the panel around it is not on show, and the tick would be lost.
    m_balanceList = !CB2->isHidden() && CB2->isChecked() && m_built.id2Flag >= 2;
    m_keptAccount = m_confirmed.account;
}

void TF4L2RDNFm::restorePanel()
{
    setAccount(Edit2, m_keptAccount);
    m_account = m_built;
    CUS_ABLb->setText(m_builtName);
    DTPicker1->setDate(m_confirmed.cutoff);
    CB1->setChecked(m_confirmed.printSettled);
    CB2->setChecked(m_balanceList);
    // Has to follow CB2: ticking that box sets the currency to entry 0 through its toggled signal,
    // so an index of 3 restored earlier would be overwritten.
    DOL_CB->setCurrentIndex(m_currencyIndex);
}

// Chooses among three layouts: the balance list, the statement in local currency, and the
// statement with original and local amounts. m_balanceList decides first, then the currency.
void TF4L2RDNFm::build()
{
    using namespace controlstatementrows;
    Label2->setText(QStringLiteral("币 别:%1  截止日期:%2  %3:(%4)%5")
                        .arg(DOL_CB->itemText(m_currencyIndex).trimmed(), IsoDateText(m_confirmed.cutoff),
                             QStringLiteral("管制科目"), m_confirmed.account, m_builtName));
    releaseTables();
    const QList<WorkColumn> codes = codeColumns(8);
    // The layout for local currency, with one amount per column; the fields of the original
    // currency are left out.
    QList<WorkColumn> home = {{kJrnNo, QStringLiteral("凭证编号"), 80}, {kStatus, QStringLiteral("已冲"), 36, kCentered}};
    home += codes;
    home += {{kDebit, QStringLiteral("借方金额"), 110}, {kCredit, QStringLiteral("贷方金额"), 110},
             {kIsDebit, QStringLiteral("方向"), 40, kCentered}, {kLeaveamt, QStringLiteral("科目余额"), 110}};
    if (m_balanceList) {
        BuildControlBalanceList(*m_work, m_confirmed);
        // One column list serves as local, foreign and sheet layout, because the balance list has
        // no original amounts. Its last column names no field.
        const QList<WorkColumn> list = {{kJrnName, ControlItemLabel(m_built.id2Flag, true), 90},
                                        {kDebit, QStringLiteral("借方金额"), 110},
                                        {kCredit, QStringLiteral("贷方金额"), 110},
                                        {kIsDebit, QStringLiteral("方向"), 40, kCentered},
                                        {kLeaveamt, QStringLiteral("期末余额"), 110},
                                        {"", QStringLiteral("备注"), 100}};
        showRows(m_work.get(), false, {list, list, list, QString()});
    } else {
        BuildControlStatement(*m_work, m_confirmed);
        // Choosing the local currency sets currencyChosen but leaves the code empty, so it gets
        // the plain layout just as choosing none does.
        const bool foreign = m_confirmed.currencyChosen && !m_confirmed.currency.isEmpty();
        QList<WorkColumn> shown = {{kJrnNo, QStringLiteral("凭证编号"), 80}};
        shown += codes;
        shown += {{kStatus, QStringLiteral("已\n冲"), 24, kCentered}, {kRate, QStringLiteral("汇率"), 70}};
        // Each pair joins the amount in original currency, the field with the W, to its local
        // counterpart under one title.
        shown += ForeignHomePair(QStringLiteral("借方金额"), kWdebit, kDebit);
        shown += ForeignHomePair(QStringLiteral("贷方金额"), kWcredit, kCredit);
        shown.append({kIsDebit, QStringLiteral("方\n向"), 24, kCentered});
        shown += ForeignHomePair(QStringLiteral("余额"), kWleaveamt, kLeaveamt);
        // The voucher's and the codes' titles stand at the left, the others over their figures.
        shown = TitlesAtRight(shown, {kJrnNo, kDsp1, kDsp2, kDsp3});
        // The sheet gives each amount a column with its own full title and uses no line breaks,
        // unlike the narrow headings on screen.
        QList<WorkColumn> sheet = {{kJrnNo, QStringLiteral("凭证编号"), 80}};
        sheet += codes;
        sheet += {{kStatus, QStringLiteral("已冲"), 36},         {kRate, QStringLiteral("汇率"), 70},
                  {kWdebit, QStringLiteral("借方原币"), 100},     {kDebit, QStringLiteral("借方本币"), 100},
                  {kWcredit, QStringLiteral("贷方原币"), 100},    {kCredit, QStringLiteral("贷方金额"), 100},
                  {kIsDebit, QStringLiteral("方向"), 40},         {kWleaveamt, QStringLiteral("科目原币"), 100},
                  {kLeaveamt, QStringLiteral("科目本币"), 100}};
        showRows(m_work.get(), foreign, {home, shown, sheet, QStringLiteral("F4L2.xls")});
    }
    FitDBGridLastColumn(shownGrid(), false);
    // The print takes its columns from the grid, so it can be prepared only after showRows() has
    // put the table there.
    prepareReport();
}

void TF4L2RDNFm::prepareReport()
{
    const WorkGrid* grid = m_foreign ? DBGrid2 : DBGrid1;
    // Before the first build the grid has no table, and the print is then set up without columns.
    QList<WorkColumn> cols = grid->workTable() ? grid->visibleColumns() : QList<WorkColumn>();
    if (m_balanceList && !cols.isEmpty())
        cols.last().title = QStringLiteral("备  注");
    setupGridReport(cols, Label2->text().trimmed(), m_foreign);
    // These follow setupGridReport() so that the balance list's own title is the last one set.
    if (m_balanceList) {
        FrBaseRep->setVariable(QStringLiteral("BillName"), QStringLiteral("管制科目余额表"));
        FrBaseRep->setTitle(QStringLiteral("管制科目余额表"));
    }
}

// ------------------------------------------------------------ item ledger

TF4L3RDNFm::TF4L3RDNFm(QWidget* parent) : TAnalysisGridRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4L3RDNFm"));
    setWindowTitle(QStringLiteral("核算项目明细表"));
    useSingleDate(QStringLiteral("对帐截止日"));
    QGridLayout* g = panelLayout();
    int row = nextPanelRow();
    g->addWidget(new QLabel(QStringLiteral("核算项目"), Panel1), row, 0);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The order is fixed: pickPartner() adds 2 to the index to get the partner kind, so entry 0
    // means customers (2), entry 1 vendors (3) and entry 2 employees (4).
    ComboBox1->addItems({QStringLiteral("客户简称"), QStringLiteral("厂商简称"), QStringLiteral("员工姓名")});
    g->addWidget(ComboBox1, row, 1);
    ++row;
    // Starts with the text of the first entry, which the list selects when it is filled.
    // ComboBox1Change() compares against this label to see whether the kind really changed.
    Label7 = new QLabel(ComboBox1->currentText(), Panel1);
    Label7->setObjectName(QStringLiteral("Label7"));
    g->addWidget(Label7, row, 0);
    MaskEdit1 = new QLineEdit(Panel1);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    SetDbcsMaxLength(MaskEdit1, 8);
    MaskEdit2 = new QLineEdit(Panel1);
    MaskEdit2->setObjectName(QStringLiteral("MaskEdit2"));
    SetDbcsMaxLength(MaskEdit2, 8);
    BitBtn1 = makePanelPicker(QStringLiteral("BitBtn1"));
    BitBtn2 = makePanelPicker(QStringLiteral("BitBtn2"));
    auto* range = new QHBoxLayout();
    range->addWidget(MaskEdit1);
    range->addWidget(BitBtn1);
    range->addWidget(new QLabel(QStringLiteral("至"), Panel1));
    range->addWidget(MaskEdit2);
    range->addWidget(BitBtn2);
    g->addLayout(range, row, 1, 1, 3);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("币    别"), Panel1), row, 0);
    DOL_CB = new QComboBox(Panel1);
    DOL_CB->setObjectName(QStringLiteral("DOL_CB"));
    HoldCurrencyCombo(this, DOL_CB);
    g->addWidget(DOL_CB, row, 1, 1, 3);
    addAccountRange(row + 1);
    wireAccountRange(bbtnOK);
    // Connected after the list is filled and the label and both fields exist, because the handler
    // uses them.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { pickPartner(MaskEdit1); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { guarded([this] { pickPartner(MaskEdit2); }); });
    addForeignGrids();
    enableDrillDown({DBGrid1, wwDBGrid1});
    m_confirmed.cutoff = DTPicker1->date();
}

// Label7 serves as the memory of the previous kind. A different kind empties both ends of the
// range, whose names came from another partner list; choosing the same kind again keeps them.
void TF4L3RDNFm::ComboBox1Change()
{
    if (ComboBox1->currentText() != Label7->text()) {
        MaskEdit1->clear();
        MaskEdit2->clear();
    }
    Label7->setText(ComboBox1->currentText());
}

void TF4L3RDNFm::pickPartner(QLineEdit* edit)
{
    const PartnerList list = partnerList(ComboBox1->currentIndex() + 2);
    const bool chosen = PickByField(edit, list.table, true, [edit, list](Table& t) {
        edit->setText(t.field(list.field).asString().trimmed());
    });
    if (!chosen)
        edit->setFocus();
}

void TF4L3RDNFm::storePanel()
{
    // A list without a selection reports -1, which is stored as 0, the customers.
    m_confirmed.kindIndex = std::max(ComboBox1->currentIndex(), 0);
    m_confirmed.partnerFrom = MaskEdit1->text().trimmed();
    m_confirmed.partnerTo = MaskEdit2->text().trimmed();
    m_confirmed.accountFrom = accountOf(mkedSbjNo1);
    m_confirmed.accountTo = accountOf(mkedSbjNo2);
    m_confirmed.cutoff = DTPicker1->date();
    m_currencyIndex = DOL_CB->currentIndex();
    m_confirmed.currencyChosen = m_currencyIndex > 0;
    m_confirmed.currency = chosenControlCurrency(DOL_CB);
}

void TF4L3RDNFm::restorePanel()
{
    // Has to come before the two names: a change of kind runs ComboBox1Change(), which would clear
    // names that had already been restored.
    ComboBox1->setCurrentIndex(m_confirmed.kindIndex);
    MaskEdit1->setText(m_confirmed.partnerFrom);
    MaskEdit2->setText(m_confirmed.partnerTo);
    setAccount(mkedSbjNo1, m_confirmed.accountFrom);
    setAccount(mkedSbjNo2, m_confirmed.accountTo);
    DTPicker1->setDate(m_confirmed.cutoff);
    DOL_CB->setCurrentIndex(m_currencyIndex);
}

// Titles follow the confirmed kind, not the list in the panel. Index 2, the employees, gets 姓名
// where the others get 简称. build() and prepareReport() pick columns by position, so the first four
// must keep their order.
QList<WorkColumn> TF4L3RDNFm::homeColumns() const
{
    using namespace itemdetailrows;
    const QString word = ItemKindWord(m_confirmed.kindIndex);
    return {{kPrjNo, QStringLiteral("%1编号").arg(word), 80},
            {kSbjAb, m_confirmed.kindIndex == 2 ? QStringLiteral("%1姓名").arg(word) : QStringLiteral("%1简称").arg(word), 90},
            {kSbjNo, QStringLiteral("科目代号"), 90},
            {kJrnNo, QStringLiteral("凭证编号"), 90},
            {kDebit, QStringLiteral("借方金额"), 110},
            {kCredit, QStringLiteral("贷方金额"), 110},
            {kIsDebit, QStringLiteral("方向"), 40, kCentered},
            {kBalAmt, QStringLiteral("帐款余额"), 110}};
}

void TF4L3RDNFm::build()
{
    using namespace itemdetailrows;
    Label2->setText(QStringLiteral("币 别:%1 对帐截止日:%2")
                        .arg(DOL_CB->itemText(m_currencyIndex).trimmed(), IsoDateText(m_confirmed.cutoff)));
    RepLabel->setText(QStringLiteral("%1明细表").arg(ItemKindWord(m_confirmed.kindIndex)));
    releaseTables();
    BuildItemLedgerDetail(*m_work, m_confirmed);
    const QList<WorkColumn> home = homeColumns();
    // True only for a currency other than the local one, since that one is stored with an empty
    // code.
    const bool foreign = m_confirmed.currencyChosen && !m_confirmed.currency.isEmpty();
    // The partner's and the account's titles stand at the left, the others at the right.
    const QList<WorkColumn> shown =
        TitlesAtRight(QList<WorkColumn>{home[0], home[1], home[2], home[3], {kRate, QStringLiteral("汇率"), 70}}
                          + ForeignHomePair(QStringLiteral("借方金额"), kWdebit, kDebit)
                          + ForeignHomePair(QStringLiteral("贷方金额"), kWcredit, kCredit)
                          + QList<WorkColumn>{{kIsDebit, QStringLiteral("方向"), 40, kCentered}}
                          + ForeignHomePair(QStringLiteral("帐款余额"), kWbalAmt, kBalAmt),
                      {kPrjNo, kSbjAb, kSbjNo});
    // The sheet has the voucher summary kDspName where the grids have the account and voucher
    // numbers, and it carries original and local amounts in separate columns.
    const QList<WorkColumn> sheet = {home[0], home[1],
                                     {kDspName, QStringLiteral("凭证摘要"), 200},
                                     {kRate, QStringLiteral("汇率"), 70},
                                     {kWdebit, QStringLiteral("借方原币"), 100},
                                     {kDebit, QStringLiteral("借方本币"), 100},
                                     {kWcredit, QStringLiteral("贷方原币"), 100},
                                     {kCredit, QStringLiteral("贷方金额"), 100},
                                     {kIsDebit, QStringLiteral("方向"), 40},
                                     {kWbalAmt, QStringLiteral("科目原币"), 100},
                                     {kBalAmt, QStringLiteral("科目本币"), 100}};
    showRows(m_work.get(), foreign, {home, shown, sheet, QStringLiteral("F4L3.xls")});
    FitDBGridLastColumn(shownGrid(), false);
    // Comes after showRows(), so that the grid's columns can be read back for the print.
    prepareReport();
}

void TF4L3RDNFm::prepareReport()
{
    const QList<WorkColumn> home = homeColumns();
    const WorkGrid* grid = m_foreign ? DBGrid2 : DBGrid1;
    // Columns come from the grid in use; without a table the local layout stands in. The extra
    // heading line [DOL_NO] is filled by the variable of the same name set below, so both names
    // have to agree.
    setupGridReport(grid->workTable() ? grid->visibleColumns() : home,
                    QStringLiteral("对帐截止日:%1").arg(IsoDateText(m_confirmed.cutoff)), m_foreign,
                    {QStringLiteral("[DOL_NO]")});
    FrBaseRep->setVariable(QStringLiteral("DOL_NO"), QStringLiteral("币 别:%1").arg(DOL_CB->itemText(m_currencyIndex).trimmed()));
    // The headings for number and name are taken from the first two columns, so they change with
    // the partner kind.
    FrBaseRep->setVariable(QStringLiteral("PRJ_NO"), home[0].title);
    FrBaseRep->setVariable(QStringLiteral("PRJ_NAME"), home[1].title);
}

// Both grids show the same rows of m_work, so one field name finds the voucher whichever grid is
// on show.
void TF4L3RDNFm::PrintSetBtnExecute() { openVoucherOfGridRow(shownGrid(), itemdetailrows::kJrnNo); }

} // namespace qw
