#pragma once
// The books of a busy year that the ledger benchmarks generate: a data root
// with company CO000001 and its year folder, a chart of 300 accounts below 30
// main accounts, 10 departments, and vouchers of two pairs of lines spread
// over the year, saved through the voucher write service.
#include "frame/data/Query.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

class QTemporaryDir;
class QTextStream;

#include <functional>
#include <memory>

namespace qw {
class Database;
}

namespace benchbooks {

constexpr int kYear = 2026;
constexpr int kAccounts = 300;
constexpr int kDepartments = 10;
constexpr int kBatch = 1000;   // vouchers per commit while the year is generated

// Account i (0 .. kAccounts-1): "110101" .. ; its main account is the first four characters.
QString accountNo(int i);
QString deptNo(int i);

// Points the program's databases at an existing data root (ending in '/').
void pointAt(const QString& root);
// Makes the data root with the year folders kYear .. kYear + years - 1 and points at it.
void makeRoot(const QString& root, int years = 1);
// The chart (each main account with ten sub-accounts, openings on both
// sides) and the departments.
void makeChart(const std::shared_ptr<qw::Database>& db);

// The description of a line of voucher i on an account; empty for the usual one.
using LineDescription = std::function<QString(const QString& account, int voucher)>;

// Voucher i of `count`: dates spread over the year, two pairs of lines (a
// pair in red ink now and then, both its lines, so the books stay sound);
// account 0 is busy (a line in every fourth voucher), account 1 quiet; every
// tenth voucher is not approved.
qw::VoucherData voucherAt(int i, int count, QRandomGenerator& rng, const LineDescription& describe = {});

// Saves `count` vouchers through the voucher write service, committed every
// kBatch vouchers; returns the seconds it took.
double saveYear(const std::shared_ptr<qw::Database>& db, int count, quint32 seed = 42,
                const LineDescription& describe = {});

// The books a benchmark measures: the data root QW_BENCH_ROOT names, as
// generated before, or else a fresh busy year of `count` vouchers in `dir`
// (kept when QW_BENCH_KEEP is set), made by `generate` when a program needs
// more than the chart and the vouchers. Says on `out` which; returns the root.
QString openOrMakeYear(QTemporaryDir& dir, int count, QTextStream& out,
                       const std::function<void(const QString& root)>& generate = {});

// The peak memory of the process, in KB.
long peakKb();
// The machine's load averages over 1, 5 and 15 minutes, as /proc/loadavg has them.
QString machineLoad();

// A PostgreSQL server for a benchmark: the one QW_DATA_SERVER names, else a
// throw-away local one made by scripts/pg-test-server.sh (QW_PG_SCRIPT names
// another script), stopped and removed again when this goes.
class BenchServer {
public:
    explicit BenchServer(QTextStream& out);
    ~BenchServer();
    BenchServer(const BenchServer&) = delete;
    BenchServer& operator=(const BenchServer&) = delete;
    // libpq key=value text; empty when there is no server.
    const QString& connection() const { return m_connection; }

private:
    QString m_connection;
    QString m_script;
    QString m_dir;   // the throw-away server's folder; empty for QW_DATA_SERVER
};

// Runs this program again with `args` for one engine (QW_BENCH_ENGINE,
// QW_DATA_SERVER when `server` is given), passing its lines on to `out`;
// gives the figures it printed as "FIG name value" lines.
QHash<QString, double> measure(const QString& engine, const QString& server, const QStringList& args, QTextStream& out);

// Milliseconds since `t` started.
inline double elapsedMs(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }
// The vouchers a benchmark generates: its first argument, else 250,000.
int voucherCount(int argc, char** argv);
// The voucher lines of the year, all or those `where` picks.
qint64 countLines(const std::shared_ptr<qw::Database>& db, const qw::Cond& where = qw::Cond());

// Products "P000" .. of `count` (100 of them at 1,000 to begin, unit price
// 10), every fiftieth an assembly of the two before it.
void makeProducts(const std::shared_ptr<qw::Database>& db, int count);
// The description of a stock line: the item in 18 columns, then the
// quantity (1 to 9 by the voucher) in 10.
QString stockLineDescription(const QString& item, int voucher);

} // namespace benchbooks
