#pragma once
// Runs a user action from a button, a key or a focus change. Nothing may
// escape into the event loop: what it throws goes to the program's exception
// hook (a silent abort ends the action quietly, a user error is shown,
// anything else is logged and shown), or to a display set here instead.
#include <QString>
#include <functional>

namespace qw {

// Shows an error that ended an action; `logged` is false for user errors.
// Without one the exception hook shows it.
using ErrorDisplay = std::function<void(const QString& text, bool logged)>;
void SetErrorDisplay(ErrorDisplay display);

// True when the action ran to its end.
bool RunGuarded(const std::function<void()>& action);

} // namespace qw
