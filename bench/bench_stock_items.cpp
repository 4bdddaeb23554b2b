// Products over the books of a busy year: 250,000 vouchers of four lines (one
// million lines) over 300 accounts below 30 main accounts. The role accounts
// of the accounting parameters point at seven of the main accounts, whose
// lines name one of 2,000 products in description columns 1 to 18. Prints
//  (a) a product-number change with all seven role accounts, and again with
//      one role account left: its cost should follow the lines under the role
//      accounts, not the year's lines;
//  (b) the fetch of products from the purchase and sales lines, into an empty
//      product file and again into a full one;
//  (c) for comparison, one scan of all the year's descriptions;
//  (d) the plans of the line queries and the peak memory.
//   bench_stock_items [vouchers]
// QW_BENCH_KEEP keeps the generated data and prints its folder; QW_BENCH_ROOT
// names such a folder to measure again without generating the year.
#include "frame/rules/Accounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/Products.h"
#include "masterdata/StockItems.h"

#include "BenchBooks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;
using namespace benchbooks;

namespace {

QTextStream out(stdout);
constexpr int kProducts = 2000;

// Purchases, their returns and allowances, sales, their returns and
// allowances, and the stock account (a first sub-account, so its walk takes
// the main account).
const QList<QPair<QString, QString>>& roles()
{
    static const QList<QPair<QString, QString>> r = {
        {"SBJ4_5201", "1121"}, {"SBJ4_5203", "1122"}, {"SBJ4_5204", "1123"}, {"SBJ4_4101", "1124"},
        {"SBJ4_4102", "1125"}, {"SBJ4_4104", "1126"}, {"SBJ_1200", "112701"}};
    return r;
}

QString productNo(int n) { return QStringLiteral("P%1").arg(n % kProducts, 4, 10, QLatin1Char('0')); }

void setRoles(const std::shared_ptr<Database>& db, bool all)
{
    Update u(db, QStringLiteral("ACCPAR"));
    for (const auto& [field, account] : roles())
        u.set(field, all || field == QLatin1String("SBJ4_4101") ? account : QString());
    u.exec();
}

int linesUnder(const std::shared_ptr<Database>& db, const QStringList& prefixes)
{
    int n = 0;
    for (const QString& p : prefixes)
        n += Query(db, QStringLiteral("ACJRM")).count().where(Cond::startsWith(QStringLiteral("SBJ_NO"), p)).scalar().toInt();
    return n;
}

void generate(const QString& root, int count)
{
    makeRoot(root);
    const auto db = DataDatabase().get();
    makeChart(db);
    setRoles(db, true);
    LoadParamAccounts();
    QStringList mains;
    for (const auto& r : roles())
        mains << r.second.left(4);
    // Lines of the role accounts name a product with a quantity and a price.
    const LineDescription describe = [mains](const QString& account, int voucher) -> QString {
        const int role = int(mains.indexOf(account.left(4)));
        if (role < 0)
            return QString();
        return DbcsFit(productNo(voucher * 7 + role), 18) + QStringLiteral("%1").arg(1 + voucher % 9, 10)
            + QStringLiteral("%1").arg(10.0 + role, 12, 'f', 2);
    };
    QElapsedTimer t;
    t.start();
    saveYear(db, count, 42, describe);
    out << QStringLiteral("year generated in %1 s\n").arg(t.nsecsElapsed() / 1e9, 0, 'f', 1);
    Transaction tx(db);
    for (int p = 0; p < kProducts; ++p)
        InsertRow(db, QStringLiteral("ACPRD"), {{QStringLiteral("PRD_NO"), productNo(p)}});
    tx.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int count = voucherCount(argc, argv);
    QTemporaryDir dir;
    openOrMakeYear(dir, count, out, [count](const QString& r) { generate(r, count); });
    const auto db = DataDatabase().get();
    const int yearLines = Query(db, QStringLiteral("ACJRM")).count().scalar().toInt();
    out << QStringLiteral("%1 voucher lines, %2 products\n")
               .arg(yearLines)
               .arg(Query(db, QStringLiteral("ACPRD")).count().scalar().toInt());

    // (a) A number change with seven role accounts, then with one.
    QElapsedTimer t;
    for (bool all : {true, false}) {
        setRoles(db, all);
        const QStringList prefixes = ProductVoucherPrefixes(db);
        const int under = linesUnder(db, prefixes);
        t.start();
        const int changed = RenameProduct(productNo(7), QStringLiteral("Q0007"));
        const double there = elapsedMs(t);
        t.start();
        const int back = RenameProduct(QStringLiteral("Q0007"), productNo(7));
        const double again = elapsedMs(t);
        out << QStringLiteral("(a) rename over %1 role account(s) [%2]: %3 lines under them (%4 of the year); "
                              "%5 lines changed in %6 ms, back (%7 lines) in %8 ms; %9 us per line under the role accounts "
                              "(the faster of the two)\n")
                   .arg(prefixes.size())
                   .arg(prefixes.join(QLatin1Char(' ')))
                   .arg(under)
                   .arg(double(under) / yearLines * 100, 0, 'f', 1)
                   .arg(changed)
                   .arg(there, 0, 'f', 1)
                   .arg(back)
                   .arg(again, 0, 'f', 1)
                   .arg(under ? std::min(there, again) * 1000 / under : 0, 0, 'f', 2);
    }
    setRoles(db, true);

    // (b) The fetch into an empty product file, then into the full one.
    DeleteRows(db, QStringLiteral("ACPRD"), Cond());
    const int fetchLines = linesUnder(db, {QStringLiteral("1121"), QStringLiteral("1124")});
    t.start();
    const int fetched = FetchProductsFromVouchers(db);
    const double first = elapsedMs(t);
    t.start();
    const int none = FetchProductsFromVouchers(db);
    out << QStringLiteral("(b) fetch over %1 purchase and sales lines: %2 products in %3 ms; again %4 in %5 ms\n")
               .arg(fetchLines)
               .arg(fetched)
               .arg(first, 0, 'f', 1)
               .arg(none)
               .arg(elapsedMs(t), 0, 'f', 1);

    // (c) What reading every description of the year costs.
    t.start();
    const ResultSet all = Query(db, QStringLiteral("ACJRM")).select({QStringLiteral("DSP_NAME")}).exec();
    int named = 0;
    for (int i = 0; i < all.size(); ++i)
        named += DescriptionNamesItem(all.text(i, QStringLiteral("DSP_NAME")), productNo(7)) ? 1 : 0;
    out << QStringLiteral("(c) one scan of the year's %1 descriptions: %2 ms (%3 name %4)\n")
               .arg(all.size())
               .arg(elapsedMs(t), 0, 'f', 1)
               .arg(named)
               .arg(productNo(7));

    // (d) Plans and memory.
    auto oneLine = [](QString s) { return s.replace(QLatin1Char('\n'), QStringLiteral(" / ")); };
    out << "(d) plan of a role account's lines: "
        << oneLine(Query(db, QStringLiteral("ACJRM"))
                       .select({QStringLiteral("JRN_NO"), QStringLiteral("ITEM"), QStringLiteral("DSP_NAME")})
                       .where(Cond::startsWith(QStringLiteral("SBJ_NO"), QStringLiteral("1124"))
                              && Cond::startsWith(QStringLiteral("DSP_NAME"), productNo(7)))
                       .plan())
        << "\n    plan of a fetch account's lines: "
        << oneLine(Query(db, QStringLiteral("ACJRM"))
                       .select({QStringLiteral("DSP_NAME")})
                       .where(Cond::eq(QStringLiteral("SBJ4_NO"), QStringLiteral("1124")).noCase()
                              && Cond::eq(QStringLiteral("SBJ4_NO"), QStringLiteral("1124")))
                       .plan())
        << "\n";
    out << QStringLiteral("    peak memory %1 MB\n").arg(peakKb() / 1024.0, 0, 'f', 1);
    out.flush();
    return 0;
}
