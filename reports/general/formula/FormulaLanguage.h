#pragma once
// The language of the user-defined statements: which relations, functions,
// signs and columns each statement's formulas may use, the error texts of the
// evaluator, and the points in time a term reads its balances at.
//
// A formula is upper case, without blanks, read strictly from left to right:
//   (1001).B   (1001:1002).CE@1   (11).MB   A15+A19-A29   SUM(A31:A33)
#include <QDate>
#include <QString>
#include <QStringList>

namespace qw {

// The four statements defined by formula tables.
enum class FormulaStatement { BalanceSheet, IncomeStatement, CashFlow, Ratios };

// What one statement's formulas may contain.
struct FormulaVocabulary {
    FormulaStatement statement = FormulaStatement::BalanceSheet;
    QStringList relations;   // ".B", ".DB", ...
    QStringList functions;   // "SUM", "MIN", "MAX", "ROUND", "AVG"
    QString signs;           // the characters that separate tokens
    QString columns;         // the letters of row references: "ABCD", "AB", "A"
    // The checker splits terms at these operators ("+-", or "+-*/").
    QString operators;
    bool numbers = false;    // a constant may stand for a term

    static const FormulaVocabulary& of(FormulaStatement statement);
};

// Readings that the checker and the evaluator share, so that what one
// accepts the other reads the same way.
// A constant: 1 to 15 digits (more would not be an amount), nothing else.
bool FormulaNumber(const QString& text, double& value);
// A month suffix after "@": 1 to 12 in digits.
bool FormulaMonth(const QString& text, int& month);
// The place (from 0) of the first control character, which no formula
// holds (a NUL or a tab pasted in cannot be seen in the edit); -1 when none.
qsizetype FormulaControlCharacterAt(const QString& formula);
// Every relation code of any statement: ".B" ... ".SY", ".IN", ".OUT", ".MB", ".ME".
const QStringList& AllFormulaRelations();

// The evaluator's error texts, shown in a result cell in place of the amount.
inline const QString kFormulaError = QStringLiteral("#公式错误");
inline const QString kRowRangeError = QStringLiteral("#合计区间错误");
inline const QString kMonthError = QStringLiteral("#期初月份错误");
inline const QString kSumColumnsError = QStringLiteral("#求和区间不同");

// A point in time: lines dated before it count, lines dated on it only when
// inclusive.
struct FormulaPoint {
    QDate date;
    bool inclusive = false;
    bool operator==(const FormulaPoint&) const = default;
};

// Everything up to and including R while staying inside R's year: the next
// day, exclusive, or 31 December itself, inclusive.
FormulaPoint ClosingPoint(const QDate& statementDate);
// The opening of month n (1 to 12) of R's year: its first day, exclusive.
FormulaPoint OpeningPoint(const QDate& statementDate, int month);

} // namespace qw
