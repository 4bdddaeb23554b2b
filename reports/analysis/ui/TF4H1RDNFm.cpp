/*
 * Shows and prints an income statement for two periods side by side, for the company or for one
 * department. The base class looks after the periods, and this class adds the department code to
 * the panel, to storePanel and to restorePanel. build writes the heading, has
 * ComparativeIncomeBuilder fill m_work and shows it. prepareReport then prints the same table with
 * the same columns and takes Label2 as heading, so build has to come first.
 */
#include "reports/analysis/ui/TF4H1RDNFm.h"

#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"

#include <QLabel>
#include <QLineEdit>

namespace qw {

namespace {

const QList<WorkColumn> kColumns = {
    {compincomerows::kSbjNo, QStringLiteral("科目编号"), 80},
    {compincomerows::kSbjName, QStringLiteral("科目名称"), 240},
    {compincomerows::kBigAmt, QStringLiteral("当期金额"), 110}, {compincomerows::kRate, QStringLiteral("百分比"), 70},
    {compincomerows::kLbigAmt, QStringLiteral("比较金额"), 110},
    {compincomerows::kLrate, QStringLiteral("百分比"), 70}};

} // namespace

TF4H1RDNFm::TF4H1RDNFm(QWidget* parent) : TCompareBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4H1RDNFm"));
    setWindowTitle(QStringLiteral("比较损益表"));
    addDepartmentCode(nextPanelRow(), QStringLiteral("部门代码"));
}

// The base class stores its own part of the panel first. An empty department stands for the whole
// company.
void TF4H1RDNFm::storePanel()
{
    TCompareBaseRDNFm::storePanel();
    m_department = Edit2->text().trimmed();
}

void TF4H1RDNFm::restorePanel()
{
    TCompareBaseRDNFm::restorePanel();
    Edit2->setText(m_department);
}

void TF4H1RDNFm::build()
{
    const QStringList d = periodTexts();
    // All values go into a single arg call, so a percent sign in the department's name cannot be
    // taken for a placeholder.
    Label2->setText(m_department.isEmpty()
                        ? QStringLiteral("资料期间:%1 至 %2     比较期间:%3 至 %4").arg(d[0], d[1], d[2], d[3])
                        : QStringLiteral("部门:%1%2  资料期间:%3至%4  比较期间:%5至%6")
                              .arg(m_department, lbDepName->text(), d[0], d[1], d[2], d[3]));
    releaseTables();
    ComparativeIncomeBuilder(*m_work).build(m_periods, m_department);
    showWork(kColumns);
}

void TF4H1RDNFm::prepareReport()
{
    setReportVariables();
    FrBaseRep->setLayout(ledgerLayout(false, {12, 12, 46, 22}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(kColumns);
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    // The field name is ignored, so a total row is bold in all its columns.
    FrBaseRep->setBoldCell([](Table& t, const QString&) { return ComparativeIncomeBuilder::totalRow(t); });
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text().trimmed());
}

} // namespace qw
