#include "reports/general/ui/TF3GRDNFm.h"

#include "frame/data/Table.h"
#include "reports/general/LedgerReports.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace qw {

namespace {

const QList<WorkColumn> kIncomeStatementColumns = {
    {incomerows::kSbjNo, QStringLiteral("科目代号"), 90}, {incomerows::kSbjName, QStringLiteral("科目名称"), 260},
    {incomerows::kSbjAmt, QStringLiteral("小计"), 110}, {incomerows::kMidAmt, QStringLiteral("合计"), 110},
    {incomerows::kBigAmt, QStringLiteral("总计"), 110},
    {incomerows::kRate, QStringLiteral("百分比"), 80, Qt::AlignRight | Qt::AlignVCenter}};

} // namespace

TF3GRDNFm::TF3GRDNFm(CategoryIncomeBuilder::Kind kind, QWidget* parent) : TCategoryBaseRDNFm(parent), m_kind(kind)
{
    setObjectName(QStringLiteral("TF3GRDNFm"));
    setWindowTitle(QStringLiteral("损益表"));
    addFormatGroups(nextPanelRow());
    if (kind == CategoryIncomeBuilder::Company)
        addDepartmentList(nextPanelRow());
    else
        addDepartmentCode(nextPanelRow(), QStringLiteral("部门代码"));
    m_confirmed = CategoryIncomeOptions::defaults(QDate::currentDate());
    setPanelOptions(m_confirmed);
    ExcelTemplate = QStringLiteral("F4E1.xls");
    ExcelStartRow = 3;
}

CategoryIncomeOptions TF3GRDNFm::panelOptions() const
{
    CategoryIncomeOptions o;
    o.begin = DTPicker1->date();
    o.end = DTPicker2->date();
    o.english = rbEnglish->isChecked();
    o.detail = rbSbj7->isChecked();
    o.department = DEP_CB ? listedDepartment() : Edit2->text().trimmed();
    return o;
}

void TF3GRDNFm::setPanelOptions(const CategoryIncomeOptions& o)
{
    DTPicker1->setDate(o.begin);
    DTPicker2->setDate(o.end);
    (o.english ? rbEnglish : rbChinese)->setChecked(true);
    (o.detail ? rbSbj7 : rbSbj4)->setChecked(true);
    if (Edit2)
        Edit2->setText(o.department);
}

void TF3GRDNFm::storePanel()
{
    m_confirmed = panelOptions();
    if (DEP_CB)
        m_listIndex = DEP_CB->currentIndex();
    else
        m_keptDepName = lbDepName->text();
}

void TF3GRDNFm::restorePanel()
{
    setPanelOptions(m_confirmed);
    if (DEP_CB)
        DEP_CB->setCurrentIndex(m_listIndex);
    else
        lbDepName->setText(m_keptDepName);
}

QString TF3GRDNFm::departmentText() const
{
    return QStringLiteral("部门: %1").arg(DEP_CB->itemText(m_listIndex).trimmed());
}

void TF3GRDNFm::build()
{
    const CategoryIncomeOptions& o = m_confirmed;
    Label5->setText(QStringLiteral("日期期间:%1 至 %2").arg(IsoDateText(o.begin), IsoDateText(o.end)));
    DepLb->setText(departmentText());
    RepLabel->setText((o.detail ? QStringLiteral("明细") : QStringLiteral("总帐"))
                      + (m_kind == CategoryIncomeBuilder::Company ? QStringLiteral("损益表") : QStringLiteral("部门损益表")));
    releaseTables();
    CategoryIncomeBuilder(*m_work, m_kind).build(o);
    showWork(kIncomeStatementColumns);
}

void TF3GRDNFm::prepareReport()
{
    const bool company = m_kind == CategoryIncomeBuilder::Company;
    setReportVariables();
    FrBaseRep->setLayout(ledgerLayout(false, {12, 12, 46, 22}, {company ? QStringLiteral("[FDepNO]") : QStringLiteral("[DepNo]")}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(kIncomeStatementColumns);
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setBoldCell([](Table& t, const QString&) { return CategoryIncomeBuilder::boldRow(t); });
    FrBaseRep->setVariable(QStringLiteral("Mydate"), IsoDateText(QDate::currentDate()));
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label5->text().trimmed());
    FrBaseRep->setVariable(company ? QStringLiteral("FDepNO") : QStringLiteral("DepNO"), DepLb->text().trimmed());
}

} // namespace qw
