/*
 * Writes vouchers into a year database and keeps what is derived from their lines in step: posted
 * month totals, unapproved totals, line items, change log and revisions. A save checks the
 * voucher, opens a transaction, takes a number if the voucher is new, writes, commits, and only
 * then updates the caller's copy. New vouchers use batched inserts and queued postings from a
 * compiled set shared by the writers of a database; changes and deletions go line by line. Where
 * unapproved totals are worked out from stored lines, the old state is taken out before the lines
 * change and the new one added afterwards.
 */
#include "vouchers/ledger/VoucherWriter.h"
#include "vouchers/ledger/BatchNumbers.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/ShownWrites.h"
#include "frame/data/SqlValues.h"
#include "vouchers/ledger/LedgerSources.h"
#include "vouchers/ledger/UnapprovedTotals.h"
#include "vouchers/ledger/VoucherPolicy.h"

#include <QCoreApplication>
#include <QDateTime>
#include <algorithm>
#include <array>
#include <deque>
#include <cmath>
#include <limits>

namespace qw {

namespace {


// The fields of `values` that the table has, under their stored names.
QVariantMap tableFields(const TableDef& def, const QVariantMap& values)
{
    // A name the table lacks is dropped, which lets one record serve year files and log tables
    // with differing columns. Auto-increment fields are dropped too, as the database numbers those
    // itself. coerce() brings each value into the field's form, so the result can be compared with
    // stored values.
    QVariantMap out;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (const FieldDef* f = def.field(it.key()); f && f->type != FieldType::AutoInc)
            out.insert(f->name, coerce(*f, it.value()));
    return out;
}

// The part of a voucher number that depends on the day: the year code, then month and day with two
// digits each, so 5 March ends in 0305.
QString dayPrefix(const QDate& date)
{
    return FormatYearCode(CurrentCalendar(), 2, date)
         + QStringLiteral("%1%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Takes what the posting needs from a stored or completed row. The date comes from the line
// itself, not from the header, so a line is taken out of the month it was posted to.
LedgerLine ledgerLineOf(const QVariantMap& row)
{
    LedgerLine l;
    l.account = row.value(acjrm::kSbjNo).toString();
    l.department = row.value(acjrm::kDepNo).toString();
    l.date = row.value(acjrm::kJrnDa).toDate();
    l.amount = row.value(acjrm::kJramt).toDouble();
    l.redInk = row.value(acjrm::kForceDc).toBool();
    return l;
}

// A line is identified by voucher number and item together; the same condition also finds its
// user-defined items, whose table has these two fields under the same meaning.
Cond lineKey(const QString& number, double item)
{
    return Cond::eq(acjrm::kJrnNo, number) && Cond::eq(acjrm::kItem, item);
}

// A table's rows written through inserts of all their fields, bound by
// position: the fields not given take the values a new row starts with. The
// rows added go in as few statements as they fit (on the server each
// statement has a cost of its own besides its rows).
struct RowWriter {
    RowWriter(const std::shared_ptr<Database>& db, const QString& table) : db(db), def(&db->tableDef(table))
    {
        // Field positions and parameter positions part ways at an auto-increment field. With the
        // fields ID (auto-increment), A and B, slotOf becomes {-1, 0, 1}, while fields, empty and
        // names hold A and B only.
        slotOf.assign(size_t(def->fields.size()), -1);
        for (int i = 0; i < def->fields.size(); ++i) {
            const FieldDef& f = def->fields[i];
            if (f.type == FieldType::AutoInc)
                continue;
            slotOf[size_t(i)] = int(fields.size());
            fields.push_back(&f);
            empty.push_back(toStorage(f, QVariant()));
            names << f.name;
        }
    }
    // Gives -1 both for a name the table lacks and for an auto-increment field; the setters of Row
    // ignore that slot.
    int slot(const QString& name) const
    {
        const int i = def->fieldIndex(name);
        return i < 0 ? -1 : slotOf[size_t(i)];
    }
    // Takes what is given (kGiven: as the program holds it, kStored: in its
    // stored form already) and the empty value elsewhere, for the next write().
    enum : char { kEmpty = 0, kGiven = 1, kStored = 2 };

    // The next row's values put by member: an empty member takes the
    // field's empty value (left bound from before where it was), numbers and
    // flags go in their stored form when the field keeps them so. A slot of
    // -1 (a field the table lacks) takes nothing.
    struct Row {
        RowWriter& w;
        std::vector<QVariant>& values;
        std::vector<char>& given;
        // Only the mark changes for an empty text. The old value may stay in values, since add()
        // does not look at it under kEmpty.
        void text(int slot, const QString& s)
        {
            if (slot < 0)
                return;
            if (s.isEmpty()) {
                given[size_t(slot)] = kEmpty;
                return;
            }
            values[size_t(slot)] = s;
            given[size_t(slot)] = kGiven;
        }
        void number(int slot, double x)
        {
            if (slot < 0)
                return;
            // Negative zero equals 0 in a comparison, so the sign bit is asked as well: -0.0 is
            // written as given and does not turn into the field's empty value.
            if (x == 0 && !std::signbit(x)) {
                given[size_t(slot)] = kEmpty;
                return;
            }
            const FieldType t = w.fields[size_t(slot)]->type;
            values[size_t(slot)] = x;
            // A double already has the stored form of a Float or Currency field, which saves
            // toStorage() for the numbers of each line. A field of another type still goes through
            // the conversion in add().
            given[size_t(slot)] = t == FieldType::Float || t == FieldType::Currency ? kStored : kGiven;
        }
        void integer(int slot, int n)
        {
            if (slot < 0)
                return;
            values[size_t(slot)] = n;
            given[size_t(slot)] = n == 0 ? kEmpty : kGiven;
        }
        void flag(int slot, bool on)
        {
            if (slot < 0)
                return;
            if (!on) {
                given[size_t(slot)] = kEmpty;
                return;
            }
            // A Boolean field keeps a set flag as 1, so that can be bound directly; a field of any
            // other type gets true and leaves the conversion to toStorage().
            const bool stored = w.fields[size_t(slot)]->type == FieldType::Boolean;
            values[size_t(slot)] = stored ? QVariant(1) : QVariant(true);
            given[size_t(slot)] = stored ? kStored : kGiven;
        }
        void date(int slot, const QDate& d)
        {
            if (slot < 0)
                return;
            if (!d.isValid()) {
                given[size_t(slot)] = kEmpty;
                return;
            }
            values[size_t(slot)] = d;
            given[size_t(slot)] = kGiven;
        }
        // A value in its stored form, made once for many rows.
        void stored(int slot, const QVariant& v)
        {
            if (slot < 0)
                return;
            values[size_t(slot)] = v;
            given[size_t(slot)] = kStored;
        }
    };
    // Appends one row to pending, flat and in parameter order, converting what is not yet in
    // stored form. Because the values are copied, the caller can fill the same two vectors again
    // for the next row. Both vectors must be as long as fields.
    void add(const std::vector<QVariant>& values, const std::vector<char>& given)
    {
        for (size_t i = 0; i < fields.size(); ++i) {
            pending.push_back(given[i] == kEmpty   ? empty[i]
                              : given[i] == kStored ? values[i]
                                                    : toStorage(*fields[i], values[i]));
            pendingEmpty.push_back(given[i] == kEmpty);
        }
    }
    // Inserts the rows added.
    void write()
    {
        // The buffers keep their room for the next save's rows; emptied
        // whatever happens here.
        struct Emptied {
            RowWriter& w;
            ~Emptied()
            {
                w.pending.clear();
                w.pendingEmpty.clear();
            }
        } emptied{*this};
        const std::vector<QVariant>& rows = pending;
        const std::vector<char>& blank = pendingEmpty;
        const size_t width = fields.size();
        // pending is one flat list, so the row count is its length divided by the width: 105
        // values of 7 fields are 15 rows. A width of 0 gives no rows and avoids the division.
        const size_t count = width ? rows.size() / width : 0;
        // Rows go in groups of up to 16, the rest in one smaller statement: 35 rows run as 16, 16
        // and 3, using inserts[15] twice and inserts[2] once.
        for (size_t done = 0; done < count;) {
            const size_t n = std::min(kRowsPerInsert, count - done);
            Statement& insert = insertOf(n);
            // A statement keeps its values from run to run: most fields of
            // most rows stay empty, and an empty value bound before stays.
            std::vector<char>& bound = emptyBound[n - 1];
            for (size_t p = 0; p < n * width; ++p) {
                const size_t at = done * width + p;
                // Skipped only when the new value is the empty one and the parameter already holds
                // it. bound must therefore be updated with each bind, or an older value would go
                // into a row where the field should be empty.
                if (blank[at] && bound[p])
                    continue;
                insert.bind(int(p), rows[at]);
                bound[p] = blank[at];
            }
            try {
                insert.execLater();
            } catch (...) {
                // What failed may have been half bound: all bound anew next time.
                std::fill(bound.begin(), bound.end(), 0);
                throw;
            }
            done += n;
        }
    }
    // Compiled on first use for this number of rows, from 1 to 16. A new statement has nothing
    // bound yet, so its emptyBound entries start at 0 and the first run binds every parameter.
    Statement& insertOf(size_t rows)
    {
        Statement& st = inserts[rows - 1];
        if (!st.isValid()) {
            st = PrepareInsert(db, def->name, names, int(rows));
            emptyBound[rows - 1].assign(rows * fields.size(), 0);
        }
        return st;
    }

    static constexpr size_t kRowsPerInsert = 16;
    std::shared_ptr<Database> db;
    const TableDef* def;
    QStringList names;
    std::vector<int> slotOf;   // field index -> parameter, -1 for none
    // In parameter order, as are names and empty. The pointers lead into the table definition held
    // by the database, so they go with the structure version for which Prepared was made.
    std::vector<const FieldDef*> fields;
    std::vector<QVariant> empty;
    std::vector<QVariant> pending;   // rows added, not yet written
    std::vector<char> pendingEmpty;  // ... which of their values are the empty ones
    Statement inserts[kRowsPerInsert];   // by the number of rows, made when first needed
    std::vector<char> emptyBound[kRowsPerInsert];   // parameters holding their field's empty value
};

} // namespace

// What every save runs, compiled once for the writer's year database and
// made again when its table structures change.
struct VoucherWriter::Prepared {
    // Reads the structure version first, then resolves each field name to a parameter position
    // once, so that a save works with plain indexes. Throws when the line table lacks a field
    // without which a line could not be stored or posted.
    explicit Prepared(const std::shared_ptr<Database>& db)
        : structure(db->structureVersion()), header(db, acjrn::kTable), line(db, acjrm::kTable), poster(db), unapproved(db),
          accountKey(db->tableDef(acsbj::kTable).field(acsbj::kSbjNo))
    {
        accountAndNext = accountCheck(db);
        accountAndNext.readsKeysOnly();
        // The empty number only shapes the condition; takeNumber() binds the real one before each
        // run.
        numberUsed = Query(db, acjrn::kTable).count().where(Cond::eq(acjrn::kJrnNo, QString())).prepare();
        lineNo = line.slot(acjrm::kJrnNo);
        lineItem = line.slot(acjrm::kItem);
        lineDate = line.slot(acjrm::kJrnDa);
        lineAccount = line.slot(acjrm::kSbjNo);
        lineMain = line.slot(acjrm::kSbj4No);
        lineDept = line.slot(acjrm::kDepNo);
        lineAmount = line.slot(acjrm::kJramt);
        lineRedInk = line.slot(acjrm::kForceDc);
        for (int s : {lineNo, lineItem, lineDate, lineAccount, lineMain, lineDept, lineAmount, lineRedInk})
            if (s < 0)
                throw EDbError(QStringLiteral("资料表 %1 缺少凭证分录的字段").arg(acjrm::kTable));
        // From here on a missing field is allowed: its slot is -1 and the value is silently not
        // written, which lets a year file with fewer columns still take vouchers.
        lineDescription = line.slot(acjrm::kDspName);
        lineRemark = line.slot(acjrm::kRemark);
        lineProject = line.slot(acjrm::kPrjNo);
        lineRate = line.slot(acjrm::kRate);
        lineForeignAmount = line.slot(acjrm::kForAmt);
        linePartnerKey = line.slot(acjrm::kKeyRp);
        lineProductKey = line.slot(acjrm::kKeyPrd);
        lineToForeign = line.slot(acjrm::kToFor);
        headerNo = header.slot(acjrn::kJrnNo);
        headerDate = header.slot(acjrn::kJrnDa);
        headerMonthSeq = header.slot(acjrn::kMonNo);
        headerAdjust = header.slot(acjrn::kAdjust);
        headerSecondNo = header.slot(acjrn::kBJrnNo);
        headerSecondFlag = header.slot(acjrn::kBFlag);
        headerRemark = header.slot(acjrn::kRemark);
        headerPieces = header.slot(acjrn::kPieces);
        headerUser = header.slot(acjrn::kUsername);
        headerCreated = header.slot(acjrn::kCreDa);
        headerPrinted = header.slot(acjrn::kPrnOk);
        headerApproved = header.slot(acjrn::kClsfld);
        headerLocked = header.slot(acjrn::kLockfld);
        headerRevision = header.slot(acjrn::kRevNo);
    }

    // The account and the one after it in the chart (see lineAccountRefusal).
    static Query accountQuery(const std::shared_ptr<Database>& db)
    {
        // Asks for the first two accounts not below the one bound, in order. Two are enough to
        // tell whether it exists and whether a child follows: for 1001 the answer could be 1001
        // and 100101.
        return Query(db, acsbj::kTable).select({acsbj::kSbjNo}).where(Cond::ge(acsbj::kSbjNo, QString())).orderBy(acsbj::kSbjNo).limit(2);
    }
    static Statement accountCheck(const std::shared_ptr<Database>& db) { return accountQuery(db).prepare(); }
    // The checks of up to kAccountsAsked accounts of a voucher asked
    // together: the `chunk`-th group of a voucher, of n accounts.
    static constexpr size_t kAccountsAsked = 16;
    Statement& accountsAt(const std::shared_ptr<Database>& db, size_t chunk, size_t n)
    {
        // Full groups each have their own (all are asked before any is read).
        Statement& st = n == kAccountsAsked ? (fullGroups.size() <= chunk ? fullGroups.emplace_back() : fullGroups[chunk])
                                            : lastGroups[n];
        if (!st.isValid()) {
            st = accountQuery(db).prepareRuns(int(n), &accountParams);
            st.readsKeysOnly();   // the chart's accounts, never their totals
        }
        return st;
    }

    quint64 structure;
    std::deque<Statement> fullGroups;   // grows without moving those already asked
    // Indexed by the number of accounts, 1 to 15. A voucher has at most one group that is not
    // full, so one statement per size will do.
    Statement lastGroups[kAccountsAsked];
    // How many parameters each run of the query takes, as prepareRuns() fills it in; run i has its
    // account at i * accountParams.
    int accountParams = 1;
    // The groups asked by checkSendingAccounts and the accounts in them,
    // then each account's rows read from them.
    std::vector<std::pair<Statement*, size_t>> asked;
    // In the order the groups were sent. refuseAccounts() uses that order to bring a row's place
    // within its group back to its account.
    QStringList askedAccounts;
    // The rows of the accounts checked in the open transaction: while only
    // this writer has written since (nothing else touched the chart), a
    // batch's later vouchers take them instead of asking again.
    QHash<QString, QStringList> accountRows;
    // Transaction serial and data version at the end of the last save. Both have to match still
    // for accountRows to be used again.
    quint64 rowsSerial = 0, rowsVersion = 0;
    RowWriter header;
    RowWriter line;
    LedgerPoster poster;
    UnapprovedPoster unapproved;
    const FieldDef* accountKey;
    Statement accountAndNext;
    Statement numberUsed;
    // The highest number of the day last saved, asked again for each voucher of that day.
    Statement highestNumber;
    QString highestDay;
    // Parameter positions within the line insert; these eight exist in any set that could be made.
    int lineNo, lineItem, lineDate, lineAccount, lineMain, lineDept, lineAmount, lineRedInk;
    int lineDescription, lineRemark, lineProject, lineRate, lineForeignAmount, linePartnerKey, lineProductKey,
        lineToForeign;
    // Parameter positions within the header insert, -1 for a field the table lacks.
    int headerNo, headerDate, headerMonthSeq, headerAdjust, headerSecondNo, headerSecondFlag, headerRemark,
        headerPieces, headerUser, headerCreated, headerPrinted, headerApproved, headerLocked, headerRevision;
    // Each line's values by parameter, and which are given, kept from save to save.
    std::vector<QVariant> rowValues;
    // Holds the RowWriter marks kEmpty, kGiven and kStored. The header and the lines of one save
    // share both vectors, so they are sized anew before each use.
    std::vector<char> rowGiven;
};

// Holds one compiled set in place for the length of a check or save. Between sending the account
// questions and reading the answers, prepared() must return the same object, or the pointers in
// asked and the accounts already read would belong to another set. Pins may nest, as each but the
// outermost does nothing.
class VoucherWriter::PinPrepared {
public:
    explicit PinPrepared(const VoucherWriter& w) : m_w(w)
    {
        if (!m_w.m_pinned) {
            // Called for its effect: it brings m_prepared up to the present structure before that
            // set is pinned.
            m_w.prepared();
            m_w.m_pinned = m_w.m_prepared;
            m_outer = true;
        }
    }
    ~PinPrepared()
    {
        // Just the pin that set m_pinned clears it; an inner one ending first must leave the outer
        // one's set alone.
        if (m_outer)
            m_w.m_pinned.reset();
    }
    PinPrepared(const PinPrepared&) = delete;
    PinPrepared& operator=(const PinPrepared&) = delete;

private:
    const VoucherWriter& m_w;
    bool m_outer = false;
};

// Looks in three places, cheapest first: the pinned set, this writer's own, then those kept for
// all writers. Apart from a pinned one, a set is used only while its structure version equals the
// database's. Writers of the same database share the set, including the account rows and buffers
// in it.
VoucherWriter::Prepared& VoucherWriter::prepared() const
{
    if (m_pinned)
        return *m_pinned;
    if (m_prepared && m_prepared->structure == m_db->structureVersion())
        return *m_prepared;
    // Writers come and go (one for each staged voucher, note or depreciation
    // run); what they compile stays with the last few year databases written.
    struct Kept {
        std::shared_ptr<Database> db;
        std::shared_ptr<Prepared> prepared;
    };
    static std::vector<Kept> kept;
    // A static initialiser, so the clean-up is registered at most once, on the first call that
    // gets this far. Without an application object at that moment nothing is registered.
    static const bool hooked = [] {
        // The connections they hold must close while Qt's SQL drivers still exist.
        if (QCoreApplication::instance())
            qAddPostRoutine([] { kept.clear(); });
        return true;
    }();
    (void)hooked;
    constexpr size_t kDatabases = 4;
    auto it = std::find_if(kept.begin(), kept.end(), [this](const Kept& k) { return k.db == m_db; });
    if (it != kept.end() && it->prepared->structure == m_db->structureVersion()) {
        m_prepared = it->prepared;
    } else {
        // Found but out of date: the old set leaves the list before its successor goes in, so a
        // database has one entry. A writer still holding the old one keeps it alive through its
        // shared pointer.
        if (it != kept.end())
            kept.erase(it);
        m_prepared = std::make_shared<Prepared>(m_db);
        kept.insert(kept.begin(), {m_db, m_prepared});
        // New sets go to the front, so the one dropped is the one compiled longest ago. Using a
        // set again does not move it.
        if (kept.size() > kDatabases)
            kept.pop_back();
    }
    return *m_prepared;
}

namespace {

// `numberUsed` counts the headers of a number, `highest` asks the highest of
// `highestDay`: when given, kept by a writer.
VoucherNumber takeNumber(const std::shared_ptr<Database>& db, const QDate& date, const QString& proposed,
                         Statement* numberUsed, Statement* highest = nullptr, QString* highestDay = nullptr)
{
    // Outside a transaction, another save could take the same number or month sequence between
    // reading it here and writing the header.
    if (db->transactionDepth() == 0)
        throw EDbError(QStringLiteral("%1: 凭证编号与当月序号须在存档交易之内取得").arg(acjrn::kTable));
    const auto used = [&](const QString& number) {
        if (!numberUsed)
            return Query(db, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, number)).exists();
        const FieldDef* f = db->tableDef(acjrn::kTable).field(acjrn::kJrnNo);
        numberUsed->bind(0, f ? toStorage(*f, number) : QVariant(number));
        qint64 n = 0;
        // Reads the statement to its end and does not stop at the single count row, so that it is
        // finished before its next use.
        while (numberUsed->next())
            n = numberUsed->int64At(0);
        return n > 0;
    };
    VoucherNumber out;
    const QString prefix = dayPrefix(date);
    const QString p = proposed.trimmed();
    // The wish is granted only to a 9-character number that begins with this day's prefix and is
    // not in use. One proposed for the 5th fails once the voucher is dated the 6th, since the
    // prefix no longer fits.
    if (p.size() == 9 && p.startsWith(prefix) && !prefix.isEmpty() && !used(p)) {
        out.number = p;
        out.monthSeq = NextMonthSeq(db, true, date);
        return out;
    }
    if (highest) {
        // Number and month sequence are taken in one call here, while a granted wish needs
        // NextMonthSeq() by itself. The kept statement and its day go along by reference, so
        // vouchers of the same day can use them again.
        out.number = NextVoucherNoTakingMonthSeq(*highest, *highestDay, db, acjrn::kTable, acjrn::kJrnNo, date, &out.monthSeq);
    } else {
        Table headers(db, acjrn::kTable);
        out.number = NextVoucherNoTakingMonthSeq(headers, acjrn::kJrnNo, date, db, &out.monthSeq);
    }
    // Reached only when the wish was not met: a non-empty proposed tells the caller that the
    // voucher got another number than asked for.
    if (!p.isEmpty())
        out.proposed = p;
    return out;
}

} // namespace

VoucherNumber TakeVoucherNumber(const std::shared_ptr<Database>& db, const QDate& date, const QString& proposed)
{
    return takeNumber(db, date, proposed, nullptr);
}

// Asked before a run that writes several vouchers, so that it fails as a whole and not halfway:
// with 3 numbers left and 5 needed it throws before anything is written. It reserves nothing; each
// number is still taken by its own save.
void RequireVoucherNumbers(const std::shared_ptr<Database>& db, const QDate& date, int needed, const QString& combined)
{
    if (needed <= 0)
        return;
    Table headers(db, acjrn::kTable);
    const int left = VoucherNumbersLeft(&headers, acjrn::kJrnNo, date);
    if (left >= needed)
        return;
    QString text = QStringLiteral("错误: 日期 %1 之凭证编号只剩 %2 个可用, 本作业需 %3 张凭证, 未写入任何凭证")
                       .arg(FormatDateText(true, date))
                       .arg(left)
                       .arg(needed);
    // The caller can name a way to do the job with fewer vouchers, which is added to the message
    // as a suggestion.
    if (!combined.isEmpty())
        text += QStringLiteral("; 请改用%1").arg(combined);
    throw EAppErr(text);
}

// Fills in the zeros and leaves numbers already given as they are, so stored lines keep their
// identity. A run of zeros is spread between its numbered neighbours, or goes on in steps of 10
// when none follows: {0, 0} becomes 110 and 120, and {110, 0} becomes 110 and 120.
void NumberLineItems(std::vector<double>& items)
{
    const int n = int(items.size());
    int i = 0;
    double prev = 100;   // nothing numbered before: counted from 100
    bool prevSeen = false;
    while (i < n) {
        if (items[size_t(i)] != 0) {
            prev = items[size_t(i)];
            prevSeen = true;
            ++i;
            continue;
        }
        int j = i;
        while (j < n && items[size_t(j)] == 0)
            ++j;
        const int k = j - i;
        if (j < n) {
            const double q = items[size_t(j)];
            const double p = prevSeen ? prev : 0.0;   // before the first numbered line: from 0
            // The divisor is always even. One new line between 10 and 20 gets 10 + 10/2 = 15; two
            // get 10 + 10/4 = 12.5 and 15, which leaves room before 20. It is larger than k, so
            // the last new number stays below q when q is above p.
            const double div = (k % 2 == 1) ? k + 1 : k + 2;
            for (int s = 1; s <= k; ++s)
                items[size_t(i + s - 1)] = p + s * (q - p) / div;
        } else {
            for (int s = 1; s <= k; ++s)
                items[size_t(i + s - 1)] = prev + 10.0 * s;
        }
        // Goes on at the numbered line that ended the run, which then becomes prev, or at n when
        // there was none.
        i = j;
    }
    // Items must be above zero, as 0 is the mark of a line not yet numbered. A negative number
    // given by the caller ends here too.
    for (double v : items)
        if (v <= 0)
            throw EAppErr(QStringLiteral("设置 %1 Item时出现错误: %2").arg(acjrm::kTable).arg(v, 0, 'f', 2));
}

// Reads from the database of the year asked for and returns the lines in item order; a number
// without lines gives an empty list.
std::vector<VoucherLineSummary> GetVoucherLines(const QString& number, int year)
{
    std::vector<VoucherLineSummary> out;
    const ResultSet rs = Query(ledger::YearDbOf(year), acjrm::kTable)
                             .select({acjrm::kSbjNo, acjrm::kJramt, acjrm::kDspName, acjrm::kJrnDa})
                             .where(Cond::eq(acjrm::kJrnNo, number))
                             .orderBy(acjrm::kItem)
                             .exec();
    for (int i = 0; i < rs.size(); ++i)
        out.push_back({rs.text(i, acjrm::kSbjNo), rs.number(i, acjrm::kJramt), rs.text(i, acjrm::kDspName),
                       rs.value(i, acjrm::kJrnDa).toDate()});
    return out;
}

VoucherWriter::VoucherWriter(int year) : m_year(year == 0 ? CurrentYear : year), m_db(ledger::YearDbOf(year)) {}

// For a database already at hand. The year given must be the one it holds, because the date checks
// go by m_year and not by the database.
VoucherWriter::VoucherWriter(std::shared_ptr<Database> yearDb, int year)
    : m_year(year == 0 ? CurrentYear : year), m_db(std::move(yearDb))
{
}

// Remembers the answer per account, since many lines of a voucher may share one. saveNew() and
// saveChanged() empty the memory when they begin, so a changed setting of the account takes effect
// with the next save.
bool VoucherWriter::hasUserItems(const QString& account)
{
    const auto it = m_isDef.constFind(account);
    if (it != m_isDef.constEnd())
        return *it;
    const bool on = Query(m_db, acsbj::kTable)
                        .select({acsbj::kIsDef})
                        .where(Cond::eq(acsbj::kSbjNo, account))
                        .scalar()
                        .toBool();
    m_isDef.insert(account, on);
    return on;
}

// Writes the state of a row before its change or deletion into the table's log, or nothing when
// the year file has no such log. The time comes from m_logTime, which the operation sets once at
// its start, so the entries of one operation bear the same moment.
void VoucherWriter::logRow(const QString& table, QVariantMap row, bool deleted, const QString& user)
{
    const QString log = ChangeLogName(table);
    if (!m_db->hasTable(log))
        return;
    // A null user leaves the name the row itself carries, as for headers. For lines the callers
    // hand in the header's user.
    if (!user.isNull())
        row.insert(RowWriterField, user);
    row.insert(ChangeLogDeletedField, deleted);
    row.insert(ChangeLogTimeField, m_logTime);
    InsertRow(m_db, log, tableFields(m_db->tableDef(log), row));
}

// Tries an update first and inserts only when no row was hit, so the caller need not know whether
// the line already had items.
void VoucherWriter::writeItems(const QString& number, double item, const QString& account,
                              const VoucherLineItems& items)
{
    QVariantMap row = tableFields(m_db->tableDef(acjrma::kTable), items.toRecord());
    // The key and the account are taken out of the values to set: the update must not rewrite
    // them, and the insert puts in those of the line as passed in.
    row.remove(acjrma::kJrnNo);
    row.remove(acjrma::kItem);
    row.remove(acjrma::kSbjNo);
    row.insert(acjrma::kUsername, CurrentUserName);
    row.insert(acjrma::kLockfld, false);
    Update u(m_db, acjrma::kTable);
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        u.set(it.key(), it.value());
    if (u.where(lineKey(number, item)).exec() == 0) {
        row.insert(acjrma::kJrnNo, number);
        row.insert(acjrma::kItem, item);
        row.insert(acjrma::kSbjNo, account);
        InsertRow(m_db, acjrma::kTable, row);
    }
}

// Logs each row before it goes. A line without items costs one query and no delete.
void VoucherWriter::deleteItems(const QString& number, double item, const QString& logUser, bool deleted)
{
    const ResultSet rs = Query(m_db, acjrma::kTable).where(lineKey(number, item)).exec();
    for (int i = 0; i < rs.size(); ++i)
        logRow(acjrma::kTable, rs.rowMap(i), deleted, logUser);
    if (!rs.isEmpty())
        DeleteRows(m_db, acjrma::kTable, lineKey(number, item));
}

// Adds a completed line to a stored voucher: row, posted totals, then items. The unapproved totals
// are left out here, as saveChanged() adds them for the whole voucher at its end.
void VoucherWriter::insertLine(const QVariantMap& line, const VoucherLineItems& items)
{
    InsertRow(m_db, acjrm::kTable, line);
    PostLedgerLine(m_db, ledgerLineOf(line), true);
    const QString account = line.value(acjrm::kSbjNo).toString();
    if (items.given && hasUserItems(account))
        writeItems(line.value(acjrm::kJrnNo).toString(), line.value(acjrm::kItem).toDouble(), account, items);
}

namespace {

// The line as stored: the given fields, with the header's number and date and the main account.
QVariantMap completeLine(const TableDef& def, const QVariantMap& given, const QString& number, const QDate& date)
{
    QVariantMap row = tableFields(def, given);
    row.insert(acjrm::kJrnNo, number);
    row.insert(acjrm::kJrnDa, date);
    // The main account is the first four characters, so 100201 gives 1002. It is cut from the
    // value tableFields() has already fitted to the field, and so agrees with the account as
    // stored, whatever the caller put there.
    row.insert(acjrm::kSbj4No, row.value(acjrm::kSbjNo).toString().left(4));
    return row;
}

// The voucher date of a header; a text given for it must have denoted one.
QDate headerDate(const VoucherHeader& header)
{
    if (!header.dateText.isEmpty())
        throw EAppErr(QStringLiteral("凭证日期 %1 不是有效的日期!").arg(header.dateText));
    return header.date;
}

// The number fields of a line in the order they are checked (by name).
struct NumberCheck {
    unsigned char bit;
    double VoucherLine::*member;
    const QString* name;
    bool amount;   // kept within the amount columns' range
};
const std::array<NumberCheck, 4>& numberChecks()
{
    // The order decides which fault of a line is reported when it has several. Item and rate need
    // only be finite numbers; the two amounts must also fit their columns.
    static const std::array<NumberCheck, 4> checks{{
        {VoucherLine::kForeignAmountField, &VoucherLine::foreignAmount, &acjrm::kForAmt, true},
        {VoucherLine::kItemField, &VoucherLine::item, &acjrm::kItem, false},
        {VoucherLine::kAmountField, &VoucherLine::amount, &acjrm::kJramt, true},
        {VoucherLine::kRateField, &VoucherLine::rate, &acjrm::kRate, false},
    }};
    return checks;
}

// A voucher is dated inside the year it is written into.
void checkVoucherDate(const QDate& date, int year)
{
    // Tested first, so that a missing date gets its own message and not one about the wrong year.
    // The year matters because a year database keeps its totals by month alone.
    if (!date.isValid())
        throw EAppErr(QStringLiteral("%1 必须输入!").arg(QStringLiteral("凭证日期")));
    if (date.year() != year)
        throw EAppErr(QStringLiteral("错误: 凭证日期 %1 不在会计年度 %2 内!").arg(FormatDateText(true, date)).arg(year));
}

// A line's amount can neither be posted nor taken out of the totals when it
// is no finite number (such a line may only come from outside the writer).
bool postable(const QVariantMap& line)
{
    return std::isfinite(line.value(acjrm::kJramt).toDouble());
}

// A new voucher's revision: the moment of its save, so that one saved under
// the number of a deleted voucher never takes up that voucher's revision.
qint64 FirstRevision() { return QDateTime::currentMSecsSinceEpoch(); }

// The first field of `read` (bookkeeping in `skip` aside) in which the
// stored row now holds something else; empty when none.
QString changedField(const TableDef& def, const QVariantMap& stored, const QVariantMap& read,
                     std::initializer_list<const QString*> skip = {})
{
    // Goes in the table's field order, so the same difference is reported under the same name each
    // time. A field that was not read is passed over, since nothing is known of its earlier value.
    for (const FieldDef& f : def.fields) {
        if (!read.contains(f.name)
            || std::any_of(skip.begin(), skip.end(), [&f](const QString* s) { return *s == f.name; }))
            continue;
        if (!SameFieldValue(f, stored.value(f.name), read.value(f.name)))
            return f.name;
    }
    return {};
}

// Refuses the save of a voucher whose stored header, lines or line items
// differ from what was read of them when the edit began: another workstation
// saved it meanwhile. The writer and the record lock are no change of
// anyone's, nor is the printed mark, which every save clears.
void refuseChangedSinceRead(const std::shared_ptr<Database>& db, const QVariantMap& header,
                            const QHash<double, QVariantMap>& lines, const VoucherData& asRead)
{
    // The revision says only that something changed: the fields say what.
    const QString field = changedField(db->tableDef(acjrn::kTable), header, asRead.header.toRecord(),
                                       {&acjrn::kUsername, &acjrn::kLockfld, &acjrn::kPrnOk, &acjrn::kRevNo});
    if (!field.isEmpty())
        throw EEditConflict(field, acjrn::kTable, field);
    const QString number = header.value(acjrn::kJrnNo).toString();
    const QString theLines = QStringLiteral("明细");
    // With equal counts, finding each line as read among the stored ones below is enough to show
    // that none was added or removed.
    if (size_t(lines.size()) != asRead.lines.size())
        throw EEditConflict(theLines, acjrm::kTable);
    QHash<double, QVariantMap> items;
    {
        const ResultSet rs = Query(db, acjrma::kTable).where(Cond::eq(acjrma::kJrnNo, number)).exec();
        for (int i = 0; i < rs.size(); ++i)
            items.insert(rs.number(i, acjrma::kItem), rs.rowMap(i));
    }
    const TableDef& lineDef = db->tableDef(acjrm::kTable);
    const TableDef& itemsDef = db->tableDef(acjrma::kTable);
    for (const VoucherLineData& l : asRead.lines) {
        // Lines are matched by item number, not by position; a number that is gone means the line
        // was deleted or numbered anew meanwhile.
        const auto stored = lines.constFind(l.fields.item);
        if (stored == lines.constEnd())
            throw EEditConflict(theLines, acjrm::kTable);
        const QString lineField = changedField(lineDef, *stored, l.fields.toRecord());
        if (!lineField.isEmpty())
            throw EEditConflict(lineField, acjrm::kTable, lineField);
        const auto storedItems = items.constFind(l.fields.item);
        const QString theItems = QStringLiteral("自定项");
        // Items that appeared or vanished count as a change as well. Past this test, given means
        // that a stored row exists, so the iterator may be read below.
        if ((storedItems != items.constEnd()) != l.items.given)
            throw EEditConflict(theItems, acjrma::kTable);
        if (l.items.given) {
            const QString itemField = changedField(itemsDef, *storedItems, l.items.toRecord());
            if (!itemField.isEmpty())
                throw EEditConflict(theItems, acjrma::kTable, itemField);
        }
    }
}

} // namespace

// Checks a single account at once, for work that has no voucher to check. A blank account asks
// nothing and is refused as not existing, since rows stays empty.
QString VoucherWriter::lineAccountRefusal(const QString& account) const
{
    QStringList rows;
    if (!account.isEmpty()) {
        Prepared& p = prepared();
        p.accountAndNext.bind(0, p.accountKey ? toStorage(*p.accountKey, account) : QVariant(account));
        while (p.accountAndNext.next())
            rows << p.accountAndNext.textAt(0);
    }
    return accountRefusal(account, rows);
}

QString VoucherWriter::accountRefusal(const QString& account, const QStringList& rows) const
{
    // The account and the one after it in the chart, in one look: a parent
    // holds no totals of its own, and the account that follows it is its child.
    const QString found = rows.value(0), next = rows.value(1);
    // The query returns the first account not below the one asked, which may be another: asking
    // for 1005 in a chart that goes on with 1010 finds 1010, so 1005 does not exist. The account
    // is brought into the field's form first, to compare like with like.
    if (rows.isEmpty() || found != (prepared().accountKey ? coerce(*prepared().accountKey, account).toString() : account))
        return QStringLiteral("会计科目 %1 不存在!").arg(FormatAccountNo(account));
    // In sorted order a child comes directly after its parent. 1001 followed by 100101 is a parent
    // and refused; 1001 followed by 1002 is a detail account and passes.
    if (rows.size() > 1 && next.startsWith(account))
        return QStringLiteral("会计科目 %1 非明细科目!").arg(FormatAccountNo(account));
    return {};
}

// The whole check in one go, without writing: saveChanged() relies on it, while saveNew() uses the
// two halves apart. The pin keeps the questions sent and the answers read in the same compiled
// set.
QDate VoucherWriter::check(const VoucherData& v) const
{
    const PinPrepared pin(*this);
    QString failure;
    int failedLine = -1;
    const QDate date = checkSendingAccounts(v, &failedLine, &failure);
    refuseAccounts(v, failedLine, failure);
    return date;
}

// First half of the check. It sends the account questions without waiting for answers and tests
// date, numbers and balance meanwhile. A bad date is thrown here at once; any other fault is
// handed back, because an account fault in the same or an earlier line has to be reported first.
// The caller must go on to refuseAccounts() to read the answers.
QDate VoucherWriter::checkSendingAccounts(const VoucherData& v, int* failedLine, QString* failure) const
{
    const QDate date = headerDate(v.header);
    checkVoucherDate(date, m_year);
    // Every line's account asked at once, in groups of one statement each
    // (the server answers them together).
    Prepared& p = prepared();
    // Groups left by a check that never got to read them are forgotten, or their answers would be
    // matched to the accounts of this voucher.
    p.asked.clear();
    p.askedAccounts.clear();
    // Earlier answers hold only within the same open transaction and while the data version stands
    // where the last save left it. Outside a transaction anyone may have changed the chart, so the
    // accounts are asked again.
    if (m_db->transactionDepth() == 0 || p.rowsSerial != m_db->transactionSerial()
        || p.rowsVersion != m_db->dataVersion())
        p.accountRows.clear();
    std::vector<QVariant> accounts;
    for (const VoucherLineData& l : v.lines) {
        const QString account = l.fields.account.trimmed();
        // Each account is asked once, however many lines use it, and not at all when an earlier
        // voucher of the batch already brought its rows. A blank one is refused later without a
        // question.
        if (!account.isEmpty() && !p.accountRows.contains(account) && !p.askedAccounts.contains(account)) {
            p.askedAccounts << account;
            accounts.push_back(p.accountKey ? toStorage(*p.accountKey, account) : QVariant(account));
        }
    }
    for (size_t first = 0; first < accounts.size(); first += Prepared::kAccountsAsked) {
        const size_t n = std::min(Prepared::kAccountsAsked, accounts.size() - first);
        // The statement's address is kept in asked, so it must not move while further groups are
        // made; fullGroups is a deque for that reason.
        Statement& st = p.accountsAt(m_db, first / Prepared::kAccountsAsked, n);
        for (size_t i = 0; i < n; ++i)
            st.bind(int(i) * p.accountParams, accounts[first + i]);
        st.send();
        p.asked.emplace_back(&st, n);
    }
    double balance = 0;
    // Stops at the first line with a fault. failedLine stays -1 for a fault of the whole voucher,
    // such as the balance, and that is how refuseAccounts() tells the two apart.
    for (size_t i = 0; i < v.lines.size() && failure->isEmpty(); ++i) {
        const VoucherLine& l = v.lines[i].fields;
        for (const NumberCheck& c : numberChecks()) {
            // A text given for a number must have been one: "abc" would be stored as 0.
            const double x = l.*c.member;
            if ((l.notNumbers & c.bit) || !std::isfinite(x))
                *failure = QStringLiteral("错误: 科目 %1 的 %2 不是有效的数值!").arg(FormatAccountNo(l.account.trimmed()), *c.name);
            else if (c.amount && !AmountFitsColumn(x, AmountDecimals))
                *failure = QStringLiteral("错误: 科目 %1 的金额 %2 超出金额栏位的范围!")
                               .arg(FormatAccountNo(l.account.trimmed()), QString::number(x, 'g', 17));
            if (!failure->isEmpty())
                break;
        }
        if (!failure->isEmpty())
            *failedLine = int(i);
        // LineEffect() gives each line its sign, so debits and credits cancel out to 0 in a
        // balanced voucher.
        balance += LineEffect(l.amount, l.redInk);
    }
    // Rounded before the comparison, as sums of doubles seldom end at exactly 0: 0.1 + 0.2 - 0.3
    // leaves about 5.6e-17, which rounds to 0. The balance is not judged when a line has already
    // failed.
    if (failure->isEmpty() && RoundAmount(AmountDecimals, balance) != 0)
        *failure = QStringLiteral("借贷不平衡，无法存档: 借贷相差 %1").arg(FormatAmount(AmountDecimals, true, false, balance));
    return date;
}

// Second half of the check: reads the answers still outstanding, then throws the first fault in
// line order. It returns only when no account is refused and failure is empty. A second call reads
// nothing again, since asked is emptied after the first.
void VoucherWriter::refuseAccounts(const VoucherData& v, int failedLine, const QString& failure) const
{
    // In the order the lines are told: a line's account, then its numbers; the balance last.
    Prepared& p = prepared();
    if (!p.asked.empty()) {
        // Each row: the account's place in its group, then an account of the chart.
        int base = 0;
        for (const auto& [st, n] : p.asked) {
            std::vector<QStringList> rows(n);
            while (st->next())
                rows[size_t(st->int64At(0))] << st->textAt(1);
            for (size_t k = 0; k < n; ++k) {
                // Puts the account asked for, if it exists, before the one that follows it, as
                // accountRefusal() expects, without relying on the order in which a group returns
                // its rows.
                rows[k].sort();
                p.accountRows.insert(p.askedAccounts.value(base + int(k)), rows[k]);
            }
            // base is the number of accounts in the groups before: with a first group of 16, place
            // 2 of the second group is askedAccounts[18].
            base += int(n);
        }
        p.asked.clear();
        p.askedAccounts.clear();
    }
    for (size_t i = 0; i < v.lines.size(); ++i) {
        const QString account = v.lines[i].fields.account.trimmed();
        const QStringList rows = account.isEmpty() ? QStringList() : p.accountRows.value(account);
        const QString refusal = accountRefusal(account, rows);
        if (!refusal.isEmpty())
            throw EAppErr(refusal);
        // Checked after the line's account, so a line with both faults is reported for its
        // account. With failedLine at -1 no line matches and the failure is thrown after the loop.
        if (int(i) == failedLine)
            throw EAppErr(failure);
    }
    if (!failure.isEmpty())
        throw EAppErr(failure);
}

// Stores a new voucher and returns the number it got, which may differ from the one proposed.
// Checks that need no database answer come before the lock, so a faulty voucher never holds others
// up. The account answers are read only after the number has been taken, which spares a wait on
// the server. An exception leaves v as it was.
VoucherNumber VoucherWriter::saveNew(VoucherData& v)
{
    const Database::SaveUnderWay saving;
    const PinPrepared pin(*this);
    QString failure;
    int failedLine = -1;
    const QDate date = checkSendingAccounts(v, &failedLine, &failure);
    // With a fault known, this call always throws: either an account refusal that comes earlier,
    // or the failure itself. The save thus goes on only with an empty failure.
    if (!failure.isEmpty())
        refuseAccounts(v, failedLine, failure);
    m_isDef.clear();

    // From here to the commit, number, header, lines, items and both kinds of totals belong to one
    // transaction.
    SaveLock lock(m_db, acjrn::kTable);
    Prepared& p = prepared();
    const VoucherNumber no = takeNumber(m_db, date, v.header.number, &p.numberUsed, &p.highestNumber, &p.highestDay);
    // The accounts' answers came with the number's: a refused one undoes the number taken.
    refuseAccounts(v, -1, QString());
    std::vector<double> items;
    items.reserve(v.lines.size());
    for (const VoucherLineData& l : v.lines)
        items.push_back(l.fields.item);
    // Worked on a copy of the item numbers, so the lines of v keep their zeros should the save
    // fail later.
    NumberLineItems(items);
    // Also a copy. The fields the save decides itself are set here: number, date, month sequence,
    // user, locked, and B_FLAG, which is on exactly when a number in the second book is given.
    VoucherHeader header = v.header;
    header.number = no.number;
    header.date = date;
    header.monthSeq = no.monthSeq;
    header.printed = v.printed;
    header.secondChanged = !header.secondNumber.trimmed().isEmpty();
    header.user = v.generatedBy.isEmpty() ? CurrentUserName : v.generatedBy;
    header.locked = false;
    if (!header.created.isValid())
        header.created = m_db->transactionDay();
    std::vector<QVariant>& values = p.rowValues;
    std::vector<char>& given = p.rowGiven;
    {
        RowWriter& hw = p.header;
        values.assign(hw.fields.size(), QVariant());
        // All marks start at kEmpty, so a table field that has no member in VoucherHeader takes
        // its empty value.
        given.assign(values.size(), RowWriter::kEmpty);
        RowWriter::Row row{hw, values, given};
        row.text(p.headerNo, header.number);
        row.date(p.headerDate, header.date);
        row.integer(p.headerMonthSeq, header.monthSeq);
        row.text(p.headerAdjust, header.adjust);
        row.text(p.headerSecondNo, header.secondNumber);
        row.flag(p.headerSecondFlag, header.secondChanged);
        row.text(p.headerRemark, header.remark);
        row.integer(p.headerPieces, header.pieces);
        row.text(p.headerUser, header.user);
        row.date(p.headerCreated, header.created);
        row.flag(p.headerPrinted, header.printed);
        row.flag(p.headerApproved, header.approved);
        row.flag(p.headerLocked, header.locked);
        // Given as stored so that the 64-bit number is bound as it is; Row::integer() takes an
        // int, which could not hold milliseconds since 1970.
        row.stored(p.headerRevision, QVariant(qlonglong(FirstRevision())));
        hw.pending.clear();   // what a failed save left
        hw.pendingEmpty.clear();
        hw.add(values, given);
        hw.write();
    }
    const bool unapproved = !header.approved;
    // The lines as stored: the given fields, with the header's number and
    // date, the line's number and the main account.
    RowWriter& rw = p.line;
    rw.pending.clear();   // what a failed save left
    rw.pendingEmpty.clear();
    // The poster is shared by the writers of this database, so postings queued by a save that
    // failed would otherwise be added to this voucher's.
    p.poster.dropQueued();
    values.assign(rw.fields.size(), QVariant());
    given.assign(values.size(), RowWriter::kEmpty);
    // Refers to values and given, so it must be made after both have their size for the line
    // table. All lines are filled through this one object.
    RowWriter::Row row{rw, values, given};
    // The number and date of every line in their stored form, made once.
    const QVariant numberValue = toStorage(*rw.fields[size_t(p.lineNo)], no.number);
    const QVariant dateValue = toStorage(*rw.fields[size_t(p.lineDate)], date);
    const FieldDef& accountField = *rw.fields[size_t(p.lineAccount)];
    const FieldDef& deptField = *rw.fields[size_t(p.lineDept)];
    // Each setter runs for each line, as values and marks stay from the line before. Leaving one
    // out when its member is empty would repeat the previous line's value.
    for (size_t i = 0; i < v.lines.size(); ++i) {
        const VoucherLine& l = v.lines[i].fields;
        // As stored: cut to the field's width.
        const QString account = coerce(accountField, l.account).toString();
        const QString department = coerce(deptField, l.department).toString();
        row.stored(p.lineNo, numberValue);
        row.number(p.lineItem, items[i]);
        row.stored(p.lineDate, dateValue);
        row.text(p.lineAccount, account);
        row.text(p.lineMain, account.left(4));
        row.text(p.lineDept, department);
        row.text(p.lineDescription, l.description);
        row.text(p.lineRemark, l.remark);
        row.text(p.lineProject, l.project);
        row.number(p.lineAmount, l.amount);
        row.flag(p.lineRedInk, l.redInk);
        row.number(p.lineRate, l.rate);
        row.number(p.lineForeignAmount, l.foreignAmount);
        row.text(p.linePartnerKey, l.partnerKey);
        row.text(p.lineProductKey, l.productKey);
        row.flag(p.lineToForeign, l.toForeign);
        rw.add(values, given);

        LedgerLine posting;
        posting.account = account;
        posting.department = department;
        posting.date = date;
        posting.amount = l.amount;
        posting.redInk = l.redInk;
        // Only queued here and posted after the line rows are in, while the unapproved totals are
        // written line by line at once.
        p.poster.queue(posting, true);
        if (unapproved)
            p.unapproved.post(posting, true);
        if (v.lines[i].items.given && hasUserItems(account))
            writeItems(no.number, items[i], account, v.lines[i].items);
    }
    // Lines before postings, and both before the commit; an exception from either leaves the
    // transaction without its commit.
    rw.write();
    p.poster.postQueued();
    lock.commit();
    // What the chart said holds for the next voucher of the batch, unless something else writes first.
    p.rowsSerial = m_db->transactionSerial();
    p.rowsVersion = m_db->dataVersion();

    // Only now does the caller's voucher take the number, items and date, so that it shows nothing
    // that was not stored.
    v.header = std::move(header);
    for (size_t i = 0; i < v.lines.size(); ++i) {
        VoucherLine& l = v.lines[i].fields;
        l.number = no.number;
        l.item = items[i];
        l.date = date;
    }
    return no;
}

// Rewrites a stored voucher to match v: lines with a known item are updated where they differ,
// others are inserted, and stored ones no longer present are deleted. With asRead the save is
// refused when someone else has changed the voucher since; without it that comparison is left out.
// The number itself cannot change here, see renumber().
void VoucherWriter::saveChanged(VoucherData& v, const VoucherData* asRead)
{
    const Database::SaveUnderWay saving;
    const QString number = v.header.number;
    const QDate date = check(v);
    m_isDef.clear();
    m_logTime = QDateTime::currentDateTime();
    const TableDef& lineDef = m_db->tableDef(acjrm::kTable);
    const TableDef& headerDef = m_db->tableDef(acjrn::kTable);

    Transaction tx(m_db);
    const ResultSet stored = Query(m_db, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, number)).exec();
    if (stored.isEmpty())
        throw EAppErr(QStringLiteral("%1 源表找不到该笔纪录 %2!").arg(acjrn::kTable, number));
    const QVariantMap oldHeader = stored.rowMap(0);
    // The log entries of the lines name the user who last wrote the voucher, since they record the
    // state that user left.
    const QString logUser = oldHeader.value(acjrn::kUsername).toString();
    // Keyed by item number, the identity of a line within its voucher; the new lines find their
    // old state by it.
    QHash<double, QVariantMap> oldLines;
    {
        const ResultSet rs = Query(m_db, acjrm::kTable).where(Cond::eq(acjrm::kJrnNo, number)).orderBy(acjrm::kItem).exec();
        for (int i = 0; i < rs.size(); ++i)
            oldLines.insert(rs.number(i, acjrm::kItem), rs.rowMap(i));
    }
    // Read under the transaction, which holds the year's other writers off:
    // no save can come between this comparison and the write.
    if (asRead)
        refuseChangedSinceRead(m_db, oldHeader, oldLines, *asRead);
    // An unapproved voucher leaves the unapproved totals as it was and comes back as it is.
    const bool wasUnapproved = IsUnapproved(oldHeader.value(acjrn::kClsfld));
    // Has to run before the first line is touched, because postVoucher() reads the stored lines to
    // know what to take out.
    if (wasUnapproved)
        prepared().unapproved.postVoucher(number, false);
    // New lines are numbered as if the lines being deleted were still in
    // place, so that none takes the number of a deleted line.
    std::vector<double> items(v.lines.size());
    {
        QSet<double> given;
        for (const VoucherLineData& l : v.lines)
            given.insert(l.fields.item);
        // Example: 110, 120 and 130 are stored, 120 is deleted and a new line stands between the
        // others. The merged list is 110, 120, 0, 130 and the new line becomes 125. Without the
        // deleted 120 it would have been numbered 120 and overwritten that line, not been inserted
        // as a new one.
        std::vector<double> removed;
        for (auto it = oldLines.cbegin(); it != oldLines.cend(); ++it)
            if (!given.contains(it.key()))
                removed.push_back(it.key());
        std::sort(removed.begin(), removed.end());
        std::vector<double> merged;
        std::vector<size_t> at(v.lines.size());
        // A new line stands after the deleted lines below its next kept line
        // (after all of them when none follows).
        std::vector<double> nextKept(v.lines.size(), std::numeric_limits<double>::infinity());
        // Runs backwards so that a new line can take over the value of the line after it. For the
        // items 110, 0, 130 this gives 110, 130, 130; new lines at the end keep infinity.
        for (size_t i = v.lines.size(); i-- > 0;) {
            const double item = v.lines[i].fields.item;
            nextKept[i] = item != 0 ? item : (i + 1 < v.lines.size() ? nextKept[i + 1] : nextKept[i]);
        }
        size_t r = 0;
        for (size_t i = 0; i < v.lines.size(); ++i) {
            while (r < removed.size() && removed[r] < nextKept[i])
                merged.push_back(removed[r++]);
            // at[i] is where line i stands in merged. The deleted numbers push the positions
            // apart, so the results are fetched through it afterwards.
            at[i] = merged.size();
            merged.push_back(v.lines[i].fields.item);
        }
        while (r < removed.size())
            merged.push_back(removed[r++]);
        NumberLineItems(merged);
        for (size_t i = 0; i < v.lines.size(); ++i)
            items[i] = merged[at[i]];
    }
    QSet<double> kept;
    for (size_t i = 0; i < v.lines.size(); ++i) {
        const auto old = oldLines.constFind(items[i]);
        // No stored line has this number, so it is a new one. The numbering above sees to it that
        // a new line does not hit a deleted line's number.
        if (old == oldLines.constEnd()) {
            QVariantMap line = completeLine(lineDef, v.lines[i].fields.toRecord(), number, date);
            line.insert(acjrm::kItem, items[i]);
            insertLine(line, v.lines[i].items);
            continue;
        }
        kept.insert(items[i]);
        // Starts from the stored row and lays the given fields over it, so columns that
        // VoucherLine does not know keep their content.
        QVariantMap line = *old;
        const QVariantMap given = completeLine(lineDef, v.lines[i].fields.toRecord(), number, date);
        bool changed = false;
        for (auto it = given.cbegin(); it != given.cend(); ++it)
            if (it.key() != acjrm::kItem && line.value(it.key()) != it.value()) {
                line.insert(it.key(), it.value());
                changed = true;
            }
        const QString account = line.value(acjrm::kSbjNo).toString();
        // An unchanged line causes no log entry, posting or update.
        if (changed) {
            logRow(acjrm::kTable, *old, false, logUser);
            // The old amounts are taken out of the totals and the new ones added, which also
            // covers a changed account, department, date or side. The old row is tested for a
            // finite amount because it may come from elsewhere; the new one has passed check().
            if (postable(*old))
                PostLedgerLine(m_db, ledgerLineOf(*old), false);
            Update u(m_db, acjrm::kTable);
            for (auto it = line.cbegin(); it != line.cend(); ++it)
                if (it.key() != acjrm::kJrnNo && it.key() != acjrm::kItem)
                    u.set(it.key(), it.value());
            u.where(lineKey(number, items[i])).exec();
            PostLedgerLine(m_db, ledgerLineOf(line), true);
        }
        // The items follow the line's account: kept when none are given.
        if (hasUserItems(account)) {
            if (v.lines[i].items.given)
                writeItems(number, items[i], account, v.lines[i].items);
        } else {
            // The line's account, perhaps a newly chosen one, has no user-defined items, so stored
            // ones are logged as deleted and removed.
            deleteItems(number, items[i], logUser, true);
        }
    }
    // What remains are stored lines no given line claimed. New items cannot be among them, as
    // oldLines still holds the state from the start.
    for (auto it = oldLines.cbegin(); it != oldLines.cend(); ++it) {
        if (kept.contains(it.key()))
            continue;
        logRow(acjrm::kTable, it.value(), true, logUser);
        if (postable(it.value()))
            PostLedgerLine(m_db, ledgerLineOf(it.value()), false);
        DeleteRows(m_db, acjrm::kTable, lineKey(number, it.key()));
        deleteItems(number, it.key(), logUser, true);
    }

    logRow(acjrn::kTable, oldHeader, false, QString());
    QVariantMap header = tableFields(headerDef, v.header.toRecord());
    // These three keep their stored values whatever the caller passes: the number is the key, the
    // lock is not the save's business, and the creation date stays that of the first save.
    for (const QString& fixed : {acjrn::kJrnNo, acjrn::kLockfld, acjrn::kCreDa})
        header.remove(fixed);
    header.insert(acjrn::kUsername, v.generatedBy.isEmpty() ? CurrentUserName : v.generatedBy);
    // A printout made earlier no longer matches, so the mark is cleared with each change.
    header.insert(acjrn::kPrnOk, false);
    // Counted up from the stored revision, not from the caller's, so it rises by one with each
    // save.
    header.insert(acjrn::kRevNo, oldHeader.value(acjrn::kRevNo).toLongLong() + 1);
    const QString bNo = header.contains(acjrn::kBJrnNo) ? header.value(acjrn::kBJrnNo).toString()
                                                        : oldHeader.value(acjrn::kBJrnNo).toString();
    // A voucher that has a number in the second book gets B_FLAG set with each change made here.
    if (!bNo.trimmed().isEmpty())
        header.insert(acjrn::kBFlag, true);
    Update u(m_db, acjrn::kTable);
    for (auto it = header.cbegin(); it != header.cend(); ++it)
        u.set(it.key(), it.value());
    u.where(Cond::eq(acjrn::kJrnNo, number)).exec();
    // Asks the new approval mark, as the save may have changed it. A voucher approved by this save
    // was taken out above and does not come back; otherwise its new lines are read and added.
    if (header.contains(acjrn::kClsfld) ? IsUnapproved(header.value(acjrn::kClsfld)) : wasUnapproved)
        prepared().unapproved.postVoucher(number, true);
    tx.commit();

    for (size_t i = 0; i < v.lines.size(); ++i) {
        VoucherLine& l = v.lines[i].fields;
        l.number = number;
        l.item = items[i];
        l.date = date;
    }
}

StoredRecord VoucherWriter::StoredVoucher(const QString& number)
{
    return {acjrn::kTable, {{acjrn::kJrnNo, number}}, QStringLiteral("凭证 %1").arg(number.trimmed())};
}

// Changes one line's text without going through a full save. Totals are not touched, since they do
// not depend on the description. Approval and existence are tested inside the transaction, so the
// answer still holds when the line is written.
void VoucherWriter::setLineDescription(const QString& number, double item, const QString& shown,
                                       const QString& description)
{
    if (description == shown)
        return;
    m_logTime = QDateTime::currentDateTime();
    Transaction tx(m_db);
    const ResultSet header = Query(m_db, acjrn::kTable).select({acjrn::kClsfld}).where(Cond::eq(acjrn::kJrnNo, number)).exec();
    if (header.isEmpty())
        throw ERecordGone(StoredVoucher(number).words, acjrn::kTable);
    // Approved meanwhile: changed no more, as in the voucher windows.
    const QString refusal = VoucherRefusal(VoucherAlteration::Change, header.value(0, 0));
    if (!refusal.isEmpty())
        throw EAppErr(refusal);
    const StoredRecord line{acjrm::kTable,
                            {{acjrm::kJrnNo, number}, {acjrm::kItem, item}},
                            QStringLiteral("凭证 %1 分录 %2").arg(number.trimmed(), QString::number(item))};
    const ResultSet rs = Query(m_db, acjrm::kTable).where(lineKey(number, item)).exec();
    if (rs.isEmpty())
        throw ERecordGone(line.words, acjrm::kTable);
    const QVariantMap old = rs.rowMap(0);
    logRow(acjrm::kTable, old, false, old.value(RowWriterField).toString());
    // Carries the text the user saw along with the new one, so the update can be tied to the state
    // that was on screen.
    UpdateAsShown(m_db, line, {{acjrm::kDspName, shown, QStringLiteral("摘要")}}, {{acjrm::kDspName, description}});
    // The line's voucher counts as changed too, so its revision goes up although no other header
    // field does.
    RaiseRevisions(m_db, acjrn::kTable, acjrn::kJrnNo, {number}, acjrn::kRevNo);
    tx.commit();
}

// Lists the header fields with the values read, for a later comparison with the stored row. The
// revision also rises when only lines change, which is why it stands under the word for the lines.
// Approval is included only when the caller asks for it.
ShownFields VoucherWriter::AsReadFields(const QVariantMap& header, bool approvalCounts)
{
    ShownFields shown;
    for (const QString* f : {&acjrn::kJrnDa, &acjrn::kMonNo, &acjrn::kAdjust, &acjrn::kBJrnNo, &acjrn::kBFlag,
                             &acjrn::kRemark, &acjrn::kPieces, &acjrn::kCreDa})
        shown.append({*f, header.value(*f), VoucherHeaderCaption(*f)});
    if (approvalCounts)
        shown.append({acjrn::kClsfld, header.value(acjrn::kClsfld), VoucherHeaderCaption(acjrn::kClsfld)});
    // Last: a header field changed is named by its own words.
    shown.append({acjrn::kRevNo, header.value(acjrn::kRevNo), QStringLiteral("明细")});
    return shown;
}

// Deletes an unapproved voucher with all that hangs on it: lines and items are logged and removed,
// their amounts leave both kinds of totals, and the header goes last. Everything is in one
// transaction, so the totals never count a voucher that is half gone.
void VoucherWriter::remove(const QString& number)
{
    const Database::SaveUnderWay saving;
    m_logTime = QDateTime::currentDateTime();
    Transaction tx(m_db);
    const ResultSet stored = Query(m_db, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, number)).exec();
    if (stored.isEmpty())
        throw EAppErr(QStringLiteral("%1 源表找不到该笔纪录 %2!").arg(acjrn::kTable, number));
    const QVariantMap header = stored.rowMap(0);
    // The callers ask first; this path is the last word for any other.
    const QString refusal = VoucherRefusal(VoucherAlteration::Delete, header.value(acjrn::kClsfld));
    if (!refusal.isEmpty())
        throw EAppErr(refusal);
    const QString logUser = header.value(acjrn::kUsername).toString();
    const ResultSet lines = Query(m_db, acjrm::kTable).where(Cond::eq(acjrm::kJrnNo, number)).orderBy(acjrm::kItem).exec();
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap line = lines.rowMap(i);
        logRow(acjrm::kTable, line, true, logUser);
        // A line whose amount is no finite number was never posted, so nothing is taken out for
        // it; it is still logged and deleted.
        if (postable(line))
            PostLedgerLine(m_db, ledgerLineOf(line), false);
    }
    // Before the lines are deleted, as postVoucher() finds them by the voucher's number.
    if (IsUnapproved(header.value(acjrn::kClsfld)))
        prepared().unapproved.postVoucher(number, false);
    DeleteRows(m_db, acjrm::kTable, Cond::eq(acjrm::kJrnNo, number));
    {
        const ResultSet rs = Query(m_db, acjrma::kTable).where(Cond::eq(acjrma::kJrnNo, number)).exec();
        for (int i = 0; i < rs.size(); ++i)
            logRow(acjrma::kTable, rs.rowMap(i), true, QString());
        DeleteRows(m_db, acjrma::kTable, Cond::eq(acjrma::kJrnNo, number));
    }
    logRow(acjrn::kTable, header, true, QString());
    DeleteRows(m_db, acjrn::kTable, Cond::eq(acjrn::kJrnNo, number));
    tx.commit();
}

VoucherData VoucherWriter::load(const QString& number) const
{
    VoucherData v;
    const ResultSet h = Query(m_db, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, number)).exec();
    // An unknown number is no error here: the caller gets an empty voucher, recognisable by its
    // empty header number.
    if (h.isEmpty())
        return v;
    v.header = VoucherHeader::fromRecord(h.rowMap(0));
    const ResultSet lines = Query(m_db, acjrm::kTable).where(Cond::eq(acjrm::kJrnNo, number)).orderBy(acjrm::kItem).exec();
    const ResultSet its = Query(m_db, acjrma::kTable).where(Cond::eq(acjrma::kJrnNo, number)).exec();
    for (int i = 0; i < lines.size(); ++i) {
        VoucherLineData l;
        l.fields = VoucherLine::fromRecord(lines.rowMap(i));
        // Items are matched to their line by item number. A line without a row of its own keeps
        // given at false, and refuseChangedSinceRead() compares that state later.
        for (int k = 0; k < its.size(); ++k)
            if (its.number(k, acjrma::kItem) == lines.number(i, acjrm::kItem))
                l.items = VoucherLineItems::fromRecord(its.rowMap(k));
        v.lines.push_back(std::move(l));
    }
    return v;
}


// ---------------------------------------------------------------- maintenance

namespace {

const QString kMoveMissing = QStringLiteral("欲更正之凭证号码不存在  ");

// Rewrites the number of a voucher's lines and items (and their date when given).
void renumberRows(const std::shared_ptr<Database>& db, const QString& number, const QString& newNumber,
                  const QDate& date = QDate())
{
    Update lines(db, acjrm::kTable);
    lines.set(acjrm::kJrnNo, newNumber);
    // Without a valid date the lines keep theirs, as in a plain change of number.
    if (date.isValid())
        lines.set(acjrm::kJrnDa, date);
    lines.where(Cond::eq(acjrm::kJrnNo, number)).exec();
    Update(db, acjrma::kTable).set(acjrma::kJrnNo, newNumber).where(Cond::eq(acjrma::kJrnNo, number)).exec();
}

} // namespace

// Gives a voucher another number that must be free. No totals are touched: they are kept by
// account, department and month, none of which changes. The month sequence stays as well.
void VoucherWriter::renumber(const QString& number, const QString& newNumber)
{
    m_logTime = QDateTime::currentDateTime();
    SaveLock lock(m_db, acjrn::kTable);
    // Asked under the lock, so that no other save can take the number between this test and the
    // update.
    if (Query(m_db, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, newNumber)).exists())
        throw EAppErr(QStringLiteral("替换后之凭证号码已存在  "));
    const ResultSet stored = Query(m_db, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, number)).exec();
    if (stored.isEmpty())
        throw EAppErr(QStringLiteral("欲替换之凭证号码不存在  "));
    logRow(acjrn::kTable, stored.rowMap(0), true, QString());
    // Under its new number a voucher is a new one to anyone who read that number before.
    Update(m_db, acjrn::kTable)
        .set(acjrn::kJrnNo, newNumber)
        .set(acjrn::kRevNo, FirstRevision())
        .where(Cond::eq(acjrn::kJrnNo, number))
        .exec();
    renumberRows(m_db, number, newNumber);
    lock.commit();
}

// Moves a voucher to another day of the same year, where it gets a new number and month sequence.
// The totals follow only when the month changes: from 5 to 20 March nothing is posted, while to 2
// April the amounts leave month 3 and enter month 4.
VoucherNumber VoucherWriter::moveToDate(const QString& number, const QDate& date)
{
    checkVoucherDate(date, m_year);
    m_logTime = QDateTime::currentDateTime();
    SaveLock lock(m_db, acjrn::kTable);
    const ResultSet stored = Query(m_db, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, number)).exec();
    if (stored.isEmpty())
        throw EAppErr(kMoveMissing);
    const QVariantMap header = stored.rowMap(0);
    const QDate old = header.value(acjrn::kJrnDa).toDate();
    // No number is proposed, so one is always taken for the new day.
    const VoucherNumber no = TakeVoucherNumber(m_db, date);
    logRow(acjrn::kTable, header, true, QString());
    const ResultSet lines = Query(m_db, acjrm::kTable).where(Cond::eq(acjrm::kJrnNo, number)).exec();
    const bool monthChanges = !old.isValid() || old.month() != date.month();
    const bool unapproved = monthChanges && IsUnapproved(header.value(acjrn::kClsfld));
    // Read from the stored lines, which still have the old number and date here; after
    // renumberRows() they would be found neither under this number nor in the old month.
    if (unapproved)
        prepared().unapproved.postVoucher(number, false);
    for (int i = 0; i < lines.size(); ++i) {
        QVariantMap line = lines.rowMap(i);
        if (monthChanges && postable(line)) {
            // Without a valid old date there is no month to take the amounts from, so they are
            // only added to the new one.
            if (old.isValid())
                PostLedgerLine(m_db, ledgerLineOf(line), false);
            // Changes just the copy used for posting. The stored rows get their date from
            // renumberRows() below, all in one update.
            line.insert(acjrm::kJrnDa, date);
            PostLedgerLine(m_db, ledgerLineOf(line), true);
        }
    }
    renumberRows(m_db, number, no.number, date);
    // The counterpart of the removal above: under the new number the stored lines now carry the
    // new date and so count in the new month.
    if (unapproved)
        prepared().unapproved.postVoucher(no.number, true);
    Update(m_db, acjrn::kTable)
        .set(acjrn::kJrnNo, no.number)
        .set(acjrn::kMonNo, no.monthSeq)
        .set(acjrn::kJrnDa, date)
        .set(acjrn::kUsername, CurrentUserName)
        .set(acjrn::kRevNo, FirstRevision())
        .where(Cond::eq(acjrn::kJrnNo, number))
        .exec();
    lock.commit();
    return no;
}

// Copies the voucher into the target year's database under a new number, then deletes it here,
// posting to the totals of both. Each database has its own transaction. A target on the same
// database is passed to moveToDate(), since there the rows can stay where they are.
VoucherNumber VoucherWriter::moveToYear(const QString& number, const QDate& date, VoucherWriter& target)
{
    if (target.m_db == m_db)
        return moveToDate(number, date);
    // Measured against the target's year, as that is where the voucher will stand.
    checkVoucherDate(date, target.m_year);
    m_logTime = QDateTime::currentDateTime();
    Transaction here(m_db);
    const ResultSet stored = Query(m_db, acjrn::kTable).where(Cond::eq(acjrn::kJrnNo, number)).exec();
    if (stored.isEmpty())
        throw EAppErr(kMoveMissing);
    const QVariantMap header = stored.rowMap(0);
    const ResultSet lines = Query(m_db, acjrm::kTable).where(Cond::eq(acjrm::kJrnNo, number)).orderBy(acjrm::kItem).exec();
    const ResultSet items = Query(m_db, acjrma::kTable).where(Cond::eq(acjrma::kJrnNo, number)).exec();

    SaveLock there(target.m_db, acjrn::kTable);
    const VoucherNumber no = TakeVoucherNumber(target.m_db, date);
    {
        QVariantMap h = tableFields(target.m_db->tableDef(acjrn::kTable), header);
        // Null fields are left out so that the insert gives them the values a new row starts with
        // in the target table. erase() returns the next position, which keeps the loop valid.
        for (auto it = h.begin(); it != h.end();)
            it = it.value().isNull() ? h.erase(it) : std::next(it);
        h.insert(acjrn::kJrnNo, no.number);
        h.insert(acjrn::kJrnDa, date);
        h.insert(acjrn::kMonNo, no.monthSeq);
        h.insert(acjrn::kRevNo, FirstRevision());
        InsertRow(target.m_db, acjrn::kTable, h);
    }
    for (int i = 0; i < lines.size(); ++i) {
        const QVariantMap old = lines.rowMap(i);
        // Fitted to the target's table, whose columns may differ from those here.
        QVariantMap line = tableFields(target.m_db->tableDef(acjrm::kTable), old);
        line.insert(acjrm::kJrnNo, no.number);
        line.insert(acjrm::kJrnDa, date);
        InsertRow(target.m_db, acjrm::kTable, line);
        if (postable(old)) {
            // The copy is posted with its new date in the target, the old row taken out with its
            // own date here. One test covers both, as the amount is the same.
            PostLedgerLine(target.m_db, ledgerLineOf(line), true);
            PostLedgerLine(m_db, ledgerLineOf(old), false);
        }
        logRow(acjrm::kTable, old, true, header.value(acjrn::kUsername).toString());
    }
    for (int i = 0; i < items.size(); ++i) {
        QVariantMap item = tableFields(target.m_db->tableDef(acjrma::kTable), items.rowMap(i));
        item.insert(acjrma::kJrnNo, no.number);
        InsertRow(target.m_db, acjrma::kTable, item);
    }
    if (IsUnapproved(header.value(acjrn::kClsfld))) {
        // Must stand between the inserts and the deletes: the old lines are still stored here, and
        // the new ones are already stored in the target.
        prepared().unapproved.postVoucher(number, false);
        target.prepared().unapproved.postVoucher(no.number, true);
    }
    DeleteRows(m_db, acjrma::kTable, Cond::eq(acjrma::kJrnNo, number));
    DeleteRows(m_db, acjrm::kTable, Cond::eq(acjrm::kJrnNo, number));
    logRow(acjrn::kTable, header, true, QString());
    DeleteRows(m_db, acjrn::kTable, Cond::eq(acjrn::kJrnNo, number));
    // The new year first: should the old year then fail to commit, the
    // voucher stands in both years rather than in neither.
    there.commit();
    here.commit();
    return no;
}

// Moves the lines of months m1 to m2 from one account to another, together with their items and
// the month totals of account, departments and unapproved vouchers. Months run from 1 to 12 with
// m1 not after m2. Returns the number of lines changed; step, when given, is called with a running
// count beforehand.
int VoucherWriter::replaceAccount(const QString& oldAccount, const QString& newAccount, int m1, int m2,
                                  const std::function<void(int)>& step)
{
    if (oldAccount == newAccount)
        return 0;
    // The new account must exist and be a detail account, the same rule as for the lines of a
    // saved voucher.
    const QString refusal = lineAccountRefusal(newAccount);
    if (!refusal.isEmpty())
        throw EAppErr(refusal);
    // The range covers whole months, from the first day of m1 to the last of m2. That is what
    // allows the month totals below to be moved as they stand, without adding up lines.
    const QDate first(m_year, m1, 1);
    const QDate lastMonth(m_year, m2, 1);
    const QDate last(m_year, m2, lastMonth.daysInMonth());
    m_logTime = QDateTime::currentDateTime();
    Transaction tx(m_db);
    // The account's lines of the range only, through the index on account and date.
    const Cond lines = Cond::eq(acjrm::kSbjNo, oldAccount).noCase() && Cond::eq(acjrm::kSbjNo, oldAccount)
                     && Cond::between(acjrm::kJrnDa, first, last);
    int count = 0;
    if (step) {
        Query(m_db, acjrm::kTable).select({acjrm::kJrnNo}).where(lines).forEach([&](const QVariantList&) { step(++count); });
    }
    {
        QStringList vouchers;
        // Collected before the update, as the condition names the old account and would find none
        // of these lines afterwards. Each voucher is listed once, so its revision rises once
        // however many of its lines move.
        Query(m_db, acjrm::kTable).select({acjrm::kJrnNo}).distinct().where(lines).forEach([&](const QVariantList& r) {
            vouchers << r.value(0).toString();
        });
        RaiseRevisions(m_db, acjrn::kTable, acjrn::kJrnNo, vouchers, acjrn::kRevNo);
    }
    count = Update(m_db, acjrm::kTable).set(acjrm::kSbjNo, newAccount).set(acjrm::kSbj4No, newAccount.left(4)).where(lines).exec();
    // The items of the lines moved follow their line's account.
    {
        const ResultSet its = Query(m_db, acjrma::kTable).select({acjrma::kJrnNo, acjrma::kItem}).where(Cond::eq(acjrma::kSbjNo, oldAccount)).exec();
        for (int i = 0; i < its.size(); ++i) {
            const Cond key = lineKey(its.text(i, acjrma::kJrnNo), its.number(i, acjrma::kItem));
            // An item row follows only if its line now has the new account. Lines outside the
            // months still have the old one, and their items stay with them.
            if (Query(m_db, acjrm::kTable).where(key && Cond::eq(acjrm::kSbjNo, newAccount)).exists())
                Update(m_db, acjrma::kTable).set(acjrma::kSbjNo, newAccount).where(key).exec();
        }
    }

    // The totals of the months go along: account rows, then every department row.
    const auto moveColumns = [&](const QString& table, const Cond& from, const Cond& to, const QStringList& columns) {
        const ResultSet src = Query(m_db, table).select(columns).where(from).exec();
        if (src.isEmpty())
            return;
        Update add(m_db, table);
        Update clear(m_db, table);
        for (const QString& c : columns) {
            add.add(c, src.number(0, c));
            clear.set(c, 0.0);
        }
        clear.where(from).exec();
        add.where(to).exec();
    };
    QStringList accountColumns, deptColumns;
    // Both lists cover just the months asked for, so the opening and the other months stay with
    // the old account. The department rows take their budget along too.
    for (int m = m1; m <= m2; ++m) {
        accountColumns << AccountDebitColumn(m) << AccountCreditColumn(m);
        deptColumns << BudgetColumn(m) << DeptDebitColumn(m) << DeptCreditColumn(m);
    }
    if (Query(m_db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, newAccount)).exists())
        moveColumns(acsbj::kTable, Cond::eq(acsbj::kSbjNo, oldAccount), Cond::eq(acsbj::kSbjNo, newAccount), accountColumns);
    const ResultSet depts = Query(m_db, acbgm::kTable)
                                .select({acbgm::kDepNo})
                                .where(Cond::eq(acbgm::kSbjNo, oldAccount))
                                .exec();
    for (int i = 0; i < depts.size(); ++i) {
        const QString dep = depts.text(i, acbgm::kDepNo);
        const Cond to = Cond::eq(acbgm::kSbjNo, newAccount) && Cond::eq(acbgm::kDepNo, dep);
        // The update in moveColumns() can only add to a row that exists, so a department new to
        // this account gets its row first.
        if (!Query(m_db, acbgm::kTable).where(to).exists())
            InsertRow(m_db, acbgm::kTable, {{acbgm::kSbjNo, newAccount}, {acbgm::kDepNo, dep}});
        moveColumns(acbgm::kTable, Cond::eq(acbgm::kSbjNo, oldAccount) && Cond::eq(acbgm::kDepNo, dep), to,
                    deptColumns);
    }
    // A year file without this table has nothing to move. The amounts move here for the same
    // months as the posted ones, so that posted less unapproved still gives the approved books for
    // both accounts.
    if (m_db->hasTable(kUnapprovedTotals)) {
        QStringList columns;
        for (int m = m1; m <= m2; ++m)
            columns << UnapprovedDebitColumn(m) << UnapprovedCreditColumn(m);
        const ResultSet rows =
            Query(m_db, kUnapprovedTotals).select({acjru::kDepNo}).where(Cond::eq(acjru::kSbjNo, oldAccount)).exec();
        for (int i = 0; i < rows.size(); ++i) {
            const QString dep = rows.text(i, acjru::kDepNo);
            const Cond to = Cond::eq(acjru::kSbjNo, newAccount) && Cond::eq(acjru::kDepNo, dep);
            if (!Query(m_db, kUnapprovedTotals).where(to).exists())
                InsertRow(m_db, kUnapprovedTotals, {{acjru::kSbjNo, newAccount}, {acjru::kDepNo, dep}});
            moveColumns(kUnapprovedTotals, Cond::eq(acjru::kSbjNo, oldAccount) && Cond::eq(acjru::kDepNo, dep), to,
                        columns);
        }
    }
    tx.commit();
    // The count from the update replaces the one run up for step, so it is right without a step
    // function too.
    return count;
}

} // namespace qw
