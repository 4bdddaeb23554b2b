/*
 * Composes each statement's vocabulary from shared lists and supplies the strict readings of
 * numbers, months and dates that go with it. The vocabularies are built on the first call of of()
 * and handed out by reference, so callers share one constant copy for the life of the program. The
 * readers report failure through their result and raise no error themselves.
 */
#include "reports/general/formula/FormulaLanguage.h"

namespace qw {

namespace {

QStringList commonRelations()
{
    return {QStringLiteral(".B"),  QStringLiteral(".DB"), QStringLiteral(".CB"), QStringLiteral(".AB"),
            QStringLiteral(".E"),  QStringLiteral(".DE"), QStringLiteral(".CE"), QStringLiteral(".AE"),
            QStringLiteral(".DF"), QStringLiteral(".CF"), QStringLiteral(".DL"), QStringLiteral(".CL"),
            QStringLiteral(".SN"), QStringLiteral(".SY")};
}

const QStringList kFunctions = {QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"),
                                QStringLiteral("ROUND"), QStringLiteral("AVG")};
const QStringList kCategory = {QStringLiteral(".MB"), QStringLiteral(".ME")};
const QStringList kProject = {QStringLiteral(".IN"), QStringLiteral(".OUT")};

// One switch sets three things together: with products a formula may hold "*", "/" and constants,
// without them only "+" and "-" between terms and no constants.
FormulaVocabulary make(FormulaStatement s, QStringList relations, bool withProducts, const QString& columns)
{
    FormulaVocabulary v;
    v.statement = s;
    v.relations = std::move(relations);
    v.functions = kFunctions;
    v.signs = withProducts ? QStringLiteral("+-*/():@.,") : QStringLiteral("+-():@.,");
    v.operators = withProducts ? QStringLiteral("+-*/") : QStringLiteral("+-");
    v.numbers = withProducts;
    v.columns = columns;
    return v;
}

} // namespace

const FormulaVocabulary& FormulaVocabulary::of(FormulaStatement statement)
{
    static const FormulaVocabulary balance =
        make(FormulaStatement::BalanceSheet, commonRelations() + kCategory, false, QStringLiteral("ABCD"));
    static const FormulaVocabulary income =
        make(FormulaStatement::IncomeStatement, commonRelations(), true, QStringLiteral("AB"));
    static const FormulaVocabulary cash =
        make(FormulaStatement::CashFlow, commonRelations() + kProject, false, QStringLiteral("AB"));
    static const FormulaVocabulary ratios =
        make(FormulaStatement::Ratios, commonRelations() + kProject + kCategory, true, QStringLiteral("A"));
    switch (statement) {
    case FormulaStatement::BalanceSheet:
        return balance;
    case FormulaStatement::IncomeStatement:
        return income;
    case FormulaStatement::CashFlow:
        return cash;
    case FormulaStatement::Ratios:
        break;
    }
    // Reached for the ratios through the break above; standing after the switch, it gives every
    // path a result.
    return ratios;
}

namespace {

bool digitsOnly(const QString& text, int maxDigits)
{
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    // Comparing with the ASCII digits refuses signs, decimal points, exponents and full-width
    // digits alike.
    for (const QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

} // namespace

qsizetype FormulaControlCharacterAt(const QString& formula)
{
    for (qsizetype i = 0; i < formula.size(); ++i)
        if (formula.at(i).category() == QChar::Other_Control)
            return i;
    return -1;
}

bool FormulaNumber(const QString& text, double& value)
{
    // Fifteen digits stay below 2^53, so the double holds each accepted constant exactly. On
    // refusal value is left untouched.
    if (!digitsOnly(text, 15))
        return false;
    value = text.toDouble();
    return true;
}

bool FormulaMonth(const QString& text, int& month)
{
    // Six digits cannot overflow an int. Leading zeros pass, so "03" gives 3, while "13" is
    // refused although month has then been written.
    if (!digitsOnly(text, 6))
        return false;
    month = text.toInt();
    return month >= 1 && month <= 12;
}

const QStringList& AllFormulaRelations()
{
    static const QStringList all = commonRelations() + kProject + kCategory;
    return all;
}

FormulaPoint ClosingPoint(const QDate& r)
{
    // 31 March 2026 gives 1 April, exclusive. For 31 December 2026 the next day lies in 2027, so
    // the date itself is returned, inclusive.
    const QDate next = r.addDays(1);
    if (next.year() == r.year())
        return {next, false};
    return {r, true};
}

// Month 3 of 2026 gives 1 March, exclusive, the same point as the closing of 28 February. A month
// outside 1 to 12 would make an invalid date.
FormulaPoint OpeningPoint(const QDate& r, int month) { return {QDate(r.year(), month, 1), false}; }

} // namespace qw
