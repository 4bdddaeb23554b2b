#include "vouchers/ui/TACJRMQFm.h"

#include "frame/data/Table.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "vouchers/VoucherLineSearch.h"

namespace qw {

TACJRMQFm::TACJRMQFm(std::unique_ptr<Table> work, int kind, QWidget* parent)
    : TLineResultDlg(std::move(work),
                     {{"JRN_DA", QStringLiteral("凭证日期"), 83},
                      {"DSP_NAME", QStringLiteral("凭证摘要"), 300},
                      {"JRAMT", QStringLiteral("金额"), 110, Qt::AlignRight | Qt::AlignVCenter},
                      {"JRN_NO", QStringLiteral("凭证号码"), 80},
                      {"SBJ_NO", QStringLiteral("会计科目"), 90}},
                     LineSearchWord(kind) + QStringLiteral("查询凭证"), parent)
{
    setObjectName(QStringLiteral("ACJRMQFm"));
}

} // namespace qw
