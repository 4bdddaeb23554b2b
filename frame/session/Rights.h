#pragma once
// The rights test every launcher and many windows call. A user's rights are
// the 250 code flags PRIGHTS and the 750 item flags RIGHTS1..RIGHTS3 of the
// user's row in VGPASS; "1" grants.
#include <QString>

namespace qw {

// Position below 1 tests the right code ("001".."250"); above 0 the item.
bool CheckRight(const QString& userName, const QString& code, int position = -1);
bool ReadRightFlag(const QString& prights, const QString& rights1, const QString& rights2, int position,
                   const QString& code, const QString& rights3);

} // namespace qw
