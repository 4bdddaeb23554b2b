#pragma once
// Notes receivable (CKREC) and notes payable (CKPAY) are twins: one
// description of the names that differ (the names they share are read by
// the receivable note's, ckrec:: and ckrem::), the 40-character note key
// that note lines carry in their description, and the cheque number proposal.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace qw {

enum class NoteSide { Receivable, Payable };

struct NoteTables {
    NoteSide side = NoteSide::Receivable;
    QString table;          // CKREC / CKPAY
    QString slipTable;      // CKREM / CKPAM
    QString slipField;      // ISU_NO / RCV_NO
    QString slipCaption;    // "出货单号" / "进货单号"
    QString slipWindow;     // "出货单" / "进货单"
    QString partnerNo;      // CUS_NO / VDR_NO
    QString partnerAb;      // CUS_AB / VDR_AB
    QString partnerTable;   // IVCUS / IVVDR
    QString slipNo;         // REC_NO / PAY_NO
    QStringList stageDates;     // REC0_DA .. REC6_DA / PAY0_DA, PAY1_DA, PAY3_DA by stage
    QStringList stageVouchers;  // REC0_NO .. / PAY0_NO ..; empty for a stage the side lacks
    QString caption;        // "应收票据" / "应付票据"
    QString issueCaption;   // "收 票 日" / "开 票 日"
    QString marker;         // USERNAME of the generated vouchers
    QString rightCode;      // "029" / "030"
    QList<int> stages;      // 0..6 / 0, 1, 3
    // The note's fields as the note window labels them, which refusals name.
    QList<std::pair<QString, QString>> labels;

    QString dateField(int stage) const { return stageDates.value(stage); }
    QString voucherField(int stage) const { return stageVouchers.value(stage); }
    // The caption of a stage's voucher in the voucher list.
    QString stageCaption(int stage) const;
    QString label(const QString& field) const;
    bool receivable() const { return side == NoteSide::Receivable; }

    static const NoteTables& of(NoteSide side);
};

constexpr int kNoteKeyWidth = 40;

// The note key as vouchers describe their note lines: partner abbreviation in
// 8 columns, note number in 10, the due date without separators in 10 (blank
// without a due date), the slip number. NoteKeyText keeps the slip number
// whole; NoteKey is that text padded or cut to 40 columns.
QString NoteKeyText(const QString& partnerAb, const QString& ticket, const QDate& due, const QString& slipNo);
QString NoteKey(const QString& partnerAb, const QString& ticket, const QDate& due, const QString& slipNo);
QString NoteKeyOf(const NoteTables& k, const QVariantMap& note);
// The note number of a key (columns 9-18) as the note stores it, trailing
// blanks cut (a leading blank is part of the number), and its partner (1-8),
// trimmed.
QString NoteNumberOfKey(const QString& key);
QString PartnerOfKey(const QString& key);

// The number after the last cheque of a bank account (the largest ITEM of
// CKPAY, then the note number): the prefix before the first digit and that
// run of digits plus one, as wide as before; empty when the account has no note.
QString NextChequeNumber(const QString& bankAccount);
// The same from the last note number itself.
QString ChequeNumberAfter(const QString& ticket);

} // namespace qw
