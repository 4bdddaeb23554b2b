#pragma once
// What the goods and materials cost runs share about their rows and tables:
// the numbers a row stores, the month before carried into a month, the count
// and scrap lines of the stock account, and the work tables of a run (the
// result, the last completed month and each completed month).
#include "frame/data/Database.h"
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/stockcost/StockCostScan.h"

#include <QStringList>

#include <algorithm>
#include <map>
#include <span>
#include <vector>

namespace qw {

// A number of a cost row and the column that stores it (a declared name of
// the run's result table).
template <class Totals>
struct CostNumber {
    const QString& name;
    double Totals::*member;
};

// The row of item `no` among rows in item order.
template <class Totals>
const Totals* FindCostRow(const std::vector<Totals>& rows, QString Totals::*key, const QString& no)
{
    const auto it = std::lower_bound(rows.begin(), rows.end(), no,
                                     [key](const Totals& r, const QString& n) { return r.*key < n; });
    return it != rows.end() && (*it).*key == no ? &*it : nullptr;
}

// Each item of the month before opens the month with its closing quantity,
// amount and unit cost; one the month has not moved comes in by number and
// name. `more(row, before)` carries what else a side keeps.
template <class Totals, class More>
void CarryMonthBefore(std::map<QString, Totals>& rows, const std::map<QString, Totals>& previous,
                      QString Totals::*key, More more)
{
    for (const auto& [no, p] : previous) {
        auto it = rows.find(no);
        if (it == rows.end()) {
            Totals t;
            t.*key = no;
            t.desp1 = p.desp1;
            it = rows.emplace(no, t).first;
        }
        it->second.begQty = p.endQty;
        it->second.nowPrice = p.nowPrice;
        it->second.begAmt = p.endAmt;
        more(it->second, p);
    }
}

// A line of the stock account itself: a count difference, scrap, or (not
// `direct`) a transfer out. False for a direct line, which the side places.
template <class Totals>
bool StockAccountLine(Totals& r, const StockLine& l, const QString& countAccount, const QString& scrapAccount,
                      bool direct)
{
    const QString sbj = l.sbjNo.trimmed();
    const double n = l.net();
    double q = l.qty;
    if (sbj == countAccount) {
        if (n < 0)
            q = -q;
        r.adjQty += q;
        r.adjAmt += n;
    } else if (sbj == scrapAccount) {
        if (n >= 0)
            q = -q;
        r.badQty += q;
        r.badAmt -= n;
    } else if (direct) {
        return false;
    } else {
        if (n >= 0)
            q = -q;
        r.corQty += q;
        r.corAmt -= n;
    }
    return true;
}

// Writes rows into the work table `name` made like `templ`, keyed on the
// first of `headFields`: the values `head(row)` under those, then every number.
template <class Totals, class Head>
void WriteCostRows(Database& temp, const TableDef& templ, const QString& name, const QStringList& headFields,
                   std::span<const CostNumber<Totals>> numbers, const std::map<QString, Totals>& rows, Head head)
{
    TableDef def = templ;
    def.name = name;
    def.primaryKey = {headFields.first()};
    def.changeLog = false;
    def.seedRows.clear();
    temp.createTable(def, true);
    QStringList fields = headFields;
    for (const CostNumber<Totals>& f : numbers)
        fields << f.name;
    BulkInsert ins(temp.shared_from_this(), name, fields);
    QVariantList values;
    for (const auto& [no, r] : rows) {
        values = head(r);
        for (const CostNumber<Totals>& f : numbers)
            values << r.*(f.member);
        ins.insert(values);
    }
}

// The month walk of a run in one transaction of the work folder: each
// completed month kept as `lastTable` and `monthTable(m)`, the result as
// `resultTable`; `write(table, rows)` writes one of them.
template <class Totals, class Step, class Write>
std::map<QString, Totals> WalkCostTables(const std::shared_ptr<Database>& temp, const RunMonths& months,
                                         const QDate& to, const QString& resultTable, const QString& lastTable,
                                         QString (*monthTable)(int), Step step, Write write,
                                         const std::vector<double Totals::*>& summed)
{
    Transaction tx(temp);
    std::map<QString, Totals> result = WalkCostMonths<Totals>(
        months, to, step,
        [&](int m, const std::map<QString, Totals>& rows) {
            write(lastTable, rows);
            write(monthTable(m), rows);
        },
        summed);
    write(resultTable, result);
    tx.commit();
    return result;
}

// After a run: `result` open on its result table at the first row, and
// `previous` (closed) on the last completed month.
inline void OpenCostTables(Table& result, Table& previous, const QString& resultTable, const QString& lastTable)
{
    const std::shared_ptr<Database> temp = TempDatabase().get();
    previous.setDatabase(temp);
    previous.setTableName(lastTable);
    result.setDatabase(temp);
    result.setTableName(resultTable);
    result.setIndexName(QString());
    result.open();
    result.first();
}

} // namespace qw
