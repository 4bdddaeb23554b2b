/*
 * Lists the assets written off up to a cut-off date and sets up the print of that list. The date
 * travels from the picker into m_confirmed through storePanel, and back through restorePanel.
 * build and prepareReport read m_confirmed, not the picker, so a date that is still being changed
 * affects neither. build fills the work table that prepareReport then prints, so build has to run
 * first.
 */
#include "assets/ui/TF4K3RDNFm.h"

#include "assets/AssetRecords.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>

namespace qw {

namespace {

// The order counts: prepareReport edits a copy of this list by position, so adding or moving a
// column here means adjusting its indexes.
const QList<WorkColumn> kColumns = {
    {writeoffrows::kCanDa, QStringLiteral("异动日期")}, {writeoffrows::kFixNo, QStringLiteral("资产代号")},
    {writeoffrows::kFixEno, QStringLiteral("续")}, {writeoffrows::kFixName, QStringLiteral("资产名称")},
    {writeoffrows::kGainDa, QStringLiteral("取得日期")}, {writeoffrows::kQty, QStringLiteral("数量")},
    {writeoffrows::kUnit, QStringLiteral("单位")}, {writeoffrows::kOAmt, QStringLiteral("取得原价")},
    {writeoffrows::kFAmt, QStringLiteral("修理改良")}, {writeoffrows::kPAmt, QStringLiteral("预留残值")},
    {writeoffrows::kSumAmt, QStringLiteral("累计折旧")}, {writeoffrows::kLeaveAmt, QStringLiteral("未折余额")},
    {writeoffrows::kStatus, QStringLiteral("资产状况")}, {writeoffrows::kSerNo, QStringLiteral("资产序号")}};

} // namespace

TF4K3RDNFm::TF4K3RDNFm(QWidget* parent) : TAssetReportBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4K3RDNFm"));
    setWindowTitle(QStringLiteral("财产销帐清表"));
    panelLayout()->addWidget(new QLabel(QStringLiteral("截止销帐日"), Panel1), 0, 0);
    DTPicker1 = new QDateEdit(Panel1);
    DTPicker1->setObjectName(QStringLiteral("DTPicker1"));
    DTPicker1->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    DTPicker1->setCalendarPopup(true);
    panelLayout()->addWidget(DTPicker1, 0, 1);
    // Picker and confirmed date start out equal, so restorePanel has a valid date to go back to
    // before anything was confirmed.
    m_confirmed = QDate(CurrentYear, 12, 31);
    DTPicker1->setDate(m_confirmed);
}

QWidget* TF4K3RDNFm::firstPanelEdit() const { return DTPicker1; }

void TF4K3RDNFm::storePanel() { m_confirmed = DTPicker1->date(); }

void TF4K3RDNFm::restorePanel() { DTPicker1->setDate(m_confirmed); }

void TF4K3RDNFm::build()
{
    releaseTables();
    Label2->setText(QStringLiteral("截止销帐日: %1").arg(AssetDateText(m_confirmed)));
    WriteOffListBuilder(*m_work).build(m_confirmed);
    showWork(kColumns);
}

bool TF4K3RDNFm::prepareReport()
{
    // A list that was never built, or has no rows, leaves FrBaseRep untouched.
    if (!m_work->isOpen() || m_work->recordCount() == 0)
        return false;
    setCommonVariables();
    QList<WorkColumn> cols = kColumns;
    // The print names the asset, not its number.
    cols.removeAt(2);
    // The higher index had to go first: with 1 removed before 2, the second call would drop the
    // asset name.
    cols.removeAt(1);
    cols.swapItemsAt(1, 2);
    // Positions after the two removals: the original cost moved from 7 to 5, the improvements from
    // 8 to 6.
    cols[5].title = QStringLiteral("取得原值");
    cols[6].title = QStringLiteral("修改良值");
    const int method = ReadDepreciationParams(DataDatabase().get()).method;
    FrBaseRep->setLayout(assetLayout(true, 12, 22, 46, 12, {QStringLiteral("折旧方法:[JRN_Data]"), QStringLiteral("[ENDDate]")}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(cols);
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setNewPageField(QString());
    FrBaseRep->setPageStart({});
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), ListMethodText(method));
    // Pads with zeros to a fixed width: 5 March 2024 prints as 2024年03月05日.
    FrBaseRep->setVariable(QStringLiteral("ENDDate"), QStringLiteral("%1年%2月%3日")
                                                          .arg(m_confirmed.year(), 4, 10, QLatin1Char('0'))
                                                          .arg(m_confirmed.month(), 2, 10, QLatin1Char('0'))
                                                          .arg(m_confirmed.day(), 2, 10, QLatin1Char('0')));
    return true;
}

} // namespace qw
