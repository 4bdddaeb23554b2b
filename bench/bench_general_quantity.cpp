// The quantity-amount ledgers over the books of a busy year: 250,000
// vouchers of four lines (one million lines) over 300 accounts below 30 main
// accounts, in a variant where six main accounts (a fifth of the lines) are
// stock accounts whose lines describe one of 300 materials or products.
// Prints, each from an empty work table to a filled one:
//  (a) the quantity-amount detail ledger for one item and for all items;
//  (b) the quantity-amount general ledger for the year, by account and by item.
// Their cost should follow the stock lines in range plus the groups.
//   bench_general_quantity [vouchers]
// QW_BENCH_ROOT names the kept folder of another bench_general_ benchmark to
// measure without generating the year (its lines are made stock lines here).
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/QuantityLedgers.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

constexpr int kItems = 300;
const QStringList kMaterialMains = {"1111", "1112", "1113"};
const QStringList kProductMains = {"1114", "1115", "1116"};

// The stock variant: the parameters name the six main accounts, the masters
// hold the items with openings, and the lines of those accounts describe an item.
void makeStock(const std::shared_ptr<Database>& db)
{
    Update(db, QStringLiteral("ACCPAR"))
        .set(QStringLiteral("SBJ4_1301"), kMaterialMains.at(0))
        .set(QStringLiteral("SBJ_1399"), kMaterialMains.at(1))
        .set(QStringLiteral("SBJ_1388"), kMaterialMains.at(2))
        .set(QStringLiteral("SBJ4_1221"), kProductMains.at(0))
        .set(QStringLiteral("SBJ_1299"), kProductMains.at(1))
        .set(QStringLiteral("SBJ_1288"), kProductMains.at(2))
        .exec();
    Transaction tx(db);
    DeleteRows(db, QStringLiteral("ACMAT"), {});
    DeleteRows(db, QStringLiteral("ACPRD"), {});
    for (int i = 0; i < kItems; ++i) {
        const QString no = QStringLiteral("%1").arg(i, 3, 10, QLatin1Char('0'));
        const QVariantMap common{{QStringLiteral("DESP1"), QStringLiteral("品项%1").arg(no)},
                                 {QStringLiteral("UNIT"), QStringLiteral("个")},
                                 {QStringLiteral("BEG_QTY"), 10.0},
                                 {QStringLiteral("BEG_AMT"), 1000.0}};
        QVariantMap m = common;
        m.insert(QStringLiteral("MAT_NO"), QStringLiteral("M") + no);
        m.insert(QStringLiteral("SBJ_NO"), accountNo(100 + i % 30));
        InsertRow(db, QStringLiteral("ACMAT"), m);
        QVariantMap p = common;
        p.insert(QStringLiteral("PRD_NO"), QStringLiteral("P") + no);
        p.insert(QStringLiteral("SBJ_NO"), accountNo(130 + i % 30));
        InsertRow(db, QStringLiteral("ACPRD"), p);
    }
    // Item, quantity and unit price in the description: 18, 10 and 12 columns.
    const auto describe = [&db](const QStringList& mains, const char* prefix) {
        db->exec(QStringLiteral("UPDATE ACJRM SET DSP_NAME = printf('%-18s%10d%12.2f', '%1' || printf('%03d', rowid % %2), "
                                "1 + rowid % 7, abs(JRAMT) / (1 + rowid % 7)) WHERE SBJ4_NO IN ('%3')")
                     .arg(QString::fromLatin1(prefix))
                     .arg(kItems)
                     .arg(mains.join(QStringLiteral("','"))));
    };
    describe(kMaterialMains, "M");
    describe(kProductMains, "P");
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = argc > 1 ? QString::fromLatin1(argv[1]).toInt() : 250000;
    QTemporaryDir dir;
    QString root = qEnvironmentVariable("QW_BENCH_ROOT");
    QElapsedTimer t;
    if (!root.isEmpty()) {
        if (!root.endsWith(QLatin1Char('/')))
            root += QLatin1Char('/');
        pointAt(root);
        DataDatabase().get();
        out << "books of " << root << "\n";
    } else {
        root = dir.path() + QLatin1Char('/');
        makeRoot(root);
        const auto books = DataDatabase().get();
        makeChart(books);
        out << "Generating " << count << " vouchers x 4 lines through the voucher write service...\n";
        out.flush();
        out << QStringLiteral("    %1 s\n").arg(saveYear(books, count), 0, 'f', 1);
    }
    const auto books = DataDatabase().get();
    t.start();
    makeStock(books);
    const qint64 lines = Query(books, QStringLiteral("ACJRM")).count().scalar().toLongLong();
    const qint64 stock = Query(books, QStringLiteral("ACJRM"))
                             .count()
                             .where(Cond::in(QStringLiteral("SBJ4_NO"), QVariantList(kMaterialMains.begin(), kMaterialMains.end())
                                                                       + QVariantList(kProductMains.begin(), kProductMains.end())))
                             .scalar()
                             .toLongLong();
    out << QStringLiteral("Year of %1 voucher lines, %2 of them stock lines over %3 items (made in %4 ms)\n")
               .arg(lines).arg(stock).arg(2 * kItems).arg(ms(t), 0, 'f', 0);

    Table master(nullptr, QString()), rows(nullptr, QString());
    // (a) Detail ledger of December: one item, then all items.
    for (bool one : {true, false}) {
        QtyDetailLedgerOptions o;
        o.begin = QDate(kYear, 12, 1);
        o.end = QDate(kYear, 12, 31);
        if (one) {
            o.itemKind = 1;
            o.itemFrom = o.itemTo = QStringLiteral("M007");
        }
        QtyDetailLedgerBuilder b(master, rows);
        t.start();
        b.build(o);
        out << QStringLiteral("(a) quantity-amount detail ledger of December, %1: %2 ms, %3 groups, %4 rows\n")
                   .arg(one ? QStringLiteral("item M007") : QStringLiteral("all items"))
                   .arg(ms(t), 0, 'f', 1)
                   .arg(b.groups())
                   .arg(rows.recordCount());
    }
    // (b) General ledger for the year.
    for (bool byItem : {false, true}) {
        QtyGeneralLedgerOptions o;
        o.begin = QDate(kYear, 1, 1);
        o.end = QDate(kYear, 12, 31);
        o.byItem = byItem;
        QtyGeneralLedgerBuilder b(rows);
        t.start();
        b.build(o);
        out << QStringLiteral("(b) quantity-amount general ledger of the year by %1: %2 ms, %3 groups, %4 rows\n")
                   .arg(byItem ? QStringLiteral("account and item") : QStringLiteral("account"))
                   .arg(ms(t), 0, 'f', 1)
                   .arg(b.groups())
                   .arg(rows.recordCount());
    }
    out << QStringLiteral("peak memory %1 MB\n").arg(peakKb() / 1024);
    return 0;
}
