#pragma once
// 资产负债合并表 and 损益合并表: the open company's balance-sheet or
// income-statement formulas run on the books of each ticked company of the
// data root's company list, every term multiplied by the rate of that
// company's base currency, and summed cell by cell.
//
// Each company is read through its own year folder: the program's year
// database is pointed at it under a guard that puts it back on every exit,
// and the evaluator forgets what it kept of the previous company.
//
//   auto companies = ConsolidationCompanies::read();     // the company grid
//   ConsolidationCompanies::fillMonthRates(companies, date);
//   if (!ConsolidationCompanies::CheckCompanyCurrency(companies, kind)) return;
//   FormulaConsolidationBuilder(work, ev).build(date, companies);
#include "frame/data/FieldDefs.h"
#include "reports/general/formula/FormulaEvaluator.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace qw {

class Table;

inline const QString kConsolidatedBalanceSheetWorkTable = QStringLiteral("_FZCFZHBRP");
inline const QString kConsolidatedIncomeWorkTable = QStringLiteral("_FSYFXHBRP");
// The tick of the company grid's first column.
inline const QString kCompanyTick = QStringLiteral("＊");

// One row of the company grid.
struct ConsolidationCompany {
    bool ticked = false;
    QString no;         // CMP_NO
    QString abbr;       // CMP_AB
    QString currency;   // its base currency (ERATE 1), empty when unknown
    QString dir;        // DB_DIR
    QString rate;       // "%.4f"; the open company "1.00"
    bool operator==(const ConsolidationCompany&) const = default;
};

namespace ConsolidationCompanies {

// FillCompanyGrid: every company of the list in table order, the open one
// ticked; base currencies and the rates of January read from the companies'
// year folders of the open year.
QList<ConsolidationCompany> read();
// The company's year folder of the open year; empty for a folder name that
// is not one.
QString yearFolder(const QString& dir);
// The month's rate field of ACDOL: "ERATE" in January, else "ERATE2".."ERATE12".
QString rateField(const QDate& date);
// The rate of every other company's base currency in the open company's
// currencies at the date's month ("%.4f"; "0.0000" when it has none).
void fillMonthRates(QList<ConsolidationCompany>& companies, const QDate& date);
// The ticked companies in order: a missing base currency or year folder is
// told (information) and gives false.
bool CheckCompanyCurrency(const QList<ConsolidationCompany>& companies, FormulaEvaluator::Kind kind);
// The open company's abbreviation, for the messages.
QString openCompanyAbbr(const QList<ConsolidationCompany>& companies);

} // namespace ConsolidationCompanies

// The work table's columns, named once for the builders, the windows and
// their layouts.
namespace consolidatedincomerows {
inline const QString kSbjNo = QStringLiteral("SBJ_NO");   // the formula row
inline const QString kDsbjName = QStringLiteral("DSBJ_NAME");
inline const QString kDsbjNo = QStringLiteral("DSBJ_NO");   // the line
inline const QString kDsbjAmt1 = QStringLiteral("DSBJ_AMT1");   // the period
inline const QString kDsbjAmt2 = QStringLiteral("DSBJ_AMT2");   // the year so far
inline const QString kKsmark = QStringLiteral("KSMark");
inline const QString kFlag = QStringLiteral("Flag");
} // namespace consolidatedincomerows

class FormulaConsolidationBuilder {
public:
    // The evaluator's kind chooses the statement.
    FormulaConsolidationBuilder(Table& work, FormulaEvaluator& evaluator);

    // The work table afresh, then the sum over the ticked companies at the
    // date. A cell that got an error text from any company keeps it; a cell
    // no company gave a value other than 0 stays empty. False, with the
    // message shown, for an empty formula table of the open company.
    bool build(const QDate& date, const QList<ConsolidationCompany>& companies);

    static QList<FieldDef> fields(FormulaEvaluator::Kind kind);

    // Called with each company once the year database points at it (tests
    // make a run fail there).
    std::function<void(const ConsolidationCompany&)> onCompany;

private:
    Table& m_work;
    FormulaEvaluator& m_ev;
};

} // namespace qw
