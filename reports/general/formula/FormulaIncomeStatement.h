#pragma once
// 损 益 表 from the user's formulas (SYSD) at one date: per formula row the
// item with its current-period and year-to-date amounts (formulas A and B),
// computed in two passes by the income-statement evaluator into the work
// table "_FSYFXSDREP". A column marked "说明" shows its text as it stands; a
// row marked "不显示" is computed (other rows may read it) but filtered out
// of the work table's view, so grid, print and export leave it out.
//
//   FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
//   FormulaIncomeStatementBuilder(work, ev).build(QDate(2026, 3, 31));
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>
#include <memory>

namespace qw {

class Database;
class FormulaEvaluator;
class Table;

inline const QString kIncomeStatementWorkTable = QStringLiteral("_FSYFXSDREP");
inline const QString kNoIncomeStatementFormulas = QStringLiteral("请您先设定损益分析表的公式!");

// Marks of the formula rows: a column's "0" formula / "1" text, a row's "0"
// shown / "1" hidden.
inline const QString kMarkFormula = QStringLiteral("公式");
inline const QString kMarkText = QStringLiteral("说明");
inline const QString kMarkShown = QStringLiteral("显示");
inline const QString kMarkHidden = QStringLiteral("不显示");

// The work table's columns, named once for the builders, the windows and
// their layouts.
namespace formulaincomerows {
inline const QString kSyNo = QStringLiteral("SY_NO");   // the formula row
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");   // the line
inline const QString kSbjAmt1 = QStringLiteral("SBJ_AMT1");   // the period
inline const QString kSbjAmt2 = QStringLiteral("SBJ_AMT2");   // the year so far
inline const QString kKsmark = QStringLiteral("KSMark");
inline const QString kFlag = QStringLiteral("Flag");
} // namespace formulaincomerows

class FormulaIncomeStatementBuilder {
public:
    FormulaIncomeStatementBuilder(Table& work, FormulaEvaluator& evaluator, std::shared_ptr<Database> formulas = {});

    // As FormulaBalanceSheetBuilder::build; the work table is left filtered.
    bool build(const QDate& date, double multiplier = 1.0);

    static QList<FieldDef> fields();
    // The rows marked "不显示" out of the view.
    static void filterHiddenRows(Table& work);

private:
    Table& m_work;
    FormulaEvaluator& m_ev;
    std::shared_ptr<Database> m_formulas;
};

} // namespace qw
