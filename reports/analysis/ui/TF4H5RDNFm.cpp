/*
 * Fills one work table with monthly amounts and lays it out twice: text fields for the visible
 * DBGrid1 and the print, number fields for the hidden DBGrid2 and the export. The panel's months
 * and department pass through storePanel() into m_first, m_last and m_listIndex, which columns(),
 * build() and pageHeader() read. build() has to run before printing or exporting, since both work
 * on the rows in m_work.
 */
#include "reports/analysis/ui/TF4H5RDNFm.h"

#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/WindowColors.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "reports/general/LedgerReports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

namespace {

// The empty entry at index 0 lets a month number index the array directly: 11 gives 十一月.
const char* const kMonthNames[] = {"",     "一月", "二月", "三月", "四月",   "五月",  "六月",
                                   "七月", "八月", "九月", "十月", "十一月", "十二月"};

} // namespace

TF4H5RDNFm::TF4H5RDNFm(QWidget* parent) : TCategoryBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4H5RDNFm"));
    setWindowTitle(QStringLiteral("月份别预算比较表 "));
    // Edit3 and Edit4 are null until this call, so it has to stand before restorePanel(), which
    // writes the months into them.
    useMonthRange(Edit3, Edit4, &CorrectedMonth);
    addDepartmentList(nextPanelRow());
    m_first = 1;
    // The default last month lags five days behind the calendar: 4 April gives 30 March and so
    // month 3, 6 April gives month 4, and 3 January gives month 12.
    m_last = QDate::currentDate().addDays(-5).month();
    restorePanel();

    DBGrid2 = new WorkGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->hide();
    // Class totals and the derived rows in the total-row colour, in both grids.
    DBGrid1->setTotalRowTest(&MonthlyBudgetComparisonBuilder::totalRow);
    DBGrid2->setTotalRowTest(&MonthlyBudgetComparisonBuilder::totalRow);
}

// Corrects the month texts themselves, so storePanel() has to read them afterwards.
void TF4H5RDNFm::checkPanel() { correctMonths(); }

void TF4H5RDNFm::storePanel()
{
    m_first = Edit3->text().toInt();
    m_last = Edit4->text().toInt();
    m_listIndex = DEP_CB->currentIndex();
}

void TF4H5RDNFm::restorePanel()
{
    Edit3->setText(QString::number(m_first));
    Edit4->setText(QString::number(m_last));
    DEP_CB->setCurrentIndex(m_listIndex);
}

QList<WorkColumn> TF4H5RDNFm::columns(bool numbers) const
{
    using namespace monthbudgetrows;
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    QList<WorkColumn> c = {{kSbjName, QStringLiteral("项     目"), 200}};
    // The clamp keeps m inside kMonthNames: toInt() yields 0 for text that is no number, and a
    // range of 0 to 13 still runs from 1 to 12. A first month above the last gives no month
    // columns.
    for (int m = std::max(m_first, 1); m <= std::min(m_last, 12); ++m) {
        // Month 3 becomes "03", the suffix that completes the field names of that month's amount
        // and percentage.
        const QString nn = QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0'));
        c.append({(numbers ? kAmtf : kAmt) + nn, QString::fromUtf8(kMonthNames[m]), 96, right});
        c.append({kAmtRate + nn, QStringLiteral("百分比"), 56, right});
    }
    // An empty number name means that the column has just one field, which then serves both grids.
    const auto add = [&](const QString& text, const QString& number, const char* title, int width) {
        c.append({numbers && !number.isEmpty() ? number : text, QString::fromUtf8(title), width, right});
    };
    add(kAmt, kAmtf, "合计数", 96);
    add(kAmtRate, QString(), "百分比", 56);
    add(kBgr, kBgrf, "同期预算数", 96);
    add(kBgrRate, QString(), "百分比", 56);
    add(kSub, kSubf, "差额数", 96);
    add(kSubRate, QString(), "同期达成率", 70);
    add(kYea, kYeaf, "全年预算数", 96);
    add(kYeaRate, QString(), "百分比", 56);
    add(kYeaAmtf, QString(), "全年达成率", 70);
    return c;
}

void TF4H5RDNFm::build()
{
    Label2->setText(QStringLiteral("会计区间:%1 至 %2 月").arg(m_first).arg(m_last));
    releaseTables();
    // The hidden grid is taken off m_work before the builder refills it and is attached again once
    // the rows are there.
    DBGrid2->setWorkTable(nullptr);
    MonthlyBudgetComparisonBuilder(*m_work).build(m_first, m_last,
                                                  MonthlyBudgetComparisonBuilder::departmentOfItem(
                                                      m_listIndex, DEP_CB->itemText(m_listIndex)));
    DBGrid2->setWorkTable(m_work.get(), columns(true));
    showWork(columns(false));
}

QString TF4H5RDNFm::pageHeader() const
{
    // Index 0 or below stands for no single department, so the heading then carries no name in
    // brackets.
    const QString dept = m_listIndex <= 0 ? QString() : QStringLiteral("(%1)").arg(DEP_CB->itemText(m_listIndex).trimmed());
    return QStringLiteral("%1 %2(%3年)").arg(dept, RepLabel->text().trimmed()).arg(CurrentYear);
}

void TF4H5RDNFm::prepareReport()
{
    setReportVariables();
    // The grid as it stands on A4 landscape: the page heading in bold, every
    // cell framed, class rows in their colour, the page number below.
    ReportLayout layout = ledgerLayout(true, {10, 10, 10, 10});
    layout.picture = false;
    layout.header = {{QStringLiteral("[CompanyChn]"), 9, false, Qt::AlignLeft},
                     {QStringLiteral("[JRN_Data]"), 14, true, Qt::AlignHCenter}};
    layout.footer = {{QStringLiteral("第 [Page#] 页"), 10, false, Qt::AlignHCenter}};
    FrBaseRep->setLayout(layout);
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(columns(false));
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setBoldCell([](Table&, const QString&) { return false; });
    FrBaseRep->setRuleEvery(1);
    // The same row test as in the two grids, so the print colours the rows that are coloured on
    // screen.
    FrBaseRep->setRowColour([](Table& t) {
        return MonthlyBudgetComparisonBuilder::totalRow(t) ? TotalRowColor : QColor();
    });
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), pageHeader());
}

void TF4H5RDNFm::OutBtnAcExecute()
{
    // The sheet takes the numbers of the hidden grid.
    ExportGrid = DBGrid2;
    TCategoryBaseRDNFm::OutBtnAcExecute();
    // DBGrid2 is hidden and cannot hold the focus, so it goes to the visible grid.
    DBGrid1->setFocus();
}

} // namespace qw
