#include "reports/general/formula/FormulaChecker.h"

#include "reports/general/formula/FormulaTables.h"

#include <QHash>

#include <optional>

namespace qw {

FormulaChecker::FormulaChecker(FormulaStatement statement, FormulaBooks books)
    : m_vocab(FormulaVocabulary::of(statement)), m_books(std::move(books))
{
}

bool FormulaChecker::CheckBracket(const QString& formula)
{
    return formula.count(QLatin1Char('(')) == formula.count(QLatin1Char(')'));
}

QString FormulaChecker::message(const FormulaCheck& c)
{
    switch (c.code) {
    case 1:
        return QStringLiteral("取数科目【%1】不存在,请检查!").arg(c.text);
    case 2:
        return QStringLiteral("取数关系【%1】不存在,请检查!").arg(c.text);
    case 3:
        return QStringLiteral("内置函数【%1】不存在,请检查!").arg(c.text);
    case 4:
        return QStringLiteral("期初月份【%1】不正确,请检查!").arg(c.text);
    case 5:
        return QStringLiteral("括号不匹配,请检查!");
    case 6:
        return QStringLiteral("合计项目【%1】不正确,请检查!").arg(c.text);
    case 7:
        return QStringLiteral("取数专案【%1】不存在,请检查!").arg(c.text);
    case 8:
        return QStringLiteral("取数科目类别【%1】不存在,请检查!").arg(c.text);
    case 9:
        return QStringLiteral("资产负债表公式只能加减, 运算符【%1】不能使用,请检查!").arg(c.text);
    case 10:
        return QStringLiteral("公式第【%1】个字符是控制字符,请检查!").arg(c.text);
    default:
        return {};
    }
}

// One check of one formula: its kind (row references or accounts, and for
// accounts categories or projects) decided once, the highest row number read
// once, each reference looked up once.
struct FormulaChecker::Scan {
    const FormulaChecker& checker;
    const QString& f;
    const FormulaVocabulary& vocab;
    bool withDot = false;
    bool categories = false;
    bool projects = false;
    int highestRow = -1;
    QHash<QString, FormulaCheck> references;

    Scan(const FormulaChecker& c, const QString& formula) : checker(c), f(formula), vocab(c.m_vocab)
    {
        withDot = f.contains(QLatin1Char('.'));
        categories = f.contains(QLatin1String("MB")) || f.contains(QLatin1String("ME"));
        projects = f.contains(QLatin1String("IN")) || f.contains(QLatin1String("OUT"));
    }

    // "A12": the column letter and the row, which lies below the last row.
    bool rowReference(const QString& token, int* column = nullptr, int* row = nullptr)
    {
        if (token.size() < 2 || !vocab.columns.contains(token.at(0)))
            return false;
        double number = 0;
        if (!FormulaNumber(token.mid(1), number) || number > 999999)
            return false;
        const int n = int(number);
        if (highestRow < 0)
            highestRow = HighestRowNumber(checker.m_books.database(), vocab.statement);
        if (n < 1 || n > highestRow - 1)
            return false;
        if (column)
            *column = int(vocab.columns.indexOf(token.at(0)));
        if (row)
            *row = n;
        return true;
    }

    FormulaCheck reference(const QString& token)
    {
        if (!withDot)
            return rowReference(token) ? FormulaCheck{} : FormulaCheck{6, token};
        const auto kept = references.constFind(token);
        if (kept != references.cend())
            return *kept;
        const FormulaBooks& b = checker.m_books;
        FormulaCheck r;
        bool decided = false;
        switch (vocab.statement) {
        case FormulaStatement::BalanceSheet:
            if (categories) {
                r = b.MidClassExists(token) ? FormulaCheck{} : FormulaCheck{8, token};
                decided = true;
            }
            break;
        case FormulaStatement::CashFlow:
            if (projects) {
                r = b.ProjectExists(token) ? FormulaCheck{} : FormulaCheck{7, token};
                decided = true;
            }
            break;
        case FormulaStatement::Ratios:
            if (categories) {
                r = b.MidClassExists(token) ? FormulaCheck{} : FormulaCheck{8, token};
                decided = true;
            } else if (projects) {
                r = b.ProjectExists(token) ? FormulaCheck{} : FormulaCheck{7, token};
                decided = true;
            }
            break;
        case FormulaStatement::IncomeStatement:
            break;
        }
        if (!decided)
            r = b.SubjectExists(token) ? FormulaCheck{} : FormulaCheck{1, token};
        references.insert(token, r);
        return r;
    }

    // A function's arguments: a ":" joins two rows of one column, the first
    // not below the second, and no third.
    FormulaCheck ranges(const QStringList& args, const QString& seps)
    {
        for (int i = 0; i < seps.size(); ++i) {
            if (seps.at(i) != QLatin1Char(':'))
                continue;
            QString text = args.at(i) + QLatin1Char(':') + args.at(i + 1);
            if (i + 1 < seps.size() && seps.at(i + 1) == QLatin1Char(':'))
                return {6, text + QLatin1Char(':') + args.at(i + 2)};
            int c1 = 0, n1 = 0, c2 = 0, n2 = 0;
            rowReference(args.at(i), &c1, &n1);
            rowReference(args.at(i + 1), &c2, &n2);
            if (c1 != c2 || n2 < n1)
                return {6, text};
        }
        return {};
    }

    // The text from position i to the end of its term.
    QString restOfTerm(int i) const
    {
        int j = i;
        while (j < f.size() && !vocab.operators.contains(f.at(j)))
            ++j;
        return f.mid(i, j - i);
    }

    // The last token of a term, checked when the term ends; `last` is its
    // last character, none for an empty term.
    FormulaCheck endOfTerm(const QString& token, std::optional<QChar> last, bool termHasDot)
    {
        if (!last)
            return {};
        if (!vocab.signs.contains(*last)) {
            if (!withDot) {
                double number = 0;
                if (rowReference(token) || (vocab.numbers && FormulaNumber(token, number)))
                    return {};
                return {6, token};
            }
            if (token.startsWith(QLatin1Char('@'))) {
                int month = 0;
                return FormulaMonth(token.mid(1), month) ? FormulaCheck{} : FormulaCheck{4, token.mid(1)};
            }
            return vocab.relations.contains(token) ? FormulaCheck{} : FormulaCheck{2, token};
        }
        if (termHasDot && !token.isEmpty()) {
            // A relation cut short by a sign: "(1001).B@", "(1001).".
            if (token.startsWith(QLatin1Char('@')))
                return {4, token.mid(1)};
            if (!vocab.relations.contains(token))
                return {2, token};
        }
        return {};
    }

    FormulaCheck run()
    {
        const int n = int(f.size());
        int depth = 0;
        QString token;
        QStringList args;   // a function's row references
        QString seps;       // the signs between them
        std::optional<QChar> prev;   // the character before, within the term
        bool termHasDot = false;
        int openedAt = -1;  // the last "("
        int rangeSigns = 0; // ":" and "," since it
        for (int i = 0; i < n; ++i) {
            const QChar c = f.at(i);
            if (vocab.operators.contains(c)) {
                if (depth > 0)
                    return {5, QString()};
                if (const FormulaCheck r = endOfTerm(token, prev, termHasDot); r.code)
                    return r;
                if (i == n - 1) {
                    // Nothing after the last operator.
                    const QString text = token + c;
                    if (!withDot)
                        return {6, text};
                    if (token.startsWith(QLatin1Char('@')))
                        return {4, text.mid(1)};
                    return {2, text};
                }
                token.clear();
                prev.reset();
                termHasDot = false;
                continue;
            }
            if (!vocab.signs.contains(c)) {
                token += c;
                prev = c;
                continue;
            }
            if (c == QLatin1Char(':') || c == QLatin1Char(',')) {
                // Ranges and lists stand in brackets only: the evaluator would
                // read "(1001).B+1001:" as "(1001).B".
                if (depth == 0)
                    return withDot ? FormulaCheck{5, QString()} : FormulaCheck{6, token + c};
                // A range of accounts has two ends; the evaluator would drop the first of three.
                if (withDot && ++rangeSigns > 1) {
                    const int close = int(f.indexOf(QLatin1Char(')'), i));
                    return {1, f.mid(openedAt + 1, (close < 0 ? n : close) - openedAt - 1)};
                }
                if (const FormulaCheck r = reference(token); r.code)
                    return r;
                if (!withDot) {
                    args << token;
                    seps += c;
                }
                token.clear();
            } else if (c == QLatin1Char(')')) {
                if (depth == 0)
                    return {5, QString()};
                if (const FormulaCheck r = reference(token); r.code)
                    return r;
                --depth;
                const QString ref = token;
                token.clear();
                const QChar next = i + 1 < n ? f.at(i + 1) : QChar();
                if (withDot) {
                    // A reference in brackets is followed by its relation.
                    if (next != QLatin1Char('.'))
                        return {2, restOfTerm(i + 1)};
                } else {
                    args << ref;
                    if (const FormulaCheck r = ranges(args, seps); r.code)
                        return r;
                    args.clear();
                    seps.clear();
                    // A function's value ends its term.
                    if (!next.isNull() && !vocab.operators.contains(next))
                        return {6, restOfTerm(i + 1)};
                }
            } else if (c == QLatin1Char('(')) {
                if (depth > 0)
                    return {5, QString()};
                // Row formulas call functions; an account's brackets follow nothing:
                // the evaluator cannot read a function in an account formula.
                if (withDot ? !token.isEmpty() : !vocab.functions.contains(token))
                    return {3, token};
                ++depth;
                openedAt = i;
                rangeSigns = 0;
                token.clear();
            } else if (c == QLatin1Char('.')) {
                termHasDot = true;
                if (token.startsWith(QLatin1Char('.')) || token.startsWith(QLatin1Char('@')))
                    token += c;   // part of the relation or month as written: refused with it
                else if (!token.isEmpty() || prev != QLatin1Char(')'))
                    return {5, QString()};   // an account not in brackets: "2001.B"
                else
                    token = QStringLiteral(".");
            } else if (c == QLatin1Char('@')) {
                if (!vocab.relations.contains(token))
                    return {2, token};
                token = QStringLiteral("@");
            }
            prev = c;
        }
        return endOfTerm(token, prev, termHasDot);
    }
};

FormulaCheck FormulaChecker::CheckExpress(const QString& formulaIn) const
{
    const QString formula = formulaIn.trimmed().toUpper();
    if (formula.isEmpty())
        return {};
    // Unseen in the edit: the place is named instead.
    if (const qsizetype at = FormulaControlCharacterAt(formula); at >= 0)
        return {10, QString::number(at + 1)};
    if (!CheckBracket(formula))
        return {5, QString()};
    if (m_vocab.statement == FormulaStatement::BalanceSheet) {
        for (const QChar op : {QLatin1Char('*'), QLatin1Char('/')})
            if (formula.contains(op))
                return {9, QString(op)};
    }
    return Scan(*this, formula).run();
}

} // namespace qw
