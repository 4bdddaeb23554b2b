// A workstation posting notes, for the test of two posting at once:
//   qw_noteworker run <root> <year> <first> <last> <from yyyy-MM-dd> <to yyyy-MM-dd>
//       says "READY" and waits for a line "GO" on its input; transfers the
//       receivable notes N<first> .. N<last> (downwards when first > last;
//       传输, answering yes), says "TRANSFERRED <vouchers>", then collects the
//       notes due from <from> to <to> (集兑) and says "COLLECTED <notes>", then "DONE".
// A workstation in a note window, acting on one note through the window's
// own code (every question answered yes):
//   qw_noteworker act <root> <year> <user> <work folder> <receivable|payable> <ticket> <step>...
//       the steps in order, then "DONE": "void" (作废's toggle), "delete"
//       (作废's 删除), "collect" and "bounce" (票态 托收兑现 2026/04/16 or 兑现,
//       退票 2026/04/01), "transfer" (传输), "amount" (修改 票面金额 to 1234),
//       "due" (修改 票到期日 to 2026/04/20).
// Errors are told as "ERROR:<text>" (error messages as "MSG:1:<text>").
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "treasury/NoteBatches.h"
#include "treasury/NoteEntry.h"
#include "treasury/NoteVouchers.h"

#include "support/WorkerProcess.h"

#include <QDate>
#include <QDir>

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

void type(NoteEntryController& c, const QString& field, const QString& text)
{
    c.DS().table()->field(field).setText(text);
}

int actJob(const QStringList& a)
{
    const QString root = QDir(a.value(2)).absolutePath() + QLatin1Char('/');
    DataRootDir = root;
    CurrentYear = a.value(3).toInt();
    CurrentUserName = a.value(4);
    UseRocYear = false;
    AmountDecimals = 2;
    WorkDir = QDir(a.value(5)).absolutePath() + QLatin1Char('/');
    QDir().mkpath(WorkDir);
    SetDatabaseDir(SysDatabase(), root + QStringLiteral("CO000001/"));
    SetDatabaseDir(DataDatabase(), YearDataDir(QStringLiteral("CO000001"), CurrentYear));
    SetDatabaseDir(TempDatabase(), WorkDir);
    const bool receivable = a.value(6) == QLatin1String("receivable");
    NoteEntryController w(receivable ? NoteSide::Receivable : NoteSide::Payable);
    w.Create();
    if (!w.MasterDataSet()->locate(QStringLiteral("TICKET"), a.value(7))) {
        WorkerSay(QStringLiteral("ERROR:no note ") + a.value(7));
        return 2;
    }
    for (const QString& step : a.mid(8)) {
        bool done = false;
        if (step == QLatin1String("void")) {
            done = w.ToggleVoid();
        } else if (step == QLatin1String("delete")) {
            done = w.DeleteNote();
        } else if (step == QLatin1String("collect") || step == QLatin1String("bounce")) {
            NoteStateChoice c;
            c.state = step == QLatin1String("collect") ? 1 : 3;
            c.stageDate = step == QLatin1String("collect") ? QStringLiteral("2026/04/16") : QStringLiteral("2026/04/01");
            done = w.CanChangeState();
            if (done)
                w.ApplyState(w.ShownNote(), c);
        } else if (step == QLatin1String("transfer")) {
            done = w.Transfer() > 0;
        } else if (step == QLatin1String("amount") || step == QLatin1String("due")) {
            done = w.Edit();
            if (done) {
                if (step == QLatin1String("amount"))
                    type(w, QStringLiteral("TIC_AMT"), QStringLiteral("1234"));
                else
                    type(w, QStringLiteral("DUE_DA"), QStringLiteral("2026/04/20"));
                done = w.Save();
            }
        }
        if (!done) {
            WorkerSay(QStringLiteral("ERROR:not done ") + step);
            return 2;
        }
    }
    w.Destroy();
    WorkerSay(QStringLiteral("DONE"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return RunWorker(argc, argv, WorkerJobs{{QStringLiteral("run"), runJob}, {QStringLiteral("act"), actJob}});
}
