#pragma once
// What a save shows while it waits for another workstation's turn, and how
// it gives up: the same on a data file and on a database server.
#include "frame/data/Database.h"

#include <QElapsedTimer>
#include <QString>

namespace qw {

class TurnWaitProgress {
public:
    explicit TurnWaitProgress(const Database::WaitLimits& limits);
    ~TurnWaitProgress();
    TurnWaitProgress(const TurnWaitProgress&) = delete;
    TurnWaitProgress& operator=(const TurnWaitProgress&) = delete;

    // After a try that did not get the turn: shows and steps the progress;
    // true once the wait must end (cancelled, or waited too long).
    bool mustStop();
    // Ends a wait that stopped; `held` names what another workstation holds.
    [[noreturn]] void fail(const QString& held);
    qint64 elapsed() const { return m_clock.elapsed(); }

private:
    Database::WaitLimits m_limits;
    QElapsedTimer m_clock;
    bool m_shown = false;
    bool m_cancelled = false;
};

} // namespace qw
