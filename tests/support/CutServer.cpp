/*
 * Points QW_DATA_SERVER at a server of the test's own, directly or through a relay, and direct
 * again when a case ends. start() has to come first, as it fills the connection string that the
 * relay and endCase() use.
 */
#include "support/CutServer.h"

#include "frame/data/Database.h"

namespace qwtest {

bool CutServer::start(const QString& role)
{
    if (!m_server.scriptFound() || !run(QStringLiteral("start")))
        return false;
    m_direct = m_server.connection();
    if (!role.isEmpty()) {
        AskServer(admin(), QStringLiteral("CREATE ROLE \"%1\" LOGIN").arg(role));
        AskServer(admin(), QStringLiteral("GRANT CREATE ON DATABASE qiwu TO \"%1\"").arg(role));
        if (AskServer(admin(), QStringLiteral("SELECT count(*) FROM pg_roles WHERE rolname = '%1'").arg(role)) != "1")
            return false;
        // Only this copy changes user: admin() reads the server's own string and stays the
        // superuser.
        m_direct.replace("user=qw", "user=" + role.toUtf8());
    }
    qputenv("QW_DATA_SERVER", m_direct);
    return true;
}

void CutServer::stop()
{
    qw::Database::releaseAll();
    run(QStringLiteral("stop"));
}

bool CutServer::throughRelay(const std::function<void()>& dropOpen)
{
    if (dropOpen)
        dropOpen();
    qw::Database::releaseAll();
    relay = std::make_unique<ServerRelay>(QString::fromUtf8(m_direct));
    if (!relay->isListening())
        return false;
    qputenv("QW_DATA_SERVER", relay->connection().toUtf8());
    return true;
}

bool CutServer::resume()
{
    const bool ok = run(QStringLiteral("resume"));
    // A failed resume leaves the mark set, so endCase() tries again.
    m_halted = !ok;
    return ok;
}

bool CutServer::endCase(const std::function<void()>& dropOpen)
{
    const bool ok = !m_halted || resume();
    if (dropOpen)
        dropOpen();
    qw::Database::releaseAll();
    qw::Database::setWaitLimits({});
    qputenv("QW_DATA_SERVER", m_direct);
    // Goes last, once no connection or setting leads through it.
    relay.reset();
    return ok;
}

} // namespace qwtest
