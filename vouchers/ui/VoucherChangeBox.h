#pragma once
// The condition box of the dialogs that change one thing of a stored voucher.
#include <QString>

class QLineEdit;
class QWidget;

namespace qw {

struct VoucherChangeEdits {
    QLineEdit* number = nullptr;   // the voucher's nine-digit number
    QLineEdit* change = nullptr;   // what it changes to
};

// Renumbering and redating ask the same two things in the same box: one
// place lays it out, the voucher number on top, each edit after its caption.
// changeMask is an edit mask (SetEditMask).
VoucherChangeEdits AddVoucherChangeBox(QWidget* area, const QString& numberCaption, const QString& changeName,
                                       const QString& changeMask, const QString& changeCaption);

// OK stops on a voucher number that is not nine digits (one typed with a
// gap is not).
void RequireVoucherNumber(QLineEdit* number);

} // namespace qw
