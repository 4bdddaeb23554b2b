/*
 * Builds the payment-term sentences, reads them back by column position, and holds the picker's
 * edits in between. The table in PaymentTermTypes drives both directions: ComposePaymentTerm fills
 * a pattern's slots with values padded to fixed widths, and ParsePaymentTerm walks the same
 * pattern to find those columns again. PaymentTermForm keeps the edits of all sixteen types at
 * once, so switching the type loses no input. Statement dates are worked out from the base date,
 * so SetBaseDate has to deliver one before LeaveEdit can show any.
 */
#include "masterdata/PaymentTerms.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"

#include <cmath>
#include <limits>

namespace qw {

namespace {

const QString kSlot = QStringLiteral("%s");
constexpr int kFreeTextColumns = 40;

// The widths ParsePaymentTerm cuts by. They have to equal the widths the FormatTerm functions pad
// to (10 and 3); changing one side alone would make the parser cut values in the wrong place.
int widthOf(TermValueKind kind)
{
    switch (kind) {
    case TermValueKind::Amount:
    case TermValueKind::Date:
        return 10;
    case TermValueKind::Days:
        return 3;
    case TermValueKind::Text:
        break;
    }
    return -1;   // the rest of the text
}

TermValue amount(const char* e) { return {TermValueKind::Amount, QString::fromLatin1(e), false}; }
TermValue days(const char* e) { return {TermValueKind::Days, QString::fromLatin1(e), false}; }
TermValue date(const char* e, bool computed) { return {TermValueKind::Date, QString::fromLatin1(e), computed}; }

// Text that does not convert, such as "", "abc" or "30.5", leaves ok false; "-1" converts but
// fails the sign test, and "0" passes.
bool isWholeNumber(const QString& t, qlonglong* value = nullptr)
{
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    if (value)
        *value = n;
    return ok && n >= 0;
}

// Types whose day edits lead to a statement date.
bool hasStatementDate(QChar type)
{
    // computeDate relies on this list: each letter in it has an entry in the type table. J has a
    // day count but no date to compute, so it is left out.
    return QStringLiteral("FGHIKLMN").contains(type);
}

} // namespace

// Built on first use and const afterwards, so pointers from FindPaymentTermType stay valid until
// the program ends. Each row needs as many values as its pattern has "%s", in the same order. The
// fifth character of an edit name must be the type letter, since IsEnabled and LeaveEdit look for
// it there. A rewording that changes a pattern's width moves the columns, and texts composed
// before it then parse wrongly.
const QList<PaymentTermType>& PaymentTermTypes()
{
    static const QList<PaymentTermType> types{
        {QLatin1Char('A'), QStringLiteral("A:预收现金再出货"), {}},
        {QLatin1Char('B'), QStringLiteral("B:预收全额保证票款"), {}},
        {QLatin1Char('C'), QStringLiteral("C:预收订金%s及尾款%s天票"), {amount("mkedCAmt"), days("mkedCDay")}},
        {QLatin1Char('D'), QStringLiteral("D:先收%s天期L/C再出货"), {days("mkedDDay")}},
        {QLatin1Char('E'), QStringLiteral("E:货到收现"), {}},
        {QLatin1Char('F'), QStringLiteral("F:货到%s天票,货到收回%s天票"), {days("mkedFDay"), date("mkedFDate", true)}},
        {QLatin1Char('G'), QStringLiteral("G:货到%s天票,%s日寄出%s天票"),
         {days("mkedGDay"), days("mkedGDay1"), date("mkedGDate", true)}},
        {QLatin1Char('H'), QStringLiteral("H:货到%s天票,当月底寄%s天票"), {days("mkedHDay"), date("mkedHDate", true)}},
        {QLatin1Char('I'), QStringLiteral("I:货到%s天票,%s寄%s天票"),
         {days("mkedIDay"), date("mkedIDate1", false), date("mkedIDate", true)}},
        {QLatin1Char('J'), QStringLiteral("J:货到%s天T/T"), {days("mkedJDay")}},
        {QLatin1Char('K'), QStringLiteral("K:当月结%s天票,请开立%s天票"), {days("mkedKDay"), date("mkedKDate", true)}},
        {QLatin1Char('L'), QStringLiteral("L:次月结%s天票,请开立%s天票"), {days("mkedLDay"), date("mkedLDate", true)}},
        {QLatin1Char('M'), QStringLiteral("M:当月结%s天T/T,请于%sT/T"), {days("mkedMDay"), date("mkedMDate", true)}},
        {QLatin1Char('N'), QStringLiteral("N:次月结%s天T/T,请于%sT/T"), {days("mkedNDay"), date("mkedNDate", true)}},
        {QLatin1Char('O'), QStringLiteral("O:样品或免费品"), {}},
        {QLatin1Char('P'), QStringLiteral("P:%s"), {{TermValueKind::Text, QStringLiteral("mkedPStr"), false}}},
    };
    return types;
}

const PaymentTermType* FindPaymentTermType(QChar letter)
{
    for (const PaymentTermType& t : PaymentTermTypes())
        if (t.letter == letter)
            return &t;
    return nullptr;
}

QString FormatTermAmount(const QString& text)
{
    // NaN marks text that is no number, so a typed 0 stays distinct from it and is formatted as
    // "0.0".
    const double x = StrToFloatDef(text.trimmed(), std::numeric_limits<double>::quiet_NaN());
    QString s = QStringLiteral(" ");
    if (!std::isnan(x) && x >= 0) {
        // "0.0##": one decimal at least, three at most.
        s = QString::number(RoundAmount(3, x), 'f', 3);
        // "1500" arrives as "1500.000" and loses zeros down to "1500.0"; the bound of size - 2
        // keeps one digit after the point.
        while (s.endsWith(QLatin1Char('0')) && s.indexOf(QLatin1Char('.')) < s.size() - 2)
            s.chop(1);
    }
    return DbcsPadLeft(s, 10);
}

QString FormatTermDays(const QString& text)
{
    const QString t = text.trimmed();
    return DbcsPadLeft(isWholeNumber(t) ? t : QStringLiteral(" "), 3);
}

QString FormatTermDate(const QString& text)
{
    const QString t = text.trimmed();
    const bool isDate = !t.isEmpty() && ParseDateText(t, false).isValid();
    return DbcsPadLeft(isDate ? t : QStringLiteral(" "), 10);
}

QString FormatTermValue(TermValueKind kind, const QString& text)
{
    switch (kind) {
    case TermValueKind::Amount: return FormatTermAmount(text);
    case TermValueKind::Days: return FormatTermDays(text);
    case TermValueKind::Date: return FormatTermDate(text);
    case TermValueKind::Text: break;
    }
    return text;
}

QString ComposePaymentTerm(QChar type, const QStringList& values)
{
    const PaymentTermType* t = FindPaymentTermType(type);
    if (!t)
        return {};
    // Pieces of the pattern between its slots; values never go through the
    // pattern, so a "%s" typed into the free text stays text.
    const QStringList pieces = t->pattern.split(kSlot);
    QString out = pieces.first();
    for (int i = 1; i < pieces.size(); ++i) {
        // A pattern with n slots splits into n + 1 pieces, so piece i follows value i - 1. For P
        // the pieces are "P:" and an empty one.
        const int v = i - 1;
        // A missing value is formatted as empty text and comes out as blanks of the full width, so
        // the columns behind it do not shift.
        const QString raw = v < values.size() ? values[v] : QString();
        out += (v < t->values.size() ? FormatTermValue(t->values[v].kind, raw) : raw) + pieces[i];
    }
    return out;
}

QStringList ParsePaymentTerm(const QString& term)
{
    if (term.isEmpty())
        return {};
    const PaymentTermType* t = FindPaymentTermType(term.at(0));
    if (!t)
        return {};
    QStringList out{QString(t->letter)};
    QString pattern = t->pattern;
    QString rest = term;
    // Pattern and rest are cut together after each value, so columns count from the last cut. For
    // type C the first slot stands behind 10 columns ("C:" takes 2, the four characters 8), which
    // puts the amount in columns 11 to 20. In what remains "及尾款" takes 6 columns, and the day
    // count is in columns 7 to 9.
    for (const TermValue& v : t->values) {
        const int at = pattern.indexOf(kSlot);
        if (at < 0)
            break;
        // Positions count columns of the double-byte texts.
        const int col = DbcsWidth(pattern.left(at));
        const int w = widthOf(v.kind);
        const QString value = w < 0 ? DbcsMid(rest, col + 1, DbcsWidth(rest)) : DbcsMid(rest, col + 1, w);
        // Formatting again turns an unreadable number or date into blanks of the right width. The
        // formatters trim first, so a value that is already padded comes out the same.
        out.append(FormatTermValue(v.kind, value));
        pattern = pattern.mid(at + kSlot.size());
        rest = w < 0 ? QString() : DbcsMid(rest, col + w + 1, DbcsWidth(rest));
    }
    return out;
}

QDate MonthClosingDate(const QDate& base)
{
    if (!base.isValid())
        return {};
    // Day 25 still belongs to its own month: 25 January closes on 25 January, 26 January on 25
    // February. addMonths also carries December into the next year.
    const QDate close(base.year(), base.month(), 25);
    return base.day() > 25 ? close.addMonths(1) : close;
}

QDate TermStatementDate(QChar type, const QDate& base)
{
    if (!base.isValid())
        return {};
    switch (type.toLatin1()) {
    case 'F':
    case 'G':
    case 'H':
    case 'I':
        return base;
    case 'K':
    case 'M':
        return MonthClosingDate(base);
    case 'L':
    case 'N':
        // For 26 January the closing date is 25 February, so L and N give 25 March.
        return MonthClosingDate(base).addMonths(1);
    default:
        return {};
    }
}

// ---------------------------------------------------------------- PaymentTermForm

PaymentTermForm::PaymentTermForm()
{
    // Every edit of the type table gets its key here, and SetText ignores other names, so the set
    // of keys is fixed from now on. The loop also gives mkedGDay1 "30", so its own default has to
    // be set afterwards.
    for (const PaymentTermType& t : PaymentTermTypes())
        for (const TermValue& v : t.values)
            m_texts.insert(v.edit, v.kind == TermValueKind::Days ? QStringLiteral("30") : QString());
    m_texts[QStringLiteral("mkedGDay1")] = QStringLiteral("7");
    m_texts[QStringLiteral("mkedPStr")] = QStringLiteral("其它");
}

QStringList PaymentTermForm::EditNames() const { return m_texts.keys(); }

void PaymentTermForm::SetText(const QString& edit, const QString& text)
{
    if (!m_texts.contains(edit))
        return;
    m_texts[edit] = edit == QLatin1String("mkedPStr") ? DbcsLeft(text, kFreeTextColumns) : text;
}

bool PaymentTermForm::IsReadOnly(const QString& edit) const
{
    for (const PaymentTermType& t : PaymentTermTypes())
        for (const TermValue& v : t.values)
            if (v.edit == edit)
                return v.computed;
    // An unknown name counts as read-only, which makes IsEnabled refuse it too.
    return true;
}

bool PaymentTermForm::IsEnabled(const QString& edit) const
{
    return edit.startsWith(QStringLiteral("mked") + m_type) && !IsReadOnly(edit);
}

void PaymentTermForm::SelectType(QChar type)
{
    if (FindPaymentTermType(type))
        m_type = type;
}

void PaymentTermForm::SetBaseDate(const QDate& base)
{
    m_base = base;
    for (const PaymentTermType& t : PaymentTermTypes())
        if (hasStatementDate(t.letter))
            computeDate(t.letter);
}

// Takes only letters that hasStatementDate accepts, because the lookup is not tested for null.
// Without a valid base date the edit is emptied rather than left with an outdated date.
void PaymentTermForm::computeDate(QChar type)
{
    const PaymentTermType* t = FindPaymentTermType(type);
    for (const TermValue& v : t->values)
        if (v.computed) {
            const QDate d = TermStatementDate(type, m_base);
            m_texts[v.edit] = d.isValid() ? FormatDateText(true, d) : QString();
        }
}

void PaymentTermForm::LoadTerm(const QString& term)
{
    const QString trimmed = term.trimmed();
    QChar type = trimmed.isEmpty() ? QLatin1Char('A') : trimmed.at(0);
    if (!FindPaymentTermType(type))
        type = QLatin1Char('A');
    SelectType(type);
    const QStringList parsed = ParsePaymentTerm(term);
    // Only the type has changed then; the edits keep the texts they had.
    if (parsed.isEmpty())
        return;
    const PaymentTermType* t = FindPaymentTermType(type);
    for (int i = 0; i < t->values.size() && i + 1 < parsed.size(); ++i) {
        const TermValue& v = t->values[i];
        // The single day counts of D and J keep their three columns.
        const bool keepWidth = v.kind == TermValueKind::Days && (type == QLatin1Char('D') || type == QLatin1Char('J'));
        // " 30" stays as it is for D and J and becomes "30" elsewhere. A computed date is also
        // taken from the text and stands until SetBaseDate or LeaveEdit computes it anew.
        m_texts[v.edit] = keepWidth ? parsed[i + 1] : parsed[i + 1].trimmed();
    }
}

QString PaymentTermForm::BuildTerm() const
{
    // Not null: m_type starts as A, and SelectType takes only letters of the table.
    const PaymentTermType* t = FindPaymentTermType(m_type);
    QStringList values;
    for (const TermValue& v : t->values)
        values.append(m_texts.value(v.edit));
    return ComposePaymentTerm(m_type, values);
}

// The two edits with a check of their own return early; day counts are then recognised by name.
// "mkedGDay1" contains "Day" and has G at index 4, so either count of G refreshes mkedGDate. The
// size test has to precede at(4). A blank or non-numeric count leaves the shown date alone.
void PaymentTermForm::LeaveEdit(const QString& edit)
{
    const QString text = m_texts.value(edit);
    if (edit == QLatin1String("mkedCAmt")) {
        if (!text.trimmed().isEmpty() && ParseAmountText(text, -1) < 0)
            m_texts[edit].clear();
        return;
    }
    if (edit == QLatin1String("mkedIDate1")) {
        if (!text.trimmed().isEmpty() && !ParseDateText(text.trimmed(), false).isValid())
            m_texts[edit].clear();
        return;
    }
    // A day count of a type with a statement date shows that date.
    if (edit.size() > 4 && edit.contains(QLatin1String("Day")) && hasStatementDate(edit.at(4))
        && !text.trimmed().isEmpty() && isWholeNumber(text.trimmed()))
        computeDate(edit.at(4));
}

} // namespace qw
