#pragma once
// The product, customer and vendor pickers of entry fields: a code that
// exists is taken at once, anything else opens the pick dialog on it.
#include <QLineEdit>   // TPickDlgMFm.h keeps a pointer to one

#include "frame/ui/windows/TPickDlgMFm.h"

namespace qw {

// With tryDirect and an existing code the callback runs on its row and no
// dialog opens. Otherwise the dialog opens with the code as search text;
// closing it without a choice ends the caller's operation (silent abort).
void PickProduct(const QString& code, bool tryDirect, const OnPicked& onPicked = {});
void PickCustomer(const QString& code, bool tryDirect, const OnPicked& onPicked = {});
void PickVendor(const QString& code, bool tryDirect, const OnPicked& onPicked = {});

} // namespace qw
