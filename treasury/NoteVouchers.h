#pragma once
// The vouchers that notes and note discounting write: the lines of each
// stage of a note, and the one way they are written. A generated voucher
// goes through the voucher write service together with its write-back into
// the note (or batch): both are kept or neither. A voucher dated on or before
// the closing date is refused.
#include "frame/data/ShownWrites.h"
#include "treasury/NoteKinds.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <vector>

namespace qw {

// The role accounts of the accounting parameters that note vouchers use.
struct NoteRoleAccounts {
    QString notesReceivable;     // SBJ_1141
    QString receivables;         // SBJ_1144
    QString cash;                // SBJ_1101
    QString discountedNotes;     // SBJ_1142
    QString bankLoans;           // SBJ_2102
    QString interestExpense;     // SBJ_7301
    QString notesPayable;        // SBJ_2141
    QString payables;            // SBJ_2143
    static NoteRoleAccounts read();
};

struct NoteVoucherLine {
    QString account;
    double amount = 0;   // signed: debit positive
    QString description;
};

// A voucher to write and the lines' numbering.
struct GeneratedVoucher {
    QDate date;
    std::vector<NoteVoucherLine> lines;
    QString marker;          // USERNAME of the header
    double firstItem = 10;
    double itemStep = 1;
};

// Writes the voucher and then runs writeBack(number) in the same
// transaction. `stillDue`, when given, is asked first under the voucher
// lock: false (another workstation did it meanwhile) writes nothing and
// gives an empty number.
QString WriteGeneratedVoucher(const GeneratedVoucher& voucher, const std::function<void(const QString&)>& writeBack,
                              const std::function<bool()>& stillDue = {});

struct NoteSlip {
    QString number;   // ISU_NO / RCV_NO
    double total = 0;
};
// A note is named by its number exactly as stored (a leading blank is part
// of it): never as typed again or trimmed, which would find no note.
std::vector<NoteSlip> NoteSlips(const NoteTables& k, const QString& ticket);
// The stored note; empty when there is none.
QVariantMap ReadNote(const NoteTables& k, const QString& ticket);
// The note as a write from a window names it ("应收票据 A0001").
StoredRecord StoredNote(const NoteTables& k, const QString& ticket);
// 作废 and its undoing, over the note as the window showed it (`shown`, its
// row as read), with the stored note in the change log. ERecordGone for a
// note deleted meanwhile, EEditConflict for one whose void flag, state or
// stage vouchers another workstation changed since.
void SetNoteVoided(const NoteTables& k, const QVariantMap& shown, bool voided);

// The lines of a note's stage voucher, in order.
std::vector<NoteVoucherLine> NoteStageLines(const NoteTables& k, const QVariantMap& note, int stage,
                                            const std::vector<NoteSlip>& slips, const NoteRoleAccounts& roles);
// Writes the stage voucher dated `date`, made of `note` (its row as read),
// and stores its number in the note's voucher field of the stage. Empty
// when the stage has one by then. Written only while the note is not
// voided and still holds the stage date and the figures the voucher is
// made of (EEditConflict, ERecordGone otherwise, nothing written).
QString WriteNoteVoucher(const NoteTables& k, const QVariantMap& note, int stage, const QDate& date,
                         const NoteRoleAccounts& roles);

// 传输: asks, then writes every dated stage without voucher (stage 0 always
// when it has none), in stage order, and tells how many. The stages are
// those of the note as it stood when asked, each written only while the
// note still stands so. The count of vouchers written; -1 when refused or
// declined.
int TransferNoteToVouchers(NoteSide side, const QString& ticket);

// 票态: what the state dialog gives. state -1: no choice.
struct NoteStateChoice {
    int state = -1;
    QString stageDate;    // mked01: the date of stages 1 to 3
    QString applyDate;    // mked02 申请贴现日
    QString loanDate;     // mked03 银行放款日
    QString repayDate;    // mked04 还款日
    QString amount;       // mked05 贴现额
    QString interest;     // mked06 贴现息
};
// Refuses a voided note and one whose state's voucher exists (an error that ends the action).
void CheckNoteStateChange(NoteSide side, const QVariantMap& note);
// Stores the chosen state and its dates over the note as the window showed
// it (`shown`, its row as read): a note whose state, vouchers or void flag
// another workstation changed since, or that it deleted, is refused
// (EEditConflict, ERecordGone) and nothing is written. No choice keeps the
// note as it is.
void ApplyNoteState(NoteSide side, const QVariantMap& shown, const NoteStateChoice& choice);

// The texts of the lines of the receivable notes.
QString NoteBankText(const QString& partnerAb, const QString& slipNo, const QString& word);

} // namespace qw
