/*
 * Turns dates into text and back in the calendar chosen by UseRocYear, and checks typed dates
 * against the open year and the closing date. DateFormatText sets the layout for the rest:
 * formatting takes its year width from it, parsing its order of parts, masks and display widths
 * their shape. It reads UseRocYear and CurrentYear at each call, so a mask set on a field earlier
 * does not follow a later change of either. Parsing goes from text parts through ParseYearCode to
 * a QDate, where an invalid QDate means no date; callers choose between that and an EAppErr.
 */
#include "frame/rules/Dates.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/rules/TextLists.h"
#include "frame/shell/UiPort.h"

#include <QMetaObject>
#include <QObject>
#include <QStringList>
#include <QVariant>

namespace qw {

namespace {

// Separates the parts of a format text, whatever DateSeparator is; typed dates may use it too.
const QChar kFormatSeparator = QLatin1Char('/');

// The open year, or today's year while CurrentYear is not positive.
int referenceYear()
{
    return CurrentYear > 0 ? CurrentYear : QDate::currentDate().year();
}

int yearWidth(const QString& format)
{
    return int(format.count(QLatin1Char('Y')));
}

QString twoDigits(int v)
{
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Splits at one separator only: once DateSeparator occurs in the text, a differing "/" stays
// inside its part and makes that part unreadable.
QStringList textParts(const QString& text)
{
    return text.split(text.contains(DateSeparator) ? DateSeparator : kFormatSeparator);
}

// A date from its three texts; invalid when any is blank or wrong.
QDate dateFromParts(const QString& year, const QString& month, const QString& day)
{
    if (year.isEmpty() || month.isEmpty() || day.isEmpty())
        return {};
    int y = 0;
    // A bad year code ends as an invalid date like a bad month or day, so callers that did not ask
    // for an exception get none.
    try {
        y = ParseYearCode(year, CurrentCalendar());
    } catch (const EAppErr&) {
        return {};
    }
    const int m = DigitsValue(month);
    const int d = DigitsValue(day);
    if (m < 1 || d < 1)
        return {};
    return QDate(y, m, d);   // invalid for month 13, 31 February ...
}

// Focus is set by method name, so this needs no widget type; an object without an "enabled"
// property reads as disabled and is left alone.
void errorWithFocus(QObject* edit, const QString& text)
{
    if (edit && edit->property("enabled").toBool())
        QMetaObject::invokeMethod(edit, "setFocus");
    ShowMsg(text, 1);
}

} // namespace

int CurrentCalendar()
{
    return UseRocYear ? RocCalendar : GregorianCalendar;
}

QString DateFormatText(int year)
{
    if (!UseRocYear)
        return QStringLiteral("YYYY/MM/DD");
    // Republic year 99 is 2010, so two digits suffice up to there and 2011 (year 100) needs three.
    // The width follows the given or open year, not the date being shown.
    const int y = year == 0 ? referenceYear() : year;
    return y <= 2010 ? QStringLiteral("YY/MM/DD") : QStringLiteral("YYY/MM/DD");
}

// Gives the year in exactly `width` characters, or empty when the calendar has no such code;
// ParseYearCode reads the result back.
QString FormatYearCode(int calendar, int width, const QDate& date)
{
    if (!date.isValid() || width < 2 || width > 4)
        return {};
    const int y = date.year();
    if (calendar == GregorianCalendar) {
        if (y < 1)
            return {};
        // Keeps the last digits of the four-digit year: 2015 gives "15" at width 2 and "015" at
        // width 3.
        return QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0')).right(width);
    }
    if (calendar != RocCalendar)
        return {};
    const int r = y - 1911;
    if (r < 1)
        return {};   // no Republic year before 1912
    if (width >= 3) {
        // Padded with zeros, so 99 becomes "099" at width 3; a year too long for the width gives
        // empty rather than a cut number.
        const QString s = QStringLiteral("%1").arg(r, width, 10, QLatin1Char('0'));
        return s.size() == width ? s : QString();
    }
    if (r < 100)
        return twoDigits(r);
    // From year 100 on, two places hold a letter for the tens and a digit: 104 has tens 10,
    // character 65, so "A4". The last code is "P9", year 259.
    const int tens = r / 10;
    if (tens >= 26)
        return {};
    return QString(QChar(tens + 55)) + QChar('0' + r % 10);
}

QString FormatDateText(bool withSeparators, const QDate& date)
{
    if (!date.isValid())
        return {};
    // The width comes from the open year: with 2010 open under the Republic calendar, a date in
    // 2011 shows its year as "A0".
    const QString year = FormatYearCode(CurrentCalendar(), yearWidth(DateFormatText(0)), date);
    const QString month = twoDigits(date.month());
    const QString day = twoDigits(date.day());
    if (!withSeparators)
        return year + month + day;
    return year + DateSeparator + month + DateSeparator + day;
}

QString FormatYearMonth(const QDate& date)
{
    const QString s = FormatDateText(false, date);
    // Drops the two day digits. For an invalid date the text is empty, and left() with a negative
    // count returns it unchanged.
    return s.left(s.size() - 2);
}

QString FormatLongDate(bool withEra, const QDate& date)
{
    if (!date.isValid())
        return {};
    // Reuses the parts of the short form, so the year has the same width and letter codes here.
    const QStringList parts = FormatDateText(true, date).split(DateSeparator);
    QString out = parts.value(0) + QStringLiteral(" 年 ") + parts.value(1) + QStringLiteral(" 月 ")
        + parts.value(2) + QStringLiteral(" 日");
    if (withEra)
        out.prepend(UseRocYear ? QStringLiteral("民国 ") : QStringLiteral("西元 "));
    return out;
}

QString FormatTimeText(const QTime& time)
{
    return time.isValid() ? time.toString(QStringLiteral("HH:mm:ss")) : QString();
}

QString FormatDateTimeText(const QDateTime& moment)
{
    if (!moment.isValid())
        return {};
    return FormatDateText(true, moment.date()) + QLatin1Char(' ') + FormatTimeText(moment.time());
}

// Only shifts the number, without padding or range check: 2015 becomes 104 under the Republic
// calendar.
int CalendarYear(int year)
{
    return UseRocYear ? year - 1911 : year;
}

QString DateEditMask()
{
    QString mask;
    for (const QChar c : DateFormatText(0)) {
        if (c == kFormatSeparator)
            mask += DateSeparator;
        else
            mask += QLatin1Char('9');
    }
    return mask + QStringLiteral(";1;_");
}

void SetDateFieldFormat(const Field& field)
{
    const FieldType t = field.dataType();
    if (t != FieldType::Date && t != FieldType::DateTime)
        return;
    FieldProps& p = field.props();
    p.editMask = DateEditMask();
    // 8, 9 or 10 columns, matching a year of two, three or four places.
    p.displayWidth = int(DateFormatText(0).size());
}

// Reads a code of 2 to 4 characters as a Gregorian year and throws EAppErr for any other length,
// for an unknown calendar or for a code that is no number.
int ParseYearCode(const QString& code, int calendar)
{
    const QString badCode = QStringLiteral("年度字串错误: %1!").arg(code);
    if (code.size() < 2 || code.size() > 4)
        throw EAppErr(badCode);
    if (calendar != GregorianCalendar && calendar != RocCalendar)
        throw EAppErr(QStringLiteral("纪年类型错误: %1!").arg(calendar));
    if (calendar == GregorianCalendar) {
        const int v = DigitsValue(code);
        if (v < 0)
            throw EAppErr(badCode);
        if (code.size() == 4)
            return v;
        // Three digits count from 2000, the reverse of FormatYearCode at width 3: "015" is 2015.
        if (code.size() == 3)
            return v + 2000;
        // 00 to 49 are this century whatever year is open: the code of a
        // voucher dated 2045 reads back as 2045 in a book opened for 2015.
        if (v < 50)
            return 2000 + v;
        // Above, the year with these last two digits nearest the open year,
        // with more room behind it than ahead: "99" is 1999.
        const int ref = referenceYear();
        // Starts in the century of the open year, then moves back if over 29 years ahead. With
        // 2015 open, "50" gives 2050, beyond 2044, so 1950; with 2030 open, "55" stays 2055.
        int y = ref / 100 * 100 + v;
        if (y > ref + 29)
            y -= 100;
        else if (y < ref - 70)
            y += 100;
        return y;
    }
    int r = 0;
    if (code.size() == 2 && code.at(0) >= QLatin1Char('A') && code.at(0) <= QLatin1Char('Z')) {
        const int units = DigitsValue(code.mid(1));
        if (units < 0)
            throw EAppErr(badCode);
        // 'A' is 65, so 650 - 550 makes it 100: "A4" is 104, which the offset below turns into
        // 2015.
        r = code.at(0).unicode() * 10 - 550 + units;
    } else {
        r = DigitsValue(code);
        if (r < 0)
            throw EAppErr(badCode);
    }
    return r + 1911;
}

// Assigns parts by position in the format, so the format alone decides which is year, month or
// day. Parts missing from the text come out empty, and blanks are trimmed so that an unfilled mask
// counts as blank.
DateParts SplitDateText(const QString& text, const QString& format)
{
    const QStringList fmt = (format.isEmpty() ? DateFormatText(0) : format.toUpper()).split(kFormatSeparator);
    const QStringList parts = textParts(text);
    DateParts out;
    for (int i = 0; i < fmt.size(); ++i) {
        const QString value = parts.value(i).trimmed();
        if (fmt[i].contains(QLatin1Char('Y')))
            out.year = value;
        else if (fmt[i].contains(QLatin1Char('M')))
            out.month = value;
        else if (fmt[i].contains(QLatin1Char('D')))
            out.day = value;
    }
    return out;
}

// The reverse of SplitDateText: the format is split at "/", but the result is joined with
// DateSeparator. A format part without Y, M or D keeps an empty place so the others stay in
// position.
QString JoinDateParts(const QString& year, const QString& month, const QString& day, const QString& format)
{
    const QStringList fmt = (format.isEmpty() ? DateFormatText(0) : format.toUpper()).split(kFormatSeparator);
    QStringList out;
    for (const QString& f : fmt) {
        if (f.contains(QLatin1Char('Y')))
            out << year;
        else if (f.contains(QLatin1Char('M')))
            out << month;
        else if (f.contains(QLatin1Char('D')))
            out << day;
        else
            out << QString();
    }
    return out.join(DateSeparator);
}

// Only order and number of parts must match the format; the year may have any length ParseYearCode
// takes, so "15/03/05" is 2015 in the Gregorian calendar.
QDate ParseDateText(const QString& text, bool raiseOnError)
{
    const QString format = DateFormatText(0);
    QDate d;
    // More parts than the format has means a mistyped date, not a longer one.
    if (textParts(text).size() <= format.count(kFormatSeparator) + 1) {
        const DateParts p = SplitDateText(text, format);
        d = dateFromParts(p.year, p.month, p.day);
    }
    if (!d.isValid() && raiseOnError)
        throw EAppErr(QStringLiteral("%1 日期格式不符 %2").arg(text, format));
    return d;
}

// Finds the parts by the length of the trimmed text. Lengths 6 and 7 are bare digits, 9 and 10
// have separators, whose characters are skipped unchecked: "104/03/05" gives 104, 03 and 05. Other
// lengths leave the parts empty, hence an invalid date.
QDate ParseDateByLength(const QString& text, bool raiseOnError)
{
    const QString t = text.trimmed();
    QString y, m, d;
    switch (t.size()) {
    case 6:
        y = t.mid(0, 2), m = t.mid(2, 2), d = t.mid(4, 2);
        break;
    case 7:
        y = t.mid(0, 3), m = t.mid(3, 2), d = t.mid(5, 2);
        break;
    case 8:
        // Eight characters are ambiguous: a two-place year with separators under the Republic
        // calendar, otherwise four year digits, month and day without them.
        if (UseRocYear)
            y = t.mid(0, 2), m = t.mid(3, 2), d = t.mid(6, 2);
        else
            y = t.mid(0, 4), m = t.mid(4, 2), d = t.mid(6, 2);
        break;
    case 9:
        y = t.mid(0, 3), m = t.mid(4, 2), d = t.mid(7, 2);
        break;
    case 10:
        y = t.mid(0, 4), m = t.mid(5, 2), d = t.mid(8, 2);
        break;
    default:
        break;
    }
    const QDate date = dateFromParts(y, m, d);
    if (!date.isValid() && raiseOnError)
        throw EAppErr(QStringLiteral("%1 日期格式错误").arg(text));
    return date;
}

bool IsBlankDate(const QString& text)
{
    const DateParts p = SplitDateText(text);
    return p.year.isEmpty() && p.month.isEmpty() && p.day.isEmpty();
}

QDateTime MakeDate(int year, int month, int day, bool endOfMonth)
{
    const QDate first(year, month, 1);
    const QString bad = QStringLiteral("日期错误: %1/%2/%3").arg(year).arg(month).arg(day);
    if (!first.isValid())
        throw EAppErr(bad);
    // The day is ignored here; the time is the last millisecond, so an upper bound built this way
    // includes the whole last day.
    if (endOfMonth)
        return QDateTime(LastDayOfMonth(first), QTime(23, 59, 59, 999));
    if (day > first.daysInMonth())
        --day;
    const QDate d(year, month, day);
    if (!d.isValid())
        throw EAppErr(bad);
    return QDateTime(d, QTime(0, 0));
}

QDate LastDayOfMonth(const QDate& date)
{
    if (!date.isValid())
        return {};
    return QDate(date.year(), date.month(), date.daysInMonth());
}

QDate EndOfMonth(const QDate& date)
{
    return LastDayOfMonth(date);
}

bool IsMonthEnd(const QDate& date)
{
    return date.isValid() && date.addDays(1).month() != date.month();
}

bool DateInYear(int year, const QDate& date)
{
    return date.isValid() && date.year() == year;
}

// For blank text, the month of ten days ago: up to the 10th that is the previous month, so 5
// January gives 12 and the caller must mind the year. Typed values are clamped to 1 to 12, and
// text that is no number becomes 1.
int CorrectedMonth(const QString& text, const QDate& today)
{
    if (text.trimmed().isEmpty())
        return today.addDays(-10).month();
    const int m = text.trimmed().toInt();
    return m > 12 ? 12 : m <= 0 ? 1 : m;
}

// Checks the text of a date edit and returns its date, invalid for a blank one. Unreadable text
// throws EAppErr before the callback can run; a date outside the open year is reported, yet still
// returned.
QDate CheckDateEdit(QObject* edit, const QString& caption, const QString& text, bool required,
                    bool checkYear, bool stopOnWrongYear, const std::function<void()>& callback)
{
    if (!edit)
        return {};
    QDate d;
    if (IsBlankDate(text)) {
        if (required)
            errorWithFocus(edit, QStringLiteral("%1 必须输入!").arg(caption));
    } else {
        d = ParseDateText(text, true);
        if (checkYear && !DateInYear(CurrentYear, d)) {
            const QString msg = QStringLiteral("非法日期，当前会计年度为 %1")
                                    .arg(CurrentYear, 4, 10, QLatin1Char('0'));
            if (stopOnWrongYear)
                errorWithFocus(edit, msg);
            else
                ShowMsg(msg, 2);
        }
    }
    // Also reached after a blank text or a wrong year, so the callback cannot take its being
    // called as proof of a valid date.
    if (callback)
        callback();
    return d;
}

bool CheckClosingDate(const QDate& date)
{
    // The closing date itself is already closed; only later dates pass. Without a closing date
    // everything passes, but once one is set an invalid date is refused.
    if (!ClosingDate.isValid() || (date.isValid() && date > ClosingDate))
        return true;
    ShowMsg(QStringLiteral("错误: 日期 %1 前之资料已关帐,不可更改!").arg(FormatDateText(true, ClosingDate)), 1);
    return false;
}

bool CheckCurrentYearOnly(QObject* datePicker)
{
    if (!datePicker)
        return false;
    // Reads the date through the property system, so the object needs only a "date" property; a
    // missing or invalid one counts as outside the year.
    if (DateInYear(CurrentYear, datePicker->property("date").toDate()))
        return true;
    ShowMsg(QStringLiteral("只能查看 【本会计年度】 的资料!"), 2);
    QMetaObject::invokeMethod(datePicker, "setFocus");
    return false;
}

QString DateFieldGetText(const Field& field)
{
    return field.isNull() ? QString() : FormatDateText(true, field.asDate());
}

QString DateTimeFieldGetText(const Field& field)
{
    return field.isNull() ? QString() : FormatDateTimeText(field.asDateTime());
}

// Blank text, even with its separators left in, makes the field null. Unreadable text throws
// before the field is touched, so the old value stays.
void DateFieldSetText(const Field& field, const QString& text)
{
    if (IsBlankDate(text)) {
        field.clear();
        return;
    }
    field.setAsDate(ParseDateText(text, true));
}

} // namespace qw
