#pragma once
// The voucher write service: every writer of posted vouchers (the voucher
// windows, notes, depreciation, staged posting) writes through it, so that a
// voucher's header, lines, line items, ledger postings and change logs are
// written together or not at all, and every new voucher takes its number and
// month sequence through one allocator under the save lock of ACJRN.
#include "vouchers/ledger/LedgerPosting.h"
#include "vouchers/ledger/VoucherRows.h"
#include "frame/data/ShownWrites.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace qw {

class Database;

struct VoucherLineData {
    // ITEM 0 marks a new line; JRN_NO, JRN_DA and SBJ4_NO are set from the
    // header and the account.
    VoucherLine fields;
    // Written when the account has IS_DEF.
    VoucherLineItems items;
};

struct VoucherData {
    VoucherHeader header;                // number: the proposed or stored one
    std::vector<VoucherLineData> lines;  // in the order shown
    // A voucher made by a program (notes, depreciation) is signed with a text
    // naming its source instead of the current user; empty: the current user.
    QString generatedBy;
    // Written already marked printed (staged vouchers posted with that choice).
    bool printed = false;
};

struct VoucherNumber {
    QString number;
    int monthSeq = 0;
    QString proposed;   // the proposed number when another one had to be given
    bool renumbered() const { return !proposed.isEmpty(); }
};

// The number and month sequence of a new voucher of `date`: the proposed
// number while it is free and belongs to that date, else the next free
// number of the day; the month's counter is raised. Only inside the save lock
// of ACJRN (SaveLock(db, "ACJRN")) of the voucher's year database, in which
// the header is then written: EDbError otherwise.
VoucherNumber TakeVoucherNumber(const std::shared_ptr<Database>& db, const QDate& date,
                                const QString& proposed = QString());

// Gives every line whose ITEM is 0 a number between its numbered neighbours
// (in order), keeping the others: after the last numbered line steps of 10,
// a voucher without numbered lines 110, 120, 130 ...
void NumberLineItems(std::vector<double>& items);

// One stored line as a voucher deletion reads it first.
struct VoucherLineSummary {
    QString account;       // SBJ_NO
    double amount = 0;     // JRAMT
    QString description;   // DSP_NAME
    QDate date;            // JRN_DA
};
// The stored lines of a voucher in key order; empty when it has none.
std::vector<VoucherLineSummary> GetVoucherLines(const QString& number, int year = 0);

class VoucherWriter {
public:
    // The year folder written: 0 the open year.
    explicit VoucherWriter(int year = 0);
    // The year folder of another company (the second book), open as `yearDb`.
    VoucherWriter(std::shared_ptr<Database> yearDb, int year);
    std::shared_ptr<Database> database() const { return m_db; }
    int year() const { return m_year; }

    // The checks of every save, made before anything is locked or written:
    // the date (a valid date inside the year), each line's account (in the
    // chart, no parent account), every number of a line a finite number (a
    // text such as "abc" is none), the amounts within the amount columns'
    // range, and debits equal to credits. EAppErr with the reason; gives the
    // voucher date.
    QDate check(const VoucherData& voucher) const;
    // Why a line may not carry the account (missing from the chart, a parent
    // account); empty when it may.
    QString lineAccountRefusal(const QString& account) const;

    // A new voucher under the save lock: number and month sequence, header,
    // lines (numbered), items, postings. PRN_OK the voucher's printed mark,
    // USERNAME the current user, or the voucher's generatedBy. Checked first
    // (check()). Inside an outer SaveLock of ACJRN the caller's own writes
    // join the voucher's transaction.
    VoucherNumber saveNew(VoucherData& voucher);
    // A stored voucher (header JRN_NO) as it is to be: lines missing from
    // `voucher` are deleted, changed lines are taken out of the totals with
    // their stored values and posted again with the new ones, new lines are
    // added; old versions go to the change logs. The number never changes.
    // Signed like saveNew (generatedBy or the current user). Checked first
    // (check()). With `asRead` (the stored voucher as it was read when the
    // edit began) the save is refused with EEditConflict, nothing written,
    // when the stored header, lines or line items differ from it (another
    // workstation saved the voucher meanwhile); its writer, record lock and
    // printed mark aside. The comparison and the write are one transaction.
    void saveChanged(VoucherData& voucher, const VoucherData* asRead = nullptr);
    // Deletes a voucher with its lines and items, taking the lines out of the
    // totals; everything goes to the change logs first. A line whose amount
    // is no finite number is deleted without being taken out (the ledger
    // check shows its totals). An approved voucher is refused (EAppErr with
    // VoucherRefusal's message) and stays as it is.
    void remove(const QString& number);
    // Rewrites one line's description (DSP_NAME) only, over the description
    // `shown` (nothing written when they are the same); the line's old
    // version goes to the change log, the balances are not touched. Refused,
    // nothing written: ERecordGone when the voucher or the line is gone,
    // EEditConflict when the description is no longer the one shown (another
    // user changed it, or the line's number now holds another line), EAppErr
    // with VoucherRefusal's message when the voucher is approved.
    void setLineDescription(const QString& number, double item, const QString& shown, const QString& description);
    // What a write over a voucher as read compares, its stored header row
    // (`header`, as read) alone: the revision, which every change of the
    // voucher's lines and items raises, and the header's own fields but its
    // writer, its record lock and its marks (printed; approved too unless
    // `approvalCounts`). For UpdateAsShown and RequireAsShown.
    static ShownFields AsReadFields(const QVariantMap& header, bool approvalCounts = true);
    // The record those compare, named as the refusals name it ("凭证 260112001").
    static StoredRecord StoredVoucher(const QString& number);
    // The stored voucher (empty header when there is none).
    VoucherData load(const QString& number) const;

    // Maintenance of stored vouchers; each voucher moves whole or not at all.
    // Another number of the same date for a voucher (header, lines, items);
    // its date, month sequence and totals stay. EAppErr "替换后之凭证号码已存在  "
    // or "欲替换之凭证号码不存在  ".
    void renumber(const QString& number, const QString& newNumber);
    // Moves a voucher to another date of this year: a new number and month
    // sequence; the lines leave the old month's totals for the new one when
    // the month changes. EAppErr "欲更正之凭证号码不存在  ".
    VoucherNumber moveToDate(const QString& number, const QDate& date);
    // Moves a voucher of this year into the year of `target`, dated `date`:
    // written and posted there, taken out and deleted here, both or neither.
    VoucherNumber moveToYear(const QString& number, const QDate& date, VoucherWriter& target);
    // Puts `newAccount` in place of `oldAccount` in every line dated in months
    // m1 to m2, and moves those months' account and department totals and
    // budgets along, in one transaction. Gives the lines changed; `step` is
    // told each line.
    int replaceAccount(const QString& oldAccount, const QString& newAccount, int m1, int m2,
                       const std::function<void(int)>& step = {});

private:
    struct Prepared;
    Prepared& prepared() const;
    // Keeps what prepared() gives for one save: statements asked before a
    // reconnect underneath (which makes the year's statements anew) are
    // read after it.
    class PinPrepared;
    // The refusal of an account from its check's rows: the account and the
    // one after it in the chart, in order (none for an empty account).
    QString accountRefusal(const QString& account, const QStringList& rows) const;
    // check() in two steps: the lines' accounts asked (not yet read) and the
    // rest checked, its first refusal kept (line or -1 for the balance); then
    // the refusals thrown in check()'s order once the accounts are answered.
    QDate checkSendingAccounts(const VoucherData& v, int* failedLine, QString* failure) const;
    void refuseAccounts(const VoucherData& v, int failedLine, const QString& failure) const;
    void insertLine(const QVariantMap& line, const VoucherLineItems& items);
    void writeItems(const QString& number, double item, const QString& account, const VoucherLineItems& items);
    void deleteItems(const QString& number, double item, const QString& logUser, bool deleted);
    bool hasUserItems(const QString& account);
    void logRow(const QString& table, QVariantMap row, bool deleted, const QString& user);

    int m_year;
    std::shared_ptr<Database> m_db;
    QHash<QString, bool> m_isDef;
    QDateTime m_logTime;
    mutable std::shared_ptr<Prepared> m_prepared;
    mutable std::shared_ptr<Prepared> m_pinned;
};

} // namespace qw
