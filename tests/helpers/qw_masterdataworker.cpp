// A second workstation in the master-data windows, for the tests of an
// entry window whose record another user deletes meanwhile:
//   qw_masterdataworker run delete <root> <year> <user> <work folder> <window> <key>
//       deletes the record of that key as the window deletes it, every
//       question answered yes (a record another user edits is taken over,
//       强制修改, as ADMIN may): "DONE"
// <window>: "department" (部门建档) or "account" (会计科目建档). Error
// messages are echoed as "MSG:1:<text>".
#include "frame/data/Database.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/session/Globals.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/DepartmentEntry.h"
#include "support/WorkerProcess.h"

#include <QDir>
#include <memory>

using namespace qw;

namespace {

int deleteJob(const QStringList& a)
{
    const QString root = QDir(a.value(3)).absolutePath() + QLatin1Char('/');
    DataRootDir = root;
    CurrentYear = a.value(4).toInt();
    CurrentUserName = a.value(5);
    WorkDir = QDir(a.value(6)).absolutePath() + QLatin1Char('/');
    QDir().mkpath(WorkDir);
    SetDatabaseDir(SysDatabase(), root + QStringLiteral("CO000001/"));
    SetDatabaseDir(DataDatabase(), YearDataDir(QStringLiteral("CO000001"), CurrentYear));
    SetDatabaseDir(TempDatabase(), WorkDir);

    const QString window = a.value(7);
    const QString key = a.value(8);
    std::unique_ptr<EntryController> entry;
    if (window == QLatin1String("department"))
        entry = std::make_unique<DepartmentEntryController>();
    else if (window == QLatin1String("account"))
        entry = std::make_unique<AccountEntryController>();
    else
        return 2;
    entry->Create();
    bool done = entry->MasterDataSet()->findKey({key}) && entry->Delete();
    entry->Destroy();
    done = done && !KeyExistsInTable({key}, entry->MasterDataSet()->tableName(),
                                     entry->MasterDataSet()->def().primaryKey.join(QLatin1Char(';')),
                                     DataDatabase().get());
    qwtest::WorkerSay(done ? QStringLiteral("DONE") : QStringLiteral("ERROR:not deleted"));
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    return qwtest::RunWorker(argc, argv, [](const QStringList& a) {
        if (a.value(2) == QLatin1String("delete"))
            return deleteJob(a);
        return 2;
    });
}
