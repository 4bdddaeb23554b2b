#pragma once
// Who holds a mark that outlives a step (a record lock, a user's logon, the
// maintenance mark), and whether that holder still runs.
//
// The holder of a mark is the running program that took it, never a
// computer: two programs on one computer, or two computers whose stored
// names agree, are holders of their own. Each program stores one holder
// text with its marks:
//   "F" + id  on data files: while the program runs it holds a lock on the
//             file ONLINE/<id>.lck of the data root, which the system lets
//             go when the program ends, however it ends;
//   "N" + id  on data files, where that file could not be made or locked:
//             nobody can tell when the program ends;
//   "S" + id + "." + the server's start (seconds since 1970) when the mark
//             was taken, on a database server: every session of the
//             program carries the id in its application name, one of them
//             kept up by the program for as long as it runs (reconnected
//             after an outage).
// A mark stored without a holder was written by an earlier release.
#include <QString>
#include <memory>

namespace qw {

class Database;

// This program's id: random, made once per run.
const QString& ProgramId();
// For tests that play, in one process, a program that ends and another that
// starts: this program's presence goes (its file lock let go, its session
// of presence ended) and it goes on under a new id. Connections made before
// still carry the old id until they are made again.
void PlayProgramEnd();

// The text this program stores as the holder of a mark it takes in `db`, a
// folder of the data root DataRootDir. The first call for a data root makes
// the program's presence there.
QString OwnHolder(const std::shared_ptr<Database>& db);
// What every holder text of this program's in the data root of `db` begins
// with (a mark's own server start aside): a free of this program's own mark
// is conditional on it.
QString OwnHolderKey(const std::shared_ptr<Database>& db);
bool IsOwnHolder(const QString& holder);
// Why this program's presence in the data root of `db` could not be made
// (empty when it was): its marks then hold until ADMIN takes them over, even
// after the program ends. Said at logon.
QString OwnPresenceProblem(const std::shared_ptr<Database>& db);

enum class HolderState {
    Running,   // the program still runs
    Gone,      // it has ended, for sure
    Unknown,   // cannot be told for sure: counts as running
};
// The one place that decides whether the program stored as the holder of a
// mark of `db` still runs. A mark without a holder, or one of a program that
// could not make its presence, is Unknown; this program's own is Running.
HolderState HolderStatus(const QString& holder, const std::shared_ptr<Database>& db);
inline bool HolderGone(const QString& holder, const std::shared_ptr<Database>& db)
{
    return HolderStatus(holder, db) == HolderState::Gone;
}

// Where a stored mark says it was taken: the computer (its name as stored)
// and the program.
struct MarkHolder {
    QString computer;
    QString holder;
};

// On a server: how long after the server starts a program's absence says
// nothing yet of a mark taken before that start (the program may not have
// reconnected since), in seconds.
constexpr int kPresenceGraceSeconds = 60;

} // namespace qw
