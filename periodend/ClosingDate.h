#pragma once
// The closing date of the open company: kept in its settings row
// (SYSPAR.CLOSE_DA of the company folder) and in ClosingDate, which every
// entry window checks (CheckClosingDate).
#include <QDate>
#include <QString>

namespace qw {

// The stored date (invalid when none).
QDate StoredClosingDate();
// Writes the date, or clears it for an invalid date, and puts it in force at once.
void SaveClosingDate(const QDate& date);
// The date as the dialog shows it (the company's date format), empty for none.
QString ClosingDateText();
// A typed date: blank gives no date; otherwise EAppErr "%s 日期格式不符 %s"
// for a text that is no date.
QDate ParseClosingDateText(const QString& text);

} // namespace qw
