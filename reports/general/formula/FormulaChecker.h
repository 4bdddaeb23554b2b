#pragma once
// What the formula editors check before a formula is saved, so that nothing
// is stored that the evaluator cannot read: brackets, function names,
// relations, month suffixes, the accounts, categories and projects named,
// and row references ("A12": one of the statement's columns, a row from 1 to
// the table's highest row number less one). The balance-sheet,
// income-statement and cash-flow editors check with their own statement's
// vocabulary; the ratio editor saves unchecked. What passes is read by the evaluator as written:
// an account term is "(reference).relation" with an optional "@month", a
// function's ranges run down one column from the first row to the last, a
// formula does not end in an operator. The check is linear in the formula's
// length, each reference looked up once.
//
//   FormulaChecker check(FormulaStatement::BalanceSheet);
//   const FormulaCheck c = check.CheckExpress("(1001).B@13");   // {4, "13"}
//   if (c.code) ShowMsg(FormulaChecker::message(c), 2);
#include "reports/general/formula/FormulaBooks.h"
#include "reports/general/formula/FormulaLanguage.h"

#include <QString>

namespace qw {

// Code 0: correct. 1 account, 2 relation, 3 function, 4 month, 5 brackets,
// 6 row reference, 7 project, 8 category, 9 "*" or "/" in a balance-sheet
// formula (which only adds and subtracts), 10 a control character (text: its
// place, from 1); text: what was refused. Code 5 also stands for brackets
// that do not pair a reference or a function's arguments: an account or a
// range without them ("2001.B", "(1001).B+1001:"), an operator inside them.
struct FormulaCheck {
    int code = 0;
    QString text;
    bool operator==(const FormulaCheck&) const = default;
};

class FormulaChecker {
public:
    // The formula table's rows give the highest row number, read at each check.
    explicit FormulaChecker(FormulaStatement statement, FormulaBooks books = FormulaBooks());

    const FormulaVocabulary& vocabulary() const { return m_vocab; }

    FormulaCheck CheckExpress(const QString& formula) const;
    // As many "(" as ")".
    static bool CheckBracket(const QString& formula);
    // The message of a refusal (ValidateExpressEdit), empty for code 0.
    static QString message(const FormulaCheck& check);

private:
    struct Scan;

    const FormulaVocabulary& m_vocab;
    FormulaBooks m_books;
};

} // namespace qw
