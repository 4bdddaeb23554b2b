#pragma once
// Exceptions shared by every subsystem.
//  EAppErr    a user error: its text is shown, it is not written to the exception log.
//  EDbError   a data-layer failure (missing folder, damaged file, key violation ...):
//             shown and logged like any unexpected error.
//  ESaveCut   an EDbError: a save whose link to the database server was cut.
//  EPartlySaved an EDbError: a save of several folders of which only the first were stored.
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

// A save the database server's link cut (the server stopped or restarted,
// the network failed, the server never answered): what became of it once
// the server was asked, or the wait for it ended. Its text says the same.
class ESaveCut : public EDbError {
public:
    enum Outcome {
        NotSaved,   // nothing of the save is or will be stored: save it again
        Unknown,    // it may have been stored: look it up before saving again
    };
    // `serverBack`: the server answered again before this was said, so a
    // save made now goes to it. `saveMark`: what names an Unknown save to
    // the data layer, which can ask the server about it later
    // (Database::outcomeOfLostSave).
    ESaveCut(Outcome outcome, bool serverBack, const QString& message, const QString& detail = QString(),
             const QString& saveMark = QString())
        : EDbError(message, detail), m_outcome(outcome), m_serverBack(serverBack), m_saveMark(saveMark) {}
    Outcome outcome() const { return m_outcome; }
    bool serverBack() const { return m_serverBack; }
    const QString& saveMark() const { return m_saveMark; }
    // The same outcome, in the words of the work it cut.
    ESaveCut told(const QString& message) const { return ESaveCut(m_outcome, m_serverBack, message, detail(), m_saveMark); }

private:
    Outcome m_outcome;
    bool m_serverBack;
    QString m_saveMark;
};

// A save that writes several folders, committed one after the other where
// they cannot be stored together (data files): the first ones were stored,
// a later one was not. Its text says which.
class EPartlySaved : public EDbError {
public:
    using EDbError::EDbError;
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
