/*
 * Builds two statements from stored formulas, the cash flow statement and a table of ratios. Both
 * check the date, read the formula rows, set the date on the shared evaluator, run all formulas at
 * once and write texts to a work table. Without formulas the table is emptied, a message is shown
 * and false is returned. The ratio table also carries a filter that keeps marked rows from view.
 */
#include "reports/general/formula/FormulaCashFlow.h"

#include "frame/catalogue/CatalogueGeneralReports.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/formula/FormulaStatementRun.h"
#include "reports/general/formula/FormulaTables.h"

namespace qw {

namespace {


} // namespace

FormulaCashFlowBuilder::FormulaCashFlowBuilder(Table& work, FormulaEvaluator& evaluator,
                                               std::shared_ptr<Database> formulas)
    : m_work(work), m_ev(evaluator), m_formulas(std::move(formulas))
{
}

QList<FieldDef> FormulaCashFlowBuilder::fields()
{
    using namespace formulacashflowrows;
    // The value lists in build() follow this order by position.
    return {TextField(kCflNo, 3),    TextField(kCflName1, 60), TextField(kSort1, 4), TextField(kExpress1, 60),
            TextField(kCflName2, 60), TextField(kSort2, 4),     TextField(kExpress2, 60), TextField(kFlag, 10)};
}

bool FormulaCashFlowBuilder::build(const QDate& date)
{
    CheckStatementDate(date);
    const auto db = m_formulas ? m_formulas : DataDatabase().get();
    const FormulaTableInfo& info = FormulaTableOf(FormulaStatement::CashFlow);
    // These indexes mirror the select list below: the key, the two name and sort pairs, then the
    // formulas. Changing either means changing the other.
    enum { No, Name1, Sort1, Name2, Sort2, FormulaA, FormulaB };
    const ResultSet rs = ReadFormulaTable(db, FormulaStatement::CashFlow,
                                          QStringList{info.keyField, cfltbln::kCflName1, cfltbln::kSort1,
                                                      cfltbln::kCflName2, cfltbln::kSort2}
                                              + info.formulas);
    if (rs.isEmpty()) {
        // Emptied before the message, so no earlier statement stays in the table.
        FillWorkTable(m_work, kCashFlowWorkTable, fields(), {});
        ShowMsg(kNoCashFlowFormulas, 2);
        return false;
    }
    std::vector<FormulaTableRow> rows;
    rows.reserve(size_t(rs.size()));
    for (int i = 0; i < rs.size(); ++i)
        rows.push_back({rs.value(i, No).toString(), {rs.value(i, FormulaA).toString(), rs.value(i, FormulaB).toString()}});
    // Must come before the run, which evaluates the formulas as of this date.
    m_ev.setStatementDate(date);
    const auto cells = FormulaStatementRun(m_ev, 1).run(rows);

    std::vector<QVariantList> out;
    out.reserve(rows.size());
    for (int i = 0; i < rs.size(); ++i) {
        // Cells come back in row order, two per row: the first goes beside Name1, the second
        // beside Name2.
        const auto& c = cells[size_t(i)];
        out.push_back({rows[size_t(i)].number, rs.value(i, Name1), rs.value(i, Sort1).toString().trimmed(),
                       FormulaCellText(c[0]), rs.value(i, Name2), rs.value(i, Sort2).toString().trimmed(),
                       FormulaCellText(c[1]), QString()});
    }
    FillWorkTable(m_work, kCashFlowWorkTable, fields(), out);
    return true;
}

// Limits the caller's evaluator to column A, since a ratio row has one formula. The setting is
// made on the evaluator itself, not on a copy, so it reaches beyond this builder.
FormulaRatiosBuilder::FormulaRatiosBuilder(Table& work, FormulaEvaluator& evaluator, std::shared_ptr<Database> formulas)
    : m_work(work), m_ev(evaluator), m_formulas(std::move(formulas))
{
    m_ev.limitColumns(QStringLiteral("A"));
}

QList<FieldDef> FormulaRatiosBuilder::fields()
{
    using namespace formularatiorows;
    return {TextField(kSyNo, 3), TextField(kSbjName, 60), TextField(kScaption, 160), TextField(kSrule, 60), TextField(kIsvisible, 1),
            TextField(kFlag, 10)};
}

// Despite the column's name, a value of 1 marks the rows to leave out.
void FormulaRatiosBuilder::filterHiddenRows(Table& work)
{
    work.setFilter(!Cond::eq(formularatiorows::kIsvisible, QStringLiteral("1")));
}

// An error text takes the place of the number. At two decimals an amount of -0.004 rounds to 0, so
// a plain 0 is formatted and no minus sign appears.
QString FormulaRatiosBuilder::resultText(double amount, const QString& error)
{
    if (!error.isEmpty())
        return error;
    // No "-0.00" for a result that rounds to nothing.
    return FormatAmount(PercentDecimals, true, false, RoundAmount(PercentDecimals, amount) == 0 ? 0.0 : amount);
}

bool FormulaRatiosBuilder::build(const QDate& date)
{
    CheckStatementDate(date);
    const auto db = m_formulas ? m_formulas : DataDatabase().get();
    const FormulaTableInfo& info = FormulaTableOf(FormulaStatement::Ratios);
    // The order matches the column list passed to ReadFormulaTable, with the single formula last.
    enum { No, Name, Caption, Visible, Rule };
    const ResultSet rs = ReadFormulaTable(db, FormulaStatement::Ratios,
                                          {info.keyField, cwblsz::kSbjName, cwblsz::kScaption,
                                           cwblsz::kIsvisible, info.formulas[0]});
    // Lifted before the table is refilled; both ways out below set it again once the rows are in.
    m_work.clearFilter();
    if (rs.isEmpty()) {
        FillWorkTable(m_work, kRatiosWorkTable, fields(), {});
        filterHiddenRows(m_work);
        ShowMsg(kNoRatioFormulas, 2);
        return false;
    }
    std::vector<FormulaTableRow> rows;
    rows.reserve(size_t(rs.size()));
    for (int i = 0; i < rs.size(); ++i)
        rows.push_back({rs.value(i, No).toString(), {rs.value(i, Rule).toString()}});
    m_ev.setStatementDate(date);
    const auto cells = FormulaStatementRun(m_ev, 1).run(rows);

    std::vector<QVariantList> out;
    out.reserve(rows.size());
    for (int i = 0; i < rs.size(); ++i) {
        const FormulaCell& c = cells[size_t(i)][0];
        // A row without a formula has no result to show.
        const QString result = c.evaluated ? resultText(c.amount, c.error) : QString();
        // The mark is trimmed because the filter compares it with exactly 1, which a padded value
        // would not match.
        out.push_back({rows[size_t(i)].number, rs.value(i, Name), rs.value(i, Caption), result,
                       rs.value(i, Visible).toString().trimmed(), QString()});
    }
    FillWorkTable(m_work, kRatiosWorkTable, fields(), out);
    filterHiddenRows(m_work);
    return true;
}

} // namespace qw
