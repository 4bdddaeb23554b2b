// A workstation turning a foreign register row into staged vouchers, for the
// test of two doing it at once:
//   qw_forexworker run <root> <year> <count> <date yyyy-MM-dd> <item>
//       says "READY" and waits for a line "GO" on its input; generates the
//       row's staged voucher <count> times (answering yes), says
//       "WRITTEN <vouchers>", then "DONE". A voucher refused because the
//       other workstation posted the row after it was read is asked for
//       again over the row as stored, as the user would.
// Errors are told as "ERROR:<text>" (error messages as "MSG:1:<text>").
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "treasury/ForexVouchers.h"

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
    if (!WorkerAwaitGo())
        return 2;
    const QDate date = QDate::fromString(a.value(5), Qt::ISODate);
    const double item = a.value(6).toDouble();
    int written = 0;
    for (int i = 0; i < a.value(4).toInt(); ++i) {
        // Only the row's first posting can change under the read: a second try is asked over it.
        for (int attempt = 1; attempt <= 2; ++attempt) {
            const ForexRegisterRow row = ForexRegisterRow::read(QStringLiteral("USD-01"), date, item);
            try {
                if (!GenerateForexVoucher(row).isEmpty())
                    ++written;
                break;
            } catch (const EEditConflict&) {
                if (attempt == 2)
                    throw;
            }
        }
    }
    WorkerSay(QStringLiteral("WRITTEN %1").arg(written));
    WorkerSay(QStringLiteral("DONE"));
    return 0;
}

} // namespace

int main(int argc, char** argv) { return RunWorker(argc, argv, runJob); }
