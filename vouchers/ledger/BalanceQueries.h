#pragma once
// Balances of accounts and account groups at a date, for every book, ledger,
// trial balance and statement. Nothing is kept here: the whole months before
// the date come from the monthly totals (ACSBJ, or ACBGM with a department)
// and the date's own month from the voucher lines (ACJRM by ACJRM2).
//
// Shared rules:
// - balance: debit minus credit, whatever the account's normal side;
// - a group is every account whose number starts with the prefix, an
//   account the one whose number equals the text;
// - open-year flag: read the open year's folder; clear: the folder of the
//   date's own year (EDbError when there is none). Month and day come from
//   the date;
// - department: an empty one means all; otherwise rows and lines of the
//   department and of every department below it (UP_DEP);
// - month window of a date D: the first of D's month to D; `inclusive`
//   counts the lines dated D itself.
// Side arguments: 0 debit, 1 credit, 2 the signed effect.
#include <QDate>
#include <QString>

namespace qw {

double GroupBalanceAt(const QString& prefix, bool inclusive, bool openYear, const QString& department,
                      const QDate& date);
double AccountBalanceAt(const QString& account, bool inclusive, bool openYear, const QString& department,
                        const QDate& date);
// GroupBalanceAt of the first account (in account order) whose number starts
// with text, that whole number taken as the prefix, all departments; 0 when
// no account starts with text.
double FirstGroupBalanceAt(const QString& text, bool inclusive, bool openYear, const QDate& date);
// Balance of the group's accounts of one currency (the account's DOL_NO):
// in foreign amounts (opening FD_AMT00 - FC_AMT00 plus the year's foreign
// line effects) or, with `foreign` clear, in local amounts.
double ForeignBalanceAt(const QString& prefix, bool inclusive, bool openYear, const QString& department,
                        bool foreign, const QString& currency, const QDate& date);
// Cumulative debit (side 0) or credit (side 1) of the group from the opening up to the date.
double OpeningBalanceAt(const QString& prefix, int side, bool openYear, const QString& department,
                        bool inclusive, const QDate& date);
double OpeningForeignBalanceAt(const QString& prefix, int side, bool openYear, const QString& department,
                               bool foreign, const QString& currency, bool inclusive, const QDate& date);

// The line scans.
double GroupMonthToDateAmount(const QString& prefix, bool inclusive, bool openYear, const QString& department,
                              const QDate& date);
double AccountMonthToDateAmount(const QString& account, bool inclusive, bool openYear,
                                const QString& department, const QDate& date);
// Foreign line effects of the group from 1 January of the date's year to the date.
double ForeignYearToDateAmount(const QString& prefix, bool inclusive, bool openYear, const QString& department,
                               const QDate& date);
double GroupMonthToDateSide(const QString& prefix, int side, bool openYear, const QString& department,
                            bool inclusive, const QDate& date);
// Foreign debit (FOR_AMT above 0), credit (magnitude of FOR_AMT below 0) or
// signed foreign amounts from 1 January to the date; red ink is not looked at.
double ForeignYearToDateSide(const QString& prefix, int side, bool openYear, const QString& department,
                             bool inclusive, const QDate& date);
// GroupMonthToDateSide for one account, all departments, with the progress window.
double AccountMonthToDateSide(const QString& account, int side, bool openYear, bool inclusive, const QDate& date);

} // namespace qw
