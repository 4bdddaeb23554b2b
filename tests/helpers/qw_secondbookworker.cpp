// A workstation of the second-book tests:
//   qw_secondbookworker run kill <root> <year> <stage> <n>
//       transfers January's vouchers of CO000001 into its second book and
//       dies (exit code 9) the n-th time the transfer reaches <stage>
//   qw_secondbookworker run bsave <root> <year> <count>
//       says READY, waits for GO, then saves <count> vouchers of 9 January
//       in the year of CO000002 and says "DONE"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "periodend/SecondBook.h"
#include "support/WorkerProcess.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QDate>
#include <cstdlib>

using namespace qw;

namespace {

void openCompany(const QString& root, int year)
{
    DataRootDir = root;
    CurrentYear = year;
    CurrentUserName = QStringLiteral("WORKER");
    SetDatabaseDir(SysDatabase(), root + QStringLiteral("CO000001/"));
    SetDatabaseDir(DataDatabase(), root + QStringLiteral("CO000001/YEAR%1/").arg(year));
}

int killJob(const QStringList& a)
{
    openCompany(a.value(3), a.value(4).toInt());
    const QString stage = a.value(5);
    const int at = a.value(6).toInt();
    int seen = 0;
    SecondBookTransfer::setStepHook([&](const QString& s) {
        if (s == stage && ++seen == at)
            std::_Exit(9);
    });
    SecondBookTransfer t(DataDatabase().get(), SecondBookDatabase());
    t.syncVouchers(QDate(CurrentYear, 1, 1), QDate(CurrentYear, 1, 31));
    return 0;
}

int saveJob(const QStringList& a)
{
    const QString root = a.value(3);
    const int year = a.value(4).toInt();
    const int count = a.value(5).toInt();
    openCompany(root, year);
    auto b = Database::open(root + QStringLiteral("CO000002/YEAR%1/").arg(year));
    if (!qwtest::WorkerAwaitGo())
        return 2;
    VoucherWriter w(b, year);
    for (int i = 1; i <= count; ++i) {
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{QStringLiteral("JRN_DA"), QDate(year, 1, 9)}});
        v.lines.push_back({VoucherLine::fromRecord({{QStringLiteral("SBJ_NO"), QStringLiteral("6101")}, {QStringLiteral("DEP_NO"), QStringLiteral("B0")},
                            {QStringLiteral("JRAMT"), 1000.0 + i}}),
                           {}});
        v.lines.push_back({VoucherLine::fromRecord({{QStringLiteral("SBJ_NO"), QStringLiteral("2101")}, {QStringLiteral("JRAMT"), -1000.0 - i}}), {}});
        w.saveNew(v);
    }
    qwtest::WorkerSay(QStringLiteral("DONE"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    return qwtest::RunWorker(argc, argv, [](const QStringList& a) {
        if (a.value(2) == QLatin1String("kill"))
            return killJob(a);
        if (a.value(2) == QLatin1String("bsave"))
            return saveJob(a);
        return 2;
    });
}
