/*
 * Converts field values between the loose variants callers pass in, the typed values held in
 * memory and the forms kept in the database. coerce brings a value to its field's type, toStorage
 * coerces and then formats it, and fromStorage reads it back. A missing text, date or date-time is
 * stored as a non-null text, and a missing number as 0, except that an AutoInc value and a Blob
 * stay null. valueIsNull and defaultValue give the matching rules for null and for new values.
 */
#include "frame/SqlValues.h"

#include "frame/DbcsText.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qw {

namespace {
// toStorage writes and fromStorage reads with these same formats, so changing one makes values
// already stored unreadable. Fixed width with the largest unit first also makes text order equal
// to time order.
const QString kDateFmt = QStringLiteral("yyyy-MM-dd");
const QString kTimeFmt = QStringLiteral("HH:mm:ss.zzz");
const QString kDateTimeFmt = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

QDate parseDate(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    if (s.isEmpty())
        return {};
    // Ten characters cover the date, so a time after it is ignored: "2024-03-05T10:00:00" is read
    // as "2024-03-05". Dashes are tried first, then slashes; if both fail the date is invalid.
    QDate d = QDate::fromString(s.left(10), kDateFmt);
    if (!d.isValid())
        d = QDate::fromString(s.left(10), QStringLiteral("yyyy/MM/dd"));
    return d;
}
} // namespace

bool valueIsNull(const FieldDef& f, const QVariant& v)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        // An empty text counts as null, so the two cannot be told apart through this function.
        return v.isNull() || v.toString().isEmpty();
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return !v.isValid() || v.isNull();
    case FieldType::Blob:
        return v.isNull();
    default:
        // Numbers and booleans are never null, whatever the variant holds; coerce turns a missing
        // one into 0 or false.
        return false;
    }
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
    case FieldType::AutoInc:
        // The one number type that starts as null instead of 0; coerce keeps that null too.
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

QVariant coerce(const FieldDef& f, const QVariant& v)
{
    switch (f.type) {
    case FieldType::String: {
        const QString s = v.isNull() ? QString() : v.toString();
        // A size of 0 or less means no limit. Longer text is cut without an error.
        return f.size > 0 ? DbcsLeft(s, f.size) : s;
    }
    case FieldType::Memo:
        return v.isNull() ? QString() : v.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        if (!v.isValid() || v.isNull())
            return f.type == FieldType::AutoInc ? QVariant() : QVariant(qlonglong(0));
        // A double goes to the nearest whole number: 2.6 becomes 3.
        if (v.typeId() == QMetaType::Double)
            return qlonglong(qRound64(v.toDouble()));
        return v.toLongLong();
    case FieldType::Float:
    case FieldType::Currency:
        return (!v.isValid() || v.isNull()) ? 0.0 : v.toDouble();
    case FieldType::Boolean:
        // Text has its own rule because QVariant::toBool takes nearly any non-empty text as true,
        // "N" included. Here TRUE, T, 1 and Y count as true in either letter case, and other text
        // is false.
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
        // A date alone becomes the start of that day in local time.
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? QVariant(v.toDate().startOfDay()) : QVariant();
        const QString s = v.toString();
        if (s.isEmpty())
            return {};
        QDateTime dt = QDateTime::fromString(s, kDateTimeFmt);
        // Second try for text without milliseconds, such as "2024-03-05T10:00:00". Text that fits
        // neither form gives null.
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
        return v.toDate().isValid() ? v.toDate().toString(kDateFmt) + QStringLiteral("T00:00:00.000")
                                    : QString(QLatin1String(""));
    // Formatting starts from the coerced value, so text is already cut to its size and each branch
    // below finds the type it expects.
    const QVariant c = coerce(f, v);
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        // A null text is swapped for a non-null one, since Statement::bind writes a null QString
        // as SQL NULL.
        return c.toString().isNull() ? QString(QLatin1String("")) : c.toString();
    case FieldType::Boolean:
        return c.toBool() ? 1 : 0;
    case FieldType::Date:
        return c.isValid() ? c.toDate().toString(kDateFmt) : QString(QLatin1String(""));
    case FieldType::Time:
        return c.isValid() ? c.toTime().toString(kTimeFmt) : QString(QLatin1String(""));
    case FieldType::DateTime:
        return c.isValid() ? c.toDateTime().toString(kDateTimeFmt) : QString(QLatin1String(""));
    default:
        return c;
    }
}

QVariant fromStorage(const FieldDef& f, const QVariant& stored)
{
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return stored.isNull() ? QString() : stored.toString();
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::AutoInc:
        // NULL reads as 0 for AutoInc as well, unlike coerce, which leaves it null.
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
        // Reads the dashed form alone; the slashed form that coerce accepts has been rewritten by
        // toStorage before it is stored.
        const QDate d = QDate::fromString(s, kDateFmt);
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
        return QDateTime::fromString(s, kDateTimeFmt);
    }
    case FieldType::Blob:
        return stored.isNull() ? QVariant() : QVariant(stored.toByteArray());
    }
    return stored;
}

} // namespace qw
