#pragma once
// The note reports: the due-date tracking list of outstanding receivable and
// payable notes with their ages, and the detail lists of the notes of one
// state, by note number, due date (with day totals), partner, bank account
// or the date the note was received or issued.
#include "treasury/NoteKinds.h"

#include <QDate>
#include <QList>
#include <QString>

namespace qw {

class Table;
struct FieldDef;

struct DueTrackingOptions {
    QDate from, to;
    QString bank;        // empty: every account
    int kind = 3;        // 1 receivable, 2 payable, 3 both
    QDate today = QDate::currentDate();
};
// _F4J2: receivable rows by due date, payable rows by due date, one total
// row ("【合 计】", FLAG "TOT") unless nothing was listed. Left open on its first row.
// The work table's columns, named once for the builder, the window and its
// layout.
namespace duetrackingrows {
inline const QString kTicket = QStringLiteral("TICKET");
inline const QString kTicAmt1 = QStringLiteral("TIC_AMT1");
inline const QString kTicAmt2 = QStringLiteral("TIC_AMT2");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kRec0Da = QStringLiteral("REC0_DA");
inline const QString kDueDa = QStringLiteral("DUE_DA");
inline const QString kRec0No = QStringLiteral("REC0_NO");
inline const QString kCusAb = QStringLiteral("CUS_AB");
inline const QString kRecNo = QStringLiteral("REC_NO");
inline const QString kDlyDay = QStringLiteral("DLY_DAY");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace duetrackingrows

QList<FieldDef> DueTrackingFields();
void BuildDueDateTracking(Table& work, const DueTrackingOptions& o);
// "票到期日:%S 至 %S".
QString DueTrackingCondition(const QDate& from, const QDate& to);

struct NoteDetailOptions {
    NoteSide side = NoteSide::Receivable;
    int state = 0;       // the note state (payable: 0, 1 or 3)
    int sort = 2;        // 1 number, 2 due date, 3 partner, 4 bank account, 5 date received/issued
    QString ticketFrom, ticketTo;
    QDate dueFrom, dueTo;
    QString partner;     // customer or vendor code
    QString bank;
    QDate dateFrom, dateTo;
};
// _F4J3 (receivable) or _F4J4 (payable). A note whose bank account is
// missing from the chart is listed with an empty bank name.
// The work table's columns, named once for the builder, the window and its
// layout.
namespace notedetailrows {   // received notes; paid notes have PAY0_DA, VDR_AB, PAY_NO and STATUS instead
inline const QString kTicket = QStringLiteral("TICKET");
inline const QString kTicAmt = QStringLiteral("TIC_AMT");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kRec0Da = QStringLiteral("REC0_DA");
inline const QString kDueDa = QStringLiteral("DUE_DA");
inline const QString kCusAb = QStringLiteral("CUS_AB");
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kPay0Da = QStringLiteral("PAY0_DA");
inline const QString kVdrAb = QStringLiteral("VDR_AB");
inline const QString kPayNo = QStringLiteral("PAY_NO");
inline const QString kStatus = QStringLiteral("STATUS");
} // namespace notedetailrows

QList<FieldDef> NoteDetailFields(NoteSide side);
void BuildNoteDetailList(Table& work, const NoteDetailOptions& o);
QString NoteDetailCondition(const NoteDetailOptions& o);
// The state names and sort names of the option lists.
QStringList NoteDetailStateNames(NoteSide side);
QStringList NoteDetailSortNames(NoteSide side);
// The payable state list has three items: 0 未兑, 1 已兑, 2 退票 (state 3).
int NoteDetailStateOfItem(NoteSide side, int item);
int NoteDetailItemOfState(NoteSide side, int state);

} // namespace qw
