// A workstation posting notes, for the test of two posting at once:
//   qw_noteworker run <root> <year> <first> <last> <from yyyy-MM-dd> <to yyyy-MM-dd>
//       says "READY" and waits for a line "GO" on its input; transfers the
//       receivable notes N<first> .. N<last> (downwards when first > last;
//       传输, answering yes), says "TRANSFERRED <vouchers>", then collects the
//       notes due from <from> to <to> (集兑) and says "COLLECTED <notes>", then "DONE".
// Errors are told as "ERROR:<text>" (error messages as "MSG:1:<text>").
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "treasury/NoteBatches.h"
#include "treasury/NoteVouchers.h"

#include "support/WorkerProcess.h"

#include <QDate>

using namespace qw;
using namespace qwtest;

namespace {

int runJob(const QStringList& a)
{
    const QString root = a.value(2);
    DataRootDir = root;
    CurrentYear = a.value(3).toInt();
    CurrentUserName = QStringLiteral("CLERK");
    UseRocYear = false;
    AmountDecimals = 2;
    SetDatabaseDir(DataDatabase(), root + QStringLiteral("CO000001/YEAR%1/").arg(CurrentYear));
    LoadParamAccounts();
    if (!WorkerAwaitGo())
        return 2;
    const int first = a.value(4).toInt();
    const int last = a.value(5).toInt();
    const int step = first <= last ? 1 : -1;
    int vouchers = 0;
    for (int i = first; i != last + step; i += step)
        vouchers += std::max(0, TransferNoteToVouchers(NoteSide::Receivable, QStringLiteral("N%1").arg(i)));
    WorkerSay(QStringLiteral("TRANSFERRED %1").arg(vouchers));
    NoteBatchList list(NoteSide::Receivable, QDate::fromString(a.value(6), Qt::ISODate),
                       QDate::fromString(a.value(7), Qt::ISODate));
    const BatchCount n = CollectNotesRec(list.entries());
    WorkerSay(QStringLiteral("COLLECTED %1").arg(n.notes));
    WorkerSay(QStringLiteral("DONE"));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return RunWorker(argc, argv, runJob); }
