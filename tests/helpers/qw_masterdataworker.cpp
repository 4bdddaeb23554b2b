// A second workstation in the master-data windows, for the tests of an
// entry window whose record another user deletes meanwhile:
//   qw_masterdataworker run delete <root> <year> <user> <work folder> <window> <key>
//       deletes the record of that key as the window deletes it, every
//       question answered yes (a record another user edits is taken over,
//       强制修改, as ADMIN may): "DONE"
//   qw_masterdataworker run edit <root> <year> <user> <work folder> <window> <key> <field> <text>
//       edits the record of that key as the window edits it (修改, the
//       field typed, 存档 answered yes): "DONE", or "REFUSED:<text>" when
//       the save is refused. For "currency" the field is "RATE<month>" or
//       "ERATE<month>", typed into the month grid's row.
// <window>: "department" (部门建档), "account" (会计科目建档) or, for an
// edit, "currency" (币别建档). Error messages are echoed as "MSG:1:<text>".
#include "frame/data/Database.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/session/Globals.h"
#include "frame/rules/EditConflict.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/DepartmentEntry.h"
#include "support/WorkerProcess.h"
#include "treasury/ForexEntries.h"

#include <QDir>
#include <QRegularExpression>
#include <memory>

using namespace qw;

namespace {

void openBooks(const QStringList& a)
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
}

int deleteJob(const QStringList& a)
{
    openBooks(a);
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

int editJob(const QStringList& a)
{
    openBooks(a);
    const QString window = a.value(7);
    const QString key = a.value(8);
    const QString field = a.value(9);
    const QString text = a.value(10);
    std::unique_ptr<EntryController> entry;
    if (window == QLatin1String("department"))
        entry = std::make_unique<DepartmentEntryController>();
    else if (window == QLatin1String("currency"))
        entry = std::make_unique<CurrencyEntryController>();
    else
        return 2;
    entry->Create();
    if (!entry->MasterDataSet()->findKey({key}) || !entry->Edit()) {
        qwtest::WorkerSay(QStringLiteral("ERROR:not edited"));
        return 1;
    }
    const QRegularExpressionMatch rate = QRegularExpression(QStringLiteral("^(E?RATE)(\\d+)$")).match(field);
    if (auto* currency = dynamic_cast<CurrencyEntryController*>(entry.get()); currency && rate.hasMatch()) {
        // Typed into the month's row of the grid, as the window takes a rate.
        Table& months = *currency->Months();
        months.first();
        months.moveBy(rate.captured(2).toInt() - 1);
        months.edit();
        months.field(rate.captured(1)).setText(text);
        months.post();
    } else {
        entry->Buffer().field(field).setText(text);
    }
    QString said = QStringLiteral("DONE");
    try {
        if (!entry->Save())
            said = QStringLiteral("ERROR:not saved");
    } catch (const EEditConflict& e) {
        said = QStringLiteral("REFUSED:") + e.message();
    }
    entry->Destroy();
    qwtest::WorkerSay(said);
    return said.startsWith(QLatin1String("ERROR")) ? 1 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    return qwtest::RunWorker(argc, argv, [](const QStringList& a) {
        if (a.value(2) == QLatin1String("delete"))
            return deleteJob(a);
        if (a.value(2) == QLatin1String("edit"))
            return editJob(a);
        return 2;
    });
}
