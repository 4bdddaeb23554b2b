#pragma once
// What a save shows while it waits for another workstation's turn (or for
// its database server to come back), and how it gives up: the same on a data
// file and on a database server.
#include "frame/data/Database.h"

#include <QElapsedTimer>
#include <QString>

namespace qw {

class TurnWaitProgress {
public:
    // `caption` and `line` (%1 the seconds waited) say what is waited for;
    // by default another workstation's save. A wait for the server of
    // `stalled` goes on from what its earlier waits of the same failure
    // took (Database::stalledMs): shown at once when they took a moment, and
    // given up with the wait for a save counted from their start, though
    // never before a server that is back had a moment to say so.
    explicit TurnWaitProgress(const Database::WaitLimits& limits, const QString& caption = QString(),
                              const QString& line = QString(), Database* stalled = nullptr);
    ~TurnWaitProgress();
    TurnWaitProgress(const TurnWaitProgress&) = delete;
    TurnWaitProgress& operator=(const TurnWaitProgress&) = delete;

    // After a try that did not get the turn: shows and steps the progress;
    // true once the wait must end (cancelled, or waited too long).
    bool mustStop();
    // Ends a wait that stopped; `held` names what another workstation holds,
    // `holder` says who holds it and why, when known.
    [[noreturn]] void fail(const QString& held, const QString& holder = QString());
    qint64 elapsed() const;
    // Said after the line from the next step on (who holds the turn).
    void setDetail(const QString& detail) { m_detail = detail; }
    bool cancelled() const { return m_cancelled; }

private:
    Database::WaitLimits m_limits;
    QString m_caption;
    QString m_line;
    QString m_detail;
    QElapsedTimer m_clock;
    Database* m_stalled = nullptr;
    qint64 m_began = 0;
    bool m_shown = false;
    bool m_cancelled = false;
};

} // namespace qw
