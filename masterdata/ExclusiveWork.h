#pragma once
// Work that needs the company to itself: no other window open, nobody else
// logged on, and the company's maintenance mark held while it runs (released
// again also when the work fails). The log-on layer provides the runner.
#include <functional>

namespace qw {

using ExclusiveRunner = std::function<void(bool callerIsChildWindow, const std::function<void()>& work)>;
void SetExclusiveRunner(ExclusiveRunner runner);
// Runs the work exclusively; without a runner nothing may run exclusively.
void RunExclusiveWork(bool callerIsChildWindow, const std::function<void()>& work);

} // namespace qw
