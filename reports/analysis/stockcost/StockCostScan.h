#pragma once
// What the goods and materials sides of the stock-cost engine share: the
// role accounts of the accounting parameters, the walk over a role's voucher
// lines of one period through the main-account index, the product (or
// material) number and quantity a stock line carries in its description,
// and the progress window of a run.
#include <QDate>
#include <QString>
#include <QVariantMap>

#include "frame/shell/UiPort.h"

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace qw {

class Database;

// The built-in item of lines that move no stock (closing lines).
inline const QString YearClosedItem = QStringLiteral("YEAR-CLOSED");
// What an empty role field becomes: no account number begins with it.
inline const QString NoRoleAccount = QStringLiteral("+-1*");

// The one-row accounting parameters of the open year (empty when missing).
QVariantMap ReadAccountingParams();
// A role field's value, or NoRoleAccount when empty; `mainOnly` keeps its
// first four characters (the main account).
QString RoleMatchText(const QVariantMap& params, const QString& field, bool mainOnly = false);

// A stock voucher line as the engine reads it.
struct StockLine {
    QDate date;
    QString jrnNo;
    QString sbjNo;
    QString item;     // description columns 1 to 18, right-trimmed
    double qty = 0;   // description columns 19 to 28; 0 when not a number
    double jramt = 0;
    bool forceDc = false;
    QString prjNo;
    QString depNo;
    // The line's signed effect on the balance, debit positive: red ink turns it.
    double net() const { return forceDc ? -jramt : jramt; }
    bool debitSide() const { return jramt >= 0; }
};

// Item number and quantity of a description, by the columns of the
// double-byte layout the stock lines were written in.
QString StockLineItem(const QString& description);
double StockLineQuantity(const QString& description);

// The lines of the open year whose account begins with `matchText`, dated
// `from` to `to`, in date order: the index on the main account and date is
// sought at the first four characters, so only that main account is read.
void ForEachRoleLine(const std::shared_ptr<Database>& yearDb, const QString& matchText, const QDate& from,
                     const QDate& to, const std::function<void(const StockLine&)>& onLine);

// The progress window of a run ("资料整理中．．．"), hidden again when the
// guard goes, also on failure; a line text reaches it every few hundred steps.
class StockCostProgress {
public:
    StockCostProgress();
    ~StockCostProgress();
    void step(const QString& text, bool now = false);
    StockCostProgress(const StockCostProgress&) = delete;
    StockCostProgress& operator=(const StockCostProgress&) = delete;

private:
    int m_count = 0;
};

// Month m of the open year: its first and last day.
QDate MonthStart(int month);
QDate MonthEnd(int month);

// The months of a run: the from date's month and the to date's month of the
// open year. EAppErr when either date is missing or outside the open year,
// or the from month lies after the to month.
struct RunMonths {
    int from = 1;
    int to = 1;
};
RunMonths CheckRunPeriod(const QDate& from, const QDate& to);

// The month walk of a cost run, goods and materials alike: months 1 to M of
// the open year in turn, each from the month before (the last one ends on
// `to`); `keep(m, rows)` gets every completed month before M. For a period of
// several months the result is month M with the opening of the first month
// and the `summed` movements of all the months of the period; an item that
// has left the books by month M is named (ShowMsg kind 2) and skipped.
template <class Totals, class Step, class Keep>
std::map<QString, Totals> WalkCostMonths(const RunMonths& months, const QDate& to, Step step, Keep keep,
                                         const std::vector<double Totals::*>& summed)
{
    using Rows = std::map<QString, Totals>;
    std::vector<Rows> done;   // the completed months, 1 to M-1
    Rows result;
    for (int m = 1; m <= months.to; ++m) {
        const QDate end = m == months.to ? QDate(to.year(), m, std::min(to.day(), MonthEnd(m).day())) : MonthEnd(m);
        result = step(MonthStart(m), end, done.empty() ? nullptr : &done.back());
        if (m < months.to) {
            keep(m, result);
            done.push_back(result);
        }
    }
    if (months.from == months.to)
        return result;
    const Rows& first = done.at(size_t(months.from - 1));
    for (auto& [no, r] : result) {
        const auto it = first.find(no);
        r.begQty = it == first.end() ? 0 : it->second.begQty;
        r.begAmt = it == first.end() ? 0 : it->second.begAmt;
    }
    for (int m = months.from; m < months.to; ++m)
        for (const auto& [no, s] : done.at(size_t(m - 1))) {
            const auto it = result.find(no);
            if (it == result.end()) {
                ShowMsg(no, 2);
                continue;
            }
            for (double Totals::*f : summed)
                it->second.*f += s.*f;
        }
    return result;
}

// Doubles compared as the amounts they stand for: rounded to `decimals`.
bool IsZeroAt(int decimals, double x);

} // namespace qw
