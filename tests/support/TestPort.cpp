/*
 * Stands in for the user: calls from the program are recorded and answered at once from queues the
 * test filled beforehand. Message boxes and system questions draw on one answer queue, so answers
 * must be queued in the order the questions come.
 */
#include "support/TestPort.h"

#include "frame/data/Database.h"
#include "frame/session/Globals.h"

#include <QTest>
#include <QCoreApplication>

namespace qwtest {

// Registered for as long as the object lives; the destructor leaves no port set instead of putting
// an earlier one back.
TestPort::TestPort() { qw::SetUiPort(this); }
TestPort::~TestPort() { qw::SetUiPort(nullptr); }

bool TestPort::saw(const QString& text) const
{
    for (const auto& m : messages)
        if (m.first == text)
            return true;
    return false;
}

bool TestPort::sawStarting(const QString& text) const
{
    for (const auto& m : messages)
        if (m.first.startsWith(text))
            return true;
    return false;
}

void TestPort::noteWaitingBox(const QString& what)
{
    // The program waits for the user here, as a box's event loop tells it.
    qw::Database::userStepEnded();
    if (!qw::Database::sharedTransactionOpen())
        return;
    // Recorded before the failure check, so a test that clears `boxInTransactionFails` can still
    // inspect the list.
    boxesInTransaction.append(what);
    if (boxInTransactionFails && QTest::currentTestFunction())
        QTest::qFail(qPrintable(QStringLiteral("shown while a save's transaction is open: ") + what), __FILE__,
                     __LINE__);
}

// Drops unused button answers too, so queue answers after this call. Queued files and passwords,
// password prompts and the progress counts stay.
void TestPort::clear()
{
    messages.clear();
    progressLines.clear();
    systemMessages.clear();
    errors.clear();
    fileFilters.clear();
    boxesInTransaction.clear();
    m_answers.clear();
}

int TestPort::showMultiAsk(const QString& text, int kind)
{
    noteWaitingBox(text);
    messages.append({text, kind});
    // Runs before the queue is looked at, so the callback can still queue this box's answer.
    if (onMessage)
        onMessage(text);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    if (kind == 0)
        return qw::SaveDefaultsToOk ? 1 : 2;
    if (kind == 3)
        return 2;
    return 1;
}

bool TestPort::systemMessage(const QString& text, bool yesNo)
{
    noteWaitingBox(text);
    systemMessages.append(text);
    // A queued 1 means yes and any other number no. With an empty queue a yes/no question gets
    // false, a plain notice true.
    if (!m_answers.isEmpty())
        return m_answers.takeFirst() == 1;
    return !yesNo;
}

void TestPort::progressOpen(const QString& title, bool cancelAllowed)
{
    ++progressOpened;
    progressCancelOffered = cancelAllowed;
    progressLines.append(title);
}
void TestPort::progressLine(const QString& text)
{
    progressLines.append(text);
    if (onProgressLine)
        onProgressLine(text);
}
void TestPort::progressClose()
{
    ++progressClosed;
    progressCancelOffered = false;
}

void TestPort::turnLoop()
{
    if (turnEventLoop)
        QCoreApplication::processEvents();
}

QString TestPort::chooseOpenFile(const QString& caption, const QString&, const QString& filter)
{
    noteWaitingBox(caption);
    fileFilters.append(filter);
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString TestPort::chooseSaveFile(const QString& caption, const QString&, const QString& filter)
{
    noteWaitingBox(caption);
    fileFilters.append(filter);
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString TestPort::askPassword(const QString& prompt)
{
    noteWaitingBox(prompt);
    passwordPrompts.append(prompt);
    return m_passwords.isEmpty() ? QString() : m_passwords.takeFirst();
}

} // namespace qwtest
