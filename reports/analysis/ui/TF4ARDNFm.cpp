/*
 * Shows income or expense against budget for a range of months and one department, with one class
 * serving both reports through m_kind. Panel values are stored in members, build passes them to
 * IncomeExpenseAnalysisBuilder, which fills m_work, and prepareReport prints that same table. CB1
 * exists in the expense report only.
 */
#include "reports/analysis/ui/TF4ARDNFm.h"

#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "reports/analysis/MonthlyBudgetComparison.h"
#include "reports/general/LedgerReports.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TF4ARDNFm::TF4ARDNFm(QWidget* parent) : TF4ARDNFm(parent, IncomeExpenseAnalysisBuilder::Income) {}

// TF4BRDNFm passes Expense here, so the object name and title set below are those of the derived
// window.
TF4ARDNFm::TF4ARDNFm(QWidget* parent, IncomeExpenseAnalysisBuilder::Kind kind)
    : TCategoryBaseRDNFm(parent), m_kind(kind)
{
    const bool income = kind == IncomeExpenseAnalysisBuilder::Income;
    setObjectName(income ? QStringLiteral("TF4ARDNFm") : QStringLiteral("TF4BRDNFm"));
    setWindowTitle(income ? QStringLiteral("营业收入分析表") : QStringLiteral("营业费用分析表"));
    useMonthRange(Edit3, Edit4, &CorrectedMonth);
    addDepartmentList(nextPanelRow());
    if (!income)
        CB1 = addCheck(QStringLiteral("CB1"), QStringLiteral("取科目方向的发生额否"), nextPanelRow(), 1);
    // The default is the month of five days ago, so early in a month the previous one is offered:
    // 3 March gives 26 February and month 2, 10 March gives month 3, and 2 January gives month 12.
    m_first = m_last = QDate::currentDate().addDays(-5).month();
    // Needs the month fields and the department list to exist already. Called from a constructor,
    // it runs this class's version.
    restorePanel();
    Edit3->setFocus();
}

// Corrects the month fields in place, so storePanel should read them after this.
void TF4ARDNFm::checkPanel() { correctMonths(); }

void TF4ARDNFm::storePanel()
{
    m_first = Edit3->text().toInt();
    m_last = Edit4->text().toInt();
    // currentIndex is -1 when nothing is selected; that becomes 0, the first item.
    m_listIndex = std::max(DEP_CB->currentIndex(), 0);
    if (CB1)
        m_side = CB1->isChecked();
}

void TF4ARDNFm::restorePanel()
{
    Edit3->setText(QString::number(m_first));
    Edit4->setText(QString::number(m_last));
    DEP_CB->setCurrentIndex(m_listIndex);
    if (CB1)
        CB1->setChecked(m_side);
}

QList<WorkColumn> TF4ARDNFm::columns(bool printed) const
{
    using namespace incexprows;
    const bool income = m_kind == IncomeExpenseAnalysisBuilder::Income;
    // The printed item head is the same for both reports; on screen the income report spaces it
    // differently.
    const QString item = printed ? QStringLiteral("项      目")
                                 : (income ? QStringLiteral("项     目") : QStringLiteral("项      目"));
    // Given to the percentage columns alone; the amount columns keep the default alignment.
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    return {{kSbjName, item, 220},
            {kAmt, QStringLiteral("本期数"), 110},
            {kAmtRate, QStringLiteral("百分比"), 70, right},
            {kBgr, printed ? QStringLiteral("预期数") : QStringLiteral("预算数"), 110},
            {kBgrRate, QStringLiteral("百分比"), 70, right},
            {kSub, QStringLiteral("差额数"), 110},
            {kSubRate, QStringLiteral("百分比"), 70, right}};
}

void TF4ARDNFm::build()
{
    Label2->setText(QStringLiteral("会计区间:%1 至 %2 月").arg(m_first).arg(m_last));
    releaseTables();
    // The department comes from the stored index and the list text at that index, so the list must
    // not be refilled between storePanel and build. The CB1 choice counts for expenses alone.
    IncomeExpenseAnalysisBuilder(*m_work, m_kind)
        .build(m_first, m_last, MonthlyBudgetComparisonBuilder::departmentOfItem(m_listIndex, DEP_CB->itemText(m_listIndex)),
               m_kind == IncomeExpenseAnalysisBuilder::Expense && m_side);
    showWork(columns(false));
}

void TF4ARDNFm::prepareReport()
{
    setReportVariables();
    FrBaseRep->setLayout(ledgerLayout(false, {12, 12, 46, 22}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(columns(true));
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    // Uses the builder's own bold rule rather than IsTotalRow.
    FrBaseRep->setBoldCell([](Table& t, const QString&) { return IncomeExpenseAnalysisBuilder::boldRow(t); });
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    // Prints the month range that build put into Label2, so build has to run first.
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text().trimmed());
}

TF4BRDNFm::TF4BRDNFm(QWidget* parent) : TF4ARDNFm(parent, IncomeExpenseAnalysisBuilder::Expense) {}

} // namespace qw
