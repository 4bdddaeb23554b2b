#pragma once
// The exception log: a text file named after the program with ".log", beside
// the program, or in the user's application data folder when the program's
// folder cannot be written. And the hook every unhandled exception reaches.
#include <QString>

#include <exception>

namespace qw {

// Where the log goes: "<program folder>/<program name>.log" when that folder
// can be written, else the same name in `fallbackFolder`.
QString ChooseExceptionLogPath(const QString& programFile, const QString& fallbackFolder);
// The log of this run (chosen at the first call).
QString ExceptionLogPath();

// Opens the log for appending (once per run; a failed open is tried again at
// the next entry), writes one entry, closes it at exit.
bool OpenExceptionLog();
void WriteExceptionLog(const QString& className, const QString& message);
void CloseExceptionLog();

// The exception hook: a silent abort is dropped; a user error (EAppErr) is
// shown; anything else is first appended to the exception log, then shown.
void ExceptionHook(std::exception_ptr error);

} // namespace qw
