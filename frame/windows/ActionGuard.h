#pragma once
// Runs a user action from a button, a key or a focus change. Nothing may
// escape into the event loop: a silent abort ends the action quietly, a user
// error (EAppErr) is shown, anything else goes to the error display the main
// window installs (it also writes the exception log).
#include <QString>
#include <functional>

namespace qw {

// Shows an error that ended an action; `logged` is false for user errors.
using ErrorDisplay = std::function<void(const QString& text, bool logged)>;
void SetErrorDisplay(ErrorDisplay display);

// True when the action ran to its end.
bool RunGuarded(const std::function<void()>& action);

} // namespace qw
