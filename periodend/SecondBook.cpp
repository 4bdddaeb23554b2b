/*
 * Copies vouchers from the open company's year database (A) into the same year of a second company
 * (B), and replaces copies whose A voucher was changed later. B is found through the system
 * settings and the company list; a SecondBookTransfer then holds both databases and moves one
 * voucher per call, picked by the marks on A's header. The batch run reads headers, chooses by
 * those marks and hands the numbers to the same single transfer, which reads the marks again under
 * its own transaction. Order matters throughout: A's transaction opens before B's save lock, and B
 * commits before A. The free functions at the end add messages and progress for the windows.
 */
#include "periodend/SecondBook.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/CompanyYear.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QHash>
#include <QSet>

namespace qw {

namespace {

// One hook for the whole process, empty until setStepHook fills it, so transfers normally pass
// their steps without effect.
std::function<void(const QString&)>& stepHook()
{
    static std::function<void(const QString&)> hook;
    return hook;
}

// An exception thrown by the hook leaves transfer() at that very step, because neither call there
// stands inside a try block.
void step(const char* what)
{
    if (stepHook())
        stepHook()(QString::fromLatin1(what));
}

// The six characters that begin the voucher numbers of a date.
QString dateCode(const QDate& date)
{
    // Year code, then month and day: a voucher of 5 March gets a code ending in "0305". The fixed
    // layout is what lets the queries below select a day by prefix and a period by a text range.
    return FormatYearCode(CurrentCalendar(), 2, date) + date.toString(QStringLiteral("MMdd"));
}

// Turns one result row into a map by column name, the form VoucherHeader::fromRecord takes.
QVariantMap voucherRowOf(const ResultSet& rs, int i)
{
    QVariantMap row;
    for (int c = 0; c < rs.columns().size(); ++c)
        row.insert(rs.columns()[c], rs.value(i, c));
    return row;
}

// The fields of an A line that its B copy takes (number, date and SBJ4_NO
// come from the write service).
const QStringList& copiedLineFields()
{
    static const QStringList f{acjrm::kItem,   acjrm::kSbjNo,  acjrm::kDepNo, acjrm::kKeyRp,
                               acjrm::kKeyPrd, acjrm::kDspName, acjrm::kJramt, acjrm::kPrjNo,
                               acjrm::kRemark, acjrm::kRate,   acjrm::kForAmt, acjrm::kForceDc,
                               acjrm::kToFor};
    return f;
}

} // namespace

// Each missing link in the chain gives nullptr: no system database or open year, no B company
// number, no such company, no folder, no database in it. Errors other than EDbError from the
// folder lookup go on to the caller.
std::shared_ptr<Database> SecondBookDatabase()
{
    if (!SysDatabase().isSet() || CurrentYear <= 0)
        return nullptr;
    const QString companyNo =
        Query(SysDatabase().get(), syspar::kTable).select({syspar::kCmpNo}).limit(1).scalar().toString().trimmed();
    if (companyNo.isEmpty())
        return nullptr;
    // The company list lies in the data root, not in a company's year folder, so it is opened
    // separately here.
    const ResultSet rs = Query(Database::open(DataRootFolder()), company::kTable)
                             .select({company::kDbDir})
                             .where(Cond::eq(company::kCmpNo, companyNo))
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return nullptr;
    QString folder;
    try {
        const QString companyFolder = CompanyFolderName(rs.text(0, company::kDbDir));
        if (companyFolder.isEmpty())
            return nullptr;
        folder = YearDataDir(companyFolder, CurrentYear);
    } catch (const EDbError&) {
        return nullptr;   // not a folder under the data root
    }
    // Tested before opening, so a B company that has no data for the current year ends here.
    if (!Database::folderHasDatabase(folder))
        return nullptr;
    auto db = Database::open(folder);
    // The second book is another company: never the open one.
    if (db == DataDatabase().get() || !db->hasTable(acjrn::kTable))
        return nullptr;
    return db;
}

// bookB is assigned in both cases, so it holds nullptr whenever the result is true.
bool LocateBBook(std::shared_ptr<Database>& bookB)
{
    bookB = SecondBookDatabase();
    if (bookB)
        return false;
    ShowMsg(QStringLiteral("无Ｂ帐公司或年度错误!"), 2);
    return true;
}

// ---------------------------------------------------------------- transfer

struct SecondBookTransfer::Impl {
    // Keep `b` declared above `writer`: members are initialised in declaration order, and the
    // writer is built from `b`.
    std::shared_ptr<Database> a;
    std::shared_ptr<Database> b;
    VoucherWriter writer;
    // Per day code: B vouchers made by transfer that no A voucher names, the
    // trace of a transfer whose A side was lost; read once per day and run.
    QHash<QString, QSet<QString>> orphans;

    Impl(std::shared_ptr<Database> bookA, std::shared_ptr<Database> bookB)
        : a(std::move(bookA)), b(std::move(bookB)), writer(b, CurrentYear)
    {
    }

    // Takes the day's transfer-made B vouchers and removes those that A's B_JRN_NO names. If B
    // holds copies 001 and 002 of a day and A names only 001, the set is {002}. Copies made later
    // in the run are not added, so two identical A vouchers of one day still get a copy each.
    QSet<QString>& orphansOf(const QString& code)
    {
        // An empty set is kept as well, so a day without orphans is not queried again.
        auto it = orphans.find(code);
        if (it != orphans.end())
            return *it;
        QSet<QString> copies;
        const ResultSet bs = Query(b, acjrn::kTable)
                                 .select({acjrn::kJrnNo})
                                 .where(Cond::startsWith(acjrn::kJrnNo, code)
                                        && Cond::eq(acjrn::kUsername, TransferUserName))
                                 .exec();
        for (int i = 0; i < bs.size(); ++i)
            copies.insert(bs.text(i, acjrn::kJrnNo));
        // Without transfer-made vouchers in B there is nothing to subtract, and A need not be
        // read.
        if (!copies.isEmpty()) {
            const ResultSet as =
                Query(a, acjrn::kTable).select({acjrn::kBJrnNo}).where(Cond::startsWith(acjrn::kJrnNo, code)).exec();
            for (int i = 0; i < as.size(); ++i)
                copies.remove(as.text(i, acjrn::kBJrnNo));
        }
        return *orphans.insert(code, copies);
    }

    // A new B voucher of the A voucher (or the orphan copy a lost run left);
    // gives its number. Inside B's save lock.
    QString CopyVoucherToBBook(const QVariantMap& header, const ResultSet& lines, VoucherData& v)
    {
        const QDate date = header.value(acjrn::kJrnDa).toDate();
        // Looked for before anything is written: taking the orphan's number is what keeps a
        // repeated run from storing the voucher twice.
        const QString orphan = findOrphan(dateCode(date), lines);
        if (!orphan.isEmpty())
            return orphan;
        const VoucherHeader a = VoucherHeader::fromRecord(header);
        // Only a new voucher takes these from A. Adjust and remark are already in `v`, set by
        // transfer() for both ways.
        v.header.date = a.date;
        v.header.approved = a.approved;
        v.header.pieces = a.pieces;
        v.printed = header.value(acjrn::kPrnOk).toBool();
        // The number comes from B's writer and may differ from A's, which is why it is returned
        // and stored in A.
        return writer.saveNew(v).number;
    }

    // The B copy `bNo` made to equal the A voucher; its number, date and
    // month sequence stay. Why it cannot be, when it is no transfer copy.
    QString ReplaceVoucherInBBook(const QString& number, const QString& bNo, VoucherData& v)
    {
        const ResultSet bh = Query(b, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, bNo)).exec();
        // The user name shows that the voucher came from a transfer. Without this test a voucher
        // entered in B itself could be overwritten because A happens to name its number.
        if (bh.isEmpty() || bh.text(0, acjrn::kUsername) != TransferUserName)
            return QStringLiteral("凭证 %1: Ｂ帐凭证 %2 不存在或非Ａ帐传输, 无法替换").arg(number, bNo);
        // The rest of B's header stays as it is.
        VoucherHeader stored = VoucherHeader::fromRecord(voucherRowOf(bh, 0));
        // Both values must be taken out of v.header before the next assignment overwrites it with
        // B's stored header.
        stored.adjust = v.header.adjust;
        stored.remark = v.header.remark;
        v.header = std::move(stored);
        writer.saveChanged(v);
        // An empty text means success; transfer() treats any other text as the reason of failure.
        return {};
    }

    // The orphan B copy of the day that holds exactly these lines, if any.
    QString findOrphan(const QString& code, const ResultSet& lines)
    {
        // The reference points into the hash, so orphansOf must not be called for another day
        // while it is in use.
        QSet<QString>& set = orphansOf(code);
        const QStringList candidates = set.values();   // the set changes below
        for (const QString& no : candidates) {
            // Ordered by ITEM like the A lines passed in, so that lines can be compared pair by
            // pair at the same index.
            const ResultSet bl =
                Query(b, acjrm::kTable).where(Cond::eq(acjrm::kJrnNo, no)).orderBy(acjrm::kItem).exec();
            if (bl.size() != lines.size())
                continue;
            // One differing field rejects the candidate, which stays in the set for another A
            // voucher. Two vouchers without lines count as equal.
            bool same = true;
            for (int i = 0; i < bl.size() && same; ++i)
                for (const QString& f : {acjrm::kItem, acjrm::kSbjNo, acjrm::kDepNo, acjrm::kJramt, acjrm::kForceDc,
                                         acjrm::kDspName})
                    if (bl.value(i, f) != lines.value(i, f))
                        same = false;
            // Named by an A voucher meanwhile: not an orphan after all.
            if (same
                && !Query(a, acjrn::kTable)
                        .where(Cond::eq(acjrn::kBJrnNo, no) && Cond::startsWith(acjrn::kJrnNo, code))
                        .exists()) {
                // Taken out so it is given away once: with two identical A vouchers and two
                // orphans, the second voucher gets the second orphan.
                set.remove(no);
                return no;
            }
        }
        return {};
    }
};

SecondBookTransfer::SecondBookTransfer(std::shared_ptr<Database> bookA, std::shared_ptr<Database> bookB)
    : d(std::make_unique<Impl>(std::move(bookA), std::move(bookB)))
{
}

SecondBookTransfer::~SecondBookTransfer() = default;

void SecondBookTransfer::setStepHook(std::function<void(const QString&)> hook) { stepHook() = std::move(hook); }

// Works in the order read, decide, check accounts, build the copy, write B, mark A, commit B,
// commit A. An early return or a failure reaches neither commit. Refusals come back as Failed with
// a text, while a cut connection leaves as an exception.
SecondBookTransfer::Result SecondBookTransfer::transfer(const QString& number, bool singly)
{
    m_bNumber.clear();
    m_failure.clear();
    QString failure;
    Result result = Result::Skipped;
    {
        // A first, then B: every transfer takes the two locks in this order.
        Transaction aTx(d->a);
        // Read again inside the transaction: the caller chose the voucher from an earlier read,
        // and its marks may have changed since.
        const ResultSet hs = Query(d->a, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, number)).exec();
        if (hs.isEmpty())
            return Result::Skipped;
        const QVariantMap header = voucherRowOf(hs, 0);
        const QString bNo = header.value(acjrn::kBJrnNo).toString().trimmed();
        const bool changed = header.value(acjrn::kBFlag).toBool();
        const bool aOnly = header.value(acjrn::kAdjust).toString() == QLatin1String("O");
        // A replacement needs both the flag and a B number. Flag set with number 001 replaces 001;
        // flag set without a number is copied as new unless ADJUST is "O"; number 001 without the
        // flag is skipped as already transferred.
        const bool replace = changed && !bNo.isEmpty();
        // The batch replaces even the copy of a voucher of A only; the single
        // transfer never takes one.
        if ((!replace && (!bNo.isEmpty() || aOnly)) || (singly && aOnly))
            return Result::Skipped;

        const ResultSet lines =
            Query(d->a, acjrm::kTable).where(Cond::eq(acjrm::kJrnNo, number)).orderBy(acjrm::kItem).exec();
        // Checked before B is locked, and stops at the first account B lacks, so the message can
        // name it.
        for (int i = 0; i < lines.size() && failure.isEmpty(); ++i) {
            const QString account = lines.text(i, acjrm::kSbjNo);
            if (!Query(d->b, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exists())
                failure = QStringLiteral("凭证 %1: 会计科目不存在%2").arg(number, account);
        }

        VoucherData v;
        for (int i = 0; i < lines.size(); ++i) {
            QVariantMap copied;
            for (const QString& f : copiedLineFields())
                copied.insert(f, lines.value(i, f));
            VoucherLineData l;
            l.fields = VoucherLine::fromRecord(copied);
            v.lines.push_back(std::move(l));
        }
        // orphansOf and ReplaceVoucherInBBook recognise copies by this name; a copy stored under
        // another could be neither recovered nor replaced.
        v.generatedBy = TransferUserName;
        const VoucherHeader a = VoucherHeader::fromRecord(header);
        v.header.adjust = a.adjust;
        v.header.remark = a.remark;

        if (failure.isEmpty()) {
            // Held from before the orphan search until after A's marks are written, so B's
            // numbering and the marks belong to one step.
            SaveLock bLock(d->b, acjrn::kTable);
            try {
                if (replace) {
                    failure = d->ReplaceVoucherInBBook(number, bNo, v);
                    if (failure.isEmpty()) {
                        m_bNumber = bNo;
                        result = Result::Replaced;
                    }
                } else {
                    m_bNumber = d->CopyVoucherToBBook(header, lines, v);
                    result = Result::Copied;
                }
            } catch (const EAppErr& e) {
                // A refusal by the write service concerns this voucher alone: it becomes a failure
                // text, and a batch can go on with the next one.
                failure = QStringLiteral("凭证 %1: %2").arg(number, e.message());
            }
            if (failure.isEmpty()) {
                // Written while B is still uncommitted, so an error here undoes B's copy too.
                // B_JRN_NO is set only for a new copy, since a replacement keeps its number.
                Update u(d->a, acjrn::kTable);
                if (result == Result::Copied)
                    u.set(acjrn::kBJrnNo, m_bNumber);
                u.set(acjrn::kBFlag, false).set(acjrn::kLockfld, false).where(Cond::eq(acjrn::kJrnNo, number)).exec();
                step("written");
                // With the opposite order, a cut between the commits would leave A naming a copy
                // that B never stored, and later runs would skip the voucher. This way a new copy
                // is found as an orphan, and a replacement is simply repeated because its flag is
                // still set.
                bLock.commit();
                step("bcommitted");
                try {
                    aTx.commit();
                } catch (const ESaveCut& e) {
                    // B holds the copy now: the next run takes it as the copy.
                    throw e.told(QStringLiteral("凭证 %1 已存入Ｂ帐 (Ｂ帐凭证 %2), Ａ帐的结转记号%3, 再次记帐时补上, 不会重复: %4")
                                     .arg(number, m_bNumber,
                                          e.outcome() == ESaveCut::Unknown ? QStringLiteral("可能未存入")
                                                                           : QStringLiteral("未存入"),
                                          e.message()));
                }
            }
        }
    }
    // Outside the block on purpose: the transaction and the lock have ended before the error is
    // logged.
    if (!failure.isEmpty()) {
        m_bNumber.clear();
        m_failure = failure;
        LogError(failure);
        return Result::Failed;
    }
    return result;
}

SecondBookTransfer::RunResult SecondBookTransfer::syncVouchers(const QDate& from, const QDate& to,
                                                                const std::function<void(int)>& progress)
{
    RunResult out;
    // Only the headers of the range are read; the vouchers to take are
    // chosen by their marks before anything is locked.
    const ResultSet rs = Query(d->a, acjrn::kTable)
                             .select({acjrn::kJrnNo, acjrn::kJrnDa, acjrn::kAdjust, acjrn::kBJrnNo, acjrn::kBFlag})
                             .where(Cond::between(acjrn::kJrnNo, dateCode(from), dateCode(to) + QStringLiteral("999")))
                             .orderBy(acjrn::kJrnNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        const QDate date = rs.value(i, acjrn::kJrnDa).toDate();
        // Rows come in number order, which follows the date, so the first later date ends the run.
        // A row without a valid date does not stop it.
        if (date.isValid() && date > to)
            break;
        const bool changed = rs.value(i, acjrn::kBFlag).toBool();
        const bool fresh =
            rs.text(i, acjrn::kAdjust) != QLatin1String("O") && rs.text(i, acjrn::kBJrnNo).trimmed().isEmpty();
        if (!changed && !fresh)
            continue;
        // A failed voucher is counted and the loop goes on; a skipped one is counted nowhere. An
        // exception ends the run, with the earlier vouchers already committed.
        switch (transfer(rs.text(i, acjrn::kJrnNo))) {
        case Result::Copied:
        case Result::Replaced:
            ++out.transferred;
            if (progress)
                progress(out.transferred);
            break;
        case Result::Failed:
            ++out.failed;
            break;
        case Result::Skipped:
            break;
        }
    }
    return out;
}

SecondBookTransfer::RunResult SyncVouchers(const QDate& from, const QDate& to)
{
    std::shared_ptr<Database> b;
    if (LocateBBook(b))
        return {};
    SecondBookTransfer::RunResult r;
    // Kept outside the try block because `r` is not assigned when the run is cut; the handler
    // tells the count from here.
    int stored = 0;
    try {
        ProgressShown shown(QStringLiteral("同步中..."));
        SecondBookTransfer t(DataDatabase().get(), b);
        r = t.syncVouchers(from, to, [&stored](int n) {
            stored = n;
            StepProgress(QStringLiteral("记帐中..., 第 %1 笔").arg(n));
        });
    } catch (const ESaveCut& e) {
        // Each voucher is stored on its own: the ones before it are in B.
        throw e.told(QStringLiteral("记帐中断, 之前已记帐 %1 笔并存入: %2").arg(stored).arg(e.message()));
    }
    // Decided by the transferred count alone; failures reach the caller in r.failed.
    if (r.transferred == 0)
        ShowMsg(QStringLiteral("无任何资料可供记帐"), 2);
    else
        ShowMsg(QStringLiteral("记帐完毕, 共 %1 笔").arg(r.transferred), 2);
    return r;
}

void TransferShownVoucherToBBook(Table& headers)
{
    std::shared_ptr<Database> b;
    if (LocateBBook(b))
        return;
    const QString number = headers.field(acjrn::kJrnNo).asString();
    if (ShowMsg(QStringLiteral("是否确定结转凭证 %1 至Ｂ帐?").arg(number), 3) != 1)
        return;
    const bool bFlag = headers.field(acjrn::kBFlag).asBoolean();
    const bool transferred = !headers.field(acjrn::kBJrnNo).asString().trimmed().isEmpty();
    // The same rule transfer() applies for a single voucher, asked here on the shown row to answer
    // before any lock is taken. transfer() still decides on fresh data, so Skipped remains
    // possible below.
    if ((transferred && !bFlag) || headers.field(acjrn::kAdjust).asString() == QLatin1String("O")) {
        ShowMsg(QStringLiteral("此张凭证已结转过,或设定不传"), 2);
        return;
    }
    SecondBookTransfer::Result r;
    // Copied out because `t` ends with the block, which also closes the progress display before a
    // message appears.
    QString failure;
    {
        ProgressShown shown(QStringLiteral("%1 单张结转").arg(number));
        StepProgress(QStringLiteral("结转中..., 请稍待..."));
        SecondBookTransfer t(DataDatabase().get(), b);
        r = t.transfer(number, true);
        failure = t.failure();
    }
    // Shows the marks the transfer wrote, such as the new B number. Success gives no message of
    // its own.
    headers.refresh();
    if (r == SecondBookTransfer::Result::Failed)
        ShowMsg(failure, 2);
    else if (r == SecondBookTransfer::Result::Skipped)
        ShowMsg(QStringLiteral("此张凭证已结转过,或设定不传"), 2);
}

} // namespace qw
