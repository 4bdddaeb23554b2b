#pragma once
// The invoice registers behind voucher tax lines: a line on the output-tax
// or input-tax account (or a return and allowance account) opens the
// invoice window modally on its invoice (new with the line's defaults when
// there is none) and takes back the tax description. Plugged into voucher
// entry through the line-record interface.
#include "tax/TaxEntry.h"
#include "vouchers/LineRecords.h"

#include <functional>

namespace qw {

// Shows the invoice window of the controller modally and returns when it is
// closed; the window takes the controller over.
using TaxWindowRunner = std::function<void(TaxEntryController* controller)>;

// EnsureTaxOutForVoucherLine / EditTaxOutForVoucherLine and their input
// twins: the output register finds an invoice by number, format and the
// voucher date; the input register's Ensure by number and format only. Edit
// gives the tax as the line takes it: minus TAX for output, TAX for input.
LineRecordResult RunTaxLineRecord(bool output, const LineRecordRequest& request, const TaxWindowRunner& run);
void InstallTaxLineRecords(const TaxWindowRunner& run);

} // namespace qw
