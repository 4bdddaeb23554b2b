#pragma once
// A server that stops as a crash would at the moment the relay holds back
// the statement it cut, and, when asked, starts again while the program
// still waits for that statement's answer: a server restarted in the middle
// of a save.
#include "support/OwnTestServer.h"
#include "support/ServerRelay.h"

#include <atomic>
#include <thread>

namespace qwtest {

class ServerRestartAtCut {
public:
    // `down` follows the server: true while it is stopped, to be started
    // again by the test; `waitMs` bounds each step of the server.
    ServerRestartAtCut(ServerRelay& relay, const OwnTestServer& server, bool startAgain, int waitMs,
                       std::atomic<bool>& down);
    ~ServerRestartAtCut() { finish(); }
    ServerRestartAtCut(const ServerRestartAtCut&) = delete;
    ServerRestartAtCut& operator=(const ServerRestartAtCut&) = delete;

    // Call when the save ended. True when every step of the server asked
    // for succeeded (or no cut came: then relay.hasCut() says so).
    bool finish();

private:
    std::atomic<bool> m_ended{false};
    bool m_ok = true;
    std::thread m_thread;
};

} // namespace qwtest
