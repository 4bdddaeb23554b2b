/*
 * Computes the amount of one statement cell from its formula text. CalcExpress scans the text
 * once, gathers each term in a Reader, and hands it to term, which adds, multiplies or divides it
 * into a running amount. Terms are account, category or project figures from the books, cells of
 * rows already stored through storeColumnValue, functions over such cells, or constants. Figures
 * from the books and reference checks are kept between formulas, so they must be forgotten
 * whenever the books or the date change. Rows must be stored before a formula that refers to them
 * is computed, as an unfilled cell reads 0.
 */
#include "reports/general/formula/FormulaEvaluator.h"

#include <cmath>

namespace qw {

namespace {

const QStringList kFunctionNames = {QStringLiteral("SUM"), QStringLiteral("MIN"), QStringLiteral("MAX"),
                                    QStringLiteral("ROUND"), QStringLiteral("AVG")};

bool isOperator(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('*') || c == QLatin1Char('/');
}

// Characters that never join a reference or a head.
bool isStructural(QChar c)
{
    return isOperator(c) || c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char(',')
        || c == QLatin1Char(':');
}

bool isFunctionName(const QString& head) { return kFunctionNames.contains(head.trimmed().toUpper()); }

QChar firstOf(const QString& head) { return head.isEmpty() ? QChar() : head.at(0); }

} // namespace

// What the reader keeps while it scans one formula.
struct FormulaEvaluator::Reader {
    // ref and head grow together during the scan: characters go to ref until a relation's dot
    // appears, and to head from then on.
    QString ref;        // T: the reference being read
    QString head;       // H: an operator, a relation with its month, or a function name
    QString first;      // F: the first end of a range
    QChar pending;      // P: the operator that ends the term
    QChar functionOp = QLatin1Char('+');   // the operator written before a function
    // True from the relation's dot to the end of the term.
    bool dot = false;
    // The side of the account checked last; for a range that is its second end.
    bool debitSide = true;
    double amount = 0;
    QStringList args;   // a function's row references
    QString separators; // between each two of them: ',' or ':'
    // This flag and the two below are set once for the whole formula, not for each term.
    bool accountFormula = false;
    bool categoryRefs = false;
    bool projectRefs = false;
};

FormulaEvaluator::FormulaEvaluator(Kind kind, FormulaBooks books)
    : m_kind(kind),
      m_columns(kind == BalanceSheet ? QStringLiteral("ABCD") : QStringLiteral("AB")),
      m_books(std::move(books))
{
    // Gives each column its spare slot 0, so the arrays exist before the row count is known.
    sizeColumns(0);
}

void FormulaEvaluator::setBooks(const FormulaBooks& books)
{
    // Kept terms carry no mark of the books they came from, so without the clearing the new books
    // would answer with the old figures.
    m_books = books;
    clearKeptTerms();
}

void FormulaEvaluator::setStatementDate(const QDate& date)
{
    // The date is not part of a kept term's key, so a new date must drop them. Setting the same
    // date again keeps them.
    if (date != m_date)
        clearKeptTerms();
    m_date = date;
}

void FormulaEvaluator::limitColumns(const QString& letters)
{
    // Only a leading part of the letters is accepted, such as "AB" of "ABCD", so that a column's
    // index stays the same. Accepting it also empties the stored cells.
    if (letters.isEmpty() || !m_columns.startsWith(letters))
        return;
    m_columns = letters;
    sizeColumns(m_rowCount);
}

void FormulaEvaluator::clearKeptTerms()
{
    m_terms.clear();
    m_refs.clear();
}

void FormulaEvaluator::sizeColumns(int rowCount)
{
    m_rowCount = std::max(0, rowCount);
    // Resets every cell to 0. One slot more than the row count lets rows be indexed from 1.
    m_values.assign(size_t(m_columns.size()), std::vector<double>(size_t(m_rowCount) + 1, 0.0));
}

double FormulaEvaluator::columnValue(int column, int row) const
{
    // Anything outside the arrays reads as 0 instead of failing.
    if (column < 0 || column >= int(m_values.size()) || row < 0 || row >= int(m_values[size_t(column)].size()))
        return 0;
    return m_values[size_t(column)][size_t(row)];
}

bool FormulaEvaluator::storeColumnValue(int column, int row, double value)
{
    // Row 0 is refused here although columnValue can read it, so slot 0 keeps its 0.
    if (column < 0 || column >= int(m_values.size()) || row < 1 || row >= int(m_values[size_t(column)].size()))
        return false;
    m_values[size_t(column)][size_t(row)] = value;
    return true;
}

bool FormulaEvaluator::rowReference(const QString& ref, int& column, int& row) const
{
    const QString t = ref.trimmed();
    if (t.isEmpty())
        return false;
    // The letter's place in m_columns is the column index: in "ABCD", "C12" gives column 2, row
    // 12.
    column = m_columns.indexOf(t.at(0));
    if (column < 0)
        return false;
    bool ok = false;
    // A letter not followed by a whole number is taken as row 0, which always holds 0.
    row = t.mid(1).toInt(&ok);
    if (!ok)
        row = 0;
    // The last row cannot be referenced, nor anything past the arrays.
    return row >= 0 && row + 1 <= m_rowCount && row < int(m_values[size_t(column)].size());
}

bool FormulaEvaluator::checkReference(Reader& r, const QString& ref)
{
    // A formula without a relation can refer only to rows. Once it has one, every bracketed
    // reference is looked up in the books, even if another term of the same formula is a row.
    if (!r.accountFormula) {
        int column = 0, row = 0;
        if (rowReference(ref, column, row))
            return true;
        m_error = kRowRangeError;
        return false;
    }
    // The prefix keeps a category, a project and an account with the same number apart in m_refs.
    const QString kind = r.categoryRefs ? QStringLiteral("C") : r.projectRefs ? QStringLiteral("P") : QStringLiteral("A");
    const QString key = kind + ref;
    auto it = m_refs.find(key);
    if (it == m_refs.end()) {
        // 0 means not found, 1 found or a debit account, 2 a credit account. A reference that was
        // not found is kept as well, so it is not looked up again.
        int found = 0;
        if (r.categoryRefs) {
            found = m_books.MidClassExists(ref) ? 1 : 0;
        } else if (r.projectRefs) {
            found = m_books.ProjectExists(ref) ? 1 : 0;
        } else {
            bool debit = true;
            found = m_books.IsDebitAccount(ref, debit) ? (debit ? 1 : 2) : 0;
        }
        it = m_refs.insert(key, found);
    }
    if (*it == 0) {
        m_error = kFormulaError;
        return false;
    }
    // Passes the account's side on to term, where it decides the sign of net figures.
    if (!r.categoryRefs && !r.projectRefs)
        r.debitSide = *it == 1;
    return true;
}

FormulaEvaluator::Relation FormulaEvaluator::relationOf(const QString& code)
{
    // Codes must match exactly. The B and E forms share one relation, because the point in time
    // comes from the "@" month and not from the letter.
    static const QHash<QString, Relation> relations = {
        {QStringLiteral(".B"), Relation::Balance},         {QStringLiteral(".E"), Relation::Balance},
        {QStringLiteral(".DB"), Relation::DebitBalance},   {QStringLiteral(".DE"), Relation::DebitBalance},
        {QStringLiteral(".CB"), Relation::CreditBalance},  {QStringLiteral(".CE"), Relation::CreditBalance},
        {QStringLiteral(".AB"), Relation::AbsBalance},     {QStringLiteral(".AE"), Relation::AbsBalance},
        {QStringLiteral(".DL"), Relation::DebitYear},      {QStringLiteral(".CL"), Relation::CreditYear},
        {QStringLiteral(".DF"), Relation::DebitMonth},     {QStringLiteral(".CF"), Relation::CreditMonth},
        {QStringLiteral(".IN"), Relation::Inflow},         {QStringLiteral(".OUT"), Relation::Outflow},
        {QStringLiteral(".SN"), Relation::NetMonth},       {QStringLiteral(".SY"), Relation::NetYear},
        {QStringLiteral(".MB"), Relation::Category},       {QStringLiteral(".ME"), Relation::Category}};
    return relations.value(code, Relation::None);
}

double FormulaEvaluator::relationValue(Relation rel, const QString& first, const QString& ref, bool debitSide,
                                       int month)
{
    // The key holds everything that varies between calls under one date and one set of books,
    // including the side, which changes the sign. The caller applies its multiplier afterwards, so
    // a kept figure serves any rate.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(int(rel)).arg(first, ref).arg(month).arg(debitSide);
    const auto kept = m_terms.constFind(key);
    if (kept != m_terms.cend())
        return *kept;
    const bool range = !first.isEmpty();
    // Balances read at the opening of the month of the suffix, or at the closing point.
    const FormulaPoint at = month > 0 ? OpeningPoint(m_date, month) : ClosingPoint(m_date);
    // Year amounts always use the closing point, even when balances are read at an opening.
    const FormulaPoint closing = ClosingPoint(m_date);
    const FormulaBooks& b = m_books;
    // Side 0 is debit and side 1 is credit, here and in monthLines.
    const auto year = [&](int side) {
        return range ? b.RangeMonthAmountTerm(first, ref, side, closing) : b.MonthAmountTerm(ref, side, closing);
    };
    const auto monthLines = [&](int side) {
        return range ? b.RangeJournalAmountTerm(first, ref, side, m_date) : b.JournalAmountTerm(ref, side, m_date);
    };
    double v = 0;
    switch (rel) {
    case Relation::None:
        break;
    case Relation::Balance:
        // A single account is turned to its own side: a credit account whose term is -500 gives
        // 500. A range can mix sides, so its net is taken as it comes.
        if (range)
            v = b.RangeBalanceTerm(first, ref, 2, at);
        else
            v = debitSide ? b.BalanceTerm(ref, 2, at) : -b.BalanceTerm(ref, 2, at);
        break;
    case Relation::DebitBalance:
        v = range ? b.RangeBalanceTerm(first, ref, 3, at) : b.BalanceTerm(ref, 0, at);
        break;
    case Relation::CreditBalance:
        v = range ? b.RangeBalanceTerm(first, ref, 4, at) : b.BalanceTerm(ref, 1, at);
        break;
    case Relation::AbsBalance:
        // The sign is dropped after the net is formed, so a range gives the size of its total and
        // not the total of its sizes.
        v = std::fabs(range ? b.RangeBalanceTerm(first, ref, 2, at) : b.BalanceTerm(ref, 2, at));
        break;
    case Relation::DebitYear:
        v = year(0);
        break;
    case Relation::CreditYear:
        v = year(1);
        break;
    case Relation::DebitMonth:
        v = monthLines(0);
        break;
    case Relation::CreditMonth:
        v = monthLines(1);
        break;
    case Relation::Inflow:
    case Relation::Outflow:
        // The balance sheet reads no projects: its references are accounts.
        if (m_kind == IncomeStatement)
            v = b.ProjectAmountTerm(ref, rel == Relation::Inflow ? 0 : 1, m_date);
        break;
    case Relation::NetMonth:
        // With month lines of 300 debit and 100 credit, a debit account gives 200 and a credit
        // account -200.
        v = debitSide ? monthLines(0) - monthLines(1) : monthLines(1) - monthLines(0);
        break;
    case Relation::NetYear:
        v = debitSide ? year(0) - year(1) : year(1) - year(0);
        break;
    case Relation::Category:
        v = b.ClassBalanceTerm(first, ref, at);
        break;
    }
    m_terms.insert(key, v);
    return v;
}

double FormulaEvaluator::functionValue(const Reader& r, bool& computed)
{
    // Stays false when there is no result, so that the caller can tell this from a result of 0.
    computed = false;
    const QString name = r.head.trimmed().toUpper();
    const bool sum = name.contains(QLatin1String("SUM"));
    const bool max = name.contains(QLatin1String("MAX"));
    const bool min = name.contains(QLatin1String("MIN"));
    const bool avg = name.contains(QLatin1String("AVG"));
    if (!sum && !max && !min && !avg)
        return 0;   // ROUND computes nothing
    std::vector<double> values;
    // Walks the references with their separators: "A1:A2,A5" holds three references and ":,", so
    // the first two form a range and A5 stands alone. With cells 10, 20 and 5, SUM gives 35.
    for (int i = 0; i < r.args.size();) {
        int c1 = 0, n1 = 0;
        // The result is not tested because CalcExpress has already passed each argument through
        // checkReference.
        rowReference(r.args[i], c1, n1);
        if (i < r.separators.size() && r.separators[i] == QLatin1Char(':') && i + 1 < r.args.size()) {
            int c2 = 0, n2 = 0;
            rowReference(r.args[i + 1], c2, n2);
            if (sum && c1 != c2) {
                m_error = kSumColumnsError;
                return 0;
            }
            // A range runs down its column: "A9:A1" names no row.
            if (n2 < n1) {
                m_error = kRowRangeError;
                return 0;
            }
            // Both ends are included; "A3:A3" is one cell.
            for (int n = n1; n <= n2; ++n)
                values.push_back(columnValue(c1, n));
            i += 2;
        } else {
            values.push_back(columnValue(c1, n1));
            ++i;
        }
    }
    if (values.empty())
        return 0;
    double v = 0;
    if (sum || avg) {
        for (const double x : values)
            v += x;
        // Divides by the number of cells read, so cells holding 0 count too.
        if (avg)
            v /= double(values.size());
    } else if (max) {
        v = *std::max_element(values.begin(), values.end());
    } else {
        v = *std::min_element(values.begin(), values.end());
    }
    computed = true;
    return v;
}

bool FormulaEvaluator::term(Reader& r, double multiplier)
{
    const QString& h = r.head;
    const QString t = r.ref.trimmed();
    bool computed = false;
    double value = 0;
    // An empty head is a first term, which is added.
    QChar combineBy = h.isEmpty() ? QLatin1Char('+') : h.at(0);

    if (isFunctionName(h)) {
        value = functionValue(r, computed);
        // Only a bad row stops the formula here. A SUM across columns leaves its error set, counts
        // as 0, and lets the scan go on.
        if (m_error == kRowRangeError)
            return false;
        // The minus goes into the value itself, and the combination at the end then adds it.
        if (computed && r.functionOp == QLatin1Char('-'))
            value = -value;
        combineBy = r.functionOp;
    } else if (h.contains(QLatin1Char('.'))) {
        // An account, category or project term: the operator, the relation
        // exactly as listed, and the month after "@".
        const QString code = isOperator(firstOf(h)) ? h.mid(1) : h;
        // Splits the code at "@": ".B@3" gives the relation ".B" and the month 3.
        const int at = code.indexOf(QLatin1Char('@'));
        const Relation rel = relationOf(at >= 0 ? code.left(at) : code);
        // The balance sheet reads no projects.
        if (rel == Relation::None || (m_kind == BalanceSheet && (rel == Relation::Inflow || rel == Relation::Outflow))) {
            m_error = kFormulaError;
            return false;
        }
        int month = 0;
        bool monthOk = true;
        if (at >= 0 && !FormulaMonth(code.mid(at + 1), month)) {
            // The term counts as 0 and the rest of the formula is still read, with the error left
            // set.
            m_error = kMonthError;
            monthOk = false;
        }
        if (monthOk) {
            // Only balances and categories depend on the month. For the others 0 is passed, so the
            // same term with and without a month shares one kept figure.
            const bool opening = rel == Relation::Balance || rel == Relation::DebitBalance
                              || rel == Relation::CreditBalance || rel == Relation::AbsBalance
                              || rel == Relation::Category;
            // The multiplier applies to book figures only. Rows and constants are left as they
            // are, so at a rate of 0.5 a balance of 200 times 100 gives 10000.
            value = relationValue(rel, r.first.trimmed(), t, r.debitSide, opening ? month : 0) * multiplier;
            if (h.startsWith(QLatin1Char('-')))
                value = -value;
            computed = true;
        }
    } else {
        // A row reference or a number.
        const QString heads = m_kind == BalanceSheet ? QStringLiteral("+-") : QStringLiteral("+-*/");
        // The head of a term begins with the operator before it. At the end of a formula it also
        // carries the last character, as in "+2" for the A2 of "A1+A2", so only its first
        // character is looked at.
        const QChar h0 = h.isEmpty() ? QChar() : h.at(0);
        // A formula of one token has its last character in H: a digit for a
        // row or a number, a letter for what is neither ("NAN").
        if (!t.isEmpty() && (heads.contains(h0) || h0.isDigit() || (h0.isLetter() && h.size() == 1))) {
            // A letter means a row reference. Digits count as a constant on the income statement
            // only; elsewhere they add nothing.
            if (t.at(0).isLetter()) {
                int column = 0, row = 0;
                if (!rowReference(t, column, row)) {
                    m_error = kRowRangeError;
                    return false;
                }
                value = columnValue(column, row);
                computed = true;
            } else if (m_kind == IncomeStatement) {
                // A constant is digits only: "1E308" or "INF" is no number.
                if (!FormulaNumber(t, value)) {
                    m_error = kRowRangeError;
                    return false;
                }
                computed = true;
            }
            if (computed && h0 == QLatin1Char('-'))
                value = -value;
        }
    }

    // Subtraction has no case here because the value already carries its minus; subtracting it as
    // well would add it back.
    const bool products = m_kind == IncomeStatement;
    // Each term acts on the whole amount so far, from left to right, so "2+3*4" gives 20. A
    // divisor that is not above 0 makes the amount 0.
    if (products && combineBy == QLatin1Char('*'))
        r.amount *= value;
    else if (products && combineBy == QLatin1Char('/'))
        r.amount = value > 0 ? r.amount / value : 0.0;
    else
        r.amount += value;
    // Large constants multiplied past what a double holds: no amount to show.
    if (!std::isfinite(r.amount)) {
        m_error = kFormulaError;
        r.amount = 0;
        return false;
    }
    return true;
}

double FormulaEvaluator::CalcExpress(const QString& formula, double multiplier)
{
    // The error belongs to this formula alone. If it is set on return, the returned amount is at
    // most the part read up to that point, so look at the error before using it.
    m_error.clear();
    // Read as the checker reads it (the editors store upper case).
    const QString f = formula.trimmed().toUpper();
    Reader r;
    r.accountFormula = f.contains(QLatin1Char('.'));
    if (r.accountFormula) {
        // Categories are looked for first, and a formula that has them is not read as having
        // projects. One kind then holds for all its bracketed references.
        r.categoryRefs = f.contains(QLatin1String("MB")) || f.contains(QLatin1String("ME"));
        r.projectRefs = !r.categoryRefs && m_kind == IncomeStatement
                     && (f.contains(QLatin1String("IN")) || f.contains(QLatin1String("OUT")));
    }
    // A control character belongs to no term: the formula is refused whole,
    // as the editors refuse it, rather than read in part.
    if (FormulaControlCharacterAt(f) >= 0) {
        m_error = kFormulaError;
        return 0;
    }
    const int n = int(f.size());
    int depth = 0;   // brackets open
    for (int i = 0; i < n; ++i) {
        const QChar c = f.at(i);
        const bool last = i == n - 1;
        if (c == QLatin1Char('(')) {
            ++depth;
            // Text before a bracket is a function name: in "A1-SUM(A2:A3)" the "-" moves to
            // functionOp, "SUM" becomes the head, and ref is emptied for the arguments.
            if (!r.ref.trimmed().isEmpty()) {
                // A function name; the operator before it is kept for its value.
                const QChar h0 = r.head.isEmpty() ? QChar() : r.head.at(0);
                r.functionOp = isOperator(h0) ? h0 : QLatin1Char('+');
                r.head = r.ref;
                r.ref.clear();
            }
        } else if (c == QLatin1Char(')')) {
            // The reference is checked when its bracket closes, before the relation is read, so
            // the account's side is known by the time term runs.
            --depth;
            if (!checkReference(r, r.ref.trimmed()))
                return r.amount;
            if (!r.accountFormula) {
                r.args << r.ref.trimmed();
                // A lone argument, as in "SUM(A1)", is moved out of ref. After a separator first
                // is already filled, and ref keeps the last argument.
                if (r.first.isEmpty()) {
                    r.first = r.ref;
                    r.ref.clear();
                }
            }
        } else if (c == QLatin1Char(',') || c == QLatin1Char(':')) {
            // A range or a list outside brackets would lose its first end:
            // "(1001).B+1001:" is no "(1001).B", nor "A1:A3" an "A3".
            if (depth <= 0) {
                m_error = r.accountFormula ? kFormulaError : kRowRangeError;
                return r.amount;
            }
            if (!checkReference(r, r.ref.trimmed()))
                return r.amount;
            if (!r.accountFormula) {
                r.args << r.ref.trimmed();
                r.separators += c;
            }
            // For an account range this keeps the first end, while ref goes on to collect the
            // second.
            r.first = r.ref;
            r.ref.clear();
        } else if (c == QLatin1Char('.')) {
            // A relation follows the bracket of its reference; "2001.B" would
            // be read without its account's side.
            if (!r.dot && (i == 0 || f.at(i - 1) != QLatin1Char(')'))) {
                m_error = kFormulaError;
                return r.amount;
            }
            // From here the characters go to head, which makes the operator and the relation one
            // text such as "+.B".
            r.dot = true;
        }

        if (isOperator(c) || last) {
            // A last operator ends the term before it and starts none.
            if (last && c != QLatin1Char('(') && c != QLatin1Char(')') && !isOperator(c)) {
                // The last character has no operator after it to close the term, so it is
                // collected here. It goes to head in any case, and to ref too unless it belongs to
                // a relation: "(1001).B" ends with the head ".B" and the ref "1001".
                r.head += c;
                if (!r.head.contains(QLatin1Char('.')) && !r.head.contains(QLatin1Char(':')))
                    r.ref += c;
            }
            if (isOperator(c)) {
                // Gives the first term a "+". Without it, the A1 of "A1+A2" would have an empty
                // head, which term does not accept for a row or a number, and would count as 0.
                if (!r.dot && r.head.isEmpty())
                    r.head = QStringLiteral("+");
                r.pending = c;
            }
            // After "SUM(A1)" ref is empty, so the collected arguments must also count as a term.
            // A leading sign, as in "-A1", has neither and only sets the next head.
            const bool function = isFunctionName(r.head) && !r.args.isEmpty();
            if (!r.ref.trimmed().isEmpty() || function) {
                if (!term(r, multiplier))
                    return r.amount;
            }
            // The operator that ended this term opens the next one. Everything else belonging to
            // the term is cleared, or an old range end or argument would leak into the next.
            r.head = r.pending.isNull() ? QString() : QString(r.pending);
            r.ref.clear();
            r.first.clear();
            r.pending = QChar();
            r.dot = false;
            r.args.clear();
            r.separators.clear();
            r.functionOp = QLatin1Char('+');
            continue;
        }
        if (!isStructural(c)) {
            // Brackets, commas and colons are dropped here, having done their work above.
            if (r.dot)
                r.head += c;
            else
                r.ref += c;
        }
    }
    return r.amount;
}

} // namespace qw
