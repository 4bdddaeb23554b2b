#pragma once
// The records of a voucher as the write service takes and gives them: a
// header (ACJRN), its lines (ACJRM) and a line's user-defined items (ACJRMA),
// one member per stored field. Rows held by name (an edit buffer, a table row,
// an imported record) come in and go out through fromRecord/toRecord only.
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>

namespace qw {

struct VoucherHeader {
    QString number;              // JRN_NO: the proposed or stored number
    QDate date;                  // JRN_DA
    int monthSeq = 0;            // MON_NO
    QString adjust;              // ADJUST: the voucher's kind
    QString secondNumber;        // B_JRN_NO: its copy in the second book
    bool secondChanged = false;  // B_FLAG
    QString remark;              // REMARK
    int pieces = 0;              // PIECES
    QString user;                // USERNAME
    QDate created;               // CRE_DA: empty for the day of the save
    bool printed = false;        // PRN_OK
    bool approved = false;       // CLSFLD
    bool locked = false;         // LOCKFLD
    qint64 revision = 0;         // REV_NO: the write service's own; a change of the voucher raises it
    // The text given for the date when it denotes none (the save refuses it).
    QString dateText;

    // The fields of `row` by their stored names; others are left empty.
    static VoucherHeader fromRecord(const QVariantMap& row);
    QVariantMap toRecord() const;
};

// A header field in the voucher windows' words ("凭证日期"); empty for one they do not show.
QString VoucherHeaderCaption(const QString& field);

struct VoucherLine {
    QString number;              // JRN_NO: set from the header
    double item = 0;             // ITEM: 0 a new line
    QDate date;                  // JRN_DA: set from the header
    QString account;             // SBJ_NO
    QString mainAccount;         // SBJ4_NO: set from the account
    QString department;          // DEP_NO
    QString description;         // DSP_NAME
    QString remark;              // REMARK
    QString project;             // PRJ_NO
    double amount = 0;           // JRAMT
    bool redInk = false;         // FORCE_DC
    double rate = 0;             // RATE
    double foreignAmount = 0;    // FOR_AMT
    QString partnerKey;          // KEY_RP
    QString productKey;          // KEY_PRD
    bool toForeign = false;      // TO_FOR

    // The number fields that were handed in as a text that is no number (the
    // save refuses them; the member holds 0).
    enum NumberField : unsigned char { kItemField = 1, kAmountField = 2, kRateField = 4, kForeignAmountField = 8 };
    unsigned char notNumbers = 0;

    static VoucherLine fromRecord(const QVariantMap& row);
    QVariantMap toRecord() const;
};

// The user-defined items of a line, written when its account has them.
struct VoucherLineItems {
    static constexpr int kCount = 10;
    std::array<QString, kCount> values;   // I_NAME01 .. I_NAME10 as text
    bool given = false;                   // none given: the stored ones stay

    // Empty `row`: none given.
    static VoucherLineItems fromRecord(const QVariantMap& row);
    QVariantMap toRecord() const;
    void clear() { *this = VoucherLineItems(); }
};

} // namespace qw
