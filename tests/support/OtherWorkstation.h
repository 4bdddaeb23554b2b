#pragma once
// Another workstation inside the test's own process: what `act` does goes
// through the program's own code, as another user, on a connection of its
// own to the open year and with a private work folder of its own, while the
// window under test keeps the connection its tables and its engine calls go
// through. Quicker than a second program, and enough where the two take
// turns rather than race.
#include "frame/data/Database.h"
#include "frame/data/TableAccess.h"
#include "frame/session/Globals.h"

#include <QString>
#include <functional>
#include <memory>

namespace qwtest {

inline void AtOtherWorkstation(const QString& user, const std::function<void()>& act)
{
    const QString folder = qw::DataDatabase().dir();
    struct Back {
        QString folder, user;
        std::shared_ptr<qw::Database> mine;
        ~Back()
        {
            qw::CurrentUserName = user;
            qw::Database::release(folder);
            qw::Database::reinstate(mine);
        }
    } back{folder, qw::CurrentUserName, qw::DataDatabase().get()};
    qw::Database::release(folder);
    qw::DatabaseDirGuard work(qw::TempDatabase());
    work.pointAt(qw::Database::normalizeFolder(qw::DataRootDir) + QStringLiteral("OTHER_WORK/"));
    qw::CurrentUserName = user;
    act();
}

} // namespace qwtest
