#pragma once
// Amounts: the one rounding rule of the system, amounts to and from texts,
// number formats of numeric fields, debit and credit totals of signed voucher
// amounts, and the standard field set-up of a dataset.
#include <QString>
#include <QVariant>
#include <optional>

namespace qw {

class Field;
class Table;

// Rounds half away from zero to `decimals` places: the magnitude is first
// rounded to two more places (which removes the binary representation error
// of 1.005 or 2.675), then half up. Unchanged for decimals below 0 or x of 0.
double RoundAmount(int decimals, double x);

// An amount column keeps 15 significant digits exactly: with `decimals`
// places, amounts below 10^(15 - decimals) in magnitude. False as well for
// infinities and NaN.
bool AmountFitsColumn(double x, int decimals);
// The widest text an amount column shows: the largest amount it keeps
// (AmountFitsColumn at the decimals of its display format), negative, in
// that format ("#,##0.00", "###0.00"). Empty for a format that is no number's.
QString LargestAmountText(const QString& displayFormat);

// The number a text denotes (optional sign, decimal point, exponent, blanks
// around; no thousand separators), or def when it denotes none.
double StrToFloatDef(const QString& text, double def);
// An amount typed by the user: thousand separators and blanks ignored, a bare
// "." or "12." accepted; 0 for a text that is no number. Rounded to decimals
// unless decimals is below 0.
double ParseAmountText(const QString& text, int decimals);
// The decimals a typed amount keeps in the field: those of its edit format;
// -1 without one (no rounding).
int FieldAmountDecimals(const Field& field);
// ParseAmountText with the decimals of the field's edit format (none: no rounding).
double ParseFieldAmount(const Field& field, const QString& text);
// The same readings for a window that refuses what is no number: empty for
// "abc", "NaN", "inf" or a number beyond what a double holds ("1e999");
// blanks alone give 0.
std::optional<double> TryParseAmountText(const QString& text, int decimals);
std::optional<double> TryParseFieldAmount(const Field& field, const QString& text);

// What an edit of a number makes of the text it would hold after a key or a
// paste (`after`), coming from the text it holds (`before`): it takes
// digits, one point, a leading sign and thousand separators; a full-width
// digit or a letter is no number. More decimals than `decimals` (-1: any;
// 0: a whole number, no point) are refused only where the change adds some,
// so that a text shown with more still takes keys that add none.
enum class NumberTextCheck { Taken, NoNumber, TooManyDecimals };
NumberTextCheck CheckNumberText(const QString& before, const QString& after, int decimals);
// The words for a text so refused (`given`: what was typed or pasted) by an
// edit of an amount or of a whole number; empty for one taken.
QString NumberTextRefusal(NumberTextCheck check, bool amount, int decimals, const QString& given);

// x with exactly `decimals` decimals, with or without thousand separators;
// empty for 0 when blankZero.
QString FormatAmount(int decimals, bool withThousands, bool blankZero, double x);
// FormatAmount right-aligned in width columns (never cut); decimals -1 means AmountDecimals.
QString FormatAmountWidth(int width, bool withThousands, bool blankZero, double x, int decimals = -1);

struct NumberFormats {
    QString displayFormat;   // "#,##0.00"
    QString editFormat;      // "###0.##"
    QString editMask;        // "!#########.99;1;_"
};
// Formats of a numeric field with `decimals` places (below 0: 0); the edit mask
// has integerPlaces + 1 digit places (8 + 1 when integerPlaces is below 0 or
// integerPlaces + decimals exceeds 18).
NumberFormats MakeNumberFormats(int decimals, int integerPlaces = -1, bool digitsRequired = false,
                                bool noThousands = false);
// Display and edit format of a numeric field; other fields are left alone.
void SetAmountFieldFormat(const Field& field, int decimals, int integerPlaces = -1, bool noThousands = false);
// The same with AmountDecimals.
void SetAmountFieldFormat(const Field& field);

// Debit total (positive amounts) and credit total (the magnitudes of the zero
// and negative ones) of a signed amount field over every row of its dataset;
// a row with FORCE_DC counts negatively on its side. The dataset keeps its
// position, hooks and open state.
void SumDebitCredit(const Field& amountField, double& debitTotal, double& creditTotal);

// "(999)-999999999;0; " under the Republic calendar, "(9999)-99999999;0; " otherwise.
QString PhoneEditMask();
// The standard set-up of every field of a dataset: typed amounts rounded to
// the field's decimals, dates shown and typed in the calendar's format, phone
// masks on TEL and FAX fields. With withTextHandlers the typing handlers are
// installed too (never over a handler already set).
void SetupFieldFormats(Table& dataset, bool withTextHandlers);

// Shared text handlers of numeric fields.
void AmountFieldSetText(const Field& field, const QString& text);
// The value with the display format of as many decimals as the field's tag says.
QString NumberFieldGetText(const Field& field);

// The field's text padded with blanks to the field's width (text fields only).
QString PadFieldText(const Field& field);
// The value of a field: texts padded to the field's width, null numbers and
// dates 0, a null flag false.
QVariant GetPaddedFieldValue(Table& dataset, const QString& fieldName);

} // namespace qw
