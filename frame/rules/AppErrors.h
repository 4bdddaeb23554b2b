#pragma once
// Exceptions shared by every subsystem.
//  EAppErr    a user error: its text is shown, it is not written to the exception log.
//  EDbError   a data-layer failure (missing folder, damaged file, key violation ...):
//             shown and logged like any unexpected error.
//  ESilentAbort ends an operation after a message was already shown.
//  EMyRpErr   a print-layout error.
#include <QString>
#include <stdexcept>

namespace qw {

class QwError : public std::runtime_error {
public:
    explicit QwError(const QString& message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    // `detail` is for the exception log only (the engine's own words).
    QwError(const QString& message, const QString& detail)
        : std::runtime_error(message.toStdString()), m_message(message), m_detail(detail) {}
    const QString& message() const { return m_message; }
    const QString& detail() const { return m_detail; }

private:
    QString m_message;
    QString m_detail;
};

class EAppErr : public QwError {
public:
    using QwError::QwError;
};

class EDbError : public QwError {
public:
    using QwError::QwError;
};

class EMyRpErr : public QwError {
public:
    using QwError::QwError;
};

class ESilentAbort : public std::exception {
public:
    const char* what() const noexcept override { return "silent abort"; }
};

// Throws ESilentAbort: the caller has already told the user why.
[[noreturn]] void Abort();

} // namespace qw
