#pragma once
// A message port for tests: records every message and answers from a queue
// (the box's default button when the queue is empty).
#include "frame/shell/UiPort.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace qwtest {

class TestPort : public qw::UiPort {
public:
    TestPort();
    ~TestPort() override;

    // Next answers to message boxes, in order (button numbers, 1 first).
    void answer(int button) { m_answers.append(button); }
    void answerFile(const QString& path) { m_files.append(path); }
    // Next passwords typed when one is asked (a null text cancels).
    void answerPassword(const QString& password) { m_passwords.append(password); }

    QList<QPair<QString, int>> messages;   // text and kind, in order
    QStringList progressLines;
    QStringList systemMessages;
    QStringList errors;                    // texts of the exception hook's error box
    QStringList passwordPrompts;
    QStringList fileFilters;               // the file kinds each file choice offered
    int progressOpened = 0;
    int progressClosed = 0;
    bool cancelProgress = false;
    // Whether the open progress window offers 取消 now.
    bool progressCancelOffered = false;
    // The event loop turns where the program's port lets it (timers fire,
    // windows repaint while a wait goes on).
    bool turnEventLoop = false;
    // Called with each progress line as it is shown (the test acting while
    // the program waits: a server started again, a cancel pressed).
    std::function<void(const QString&)> onProgressLine;
    // Called with each message box's text before it is answered (the test
    // acting between a step's question and its writes).
    std::function<void(const QString&)> onMessage;

    // Boxes, file choices and prompts that came while this process held a
    // transaction open on a shared data folder: every workstation's saves
    // would wait for the user's answer. Each fails the running test
    // function unless `boxInTransactionFails` is cleared.
    QStringList boxesInTransaction;
    bool boxInTransactionFails = true;

    QString lastMessage() const { return messages.isEmpty() ? QString() : messages.last().first; }
    bool saw(const QString& text) const;
    bool sawStarting(const QString& text) const;   // a message that begins so
    void clear();

    int showMultiAsk(const QString& text, int kind) override;
    bool systemMessage(const QString& text, bool yesNo) override;
    void showError(const QString& text) override
    {
        noteWaitingBox(text);
        errors.append(text);
    }
    void progressOpen(const QString& title, bool cancelAllowed) override;
    void progressLine(const QString& text) override;
    void progressClose() override;
    void progressCancelAllowed(bool allowed) override { progressCancelOffered = allowed; }
    bool progressCancelled() override { return cancelProgress; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override;
    QString chooseSaveFile(const QString&, const QString&, const QString&) override;
    QString askPassword(const QString& prompt) override;

protected:
    void turnLoop() override;

private:
    void noteWaitingBox(const QString& what);

    QList<int> m_answers;
    QStringList m_files;
    QStringList m_passwords;
};

} // namespace qwtest
