#pragma once
// Conversion between field values in the program and their stored form.
// The rule for empty values: a text or date field never holds NULL; an empty
// text and a missing date are both stored as the empty text and read back as
// null (isNull() is true, the text is ""). Numbers and flags are never null:
// a cleared number is 0, a cleared flag false.
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QVariant>

namespace qw {

// The value as stored (bound into SQL).
QVariant toStorage(const FieldDef& f, const QVariant& v);
// The stored value as the program sees it: QString, qlonglong, double, bool,
// QDate, QTime, QDateTime or QByteArray; a missing date is an invalid QVariant.
QVariant fromStorage(const FieldDef& f, const QVariant& stored);
// The value a new row starts with.
QVariant defaultValue(const FieldDef& f);
// A value converted to the field's type (texts cut to the field's width).
QVariant coerce(const FieldDef& f, const QVariant& v);
bool valueIsNull(const FieldDef& f, const QVariant& v);
// Both values are the same value of the field once converted to its type (an
// empty text and a null one alike).
bool SameFieldValue(const FieldDef& f, const QVariant& a, const QVariant& b);
// A date from a date, a date-time, or a text in the stored (yyyy-MM-dd) or
// the shown (yyyy/MM/dd) form; invalid when it denotes none.
QDate parseDate(const QVariant& v);

// How a value is bound into a statement: nothing (NULL: invalid, null, or a
// null text or byte array), a real number, a whole number (flags too),
// bytes, or its text.
enum class BoundAs { Null, Real, Whole, Bytes, Text };
BoundAs boundAs(const QVariant& v);

} // namespace qw
