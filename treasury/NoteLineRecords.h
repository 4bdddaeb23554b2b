#pragma once
// The notes registers behind voucher lines: a line on the notes-receivable or
// notes-payable account opens the note window modally on its note (new with
// the line's defaults when there is none) and takes back the note key.
// Plugged into voucher entry through the line-record interface.
#include "treasury/NoteEntry.h"
#include "vouchers/LineRecords.h"

#include <functional>

namespace qw {

// Shows the note window of the controller modally and returns when it is
// closed; the window takes the controller over.
using NoteWindowRunner = std::function<void(NoteEntryController* controller)>;

// EnsureNoteRecForVoucherLine / EditNoteRecForVoucherLine and their payable
// twins: what a line's register gives, the window shown through `run`.
LineRecordResult RunNoteLineRecord(NoteSide side, const LineRecordRequest& request, const NoteWindowRunner& run);
// Plugs both note kinds into the line-record interface.
void InstallNoteLineRecords(const NoteWindowRunner& run);

} // namespace qw
