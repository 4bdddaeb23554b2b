/*
 * Stops the test server from a second thread once the relay has cut a statement, then drops the
 * held connection and, if asked, starts the server again; finish() joins that thread.
 */
#include "support/ServerRestartAtCut.h"

#include <QDeadlineTimer>
#include <QThread>

namespace qwtest {

ServerRestartAtCut::ServerRestartAtCut(ServerRelay& relay, const OwnTestServer& server, bool startAgain,
                                       int waitMs, std::atomic<bool>& down)
{
    m_thread = std::thread([this, &relay, &server, startAgain, waitMs, &down] {
        // The cut comes from the save's own thread, at a moment only it knows.
        QDeadlineTimer until(waitMs);
        while (!relay.hasCut() && !m_ended && !until.hasExpired())
            QThread::msleep(5);
        if (!relay.hasCut())
            return;
        m_ok = server.run(QStringLiteral("halt"), {}, waitMs);
        down = m_ok;
        // Dropped before the halt, the held connection would end while the server still ran.
        relay.dropHeld();
        if (startAgain && m_ok) {
            m_ok = server.run(QStringLiteral("resume"), {}, waitMs);
            down = !m_ok;
        }
    });
}

bool ServerRestartAtCut::finish()
{
    // Ends the wait when no cut came; a halt or restart under way is still waited out by the join.
    m_ended = true;
    if (m_thread.joinable())
        m_thread.join();
    return m_ok;
}

} // namespace qwtest
