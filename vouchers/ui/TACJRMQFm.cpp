/*
 * Shows the lines found by a voucher line search. It adds only columns and a title to the base
 * dialog, which takes over the work table; the kind of search decides the first part of the title
 * and nothing else here.
 */
#include "vouchers/ui/TACJRMQFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/WorkTableModel.h"
#include "vouchers/VoucherLineSearch.h"

namespace qw {

TACJRMQFm::TACJRMQFm(std::unique_ptr<Table> work, int kind, QWidget* parent)
    : TLineResultDlg(std::move(work),
                     {{tacjrm::kJrnDa, QStringLiteral("凭证日期"), 83},
                      {tacjrm::kDspName, QStringLiteral("凭证摘要"), 300},
                      {tacjrm::kJramt, QStringLiteral("金额"), 110, Qt::AlignRight | Qt::AlignVCenter, Qt::AlignRight},
                      {tacjrm::kJrnNo, QStringLiteral("凭证号码"), 80},
                      {tacjrm::kSbjNo, QStringLiteral("会计科目"), 90}},
                     LineSearchWord(kind) + QStringLiteral("查询凭证"), parent)
{
    setObjectName(QStringLiteral("ACJRMQFm"));
}

} // namespace qw
