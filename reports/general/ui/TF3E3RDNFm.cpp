/*
 * Runs the quantity-amount detail ledger window: collects options in a panel, builds a master
 * table of groups and a table of their lines, then shows, prints or exports them. storePanel
 * copies the panel into m_confirmed, and build and the report read that copy rather than the
 * widgets, so later typing does not change what the window says it shows. The general ledger
 * enters through openFromGeneral, which fills the panel and then takes the same path as the
 * button. Preview works on clones of both tables, not on the ones behind the grid.
 */
#include "reports/general/ui/TF3E3RDNFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridSheetExport.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/WindowColors.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {

// The pointer does not own the window. QPointer turns null by itself when the window is destroyed,
// so remembered() never returns a dangling address, but callers must test for null.
QPointer<TF3E3RDNFm>& rememberedDetailWindow()
{
    static QPointer<TF3E3RDNFm> w;
    return w;
}

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;

// Quantity, unit price and amount under the title of their side.
QList<WorkColumn> side(const QString& group, const QString& qty, const QString& price, const QString& amt)
{
    // Used for debit, credit and balance alike, so each side takes 70 + 75 + 95 = 240 in width.
    // The fields beginning kCr and kCJ go under 借方 (debit), those beginning kDe and kDJ under 贷方
    // (credit).
    return UnderGroup(group, {{qty, QStringLiteral("数量"), 70, kRight},
                              {price, QStringLiteral("单价"), 75, kRight},
                              {amt, QStringLiteral("金额"), 95, kRight}});
}

// Every title but the date's and the description's stands at the right.
const QList<WorkColumn> kShownColumns = TitlesAtRight(
    QList<WorkColumn>{{qtydetailrows::kJrnDa, QStringLiteral("凭证日期"), 85},
                      {qtydetailrows::kMonNo, QStringLiteral("当月\n序号"), 45, kRight},
                      {qtydetailrows::kRemark, QStringLiteral("凭证摘要"), 180}}
        + side(QStringLiteral("借方"), qtydetailrows::kCrcount, qtydetailrows::kCrprice, qtydetailrows::kCJramt)
        + side(QStringLiteral("贷方"), qtydetailrows::kDecount, qtydetailrows::kDeprice, qtydetailrows::kDJramt)
        + QList<WorkColumn>{{qtydetailrows::kFDebit, QStringLiteral("方\n向"), 30, Qt::AlignCenter}}
        + side(QStringLiteral("余额"), qtydetailrows::kLevcount, qtydetailrows::kLevprice, qtydetailrows::kLJramt),
    {qtydetailrows::kJrnDa, qtydetailrows::kRemark});
// The same thirteen fields in the same order as kShownColumns, but with flat titles: the side is
// folded into the title ("借方" over "数量" becomes "借方数量"). A column added to one list has to be
// added to the other by hand.
const QList<WorkColumn> kExportColumns = {
    {qtydetailrows::kJrnDa, QStringLiteral("凭证日期"), 85}, {qtydetailrows::kMonNo, QStringLiteral("当月序号"), 45},
    {qtydetailrows::kRemark, QStringLiteral("摘要"), 180}, {qtydetailrows::kCrcount, QStringLiteral("借方数量"), 70},
    {qtydetailrows::kCrprice, QStringLiteral("借方单价"), 75, kRight},
    {qtydetailrows::kCJramt, QStringLiteral("借方金额"), 95},
    {qtydetailrows::kDecount, QStringLiteral("贷方数量"), 70},
    {qtydetailrows::kDeprice, QStringLiteral("贷方单价"), 75, kRight},
    {qtydetailrows::kDJramt, QStringLiteral("贷方金额"), 95}, {qtydetailrows::kFDebit, QStringLiteral("方向"), 30},
    {qtydetailrows::kLevcount, QStringLiteral("余额数量"), 70},
    {qtydetailrows::kLevprice, QStringLiteral("余额单价"), 75, kRight},
    {qtydetailrows::kLJramt, QStringLiteral("余额金额"), 95}};

} // namespace

TF3E3RDNFm* TF3E3RDNFm::remembered() { return rememberedDetailWindow().data(); }

// fill receives the target window's confirmed options and returns the wanted ones, so whatever it
// leaves untouched keeps that window's value. It is called before this function returns, and the
// caller may therefore lend it pointers to its own data.
TF3E3RDNFm* TF3E3RDNFm::openFromGeneral(const std::function<QtyDetailLedgerOptions(QtyDetailLedgerOptions)>& fill)
{
    TF3E3RDNFm* w = remembered();
    if (w && w->drillDown()) {
        const QtyDetailLedgerOptions wanted = fill(w->confirmedOptions());
        // Equal options alone are not enough: after a build that failed, the options can already
        // be stored while the rows table is closed. In that case the ledger is built again.
        if (!(w->rowsTable()->isOpen() && w->confirmedOptions() == wanted))
            w->runOptions(wanted);
        CommandWindowHost().bringForward(w);
        return w;
    }
    // The constructor puts the new window in the remembered place. A window opened from the menu
    // stays open beside it, but later drill-downs find this one.
    w = new TF3E3RDNFm(true, nullptr);
    w->setProperty(WindowClassProperty, QStringLiteral("TF3E3RDNFm"));
    const QtyDetailLedgerOptions wanted = fill(w->confirmedOptions());
    CommandWindowHost().showChild(w);
    w->runOptions(wanted);
    return w;
}

// The item widgets made here (ComboBox1, Label7, the two edits and their pickers) are inherited
// members. They must exist before setPanelOptions runs near the end, since it writes to them and
// calls ComboBox1Change.
TF3E3RDNFm::TF3E3RDNFm(bool drillDown, QWidget* parent)
    : TGroupLedgerRDNFm(parent), m_drillDown(drillDown)
{
    setObjectName(QStringLiteral("TF3E3RDNFm"));
    setWindowTitle(QStringLiteral("数量金额式明细帐"));
    rememberedDetailWindow() = this;

    QGridLayout* g = panelLayout();
    int row = nextPanelRow();
    addAccountRange(row);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("核算项目"), Panel1), row, 0);
    ComboBox1 = new QComboBox(Panel1);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(QtyItemKindCaptions());
    g->addWidget(ComboBox1, row, 1);
    ++row;
    Label7 = new QLabel(QStringLiteral("项目代号"), Panel1);
    Label7->setObjectName(QStringLiteral("Label7"));
    g->addWidget(Label7, row, 0);
    auto* items = new QHBoxLayout();
    // Makes one end of the item range; both ends share the length limit of 18.
    const auto itemEdit = [this](const char* name) {
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(QString::fromLatin1(name));
        SetDbcsMaxLength(e, 18);
        return e;
    };
    MaskEdit1 = itemEdit("MaskEdit1");
    MaskEdit2 = itemEdit("MaskEdit2");
    BitBtn1 = makePanelPicker(QStringLiteral("BitBtn1"));
    BitBtn2 = makePanelPicker(QStringLiteral("BitBtn2"));
    items->addWidget(MaskEdit1);
    items->addWidget(BitBtn1);
    items->addWidget(new QLabel(QStringLiteral("至"), Panel1));
    items->addWidget(MaskEdit2);
    items->addWidget(BitBtn2);
    g->addLayout(items, row, 1, 1, 3);
    ++row;
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("包含未审核凭证"), row, 0);
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("本月金额累计"), row, 1);
    CB3 = addCheck(QStringLiteral("CB3"), QStringLiteral("本期金额累计"), row, 2);
    wireAccountRange(ComboBox1);
    setTabOrder(CB3, bbtnOK);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { pickItem(MaskEdit1); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { pickItem(MaskEdit2); });

    // The two-line grid in view; the plain grid of the export columns hidden.
    addForeignGrids();
    addGroupNavigation({DBGrid1, wwDBGrid1});
    DBGrid1->hide();
    wwDBGrid1->show();

    // Panel and confirmed options start out equal, so restorePanel has valid values even before
    // the first build.
    m_confirmed = QtyDetailLedgerOptions::defaults(QDate::currentDate());
    setPanelOptions(m_confirmed);
    enableRecordSteps(*m_master);
}

TF3E3RDNFm::~TF3E3RDNFm() = default;

// The item kind is the bare index of the combo box, so the order of the captions carries meaning:
// see pickItem. Item codes lose leading and trailing blanks here.
QtyDetailLedgerOptions TF3E3RDNFm::panelOptions() const
{
    QtyDetailLedgerOptions o;
    o.begin = DTPicker1->date();
    o.end = DTPicker2->date();
    o.accountFrom = accountOf(mkedSbjNo1);
    o.accountTo = accountOf(mkedSbjNo2);
    o.itemKind = ComboBox1->currentIndex();
    o.itemFrom = MaskEdit1->text().trimmed();
    o.itemTo = MaskEdit2->text().trimmed();
    o.includeUnapproved = CB1->isChecked();
    o.monthTotals = CB2->isChecked();
    o.periodTotal = CB3->isChecked();
    return o;
}

void TF3E3RDNFm::setPanelOptions(const QtyDetailLedgerOptions& o)
{
    DTPicker1->setDate(o.begin);
    DTPicker2->setDate(o.end);
    setAccount(mkedSbjNo1, o.accountFrom);
    setAccount(mkedSbjNo2, o.accountTo);
    // Keeps a foreign index inside the list: with three captions, 5 becomes 2 and -1 becomes 0.
    ComboBox1->setCurrentIndex(std::clamp(o.itemKind, 0, int(ComboBox1->count()) - 1));
    // Qt signals currentIndexChanged only when the index really changes, so the switch is called
    // directly for the case where the kind stays the same. The item codes are written after it and
    // therefore have the last word.
    ComboBox1Change();
    MaskEdit1->setText(o.itemFrom);
    MaskEdit2->setText(o.itemTo);
    CB1->setChecked(o.includeUnapproved);
    CB2->setChecked(o.monthTotals);
    CB3->setChecked(o.periodTotal);
}

// After construction this is the one place where m_confirmed changes.
void TF3E3RDNFm::storePanel() { m_confirmed = panelOptions(); }

void TF3E3RDNFm::restorePanel()
{
    // The three checks go back; dates, accounts and items stay as typed.
    QtyDetailLedgerOptions o = panelOptions();
    // Starting from the live panel means setPanelOptions writes dates, accounts and kind back as
    // they were just read; only these three flags come from the last confirmed state.
    o.includeUnapproved = m_confirmed.includeUnapproved;
    o.monthTotals = m_confirmed.monthTotals;
    o.periodTotal = m_confirmed.periodTotal;
    setPanelOptions(o);
}

// The confirmed options are read from the widgets, not from o, so the panel has to be filled
// before the click.
void TF3E3RDNFm::runOptions(const QtyDetailLedgerOptions& o)
{
    setPanelOptions(o);
    bbtnOKClick();
}

// Index 0 means no item kind; 1 and above switch the item range on.
void TF3E3RDNFm::ComboBox1Change() { switchItemKind(ComboBox1->currentIndex() > 0); }

void TF3E3RDNFm::pickItem(QLineEdit* edit)
{
    // Kind 1 looks in acmat by its kMatNo, and any higher kind in acprd by its kPrdNo. A further
    // caption in the combo box would therefore also land on acprd until a case is added here.
    const int kind = ComboBox1->currentIndex();
    if (kind <= 0)
        return;
    const QString& table = kind == 1 ? acmat::kTable : acprd::kTable;
    const QString& key = kind == 1 ? acmat::kMatNo : acprd::kPrdNo;
    pickItemKey(edit, table, key);
}

void TF3E3RDNFm::build()
{
    Label2->setText(PeriodText(m_confirmed.begin, m_confirmed.end));
    releaseTables();
    // The print clone was made from the previous rows; the next preview makes a new one.
    m_printRows.reset();
    QtyDetailLedgerTableNames names;
    // A menu window and a drill-down window can be open together, so they must not build into the
    // same tables. Without drill-down the default names stand.
    if (m_drillDown)
        names = {QStringLiteral("_F3E3MZ"), QStringLiteral("_F3E3Z")};
    QtyDetailLedgerBuilder b(*m_master, *m_rows, names);
    try {
        b.build(m_confirmed);
    } catch (...) {
        // After a failed build the step buttons are set again from the master table as it now is;
        // the exception then goes on to the caller.
        enableRecordSteps(*m_master);
        throw;
    }
    showRows(m_rows.get(), true, {kExportColumns, kShownColumns, kExportColumns, QStringLiteral("F3E3.xls")});
    DBGrid1->hide();
    MoveMasterRecord(1);
}

void TF3E3RDNFm::showGroupRows() { ShowQtyGroupRows(*m_master, *m_rows); }

void TF3E3RDNFm::prepareReport()
{
    setReportVariables();
    // The report gets only a raw pointer to the clone, so a member holds it for as long as the
    // report may read it.
    m_printRows = CloneTable(*m_rows);
    m_printRows->setIndexName(QStringLiteral("TempTb1"));
    m_printRows->open();
    QtyDetailLedgerBuilder::applyFormats(*m_printRows);
    const QStringList extra = {QStringLiteral("[UnitLine]"), QStringLiteral("[SBJ_AB]")};
    FrBaseRep->setLayout(ledgerLayout(true, {46, 22, 32, 12}, extra));
    FrBaseRep->setTable(m_printRows.get());
    FrBaseRep->setColumns(kShownColumns);
    // With no groups the account number is empty rather than read from a missing record.
    const QString first = m_master->hasRecord() ? m_master->field(qtymaster::kSbjNo).asString() : QString();
    FrBaseRep->setVariable(QStringLiteral("IPage"), 0);
    FrBaseRep->setVariable(QStringLiteral("SBJ_NO"), first);
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), PeriodText(m_confirmed.begin, m_confirmed.end));
    // A new page for every group, headed by its unit and name.
    FrBaseRep->setPageBreakField(qtydetailrows::kSbjNo);
    // A clone of its own lets findKey move about without moving the window's current group. The
    // shared pointer keeps the lambda copyable and the table alive as long as the callback.
    auto lookup = std::shared_ptr<Table>(CloneTable(*m_master).release());
    lookup->open();
    FrBaseRep->setPageStart([lookup](ReportDocument& doc, Table& rows) {
        // When the group is not in the master table, the three heading variables keep the values
        // they had.
        if (!lookup->findKey({rows.field(qtydetailrows::kSbjNo).asString()}))
            return;
        doc.setVariable(QStringLiteral("BillName"), lookup->field(qtymaster::kSbjName).asString() + QStringLiteral(" 明细分类帐"));
        doc.setVariable(QStringLiteral("UnitLine"), QStringLiteral("计量单位:%1").arg(lookup->field(qtymaster::kUnit).asString()));
        doc.setVariable(QStringLiteral("SBJ_AB"), QStringLiteral("明细科目:%1").arg(lookup->field(qtymaster::kSbjAb).asString()));
    });
}

void TF3E3RDNFm::PreviewBtnExecute()
{
    previewAllGroups([this] { prepareReport(); });
}

void TF3E3RDNFm::WriteExcelHeader(ExcelSheet& sheet)
{
    WriteGridSheetHeader(sheet, *m_rows, kExportColumns, RepLabel->text() + GetConditionText());
}

void TF3E3RDNFm::WriteExcelRows(ExcelSheet& sheet)
{
    // The same formats as on the print clone, so figures look alike in the sheet and on paper.
    writeGroupedRows(sheet, kExportColumns, true, [](Table& rows) { QtyDetailLedgerBuilder::applyFormats(rows); });
}

} // namespace qw
