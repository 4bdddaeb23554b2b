#pragma once
// The business records behind a voucher line: the note of a note line, the
// invoice of a tax line (and the allowance invoice of a return or
// allowance line), the asset of an asset-class line. Their registers belong
// to the treasury, business-tax and fixed-asset windows, which plug in here
// by kind; voucher entry asks through RunLineRecord and never names them.
//
// Until a register is plugged in, its kind keeps the line's description as
// typed and tells the user that the register is not available.
#include <QDate>
#include <QString>
#include <functional>

class QObject;

namespace qw {

enum class LineRecordKind { NoteReceivable, NotePayable, InputTax, OutputTax, FixedAsset };

enum class LineRecordOp {
    // From a line's description: registers the record the description names
    // (new or changed) and gives the description that points at it.
    Ensure,
    // By number, from the control-items dialog: opens the record (new when
    // it does not exist) and gives its key and amount when it was saved.
    Edit,
};

struct LineRecordRequest {
    LineRecordKind kind = LineRecordKind::NoteReceivable;
    LineRecordOp op = LineRecordOp::Ensure;
    QString voucherNo;
    QDate voucherDate;
    QString account;      // SBJ_NO of the line
    QString department;   // DEP_NO (assets)
    QString description;  // Ensure: the description as typed
    QString previous;     // Ensure: the description stored before the change
    // Edit: the note number, the invoice key (number in 10 and the format,
    // TaxRecordKey) or the asset number.
    QString number;
    int mode = 0;         // tax: 0 invoice, 1 return or allowance
    double amount = 0;    // Ensure: the amount to preset (a magnitude)
    QObject* window = nullptr;
};

struct LineRecordResult {
    bool saved = false;   // the register saved a record
    // Ensure: the description for the line (the typed one when nothing was
    // saved). Edit: the key of the saved record, empty when nothing was saved.
    QString description;
    // Edit: the record's amount (face amount, tax, cost); 0 when nothing was saved.
    double amount = 0;
};

using LineRecordHandler = std::function<LineRecordResult(const LineRecordRequest&)>;

// Plugs a register in (an empty handler puts the default back).
void SetLineRecordHandler(LineRecordKind kind, LineRecordHandler handler);
bool HasLineRecordHandler(LineRecordKind kind);
// "应收票据", "应付票据", "进项发票", "销项发票", "固定资产".
QString LineRecordName(LineRecordKind kind);
// Asks the register of the request's kind.
LineRecordResult RunLineRecord(const LineRecordRequest& request);

} // namespace qw
