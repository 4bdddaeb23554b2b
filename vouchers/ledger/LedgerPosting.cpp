/*
 * Adds a voucher line to, or takes it back from, the monthly debit or credit total of its account
 * in ACSBJ and of its account and department in ACBGM. LineChangeOf turns the line into a side and
 * a signed amount, and the month of its date picks the column. A line is either written at once
 * through postLine or gathered in memory by LedgerPoster::queue, which reaches the tables only
 * when postQueued runs, so that call must come before the save commits. An unknown account stops
 * the posting, while a missing department row is created.
 */
#include "vouchers/ledger/LedgerPosting.h"

#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/KeyedTotals.h"
#include "frame/data/Query.h"
#include "frame/data/SqlValues.h"
#include "frame/shell/UiPort.h"

namespace qw {

QString MonthMember(const FieldFamily& family, int month)
{
    // A month outside the family's range gets its name from the first member, whose last two
    // characters are cut off as its month and replaced through MonthColumn. Family names must
    // therefore end in a two-character month.
    if (month >= family.from() && month <= family.to())
        return family[month];
    const QString& first = family[family.from()];
    return MonthColumn(first.left(first.size() - 2), month);
}

QString AccountDebitColumn(int month) { return MonthMember(acsbj::kNdAmt, month); }
QString AccountCreditColumn(int month) { return MonthMember(acsbj::kNcAmt, month); }
QString DeptDebitColumn(int month) { return MonthMember(acbgm::kTruD, month); }
QString DeptCreditColumn(int month) { return MonthMember(acbgm::kTruC, month); }
QString BudgetColumn(int month) { return MonthMember(acbgm::kBgrAmt, month); }

namespace {

// "UPDATE table SET column = column + ? WHERE SBJ_NO = ?", its text made once
// per column: posting runs for every line of every voucher.
int addTo(const std::shared_ptr<Database>& db, const QString& table, const QString& column, const QVariantList& binds)
{
    // The text is kept under the table and column names, so the checks in the lambda run only when
    // it is first built.
    const QString sql = db->statementText(QStringLiteral("POST ") + table + QLatin1Char(' ') + column, [&] {
        const TableDef& def = db->tableDef(table);
        // The column name becomes part of the SQL text and cannot be bound, so it must be a known
        // numeric field of the table.
        if (!def.field(column) || !isNumericType(def.field(column)->type))
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(column, table));
        const QString c = Database::quoteName(column);
        return QStringLiteral("UPDATE %1 SET %2 = %2 + ? WHERE %3 = ?").arg(Database::quoteName(def.name), c, Database::quoteName(acsbj::kSbjNo));
    });
    // The binds must come in the order of the question marks, amount then account. Zero rows
    // affected tells the caller that the account does not exist.
    const int n = db->run(sql, binds, table).rowsAffected;
    db->touch();
    return n;
}

QVariant keyValue(const std::shared_ptr<Database>& db, const QString& table, const QString& field, const QString& v)
{
    // The key is brought into the form the field is stored in, so that the WHERE clause compares
    // like with like; an unknown field leaves the text as it is.
    const FieldDef* f = db->tableDef(table).field(field);
    return f ? toStorage(*f, v) : QVariant(v);
}

} // namespace

namespace {

const QString kAccountTotals = acsbj::kTable, kDeptTotals = acbgm::kTable;

// The fields a new department row gets besides its key and amounts: its
// maker and day, where the table has them.
QStringList deptFreshFields(const std::shared_ptr<Database>& db)
{
    QStringList fields;
    const TableDef& def = db->tableDef(kDeptTotals);
    for (const QString& f : {RowWriterField, RowCreatedField})
        if (def.hasField(f))
            fields << f;
    return fields;
}

QVariantList deptFreshValues(Database& db, const QStringList& fields)
{
    // The values match deptFreshFields by position, so both lists must keep the same order. Any
    // field other than the user name receives the transaction's day.
    QVariantList values;
    for (const QString& f : fields)
        values << (f == acbgm::kUsername ? QVariant(CurrentUserName) : QVariant(db.transactionDay()));
    return values;
}

// The department row of a month and side; a missing row is made like any new
// record, with its maker and day.
struct DeptTotal {
    // Holds a single amount column, for one side of one month, unlike Month below, which carries
    // both sides.
    DeptTotal(const std::shared_ptr<Database>& db, bool debit, int month) : db(db), fresh(deptFreshFields(db))
    {
        total = std::make_unique<KeyedTotals>(db, kDeptTotals, QStringList{acbgm::kSbjNo, acbgm::kDepNo},
                                              QStringList{debit ? DeptDebitColumn(month) : DeptCreditColumn(month)},
                                              KeyedTotals::MakeRow, fresh);
    }
    void add(double delta, const LedgerLine& line)
    {
        // Each line is written straight away, so nothing stays gathered between two calls.
        total->add({line.account, line.department}, {delta}, deptFreshValues(*db, fresh));
        total->write();
    }
    std::shared_ptr<Database> db;
    QStringList fresh;
    std::unique_ptr<KeyedTotals> total;
};

} // namespace

// The account and department updates of each month and side, compiled when
// first needed.
struct LedgerPoster::Columns {
    // The statements and the accountKey pointer rest on the table definitions of this moment. The
    // structure version is noted so that LedgerPoster can replace the whole object once it
    // changes.
    explicit Columns(const std::shared_ptr<Database>& db)
        : db(db), structure(db->structureVersion()), accountKey(db->tableDef(kAccountTotals).field(acsbj::kSbjNo)),
          freshFields(deptFreshFields(db))
    {
    }
    // The account row's update, bound and ready to run.
    Statement& toAccount(bool debit, int month, double delta, const QString& account)
    {
        // Slot 0 is the debit side and slot 1 the credit side. The zero and the empty account
        // given while preparing are only placeholders, which the two binds replace on each call.
        Statement& st = accounts[debit ? 0 : 1][month];
        if (!st.isValid())
            st = Update(db, kAccountTotals)
                     .add(debit ? AccountDebitColumn(month) : AccountCreditColumn(month), 0)
                     .where(Cond::eq(acsbj::kSbjNo, QString()))
                     .prepare();
        st.bind(0, delta);
        st.bind(1, accountKey ? toStorage(*accountKey, account) : QVariant(account));
        return st;
    }
    DeptTotal& deptTotal(bool debit, int month)
    {
        std::unique_ptr<DeptTotal>& t = deptTotals[debit ? 0 : 1][month];
        if (!t)
            t = std::make_unique<DeptTotal>(db, debit, month);
        return *t;
    }
    // A month's totals of the lines of a save: debit and credit columns together.
    struct Month {
        // An unknown account is refused at writing, but an unknown department row is made. With
        // both columns in one total, a row's debit and credit of the month go out together.
        Month(const std::shared_ptr<Database>& db, int month, const QStringList& fresh)
            : accounts(db, kAccountTotals, {acsbj::kSbjNo}, {AccountDebitColumn(month), AccountCreditColumn(month)},
                       KeyedTotals::Refuse),
              departments(db, kDeptTotals, {acbgm::kSbjNo, acbgm::kDepNo}, {DeptDebitColumn(month), DeptCreditColumn(month)},
                          KeyedTotals::MakeRow, fresh)
        {
        }
        KeyedTotals accounts;
        KeyedTotals departments;
        bool queued = false;
    };
    Month& month(int m)
    {
        // The array has 13 slots, and the index is not checked here: callers must pass 0 to 12.
        std::unique_ptr<Month>& t = months[m];
        if (!t)
            t = std::make_unique<Month>(db, m, freshFields);
        return *t;
    }
    void queue(bool debit, int m, double delta, const LedgerLine& line)
    {
        Month& t = month(m);
        // Every line of every voucher comes here: the lists keep their room.
        amounts[debit ? 0 : 1] = delta;
        // The order follows the columns given to Month, debit then credit: a debit of 100 is added
        // as {100, 0}, a credit of 100 as {0, 100}. The unused side must be reset because the list
        // still holds the previous line.
        amounts[debit ? 1 : 0] = 0.0;
        accountKeys[0] = line.account;
        deptKeys[0] = line.account;
        deptKeys[1] = line.department;
        // A new row's maker and day stay for the transaction.
        if (freshSerial != db->transactionSerial() || freshUser != CurrentUserName) {
            // Worked out again only when the transaction or the user changes, since the day
            // belongs to the transaction.
            freshValues = deptFreshValues(*db, freshFields);
            freshSerial = db->transactionSerial();
            freshUser = CurrentUserName;
        }
        t.accounts.add(accountKeys, amounts);
        t.departments.add(deptKeys, amounts, freshValues);
        t.queued = true;
    }
    void postQueued()
    {
        // Only %1 is filled in; %2 stays open in the text handed to write().
        static const QString refusal = QStringLiteral("错误：%1 中不存在 %2").arg(kAccountTotals);
        // Both tables or neither: what fails here leaves the save unable to commit.
        Transaction joined(db, Transaction::JoinOpen);
        for (std::unique_ptr<Month>& m : months) {
            if (!m || !m->queued)
                continue;
            // The flag is cleared before writing, so a month whose write throws is not taken up
            // again by a later call. Accounts go first, so an unknown account is refused before
            // its department row is made.
            m->queued = false;
            m->accounts.write(refusal);
            m->departments.write();
        }
        // Reached only when every queued month has been written; an exception above leaves the
        // block without this commit.
        joined.commit();
    }

    std::shared_ptr<Database> db;
    quint64 structure;
    const FieldDef* accountKey;
    Statement accounts[2][13];
    std::unique_ptr<DeptTotal> deptTotals[2][13];
    std::unique_ptr<Month> months[13];
    QStringList freshFields;
    std::vector<double> amounts = std::vector<double>(2, 0.0);
    QVariantList accountKeys = QVariantList(1), deptKeys = QVariantList(2);
    QVariantList freshValues;
    quint64 freshSerial = 0;
    QString freshUser;
};

// Returns true once both totals are posted and false when the account is missing outside a save,
// after telling the user. Inside a save the same case throws. Without `kept` the statements are
// set up for this one line.
static bool postLine(const std::shared_ptr<Database>& accountsDb, const std::shared_ptr<Database>& deptDb,
                     const LedgerLine& line, bool add, LedgerPoster::Columns* kept = nullptr)
{
    // The month column comes from the date, so a line without one has no place to go.
    if (!line.date.isValid())
        throw EAppErr(QStringLiteral("错误: 科目 %1 之凭证分录没有日期, 无法过帐!").arg(line.account));
    const int month = line.date.month();
    const auto [debit, delta] = LineChangeOf(line, add);

    // Inside a save no box may wait for an answer while every other
    // workstation waits for the lock: the save is refused and undone instead.
    // The save's transaction already holds both rows together.
    const bool insideSave = accountsDb->transactionDepth() > 0;
    // Guards the 13-slot arrays of Columns.
    const bool keptColumns = kept && month >= 0 && month < 13;
    if (insideSave && keptColumns) {
        // As the lines of a new voucher: a missing account fails the save.
        kept->queue(debit, month, delta, line);
        // Sends the line out at once, together with whatever was queued earlier on the same
        // poster.
        kept->postQueued();
        return true;
    }
    const QString missing = QStringLiteral("错误：%1 中不存在 %2").arg(kAccountTotals, line.account);
    Transaction accountsTx(accountsDb, Transaction::JoinOpen);
    const int found = keptColumns ? kept->toAccount(debit, month, delta, line.account).exec()
                                  : addTo(accountsDb, kAccountTotals, debit ? AccountDebitColumn(month) : AccountCreditColumn(month),
                                          {delta, keyValue(accountsDb, kAccountTotals, acsbj::kSbjNo, line.account)});
    if (found == 0) {
        if (insideSave)
            throw EAppErr(missing);
        // The transaction is closed before the message box opens, so no lock is held while the
        // user reads it. The update matched no row, so nothing has changed.
        accountsTx.commit();
        ShowMsg(missing, 2);
        return false;
    }
    Transaction deptTx(deptDb, Transaction::JoinOpen);
    if (keptColumns)
        kept->deptTotal(debit, month).add(delta, line);
    else
        DeptTotal(deptDb, debit, month).add(delta, line);
    deptTx.commit();
    accountsTx.commit();
    return true;
}

bool PostLedgerLine(const std::shared_ptr<Database>& db, const LedgerLine& line, bool add)
{
    return postLine(db, db, line, add);
}

LedgerPoster::LedgerPoster(std::shared_ptr<Database> db) : m_db(std::move(db)) {}
// Defined here because Columns is complete only in this file, and its owning pointer needs the
// full type to delete it.
LedgerPoster::~LedgerPoster() = default;

bool LedgerPoster::post(const LedgerLine& line, bool add)
{
    if (!m_columns || m_columns->structure != m_db->structureVersion())
        m_columns = std::make_unique<Columns>(m_db);
    return postLine(m_db, m_db, line, add, m_columns.get());
}

// An unknown account does not show here; it is refused only when postQueued writes the totals.
void LedgerPoster::queue(const LedgerLine& line, bool add)
{
    if (!m_columns || m_columns->structure != m_db->structureVersion())
        m_columns = std::make_unique<Columns>(m_db);
    // A line without a valid date gets -1 and so goes to post(), which throws for it. Outside a
    // transaction the line is also posted immediately, as there is no save whose end could write
    // the queue.
    const int month = line.date.isValid() ? line.date.month() : -1;
    if (m_db->transactionDepth() == 0 || month < 0 || month > 12) {
        post(line, add);   // refused or posted on its own, as always
        return;
    }
    const auto [debit, delta] = LineChangeOf(line, add);
    m_columns->queue(debit, month, delta, line);
}

void LedgerPoster::dropQueued()
{
    if (!m_columns)
        return;
    for (std::unique_ptr<Columns::Month>& m : m_columns->months)
        if (m) {
            // The month objects are kept for reuse and only emptied, so that the lines of an
            // abandoned save cannot slip into the next one.
            m->accounts.clear();
            m->departments.clear();
            m->queued = false;
        }
}

void LedgerPoster::postQueued()
{
    // Without columns nothing was ever queued, so there is nothing to write.
    if (m_columns)
        m_columns->postQueued();
}

// Takes the values as they stand in the table's current row at the time of the call.
LedgerLine LedgerLineOf(Table& line)
{
    LedgerLine l;
    l.account = line.field(acjrm::kSbjNo).asString();
    l.department = line.field(acjrm::kDepNo).asString();
    l.date = line.field(acjrm::kJrnDa).asDate();
    l.amount = line.field(acjrm::kJramt).asFloat();
    l.redInk = line.field(acjrm::kForceDc).asBoolean();
    return l;
}

void PostLineToLedgers(Table& line, Table& accounts, Table& departments, bool add)
{
    const LedgerLine l = LedgerLineOf(line);
    const bool posted = postLine(accounts.databasePtr(), departments.databasePtr(), l, add);
    // Moves the open account table to the posted account's row. A table in the middle of an edit
    // is left where it is, so that the pending record is not disturbed.
    if (posted && accounts.isOpen() && !accounts.isEditing())
        accounts.locate(acsbj::kSbjNo, l.account);
}

} // namespace qw
