#include "reports/general/ui/TF3IRDNFm.h"

#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QRadioButton>

namespace qw {

namespace {

QList<WorkColumn> balanceSheetColumns(bool printed)
{
    using namespace balancesheetrows;
    // The printout titles its balanceSheetColumns a little differently from the grid.
    return {{kDsbjNo, QStringLiteral("科目代号"), 80},
            {kDsbjName, QStringLiteral("资产类科目名称"), 180},
            {kDsbjAmt, printed ? QStringLiteral("合计金额") : QStringLiteral("金额合计"), 110},
            {kDRate, QStringLiteral("比率"), 60},
            {kCsbjNo, QStringLiteral("科目代号"), 80},
            {kCsbjName, printed ? QStringLiteral("负债及股东权益类科目名称") : QStringLiteral("负债及股东权益科目名称"), 180},
            {kCsbjAmt, printed ? QStringLiteral("合计金额") : QStringLiteral("金额合计"), 110},
            {kCRate, QStringLiteral("比率"), 60}};
}

} // namespace

TF3IRDNFm::TF3IRDNFm(QWidget* parent) : TCategoryBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF3IRDNFm"));
    setWindowTitle(QStringLiteral("资产负债表"));
    // One date: the period's second picker is not used.
    lbPeriod->setText(QStringLiteral("资料日期"));
    lbPeriodTo->hide();
    DTPicker2->hide();
    addFormatGroups(nextPanelRow());
    addDepartmentList(nextPanelRow());
    m_confirmed = CategoryBalanceSheetOptions::defaults(QDate::currentDate());
    setPanelOptions(m_confirmed);
}

CategoryBalanceSheetOptions TF3IRDNFm::panelOptions() const
{
    CategoryBalanceSheetOptions o;
    o.date = DTPicker1->date();
    o.english = rbEnglish->isChecked();
    o.detail = rbSbj7->isChecked();
    o.department = listedDepartment();
    return o;
}

void TF3IRDNFm::setPanelOptions(const CategoryBalanceSheetOptions& o)
{
    DTPicker1->setDate(o.date);
    DTPicker2->setDate(o.date);
    (o.english ? rbEnglish : rbChinese)->setChecked(true);
    (o.detail ? rbSbj7 : rbSbj4)->setChecked(true);
}

void TF3IRDNFm::checkPanel() { CheckLedgerPeriod(DTPicker1->date(), DTPicker1->date()); }

void TF3IRDNFm::storePanel()
{
    m_confirmed = panelOptions();
    m_listIndex = DEP_CB->currentIndex();
}

void TF3IRDNFm::restorePanel()
{
    setPanelOptions(m_confirmed);
    DEP_CB->setCurrentIndex(m_listIndex);
}

void TF3IRDNFm::build()
{
    const CategoryBalanceSheetOptions& o = m_confirmed;
    DepLb->setText(QStringLiteral("部门: %1").arg(DEP_CB->itemText(m_listIndex).trimmed()));
    Label5->setText(QStringLiteral("资料日期:%1").arg(IsoDateText(o.date)));
    RepLabel->setText((o.detail ? QStringLiteral("明细") : QStringLiteral("总帐")) + QStringLiteral("资产负债表"));
    releaseTables();
    CategoryBalanceSheetBuilder(*m_work).build(o);
    showWork(balanceSheetColumns(false));
}

void TF3IRDNFm::prepareReport()
{
    setReportVariables();
    FrBaseRep->setLayout(ledgerLayout(true, {12, 22, 46, 12}, {QStringLiteral("[FDepNo]")}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(balanceSheetColumns(true));
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setBoldCell(&CategoryBalanceSheetBuilder::boldCell);
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label5->text().trimmed());
    FrBaseRep->setVariable(QStringLiteral("FDepNO"), DepLb->text().trimmed());
}

} // namespace qw
