#pragma once
// Posting the staged vouchers (TACJRN, TACJRM) into the books, with the
// staged notes (TTICKET), invoices (TACTAX) and zero-rate records (TTAX00)
// the outside inventory system left beside them. Every voucher goes through
// the voucher write service; the voucher and the mark of its staged header
// are written together, so an interrupted run leaves the rest to the next
// one and nothing twice.
//
// Only what a run posted leaves the staged tables: a voucher that does not
// balance or has a line on a missing or parent account, a voucher of a year
// without folder, and the notes and invoices of such a voucher stay staged.
#include <QDate>
#include <QString>
#include <functional>
#include <memory>

namespace qw {

class Database;
class TableUseLock;

// The name of the use lock of the staged tables (in the year folder).
inline const QString StagedTablesUse = QStringLiteral("TACJRM");
inline const QString StagedInUseByPosting = QStringLiteral("进销存凭证过帐中, 请稍后再试!");
// Staged lines whose header is gone (deleted while a line was being added):
// the posting goes by the headers, so they are named, never posted unseen.
inline const QString StagedHeaderMissing = QStringLiteral("只有分录, 没有凭证表头");
inline const QString StagedInUseByWindow = QStringLiteral("进销存凭证编修中(其他视窗或工作站), 无法过帐!");

struct StagedPostingResult {
    bool ran = false;     // false: nothing staged, or the dialog was cancelled
    int written = 0;      // vouchers written into the books
    int errors = 0;       // rows added to the error list
};

class StagedPosting {
public:
    // Takes the staged tables of the open year for this run alone: EAppErr
    // (shown) when a staged-voucher window or another run has them.
    StagedPosting();
    ~StagedPosting();

    bool zeroRateOn() const { return m_zeroRate; }
    // No staged line, and zero-rate records are not posted.
    bool nothingStaged() const;

    // The whole run after the dialog: vouchers, notes, invoices, with the
    // zero-rate choice the unlinked invoices and zero-rate records; then the
    // posted rows leave the staged tables. Shows the closing count.
    StagedPostingResult run(bool markPrinted);

    // One staged voucher of another year into its year's folder; false
    // (after the message) when that year has no folder.
    bool PostTransferVoucherOtherYear(const QString& stagedNo);
    // Notes and invoices of posted staged vouchers; give the errors logged.
    int PostTransferNotes();
    int PostTransferInvoices();
    // Invoices of no staged voucher.
    void PostUnlinkedInvoices();
    int PostZeroRateRecords();

private:
    struct Staged;
    bool postOne(const Staged& s);
    bool refuse(const QString& stagedNo, const QString& reason);
    // Lines whose header is gone: one error each, never posted.
    void refuseLinesWithoutHeader();
    void markPosted(const QString& stagedNo, const QString& number);
    void removePosted();

    std::shared_ptr<Database> m_db;
    std::unique_ptr<TableUseLock> m_use;
    bool m_zeroRate = false;
    bool m_printed = false;
    int m_written = 0;
    int m_errors = 0;
};

// The command: nothing staged ("无任何进销存凭证可供过帐!"), else the dialog
// (`ask` gets the zero-rate choice to show and gives false on cancel, true
// with the mark-printed choice), then the run.
StagedPostingResult PostTransferVouchers(const std::function<bool(bool zeroRate, bool* markPrinted)>& ask);

} // namespace qw
