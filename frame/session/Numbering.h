#pragma once
// Numbers the system gives out by itself: voucher numbers and the monthly
// voucher sequence, partner codes, the next line or item number of a group,
// row keys, line numbers of new detail rows, and the check of the eight-digit
// business number.
//
// Voucher number: nine characters, the two-character year code of the date
// (FormatYearCode with UseRocYear), month and day as two digits, then the
// sequence of the day from "001".
//
// Two workstations never get the same number: call NextVoucherNo inside the
// transaction (Transaction or SaveLock) of the voucher table's database in
// which the new header is then written. Mode 2, which also takes the month
// sequence, refuses to run outside one.
#include <QDate>
#include <QString>
#include <QVariant>
#include <memory>

namespace qw {

class Database;
class Statement;
class Table;

// The next free voucher number of date in the table of dataset, keyed by
// fieldName; monthSeq (when given) receives the month sequence: 1 for mode
// 0, the next month number without taking it for mode 1, the number taken
// (NextMonthSeq with commit) for mode 2. Empty without a dataset. EAppErr
// when the date is missing or has no year code, or the day already has 999
// vouchers.
QString NextVoucherNo(Table* dataset, const QString& fieldName, int monthMode, const QDate& date,
                      int* monthSeq = nullptr);
// How many voucher numbers of the date are still free in the table of
// dataset (a new number always follows the day's highest, up to 999).
int VoucherNumbersLeft(Table* dataset, const QString& fieldName, const QDate& date);
// NextVoucherNo of `headers` (mode 0) and the month sequence taken in
// `yearDb` (NextMonthSeq with commit), asked together: inside the save's
// transaction of the headers' database.
QString NextVoucherNoTakingMonthSeq(Table& headers, const QString& fieldName, const QDate& date,
                                    const std::shared_ptr<Database>& yearDb, int* monthSeq);
// The same for a writer saving voucher after voucher into `table` of `db`
// (also the month counter's year database): the day's highest number is
// asked by `highest`, kept by the caller with the day it asks in
// `highestDay`, and made again only for another day.
QString NextVoucherNoTakingMonthSeq(Statement& highest, QString& highestDay, const std::shared_ptr<Database>& db,
                                    const QString& table, const QString& fieldName, const QDate& date, int* monthSeq);
// The month sequence of date: MON_NOm of SYSPARM in the year folder of the
// date, plus one; with commit the new value is written back, in one step, so
// no two callers ever get the same one.
int NextMonthSeq(bool commit, const QDate& date);
// The same in the SYSPARM of a given year database (another company's year).
int NextMonthSeq(const std::shared_ptr<Database>& yearDb, bool commit, const QDate& date);

// Nine characters whose first six are a valid date (year code of the calendar).
bool IsValidVoucherNo(const QString& text);
// A voucher number typed for opening items: nine characters, a valid date in
// the first six, a numeric sequence and a year not after the open year.
bool IsValidOpeningVoucherNo(const QString& text);

// For a typed code of at least two columns: its first two columns (two
// ASCII characters or one Chinese character) and the next four-digit number
// after the highest code of that prefix in CUS_NO (customers) or VDR_NO
// (vendors); empty for a shorter code. EAppErr when the prefix already has 9999.
QString NextPartnerCode(const QString& typedCode, Table& table, bool isCustomer);

// The highest numberField of the dataset's table (among the rows whose
// groupField equals groupValue, when both are given) plus 1; 1 for none,
// -1 without a dataset.
double NextNumberFloat(Table* dataset, const QString& groupField, const QString& numberField,
                       const QVariant& groupValue = QVariant());
qlonglong NextNumberInt(Table* dataset, const QString& groupField, const QString& numberField,
                        const QVariant& groupValue = QVariant());

// A moment from the clock that no other process sharing the company folder
// is given: each call gets a later one than every call before it.
struct ClockStamp {
    QDate date;
    qint64 msOfDay = 0;   // milliseconds since the start of date
};
ClockStamp NextClockStamp();
// A row key of ten characters: the character of code (year mod 10 + user
// record number + 47), the characters of month + 47 and day + 47, then the
// milliseconds of the day in lower-case hexadecimal ("%07x").
QString MakeUniqueKey(const ClockStamp& stamp, int userRecNo);
// A fresh row key for the current user; never the same twice, also across
// processes and in the same millisecond.
QString NewUniqueKey();

// Milliseconds from a steady clock (for measuring; it never goes back).
qint64 TickCountMs();
// Waits until at least ms milliseconds have passed.
void BusyWaitMs(int ms);

// Gives every row of a detail buffer whose ITEM is 0 a number between its
// neighbours, keeping the numbers of the others; EAppErr "设置 %s Item时出现错误: %f"
// when a row stays without one.
void NumberDetailItems(Table& table);

// True for a valid eight-digit business number (统一编号).
bool CheckBusinessNo(const QString& text);

} // namespace qw
