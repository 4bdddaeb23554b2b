#pragma once
// The windows and procedures of every folder, registered under the target
// names of the command table: what the program does at start, and what the
// tests that drive the whole program do.

#include <functional>

namespace qw {

struct WindowCommand;

// Gives `add` the window commands of every folder; a new folder's commands
// are added here, and so reach the program and the tests alike.
void ForEveryWindowCommand(const std::function<void(const WindowCommand&)>& add);

// A command whose target is not registered says it is not in this build.
void RegisterCommandTargets();

} // namespace qw
