#pragma once
// A user's tool box as its set-up window (按右键设定工具盒) stores it, so that
// what the tests read is what users' data holds.
#include <QList>
#include <QString>

namespace qwtest {

// Puts the functions into the user's tool box one by one, in this order, as
// the set-up window does, then stores it shown or not, in the corner (no
// place or size of the user's). False when a function is not in the
// catalogue or already in the box.
bool GiveToolBox(const QString& user, const QList<int>& functions, bool shown = true);

} // namespace qwtest
