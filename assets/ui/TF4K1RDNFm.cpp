/*
 * Builds the asset catalogue into two tables, m_master with one record per account and m_work with
 * the asset rows, and shows the rows of one account at a time. Every move goes through
 * MoveMasterRecord(), which steps m_master and then brings the grid, the caption and the step
 * buttons into line with it. Printing and the Excel export go over all accounts on clones with
 * their own index, so the grid's view of m_work is not used for them. Both go back to the first
 * account when they end.
 */
#include "assets/ui/TF4K1RDNFm.h"
#include "frame/shell/RecordSteps.h"

#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/WindowColors.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace qw {

namespace {

// The order here is also the column order of the Excel export: the entry at index 0 goes to sheet
// column 1, and so on. Moving an entry therefore changes the export too.
const QList<WorkColumn> kGridColumns = {
    {assetcataloguerows::kFixName, QStringLiteral("资产名称")},
    {assetcataloguerows::kDepName, QStringLiteral("所在地址")}, {assetcataloguerows::kQty, QStringLiteral("数量")},
    {assetcataloguerows::kUnit, QStringLiteral("单位")}, {assetcataloguerows::kYear, QStringLiteral("年")},
    {assetcataloguerows::kMonth, QStringLiteral("月")}, {assetcataloguerows::kDay, QStringLiteral("日")},
    {assetcataloguerows::kOAmt, QStringLiteral("取得原价")}, {assetcataloguerows::kFAmt, QStringLiteral("修改改良")},
    {assetcataloguerows::kPAmt, QStringLiteral("预取残值")},
    {assetcataloguerows::kOpAmt, QStringLiteral("原值减残值")}, {assetcataloguerows::kOYear, QStringLiteral("原表")},
    {assetcataloguerows::kNYear, QStringLiteral("新表")}, {assetcataloguerows::kCYear, QStringLiteral("换算")},
    {assetcataloguerows::kDAmt, QStringLiteral("本期提列数")},
    {assetcataloguerows::kLStot, QStringLiteral("截止本期累计数")},
    {assetcataloguerows::kUlStot, QStringLiteral("未折减余额")},
    {assetcataloguerows::kRemark, QStringLiteral("备  注")}};

// The printed heads: the date, price, life and depreciation columns stand
// under their common titles.
const QList<WorkColumn> kPrintColumns =
    QList<WorkColumn>{{assetcataloguerows::kFixName, QStringLiteral("设备或财产名称")}, {assetcataloguerows::kDepName, QStringLiteral("所在地")},
                      {assetcataloguerows::kQty, QStringLiteral("数量")}, {assetcataloguerows::kUnit, QString(QLatin1Char(' '))}}
    + UnderGroup(QStringLiteral("取得时间"),
                 {{assetcataloguerows::kYear, QStringLiteral("年")}, {assetcataloguerows::kMonth, QStringLiteral("月")}, {assetcataloguerows::kDay, QStringLiteral("日")}})
    + UnderGroup(QStringLiteral("价                    格"),
                 {{assetcataloguerows::kOAmt, QStringLiteral("取得原价")}, {assetcataloguerows::kFAmt, QStringLiteral("修理或改良")},
                  {assetcataloguerows::kPAmt, QStringLiteral("预留残值")}, {assetcataloguerows::kOpAmt, QStringLiteral("取得原价\n预留残值")}})
    + UnderGroup(QStringLiteral("耐用年数"), {{assetcataloguerows::kOYear, QStringLiteral("原\n表")}, {assetcataloguerows::kNYear, QStringLiteral("新\n表")},
                                             {assetcataloguerows::kCYear, QStringLiteral("换\n算")}})
    + UnderGroup(QStringLiteral(" 折     旧    额"),
                 {{assetcataloguerows::kDAmt, QStringLiteral(" 本  期 \n 提列数 ")}, {assetcataloguerows::kLStot, QStringLiteral("截至本期\n止累计数")}})
    + QList<WorkColumn>{{assetcataloguerows::kUlStot, QStringLiteral("未   折 \n余   额")}};

} // namespace

TF4K1RDNFm::TF4K1RDNFm(QWidget* parent)
    : TAssetReportBaseRDNFm(parent), m_master(std::make_unique<Table>(nullptr, QString()))
{
    setObjectName(QStringLiteral("TF4K1RDNFm"));
    setWindowTitle(QStringLiteral("资产目录"));
    // The step buttons are shown but stay disabled, because there is no account to step to before
    // a build; enableRecordSteps() sets them afterwards.
    for (QAction* a : {FirstBtn, priorBtn, NextBtn, LastBtn}) {
        a->setVisible(true);
        a->setEnabled(false);
    }
    addRanges(0);
    panelLayout()->addWidget(new QLabel(QStringLiteral("排序方式"), Panel1), 3, 0);
    edSort = new QLineEdit(Panel1);
    edSort->setObjectName(QStringLiteral("edSort"));
    edSort->setMaximumWidth(32);
    edSort->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-2]?")), edSort));
    panelLayout()->addWidget(edSort, 3, 1);
    panelLayout()->addWidget(new QLabel(QStringLiteral("(1: 资产代号 2: 取得日期)"), Panel1), 3, 2, 1, 3);
    // Left empty, the sort takes back the last value; the month becomes 1.
    setExitCheck(edSort, [this] {
        if (edSort->text().trimmed().isEmpty())
            edSort->setText(QString::number(m_lastSort));
    });
    edMonth = addMonthEdit(QStringLiteral("本期月份"), 4, QStringLiteral("edMonth"));
    setExitCheck(edMonth, [this] {
        const QString t = edMonth->text().trimmed();
        if (t.isEmpty())
            edMonth->setText(QStringLiteral("1"));
        else if (t.toInt() > 12)
            edMonth->setText(QStringLiteral("12"));
    });
    CheckBox1 = addCheck(QStringLiteral("CheckBox1"), QStringLiteral("无法提列资产不列印"), 5, 0);
    // The panel and m_confirmed start out equal, so a Cancel before the first run restores valid
    // options.
    m_confirmed.month = QDate::currentDate().month();
    setPanelOptions(m_confirmed);
}

// m_print and m_master belong to this class and are destroyed before the base destructor runs, so
// the grid and the report must let go of them here.
TF4K1RDNFm::~TF4K1RDNFm() { releaseTables(); }

// Reads the edits without changing them. Only a typed 2 selects the order by acquisition date; 0
// and an empty edit give 1.
AssetCatalogueOptions TF4K1RDNFm::panelOptions() const
{
    AssetCatalogueOptions o;
    o.ranges = panelRanges();
    bool ok = false;
    const int sort = edSort->text().trimmed().toInt(&ok);
    // 0 names no order: the asset number, as 1.
    o.sort = ok && sort == 2 ? 2 : 1;
    o.month = monthOf(edMonth, 12);
    o.skipUndepreciable = CheckBox1->isChecked();
    return o;
}

void TF4K1RDNFm::setPanelOptions(const AssetCatalogueOptions& o)
{
    setPanelRanges(o.ranges);
    edSort->setText(QString::number(o.sort));
    edMonth->setText(QString::number(o.month));
    CheckBox1->setChecked(o.skipUndepreciable);
}

// m_lastSort is what the exit check of edSort puts back when the edit is left empty, so it has to
// follow each confirmed run.
void TF4K1RDNFm::storePanel()
{
    m_confirmed = panelOptions();
    m_lastSort = m_confirmed.sort;
}

void TF4K1RDNFm::restorePanel() { setPanelOptions(m_confirmed); }

// Only the edit is set to the current month; m_confirmed changes when the panel is stored.
void TF4K1RDNFm::FormShow()
{
    TAssetReportBaseRDNFm::FormShow();
    edMonth->setText(QString::number(QDate::currentDate().month()));
}

// The report may still point at m_print from an earlier preview, so the tables are released before
// m_print is dropped. The page subtotals are hidden before the grid gets the table, and the final
// move narrows the rows to the first account.
void TF4K1RDNFm::build()
{
    releaseTables();
    m_print.reset();
    AssetCatalogueBuilder b(*m_master, *m_work);
    try {
        b.build(m_confirmed);
    } catch (...) {
        // After a failed build the buttons must match whatever m_master now holds; the error then
        // goes on to the caller.
        enableRecordSteps(*m_master);
        throw;
    }
    HidePageSubtotals(*m_work, true);
    showWork(kGridColumns);
    MoveMasterRecord(1);
}

// Gives an empty caption while there is no account record, as before the first build.
QString TF4K1RDNFm::accountCaption() const
{
    if (!m_master->isOpen() || !m_master->hasRecord())
        return QString();
    const QString name = m_master->field(assetcataloguemaster::kSbjName).asString().trimmed();
    // An account missing from the chart has no name: its number stands in.
    return QStringLiteral("会计科目: %1")
        .arg(name.isEmpty() ? m_master->field(assetcataloguemaster::kSbjNo).asString().trimmed() : name);
}

// The rows have to be narrowed to the current account before the grid reloads, or it would redraw
// those of the previous one. The table test covers a call made before the grid has been given its
// table.
void TF4K1RDNFm::showCurrentAccount()
{
    ShowCatalogueAccountRows(*m_master, *m_work);
    if (DBGrid1->workTable())
        DBGrid1->reload();
    Label2->setText(accountCaption());
}

// When no step is made, the rows, the caption and the buttons all stay as they are.
void TF4K1RDNFm::MoveMasterRecord(int move)
{
    if (!StepRecord(*m_master, move))
        return;
    showCurrentAccount();
    enableRecordSteps(*m_master);
}

// Relies on a finished build: without open tables or with no account it returns false and the
// preview is not opened. The print table is kept in m_print because the report only points at it
// and goes on reading it after this method returns.
bool TF4K1RDNFm::prepareReport()
{
    if (!m_work->isOpen() || !m_master->isOpen() || m_master->recordCount() == 0)
        return false;
    setCommonVariables();
    // The print shows every account with its page subtotals.
    m_print = CloneTable(*m_work);
    // The index keeps the rows of an account together, which the page break on the account number
    // depends on.
    m_print->setIndexName(QStringLiteral("TempTb1"));
    m_print->open();
    AssetCatalogueBuilder::applyFormats(*m_print);
    ReportLayout layout = assetLayout(true, 12, 22, 46, 12, {QStringLiteral("[JRN_Data]"), QStringLiteral("[BankName]")});
    // Seventeen columns, and 25 rows with their page subtotal on one page.
    layout.fontSize = 9;
    FrBaseRep->setLayout(layout);
    FrBaseRep->setTable(m_print.get());
    FrBaseRep->setColumns(kPrintColumns);
    FrBaseRep->setPageBreakField(assetcataloguerows::kSbjNo);
    FrBaseRep->setNewPageField(QStringLiteral("IPage"));
    // Subtotals and totals are ruled under whatever the line setting says.
    FrBaseRep->setRuledRow([](Table& t) { return IsTotalRow(t); });
    // This is only the starting value, the account now in the grid; the page-start callback below
    // replaces it page by page.
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text());
    FrBaseRep->setVariable(QStringLiteral("BankName"),
                           AssetReportPeriodEnd(m_confirmed.month).toString(QStringLiteral("yyyy-MM-dd")));
    // Each page names the account of its first row.
    auto lookup = std::shared_ptr<Table>(CloneTable(*m_master).release());
    lookup->open();
    FrBaseRep->setPageStart([lookup](ReportDocument& doc, Table& rows) {
        const QString acc = rows.field(assetcataloguerows::kSbjNo).asString();
        // An account that is not found leaves the heading as it was last set.
        if (!lookup->findKey({acc}))
            return;
        const QString name = lookup->field(assetcataloguemaster::kSbjName).asString().trimmed();
        doc.setVariable(QStringLiteral("JRN_Data"), QStringLiteral("会计科目: %1").arg(name.isEmpty() ? acc.trimmed() : name));
    });
    return true;
}

void TF4K1RDNFm::PreviewBtnExecute()
{
    TAssetReportBaseRDNFm::PreviewBtnExecute();
    // Runs even when there was nothing to print, since the base method simply returns in that
    // case.
    MoveMasterRecord(1);
}

// Writes each account as a bold caption row followed by its rows. An account with 3 rows that
// starts at sheet row r uses r to r + 3, and the next caption goes to r + 4. Page subtotals are
// hidden on the clone, so the sheet holds the same kinds of rows as the grid.
void TF4K1RDNFm::WriteExcelRows(ExcelSheet& sheet)
{
    TablePtr accounts = CloneTable(*m_master);
    accounts->open();
    TablePtr rows = CloneTable(*m_work);
    rows->setIndexName(QStringLiteral("TempTb1"));
    rows->open();
    HidePageSubtotals(*rows, true);
    QList<Field> fields;
    for (const WorkColumn& c : kGridColumns)
        fields << rows->findField(c.field);
    int r = ExcelStartRow;
    for (accounts->first(); !accounts->eof(); accounts->next()) {
        const QString acc = accounts->field(assetcataloguemaster::kSbjNo).asString();
        sheet.setCell(r, 1, QStringLiteral("会计科目:(%1) %2").arg(acc.trimmed(), accounts->field(assetcataloguemaster::kSbjName).asString().trimmed()));
        sheet.setCellFont(r, 1, true, 12);
        ++r;
        // A range with the same account at both ends limits the loop to that account; it works on
        // the index chosen above, which must begin with the account number.
        rows->setRange({acc}, {acc});
        for (rows->first(); !rows->eof(); rows->next()) {
            for (int n = 0; n < fields.size(); ++n)
                if (fields.at(n))
                    sheet.setCell(r, n + 1, fields.at(n).value());
            if (rows->field(QStringLiteral("FLAG")).asString().trimmed() == QLatin1String("TOT"))
                sheet.setRowColour(r, TotalRowColor);
            ++r;
            StepExportProgress();
            // Lets the window repaint and show the progress during a long export.
            Ui().processEvents();
        }
    }
    MoveMasterRecord(1);
}

} // namespace qw
