#include "vouchers/StagedPosting.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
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

const QString kHeaders = QStringLiteral("TACJRN");
const QString kLines = QStringLiteral("TACJRM");
const QString kNotes = QStringLiteral("TTICKET");
const QString kInvoices = QStringLiteral("TACTAX");
const QString kZeroRate = QStringLiteral("TTAX00");
const QString kJournal = QStringLiteral("TACPOS");
const QString kJrnNo = QStringLiteral("JRN_NO");
const QString kJrn2No = QStringLiteral("JRN2_NO");
const QString kJrnDa = QStringLiteral("JRN_DA");
const QString kPos = QStringLiteral("POS");

// An unposted row of a staged table without a key of its own.
struct StagedRow {
    qint64 rowid = 0;
    QVariantMap values;
    QString text(const QString& f) const { return values.value(f).toString().trimmed(); }
};

std::vector<StagedRow> unpostedRows(const std::shared_ptr<Database>& db, const QString& table)
{
    std::vector<StagedRow> out;
    Table t(db, table);
    t.open();
    for (t.first(); !t.eof() && t.hasRecord(); t.next())
        if (!t.field(kPos).asBoolean())
            out.push_back({t.rowId(), t.rowValues()});
    t.close();
    return out;
}

void markRow(const std::shared_ptr<Database>& db, const QString& table, qint64 rowid)
{
    Table t(db, table);
    t.open();
    t.gotoBookmark({rowid});
    EditWithRetry(t);
    t.setValue(kPos, true);
    t.post();
    t.close();
}

struct HeaderState {
    bool posted = false;
    QString number;   // JRN2_NO
};

QHash<QString, HeaderState> headerStates(const std::shared_ptr<Database>& db)
{
    QHash<QString, HeaderState> out;
    const ResultSet rs = Query(db, kHeaders).select({kJrnNo, kPos, kJrn2No}).exec();
    for (int i = 0; i < rs.size(); ++i)
        out.insert(rs.text(i, kJrnNo).trimmed(), {rs.value(i, kPos).toBool(), rs.text(i, kJrn2No).trimmed()});
    return out;
}

// The year folder of a dated staged record, or null (after an error row)
// when that year has no books.
std::shared_ptr<Database> yearBooks(const QDate& date, const QString& table, const QString& what, int& errors)
{
    const int year = date.isValid() ? date.year() : CurrentYear;
    if (year == CurrentYear)
        return DataDatabase().get();
    if (!TableExists(table, year)) {
        LogError(QStringLiteral("错误：%1 年度尚无帐册, %2 未过帐").arg(year).arg(what));
        ++errors;
        return nullptr;
    }
    return ledger::YearDbOf(year);
}

Cond journalKey(const QString& stagedNo)
{
    return Cond::eq(QStringLiteral("SRC_YEAR"), CurrentYear) && Cond::eq(QStringLiteral("SRC_NO"), stagedNo);
}

} // namespace

StagedPosting::StagedPosting() : m_db(DataDatabase().get())
{
    m_use = TableUseLock::tryExclusive(DataDatabase().dir(), StagedTablesUse);
    if (!m_use)
        ShowMsg(StagedInUseByWindow, 1);
    m_zeroRate = Query(m_db, QStringLiteral("ACCPAR")).select({QStringLiteral("TAX00_ON")}).scalar().toBool();
}

StagedPosting::~StagedPosting() = default;

bool StagedPosting::nothingStaged() const
{
    return !m_zeroRate && !Query(m_db, kLines).exists();
}

bool StagedPosting::refuse(const QString& stagedNo, const QString& reason)
{
    LogError(QStringLiteral("错误：进销存凭证 %1 未过帐: %2").arg(stagedNo, reason));
    ++m_errors;
    return false;
}

void StagedPosting::markPosted(const QString& stagedNo, const QString& number)
{
    const int n = Update(m_db, kHeaders)
                      .set(kPos, true)
                      .set(kJrn2No, number)
                      .where(Cond::eq(kJrnNo, stagedNo) && Cond::eq(kPos, false))
                      .exec();
    if (n != 1)
        throw EDbError(QStringLiteral("%1: 暂存凭证 %2 已不在或已过帐").arg(kHeaders, stagedNo));
}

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
    v.header = {{kJrnDa, header.value(kJrnDa)},
                {QStringLiteral("ADJUST"), header.value(QStringLiteral("ADJUST"))},
                {QStringLiteral("REMARK"), header.value(QStringLiteral("REMARK"))},
                {QStringLiteral("CRE_DA"), QDate::currentDate()}};
    v.generatedBy = header.value(QStringLiteral("USERNAME")).toString().trimmed();
    v.printed = printed;
    double item = 0;
    for (int i = 0; i < lines.size(); ++i) {
        const auto f = [&](const char* name) { return lines.value(i, QString::fromLatin1(name)); };
        const QString account = f("SBJ_NO").toString().trimmed();
        const double amount = RoundAmount(AmountDecimals, f("JRAMT").toDouble());
        const QString dsp = f("DSP_NAME").toString();
        const OpenItemKeys keys = OpenItemKeysOf(account, amount, dsp, true);
        VoucherLineData d;
        d.fields = {{QStringLiteral("ITEM"), item += 10},
                    {QStringLiteral("SBJ_NO"), account},
                    {QStringLiteral("DEP_NO"), f("DEP_NO")},
                    {QStringLiteral("DSP_NAME"), dsp},
                    {QStringLiteral("REMARK"), f("REMARK")},
                    {QStringLiteral("JRAMT"), amount},
                    {QStringLiteral("PRJ_NO"), f("PRJ_NO")},
                    {QStringLiteral("RATE"), RoundAmount(4, f("RATE").toDouble())},
                    {QStringLiteral("FOR_AMT"), RoundAmount(2, f("FOR_AMT").toDouble())},
                    {QStringLiteral("FORCE_DC"), f("FORCE_DC").toBool()},
                    {QStringLiteral("TO_FOR"), f("TO_FOR").toBool()},
                    {QStringLiteral("KEY_RP"), keys.keyRp},
                    {QStringLiteral("KEY_PRD"), keys.keyPrd}};
        v.lines.push_back(std::move(d));
    }
    return v;
}

bool StagedPosting::postOne(const Staged& s)
{
    if (s.lines.isEmpty()) {
        // Nothing to write: the header is done, and its notes and invoices go without a voucher.
        Transaction tx(m_db);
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
            SaveLock lock(m_db, QStringLiteral("ACJRN"));
            const QString number = writer.saveNew(v).number;
            markPosted(s.number, number);
            lock.commit();
        } catch (const EAppErr& e) {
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
        SaveLock lock(books, QStringLiteral("ACJRN"));
        number = writer.saveNew(v).number;
        InsertRow(books, kJournal, {{QStringLiteral("SRC_YEAR"), CurrentYear},
                                    {QStringLiteral("SRC_NO"), s.number},
                                    {kJrnNo, number}});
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
    DeleteRows(books, kJournal, journalKey(s.number));
    return true;
}

bool StagedPosting::PostTransferVoucherOtherYear(const QString& stagedNo)
{
    const ResultSet h = Query(m_db, kHeaders).where(Cond::eq(kJrnNo, stagedNo)).exec();
    if (h.isEmpty() || h.value(0, kPos).toBool())
        return false;
    Staged s;
    s.number = stagedNo;
    s.date = h.value(0, kJrnDa).toDate();
    for (int c = 0; c < h.columns().size(); ++c)
        s.header.insert(h.columns()[c], h.value(0, c));
    const int year = s.date.year();
    if (!TableExists(QStringLiteral("ACSBJ"), year)) {
        ShowMsg(QStringLiteral("有跨年度之凭证! 又没做年度结转. 不处理."), 2);
        return false;
    }
    // Written by a run that was cut off before it could mark the staged voucher.
    const auto books = ledger::YearDbOf(year);
    const QString earlier = Query(books, kJournal).select({kJrnNo}).where(journalKey(stagedNo)).scalar().toString();
    if (!earlier.isEmpty()) {
        Transaction tx(m_db);
        markPosted(stagedNo, earlier);
        tx.commit();
        DeleteRows(books, kJournal, journalKey(stagedNo));
        return true;
    }
    s.lines = Query(m_db, kLines).where(Cond::eq(kJrnNo, stagedNo)).orderBy(QStringLiteral("ITEM")).exec();
    return postOne(s);
}

int StagedPosting::PostTransferNotes()
{
    int errors = 0;
    const QHash<QString, HeaderState> headers = headerStates(m_db);
    for (const StagedRow& r : unpostedRows(m_db, kNotes)) {
        // A note waits for its voucher: posted with it, never before.
        const auto h = headers.constFind(r.text(QStringLiteral("RECPAY0_NO")));
        if (h == headers.constEnd() || !h->posted)
            continue;
        const QString ticket = r.text(QStringLiteral("TICKET"));
        const QDate date = r.values.value(QStringLiteral("RECPAY0_DA")).toDate();
        StepProgress(QStringLiteral("%1 年度 %2 应收付票据过帐中").arg(date.isValid() ? date.year() : CurrentYear).arg(ticket));
        const bool receivable = r.values.value(QStringLiteral("RP_FLAG")).toBool();
        const QString table = receivable ? QStringLiteral("CKREC") : QStringLiteral("CKPAY");
        const auto books = yearBooks(date, table, QStringLiteral("票据 %1").arg(ticket), errors);
        if (!books)
            continue;
        const QString voucherField = receivable ? QStringLiteral("REC0_NO") : QStringLiteral("PAY0_NO");
        const QVariantMap fields{
            {QStringLiteral("TIC_AMT"), r.values.value(QStringLiteral("TIC_AMT"))},
            {QStringLiteral("SBJ_NO"), r.values.value(QStringLiteral("SBJ_NO"))},
            {receivable ? QStringLiteral("REC0_DA") : QStringLiteral("PAY0_DA"), date},
            {QStringLiteral("DUE_DA"), r.values.value(QStringLiteral("DUE_DA"))},
            {voucherField, h->number},
            {receivable ? QStringLiteral("CUS_NO") : QStringLiteral("VDR_NO"), r.values.value(QStringLiteral("CUSVDR_NO"))},
            {receivable ? QStringLiteral("CUS_AB") : QStringLiteral("VDR_AB"), r.values.value(QStringLiteral("CUSVDR_AB"))},
            {receivable ? QStringLiteral("REC_NO") : QStringLiteral("PAY_NO"), r.values.value(QStringLiteral("RECPAY_NO"))},
            {QStringLiteral("USERNAME"), receivable ? QStringLiteral("收款单转凭证") : QStringLiteral("付款单转凭证")}};
        Transaction tx(books);
        const Cond key = Cond::eq(QStringLiteral("TICKET"), ticket);
        const ResultSet existing = Query(books, table).select({voucherField}).where(key).exec();
        if (!existing.isEmpty()) {
            // The same note posted with the same voucher by a run cut off before its mark is no duplicate.
            if (h->number.isEmpty() || existing.text(0, voucherField).trimmed() != h->number) {
                LogError(QStringLiteral("错误：凭证 ") + h->number + QStringLiteral(" 传输支票号码 ") + ticket + QStringLiteral("重覆"));
                ++errors;
            }
            Update u(books, table);
            for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                u.set(it.key(), it.value());
            u.where(key).exec();
        } else {
            QVariantMap row = fields;
            row.insert(QStringLiteral("TICKET"), ticket);
            InsertRow(books, table, row);
        }
        if (books == m_db)
            markRow(m_db, kNotes, r.rowid);
        tx.commit();
        if (books != m_db)
            markRow(m_db, kNotes, r.rowid);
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
    const QString taxNo = r.text(QStringLiteral("TAX_NO"));
    const QDate date = r.values.value(QStringLiteral("TAX_DA")).toDate();
    StepProgress(QStringLiteral("%1 年度 %2 销项进项税过帐中").arg(date.isValid() ? date.year() : CurrentYear).arg(taxNo));
    const bool output = r.values.value(QStringLiteral("IS_2300")).toBool();
    const QString table = output ? QStringLiteral("TAXOU") : QStringLiteral("TAXIN");
    const auto books = yearBooks(date, table, QStringLiteral("发票 %1").arg(taxNo), errors);
    if (!books)
        return;
    QVariantMap fields;
    for (const char* f : {"SBJ_NO", "SBJ_AB", "UNICODE", "STOT", "TAX", "TAXTYPE"})
        fields.insert(QString::fromLatin1(f), r.values.value(QString::fromLatin1(f)));
    if (!output)
        fields.insert(QStringLiteral("DISC_NO"), r.values.value(QStringLiteral("DISC_NO")));
    if (linked)
        fields.insert(kJrnNo, number);
    fields.insert(QStringLiteral("DEP_NO"), department);
    fields.insert(QStringLiteral("USERNAME"), (output ? QStringLiteral("出") : QStringLiteral("进")) + QStringLiteral("货单转凭证"));
    const Cond key = Cond::eq(QStringLiteral("TAX_NO"), taxNo) && Cond::eq(QStringLiteral("FORMAT"), r.values.value(QStringLiteral("FORMAT")))
                     && Cond::eq(QStringLiteral("TAX_DA"), date);
    Transaction tx(books);
    const ResultSet existing = Query(books, table).select({kJrnNo}).where(key).exec();
    if (!existing.isEmpty()) {
        if (linked && (number.isEmpty() || existing.text(0, kJrnNo).trimmed() != number)) {
            LogError(QStringLiteral("错误：凭证 ") + number + QStringLiteral(" 发票号码 ") + taxNo + QStringLiteral(" 重覆"));
            ++errors;
        }
        Update u(books, table);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            u.set(it.key(), it.value());
        u.where(key).exec();
    } else {
        QVariantMap row = fields;
        row.insert(QStringLiteral("TAX_NO"), taxNo);
        row.insert(QStringLiteral("FORMAT"), r.values.value(QStringLiteral("FORMAT")));
        row.insert(QStringLiteral("TAX_DA"), date);
        InsertRow(books, table, row);
    }
    if (books == open)
        markRow(open, kInvoices, r.rowid);
    tx.commit();
    if (books != open)
        markRow(open, kInvoices, r.rowid);
}

} // namespace

int StagedPosting::PostTransferInvoices()
{
    int errors = 0;
    const QHash<QString, HeaderState> headers = headerStates(m_db);
    for (const StagedRow& r : unpostedRows(m_db, kInvoices)) {
        const auto h = headers.constFind(r.text(kJrnNo));
        if (h == headers.constEnd() || !h->posted)
            continue;
        const QString department = Query(m_db, kLines)
                                       .select({QStringLiteral("DEP_NO")})
                                       .where(Cond::eq(kJrnNo, h.key()))
                                       .orderBy(QStringLiteral("ITEM"))
                                       .limit(1)
                                       .scalar()
                                       .toString();
        postInvoice(m_db, r, true, h->number, department, errors);
    }
    m_errors += errors;
    return errors;
}

void StagedPosting::PostUnlinkedInvoices()
{
    int errors = 0;
    const QHash<QString, HeaderState> headers = headerStates(m_db);
    for (const StagedRow& r : unpostedRows(m_db, kInvoices))
        if (!headers.contains(r.text(kJrnNo)))
            postInvoice(m_db, r, false, QString(), DefaultDepartment, errors);
    m_errors += errors;
}

int StagedPosting::PostZeroRateRecords()
{
    int errors = 0;
    for (const StagedRow& r : unpostedRows(m_db, kZeroRate)) {
        const QString taxNo = r.text(QStringLiteral("TAX_NO"));
        StepProgress(QStringLiteral("零税率 ") + taxNo + QStringLiteral(" 结转中..."));
        const auto books = yearBooks(r.values.value(QStringLiteral("TAX_DA")).toDate(), QStringLiteral("TAX00"),
                                     QStringLiteral("零税率 %1").arg(taxNo), errors);
        if (!books)
            continue;
        // By field name: the staged table carries the zero-rate fields and three of its own.
        QVariantMap fields;
        for (const FieldDef& f : books->tableDef(QStringLiteral("TAX00")).fields)
            if (r.values.contains(f.name))
                fields.insert(f.name, r.values.value(f.name));
        fields.insert(QStringLiteral("USERNAME"), QStringLiteral("系统结转"));
        const Cond key = Cond::eq(QStringLiteral("FORMAT"), r.values.value(QStringLiteral("FORMAT"))) && Cond::eq(QStringLiteral("TAX_NO"), taxNo);
        Transaction tx(books);
        if (Query(books, QStringLiteral("TAX00")).where(key).exists()) {
            Update u(books, QStringLiteral("TAX00"));
            for (auto it = fields.cbegin(); it != fields.cend(); ++it)
                u.set(it.key(), it.value());
            u.where(key).exec();
        } else {
            InsertRow(books, QStringLiteral("TAX00"), fields);
        }
        if (books == m_db)
            markRow(m_db, kZeroRate, r.rowid);
        tx.commit();
        if (books != m_db)
            markRow(m_db, kZeroRate, r.rowid);
    }
    m_errors += errors;
    return errors;
}

void StagedPosting::removePosted()
{
    // A posted header stays while a note or invoice of it still waits (its year has no books yet).
    QSet<QString> waiting;
    for (const StagedRow& r : unpostedRows(m_db, kNotes))
        waiting.insert(r.text(QStringLiteral("RECPAY0_NO")));
    for (const StagedRow& r : unpostedRows(m_db, kInvoices))
        waiting.insert(r.text(kJrnNo));
    const ResultSet posted = Query(m_db, kHeaders).select({kJrnNo, kJrnDa}).where(Cond::eq(kPos, true)).exec();
    QVariantList gone;
    for (int i = 0; i < posted.size(); ++i) {
        const QString no = posted.text(i, kJrnNo).trimmed();
        if (waiting.contains(no))
            continue;
        gone << no;
        // The note of a cut-off run that is no longer needed.
        const int year = posted.value(i, kJrnDa).toDate().year();
        if (year != CurrentYear && TableExists(kJournal, year))
            DeleteRows(ledger::YearDbOf(year), kJournal, journalKey(no));
    }
    Transaction tx(m_db);
    constexpr int kChunk = 500;
    for (int at = 0; at < gone.size(); at += kChunk) {
        const QVariantList part = gone.mid(at, kChunk);
        DeleteRows(m_db, kLines, Cond::in(kJrnNo, part));
        DeleteRows(m_db, kHeaders, Cond::in(kJrnNo, part));
    }
    DeleteRows(m_db, kNotes, Cond::eq(kPos, true));
    DeleteRows(m_db, kInvoices, Cond::eq(kPos, true));
    DeleteRows(m_db, kZeroRate, Cond::eq(kPos, true));
    tx.commit();
}

StagedPostingResult StagedPosting::run(bool markPrinted)
{
    m_printed = markPrinted;
    m_written = 0;
    m_errors = 0;
    // The role accounts as the parameters stand now, for the open-item keys.
    DiscardParamAccounts();
    {
        ProgressShown progress(QStringLiteral("过帐中..., 请稍待"));
        const ResultSet headers = Query(m_db, kHeaders)
                                      .where(Cond::eq(kPos, false))
                                      .orderBy(kJrnNo)
                                      .exec();
        int counter = 0;
        for (int i = 0; i < headers.size(); ++i) {
            StepProgress(QStringLiteral("过帐中..., 第 %1 笔").arg(++counter));
            Staged s;
            s.number = headers.text(i, kJrnNo).trimmed();
            s.date = headers.value(i, kJrnDa).toDate();
            if (!s.date.isValid()) {
                refuse(s.number, QStringLiteral("%1 必须输入!").arg(QStringLiteral("凭证日期")));
                continue;
            }
            if (s.date.year() != CurrentYear) {
                PostTransferVoucherOtherYear(s.number);
                continue;
            }
            for (int c = 0; c < headers.columns().size(); ++c)
                s.header.insert(headers.columns()[c], headers.value(i, c));
            s.lines = Query(m_db, kLines).where(Cond::eq(kJrnNo, s.number)).orderBy(QStringLiteral("ITEM")).exec();
            postOne(s);
        }
        PostTransferNotes();
        PostTransferInvoices();
        if (m_zeroRate) {
            PostUnlinkedInvoices();
            PostZeroRateRecords();
        }
        removePosted();
    }
    ShowMsg(QStringLiteral("正式转成会计凭证共 %1 张.").arg(m_written), 2);
    return {true, m_written, m_errors};
}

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
