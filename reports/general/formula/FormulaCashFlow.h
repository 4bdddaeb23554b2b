#pragma once
// 现金流量表 and 财务比率分析表 from the user's formulas, each in one pass of
// the income-statement evaluator: a reference to a later row reads 0.
//
// The cash flow (CFLTBLN) gives per row an item with the amount of formula A
// beside a supplementary item with the amount of formula B, written like the
// other statements (empty for 0). The ratios (CWBLSZ) fill column A only:
// the result always with two decimals, "0.00" included; a row marked
// "不显示" is computed (others may read it) but filtered out of the view.
//
//   FormulaEvaluator ev(FormulaEvaluator::IncomeStatement);
//   FormulaCashFlowBuilder(work, ev).build(QDate(2026, 3, 31));
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>
#include <memory>

namespace qw {

class Database;
class FormulaEvaluator;
class Table;

inline const QString kCashFlowWorkTable = QStringLiteral("_F4O1NUREP");
inline const QString kNoCashFlowFormulas = QStringLiteral("请您先设定现金流量表的公式!");
inline const QString kRatiosWorkTable = QStringLiteral("_F4D2NUREP");
inline const QString kNoRatioFormulas = QStringLiteral("请您先设定财务比率分析表的公式!");

// The work table's columns, named once for the builders, the windows and
// their layouts.
namespace formulacashflowrows {
inline const QString kCflNo = QStringLiteral("CFL_NO");   // the formula row
inline const QString kCflName1 = QStringLiteral("CFL_NAME1");
inline const QString kSort1 = QStringLiteral("Sort1");
inline const QString kExpress1 = QStringLiteral("Express1");
inline const QString kCflName2 = QStringLiteral("CFL_NAME2");
inline const QString kSort2 = QStringLiteral("Sort2");
inline const QString kExpress2 = QStringLiteral("Express2");
inline const QString kFlag = QStringLiteral("Flag");
} // namespace formulacashflowrows

namespace formularatiorows {
inline const QString kSyNo = QStringLiteral("SY_NO");   // the formula row
inline const QString kSbjName = QStringLiteral("Sbj_name");
inline const QString kScaption = QStringLiteral("SCaption");
inline const QString kSrule = QStringLiteral("SRule");   // the result
inline const QString kIsvisible = QStringLiteral("IsVisible");   // 1: shown
inline const QString kFlag = QStringLiteral("Flag");
} // namespace formularatiorows

class FormulaCashFlowBuilder {
public:
    FormulaCashFlowBuilder(Table& work, FormulaEvaluator& evaluator, std::shared_ptr<Database> formulas = {});

    // The work table afresh, then the statement at the date (EAppErr outside
    // the open year). False, with the message shown, for an empty formula table.
    bool build(const QDate& date);

    static QList<FieldDef> fields();

private:
    Table& m_work;
    FormulaEvaluator& m_ev;
    std::shared_ptr<Database> m_formulas;
};

class FormulaRatiosBuilder {
public:
    // The evaluator is limited to column A: a reference to B is refused.
    FormulaRatiosBuilder(Table& work, FormulaEvaluator& evaluator, std::shared_ptr<Database> formulas = {});

    bool build(const QDate& date);

    static QList<FieldDef> fields();
    // The rows marked "不显示" out of the view.
    static void filterHiddenRows(Table& work);
    // A ratio's cell: the error text, or the result in two decimals.
    static QString resultText(double amount, const QString& error);

private:
    Table& m_work;
    FormulaEvaluator& m_ev;
    std::shared_ptr<Database> m_formulas;
};

} // namespace qw
