/*
 * Computes a balance sheet from stored formulas and writes it to a work table. The formula rows
 * are read with their item names, all formulas are evaluated together for the given date, and the
 * results are joined with the names by row index. The evaluator is shared with the caller and must
 * have its date set before the run.
 */
#include "reports/general/formula/FormulaBalanceSheet.h"

#include "frame/catalogue/CatalogueGeneralReports.h"
#include "frame/data/Database.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/general/formula/FormulaStatementRun.h"
#include "reports/general/formula/FormulaTables.h"

namespace qw {

FormulaBalanceSheetBuilder::FormulaBalanceSheetBuilder(Table& work, FormulaEvaluator& evaluator,
                                                       std::shared_ptr<Database> formulas)
    : m_work(work), m_ev(evaluator), m_formulas(std::move(formulas))
{
}

QList<FieldDef> FormulaBalanceSheetBuilder::fields()
{
    using namespace formulabalancerows;
    const auto s = [](const QString& name, int size) { return FieldDef{name, FieldType::String, size}; };
    // build() fills its rows by position, so this order and the value lists there must change
    // together.
    return {s(kZcNo, 3),      s(kDsbjName, 40), s(kDsbjNo, 4),   s(kDsbjAmt1, 15), s(kDsbjAmt2, 15),
            s(kCsbjName, 40), s(kCsbjNo, 4),    s(kCsbjAmt1, 15), s(kCsbjAmt2, 15), s(kFlag, 10)};
}

bool FormulaBalanceSheetBuilder::build(const QDate& date, double multiplier)
{
    CheckStatementDate(date);
    const auto db = m_formulas ? m_formulas : DataDatabase().get();
    const FormulaTableInfo& info = FormulaTableOf(FormulaStatement::BalanceSheet);
    const ResultSet rs = ReadFormulaTable(db, FormulaStatement::BalanceSheet,
                                          QStringList{info.keyField, zcfzsd::kDsbjName, zcfzsd::kDsort,
                                                      zcfzsd::kCsbjName, zcfzsd::kCsort}
                                              + info.formulas);
    if (rs.isEmpty()) {
        // Filled with no rows, so an earlier statement does not remain on show beside the message.
        FillWorkTable(m_work, kBalanceSheetWorkTable, fields(), {});
        ShowMsg(kNoBalanceSheetFormulas, 2);
        return false;
    }
    std::vector<FormulaTableRow> rows;
    rows.reserve(size_t(rs.size()));
    for (int i = 0; i < rs.size(); ++i) {
        FormulaTableRow r;
        r.number = rs.value(i, 0).toString();
        // Columns 0 to 4 are the key and the two name and sort pairs; the four formulas follow
        // from column 5.
        for (int c = 0; c < 4; ++c)
            r.formulas << rs.value(i, 5 + c).toString();
        rows.push_back(std::move(r));
    }
    m_ev.setStatementDate(date);
    // One entry comes back per row, in the same order, which lets index i serve rs, rows and cells
    // alike.
    const auto cells = FormulaStatementRun(m_ev, 2, multiplier).run(rows);

    std::vector<QVariantList> out;
    out.reserve(rows.size());
    for (int i = 0; i < rs.size(); ++i) {
        const auto& c = cells[size_t(i)];
        // Results 0 and 1 belong to the asset item, 2 and 3 to the item beside it; the flag stays
        // empty.
        out.push_back({rows[size_t(i)].number, rs.value(i, 1), rs.value(i, 2), FormulaCellText(c[0]),
                       FormulaCellText(c[1]), rs.value(i, 3), rs.value(i, 4), FormulaCellText(c[2]),
                       FormulaCellText(c[3]), QString()});
    }
    FillWorkTable(m_work, kBalanceSheetWorkTable, fields(), out);
    return true;
}

} // namespace qw
