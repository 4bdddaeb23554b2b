#pragma once
// The voucher maintenance tools of the open year: the list of missing
// voucher numbers, another number within the date, another date (also into
// another year), one account for another over a month range, and the batch
// deletion of the unapproved vouchers of one kind. Each voucher is written
// whole through the voucher write service.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

class Table;

// The missing numbers in number order, one pass over the vouchers with the
// progress window.
QStringList FindVoucherGaps();
// The gap numbers five to a row, a new row for each month (year code and
// month); one empty row when there are none.
QList<QStringList> VoucherGapRows(const QStringList& gaps);
// The work table "_F1C1" of the gap report from the grid rows; gives its rows.
int BuildVoucherGapTable(Table& work, const QList<QStringList>& rows);
// Its columns, for the builder and the report.
namespace gaprows {
inline const QString kTable = QStringLiteral("_F1C1");
inline const QStringList kNo = {QStringLiteral("NO00"), QStringLiteral("NO01"), QStringLiteral("NO02"),
                                QStringLiteral("NO03"), QStringLiteral("NO04")};   // a row's numbers, in order
inline const QString kRemark = QStringLiteral("REMARK");
} // namespace gaprows

// Checks of the dialogs, then the change; EAppErr with the messages of the tools.
// Gives the new number (empty when nothing changed).
QString RenumberVoucher(const QString& number, const QString& newSequence);

struct DateCorrection {
    QString oldNumber, newNumber;
    bool acrossYears = false;
};
DateCorrection CorrectVoucherDate(const QString& number, const QDate& newDate);

// The lines moved (0 when both accounts are equal).
int ReplaceVoucherAccount(const QString& oldAccount, const QString& newAccount, int month1, int month2);

// The vouchers deleted; stops before the next voucher once the progress
// window is cancelled. Each is deleted only while still of the kind and
// unapproved, as the list was read; one another user changed or deleted
// meanwhile is passed over and named once the run ends.
int DeleteVouchersByKind(const QString& kind);

} // namespace qw
