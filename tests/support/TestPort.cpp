#include "support/TestPort.h"

#include "frame/session/Globals.h"

namespace qwtest {

TestPort::TestPort() { qw::SetUiPort(this); }
TestPort::~TestPort() { qw::SetUiPort(nullptr); }

bool TestPort::saw(const QString& text) const
{
    for (const auto& m : messages)
        if (m.first == text)
            return true;
    return false;
}

void TestPort::clear()
{
    messages.clear();
    progressLines.clear();
    systemMessages.clear();
    errors.clear();
    fileFilters.clear();
    m_answers.clear();
}

int TestPort::showMultiAsk(const QString& text, int kind)
{
    messages.append({text, kind});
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
    systemMessages.append(text);
    if (!m_answers.isEmpty())
        return m_answers.takeFirst() == 1;
    return !yesNo;
}

void TestPort::progressOpen(const QString& title, bool) { ++progressOpened; progressLines.append(title); }
void TestPort::progressLine(const QString& text)
{
    progressLines.append(text);
    if (onProgressLine)
        onProgressLine(text);
}
void TestPort::progressClose() { ++progressClosed; }

QString TestPort::chooseOpenFile(const QString&, const QString&, const QString& filter)
{
    fileFilters.append(filter);
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString TestPort::chooseSaveFile(const QString&, const QString&, const QString& filter)
{
    fileFilters.append(filter);
    return m_files.isEmpty() ? QString() : m_files.takeFirst();
}

QString TestPort::askPassword(const QString& prompt)
{
    passwordPrompts.append(prompt);
    return m_passwords.isEmpty() ? QString() : m_passwords.takeFirst();
}

} // namespace qwtest
