#pragma once
// Work that needs the company to itself: no other window open, nobody else
// logged on, and the company's maintenance mark held while it runs (released
// again also when the work fails). When the mark cannot be taken (the
// company has no settings row) the work does not run.
#include <functional>

namespace qw {

void RunExclusiveWork(bool callerIsChildWindow, const std::function<void()>& work);

} // namespace qw
