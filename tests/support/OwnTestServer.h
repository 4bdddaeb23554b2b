#pragma once
// A PostgreSQL server of a test's own (scripts/pg-test-server.sh), which the
// test stops, restarts or halts as an office's server would be. The test
// command names its folder and stops the server there however the test ends;
// run by hand, the folder lies in /dev/shm (or the temporary folder) under
// the test's tag and process id.
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace qwtest {

class OwnTestServer {
public:
    explicit OwnTestServer(const QString& tag)
        : m_script(qEnvironmentVariable("QW_PG_SCRIPT")), m_dir(qEnvironmentVariable("QW_PG_OWN_DIR"))
    {
        if (m_dir.isEmpty())
            m_dir = QStringLiteral("%1/qw-pg-%2-%3")
                        .arg(QFileInfo(QStringLiteral("/dev/shm")).isDir() ? QStringLiteral("/dev/shm") : QDir::tempPath(),
                             tag)
                        .arg(QCoreApplication::applicationPid());
    }

    // False when the test was started without the script (not through ctest).
    bool scriptFound() const { return QFileInfo(m_script).isExecutable(); }
    const QString& dir() const { return m_dir; }
    // The connection string of the server's socket, its database and role.
    QByteArray connection() const
    {
        return QStringLiteral("host=%1 port=5432 dbname=qiwu user=qw").arg(m_dir).toUtf8();
    }

    // The script's step `what` (start, stop, halt, resume …) on this server,
    // `extra` after the folder; from any thread. True when it succeeded.
    bool run(const QString& what, const QStringList& extra = {}, int waitMs = 300000) const
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::ForwardedChannels);
        p.start(m_script, QStringList{what, m_dir} + extra);
        return p.waitForFinished(waitMs) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }

private:
    QString m_script;
    QString m_dir;
};

} // namespace qwtest
