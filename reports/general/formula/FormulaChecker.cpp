#include "reports/general/formula/FormulaChecker.h"

#include "reports/general/formula/FormulaTables.h"

namespace qw {

namespace {

// A number written in digits only: a blank or a sign refuses it.
int digitsValue(const QString& text, bool& ok)
{
    ok = !text.isEmpty() && text.size() <= 6;
    for (const QChar c : text)
        ok = ok && c >= QLatin1Char('0') && c <= QLatin1Char('9');
    return ok ? text.toInt() : 0;
}

} // namespace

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
    default:
        return {};
    }
}

bool FormulaChecker::rowReferenceOk(const QString& token) const
{
    if (token.isEmpty() || !m_vocab.columns.contains(token.at(0)))
        return false;
    bool ok = false;
    const int n = digitsValue(token.mid(1), ok);
    // The last row cannot be referenced.
    return ok && n >= 1 && n <= HighestRowNumber(m_books.database(), m_vocab.statement) - 1;
}

FormulaCheck FormulaChecker::checkReference(const QString& formula, const QString& token) const
{
    if (!formula.contains(QLatin1Char('.')))
        return rowReferenceOk(token) ? FormulaCheck{} : FormulaCheck{6, token};
    const bool categories = formula.contains(QLatin1String("MB")) || formula.contains(QLatin1String("ME"));
    const bool projects = formula.contains(QLatin1String("IN")) || formula.contains(QLatin1String("OUT"));
    switch (m_vocab.statement) {
    case FormulaStatement::BalanceSheet:
        if (categories)
            return m_books.MidClassExists(token) ? FormulaCheck{} : FormulaCheck{8, token};
        break;
    case FormulaStatement::CashFlow:
        if (projects)
            return m_books.ProjectExists(token) ? FormulaCheck{} : FormulaCheck{7, token};
        break;
    case FormulaStatement::Ratios:
        if (categories)
            return m_books.MidClassExists(token) ? FormulaCheck{} : FormulaCheck{8, token};
        if (projects)
            return m_books.ProjectExists(token) ? FormulaCheck{} : FormulaCheck{7, token};
        break;
    case FormulaStatement::IncomeStatement:
        break;
    }
    return m_books.SubjectExists(token) ? FormulaCheck{} : FormulaCheck{1, token};
}

FormulaCheck FormulaChecker::CheckExpress(const QString& formulaIn) const
{
    const QString formula = formulaIn.trimmed().toUpper();
    if (formula.isEmpty())
        return {};
    if (!CheckBracket(formula))
        return {5, QString()};
    if (m_vocab.statement == FormulaStatement::BalanceSheet) {
        for (const QChar op : {QLatin1Char('*'), QLatin1Char('/')})
            if (formula.contains(op))
                return {9, QString(op)};
    }
    const bool withDot = formula.contains(QLatin1Char('.'));
    const QString& signs = m_vocab.signs;

    // Terms are split at the operators the editor knows.
    QStringList segments{QString()};
    for (const QChar c : formula) {
        if (m_vocab.operators.contains(c))
            segments << QString();
        else
            segments.last() += c;
    }

    for (const QString& seg : segments) {
        QString token;
        for (const QChar c : seg) {
            if (!signs.contains(c)) {
                token += c;
                continue;
            }
            if (c == QLatin1Char(':') || c == QLatin1Char(',') || c == QLatin1Char(')')) {
                const FormulaCheck r = checkReference(formula, token);
                if (r.code)
                    return r;
                token.clear();
            } else if (c == QLatin1Char('(')) {
                if (!token.isEmpty() && !m_vocab.functions.contains(token))
                    return {3, token};
                token.clear();
            } else if (c == QLatin1Char('.')) {
                token = QStringLiteral(".");
            } else if (c == QLatin1Char('@')) {
                if (!m_vocab.relations.contains(token))
                    return {2, token};
                token = QStringLiteral("@");
            }
        }
        if (seg.isEmpty())
            continue;
        const bool endsInSign = signs.contains(seg.back());
        if (!endsInSign) {
            if (!withDot) {
                if (rowReferenceOk(token))
                    continue;
                bool number = false;
                token.toDouble(&number);
                if (m_vocab.numbers && number)
                    continue;
                return {6, token};
            }
            if (token.startsWith(QLatin1Char('@'))) {
                bool ok = false;
                const int month = digitsValue(token.mid(1), ok);
                if (!ok || month < 1 || month > 12)
                    return {4, token.mid(1)};
            } else if (!m_vocab.relations.contains(token)) {
                return {2, token};
            }
        } else if (seg.contains(QLatin1Char('.')) && !token.isEmpty()) {
            // A relation cut short by a sign: "(1001).B@".
            if (token.startsWith(QLatin1Char('@')))
                return {4, token.mid(1)};
            if (!m_vocab.relations.contains(token))
                return {2, token};
        }
    }
    return {};
}

} // namespace qw
