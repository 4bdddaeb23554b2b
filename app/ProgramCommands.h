#pragma once
// The windows and procedures of every folder, registered under the target
// names of the command table: what the program does at start, and what the
// tests that drive the whole program do.

namespace qw {

// A command whose target is not registered says it is not in this build.
void RegisterCommandTargets();

} // namespace qw
