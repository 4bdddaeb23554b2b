#pragma once
// 资产负债表 from the user's formulas (ZCFZSD) at one date: per formula row
// the asset item with its year-beginning and period-end amounts (formulas A
// and B) beside the liability or equity item with its own (C and D), computed
// in two passes by the balance-sheet evaluator into the work table
// "_FZCFZREP". Amounts are texts: thousands separators and the amount
// decimals, empty for 0, the error text of a formula in its place.
//
//   FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);
//   FormulaBalanceSheetBuilder b(work, ev);
//   if (!b.build(QDate(2026, 3, 31))) ... no formulas: the user was told ...
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>
#include <memory>

namespace qw {

class Database;
class FormulaEvaluator;
class Table;

inline const QString kBalanceSheetWorkTable = QStringLiteral("_FZCFZREP");
inline const QString kNoBalanceSheetFormulas = QStringLiteral("请您先设定资产负债分析表的公式!");

// The work table's columns, named once for the builders, the windows and
// their layouts.
namespace formulabalancerows {   // also the consolidated balance sheet's
inline const QString kZcNo = QStringLiteral("ZC_NO");   // the formula row
inline const QString kDsbjName = QStringLiteral("DSBJ_NAME");   // assets
inline const QString kDsbjNo = QStringLiteral("DSBJ_NO");   // their line
inline const QString kDsbjAmt1 = QStringLiteral("DSBJ_AMT1");   // at the year's start
inline const QString kDsbjAmt2 = QStringLiteral("DSBJ_AMT2");   // at the date
inline const QString kCsbjName = QStringLiteral("CSBJ_NAME");   // liabilities and equity
inline const QString kCsbjNo = QStringLiteral("CSBJ_NO");
inline const QString kCsbjAmt1 = QStringLiteral("CSBJ_AMT1");
inline const QString kCsbjAmt2 = QStringLiteral("CSBJ_AMT2");
inline const QString kFlag = QStringLiteral("Flag");
} // namespace formulabalancerows

class FormulaBalanceSheetBuilder {
public:
    // The formulas come from `formulas` (the open year when not given).
    FormulaBalanceSheetBuilder(Table& work, FormulaEvaluator& evaluator, std::shared_ptr<Database> formulas = {});

    // The work table afresh, then the statement at the date (EAppErr outside
    // the open year). False, with the message shown, when the formula table
    // holds no row; the work table is then left empty.
    bool build(const QDate& date, double multiplier = 1.0);

    static QList<FieldDef> fields();

private:
    Table& m_work;
    FormulaEvaluator& m_ev;
    std::shared_ptr<Database> m_formulas;
};

} // namespace qw
