#include "frame/session/Numbering.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Statement.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/TextLists.h"
#include "frame/shell/UiPort.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>
#include <algorithm>
#include <optional>
#include <vector>

namespace qw {

namespace {

QString padded(int v, int width)
{
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

Query highestQuery(const std::shared_ptr<Database>& db, const QString& table, const QString& field, const QString& prefix)
{
    return Query(db, table).max(field, QStringLiteral("TOP")).where(Cond::startsWith(field, prefix));
}

Query highestQuery(Table& t, const QString& field, const QString& prefix)
{
    return highestQuery(t.databasePtr(), t.tableName(), field, prefix);
}

QString highestOf(Statement& st)
{
    QString highest;
    while (st.next())
        highest = st.isNullAt(0) ? QString() : st.textAt(0);
    return highest;
}

// The sequence of the highest value stored (see highestSequence).
int sequenceAfter(const QString& highest, const std::shared_ptr<Database>& db, const QString& table, const QString& field,
                  const QString& prefix, int width)
{
    if (highest.isEmpty())
        return 0;
    if (highest.size() == prefix.size() + width) {
        const int v = DigitsValue(highest.mid(prefix.size(), width));
        if (v >= 0)
            return v;
    }
    const ResultSet rs = Query(db, table)
                             .select({field})
                             .distinct()
                             .where(Cond::startsWith(field, prefix))
                             .exec();
    int top = 0;
    for (int i = 0; i < rs.size(); ++i) {
        const QString v = rs.text(i, field);
        if (v.size() < prefix.size() + width)
            continue;
        top = std::max(top, DigitsValue(v.mid(prefix.size(), width)));
    }
    return top;
}

int sequenceAfter(const QString& highest, Table& t, const QString& field, const QString& prefix, int width)
{
    return sequenceAfter(highest, t.databasePtr(), t.tableName(), field, prefix, width);
}

// The highest sequence written with `width` digits right after prefix among
// the distinct values of field; 0 for none. Values whose sequence is not a
// number are passed over, so they can never make a number be given twice.
int highestSequence(Table& t, const QString& field, const QString& prefix, int width)
{
    // Sequences of one width sort as texts in number order, so the highest
    // stored value decides, unless it is not such a number: then every value
    // of the prefix is read.
    // On the server it goes with the statements of the save still waiting: one round trip.
    return sequenceAfter(highestQuery(t, field, prefix).scalar().toString(), t, field, prefix, width);
}

QString dayPrefix(const Database& db, const QString& table, int monthMode, const QDate& date)
{
    if (!date.isValid())
        throw EAppErr(QStringLiteral("%1 必须输入!").arg(QStringLiteral("凭证日期")));
    const QString code = FormatYearCode(CurrentCalendar(), 2, date);
    if (code.isEmpty())
        throw EAppErr(QStringLiteral("错误: 日期 %1 无法编入凭证编号!").arg(date.toString(QStringLiteral("yyyy/MM/dd"))));
    if (monthMode == 2 && db.transactionDepth() == 0)
        throw EDbError(QStringLiteral("%1: 凭证编号与当月序号须在存档交易之内取得").arg(table));
    return code + QStringLiteral("%1%2").arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString dayPrefix(Table* dataset, int monthMode, const QDate& date)
{
    return dayPrefix(dataset->database(), dataset->tableName(), monthMode, date);
}

QString voucherNoAfter(int highest, const QString& prefix, const QDate& date)
{
    const int next = highest + 1;
    if (next > 999)
        throw EAppErr(QStringLiteral("错误: 日期 %1 之凭证已满 999 笔, 不能再编号!").arg(FormatDateText(true, date)));
    return prefix + padded(next, 3);
}

// The number after the day's highest, which `highest` (started for prefix)
// asks, and the month sequence taken in yearDb.
QString voucherNoTakingMonthSeq(Statement& highest, const std::shared_ptr<Database>& db, const QString& table,
                                const QString& field, const QString& prefix, const QDate& date,
                                const std::shared_ptr<Database>& yearDb, int* monthSeq)
{
    const auto number = [&] {
        return voucherNoAfter(sequenceAfter(highestOf(highest), db, table, field, prefix, 3), prefix, date);
    };
    if (!db->onServer()) {
        const QString n = number();
        *monthSeq = NextMonthSeq(yearDb, true, date);
        return n;
    }
    // Its answer comes with the month counter's.
    highest.send();
    *monthSeq = NextMonthSeq(yearDb, true, date);
    return number();
}

} // namespace

QString NextVoucherNo(Table* dataset, const QString& fieldName, int monthMode, const QDate& date, int* monthSeq)
{
    if (monthSeq)
        *monthSeq = 1;
    if (!dataset)
        return {};
    const QString prefix = dayPrefix(dataset, monthMode, date);
    const QString number = voucherNoAfter(highestSequence(*dataset, fieldName, prefix, 3), prefix, date);
    if (monthMode > 0 && monthSeq)
        *monthSeq = NextMonthSeq(monthMode == 2, date);
    else if (monthMode == 2)
        NextMonthSeq(true, date);
    return number;
}

int VoucherNumbersLeft(Table* dataset, const QString& fieldName, const QDate& date)
{
    const QString prefix = dayPrefix(dataset, 0, date);
    return std::max(0, 999 - highestSequence(*dataset, fieldName, prefix, 3));
}

QString NextVoucherNoTakingMonthSeq(Table& headers, const QString& fieldName, const QDate& date,
                                    const std::shared_ptr<Database>& yearDb, int* monthSeq)
{
    const QString prefix = dayPrefix(&headers, 2, date);
    Statement highest = highestQuery(headers, fieldName, prefix).start();
    return voucherNoTakingMonthSeq(highest, headers.databasePtr(), headers.tableName(), fieldName, prefix, date, yearDb,
                                   monthSeq);
}

QString NextVoucherNoTakingMonthSeq(Statement& highest, QString& highestDay, const std::shared_ptr<Database>& db,
                                    const QString& table, const QString& fieldName, const QDate& date, int* monthSeq)
{
    const QString prefix = dayPrefix(*db, table, 2, date);
    if (!highest.isValid() || prefix != highestDay) {
        highest = highestQuery(db, table, fieldName, prefix).start();
        highestDay = prefix;
    }
    // Its values stay bound: the day's statement runs again as it is.
    return voucherNoTakingMonthSeq(highest, db, table, fieldName, prefix, date, db, monthSeq);
}

int NextMonthSeq(bool commit, const QDate& date)
{
    if (!date.isValid())
        throw EAppErr(QStringLiteral("%1 必须输入!").arg(QStringLiteral("凭证日期")));
    // SYSPARM of the date's year folder, as OpenTable finds it.
    return NextMonthSeq(Database::open(YearDataDir(CompanyFolderOf(DataDatabase().dir()), date.year())), commit, date);
}

int NextMonthSeq(const std::shared_ptr<Database>& db, bool commit, const QDate& date)
{
    if (!date.isValid())
        throw EAppErr(QStringLiteral("%1 必须输入!").arg(QStringLiteral("凭证日期")));
    const QString table = QStringLiteral("SYSPARM");
    const QString field = QStringLiteral("MON_NO%1").arg(date.month());
    const QString heldKey = QStringLiteral("MONTH SEQ ") + field;
    if (Database::HeldCounter* held = db->heldCounter(heldKey)) {
        // Raised already in this transaction: its row is ours until the end.
        if (!commit)
            return int(held->value) + 1;
        ++held->unwritten;
        return int(++held->value);
    }
    if (!commit) {
        const QVariant stored = Query(db, table).select({field}).limit(1).scalar();
        if (stored.isValid())
            return int(stored.toLongLong()) + 1;
    }
    // Raise and read back under the write lock of the year's data file:
    // another workstation waits and then sees the new value. Inside a save
    // this is part of the save's transaction.
    Transaction tx(db, Transaction::JoinOpen);
    // Every new voucher raises and reads its month's counter: both texts are
    // made once per month column.
    const auto checked = [&] {
        const FieldDef* f = db->tableDef(table).field(field);
        if (!f || !isNumericType(f->type))
            throw EDbError(QStringLiteral("字段 %1 不存在于资料表 %2").arg(field, table));
        return Database::quoteName(f->name);
    };
    if (commit) {
        // Raised and read back in one statement (on the server with what waits to go before it).
        const auto raised = [&] {
            Statement st(db,
                         db->statementText(QStringLiteral("MONTH SEQ+= ") + field, [&] {
                             const QString c = checked();
                             return QStringLiteral("UPDATE %1 SET %2 = %2 + 1 RETURNING %2").arg(Database::quoteName(table), c);
                         }),
                         table);
            std::optional<qint64> v;
            while (st.next())
                v = st.int64At(0);
            db->touch();
            return v;
        };
        std::optional<qint64> v = raised();
        if (!v) {
            InsertRow(db, table, {});   // the single row, empty
            v = raised();
        }
        if (v)
            db->holdCounter(heldKey, *v, db->statementText(QStringLiteral("MONTH SEQ ADD ") + field, [&] {
                return QStringLiteral("UPDATE %1 SET %2 = %2 + ?").arg(Database::quoteName(table), checked());
            }), table);
        tx.commit();
        return int(v.value_or(0));
    }
    if (!Query(db, table).exists())
        InsertRow(db, table, {});
    const QString read = db->statementText(QStringLiteral("MONTH SEQ ") + field, [&] {
        return QStringLiteral("SELECT %1 FROM %2 LIMIT 1").arg(checked(), Database::quoteName(table));
    });
    qint64 stored = 0;
    db->run(read, {}, table, [&stored](const QSqlQuery& q) { stored = q.value(0).toLongLong(); });
    const int value = int(stored) + 1;
    tx.commit();
    return value;
}

bool IsValidVoucherNo(const QString& text)
{
    if (text.size() != 9)
        return false;
    try {
        const int y = ParseYearCode(text.left(2), CurrentCalendar());
        return QDate(y, DigitsValue(text.mid(2, 2)), DigitsValue(text.mid(4, 2))).isValid();
    } catch (const EAppErr&) {
        return false;
    }
}

bool IsValidOpeningVoucherNo(const QString& text)
{
    if (text.size() != 9 || text.left(6) == QLatin1String("000000") || DigitsValue(text.mid(6, 3)) < 0)
        return false;
    int year = 0;
    try {
        // The year code of the calendar, letter codes of Republic years from 100 included.
        year = ParseYearCode(text.left(2), CurrentCalendar());
    } catch (const EAppErr&) {
        return false;
    }
    const QDate d(year, DigitsValue(text.mid(2, 2)), DigitsValue(text.mid(4, 2)));
    return d.isValid() && year <= CurrentYear;
}

QString NextPartnerCode(const QString& typedCode, Table& table, bool isCustomer)
{
    // The prefix is two columns: two ASCII characters or one Chinese one.
    const QString prefix = DbcsLeft(typedCode, 2);
    if (DbcsWidth(prefix) < 2)
        return {};
    const QString field = isCustomer ? ivcus::kCusNo : ivvdr::kVdrNo;
    const int next = highestSequence(table, field, prefix, 4) + 1;
    if (next > 9999)
        throw EAppErr(QStringLiteral("错误: 代号 %1 之流水号已满 9999, 不能再自动编号!").arg(prefix));
    return prefix + padded(next, 4);
}

namespace {
QVariant highestValue(Table& t, const QString& groupField, const QString& numberField, const QVariant& groupValue)
{
    Query q(t.databasePtr(), t.tableName());
    q.max(numberField, QStringLiteral("TOPNO"));
    if (!groupField.isEmpty() && groupValue.isValid() && !groupValue.isNull())
        q.where(Cond::eq(groupField, groupValue));
    return q.scalar();
}
} // namespace

double NextNumberFloat(Table* dataset, const QString& groupField, const QString& numberField,
                       const QVariant& groupValue)
{
    if (!dataset)
        return -1;
    const QVariant top = highestValue(*dataset, groupField, numberField, groupValue);
    if (!top.isValid() || top.isNull() || top.toString().isEmpty())
        return 1;
    return top.toDouble() + 1;
}

qlonglong NextNumberInt(Table* dataset, const QString& groupField, const QString& numberField,
                        const QVariant& groupValue)
{
    if (!dataset)
        return -1;
    const QVariant top = highestValue(*dataset, groupField, numberField, groupValue);
    bool ok = false;
    const qlonglong v = top.toString().trimmed().toLongLong(&ok);
    return (ok ? v : 0) + 1;
}

// ---------------------------------------------------------------- row keys

namespace {

QString stampFolder()
{
    if (SysDatabase().isSet())
        return SysDatabase().dir();
    if (!DataRootDir.isEmpty())
        return DataRootDir;
    return QDir::tempPath() + QLatin1Char('/');
}

bool laterThan(const ClockStamp& a, const ClockStamp& b)
{
    return a.date > b.date || (a.date == b.date && a.msOfDay > b.msOfDay);
}

ClockStamp following(const ClockStamp& s)
{
    return {s.date, s.msOfDay + 1};
}

} // namespace

ClockStamp NextClockStamp()
{
    static ClockStamp lastHere;   // this process, should the shared file fail us
    const QDateTime now = QDateTime::currentDateTime();
    ClockStamp stamp{now.date(), now.toMSecsSinceEpoch() - now.date().startOfDay().toMSecsSinceEpoch()};
    if (!laterThan(stamp, lastHere))
        stamp = following(lastHere);

    // Every process of the company serialises on one lock file and keeps the
    // last stamp given beside it, so two never get the same one, whatever
    // their clocks say.
    const QString folder = stampFolder();
    QLockFile lock(folder + QStringLiteral("UNIQKEY.LCK"));
    lock.setStaleLockTime(10000);
    if (lock.tryLock(10000)) {
        QFile in(folder + QStringLiteral("UNIQKEY.SEQ"));
        if (in.open(QIODevice::ReadOnly)) {
            const QStringList parts = QString::fromLatin1(in.readAll()).split(QLatin1Char(' '));
            const ClockStamp stored{QDate::fromString(parts.value(0), QStringLiteral("yyyyMMdd")),
                                    parts.value(1).trimmed().toLongLong()};
            if (stored.date.isValid() && !laterThan(stamp, stored))
                stamp = following(stored);
        }
        QSaveFile out(folder + QStringLiteral("UNIQKEY.SEQ"));
        if (out.open(QIODevice::WriteOnly)) {
            out.write(QStringLiteral("%1 %2").arg(stamp.date.toString(QStringLiteral("yyyyMMdd"))).arg(stamp.msOfDay).toLatin1());
            out.commit();
        }
        lock.unlock();
    }
    lastHere = stamp;
    return stamp;
}

QString MakeUniqueKey(const ClockStamp& stamp, int userRecNo)
{
    // Printable characters only, so the key keeps one column per character.
    int first = stamp.date.year() % 10 + userRecNo + 47;
    if (first > 126)
        first = 48 + (first - 48) % 79;
    if (stamp.msOfDay > 0xFFFFFFF)
        throw EAppErr(QStringLiteral("错误: 今日之键值已用完, 请稍后再试!"));
    return QString(QChar(first)) + QChar(stamp.date.month() + 47) + QChar(stamp.date.day() + 47)
        + QStringLiteral("%1").arg(stamp.msOfDay, 7, 16, QLatin1Char('0'));
}

QString NewUniqueKey()
{
    return MakeUniqueKey(NextClockStamp(), CurrentUserRecNo);
}

qint64 TickCountMs()
{
    static const QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    // On a monotonic clock the reference is the computer's start.
    return timer.msecsSinceReference() + timer.elapsed();
}

void BusyWaitMs(int ms)
{
    const qint64 start = TickCountMs();
    while (TickCountMs() - start < ms)
        QThread::msleep(1);
}

// ---------------------------------------------------------------- detail line numbers

void NumberDetailItems(Table& table)
{
    const QString itemField = QStringLiteral("ITEM");
    TablePtr c = CloneTable(table);
    if (!table.indexFields().isEmpty() && table.indexName().isEmpty())
        c->setIndexFieldNames(table.indexFields());
    else
        c->setIndexName(table.indexName());
    c->open();
    std::vector<qint64> ids;
    std::vector<double> items;
    for (c->first(); !c->eof(); c->next()) {
        ids.push_back(c->rowId());
        items.push_back(c->field(itemField).asFloat());
    }
    // Thrown, not shown: a save numbers its lines inside its transaction.
    const auto fail = [&](double item) {
        throw EAppErr(QStringLiteral("设置 %1 Item时出现错误: %2").arg(table.tableName(), QString::number(item, 'f', 2)));
    };

    const size_t n = items.size();
    std::vector<double> wanted = items;
    size_t i = 0;
    while (i < n) {
        size_t runStart = 0;
        double prev = 0;
        if (wanted[i] != 0) {
            if (i + 1 >= n)
                break;
            if (wanted[i + 1] != 0) {
                ++i;
                continue;
            }
            runStart = i + 1;
            prev = wanted[i];
        } else {
            runStart = i;   // only the first row can start a run without number
        }
        size_t k = 0;
        while (runStart + k < n && wanted[runStart + k] == 0)
            ++k;
        const double next = runStart + k < n ? wanted[runStart + k] : 0;
        if (prev == 0 && next == 0)
            prev = 100;
        const double step = next > prev ? (next - prev) / double(k % 2 == 1 ? k + 1 : k + 2) : 10;
        for (size_t j = 1; j <= k; ++j)
            wanted[runStart + j - 1] = prev + double(j) * step;
        i = runStart + k;
    }

    for (size_t r = 0; r < n; ++r) {
        if (wanted[r] == items[r])
            continue;
        c->gotoBookmark({ids[r]});
        if (c->field(itemField).asFloat() != 0)
            fail(c->field(itemField).asFloat());
        c->edit();
        c->field(itemField).setAsFloat(wanted[r]);
        c->post();
    }
    for (c->first(); !c->eof(); c->next())
        if (c->field(itemField).asFloat() == 0)
            fail(0);
    c->close();
    if (table.isOpen() && !table.isEditing())
        table.refresh();
}

// ---------------------------------------------------------------- business number

bool CheckBusinessNo(const QString& text)
{
    if (text.size() != 8)
        return false;
    int d[9] = {};
    for (int i = 0; i < 8; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        d[i + 1] = c.unicode() - '0';
    }
    const auto s = [](int p) { return p / 10 + p % 10; };
    const int sum = d[1] + d[3] + d[5] + d[8] + s(2 * d[2]) + s(2 * d[4]) + s(2 * d[6]);
    if ((sum + s(4 * d[7])) % 10 == 0)
        return true;
    return d[7] == 7 && (sum + 1) % 10 == 0;
}

} // namespace qw
