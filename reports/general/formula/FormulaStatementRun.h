#pragma once
// The run every formula statement performs around its evaluator: the column
// arrays sized to the formula table and cleared, then one or more passes over
// the rows in ascending row number, each evaluating every non-empty formula
// and storing its amount at the row's number. A reference to a later row
// reads 0 in the first pass and that row's first-pass value in the second.
//
//   FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
//   ev.setStatementDate(date);
//   FormulaStatementRun run(ev, 2);
//   const auto cells = run.run(rows);           // cells[row][column]: the last pass
//   FormulaCellText(cells[0][1]);               // "1,234.00", "", or "#公式错误"
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"
#include "reports/general/formula/FormulaEvaluator.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

namespace qw {

class Database;
class Table;

// One row of a formula table: its stored row number and one formula per
// column of the evaluator; a null formula is not evaluated (a "说明" column).
struct FormulaTableRow {
    QString number;
    QStringList formulas;
};

// The result of one formula: an amount, or an error text in its place.
struct FormulaCell {
    bool evaluated = false;
    double amount = 0;
    QString error;
};

// What a statement cell shows: the error text, nothing for an amount of 0
// (at the amount decimals), else the amount with thousands separators.
QString FormulaCellText(const FormulaCell& cell);

// EAppErr for a statement date outside the open year.
void CheckStatementDate(const QDate& date);
// The rows of a formula table with the given fields, in ascending row number.
ResultSet ReadFormulaTable(const std::shared_ptr<Database>& db, FormulaStatement statement, const QStringList& fields);
// Makes the work table afresh in the private work database, writes the rows
// (values in the order of `fields`) through one prepared statement and opens it.
void FillWorkTable(Table& work, const QString& name, const QList<FieldDef>& fields,
                   const std::vector<QVariantList>& rows);

class FormulaStatementRun {
public:
    FormulaStatementRun(FormulaEvaluator& evaluator, int passes, double multiplier = 1.0);

    // Runs the passes with the shared progress window ("资料整理中．．．", then
    // "整理第 %d 笔资料" per row, counted on through the passes). Rows are
    // taken in ascending row number whatever their order here; the cells
    // come back in the order given. A row whose number lies outside 1 to the
    // row count is computed and shown but stored in no array.
    std::vector<std::vector<FormulaCell>> run(const std::vector<FormulaTableRow>& rows);

private:
    FormulaEvaluator& m_ev;
    int m_passes;
    double m_multiplier;
};

} // namespace qw
