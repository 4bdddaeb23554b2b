/*
 * Builds and prints the depreciation report, monthly or yearly according to a flag fixed at
 * construction. That flag selects the captions, the period titles of two columns and the way the
 * builder computes. The stored month drives the build as well as the titles, so columns() must be
 * called after storePanel(). Grid and print share m_work, with no clone between them.
 */
#include "assets/ui/TF4K2RDNFm.h"

#include "assets/AssetRecords.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TF4K2RDNFm::TF4K2RDNFm(bool yearly, QWidget* parent) : TAssetReportBaseRDNFm(parent), m_yearly(yearly)
{
    setObjectName(QStringLiteral("TF4K2RDNFm"));
    setWindowTitle(yearly ? QStringLiteral("资产折旧年报表") : QStringLiteral("资产折旧月报表"));
    edMonth = addMonthEdit(yearly ? QStringLiteral("请输入截止之月份：") : QStringLiteral("请输入欲列印之月份："), 0,
                           QStringLiteral("edMonth"));
    // Left empty, the month takes back the last one.
    setExitCheck(edMonth, [this] {
        // The value put back is the month of the last confirmed run, or the current month before
        // any run.
        const QString t = edMonth->text().trimmed();
        if (t.isEmpty())
            edMonth->setText(QString::number(m_confirmed.month));
        else if (t.toInt() > 12)
            edMonth->setText(QStringLiteral("12"));
    });
    CheckBox1 = addCheck(QStringLiteral("CheckBox1"), QStringLiteral("按资产类别分类加总"), 1, 0);
    m_confirmed.month = QDate::currentDate().month();
    setPanelOptions(m_confirmed);
}

// An empty month edit counts as 12 here; other values are brought into 1 to 12 by monthOf().
DepreciationReportOptions TF4K2RDNFm::panelOptions() const { return {monthOf(edMonth, 12), CheckBox1->isChecked()}; }

void TF4K2RDNFm::setPanelOptions(const DepreciationReportOptions& o)
{
    edMonth->setText(QString::number(o.month));
    CheckBox1->setChecked(o.classTotals);
}

void TF4K2RDNFm::storePanel() { m_confirmed = panelOptions(); }

void TF4K2RDNFm::FormShow()
{
    TAssetReportBaseRDNFm::FormShow();
    edMonth->setText(QString::number(QDate::currentDate().month()));
}

// The titles of kOldAmt and kNewAmt depend on the period and come from the builder.
// prepareReport() changes entries of this list by position, so a column added or moved here means
// adjusting the indexes there.
QList<WorkColumn> TF4K2RDNFm::columns() const
{
    using namespace depreciationrows;
    const QStringList titles = DepreciationReportBuilder::periodTitles(m_yearly, m_confirmed.month);
    return {{kFixNo, QStringLiteral("资产代号")}, {kFixEno, QStringLiteral("续")},
            {kFixName, QStringLiteral("资产名称")}, {kGainDa, QStringLiteral("取得日期")},
            {kQty, QStringLiteral("数量")},         {kUnit, QStringLiteral("单位")},
            {kOAmt, QStringLiteral("取得原值")},    {kFAmt, QStringLiteral("修改良值")},
            {kPAmt, QStringLiteral("预留残值")},    {kOldAmt, titles.at(0)},
            {kNewAmt, titles.at(1)},               {kSumAmt, QStringLiteral("累计折旧")},
            {kLeaveAmt, QStringLiteral("未折余额")}};
}

void TF4K2RDNFm::build()
{
    // Both the grid and the report may hold m_work from the last run, so they are detached before
    // the builder changes its structure.
    releaseTables();
    const int m = m_confirmed.month;
    // Year and month are padded with zeros: year 2024 and month 3 give 2024年03 月, with 截止年月: in
    // front for the yearly report.
    Label2->setText(m_yearly ? QString::asprintf("截止年月:%.4d年%.2d 月", CurrentYear, m)
                             : QString::asprintf("%.4d年%.2d 月", CurrentYear, m));
    DepreciationReportBuilder(*m_work, m_yearly).build(m_confirmed);
    showWork(columns());
}

bool TF4K2RDNFm::prepareReport()
{
    if (!m_work->isOpen() || m_work->recordCount() == 0)
        return false;
    setCommonVariables();
    QList<WorkColumn> cols = columns();
    cols[0].title = QStringLiteral("资产编号");
    // Index 7 is kFAmt only while the continuation column is still in the list; after the removal
    // below it would be kPAmt.
    cols[7].title = QStringLiteral("修理或改良");
    // The continuation number prints beside the asset number.
    cols.removeAt(1);
    // The method is read at print time, so the heading names the setting in force now, not the one
    // at the time of the build.
    const int method = ReadDepreciationParams(DataDatabase().get()).method;
    FrBaseRep->setLayout(assetLayout(true, 12, 22, 46, 12, {QStringLiteral("[JRN_Data]"), QStringLiteral("折旧方法:[BankName]")}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(cols);
    // Page breaks and the page-start callback are switched off explicitly, so the rows run on from
    // page to page under one heading.
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setNewPageField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), Label2->text());
    FrBaseRep->setVariable(QStringLiteral("BankName"), DepreciationMethodText(method));
    return true;
}

} // namespace qw
