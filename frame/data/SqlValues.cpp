/*
 * Converts field values between the typed form the program works with and the form the database
 * keeps. coerce() brings a value of any origin to its field's type, toStorage() turns that into
 * what is bound, with dates and times as ISO text and booleans as 1 or 0, and fromStorage() goes
 * the other way when a row is read. SameFieldValue() compares two values after coerce(), so their
 * origin does not matter. boundAs() then sorts a value into the few kinds a statement can bind.
 * The functions change no shared state, and the small helpers at the top exist for speed on large
 * reads and writes.
 */
#include "frame/data/SqlValues.h"

#include "frame/rules/DbcsText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qw {

namespace {
// Every part has a fixed width, so for years of four digits the order of the texts is the order of
// the times.
const QString kDateFmt = QStringLiteral("yyyy-MM-dd");
const QString kTimeFmt = QStringLiteral("HH:mm:ss.zzz");
const QString kDateTimeFmt = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// The stored forms "yyyy-MM-dd" and "yyyy-MM-ddTHH:mm:ss.zzz" read by hand:
// the format parser costs more than the rest of reading a row. Anything of
// another shape goes to the parser, so what it accepts is unchanged.
int digitsAt(QStringView s, qsizetype pos, int n)
{
    // Gives -1 at the first character that is not an ASCII digit, which no number read here can
    // equal: "07" gives 7, "7a" gives -1. The caller must have made sure that pos + n lies within
    // the text.
    int v = 0;
    for (qsizetype i = pos; i < pos + n; ++i) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        v = v * 10 + (c - u'0');
    }
    return v;
}

// True tells only that the shape is right: 2026-02-30 gives true with an invalid d. Text after the
// tenth character is ignored, so that storedDateTime() can use this on the head of its text.
bool isoDateAt(QStringView s, QDate& d)
{
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return false;
    const int y = digitsAt(s, 0, 4), m = digitsAt(s, 5, 2), day = digitsAt(s, 8, 2);
    if (y < 0 || m < 0 || day < 0)
        return false;
    d = QDate(y, m, day);
    return true;
}

QDate storedDate(const QString& s)
{
    QDate d;
    if (s.size() == 10 && isoDateAt(s, d))
        return d;
    return QDate::fromString(s, kDateFmt);
}

QDateTime storedDateTime(const QString& s)
{
    QDate d;
    // The length is tested first; the fixed positions read after it all lie within 23 characters.
    if (s.size() == 23 && isoDateAt(s, d) && s[10] == u'T' && s[13] == u':' && s[16] == u':' && s[19] == u'.') {
        const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2), ms = digitsAt(s, 20, 3);
        if (h >= 0 && mi >= 0 && sec >= 0 && ms >= 0) {
            const QTime t(h, mi, sec, ms);
            if (d.isValid() && t.isValid())
                return QDateTime(d, t);
            // The right shape with an impossible value, such as hour 25, ends here, since the
            // parser would refuse it as well.
            return {};
        }
    }
    return QDateTime::fromString(s, kDateTimeFmt);
}

// A text cut to a width in double-byte columns; a text of at most half as
// many characters always fits (no character is wider than two columns).
QString fitText(const QString& s, int columns)
{
    // For 10 columns a text of 5 characters is returned uncut, while one of 6 goes to DbcsLeft(),
    // even if its characters are all narrow.
    return s.size() * 2 <= columns ? s : DbcsLeft(s, columns);
}

// "yyyy-MM-dd" written by hand: the format writer costs more than binding
// the row. Years of another width go to the writer.
QString isoDateText(const QDate& d)
{
    const int y = d.year(), m = d.month(), day = d.day();
    // An invalid date has year 0 and so goes to the writer too.
    if (y < 1000 || y > 9999)
        return d.toString(kDateFmt);
    const char16_t text[10] = {char16_t(u'0' + y / 1000), char16_t(u'0' + y / 100 % 10), char16_t(u'0' + y / 10 % 10),
                               char16_t(u'0' + y % 10),   u'-',
                               char16_t(u'0' + m / 10),   char16_t(u'0' + m % 10),
                               u'-',                      char16_t(u'0' + day / 10), char16_t(u'0' + day % 10)};
    // The array has no terminator, so its length is given; QString copies the characters.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

} // namespace

// Takes a date, a date-time or a text, and gives an invalid date for anything it cannot read.
QDate parseDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // Cutting to ten characters lets a date-time text give its date: 2026-01-12T08:30:00 is read
    // as 2026-01-12. The form with slashes is tried second.
    QDate d = storedDate(s.left(10));
    if (!d.isValid())
        d = QDate::fromString(s.left(10), QStringLiteral("yyyy/MM/dd"));
    return d;
}

// Meant for values already of the field's type: an empty text given for a date is not null here,
// but becomes so through coerce(). An empty text in a text field counts as null, while numbers and
// booleans never do.
bool valueIsNull(const FieldDef& f, const QVariant& v)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return v.isNull() || v.toString().isEmpty();
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return !v.isValid() || v.isNull();
    case FieldType::Blob:
        return v.isNull();
    default:
        return false;
    }
}

// Both sides are coerced first, so in an Integer field the text "7" equals the number 7, and in a
// text field null equals empty. When exactly one side is null the values differ, without being
// compared.
bool SameFieldValue(const FieldDef& f, const QVariant& a, const QVariant& b)
{
    const QVariant x = coerce(f, a);
    const QVariant y = coerce(f, b);
    const bool xNull = valueIsNull(f, x);
    if (xNull != valueIsNull(f, y))
        return false;
    return xNull || x == y;
}

QVariant defaultValue(const FieldDef& f)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return QString();
    case FieldType::SmallInt:
    case FieldType::Integer:
        return qlonglong(0);
    // Counters, like dates, times and blobs, have no default value and give an invalid QVariant.
    case FieldType::AutoInc:
        return QVariant();
    case FieldType::Float:
    case FieldType::Currency:
        return 0.0;
    case FieldType::Boolean:
        return false;
    default:
        return QVariant();
    }
}

// Does not fail on bad input: a missing number becomes 0 and an unreadable date becomes null. Only
// String is cut to the field's width; Memo keeps its full length.
QVariant coerce(const FieldDef& f, const QVariant& v)
{
    switch (f.type) {
    case FieldType::String: {
        const QString s = v.isNull() ? QString() : v.toString();
        return f.size > 0 ? fitText(s, f.size) : s;
    }
    case FieldType::Memo:
        return v.isNull() ? QString() : v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        // A counter keeps "no value" apart from 0; the other whole numbers turn a null into 0.
        if (!v.isValid() || v.isNull())
            return f.type == FieldType::AutoInc ? QVariant() : QVariant(qlonglong(0));
        // A double is rounded to the nearest whole number: 2.6 gives 3.
        if (v.typeId() == QMetaType::Double)
            return qlonglong(qRound64(v.toDouble()));
        return v.toLongLong();
    case FieldType::Float:
    case FieldType::Currency:
        return (!v.isValid() || v.isNull()) ? 0.0 : v.toDouble();
    case FieldType::Boolean:
        // Only these four texts are true, ignoring case and outer blanks: " y " is true, "yes" is
        // false. QVariant::toBool() would take nearly any text that is not empty as true.
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed().toUpper();
            return s == QLatin1String("TRUE") || s == QLatin1String("T") || s == QLatin1String("1")
                || s == QLatin1String("Y");
        }
        return v.toBool();
    case FieldType::Date: {
        const QDate d = parseDate(v);
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
        if (v.typeId() == QMetaType::QTime)
            return v;
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().time();
        const QTime t = QTime::fromString(v.toString(), kTimeFmt);
        return t.isValid() ? QVariant(t) : QVariant(QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss")));
    }
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDateTime)
            return v.toDateTime().isValid() ? v : QVariant();
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? QVariant(v.toDate().startOfDay()) : QVariant();
        const QString s = v.toString();
        if (s.isEmpty())
            return {};
        // The stored form is tried first, then ISO, so a text without milliseconds such as
        // 2026-01-12T08:30:00 is accepted as well.
        QDateTime dt = QDateTime::fromString(s, kDateTimeFmt);
        if (!dt.isValid())
            dt = QDateTime::fromString(s, Qt::ISODate);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    case FieldType::Blob:
        return v.isNull() ? QVariant() : QVariant(v.toByteArray());
    }
    return v;
}

QVariant toStorage(const FieldDef& f, const QVariant& v)
{
    // A date in a date-time field is its midnight, written without a local
    // date-time (each one asks the system for the time zone).
    if (f.type == FieldType::DateTime && v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? isoDateText(v.toDate()) + QStringLiteral("T00:00:00.000")
                                    : QString(QLatin1String(""));
    // Texts are done here with the same cut as in coerce(). A null QString is swapped for one that
    // is not null, because boundAs() calls a null one Null and the text columns are NOT NULL.
    if (f.type == FieldType::String || f.type == FieldType::Memo) {
        QString s = v.isNull() ? QString() : v.toString();
        if (f.type == FieldType::String && f.size > 0)
            s = fitText(s, f.size);
        return s.isNull() ? QString(QLatin1String("")) : s;
    }
    const QVariant c = coerce(f, v);
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return c.toString().isNull() ? QString(QLatin1String("")) : c.toString();
    case FieldType::Boolean:
        return c.toBool() ? 1 : 0;
    // A missing date is stored as text, not as null, since its column is NOT NULL too.
    case FieldType::Date:
        return c.isValid() ? isoDateText(c.toDate()) : QString(QLatin1String(""));
    case FieldType::Time:
        return c.isValid() ? c.toTime().toString(kTimeFmt) : QString(QLatin1String(""));
    case FieldType::DateTime:
        return c.isValid() ? c.toDateTime().toString(kDateTimeFmt) : QString(QLatin1String(""));
    // Numbers and blobs are bound as coerced; a counter without a value stays invalid, which
    // boundAs() calls Null.
    default:
        return c;
    }
}

// A null, as an outer join can give, is read as 0, false or no text, so number fields always hold
// a number. Here a counter becomes 0 as well, unlike in coerce().
QVariant fromStorage(const FieldDef& f, const QVariant& stored)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return stored.isNull() ? QString() : stored.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        return stored.isNull() ? QVariant(qlonglong(0)) : QVariant(stored.toLongLong());
    case FieldType::Float:
    case FieldType::Currency:
        return stored.isNull() ? 0.0 : stored.toDouble();
    case FieldType::Boolean:
        return stored.toLongLong() != 0;
    case FieldType::Date: {
        const QString s = stored.toString();
        if (s.isEmpty())
            return {};
        const QDate d = storedDate(s);
        // Text that is no date is given as null, not as a QVariant holding an invalid date.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case FieldType::Time: {
        const QString s = stored.toString();
        if (s.isEmpty())
            return {};
        return QTime::fromString(s, kTimeFmt);
    }
    case FieldType::DateTime: {
        const QString s = stored.toString();
        if (s.isEmpty())
            return {};
        return storedDateTime(s);
    }
    case FieldType::Blob:
        return stored.isNull() ? QVariant() : QVariant(stored.toByteArray());
    }
    return stored;
}

BoundAs boundAs(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return BoundAs::Null;
    switch (v.typeId()) {
    case QMetaType::QString:
        // In Qt 6 a QVariant holding a null QString is not null itself, so the string inside is
        // asked. constData() reads it without a copy, and the cast relies on the type just
        // matched.
        return static_cast<const QString*>(v.constData())->isNull() ? BoundAs::Null : BoundAs::Text;
    case QMetaType::QByteArray:
        return static_cast<const QByteArray*>(v.constData())->isNull() ? BoundAs::Null : BoundAs::Bytes;
    case QMetaType::Double:
    case QMetaType::Float:
        return BoundAs::Real;
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
        return BoundAs::Whole;
    default:
        // Types not listed are bound as text; the dates and times that toStorage() gives are text
        // already.
        return BoundAs::Text;
    }
}

} // namespace qw
