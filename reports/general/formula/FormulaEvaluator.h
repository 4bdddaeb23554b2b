#pragma once
// Turns one formula text into an amount, or into an error text, for one
// statement run at a date. Two readings exist: the income statement's
// (CalcSYFXExpress: columns A and B, "*" and "/", numbers, project terms),
// used also by the cash flow and the ratios, and the balance sheet's
// (CalcZCFZExpress: columns A to D, "+" and "-" only, category terms).
//
//   FormulaEvaluator ev(FormulaEvaluator::BalanceSheet);      // the open year
//   ev.setStatementDate(QDate(2026, 3, 31));
//   ev.sizeColumns(rowCount);          // the statement run does this
//   double v = ev.CalcExpress("(1131).DB-(1139).CB", 1);
//   if (!ev.errorText().isEmpty()) ... shown in place of the amount ...
//
// Reading is strictly left to right without precedence: A1+A2*A3 is
// (A1 + A2) x A3; "/" by a term not above 0 gives 0. Row references read the
// column arrays that the statement run fills (row n of column A: "An"); they
// must name one of the evaluator's columns and a row below the statement's
// last one, else "#合计区间错误". The operator before a function applies to
// its value, and a function of one argument ("SUM(A5)") is that argument.
// What the editors' checker refuses is an error here, never a silent 0 or
// a wrong sign: a relation not in the list or an account outside brackets
// ("2001.B"), a range of accounts outside brackets ("(1001).B+1001:") or a
// control character is "#公式错误", a range of rows outside a function
// ("A1:A3"), a range that runs up ("SUM(A9:A1)") or a
// constant that is not 1 to 15 digits ("1E308", "INF") "#合计区间错误", and
// a result beyond what a double holds "#公式错误" with 0. A last operator
// ("A1+") adds no term.
// Term values are kept for the run: both passes read the books once.
#include "reports/general/formula/FormulaBooks.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace qw {

class FormulaEvaluator {
public:
    enum Kind { IncomeStatement, BalanceSheet };

    explicit FormulaEvaluator(Kind kind, FormulaBooks books = FormulaBooks());

    Kind kind() const { return m_kind; }
    // The letters of the column arrays: "AB" or "ABCD".
    const QString& columns() const { return m_columns; }
    // Keeps only the first letters of the columns (the ratios: "A"); a
    // reference to another column is then refused. The arrays are sized anew.
    void limitColumns(const QString& letters);
    FormulaBooks& books() { return m_books; }
    void setBooks(const FormulaBooks& books);

    // R (StatementDate, BalanceSheetDate): the date the terms are read at.
    void setStatementDate(const QDate& date);
    const QDate& statementDate() const { return m_date; }

    // One array per column with rowCount + 1 entries, all 0 (entry 0 is
    // never written); rowCount is the number of rows of the formula table.
    void sizeColumns(int rowCount);
    int rowCount() const { return m_rowCount; }
    // 0 outside the arrays.
    double columnValue(int column, int row) const;
    // False (nothing stored) outside the arrays.
    bool storeColumnValue(int column, int row, double value);

    // The reading of the evaluator's kind; CalcSYFXExpress and CalcZCFZExpress
    // name the two.
    double CalcExpress(const QString& formula, double multiplier);
    double CalcSYFXExpress(const QString& formula, double multiplier) { return CalcExpress(formula, multiplier); }
    double CalcZCFZExpress(const QString& formula, double multiplier) { return CalcExpress(formula, multiplier); }
    // FormulaErrorText: the error of the formula last read, or empty.
    const QString& errorText() const { return m_error; }

    // Forgets the term values kept so far (the books changed).
    void clearKeptTerms();

private:
    struct Reader;
    enum class Relation { None, Balance, DebitBalance, CreditBalance, AbsBalance, DebitYear, CreditYear,
                          DebitMonth, CreditMonth, Inflow, Outflow, NetMonth, NetYear, Category };
    // The relation of a code written exactly as listed (".B", ".DE@", no: ".BX").
    static Relation relationOf(const QString& code);
    bool checkReference(Reader& r, const QString& ref);
    bool rowReference(const QString& ref, int& column, int& row) const;
    // One term; false when reading must stop.
    bool term(Reader& r, double multiplier);
    double relationValue(Relation rel, const QString& first, const QString& ref, bool debitSide, int month);
    double functionValue(const Reader& r, bool& computed);

    Kind m_kind;
    QString m_columns;
    FormulaBooks m_books;
    QDate m_date;
    int m_rowCount = 0;
    std::vector<std::vector<double>> m_values;
    QString m_error;
    QHash<QString, double> m_terms;
    QHash<QString, int> m_refs;   // reference checks: 0 missing, 1 debit side, 2 credit side
};

} // namespace qw
