#pragma once
// The open list of a drop-down box takes the keys and the pointer as the
// closed box does. A letter typed into the open list chooses the item it
// finds in the box, as typed into the closed box: the list only showed it,
// and the box kept what it had (a user name typed there was no login). A
// click outside the open list closes it and lands where it was given: the
// list swallowed it, and a button clicked there (登录) had to be clicked
// again. A click on the box itself only closes the list, as before.
class QApplication;

namespace qw {

// For every drop-down box (a combo box not typed into) from now on.
void PassKeysAndClicksThroughOpenLists(QApplication* app);

} // namespace qw
