#pragma once
// The second book (B book): another company of the company list whose year
// folder receives copies of this company's vouchers and master data. The
// copies go through the voucher write service on B's year database, so B's
// numbers, month sequence and totals follow B's own save lock and posting.
//
// A voucher moves whole: B's header, lines and totals and A's marks
// (B_JRN_NO, B_FLAG, LOCKFLD) are written in one transaction over both
// books' files (B committed first). A voucher whose copy reached B but whose
// marks did not reach A is found again by the next run and taken as copied.
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace qw {

class Database;
class Table;

// USERNAME of the B vouchers made by transfer: only those are replaced later.
inline const QString TransferUserName = QStringLiteral("Ａ帐传输");

// The B year database of the open year, or nullptr when the company settings
// name no B company, the company list has no such company or its year folder
// holds no vouchers. No message.
std::shared_ptr<Database> SecondBookDatabase();
// True when the B book is not usable, after "无Ｂ帐公司或年度错误!" (the
// caller stops); else `bookB` is B's year database.
bool LocateBBook(std::shared_ptr<Database>& bookB);

class SecondBookTransfer {
public:
    SecondBookTransfer(std::shared_ptr<Database> bookA, std::shared_ptr<Database> bookB);
    ~SecondBookTransfer();

    enum class Result {
        Copied,     // a new B voucher
        Replaced,   // the B copy now equals the A voucher
        Skipped,    // nothing to do (transferred meanwhile, or a voucher of A only)
        Failed,     // not transferred, A's marks unchanged; the reason is in the error list
    };
    // One A voucher, as its marks ask: B_FLAG set replaces its copy, else a
    // voucher without B_JRN_NO and ADJUST not "O" is copied. `singly`: the
    // single transfer, which never takes a voucher of A only.
    Result transfer(const QString& number, bool singly = false);
    // The B number of the last voucher transferred.
    const QString& bNumber() const { return m_bNumber; }
    // Why the last transfer failed (also written to A's error list).
    const QString& failure() const { return m_failure; }

    struct RunResult {
        int transferred = 0;
        int failed = 0;
    };
    // The vouchers numbered from the date code of `from`, in number order, up
    // to the first one dated after `to`; `step` is told the count so far.
    RunResult syncVouchers(const QDate& from, const QDate& to, const std::function<void(int)>& step = {});

    // For the tests of interrupted transfers: told "written" when both books
    // hold the voucher uncommitted, "bcommitted" when B has committed and A not.
    static void setStepHook(std::function<void(const QString&)> hook);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    QString m_bNumber;
    QString m_failure;
};

// The batch of the synchronisation window: progress "同步中...", then
// "记帐完毕, 共 %d 笔" or "无任何资料可供记帐". Gives the run's counts.
SecondBookTransfer::RunResult SyncVouchers(const QDate& from, const QDate& to);

// "转Ｂ" of the voucher windows: the voucher `headers` stands on, after the
// confirmation; `headers` is read again afterwards.
void TransferShownVoucherToBBook(Table& headers);

} // namespace qw
