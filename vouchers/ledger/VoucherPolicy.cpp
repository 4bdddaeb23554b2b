/*
 * Turns a voucher's approval mark into the refusal text for changing or deleting it, empty while
 * it is unapproved.
 */
#include "vouchers/ledger/VoucherPolicy.h"

#include "vouchers/ledger/UnapprovedTotals.h"

namespace qw {

QString VoucherRefusal(VoucherAlteration action, const QVariant& clsfld)
{
    if (IsUnapproved(clsfld))
        return {};
    return QStringLiteral("错误: 该张凭证已审核,不可")
           + (action == VoucherAlteration::Delete ? QStringLiteral("删除!") : QStringLiteral("更改!"));
}

} // namespace qw
