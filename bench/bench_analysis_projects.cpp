// The project and control-account reports over the books of a busy year:
// 250,000 vouchers of four lines (one million lines) over 300 accounts, in a
// variant where a tenth of the lines carry one of 300 projects and the busy
// account 1101.01 (a line in every fourth voucher) is a control account of
// customers whose lines describe one of 300 partners and a bill.
// Prints, each from an empty work table to a filled one:
//  (a) the project transaction detail of one project;
//  (b) the profit and loss of one project;
//  (c) the control account statement at the year's end, all partners.
// Their cost should follow the project's or the account's own lines through
// their indexes, not the year.
//   bench_analysis_projects [vouchers]
// QW_BENCH_ROOT names the kept folder of another bench_general_ benchmark to
// measure without generating the year (its lines are given projects here).
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ControlAccountReports.h"
#include "reports/analysis/ProjectReports.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

constexpr int kProjects = 300;
constexpr int kPartners = 300;

// The variant: projects on a tenth of the lines, categories of the classes 4
// to 6 over the main accounts, and the control account with its partners.
void makeVariant(const std::shared_ptr<Database>& db)
{
    Transaction tx(db);
    DeleteRows(db, QStringLiteral("ACPRJ"), {});
    for (int p = 0; p < kProjects; ++p)
        InsertRow(db, QStringLiteral("ACPRJ"), {{QStringLiteral("PRJ_NO"), QStringLiteral("P%1").arg(p, 3, 10, QLatin1Char('0'))},
                                                {QStringLiteral("PRJ_NAME"), QStringLiteral("专案%1").arg(p)}});
    db->exec(QStringLiteral("UPDATE ACJRM SET PRJ_NO = 'P' || printf('%03d', (rowid / 10) % %1) WHERE rowid % 10 = 0")
                 .arg(kProjects));
    DeleteRows(db, QStringLiteral("ACMID"), {});
    const char* cats[][3] = {{"41", "营业收入", "4"}, {"51", "营业成本", "5"}, {"61", "营业费用", "6"}};
    for (const auto& c : cats)
        InsertRow(db, QStringLiteral("ACMID"), {{QStringLiteral("MID_NO"), QString::fromLatin1(c[0])},
                                                {QStringLiteral("MID_NAME"), QString::fromUtf8(c[1])},
                                                {QStringLiteral("BIG_NO"), QString::fromLatin1(c[2])}});
    db->exec(QStringLiteral("UPDATE ACSBJ SET MID_NO = CASE WHEN substr(SBJ_NO, 1, 4) <= '1110' THEN '41' "
                            "WHEN substr(SBJ_NO, 1, 4) <= '1120' THEN '51' ELSE '61' END"));
    DeleteRows(db, QStringLiteral("ACC12"), {});
    DeleteRows(db, QStringLiteral("IVCUS"), {});
    InsertRow(db, QStringLiteral("ACC12"), {{QStringLiteral("SBJ_NO"), accountNo(0)}, {QStringLiteral("ID1_NO"), 8},
                                            {QStringLiteral("ID1_NAME"), QStringLiteral("客户")}, {QStringLiteral("ID2_FLAG"), "2"},
                                            {QStringLiteral("ID2_NO"), 12}, {QStringLiteral("ID2_NAME"), QStringLiteral("单号")},
                                            {QStringLiteral("ID3_NO"), 20}, {QStringLiteral("ID3_NAME"), QStringLiteral("备注")}});
    for (int c = 0; c < kPartners; ++c)
        InsertRow(db, QStringLiteral("IVCUS"), {{QStringLiteral("CUS_NO"), QStringLiteral("C%1").arg(c, 4, 10, QLatin1Char('0'))},
                                                {QStringLiteral("CUS_AB"), QStringLiteral("C%1").arg(c, 3, 10, QLatin1Char('0'))}});
    // Partner in 8 columns, a bill per partner and month in 12.
    db->exec(QStringLiteral("UPDATE ACJRM SET DSP_NAME = printf('%-8s%-12s', 'C' || printf('%03d', rowid % %1), "
                            "'B' || substr(JRN_DA, 6, 2) || printf('%03d', rowid % %1)) WHERE SBJ_NO = '%2'")
                 .arg(kPartners)
                 .arg(accountNo(0)));
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = voucherCount(argc, argv);
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out);
    AmountDecimals = 2;
    const auto books = DataDatabase().get();
    QElapsedTimer t;
    t.start();
    makeVariant(books);
    const qint64 lines = countLines(books);
    const qint64 tagged = countLines(books, Cond::eq(QStringLiteral("PRJ_NO"), QStringLiteral("P007")));
    const qint64 control = countLines(books, Cond::eq(QStringLiteral("SBJ_NO"), accountNo(0)));
    out << QStringLiteral("Year of %1 voucher lines; project P007 has %2 lines, control account %3 has %4 (made in %5 ms)\n")
               .arg(lines).arg(tagged).arg(accountNo(0)).arg(control).arg(elapsedMs(t), 0, 'f', 0);

    Table work(nullptr, QString());
    t.restart();
    BuildProjectTransactionDetail(work, QStringLiteral("P007"), QStringLiteral("P007"), QString());
    out << QStringLiteral("(a) project transaction detail of P007: %1 rows in %2 ms\n").arg(work.recordCount()).arg(elapsedMs(t), 0, 'f', 1);
    t.restart();
    const double result = BuildProjectProfitLoss(work, QStringLiteral("P007"));
    out << QStringLiteral("(b) profit and loss of P007: %1 rows, result %2, in %3 ms\n")
               .arg(work.recordCount()).arg(result, 0, 'f', 2).arg(elapsedMs(t), 0, 'f', 1);
    ControlStatementOptions o;
    o.account = accountNo(0);
    o.cutoff = QDate(kYear, 12, 31);
    t.restart();
    BuildControlStatement(work, o);
    out << QStringLiteral("(c) control account statement of %1, all partners: %2 rows in %3 ms\n")
               .arg(o.account).arg(work.recordCount()).arg(elapsedMs(t), 0, 'f', 1);
    out << QStringLiteral("Query plans: project lines: %1; account lines: %2\n")
               .arg(Query(books, QStringLiteral("ACJRM")).where(Cond::eq(QStringLiteral("PRJ_NO"), QStringLiteral("P007")).noCase()).plan(),
                    Query(books, QStringLiteral("ACJRM")).where(Cond::eq(QStringLiteral("SBJ_NO"), o.account).noCase()).plan());
    out << QStringLiteral("Peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
