/*
 * Rounds amounts, turns them into text and back, and gives table fields their formats and text
 * handlers. Typed text loses its thousand separators, is read as a number and is then rounded by
 * RoundAmount. For a field the number of decimals comes from its edit format, which
 * SetAmountFieldFormat takes from MakeNumberFormats, so that format also decides how typed amounts
 * are rounded. The separators, AmountDecimals and UseRocYear are shared settings read at each
 * call, so a change affects later calls but not formats already set on fields.
 */
#include "frame/rules/Amounts.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace qw {

double RoundAmount(int decimals, double x)
{
    // From 2^53 on every double is a whole number: nothing to round, and
    // scaling it up could overflow to infinity.
    if (decimals < 0 || x == 0.0 || !std::isfinite(x) || std::fabs(x) >= 9007199254740992.0)
        return x;
    // Two extra digits are kept while scaling. For 1.005 and two decimals, the stored value lies
    // just below 1.005 and scales to about 10049.99999; that becomes 10050, then floor(100.5 +
    // 0.5) = 101, and the result is 1.01. The sign is put back at the end, so halves go away from
    // zero on both sides: -1.005 gives -1.01.
    long double a = std::fabs(static_cast<long double>(x));
    for (int i = 0; i < decimals + 2; ++i)
        a *= 10;
    const long double b = std::nearbyintl(a);   // halves to even: only absorbs representation error
    const long double c = std::floor(b / 100 + 0.5L);
    // One division by an exact power of ten gives the nearest double to c / 10^n.
    double p = 1;
    for (int i = 0; i < decimals; ++i)
        p *= 10;
    const double r = static_cast<double>(c) / p;
    return x < 0 ? -r : r;
}

bool AmountFitsColumn(double x, int decimals)
{
    // Fifteen digits are shared between both sides of the point: with two decimals the amount must
    // stay below 10^13. Decimals outside 0 to 6 are treated as the nearer limit.
    return std::isfinite(x) && std::fabs(x) < std::pow(10.0, 15 - std::clamp(decimals, 0, 6));
}

QString LargestAmountText(const QString& displayFormat)
{
    // Only the first section of the format, the one for positive numbers, is examined; without a
    // digit place in it there is no width to give.
    const QString positive = displayFormat.section(QLatin1Char(';'), 0, 0);
    if (!positive.contains(QLatin1Char('0')) && !positive.contains(QLatin1Char('#')))
        return {};
    int decimals = 0;
    const qsizetype dot = positive.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        for (qsizetype i = dot + 1; i < positive.size() && (positive[i] == QLatin1Char('0') || positive[i] == QLatin1Char('#')); ++i)
            ++decimals;
    // Every digit a nine: no figure the column keeps is wider.
    const double largest = std::pow(10.0, 15 - std::clamp(decimals, 0, 6)) - std::pow(10.0, -decimals);
    // Negative, so that the sign is part of the width. For "#,##0.00" the number is
    // -9999999999999.99.
    return FormatFloat(displayFormat, -largest);
}

namespace {

// The number a text denotes (optional sign, decimal point, exponent, blanks
// around), finite; false for any other text.
bool readNumber(const QString& text, double& value)
{
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+(\\.\\d*)?|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    QString t = text;
    if (DecimalSeparator != QLatin1Char('.'))
        t.replace(DecimalSeparator, QLatin1Char('.'));
    if (!number.match(t).hasMatch())
        return false;
    bool ok = false;
    value = t.trimmed().toDouble(&ok);
    return ok && std::isfinite(value);
}

} // namespace

double StrToFloatDef(const QString& text, double def)
{
    double v = 0;
    // Thousand separators are not removed here, so a grouped number gives the default, unlike in
    // the amount functions below.
    return readNumber(text, v) ? v : def;
}

std::optional<double> TryParseAmountText(const QString& text, int decimals)
{
    QString t = text.trimmed();
    t.remove(ThousandSeparator);
    t = t.trimmed();
    // Empty text is a valid zero, not a failure; only text that is no number gives nullopt.
    if (t.isEmpty())
        return 0.0;
    const int dot = int(t.indexOf(DecimalSeparator));
    // Unfinished decimals are completed: "12." reads as 12, ".5" as 0.5 and a lone point as 0.
    if (dot >= 0) {
        QString whole = t.left(dot).trimmed();
        const QString fraction = t.mid(dot + 1).trimmed();
        if (whole.isEmpty())
            whole = QStringLiteral("0");
        t = fraction.isEmpty() ? whole : whole + DecimalSeparator + fraction;
    }
    double v = 0;
    if (!readNumber(t, v))
        return std::nullopt;
    return decimals >= 0 ? RoundAmount(decimals, v) : v;
}

double ParseAmountText(const QString& text, int decimals)
{
    // Zero can mean a typed zero, empty text or unreadable text. A caller that has to tell them
    // apart needs TryParseAmountText.
    return TryParseAmountText(text, decimals).value_or(0.0);
}

namespace {

// The points and decimals of a text that can be a number; false when it cannot.
bool numberTextPlaces(QString text, int& points, int& decimals)
{
    text.remove(ThousandSeparator);
    text = text.trimmed();
    points = 0;
    decimals = 0;
    // Unfinished text is accepted, such as a lone sign, "12." or nothing at all. A sign may stand
    // only in front, and an exponent is refused although readNumber would take it.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (points > 0)
                ++decimals;
        } else if (c == DecimalSeparator) {
            if (++points > 1)
                return false;
        } else if (!((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)) {
            return false;
        }
    }
    return true;
}

} // namespace

NumberTextCheck CheckNumberText(const QString& before, const QString& after, int decimals)
{
    int points = 0;
    int places = 0;
    if (!numberTextPlaces(after, points, places))
        return NumberTextCheck::NoNumber;
    if (decimals < 0)
        return NumberTextCheck::Taken;
    int pointsBefore = 0;
    int placesBefore = 0;
    numberTextPlaces(before, pointsBefore, placesBefore);
    // Text that already has too many decimals may still be edited as long as it gains none. With
    // two allowed, "1.2345" to "1.234" is taken, "1.23" to "1.234" is not. With none allowed, a
    // new point is refused even before a digit follows.
    const bool tooMany = (places > decimals && places > placesBefore) || (decimals == 0 && points > pointsBefore);
    return tooMany ? NumberTextCheck::TooManyDecimals : NumberTextCheck::Taken;
}

QString NumberTextRefusal(NumberTextCheck check, bool amount, int decimals, const QString& given)
{
    switch (check) {
    case NumberTextCheck::Taken:
        return {};
    case NumberTextCheck::TooManyDecimals:
        return decimals == 0 ? QStringLiteral("此栏只能输入整数, 不能有小数!")
                             : QStringLiteral("此栏最多只能输入 %1 位小数!").arg(decimals);
    case NumberTextCheck::NoNumber:
        break;
    }
    return (amount ? QStringLiteral("'%1' 不是有效的数值") : QStringLiteral("'%1' 不是有效的整数")).arg(given.trimmed());
}

int FieldAmountDecimals(const Field& field)
{
    const QString fmt = field.props().editFormat;
    // Without an edit format the result is -1, which the parsing functions take as "do not round".
    if (fmt.isEmpty())
        return -1;
    const int dot = int(fmt.indexOf(QLatin1Char('.')));
    // What follows the point is counted whole: "###0.##" has 7 characters with the point at index
    // 4, so 7 - 4 - 1 = 2. A further section after a semicolon would be counted too.
    return dot < 0 ? 0 : int(fmt.size()) - dot - 1;
}

double ParseFieldAmount(const Field& field, const QString& text)
{
    return ParseAmountText(text, FieldAmountDecimals(field));
}

std::optional<double> TryParseFieldAmount(const Field& field, const QString& text)
{
    return TryParseAmountText(text, FieldAmountDecimals(field));
}

NumberFormats MakeNumberFormats(int decimals, int integerPlaces, bool digitsRequired, bool noThousands)
{
    const int d = decimals < 0 ? 0 : decimals;
    int n = integerPlaces;
    // A negative number of integer places, or more than 18 places in all, falls back to 8.
    if (n < 0 || n + d > 18)
        n = 8;
    NumberFormats f;
    f.displayFormat = noThousands ? QStringLiteral("###0") : QStringLiteral("#,##0");
    f.editFormat = QStringLiteral("###0");
    // One place more than the integer places is added. Two decimals and eight places give
    // "#,##0.00", "###0.##" and nine "#" before ".99" in the mask.
    f.editMask = QStringLiteral("!") + QString(n + 1, digitsRequired ? QLatin1Char('9') : QLatin1Char('#'));
    if (d > 0) {
        f.displayFormat += QLatin1Char('.') + QString(d, QLatin1Char('0'));
        f.editFormat += QLatin1Char('.') + QString(d, QLatin1Char('#'));
        f.editMask += QLatin1Char('.') + QString(d, QLatin1Char('9'));
    }
    f.editMask += QStringLiteral(";1;_");
    return f;
}

QString FormatAmount(int decimals, bool withThousands, bool blankZero, double x)
{
    // The unrounded value is tested, so 0.001 is not blank even with two decimals.
    if (blankZero && x == 0.0)
        return {};
    const NumberFormats f = MakeNumberFormats(decimals);
    QString pattern = withThousands ? f.displayFormat : f.editFormat;
    const int dot = int(pattern.indexOf(QLatin1Char('.')));
    // The edit format has optional decimals, "###0.##"; zeros in their place, "###0.00", give a
    // fixed number of decimals so that columns line up.
    if (dot >= 0)
        pattern = pattern.left(dot + 1) + QString(pattern.size() - dot - 1, QLatin1Char('0'));
    return FormatFloat(pattern, x);
}

QString FormatAmountWidth(int width, bool withThousands, bool blankZero, double x, int decimals)
{
    // Decimals of -1 stand for the shared AmountDecimals setting.
    return PadLeft(FormatAmount(decimals == -1 ? AmountDecimals : decimals, withThousands, blankZero, x), width);
}

void SetAmountFieldFormat(const Field& field, int decimals, int integerPlaces, bool noThousands)
{
    if (!field.isValid() || !isNumericType(field.dataType()))
        return;
    const NumberFormats f = MakeNumberFormats(decimals, integerPlaces, false, noThousands);
    FieldProps& p = field.props();
    // Only the two formats are set; the edit mask made with them is left unused and the field
    // keeps its own.
    p.displayFormat = f.displayFormat;
    p.editFormat = f.editFormat;
}

void SetAmountFieldFormat(const Field& field)
{
    SetAmountFieldFormat(field, AmountDecimals);
}

void SumDebitCredit(const Field& amountField, double& debitTotal, double& creditTotal)
{
    // Set before the table is tested, so a field without a table gives two zeros.
    debitTotal = 0;
    creditTotal = 0;
    Table* t = amountField.table();
    if (!t)
        return;
    const QString name = amountField.fieldName();
    // Quiet walk: no repaint or recalculation per row; all undone at the end.
    struct Restore {
        Table& t;
        bool wasOpen;
        Hook<Table&> scroll;
        Table::Bookmark mark;
        ~Restore()
        {
            // The row is restored before the scroll handler is put back, so that moving there does
            // not run it. A table that was closed at the start is closed again.
            try {
                if (!wasOpen)
                    t.close();
                else if (mark.valid())
                    t.gotoBookmark(mark);
            } catch (...) {
            }
            t.afterScroll = scroll;
            t.enableControls();
        }
    } restore{*t, t->isOpen(), t->afterScroll, {}};
    // The guard has taken the open state and the handler by now, so both may change. The bookmark
    // follows separately, because only a table that was already open has a row to return to.
    t->disableControls();
    t->afterScroll.clear();
    if (!restore.wasOpen)
        t->open();
    else
        restore.mark = t->bookmark();
    // Voucher lines and the tables laid out like them mark a forced side.
    const bool hasForce = t->hasField(acjrm::kForceDc);
    // Long double keeps the totals of many two-decimal amounts exact enough
    // that equal totals compare equal.
    long double debit = 0, credit = 0;
    for (t->first(); !t->eof(); t->next()) {
        const double amount = t->field(name).asFloat();
        const bool force = hasForce && t->field(acjrm::kForceDc).asBoolean();
        if (amount > 0) {
            if (force)
                debit -= amount;
            else
                debit += amount;
        } else {
            if (force)
                credit += amount;
            else
                credit -= amount;
        }
    }
    debitTotal = static_cast<double>(debit);
    creditTotal = static_cast<double>(credit);
}

QString PhoneEditMask()
{
    return UseRocYear ? QStringLiteral("(999)-999999999;0; ") : QStringLiteral("(9999)-99999999;0; ");
}

void AmountFieldSetText(const Field& field, const QString& text)
{
    // Unreadable text stores 0, just as empty text does.
    field.setAsFloat(ParseFieldAmount(field, text));
}

QString NumberFieldGetText(const Field& field)
{
    // The field's tag holds its number of decimals; a negative one counts as 0.
    return FormatFloat(MakeNumberFormats(field.props().tag).displayFormat, field.asFloat());
}

void SetupFieldFormats(Table& dataset, bool withTextHandlers)
{
    for (int i = 0; i < dataset.fieldCount(); ++i) {
        const Field f = dataset.field(i);
        FieldProps& p = f.props();
        const FieldType type = f.dataType();
        if (isNumericType(type)) {
            // A handler already on the field is kept. This one reads the edit format when text is
            // entered, so the format may be set after this call.
            if (withTextHandlers && !p.setText)
                p.setText = [](Field& fld, const QString& text) { AmountFieldSetText(fld, text); };
        } else if (type == FieldType::Date || type == FieldType::DateTime) {
            SetDateFieldFormat(f);
            if (!p.getText)
                p.getText = [](const Field& fld) { return DateFieldGetText(fld); };
            if (withTextHandlers && !p.setText)
                p.setText = [](Field& fld, const QString& text) { DateFieldSetText(fld, text); };
        } else if (type == FieldType::String) {
            const QString n = f.fieldName().toUpper();
            // Names beginning with TEL or FAX get the phone mask, replacing a mask set before; a
            // name containing TEL2 is left alone.
            if ((n.startsWith(QLatin1String("TEL")) || n.startsWith(QLatin1String("FAX")))
                && !n.contains(QLatin1String("TEL2")))
                p.editMask = PhoneEditMask();
        }
    }
}

QString PadFieldText(const Field& field)
{
    const QString text = field.displayText();
    if (field.dataType() != FieldType::String)
        return text;
    return DbcsPadRight(text, field.size());
}

QVariant GetPaddedFieldValue(Table& dataset, const QString& fieldName)
{
    const Field f = dataset.field(fieldName);
    const FieldType type = f.dataType();
    // Text without a declared size has no width to pad to and is returned as it is.
    if (isTextType(type))
        return f.size() > 0 ? DbcsPadRight(f.asString(), f.size()) : f.asString();
    // A null flag becomes false and a null number or date becomes 0, so the caller gets a value
    // for these types; a null of another type is passed on.
    if (f.isNull()) {
        if (type == FieldType::Boolean)
            return false;
        if (isNumericType(type) || isDateType(type))
            return 0;
    }
    return f.value();
}

} // namespace qw
