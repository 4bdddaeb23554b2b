#pragma once
// Payment terms of customers and vendors: one text built from one of
// sixteen term types A to P, read as a sentence and parsed back into its
// type and values. Every value has a fixed width in double-byte columns
// (amounts and dates 10, day counts 3; the free text of type P the rest), so
// the texts line up and parse by position:
//
//   ComposePaymentTerm('C', {"1500", "30"})  ->  "C:预收订金    1500.0及尾款 30天票"
//   ParsePaymentTerm(that)                  ->  {"C", "    1500.0", " 30"}
//
// PaymentTermForm is what the picker window shows and edits, without widgets.
#include <QChar>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace qw {

enum class TermValueKind { Amount, Days, Date, Text };

struct TermValue {
    TermValueKind kind;
    QString edit;          // the picker's edit, "mked" + type letter + role
    bool computed = false; // a statement date the picker computes (read-only)
};

struct PaymentTermType {
    QChar letter;
    QString pattern;       // the sentence with "%s" for each value
    QList<TermValue> values;
};

// The sixteen types, A to P.
const QList<PaymentTermType>& PaymentTermTypes();
// nullptr for a letter outside A to P.
const PaymentTermType* FindPaymentTermType(QChar letter);

// The fixed-width forms of typed values: a number of 0 or more as "0.0##"
// right-aligned in 10 columns; a whole number of 0 or more as typed,
// right-aligned in 3; a date of the company calendar as typed, right-aligned
// in 10. Anything else is one blank so aligned.
QString FormatTermAmount(const QString& text);
QString FormatTermDays(const QString& text);
QString FormatTermDate(const QString& text);
// By kind; free text is kept as it is.
QString FormatTermValue(TermValueKind kind, const QString& text);

// The term text of a type: the pattern with its values, each formatted by
// its kind. Missing values count as empty; a letter outside A to P gives "".
QString ComposePaymentTerm(QChar type, const QStringList& values);
// The type letter followed by the values of a term text, each formatted
// again; an empty list when the text does not begin with A to P.
QStringList ParsePaymentTerm(const QString& term);

// The 25th of the base date's month, or of the next month after the 25th.
QDate MonthClosingDate(const QDate& base);
// The statement date a type shows for a base date: the base date itself for
// F to I, the month closing date for K and M, one month later for L and N;
// no date for other types or without a base date.
QDate TermStatementDate(QChar type, const QDate& base);

// The picker's edits and its selected type.
class PaymentTermForm {
public:
    PaymentTermForm();

    QStringList EditNames() const;
    QString Text(const QString& edit) const { return m_texts.value(edit); }
    void SetText(const QString& edit, const QString& text);
    bool IsReadOnly(const QString& edit) const;
    // Only the edits of the selected type that are not read-only take input.
    bool IsEnabled(const QString& edit) const;

    QChar Type() const { return m_type; }
    void SelectType(QChar type);

    // Stores the base date and computes every statement date from it.
    void SetBaseDate(const QDate& base);
    const QDate& BaseDate() const { return m_base; }
    // Selects the type of a stored text (A for an empty or unknown one) and
    // fills its edits from the text.
    void LoadTerm(const QString& term);
    // The text of the selected type from the edits.
    QString BuildTerm() const;
    // The checks when an edit is left: a negative amount and a text that is
    // no date are cleared; a day count of a type with a statement date shows
    // that date.
    void LeaveEdit(const QString& edit);

private:
    void computeDate(QChar type);

    QMap<QString, QString> m_texts;
    QChar m_type = QLatin1Char('A');
    QDate m_base;
};

} // namespace qw
