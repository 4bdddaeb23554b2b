/*
 * Turns the stored income statement formulas into displayable rows: it reads them, has a two-pass
 * FormulaStatementRun evaluate them, and fills the work table with amounts, error texts or plain
 * texts. The result set, the rows given to the run and the cells it returns share one index, so
 * none of them may be reordered or thinned out on its own. The date check comes first, so a
 * refused date leaves the work table as it was.
 */
#include "reports/general/formula/FormulaIncomeStatement.h"

#include "frame/catalogue/CatalogueGeneralReports.h"
#include "frame/data/Database.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/formula/FormulaStatementRun.h"
#include "reports/general/formula/FormulaTables.h"

namespace qw {

FormulaIncomeStatementBuilder::FormulaIncomeStatementBuilder(Table& work, FormulaEvaluator& evaluator,
                                                             std::shared_ptr<Database> formulas)
    : m_work(work), m_ev(evaluator), m_formulas(std::move(formulas))
{
}

QList<FieldDef> FormulaIncomeStatementBuilder::fields()
{
    using namespace formulaincomerows;
    const auto s = [](const QString& name, int size) { return FieldDef{name, FieldType::String, size}; };
    return {s(kSyNo, 3),      s(kSbjName, 60), s(kSbjNo, 3), s(kSbjAmt1, 15),
            s(kSbjAmt2, 15), s(kKsmark, 1),    s(kFlag, 10)};
}

void FormulaIncomeStatementBuilder::filterHiddenRows(Table& work)
{
    // The comparison is with the exact text "1", which is why build() trims the mark before
    // writing it.
    work.setFilter(!Cond::eq(formulaincomerows::kKsmark, QStringLiteral("1")));
}

bool FormulaIncomeStatementBuilder::build(const QDate& date, double multiplier)
{
    CheckStatementDate(date);
    const auto db = m_formulas ? m_formulas : DataDatabase().get();
    const FormulaTableInfo& info = FormulaTableOf(FormulaStatement::IncomeStatement);
    // Positions in the field list of the query below; the two must change together.
    enum { No, Name, Sort, MarkA, MarkB, Shown, FormulaA, FormulaB };
    const ResultSet rs = ReadFormulaTable(db, FormulaStatement::IncomeStatement,
                                          {info.keyField, sysd::kSbjName, sysd::kIsort,
                                           sysd::kSlmark, sysd::kSymark, sysd::kKsmark,
                                           info.formulas[0], info.formulas[1]});
    m_work.clearFilter();
    if (rs.isEmpty()) {
        // Filling with no rows removes what an earlier run showed and still leaves the table open
        // with its columns.
        FillWorkTable(m_work, kIncomeStatementWorkTable, fields(), {});
        filterHiddenRows(m_work);
        ShowMsg(kNoIncomeStatementFormulas, 2);
        return false;
    }
    // A column not marked "0" is a text and is not evaluated.
    const auto isFormula = [&rs](int row, int mark) { return rs.value(row, mark).toString().trimmed() == QLatin1String("0"); };
    std::vector<FormulaTableRow> rows;
    rows.reserve(size_t(rs.size()));
    for (int i = 0; i < rs.size(); ++i) {
        FormulaTableRow r;
        r.number = rs.value(i, No).toString();
        // A text column goes in as a null formula. The run skips it, so its array entry stays 0
        // and a reference to it reads 0.
        r.formulas << (isFormula(i, MarkA) ? rs.value(i, FormulaA).toString() : QString())
                   << (isFormula(i, MarkB) ? rs.value(i, FormulaB).toString() : QString());
        rows.push_back(std::move(r));
    }
    m_ev.setStatementDate(date);
    const auto cells = FormulaStatementRun(m_ev, 2, multiplier).run(rows);

    std::vector<QVariantList> out;
    out.reserve(rows.size());
    for (int i = 0; i < rs.size(); ++i) {
        const auto& c = cells[size_t(i)];
        const QString a = isFormula(i, MarkA) ? FormulaCellText(c[0]) : rs.value(i, FormulaA).toString();
        // Reading c[1] requires an evaluator with at least two columns, since the run sizes each
        // row of cells by columns().
        const QString b = isFormula(i, MarkB) ? FormulaCellText(c[1]) : rs.value(i, FormulaB).toString();
        // The values follow the order of fields(); the last one, Flag, is left empty.
        out.push_back({rows[size_t(i)].number, rs.value(i, Name), rs.value(i, Sort).toString().trimmed(), a, b,
                       rs.value(i, Shown).toString().trimmed(), QString()});
    }
    FillWorkTable(m_work, kIncomeStatementWorkTable, fields(), out);
    filterHiddenRows(m_work);
    return true;
}

} // namespace qw
