/*
 * Turns staged vouchers into vouchers of the books and carries the staged notes, invoices and
 * zero-rate records that come with them into the registers of the year they are dated in.
 * PostTransferVouchers builds a StagedPosting, which tries for exclusive use of the staged tables,
 * asks the user, and calls run. The steps of run depend on their order: vouchers first, because
 * notes and invoices need the number marked on their staged header; the cleanup last, because it
 * deletes the rows the earlier steps read. The posted mark on each staged row is the shared state
 * that lets an interrupted run be repeated. Writes in the open year commit together with that
 * mark; writes in another year's folder commit first and the mark follows.
 */
#include "vouchers/StagedPosting.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/data/UseLocks.h"
#include "vouchers/ledger/LedgerSources.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QHash>
#include <QSet>

namespace qw {

namespace {

// An unposted row of a staged table without a key of its own.
struct StagedRow {
    // Kept from the scan so that markRow can return to exactly this row after the table has been
    // closed and opened again.
    qint64 rowid = 0;
    QVariantMap values;
    // Trimmed because the values serve as lookup keys against headerStates, whose keys are trimmed
    // too; padding on one side would make a header look missing. An absent field gives an empty
    // text.
    QString text(const QString& f) const { return values.value(f).toString().trimmed(); }
};

// The staged tables name their posted mark alike.
const QString& kPostedMark = tacjrn::kPos;

// Copies the unposted rows into memory and closes the table before the caller handles the first
// one. The callers set the posted mark while they loop, so a scan still open would run over rows
// that are changing under it.
std::vector<StagedRow> unpostedRows(const std::shared_ptr<Database>& db, const QString& table)
{
    std::vector<StagedRow> out;
    Table t(db, table);
    t.open();
    for (t.first(); !t.eof() && t.hasRecord(); t.next())
        if (!t.field(kPostedMark).asBoolean())
            out.push_back({t.rowId(), t.rowValues()});
    t.close();
    return out;
}

// Opens the table afresh and goes to the row by its bookmark. When commitMarked calls it before
// its commit, the mark belongs to the transaction the caller has open on the same database.
void markRow(const std::shared_ptr<Database>& db, const QString& table, qint64 rowid)
{
    Table t(db, table);
    t.open();
    t.gotoBookmark({rowid});
    EditWithRetry(t);
    t.setValue(kPostedMark, true);
    t.post();
    t.close();
}

// A posted note, invoice or zero-rate record goes over the register row its key finds.
void updateRow(const std::shared_ptr<Database>& books, const QString& table, const Cond& key, const QVariantMap& fields)
{
    // Sets just the given fields, so columns of the register row that are not in the map keep
    // their values.
    Update u(books, table);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        u.set(it.key(), it.value());
    u.where(key).exec();
}

// Commits a staged row's register write and marks the row posted: within the
// same transaction when the register is in the open year, else after it.
void commitMarked(Transaction& tx, const std::shared_ptr<Database>& books, const std::shared_ptr<Database>& open,
                  const QString& staged, qint64 rowid)
{
    if (books == open)
        markRow(open, staged, rowid);
    // For another year the register must be committed before the mark is set. A cut between the
    // two leaves the staged row unposted, and the next run finds the register row by its key and
    // writes it again; the reverse order could mark a row whose register write was lost.
    tx.commit();
    if (books != open)
        markRow(open, staged, rowid);
}

// What the notes and invoices need from their voucher. A header without lines is posted with an
// empty number, so posted and a filled number are separate facts.
struct HeaderState {
    bool posted = false;
    QString number;   // JRN2_NO
};

// Reads all staged headers at once, keyed by trimmed staged number. It is a snapshot: call it
// after the vouchers are posted, or their notes and invoices will still seem to be waiting.
QHash<QString, HeaderState> headerStates(const std::shared_ptr<Database>& db)
{
    QHash<QString, HeaderState> out;
    const ResultSet rs = Query(db, tacjrn::kTable).select({tacjrn::kJrnNo, tacjrn::kPos, tacjrn::kJrn2No}).exec();
    for (int i = 0; i < rs.size(); ++i)
        out.insert(rs.text(i, tacjrn::kJrnNo).trimmed(),
                   {rs.value(i, tacjrn::kPos).toBool(), rs.text(i, tacjrn::kJrn2No).trimmed()});
    return out;
}

// The staged voucher a note or invoice belongs to, once it is posted; null before.
const HeaderState* postedHeader(const QHash<QString, HeaderState>& headers, const QString& stagedNo)
{
    // An unknown number and an unposted header both give null. The pointer leads into the caller's
    // hash, so that hash must outlive it and stay unchanged.
    const auto h = headers.constFind(stagedNo);
    return h == headers.constEnd() || !h->posted ? nullptr : &*h;
}

// The year folder of a dated staged record, or null (after an error row)
// when that year has no books.
std::shared_ptr<Database> yearBooks(const QDate& date, const QString& table, const QString& what, int& errors)
{
    // A record without a valid date goes to the open year, the same year the progress texts of the
    // callers show for it.
    const int year = date.isValid() ? date.year() : CurrentYear;
    if (year == CurrentYear)
        return DataDatabase().get();
    // The test is for the one register table wanted. On a miss the caller skips the row unmarked,
    // so a later run can post it once that year has its books.
    if (!TableExists(table, year)) {
        LogError(QStringLiteral("错误：%1 年度尚无帐册, %2 未过帐").arg(year).arg(what));
        ++errors;
        return nullptr;
    }
    return ledger::YearDbOf(year);
}

// Finds the note left in another year's folder for a staged voucher. The staged number alone would
// not do, since that folder may hold notes that came from different open years; the source year
// keeps them apart.
Cond journalKey(const QString& stagedNo)
{
    return Cond::eq(tacpos::kSrcYear, CurrentYear) && Cond::eq(tacpos::kSrcNo, stagedNo);
}

} // namespace

StagedPosting::StagedPosting() : m_db(DataDatabase().get())
{
    m_use = TableUseLock::tryExclusive(DataDatabase().dir(), StagedTablesUse);
    if (!m_use)
        ShowMsg(StagedInUseByWindow, 1);
    // Read once here; it decides in nothingStaged whether missing voucher lines end the matter,
    // and in run whether unlinked invoices and zero-rate records are posted.
    m_zeroRate = Query(m_db, accpar::kTable).select({accpar::kTax00On}).scalar().toBool();
}

StagedPosting::~StagedPosting() = default;

// With the zero-rate switch on the answer is false even without voucher lines, because unlinked
// invoices and zero-rate records can wait on their own. Otherwise the staged lines decide, not the
// headers.
bool StagedPosting::nothingStaged() const
{
    return !m_zeroRate && !Query(m_db, tacjrm::kTable).exists();
}

// Logs and counts the refusal and returns false, so that a caller can refuse and leave in one
// statement. The staged header is not touched and stays unposted for a later run.
bool StagedPosting::refuse(const QString& stagedNo, const QString& reason)
{
    LogError(QStringLiteral("错误：进销存凭证 %1 未过帐: %2").arg(stagedNo, reason));
    ++m_errors;
    return false;
}

// The unposted condition is part of the update itself, so checking and marking are one step. Any
// count other than 1, such as 0 for a header deleted or posted meanwhile, throws; the callers
// commit after this call, so the exception keeps them from reaching the commit.
void StagedPosting::markPosted(const QString& stagedNo, const QString& number)
{
    const int n = Update(m_db, tacjrn::kTable)
                      .set(tacjrn::kPos, true)
                      .set(tacjrn::kJrn2No, number)
                      .where(Cond::eq(tacjrn::kJrnNo, stagedNo) && Cond::eq(tacjrn::kPos, false))
                      .exec();
    if (n != 1)
        throw EDbError(QStringLiteral("%1: 暂存凭证 %2 已不在或已过帐").arg(tacjrn::kTable, stagedNo));
}

void StagedPosting::refuseLinesWithoutHeader()
{
    // Left in the staged tables, for the user to delete or mend.
    QSet<QString> headers;
    const ResultSet hs = Query(m_db, tacjrn::kTable).select({tacjrn::kJrnNo}).exec();
    for (int i = 0; i < hs.size(); ++i)
        headers.insert(hs.text(i, tacjrn::kJrnNo).trimmed());
    // Sorted by number so that the lines of one voucher stand together and a missing header is
    // reported once, not per line. With lines A, A, B, B and a header for A alone, B gives a
    // single error.
    const ResultSet ls = Query(m_db, tacjrm::kTable).select({tacjrm::kJrnNo}).orderBy(tacjrm::kJrnNo).exec();
    QString last;
    for (int i = 0; i < ls.size(); ++i) {
        const QString no = ls.text(i, tacjrm::kJrnNo).trimmed();
        if (no == last)
            continue;
        last = no;
        if (!headers.contains(no))
            refuse(no, StagedHeaderMissing);
    }
}

// One staged voucher on its way to postOne: the header row by column name and its lines in ITEM
// order. Both run and PostTransferVoucherOtherYear fill it.
struct StagedPosting::Staged {
    QString number;
    QDate date;
    QVariantMap header;
    ResultSet lines;
};

// The voucher of a staged header as the service writes it: lines 10, 20,
// 30 in staged order, amounts rounded as the books keep them.
static VoucherData voucherOf(const QVariantMap& header, const ResultSet& lines, bool printed)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{acjrn::kJrnDa, header.value(tacjrn::kJrnDa)},
                                          {acjrn::kAdjust, header.value(tacjrn::kAdjust)},
                                          {acjrn::kRemark, header.value(tacjrn::kRemark)}});
    // The creation date is the day of posting; the voucher date comes from the staged header
    // above.
    v.header.created = QDate::currentDate();
    v.generatedBy = header.value(tacjrn::kUsername).toString().trimmed();
    v.printed = printed;
    double item = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const auto f = [&](const QString& name) { return lines.value(i, name); };
        const QString account = f(tacjrm::kSbjNo).toString().trimmed();
        // Rounded before the open-item keys are worked out, so that the keys rest on the same
        // amount the line is stored with.
        const double amount = RoundAmount(AmountDecimals, f(tacjrm::kJramt).toDouble());
        const QString dsp = f(tacjrm::kDspName).toString();
        const OpenItemKeys keys = OpenItemKeysOf(account, amount, dsp, true);
        VoucherLineData d;
        VoucherLine& l = d.fields;
        // The staged ITEM only set the order and is not carried over: staged items 1, 2 and 5
        // become 10, 20 and 30.
        l.item = item += 10;
        l.account = account;
        l.department = f(tacjrm::kDepNo).toString();
        l.description = dsp;
        l.remark = f(tacjrm::kRemark).toString();
        l.amount = amount;
        l.project = f(tacjrm::kPrjNo).toString();
        // Rates keep 4 decimals and foreign amounts 2, whatever AmountDecimals says: a rate of
        // 6.54321 is stored as 6.5432, a foreign amount of 12.346 as 12.35.
        l.rate = RoundAmount(4, f(tacjrm::kRate).toDouble());
        l.foreignAmount = RoundAmount(2, f(tacjrm::kForAmt).toDouble());
        l.redInk = f(tacjrm::kForceDc).toBool();
        l.toForeign = f(tacjrm::kToFor).toBool();
        l.partnerKey = keys.keyRp;
        l.productKey = keys.keyPrd;
        v.lines.push_back(std::move(d));
    }
    return v;
}

// Returns true once the staged header is marked and false when the voucher was refused. The way
// taken depends on the lines and the year: no lines means just the mark, the open year means one
// transaction, another year means two.
bool StagedPosting::postOne(const Staged& s)
{
    if (s.lines.isEmpty()) {
        // Nothing to write: the header is done, and its notes and invoices go without a voucher.
        Transaction tx(m_db);
        // The empty number still counts as posted for postedHeader, so the notes and invoices of
        // this header are not held back.
        markPosted(s.number, QString());
        tx.commit();
        return true;
    }
    const int year = s.date.year();
    VoucherWriter writer(year == CurrentYear ? 0 : year);
    VoucherData v = voucherOf(s.header, s.lines, m_printed);
    const auto books = writer.database();
    if (books == m_db) {
        try {
            // The voucher and its staged header's mark in one transaction.
            SaveLock lock(m_db, acjrn::kTable);
            // The voucher is saved first because its number is what the mark records; the commit
            // comes after both.
            const QString number = writer.saveNew(v).number;
            markPosted(s.number, number);
            lock.commit();
        } catch (const EAppErr& e) {
            // An EAppErr refuses this voucher alone and run goes on with the next. Exceptions of
            // other kinds leave this method.
            return refuse(s.number, e.message());
        }
        ++m_written;
        return true;
    }
    // Another year's folder is another file: the voucher goes there together
    // with a note of the staged voucher it came from, and the mark here
    // follows; a run cut off between the two finds the note (below).
    QString number;
    try {
        SaveLock lock(books, acjrn::kTable);
        number = writer.saveNew(v).number;
        // Written under the same lock and commit as the voucher, so finding the note later proves
        // that the voucher is in that year's books, and under which number.
        InsertRow(books, tacpos::kTable,
                  {{tacpos::kSrcYear, CurrentYear}, {tacpos::kSrcNo, s.number}, {tacpos::kJrnNo, number}});
        lock.commit();
    } catch (const EAppErr& e) {
        return refuse(s.number, e.message());
    }
    ++m_written;
    {
        Transaction tx(m_db);
        markPosted(s.number, number);
        tx.commit();
    }
    // Deleted only after the mark is committed. A cut just before this line leaves a note beside a
    // posted header, which removePosted clears away.
    DeleteRows(books, tacpos::kTable, journalKey(s.number));
    return true;
}

// Posts a staged voucher dated outside the open year, given its number alone. It reads the header
// again and returns false when that is gone or already posted. Before anything is written it looks
// for the note of an earlier run, since writing again would put the voucher into the books twice.
bool StagedPosting::PostTransferVoucherOtherYear(const QString& stagedNo)
{
    const ResultSet h = Query(m_db, tacjrn::kTable).where(Cond::eq(tacjrn::kJrnNo, stagedNo)).exec();
    if (h.isEmpty() || h.value(0, tacjrn::kPos).toBool())
        return false;
    Staged s;
    s.number = stagedNo;
    s.date = h.value(0, tacjrn::kJrnDa).toDate();
    for (int c = 0; c < h.columns().size(); ++c)
        s.header.insert(h.columns()[c], h.value(0, c));
    const int year = s.date.year();
    // The accounts table stands for the year having been opened; without it the voucher stays
    // staged and unposted.
    if (!TableExists(acsbj::kTable, year)) {
        ShowMsg(QStringLiteral("有跨年度之凭证! 又没做年度结转. 不处理."), 2);
        return false;
    }
    // Written by a run that was cut off before it could mark the staged voucher.
    const auto books = ledger::YearDbOf(year);
    const QString earlier =
        Query(books, tacpos::kTable).select({tacpos::kJrnNo}).where(journalKey(stagedNo)).scalar().toString();
    // The voucher is already in the books, so only the second half of postOne is made up: mark
    // with the number found, then drop the note. It is not added to m_written, as this run wrote
    // no voucher.
    if (!earlier.isEmpty()) {
        Transaction tx(m_db);
        markPosted(stagedNo, earlier);
        tx.commit();
        DeleteRows(books, tacpos::kTable, journalKey(stagedNo));
        return true;
    }
    s.lines = Query(m_db, tacjrm::kTable).where(Cond::eq(tacjrm::kJrnNo, stagedNo)).orderBy(tacjrm::kItem).exec();
    return postOne(s);
}

// Posts the waiting receivable and payable notes into CKREC or CKPAY and returns the errors of
// this step, which are also added to m_errors. Notes whose voucher was refused are passed over
// without an error and stay staged.
int StagedPosting::PostTransferNotes()
{
    int errors = 0;
    const QHash<QString, HeaderState> headers = headerStates(m_db);
    for (const StagedRow& r : unpostedRows(m_db, tticket::kTable)) {
        // A note waits for its voucher: posted with it, never before.
        const HeaderState* h = postedHeader(headers, r.text(tticket::kRecpay0No));
        if (!h)
            continue;
        const QString ticket = r.text(tticket::kTicket);
        const QDate date = r.values.value(tticket::kRecpay0Da).toDate();
        StepProgress(QStringLiteral("%1 年度 %2 应收付票据过帐中").arg(date.isValid() ? date.year() : CurrentYear).arg(ticket));
        const bool receivable = r.values.value(tticket::kRpFlag).toBool();
        const QString table = receivable ? ckrec::kTable : ckpay::kTable;
        const auto books = yearBooks(date, table, QStringLiteral("票据 %1").arg(ticket), errors);
        if (!books)
            continue;
        const QString voucherField = receivable ? ckrec::kRec0No : ckpay::kPay0No;
        // One map serves both registers, whose field names differ by side. The note number is left
        // out: an update finds the row by it, and an insert adds it below.
        const QVariantMap fields{
            {receivable ? ckrec::kTicAmt : ckpay::kTicAmt, r.values.value(tticket::kTicAmt)},
            {receivable ? ckrec::kSbjNo : ckpay::kSbjNo, r.values.value(tticket::kSbjNo)},
            {receivable ? ckrec::kRec0Da : ckpay::kPay0Da, date},
            {receivable ? ckrec::kDueDa : ckpay::kDueDa, r.values.value(tticket::kDueDa)},
            {voucherField, h->number},
            {receivable ? ckrec::kCusNo : ckpay::kVdrNo, r.values.value(tticket::kCusvdrNo)},
            {receivable ? ckrec::kCusAb : ckpay::kVdrAb, r.values.value(tticket::kCusvdrAb)},
            {receivable ? ckrec::kRecNo : ckpay::kPayNo, r.values.value(tticket::kRecpayNo)},
            {receivable ? ckrec::kUsername : ckpay::kUsername,
             receivable ? QStringLiteral("收款单转凭证") : QStringLiteral("付款单转凭证")}};
        Transaction tx(books);
        const QString& ticketField = receivable ? ckrec::kTicket : ckpay::kTicket;
        const Cond key = Cond::eq(ticketField, ticket);
        const ResultSet existing = Query(books, table).select({voucherField}).where(key).exec();
        // If the register holds the note with voucher 12, posting it again with 12 is silent,
        // while 15 logs an error. An empty number proves no earlier run, so then any existing row
        // is an error. In each case the row is overwritten and the staged note marked.
        if (!existing.isEmpty()) {
            // The same note posted with the same voucher by a run cut off before its mark is no duplicate.
            if (h->number.isEmpty() || existing.text(0, voucherField).trimmed() != h->number) {
                LogError(QStringLiteral("错误：凭证 ") + h->number + QStringLiteral(" 传输支票号码 ") + ticket + QStringLiteral("重覆"));
                ++errors;
            }
            updateRow(books, table, key, fields);
        } else {
            QVariantMap row = fields;
            row.insert(ticketField, ticket);
            InsertRow(books, table, row);
        }
        commitMarked(tx, books, m_db, tticket::kTable, r.rowid);
    }
    m_errors += errors;
    return errors;
}

namespace {

// One staged invoice into TAXOU or TAXIN of its year; `linked` with the
// posted voucher's number (a duplicate is an error), else silently over an
// existing one and without a voucher number.
void postInvoice(const std::shared_ptr<Database>& open, const StagedRow& r, bool linked, const QString& number,
                 const QString& department, int& errors)
{
    const QString taxNo = r.text(tactax::kTaxNo);
    const QDate date = r.values.value(tactax::kTaxDa).toDate();
    StepProgress(QStringLiteral("%1 年度 %2 销项进项税过帐中").arg(date.isValid() ? date.year() : CurrentYear).arg(taxNo));
    const bool output = r.values.value(tactax::kIs2300).toBool();
    const QString table = output ? taxou::kTable : taxin::kTable;
    const auto books = yearBooks(date, table, QStringLiteral("发票 %1").arg(taxNo), errors);
    if (!books)
        return;
    // The staged invoice names the fields it shares with both registers as they do.
    QVariantMap fields;
    for (const QString& f : {tactax::kSbjNo, tactax::kSbjAb, tactax::kUnicode, tactax::kStot, tactax::kTax,
                             tactax::kTaxtype})
        fields.insert(f, r.values.value(f));
    // The discount field is passed on for input invoices only.
    if (!output)
        fields.insert(taxin::kDiscNo, r.values.value(tactax::kDiscNo));
    // For an unlinked invoice the voucher field stays out of the map, so a number already in the
    // register row survives the update.
    if (linked)
        fields.insert(output ? taxou::kJrnNo : taxin::kJrnNo, number);
    fields.insert(output ? taxou::kDepNo : taxin::kDepNo, department);
    fields.insert(output ? taxou::kUsername : taxin::kUsername,
                  (output ? QStringLiteral("出") : QStringLiteral("进")) + QStringLiteral("货单转凭证"));
    const QString& taxNoField = output ? taxou::kTaxNo : taxin::kTaxNo;
    const QString& formatField = output ? taxou::kFormat : taxin::kFormat;
    const QString& taxDaField = output ? taxou::kTaxDa : taxin::kTaxDa;
    const QString& voucherField = output ? taxou::kJrnNo : taxin::kJrnNo;
    // An invoice is known by number, format and date together; the same number with another format
    // or date becomes a row of its own. Notes, by contrast, are found by their number alone.
    const Cond key = Cond::eq(taxNoField, taxNo) && Cond::eq(formatField, r.values.value(tactax::kFormat))
                     && Cond::eq(taxDaField, date);
    Transaction tx(books);
    const ResultSet existing = Query(books, table).select({voucherField}).where(key).exec();
    if (!existing.isEmpty()) {
        // Same rule as for notes: only the same, non-empty voucher number passes as a repeat of an
        // earlier run. The error does not stop the update that follows.
        if (linked && (number.isEmpty() || existing.text(0, voucherField).trimmed() != number)) {
            LogError(QStringLiteral("错误：凭证 ") + number + QStringLiteral(" 发票号码 ") + taxNo + QStringLiteral(" 重覆"));
            ++errors;
        }
        updateRow(books, table, key, fields);
    } else {
        // The key fields are added for an insert only; an update has just found its row by them.
        QVariantMap row = fields;
        row.insert(taxNoField, taxNo);
        row.insert(formatField, r.values.value(tactax::kFormat));
        row.insert(taxDaField, date);
        InsertRow(books, table, row);
    }
    commitMarked(tx, books, open, tactax::kTable, r.rowid);
}

} // namespace

int StagedPosting::PostTransferInvoices()
{
    int errors = 0;
    const QHash<QString, HeaderState> headers = headerStates(m_db);
    for (const StagedRow& r : unpostedRows(m_db, tactax::kTable)) {
        const QString stagedNo = r.text(tactax::kJrnNo);
        const HeaderState* h = postedHeader(headers, stagedNo);
        if (!h)
            continue;
        // The invoice takes the department of the voucher's first line by ITEM, and an empty one
        // if the voucher has no lines. It is read from the staged lines, which is one reason
        // removePosted must come later.
        const QString department = Query(m_db, tacjrm::kTable)
                                       .select({tacjrm::kDepNo})
                                       .where(Cond::eq(tacjrm::kJrnNo, stagedNo))
                                       .orderBy(tacjrm::kItem)
                                       .limit(1)
                                       .scalar()
                                       .toString();
        postInvoice(m_db, r, true, h->number, department, errors);
    }
    m_errors += errors;
    return errors;
}

// Takes the invoices whose number has no staged header at all. One whose header exists but is
// unposted is left waiting, so that it is not entered without its voucher number. The department
// is the default one, as there are no lines to take it from.
void StagedPosting::PostUnlinkedInvoices()
{
    int errors = 0;
    const QHash<QString, HeaderState> headers = headerStates(m_db);
    const QString department = DefaultDepartment();
    for (const StagedRow& r : unpostedRows(m_db, tactax::kTable))
        if (!headers.contains(r.text(tactax::kJrnNo)))
            postInvoice(m_db, r, false, QString(), department, errors);
    m_errors += errors;
}

// Posts each staged zero-rate record into TAX00 of its year. These records depend on no voucher,
// so no header is looked up, and a record already there is overwritten without a duplicate error.
int StagedPosting::PostZeroRateRecords()
{
    int errors = 0;
    for (const StagedRow& r : unpostedRows(m_db, ttax00::kTable)) {
        const QString taxNo = r.text(ttax00::kTaxNo);
        StepProgress(QStringLiteral("零税率 ") + taxNo + QStringLiteral(" 结转中..."));
        const auto books = yearBooks(r.values.value(ttax00::kTaxDa).toDate(), tax00::kTable,
                                     QStringLiteral("零税率 %1").arg(taxNo), errors);
        if (!books)
            continue;
        // By field name: the staged table carries the zero-rate fields and three of its own.
        QVariantMap fields;
        // Driven by the register's own field list: a staged field the register lacks is dropped,
        // and a register field the staged row lacks is left unset.
        for (const FieldDef& f : books->tableDef(tax00::kTable).fields)
            if (r.values.contains(f.name))
                fields.insert(f.name, r.values.value(f.name));
        fields.insert(tax00::kUsername, QStringLiteral("系统结转"));
        // The date is not part of this key; it has already chosen the year folder.
        const Cond key =
            Cond::eq(tax00::kFormat, r.values.value(ttax00::kFormat)) && Cond::eq(tax00::kTaxNo, taxNo);
        Transaction tx(books);
        if (Query(books, tax00::kTable).where(key).exists()) {
            updateRow(books, tax00::kTable, key, fields);
        } else {
            InsertRow(books, tax00::kTable, fields);
        }
        commitMarked(tx, books, m_db, ttax00::kTable, r.rowid);
    }
    m_errors += errors;
    return errors;
}

// Clears posted rows from the staged tables. It must follow all posting steps, because what is
// still unposted then decides which headers have to stay.
void StagedPosting::removePosted()
{
    // A posted header stays while a note or invoice of it still waits (its year has no books yet).
    QSet<QString> waiting;
    for (const StagedRow& r : unpostedRows(m_db, tticket::kTable))
        waiting.insert(r.text(tticket::kRecpay0No));
    for (const StagedRow& r : unpostedRows(m_db, tactax::kTable))
        waiting.insert(r.text(tactax::kJrnNo));
    const ResultSet posted = Query(m_db, tacjrn::kTable)
                                 .select({tacjrn::kJrnNo, tacjrn::kJrnDa})
                                 .where(Cond::eq(tacjrn::kPos, true))
                                 .exec();
    QVariantList gone;
    for (int i = 0; i < posted.size(); ++i) {
        const QString no = posted.text(i, tacjrn::kJrnNo).trimmed();
        if (waiting.contains(no))
            continue;
        gone << no;
        // The note of a cut-off run that is no longer needed.
        const int year = posted.value(i, tacjrn::kJrnDa).toDate().year();
        // Done before the transaction below and in other databases. A cut in between loses
        // nothing, since these headers are already marked posted and the note is no longer asked
        // for.
        if (year != CurrentYear && TableExists(tacpos::kTable, year))
            DeleteRows(ledger::YearDbOf(year), tacpos::kTable, journalKey(no));
    }
    Transaction tx(m_db);
    constexpr int kChunk = 500;
    // Keeps each IN list to at most 500 numbers: 1200 headers go in parts of 500, 500 and 200. All
    // parts share one transaction, so lines and headers disappear together.
    for (int at = 0; at < gone.size(); at += kChunk) {
        const QVariantList part = gone.mid(at, kChunk);
        DeleteRows(m_db, tacjrm::kTable, Cond::in(tacjrm::kJrnNo, part));
        DeleteRows(m_db, tacjrn::kTable, Cond::in(tacjrn::kJrnNo, part));
    }
    // Posted notes, invoices and zero-rate records go by their own mark, even where their header
    // stays for another one still waiting.
    DeleteRows(m_db, tticket::kTable, Cond::eq(tticket::kPos, true));
    DeleteRows(m_db, tactax::kTable, Cond::eq(tactax::kPos, true));
    DeleteRows(m_db, ttax00::kTable, Cond::eq(ttax00::kPos, true));
    tx.commit();
}

// Posts everything staged and counts vouchers written and errors from zero. A refused voucher does
// not end the run; the later steps work with those that were posted.
StagedPostingResult StagedPosting::run(bool markPrinted)
{
    m_printed = markPrinted;
    m_written = 0;
    m_errors = 0;
    // The role accounts as the parameters stand now, for the open-item keys.
    DiscardParamAccounts();
    try {
        ProgressShown progress(QStringLiteral("过帐中..., 请稍待"));
        // Read in full before the loop, so the marks set along the way do not change what is
        // looped over.
        const ResultSet headers = Query(m_db, tacjrn::kTable)
                                      .where(Cond::eq(tacjrn::kPos, false))
                                      .orderBy(tacjrn::kJrnNo)
                                      .exec();
        int counter = 0;
        for (int i = 0; i < headers.size(); ++i) {
            StepProgress(QStringLiteral("过帐中..., 第 %1 笔").arg(++counter));
            Staged s;
            s.number = headers.text(i, tacjrn::kJrnNo).trimmed();
            s.date = headers.value(i, tacjrn::kJrnDa).toDate();
            // The year of the date chooses the books, so a voucher without a valid date cannot be
            // placed and is refused here.
            if (!s.date.isValid()) {
                refuse(s.number, QStringLiteral("%1 必须输入!").arg(QStringLiteral("凭证日期")));
                continue;
            }
            // Takes the separate way because a note of an earlier run may exist there; in the open
            // year voucher and mark commit together, so no such check is needed.
            if (s.date.year() != CurrentYear) {
                PostTransferVoucherOtherYear(s.number);
                continue;
            }
            for (int c = 0; c < headers.columns().size(); ++c)
                s.header.insert(headers.columns()[c], headers.value(i, c));
            s.lines = Query(m_db, tacjrm::kTable).where(Cond::eq(tacjrm::kJrnNo, s.number)).orderBy(tacjrm::kItem).exec();
            postOne(s);
        }
        refuseLinesWithoutHeader();
        PostTransferNotes();
        PostTransferInvoices();
        // Comes after PostTransferInvoices, which has by then marked the invoices that belong to a
        // posted voucher.
        if (m_zeroRate) {
            PostUnlinkedInvoices();
            PostZeroRateRecords();
        }
        removePosted();
    } catch (const ESaveCut& e) {
        // Each voucher is stored with its staged mark: those before the cut
        // are in the books and a later run leaves them; the one under way is
        // the server's to keep or undo, as the message says.
        throw e.told(QStringLiteral("过帐中断 (%1): %2")
                         .arg(m_written > 0 ? QStringLiteral("之前已过帐的 %1 张凭证已存入").arg(m_written)
                                            : QStringLiteral("没有凭证已过帐存入"),
                              e.message()));
    }
    ShowMsg(QStringLiteral("正式转成会计凭证共 %1 张.").arg(m_written), 2);
    // The first value is true when the run reached its end, even if vouchers were refused; the
    // errors are told by the third.
    return {true, m_written, m_errors};
}

// Returns a default result, with nothing posted, when nothing is staged, when no ask function is
// given or when the user declines. The ask function receives the zero-rate switch and fills in
// whether the vouchers are to be marked printed. The StagedPosting object is made before the
// question and lives through the run, so both work under the same use lock.
StagedPostingResult PostTransferVouchers(const std::function<bool(bool, bool*)>& ask)
{
    StagedPosting posting;
    if (posting.nothingStaged()) {
        ShowMsg(QStringLiteral("无任何进销存凭证可供过帐!"), 2);
        return {};
    }
    bool printed = false;
    if (!ask || !ask(posting.zeroRateOn(), &printed))
        return {};
    return posting.run(printed);
}

} // namespace qw
