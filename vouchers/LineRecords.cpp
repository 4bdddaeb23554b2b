/*
 * Keeps one handler slot for each record kind and passes a request to the handler in its kind's
 * slot. When the slot is empty the user gets a message and the caller a result with saved still
 * false.
 */
#include "vouchers/LineRecords.h"

#include "frame/shell/UiPort.h"

#include <array>

namespace qw {

namespace {

std::array<LineRecordHandler, 5>& handlers()
{
    // Built at the first call, so a register may plug in even while other static objects are being
    // set up.
    static std::array<LineRecordHandler, 5> h;
    return h;
}

size_t slot(LineRecordKind kind)
{
    // The enumerator's value is the index: a sixth kind needs a longer array in handlers().
    return size_t(kind);
}

} // namespace

void SetLineRecordHandler(LineRecordKind kind, LineRecordHandler handler)
{
    handlers()[slot(kind)] = std::move(handler);
}

bool HasLineRecordHandler(LineRecordKind kind)
{
    return bool(handlers()[slot(kind)]);
}

QString LineRecordName(LineRecordKind kind)
{
    switch (kind) {
    case LineRecordKind::NoteReceivable:
        return QStringLiteral("应收票据");
    case LineRecordKind::NotePayable:
        return QStringLiteral("应付票据");
    case LineRecordKind::InputTax:
        return QStringLiteral("进项发票");
    case LineRecordKind::OutputTax:
        return QStringLiteral("销项发票");
    case LineRecordKind::FixedAsset:
        return QStringLiteral("固定资产");
    }
    return QString();
}

LineRecordResult RunLineRecord(const LineRecordRequest& request)
{
    const LineRecordHandler& h = handlers()[slot(request.kind)];
    if (h)
        return h(request);
    ShowMsg(QStringLiteral("本版本尚未提供%1登记, 摘要保持输入内容").arg(LineRecordName(request.kind)), 2);
    LineRecordResult r;
    // Edit leaves the description empty, which tells its caller that nothing was saved.
    if (request.op == LineRecordOp::Ensure)
        r.description = request.description;
    return r;
}

} // namespace qw
