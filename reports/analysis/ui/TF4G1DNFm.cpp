/*
 * Runs the receivable and payable report windows and the comparison of bills with the inventory
 * system. storePanel copies the panel's controls into m_confirmed and a few members, and
 * restorePanel writes them back. build works mainly from those copies: it has an engine function
 * fill m_work, then shows the rows under a column list. The partner windows serve both sides
 * through the receivable flag, which also picks the partner table, its fields and the titles.
 * build must set Label2 before the report is prepared, because prepareReport takes its heading
 * from that text.
 */
#include "reports/analysis/ui/TF4G1DNFm.h"

#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/HeldCodeList.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/session/Rights.h"
#include "frame/rules/SharedLists.h"
#include "frame/session/SystemLogs.h"
#include "frame/ui/TErrRepFm.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/ReportDocument.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "reports/analysis/stockcost/OuterInventory.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace qw {

namespace {

const Qt::Alignment kCenter = Qt::AlignCenter;

// The code chosen in a currency list: none for the first entry, empty for
// the local currency.
QString chosenCurrency(const QComboBox* combo)
{
    // An index of -1, when nothing is selected, counts as no choice too. This case and the local
    // currency both come back as an empty string, so the caller must look at the index to tell
    // them apart, as storePanel does with currencyChosen.
    if (combo->currentIndex() <= 0)
        return {};
    // The list entry starts with the currency code. An entry beginning with USD gives USD, which
    // is returned unless IsBaseCurrency accepts it.
    const QString code = DbcsLeft(combo->currentText(), 3).trimmed();
    return IsBaseCurrency(code) ? QString() : code;
}

} // namespace

// ------------------------------------------------------------------- base

TArApRDNFm::TArApRDNFm(bool receivable, const QString& name, const QString& caption, QWidget* parent)
    : TAnalysisGridRDNFm(parent), m_receivable(receivable)
{
    setObjectName(name);
    setWindowTitle(caption);
}

// Builds the row shared by the partner windows and returns its line, so that a derived constructor
// can add to it. The line holds Edit2 at index 0, the picker at 1 and the stretch at 2, and
// TF4G5RDNFm relies on these positions.
QHBoxLayout* TArApRDNFm::addPartnerRow(const QString& label, int maxLength)
{
    QGridLayout* g = panelLayout();
    const int row = nextPanelRow();
    g->addWidget(new QLabel(label, Panel1), row, 0);
    Edit2 = new QLineEdit(Panel1);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SetDbcsMaxLength(Edit2, maxLength);
    bbtnPrdNo = makePanelPicker(QStringLiteral("bbtnPrdNo"));
    auto* line = new QHBoxLayout();
    line->addWidget(Edit2);
    line->addWidget(bbtnPrdNo);
    line->addStretch(1);
    g->addLayout(line, row, 1, 1, 3);
    // The click goes through the virtual bbtnPrdNoClick, so a derived window changes what the
    // picker fills in by overriding that method and needs no connection of its own.
    connect(bbtnPrdNo, &QPushButton::clicked, this, [this] { guarded([this] { bbtnPrdNoClick(); }); });
    return line;
}

// Puts the partner's abbreviation, not its number, into Edit2. That is what these windows store as
// the partner to report on. The focus moves on only when PickByField reports a choice, so
// otherwise the user stays where he was.
void TArApRDNFm::bbtnPrdNoClick()
{
    const QString field = partnerAbField();
    if (PickByField(Edit2, partnerTable(), true, [this, field](Table& t) { Edit2->setText(t.field(field).asString().trimmed()); }))
        focusNextChild();
}

QList<WorkColumn> TArApRDNFm::printColumns() const { return m_columns; }

// The last argument turns on above eight columns. The nine columns of the ageing window set it,
// while the five of the account query and the seven of the ranking do not.
void TArApRDNFm::prepareReport()
{
    setupGridReport(printColumns(), Label2->text().trimmed(), printColumns().size() > 8);
}

// ------------------------------------------------------------------ query

TF4G1DNFm::TF4G1DNFm(bool receivable, QWidget* parent)
    : TArApRDNFm(receivable, receivable ? QStringLiteral("TF4G1DNFm") : QStringLiteral("TF4G2DNFm"),
                 receivable ? QStringLiteral("应收帐款查询") : QStringLiteral("应付帐款查询"), parent)
{
    addPartnerRow(PartnerLabel(receivable), 8);
    enableDrillDown({DBGrid1});
    // The side is set here once and storePanel leaves it alone. The dates are copied as well, so
    // that restorePanel has the opening period to put back before anything has been confirmed.
    m_confirmed.receivable = receivable;
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
    m_columns = {{arapqueryrows::kJrnDa, QStringLiteral("凭证日期"), 80},
                 {arapqueryrows::kDspName, QStringLiteral("凭证摘要"), 280},
                 {arapqueryrows::kSbjName, QStringLiteral("科目名称"), 161},
                 {arapqueryrows::kJrnNo, QStringLiteral("凭证编号"), 71},
                 {arapqueryrows::kJramt, QStringLiteral("金  额"), 122, {}, Qt::AlignRight}};
    Edit2->setFocus();
}

// Opens the voucher of the grid row, found through the voucher number column, so the rows must
// carry kJrnNo.
void TF4G1DNFm::PrintSetBtnExecute() { openVoucherOfGridRow(DBGrid1, arapqueryrows::kJrnNo); }

void TF4G1DNFm::storePanel()
{
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
    m_confirmed.partner = Edit2->text().trimmed();
}

void TF4G1DNFm::restorePanel()
{
    DTPicker1->setDate(m_confirmed.from);
    DTPicker2->setDate(m_confirmed.to);
    Edit2->setText(m_confirmed.partner);
}

// Reads only the confirmed values and not the controls, so the heading and the rows belong to the
// same period even if the panel has been edited since.
void TF4G1DNFm::build()
{
    Label2->setText(QStringLiteral("会计期间:%1 至 %2").arg(IsoDateText(m_confirmed.from), IsoDateText(m_confirmed.to)));
    releaseTables();
    BuildArApQuery(*m_work, m_confirmed);
    showWork(m_columns);
}

// -------------------------------------------------------------- statement

TF4G3RDNFm::TF4G3RDNFm(bool receivable, QWidget* parent)
    : TArApRDNFm(receivable, receivable ? QStringLiteral("TF4G3RDNFm") : QStringLiteral("TF4G4RDNFm"),
                 receivable ? QStringLiteral("应收帐款对帐单") : QStringLiteral("应付帐款对帐单"), parent)
{
    // This window works up to one cut-off date, so only DTPicker1 is read from here on.
    useSingleDate(QStringLiteral("对帐截止日"));
    addPartnerRow(PartnerLabel(receivable), 8);
    QGridLayout* g = panelLayout();
    // The row number is asked for once and counted on by hand. If it is 3, the currency stands in
    // row 3, CB1 and CB2 in row 4, and CB3 in row 5. A new row in between means changing these
    // offsets.
    const int row = nextPanelRow();
    g->addWidget(new QLabel(QStringLiteral("币    别"), Panel1), row, 0);
    DOL_CB = new QComboBox(Panel1);
    DOL_CB->setObjectName(QStringLiteral("DOL_CB"));
    HoldCurrencyCombo(this, DOL_CB);
    g->addWidget(DOL_CB, row, 1, 1, 3);
    CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("已冲帐列印否"), row + 1, 1);
    CB2 = addCheck(QStringLiteral("CB2"), QStringLiteral("列印摘要否"), row + 1, 2);
    CB3 = addCheck(QStringLiteral("CB3"), QStringLiteral("按单个【%1】核算余额否").arg(PartnerLabel(receivable)), row + 2, 1);
    addForeignGrids();
    enableDrillDown({DBGrid1, wwDBGrid1});
    // The balance list is in local currency.
    connect(CB3, &QCheckBox::clicked, this, [this] { DOL_CB->setCurrentIndex(0); });
    m_confirmed.receivable = receivable;
    m_confirmed.cutoff = DTPicker1->date();
    Edit2->setFocus();
}

// The rows may stand in the home or the foreign grid, so the voucher is taken from whichever one
// is shown.
void TF4G3RDNFm::PrintSetBtnExecute() { openVoucherOfGridRow(shownGrid(), arapstatementrows::kJrnNo); }

// Settles the choices that exclude each other before it stores them. The balance list flag has to
// be read first, because it decides what the currency and remark controls may still say.
void TF4G3RDNFm::storePanel()
{
    m_confirmed.cutoff = DTPicker1->date();
    m_confirmed.partner = Edit2->text().trimmed();
    m_confirmed.printSettled = CB1->isChecked();
    m_balanceList = CB3->isChecked();
    // Ticking CB3 already resets the currency, but the user can choose another one afterwards.
    // Resetting it here, before the index and CB2 are read, guarantees that a balance list is
    // stored with index 0, currencyChosen false and no remarks.
    if (m_balanceList) {
        DOL_CB->setCurrentIndex(0);
        CB2->setChecked(false);
    }
    m_remarks = CB2->isChecked();
    m_currencyIndex = DOL_CB->currentIndex();
    // Index 0 gives currencyChosen false. The local currency at, say, index 2 gives true with an
    // empty code, and a foreign one gives true with its code.
    m_confirmed.currencyChosen = m_currencyIndex > 0;
    m_confirmed.currency = chosenCurrency(DOL_CB);
}

void TF4G3RDNFm::restorePanel()
{
    DTPicker1->setDate(m_confirmed.cutoff);
    Edit2->setText(m_confirmed.partner);
    CB1->setChecked(m_confirmed.printSettled);
    CB2->setChecked(m_remarks);
    // setChecked does not emit clicked, so this does not run the handler that resets the currency.
    // The stored index is put back by the next statement in any case.
    CB3->setChecked(m_balanceList);
    DOL_CB->setCurrentIndex(m_currencyIndex);
}

// Fills m_work with either the balance list or the statement and chooses the columns to match.
// m_columns is set anew on each run, because prepareReport prints from it and the layout depends
// on the confirmed options.
void TF4G3RDNFm::build()
{
    Label2->setText(QStringLiteral("币 别:%1 对帐截止日:%2")
                        .arg(DOL_CB->itemText(m_currencyIndex).trimmed(), IsoDateText(m_confirmed.cutoff)));
    releaseTables();
    const bool r = m_receivable;
    const QString bill = r ? QStringLiteral("出货单号") : QStringLiteral("进货单号");
    if (m_balanceList) {
        BuildArApBalanceList(*m_work, m_confirmed);
        m_columns = {{arapbalancerows::kJrnName, PartnerLabel(r), 90},
                     {arapbalancerows::kRemark, r ? QStringLiteral("客户全衔") : QStringLiteral("厂商全衔"), 200},
                     {arapbalancerows::kDebit, QStringLiteral("借方金额"), 120},
                     {arapbalancerows::kCredit, QStringLiteral("贷方金额"), 120},
                     {arapbalancerows::kBalAmt, QStringLiteral("期末余额"), 120}};
        // The balance list has no foreign layout. The flag is false and the same five columns fill
        // all three places.
        showRows(m_work.get(), false, {m_columns, m_columns, m_columns, QString()});
    } else {
        BuildArApStatement(*m_work, m_confirmed);
        using namespace arapstatementrows;
        // With remarks on, each of the three amount columns gives up 17 (137 to 120). That makes
        // 51 towards the 140 wide remark column added below.
        const int amountWidth = m_remarks ? 120 : 137;
        m_columns = {{kSbjNo, PartnerNoLabel(r), 70},
                     {kSbjAb, PartnerLabel(r), 80},
                     {kJrnNo, QStringLiteral("凭证编号"), 80},
                     {kCshNo, bill, 90},
                     {kBalFlag, QStringLiteral("已冲"), 36, kCenter},
                     {kDebit, QStringLiteral("借方金额"), amountWidth},
                     {kCredit, QStringLiteral("贷方金额"), amountWidth},
                     {kIsDebit, QStringLiteral("方向"), 40, kCenter},
                     {kBalAmt, QStringLiteral("帐款余额"), amountWidth}};
        if (m_remarks)
            m_columns.append({kR16, QStringLiteral("描述摘要"), 140});
        // The foreign layout needs a chosen currency that is not the local one. No choice and the
        // local currency both leave this false and keep the home columns.
        const bool foreign = m_confirmed.currencyChosen && !m_confirmed.currency.isEmpty();
        // Every title but the first four stands at the right.
        const QList<WorkColumn> shown = TitlesAtRight(QList<WorkColumn>{{kSbjNo, PartnerNoLabel(r), 70},
                                                                        {kSbjAb, PartnerLabel(r), 80},
                                                                        {kJrnNo, QStringLiteral("凭证编号"), 80},
                                                                        {kCshNo, bill, 90},
                                                                        {kBalFlag, QStringLiteral("已冲"), 36, kCenter},
                                                                        {kRate, QStringLiteral("汇率"), 70}}
                                                          + ForeignHomePair(QStringLiteral("借方金额"), kWdebit, kDebit)
                                                          + ForeignHomePair(QStringLiteral("贷方金额"), kWcredit, kCredit)
                                                          + QList<WorkColumn>{{kIsDebit, QStringLiteral("方向"), 40, kCenter}}
                                                          + ForeignHomePair(QStringLiteral("帐款余额"), kWbalAmt, kBalAmt),
                                                      {kSbjNo, kSbjAb, kJrnNo, kCshNo});
        // These are the columns for paper and for the exported sheet in a foreign currency. They
        // have plain one-line titles, where the grid's list gets its amount columns from
        // ForeignHomePair. A field added to one list has to be added to the other by hand.
        const QList<WorkColumn> sheet = {{kSbjNo, PartnerNoLabel(r), 70},   {kSbjAb, PartnerLabel(r), 80},
                                         {kJrnNo, QStringLiteral("凭证编号"), 80}, {kCshNo, bill, 90},
                                         {kBalFlag, QStringLiteral("已冲"), 36},  {kRate, QStringLiteral("汇率"), 70},
                                         {kWdebit, QStringLiteral("借方原币"), 100}, {kDebit, QStringLiteral("借方本币"), 100},
                                         {kWcredit, QStringLiteral("贷方原币"), 100}, {kCredit, QStringLiteral("贷方金额"), 100},
                                         {kIsDebit, QStringLiteral("方向"), 40},   {kWbalAmt, QStringLiteral("科目原币"), 100},
                                         {kBalAmt, QStringLiteral("科目本币"), 100}};
        showRows(m_work.get(), foreign, {m_columns, shown, sheet, QStringLiteral("F4G3.xls")});
        // prepareReport prints m_columns, so the thirteen sheet columns replace the home ones.
        // This must come after showRows, which still needs the home list as its first entry, and
        // before prepareReport below.
        if (foreign)
            m_columns = sheet;
    }
    FitDBGridLastColumn(shownGrid(), false);
    prepareReport();
}

QList<WorkColumn> TF4G3RDNFm::printColumns() const { return m_columns; }

void TF4G3RDNFm::prepareReport()
{
    // The last flag does not follow the column count here as it does in the base class. The nine
    // home columns leave it off, and it turns on with remarks or when m_foreign is set.
    setupGridReport(m_columns, Label2->text().trimmed(), m_foreign || m_remarks);
    // One window produces two reports, so the balance list replaces the title after the general
    // setup. Both the BillName variable and the report's own title are changed, to keep them the
    // same.
    if (m_balanceList) {
        const QString title = m_receivable ? QStringLiteral("应收帐款余额表") : QStringLiteral("应付帐款余额表");
        FrBaseRep->setVariable(QStringLiteral("BillName"), title);
        FrBaseRep->setTitle(title);
    }
}

// ----------------------------------------------------------------- ageing

TF4G5RDNFm::TF4G5RDNFm(bool receivable, QWidget* parent)
    : TArApRDNFm(receivable, receivable ? QStringLiteral("TF4G5RDNFm") : QStringLiteral("TF4G6RDNFm"),
                 receivable ? QStringLiteral("应收帐款帐龄分析表") : QStringLiteral("应付帐款帐龄分析表"), parent)
{
    using namespace ageingrows;
    useSingleDate(QStringLiteral("日期基础"));
    QHBoxLayout* line = addPartnerRow(PartnerNoLabel(receivable), 6);
    CUS_ABLb = new QLabel(Panel1);
    CUS_ABLb->setObjectName(receivable ? QStringLiteral("CUS_ABLb") : QStringLiteral("VDR_ABLb"));
    CUS_ABLb->setMinimumWidth(90);
    // Index 2 is behind the picker and in front of the stretch, so the abbreviation stands right
    // beside the button.
    line->insertWidget(2, CUS_ABLb);
    setExitCheck(Edit2, [this] { Edit2Exit(); });
    m_confirmed.receivable = receivable;
    m_confirmed.reference = DTPicker1->date();
    // The figures' titles stand over them, at the right.
    m_columns = TitlesAtRight({{kSbjNo, PartnerNoLabel(receivable), 57}, {kSbjAb, PartnerLabel(receivable), 60},
                               {kAmt90, QStringLiteral("90 日以上"), 110}, {kAmt60, QStringLiteral("89 ~ 60日"), 110},
                               {kAmt30, QStringLiteral("59 ~ 30日"), 110}, {kAmt00, QStringLiteral("29 日以下"), 110},
                               {kAmtmm, QStringLiteral("当月帐款合计"), 110}, {kCount, QStringLiteral("笔数"), 50},
                               {kRemark, QStringLiteral("说明"), 160}},
                              {kSbjNo, kSbjAb, kRemark});
    Edit2->setFocus();
}

// Looks up the abbreviation for the number typed. TakeStoredKey runs before the condition reads
// Edit2, so the query uses the text as that call leaves it. If the key is refused or no row is
// found, the result set is empty and the picker opens.
void TF4G5RDNFm::Edit2Exit()
{
    const QString no = Edit2->text().trimmed();
    if (no.isEmpty()) {
        CUS_ABLb->clear();
        return;
    }
    // Without this an unknown number could open the picker while the panel is not shown.
    if (!panelShown())
        return;
    // A code typed names the partner as stored (it may begin with a blank).
    const ResultSet rs = TakeStoredKey(Edit2, partnerTable())
        ? Query(DataDatabase().get(), partnerTable())
              .select({partnerAbField()})
              .where(Cond::eq(partnerNoField(), Edit2->text()))
              .exec()
        : ResultSet();
    if (!rs.isEmpty())
        CUS_ABLb->setText(rs.text(0, partnerAbField()).trimmed());
    else
        bbtnPrdNo->click();
}

// Unlike the base version it puts the number into Edit2 and the abbreviation into the label. The
// number is not trimmed, because a stored key may begin with a blank.
void TF4G5RDNFm::bbtnPrdNoClick()
{
    const QString no = partnerNoField(), ab = partnerAbField();
    if (PickByField(Edit2, partnerTable(), true, [this, no, ab](Table& t) {
            Edit2->setText(t.field(no).asString());
            CUS_ABLb->setText(t.field(ab).asString().trimmed());
        }))
        focusNextChild();
}

// The engine gets the abbreviation from the label as its partner, while the number is kept in
// m_number only to restore the edit. An empty number clears the label first, as otherwise the
// partner looked up before would still limit the report.
void TF4G5RDNFm::storePanel()
{
    m_confirmed.reference = DTPicker1->date();
    m_number = Edit2->text().trimmed();
    if (m_number.isEmpty())
        CUS_ABLb->clear();
    m_confirmed.partner = CUS_ABLb->text().trimmed();
}

void TF4G5RDNFm::restorePanel()
{
    DTPicker1->setDate(m_confirmed.reference);
    Edit2->setText(m_number);
    CUS_ABLb->setText(m_confirmed.partner);
}

// An incomplete result is still shown. The heading is then marked, and prepareReport has to run
// after that so the printed heading carries the mark too. The message comes last, with the
// engine's error text in it.
void TF4G5RDNFm::build()
{
    Label2->setText(QStringLiteral("日期基础:%1").arg(IsoDateText(m_confirmed.reference)));
    releaseTables();
    QString error;
    const bool complete = BuildArApAgeing(*m_work, m_confirmed, &error);
    showWork(m_columns);
    if (!complete) {
        Label2->setText(Label2->text() + QStringLiteral("  (资料不完整)"));
        prepareReport();
        ShowMsg(QStringLiteral("%1, 帐龄分析表资料不完整!").arg(error), 2);
    }
}

// --------------------------------------------------------------- rankings

TF4G7RDNFm::TF4G7RDNFm(bool receivable, QWidget* parent)
    : TArApRDNFm(receivable, receivable ? QStringLiteral("TF4G7RDNFm") : QStringLiteral("TF4G8RDNFm"),
                 receivable ? QStringLiteral("客户排行榜") : QStringLiteral("厂商排行榜"), parent)
{
    using namespace rankingrows;
    lbPeriodTo->setText(QStringLiteral("到"));
    // The period opens on 1 January of CurrentYear, or of the end date's year when CurrentYear is
    // not positive. With CurrentYear 2024 it starts on 2024-01-01.
    DTPicker1->setDate(QDate(CurrentYear > 0 ? CurrentYear : DTPicker2->date().year(), 1, 1));
    // The partner row is used here for the number of firms to rank, so its picker is hidden. Five
    // characters suit the upper limit of 99999.
    addPartnerRow(QStringLiteral("排行家数"), 5);
    bbtnPrdNo->hide();
    SetIntegerEdit(Edit2, 0, 99999);
    Edit2->setText(QStringLiteral("100"));
    setExitCheck(Edit2, [this] {
        if (Edit2->text().trimmed().isEmpty())
            Edit2->setText(QStringLiteral("100"));
    });
    QGridLayout* g = panelLayout();
    const int row = nextPanelRow();
    g->addWidget(new QLabel(QStringLiteral("合计方式"), Panel1), row, 0);
    rbDetail = new QRadioButton(QStringLiteral("明细"), Panel1);
    rbDetail->setObjectName(QStringLiteral("rbDetail"));
    rbTotal = new QRadioButton(QStringLiteral("合计"), Panel1);
    rbTotal->setObjectName(QStringLiteral("rbTotal"));
    // Both buttons have Panel1 as parent, which makes them exclude each other. Checking one is
    // therefore enough, here and in restorePanel.
    rbTotal->setChecked(true);
    g->addWidget(rbDetail, row, 1);
    g->addWidget(rbTotal, row, 2);
    m_confirmed.customers = receivable;
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
    // Debit and credit swap their meaning with the side. For customers the debit is sales and the
    // credit receipts, and for suppliers the debit is payments and the credit purchases.
    m_columns = {{kSort, QStringLiteral("排行"), 37},
                 {kSbjAb, PartnerLabel(receivable), 63},
                 {kContract, QStringLiteral("联络人"), 74},
                 {kTel1, QStringLiteral("电话号码"), 132},
                 {kFax, QStringLiteral("传真号码"), 159},
                 {kDAmt, receivable ? QStringLiteral("当期销货金额") : QStringLiteral("当期付款金额"), 126},
                 {kCAmt, receivable ? QStringLiteral("当期收款金额") : QStringLiteral("当期进货金额"), 126}};
    Edit2->setFocus();
}

void TF4G7RDNFm::storePanel()
{
    m_confirmed.from = DTPicker1->date();
    m_confirmed.to = DTPicker2->date();
    // The same default as in the exit check is applied again, so that the number is never read
    // from an empty edit.
    if (Edit2->text().trimmed().isEmpty())
        Edit2->setText(QStringLiteral("100"));
    m_confirmed.top = IntegerEditValue(Edit2);
    m_confirmed.detail = rbDetail->isChecked();
}

void TF4G7RDNFm::restorePanel()
{
    DTPicker1->setDate(m_confirmed.from);
    DTPicker2->setDate(m_confirmed.to);
    Edit2->setText(QString::number(m_confirmed.top));
    (m_confirmed.detail ? rbDetail : rbTotal)->setChecked(true);
}

void TF4G7RDNFm::build()
{
    Label2->setText(QStringLiteral("日期期间:%1 至 %2").arg(IsoDateText(m_confirmed.from), IsoDateText(m_confirmed.to)));
    releaseTables();
    BuildPartnerRanking(*m_work, m_confirmed);
    showWork(m_columns);
}

// ------------------------------------------------------------- comparison

TF4G9RDNFm::TF4G9RDNFm(QWidget* parent) : TAnalysisGridRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4G9RDNFm"));
    setWindowTitle(QStringLiteral("会计与库存系统帐款比较表"));
    useSingleDate(QStringLiteral("截止日期"));
    QGridLayout* g = panelLayout();
    int row = nextPanelRow();
    g->addWidget(new QLabel(QStringLiteral("库存系统资料目录"), Panel1), row, 0);
    MaskEdit1 = new QLineEdit(Panel1);
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    BitBtn1 = makePanelPicker(QStringLiteral("BitBtn1"));
    auto* line = new QHBoxLayout();
    line->addWidget(MaskEdit1, 1);
    line->addWidget(BitBtn1);
    g->addLayout(line, row, 1, 1, 3);
    // The row is counted by hand from here. If the folder stands in row 2, the account type is in
    // row 3 and both check boxes are in row 4.
    ++row;
    g->addWidget(new QLabel(QStringLiteral("帐款类型"), Panel1), row, 0);
    RadioButton1 = new QRadioButton(QStringLiteral("应收"), Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("应付"), Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton1->setChecked(true);
    g->addWidget(RadioButton1, row, 1);
    g->addWidget(RadioButton2, row, 2);
    CheckBox1 = addCheck(QStringLiteral("CheckBox1"), QStringLiteral("单据只存在会计系统列印否"), row + 1, 1);
    CheckBox2 = addCheck(QStringLiteral("CheckBox2"), QStringLiteral("已冲帐完毕列印否"), row + 1, 2);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { guarded([this] { BitBtn1Click(); }); });
    enableDrillDown({DBGrid1});
    m_folder = QDir::toNativeSeparators(OuterYearFolder(InventorySystemDir, 0));
    MaskEdit1->setText(m_folder);
    m_confirmed.cutoff = DTPicker1->date();
    MaskEdit1->setFocus();
}

// The dialog starts in the folder typed so far. It returns an empty string when cancelled, and the
// edit then keeps its text.
void TF4G9RDNFm::BitBtn1Click()
{
    const QString dir = QFileDialog::getExistingDirectory(this, QStringLiteral("库存系统资料目录"), MaskEdit1->text().trimmed());
    if (!dir.isEmpty())
        MaskEdit1->setText(QDir::toNativeSeparators(dir));
}

void TF4G9RDNFm::PrintSetBtnExecute() { openVoucherOfGridRow(DBGrid1, outercomparerows::kJrnNo); }

// Tests the controls themselves and not m_confirmed. The folder goes through SettingFolder just as
// it does in build, so the folder tested and the folder read are formed in the same way. The
// warning is given here, hence the silent exception.
void TF4G9RDNFm::checkPanel()
{
    // The folder that is read must be the linked one.
    if (!OuterFolderLinked(SettingFolder(MaskEdit1->text()))) {
        MaskEdit1->setFocus();
        ShowWarning(QStringLiteral("没有连结库存系统!"));
        throw ESilentAbort();
    }
    // The statements' right of the kind chosen.
    if (!CheckRight(CurrentUserName, RadioButton1->isChecked() ? QStringLiteral("106") : QStringLiteral("107")))
        throw ESilentAbort();
}

// Here the side is part of the panel and is stored on each confirmation, unlike in the partner
// windows, where the constructor fixes it.
void TF4G9RDNFm::storePanel()
{
    m_confirmed.cutoff = DTPicker1->date();
    m_confirmed.receivable = RadioButton1->isChecked();
    m_confirmed.bookOnly = CheckBox1->isChecked();
    m_confirmed.settled = CheckBox2->isChecked();
    m_folder = MaskEdit1->text().trimmed();
}

void TF4G9RDNFm::restorePanel()
{
    DTPicker1->setDate(m_confirmed.cutoff);
    (m_confirmed.receivable ? RadioButton1 : RadioButton2)->setChecked(true);
    CheckBox1->setChecked(m_confirmed.bookOnly);
    CheckBox2->setChecked(m_confirmed.settled);
    MaskEdit1->setText(m_folder);
}

// Serves both the grid and the printed report, so a change here reaches both.
QList<WorkColumn> TF4G9RDNFm::columns() const
{
    using namespace outercomparerows;
    return {{kSbjNo, QStringLiteral("交易对象"), 70},    {kSbjAb, QStringLiteral("对象简称"), 74},
            {kJrnNo, QStringLiteral("凭证编号"), 76},    {kCshNo, QStringLiteral("交易单号"), 76},
            {kAmtAc, QStringLiteral("会计金额"), 124},   {kAmtOu, QStringLiteral("库存系统金额"), 124},
            {kBalFlag, QStringLiteral("标"), 14, kCenter}, {kR16, QStringLiteral("凭证说明"), 151}};
}

// Opens the inventory folder as confirmed and compares its bills with the books. The notes are
// emptied first, so that the error list is filled only with those of this run.
void TF4G9RDNFm::build()
{
    Label2->setText(QStringLiteral("对帐截止日期: %1 ").arg(IsoDateText(m_confirmed.cutoff)));
    releaseTables();
    m_notes.clear();
    ParadoxOuterInventory outer(SettingFolder(m_folder));
    BuildOuterBillComparison(*m_work, outer, m_confirmed, &m_notes);
    showWork(columns());
    // Partners that differ and repeated bill numbers go to the error list,
    // which comes up after the report.
    if (!m_notes.isEmpty()) {
        for (const QString& n : std::as_const(m_notes))
            LogError(n);
        ShowErrorList();
    }
}

void TF4G9RDNFm::prepareReport() { setupGridReport(columns(), Label2->text()); }

} // namespace qw
