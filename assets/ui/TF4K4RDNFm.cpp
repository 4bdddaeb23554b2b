/*
 * Lists the assets inside the confirmed ranges, one line each, and sets up the print of that list.
 * The ranges reach build through m_confirmed, which storePanel fills from the panel. build leaves
 * its rows in the work table and prepareReport prints those same rows, refusing when there are
 * none.
 */
#include "assets/ui/TF4K4RDNFm.h"

#include "assets/AssetRecords.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"

#include <QLabel>

namespace qw {

namespace {

// prepareReport renames headings by position (1 and 7), so a column inserted before them shifts
// its indexes.
const QList<WorkColumn> kAssetListColumns = {
    {assetlistrows::kFixNo, QStringLiteral("资产代号")}, {assetlistrows::kFixEno, QStringLiteral("续")},
    {assetlistrows::kFixName, QStringLiteral("资产名称")}, {assetlistrows::kGainDa, QStringLiteral("取得日期")},
    {assetlistrows::kQty, QStringLiteral("数量")}, {assetlistrows::kUnit, QStringLiteral("单位")},
    {assetlistrows::kLeaveAmt, QStringLiteral("未折余额")}, {assetlistrows::kStatus, QStringLiteral("资产状况")},
    {assetlistrows::kCanDa, QStringLiteral("销帐日期")}};

} // namespace

TF4K4RDNFm::TF4K4RDNFm(QWidget* parent) : TAssetReportBaseRDNFm(parent)
{
    setObjectName(QStringLiteral("TF4K4RDNFm"));
    setWindowTitle(QStringLiteral("固定资产清表"));
    addRanges(0);
}

void TF4K4RDNFm::build()
{
    releaseTables();
    AssetListBuilder(*m_work).build(m_confirmed);
    showWork(kAssetListColumns);
}

bool TF4K4RDNFm::prepareReport()
{
    if (!m_work->isOpen() || m_work->recordCount() == 0)
        return false;
    setCommonVariables();
    // Read afresh for each print, so the heading names the method set at that time.
    const int method = ReadDepreciationParams(DataDatabase().get()).method;
    QList<WorkColumn> cols = kAssetListColumns;
    cols[1].title = QString(QLatin1Char(' '));   // the continuation number prints without a heading
    cols[7].title = QStringLiteral("资产状态");
    FrBaseRep->setLayout(assetLayout(false, 12, 12, 46, 22, {QStringLiteral("折旧方法:[JRN_Data]")}));
    FrBaseRep->setTable(m_work.get());
    FrBaseRep->setColumns(cols);
    FrBaseRep->setPageBreakField(QString());
    FrBaseRep->setNewPageField(QString());
    FrBaseRep->setPageStart({});
    // Fills the [JRN_Data] placeholder in the layout text above; the two names must stay the same.
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), ListMethodText(method));
    return true;
}

} // namespace qw
