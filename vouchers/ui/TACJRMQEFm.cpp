#include "vouchers/ui/TACJRMQEFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "vouchers/ui/TEdDspFm.h"

#include <QPushButton>

namespace qw {

namespace {

QList<WorkColumn> columnsOf(int kind)
{
    const WorkColumn date{"JRN_DA", QStringLiteral("凭证日期"), 83};
    const WorkColumn name{"SBJ_NAME", QStringLiteral("会计科目"), 140};
    const WorkColumn dsp{"DSP_NAME", QStringLiteral("凭证摘要"), 280};
    const WorkColumn amt{"JRAMT", QStringLiteral("金额"), 110, Qt::AlignRight | Qt::AlignVCenter};
    const WorkColumn prj{"PRJ_NO", QStringLiteral("专案代号"), 70};
    const WorkColumn dep{"DEP_NO", QStringLiteral("部"), 32};
    const WorkColumn no{"JRN_NO", QStringLiteral("凭证号码"), 80};
    const WorkColumn sbj{"SBJ_NO", QStringLiteral("会计科目"), 90};
    const WorkColumn prjName{"PRJ_NAME", QStringLiteral("专案名称"), 140};
    if (kind == BookGeneral)
        return {no, dsp, amt, name, prj, dep, date, sbj, prjName};
    return {date, name, dsp, amt, prj, dep, no, sbj, prjName};
}

} // namespace

TACJRMQEFm::TACJRMQEFm(std::unique_ptr<Table> work, const LedgerQuery& query, QWidget* parent)
    : TLineResultDlg(std::move(work), columnsOf(query.kind), LedgerQueryCaption(query), parent), m_query(query)
{
    setObjectName(QStringLiteral("ACJRMQEFm"));
    if (query.kind == BookDetail) {
        hideColumn(QStringLiteral("SBJ_NAME"));
        hideColumn(QStringLiteral("SBJ_NO"));
    }
    DspBtn = addButton(QStringLiteral("改摘要"), Qt::Key_F8, [this] { ChangeDspExecute(); });
    DspBtn->setObjectName(QStringLiteral("DspBtn"));
    if (query.kind == BookDetail || query.kind == BookGeneral) {
        SumBtn = addButton(QStringLiteral("金额合计"), Qt::Key_F9, [this] { SumExecute(); });
        SumBtn->setObjectName(QStringLiteral("SumBtn"));
    }
    CloseBtn->setText(QStringLiteral("关闭视窗"));
}

void TACJRMQEFm::ChangeDspExecute()
{
    if (RestrictedUser)
        return;
    const QString no = currentValue(QStringLiteral("JRN_NO")).toString();
    if (no.isEmpty())
        return;
    const double item = currentValue(QStringLiteral("ITEM")).toDouble();
    TablePtr line = OpenTable(acjrm::kTable);
    if (!line->findKey({no, item}))
        return;
    QString dsp = line->field(acjrm::kDspName).asString();
    const bool accepted = EditStoredLineDsp(*line, dsp, this);
    CloseTable(line);
    if (accepted)
        storeDescription(dsp);
}

void TACJRMQEFm::storeDescription(const QString& description)
{
    const QString no = currentValue(QStringLiteral("JRN_NO")).toString();
    const double item = currentValue(QStringLiteral("ITEM")).toDouble();
    ChangeLineDescription(no, item, description);
    Table& w = work();
    if (w.locate({QStringLiteral("JRN_NO"), QStringLiteral("ITEM")}, {no, item})) {
        w.edit();
        w.field(QStringLiteral("DSP_NAME")).setValue(description);
        w.post();
    }
    reloadKeepingRow();
}

void TACJRMQEFm::SumExecute()
{
    if (m_query.kind != BookDetail && m_query.kind != BookGeneral)
        return;
    ShowMsg(LedgerTotalsText(LedgerQueryTotals(m_query)), 2);
}

} // namespace qw
