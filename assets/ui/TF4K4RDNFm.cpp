#include "assets/ui/TF4K4RDNFm.h"

#include "assets/AssetRecords.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"

#include <QLabel>

namespace qw {

namespace {

const QList<WorkColumn> kAssetListColumns = {
    {"FIX_NO", QStringLiteral("资产代号")},   {"FIX_ENO", QStringLiteral("续")},   {"FIX_NAME", QStringLiteral("资产名称")},
    {"GAIN_DA", QStringLiteral("取得日期")},  {"QTY", QStringLiteral("数量")},     {"UNIT", QStringLiteral("单位")},
    {"Leave_AMT", QStringLiteral("未折余额")}, {"Status", QStringLiteral("资产状况")}, {"CAN_DA", QStringLiteral("销帐日期")}};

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
    FrBaseRep->setVariable(QStringLiteral("JRN_Data"), ListMethodText(method));
    return true;
}

} // namespace qw
