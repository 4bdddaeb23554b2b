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

// From here on the warnings of Qt's SQL module and its drivers and the
// database server's notices (lcQwServer) are entries of the log: a dropped
// server connection is told to the user by the program's own message, the
// drivers' texts are for whoever looks into it later, not for the terminal.
// Every other message goes where it went before.
void LogDriverMessages();

// The exception hook: a silent abort is dropped; a user error (EAppErr) is
// shown; anything else is first appended to the exception log, then shown.
void ExceptionHook(std::exception_ptr error);
// Appends an exception to the log without showing it: a failure while
// tidying up after an error whose own message the user is about to see.
// `during` says what was being done. A silent abort is dropped.
void LogUnshownException(std::exception_ptr error, const QString& during);

} // namespace qw
