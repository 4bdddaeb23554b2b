/*
 * Carries a formula table from its stored rows to a filled work table, with the steps the
 * statements share. A builder checks the date, reads the rows, runs them through the evaluator,
 * turns the cells into text and fills the work table. During a run the evaluator holds the state:
 * its column arrays pass amounts from row to row, and its kept terms last from one pass to the
 * next.
 */
#include "reports/general/formula/FormulaStatementRun.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/formula/FormulaTables.h"

#include <algorithm>
#include <numeric>

namespace qw {

QString FormulaCellText(const FormulaCell& cell)
{
    if (!cell.error.isEmpty())
        return cell.error;
    // An amount that only rounds to 0 is blank too: with two decimals, 0.004 shows nothing.
    if (!cell.evaluated || RoundAmount(AmountDecimals, cell.amount) == 0)
        return {};
    return FormatAmount(AmountDecimals, true, true, cell.amount);
}

void CheckStatementDate(const QDate& date)
{
    if (!date.isValid() || date.year() != CurrentYear)
        throw EAppErr(QStringLiteral("只能查看 【本会计年度】 的资料!"));
}

ResultSet ReadFormulaTable(const std::shared_ptr<Database>& db, FormulaStatement statement, const QStringList& fields)
{
    const FormulaTableInfo& info = FormulaTableOf(statement);
    return Query(db, info.table).select(fields).orderBy(info.keyField).exec();
}

void FillWorkTable(Table& work, const QString& name, const QList<FieldDef>& fields,
                   const std::vector<QVariantList>& rows)
{
    PrepareWorkTable(work, name, fields);
    QStringList names;
    for (const FieldDef& f : fields)
        names << f.name;
    const auto temp = TempDatabase().get();
    {
        // The inner block ends the bulk insert and the transaction before the table is opened
        // below, so open() finds the rows committed.
        Transaction tx(temp);
        BulkInsert out(temp, name, names);
        for (const QVariantList& r : rows)
            out.insert(r);
        tx.commit();
    }
    work.setIndexName(QString());
    work.open();
    work.first();
}

FormulaStatementRun::FormulaStatementRun(FormulaEvaluator& evaluator, int passes, double multiplier)
    : m_ev(evaluator), m_passes(std::max(1, passes)), m_multiplier(multiplier)
{
}

std::vector<std::vector<FormulaCell>> FormulaStatementRun::run(const std::vector<FormulaTableRow>& rows)
{
    const int columns = int(m_ev.columns().size());
    m_ev.sizeColumns(int(rows.size()));
    // Terms kept from an earlier run are dropped once here, not per pass, so fresh books are read
    // and the second pass can reuse the values of the first.
    m_ev.clearKeptTerms();
    std::vector<std::vector<FormulaCell>> cells(rows.size(), std::vector<FormulaCell>(size_t(columns)));
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // Sorting indexes leaves rows and cells in the caller's order. Numbers that cannot be read
    // count as 0 and come first; equal numbers keep their order, so the later row's amount is the
    // one left in the array.
    std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
        return RowNumberOf(rows[a].number) < RowNumberOf(rows[b].number);
    });

    ShowProgress(QStringLiteral("资料整理中．．．"));
    // The destructor closes the progress window also when an evaluation throws.
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    int counter = 0;
    // If row 1 is "A2" and row 2 yields 500, row 1 gets 0 in the first pass and 500 in the second.
    // Each further forward reference in a chain needs one more pass.
    for (int pass = 0; pass < m_passes; ++pass) {
        for (const size_t i : order) {
            const FormulaTableRow& row = rows[i];
            const int number = RowNumberOf(row.number);
            for (int c = 0; c < columns && c < row.formulas.size(); ++c) {
                const QString& f = row.formulas[c];
                if (f.isNull() || f.trimmed().isEmpty())
                    continue;
                FormulaCell& cell = cells[i][size_t(c)];
                cell.amount = m_ev.CalcExpress(f.trimmed(), m_multiplier);
                // The evaluator keeps only the error of the formula last read, so it is copied
                // before the next CalcExpress. A later pass overwrites the cell, clearing an error
                // that no longer occurs.
                cell.error = m_ev.errorText();
                cell.evaluated = true;
                m_ev.storeColumnValue(c, number, cell.amount);
            }
            StepProgress(QStringLiteral("整理第 %1 笔资料").arg(++counter));
        }
    }
    return cells;
}

} // namespace qw
