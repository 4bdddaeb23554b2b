#pragma once
// Dates as the users see and type them: the Gregorian calendar or the
// Republic-of-China calendar (year - 1911), chosen by UseRocYear. Dates are
// stored as plain dates; only their texts differ.
//
// Calendar date format: "YYYY/MM/DD" (Gregorian); under the Republic-of-China
// calendar "YY/MM/DD" while the open year is 2010 or earlier and "YYY/MM/DD"
// after it. The "/" stands for DateSeparator in every text built.
//
// Two-character year codes (voucher numbers, "YY" dates) write the Republic
// years 100 to 259 with a letter for the tens: A0 = 100, B5 = 115, P9 = 259.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

class QObject;

namespace qw {

class Field;

// Calendar numbers of the year-code functions (CLDTYPE of the company list
// counts the other way round: 1 Gregorian, 0 Taiwan).
constexpr int GregorianCalendar = 0;
constexpr int RocCalendar = 1;
int CurrentCalendar();   // RocCalendar when UseRocYear

// The calendar date format of a year (0: CurrentYear).
QString DateFormatText(int year = 0);
// The year of date as a code of width 2 to 4 characters; empty when the width
// or calendar is unknown, the date is missing or the year has no code.
QString FormatYearCode(int calendar, int width, const QDate& date);
// The date in the calendar date format of CurrentYear; empty for no date.
QString FormatDateText(bool withSeparators, const QDate& date);
// Year code and month, without separators.
QString FormatYearMonth(const QDate& date);
// "2026 年 12 月 11 日", with the era "西元 " or "民国 " in front.
QString FormatLongDate(bool withEra, const QDate& date);
QString FormatTimeText(const QTime& time);               // hh:mm:ss
QString FormatDateTimeText(const QDateTime& moment);     // date, blank, time
// The year as the calendar counts it (year - 1911 under UseRocYear).
int CalendarYear(int year);
// The edit mask of date edits: "9999/99/99;1;_" and its calendar variants.
QString DateEditMask();
// Edit mask and display width of a date or date-time field.
void SetDateFieldFormat(const Field& field);

// The Gregorian year of a year code. EAppErr "年度字串错误: %s!" for a code
// that is not 2 to 4 characters or not a code of the calendar, "纪年类型错误: %d!"
// for an unknown calendar. Two-digit Gregorian codes 00 to 49 are 2000 to
// 2049; 50 to 99 give the year of that ending closest to the open year (70
// years back to 29 ahead).
int ParseYearCode(const QString& code, int calendar);

struct DateParts {
    QString year, month, day;
};
// The trimmed year, month and day parts of a date text by a format (empty:
// the calendar date format).
DateParts SplitDateText(const QString& text, const QString& format = QString());
QString JoinDateParts(const QString& year, const QString& month, const QString& day,
                      const QString& format = QString());
// A date typed in the calendar date format. A blank part, a bad year code, a
// month or day out of range or a date that does not exist give an invalid
// date, or with raiseOnError EAppErr "%s 日期格式不符 %s".
QDate ParseDateText(const QString& text, bool raiseOnError);
// A date read by the length of the text (yymmdd, yyymmdd, yy/mm/dd or
// yyyymmdd, yyy/mm/dd, yyyy/mm/dd); invalid, or EAppErr "%s 日期格式错误".
QDate ParseDateByLength(const QString& text, bool raiseOnError);
// True when the year, month and day parts of the text are all blank.
bool IsBlankDate(const QString& text);
// The date; a day past the month's end is first taken back by one (31 April
// gives 30 April). With endOfMonth the last moment of the month's last day.
// EAppErr when the date still does not exist.
QDateTime MakeDate(int year, int month, int day, bool endOfMonth);
QDate LastDayOfMonth(const QDate& date);
QDate EndOfMonth(const QDate& date);
bool IsMonthEnd(const QDate& date);
bool DateInYear(int year, const QDate& date);
// A month typed in a month edit, as the edit puts it right on leaving it:
// blank gives the month of ten days before today (early in a month the month
// just ended), more than 12 gives 12, less than 1 gives 1.
int CorrectedMonth(const QString& text, const QDate& today);

// Guards. `edit` is the date edit being checked (focused on an error when it
// is enabled); nothing is checked without one. Errors show and end the
// operation (ESilentAbort); a blank date that is not required gives no date.
QDate CheckDateEdit(QObject* edit, const QString& caption, const QString& text, bool required,
                    bool checkYear, bool stopOnWrongYear, const std::function<void()>& callback = {});
// True when date lies after ClosingDate; otherwise "错误: 日期 %s 前之资料已关帐,不可更改!"
// and the operation ends.
bool CheckClosingDate(const QDate& date);
// True when the picker's date lies in CurrentYear; otherwise tells the user,
// focuses the picker and gives false.
bool CheckCurrentYearOnly(QObject* datePicker);

// Text handlers of date fields (the shared ones of every dataset).
QString DateFieldGetText(const Field& field);
QString DateTimeFieldGetText(const Field& field);
// Clears the field for a blank date, else stores the parsed date; a bad text
// raises the parser's error and leaves the field unchanged.
void DateFieldSetText(const Field& field, const QString& text);

} // namespace qw
