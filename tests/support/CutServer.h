#pragma once
// The books of a test kept on a server of its own, reached through a relay
// that cuts the link where the test says: what the tests of a save cut by
// the server share.
#include "support/OwnTestServer.h"
#include "support/ServerRelay.h"
#include "support/ServerRestartAtCut.h"

#include <atomic>
#include <functional>
#include <memory>

namespace qwtest {

class CutServer {
public:
    // What any one step of the server may take on a loaded machine.
    static constexpr int kLoadedMs = 300000;

    explicit CutServer(const QString& tag) : m_server(tag) {}

    // The script's step `what` on the server (start, halt, resume …).
    bool run(const QString& what) const { return m_server.run(what, {}, kLoadedMs); }
    // Starts the server and keeps the books the test opens there; with
    // `role`, made and kept by that role of its own, without superuser
    // rights, as an office's are.
    bool start(const QString& role = QString());
    // The server's own superuser, direct: what the server's administrator does.
    QString admin() const { return QString::fromUtf8(m_server.connection()); }
    // Ends every connection and stops the server.
    void stop();
    // Every connection opened from here on goes through a new relay;
    // `dropOpen` lets go of what the test holds open first.
    bool throughRelay(const std::function<void()>& dropOpen);
    // A case's end: the server running again, `dropOpen` called, every
    // connection ended, the waits as they were, new connections direct.
    bool endCase(const std::function<void()>& dropOpen);
    // The server halted when the relay cuts, and (`startAgain`) resumed
    // while the program still waits for the cut statement's answer.
    std::unique_ptr<ServerRestartAtCut> restartAtCut(bool startAgain)
    {
        return std::make_unique<ServerRestartAtCut>(*relay, m_server, startAgain, kLoadedMs, m_halted);
    }
    // The server is stopped by restartAtCut, to be started again.
    bool halted() const { return m_halted; }
    bool resume();

    std::unique_ptr<ServerRelay> relay;

private:
    OwnTestServer m_server;
    QByteArray m_direct;
    std::atomic<bool> m_halted{false};
};

} // namespace qwtest
