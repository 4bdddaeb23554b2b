#pragma once
// What may be done to a stored voucher, asked by every path that changes or
// deletes one (the entry windows, the batch deletion, the description change
// of a line): an approved voucher (CLSFLD set) is neither changed nor deleted.
#include <QString>
#include <QVariant>

namespace qw {

enum class VoucherAlteration { Change, Delete };

// Why a voucher with this approval mark may not undergo the action, as the
// error message to show; empty when it may.
QString VoucherRefusal(VoucherAlteration action, const QVariant& clsfld);

} // namespace qw
