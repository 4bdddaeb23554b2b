#pragma once
// Another workstation as a program of its own, logged on and editing
// through the program's own logon and entry code (the logon worker).
#include "support/WorkerProcess.h"

#include <QDebug>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace vouchertest {

// A workstation's program, driven line by line. Given a copy of the data
// root, it sees the copy's files where the data root lies (a mount of its
// own), as a workstation whose data root is a copy of the shared one.
class LoggedOnProgram {
public:
    LoggedOnProgram(const QString& root, int year, const QString& computer, const QString& copy = QString())
    {
        const QStringList args{root, "CO000001", QString::number(year), computer};
        if (copy.isEmpty()) {
            m_p.setProgram(qwtest::WorkerProgram("qw_logon_worker"));
            m_p.setArguments(args);
        } else {
            m_p.setProgram("unshare");
            m_p.setArguments(QStringList{"--mount", "--propagation", "private", "sh", "-c",
                                         "mount --bind \"$0\" \"$1\" && exec \"$2\" \"$1\" \"$3\" \"$4\" \"$5\"",
                                         copy, root, qwtest::WorkerProgram("qw_logon_worker")}
                             + args.mid(1));
        }
        m_p.start();
    }
    ~LoggedOnProgram() { quit(); }
    QString reply()
    {
        while (!m_p.canReadLine())
            if (!m_p.waitForReadyRead(120000))
                return "NO REPLY: " + QString::fromUtf8(m_p.readAllStandardError());
        return QString::fromUtf8(m_p.readLine()).trimmed();
    }
    QString ask(const QString& line)
    {
        m_p.write((line + "\n").toUtf8());
        m_p.waitForBytesWritten(5000);
        return reply();
    }
    bool ready()
    {
        if (const QString first = reply(); first != QLatin1String("READY")) {
            qWarning() << first;
            return false;
        }
        id = ask("WHO").section(QLatin1Char(' '), 1);
        return !id.isEmpty();
    }
    // Killed, or its computer switched off: it frees nothing.
    void kill()
    {
        m_p.kill();
        m_p.waitForFinished(60000);
    }
    QString id;   // the program's (Holders.h)
    // The user leaves it as the program is left.
    void quit()
    {
        if (m_p.state() == QProcess::NotRunning)
            return;
        m_p.write("QUIT\n");
        m_p.waitForBytesWritten(5000);
        if (!m_p.waitForFinished(60000))
            m_p.kill();
    }

private:
    QProcess m_p;
};


} // namespace vouchertest
