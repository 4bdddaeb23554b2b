/*
 * Builds a cash or petty cash book that shows, for each voucher touching the account, the lines on
 * the other accounts with a running balance. LedgerLines finds the account's own lines, their
 * voucher numbers are reduced to a list without repeats, and VoucherLines then fetches the full
 * vouchers in batches as the walk reaches them. Each contra line becomes one row, mirrored: a
 * credit there is money received, a debit money paid. Opening, day and period rows carry the flag
 * TOT, which applyFormats relies on. The walk needs ascending voucher numbers throughout, since
 * VoucherLines cannot go back.
 */
#include "reports/general/CashBook.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/DetailLedger.h"
#include "reports/general/JournalBook.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/BalanceQueries.h"

#include <QDateTime>

namespace qw {

namespace {

// The values of each insert in build follow this order. The account name is a field of the table
// but is not listed, so the builder leaves it unset.
const QStringList kCashBookFields = {cashbookrows::kJrnNo, cashbookrows::kJrnNobak, cashbookrows::kItem,
                                     cashbookrows::kJrnDa, cashbookrows::kDspName, cashbookrows::kSbjNo,
                                     cashbookrows::kCJramt, cashbookrows::kDJramt, cashbookrows::kLJramt,
                                     cashbookrows::kFlag};

// The lines of the vouchers a book walks, in the order the book meets the
// vouchers (ascending numbers), read a batch of vouchers at a time.
class VoucherLines {
public:
    // Positions in the select list of readBatch; both must change together.
    enum { No, Item, Date, Account, Description, Amount, RedInk };

    VoucherLines(std::shared_ptr<Database> db, QStringList vouchers) : m_db(std::move(db)), m_vouchers(std::move(vouchers)) {}

    // The lines of `voucher`, which comes after the vouchers asked for before.
    QList<const QVariantList*> linesOf(const QString& voucher)
    {
        // The pointers lead into m_rows and hold only until the next call, which may read a new
        // batch over them. Use the lines of one voucher before asking for the next.
        QList<const QVariantList*> out;
        for (;;) {
            // Skips vouchers already passed. If rows remain, the loop stops, even when the next
            // one belongs to a later voucher and the result is empty; if the batch is used up, the
            // next is read. With 900 vouchers the batches hold 400, 400 and 100, and asking for
            // the 401st triggers the second read.
            while (m_at < m_rows.size() && m_rows.row(m_at).at(No).toString() < voucher)
                ++m_at;
            if (m_at < m_rows.size() || m_next >= m_vouchers.size())
                break;
            readBatch();
        }
        for (; m_at < m_rows.size() && m_rows.row(m_at).at(No).toString() == voucher; ++m_at)
            out << &m_rows.row(m_at);
        return out;
    }

private:
    // Counts vouchers, not lines, and so limits the values in one IN condition. A voucher is
    // always read whole and never split between two batches.
    static constexpr int kBatch = 400;

    void readBatch()
    {
        QVariantList batch;
        for (; m_next < m_vouchers.size() && batch.size() < kBatch; ++m_next)
            batch << m_vouchers.at(m_next);
        m_rows = Query(m_db, acjrm::kTable)
                     .select({acjrm::kJrnNo, acjrm::kItem, acjrm::kJrnDa,
                              acjrm::kSbjNo, acjrm::kDspName, acjrm::kJramt,
                              acjrm::kForceDc})
                     .where(Cond::in(acjrm::kJrnNo, batch))
                     .orderBy(acjrm::kJrnNo)
                     .orderBy(acjrm::kItem)
                     .exec();
        m_at = 0;
    }

    std::shared_ptr<Database> m_db;
    QStringList m_vouchers;
    int m_next = 0;
    ResultSet m_rows;
    int m_at = 0;
};

// The work table's date field holds date and time, so a plain date is set to midnight; an invalid
// date becomes an empty value.
QVariant dateTimeOf(const QVariant& date)
{
    const QDate d = date.toDate();
    return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
}

} // namespace

CashBookOptions CashBookOptions::defaults(const QDate& today)
{
    CashBookOptions o;
    o.begin = o.end = TodayInOpenYear(today);
    return o;
}

QString CashBookTitle(const QString& account, const QString& name, const QDate& begin, const QDate& end)
{
    return QStringLiteral("会计科目:(%1)%2  会计期间:%3 至 %4")
        .arg(FormatAccountNo(account), name, IsoDateText(begin), IsoDateText(end));
}

QList<CashAccountChoice> CashAccountChoices()
{
    const auto db = DataDatabase().get();
    QList<CashAccountChoice> out;
    const QString param = Query(db, accpar::kTable)
                              .select({accpar::kSbj1101})
                              .limit(1)
                              .scalar()
                              .toString()
                              .trimmed();
    CashAccountChoice first;
    if (!param.isEmpty()) {
        const ResultSet rs = Query(db, acsbj::kTable)
                                 .select({acsbj::kSbjNo, acsbj::kSbjName})
                                 .where(Cond::eq(acsbj::kSbjNo, param))
                                 .exec();
        if (!rs.isEmpty())
            first = {rs.text(0, acsbj::kSbjNo).trimmed(), rs.text(0, acsbj::kSbjName)};
    }
    // Added even when blank, so the first choice always stands for the account set in the
    // parameters. It is empty if none is set or the chart does not contain it.
    out << first;
    Query(db, acsbj::kTable)
        .select({acsbj::kSbjNo, acsbj::kSbjName})
        .where(Cond::eq(acsbj::kIsCash, true))
        .orderBy(acsbj::kSbjNo)
        .forEach([&](const QVariantList& r) {
            const QString no = r.at(0).toString().trimmed();
            // The parameter account already stands first; skipping it here avoids listing it twice
            // when it is also marked as cash.
            if (no != param)
                out << CashAccountChoice{no, r.at(1).toString()};
        });
    return out;
}

// A blank result, passed on as the account, makes build stop with its message about the petty cash
// account.
QString PettyCashAccount()
{
    return Query(DataDatabase().get(), accpar::kTable)
        .select({accpar::kSbj1105})
        .limit(1)
        .scalar()
        .toString()
        .trimmed();
}

CashBookBuilder::CashBookBuilder(Table& work, QString name) : m_work(work), m_name(std::move(name)) {}

QList<FieldDef> CashBookBuilder::fields()
{
    using namespace cashbookrows;
    const auto f = [](const QString& name, FieldType t, int size = 0) { return FieldDef{name, t, size}; };
    return {f(kJrnNo, FieldType::String, 10),   f(kJrnNobak, FieldType::String, 9),
            f(kItem, FieldType::Float),          f(kJrnDa, FieldType::DateTime),
            f(kDspName, FieldType::String, 40), f(kSbjNo, FieldType::String, 10),
            f(kSbjName, FieldType::String, 24), f(kCJramt, FieldType::Float),
            f(kDJramt, FieldType::Float),       f(kLJramt, FieldType::Float),
            f(kFlag, FieldType::String, 4)};
}

void CashBookBuilder::applyFormats(Table& work)
{
    using namespace cashbookrows;
    if (!work.isOpen())
        return;
    const QList<QPair<QString, const char*>> labels = {{kJrnNo, "日  期 编号"}, {kDspName, "凭证摘要"},
                                                           {kCJramt, "借方金额"},    {kDJramt, "贷方金额"},
                                                           {kLJramt, "余额"}};
    for (const auto& [f, l] : labels)
        work.field(f).props().displayLabel = QString::fromUtf8(l);
    // A contra debit is a payment: D_JRAMT is the column of lines on the debit side.
    SetBookAmountFormats(work, kDJramt, kCJramt);
    // The balance stands on every contra row; on the others only when not 0.
    const Field balance = work.field(kLJramt);
    SetReportAmountFormat(balance, AmountDecimals, false);
    const QString format = balance.props().displayFormat;
    balance.props().getText = [format](const Field& f) {
        // Opening and total rows are flagged TOT and hide a zero balance; day and period totals
        // are inserted with 0.0 for exactly that effect. A book row shows its balance even at
        // zero.
        const bool contra = f.table()->field(kFlag).asString().trimmed() != QLatin1String("TOT");
        return contra || f.asFloat() != 0 ? FormatFloat(format, f.asFloat()) : QString();
    };
    work.field(kJrnDa).props().displayFormat = QStringLiteral("yyyy/MM/dd");
    for (const QString& f : {kJrnNobak, kItem, kJrnDa, kSbjNo, kSbjName, kFlag})
        work.field(f).props().visible = false;
}

void CashBookBuilder::build(const CashBookOptions& o)
{
    // Both checks come before PrepareWorkTable, so a refused period or a missing account leaves
    // the last book in place.
    CheckLedgerPeriod(o.begin, o.end);
    const QString account = o.account.trimmed();
    if (account.isEmpty())
        throw EAppErr(o.pettyCash ? QStringLiteral("请您先设定 【零用金科目】!") : QStringLiteral("请您先选择 【现金科目】!"));
    const QString dept = o.department.trimmed();
    const auto books = DataDatabase().get();
    const auto work = TempDatabase().get();
    PrepareWorkTable(m_work, m_name, fields());

    LedgerBuildProgress progress;
    // Before the period every voucher counts, approved or not, of the account and its sub-accounts.
    m_opening = GroupBalanceAt(account, false, true, dept, o.begin);
    double balance = m_opening;

    // The book lines: the department applies to them alone.
    LedgerLineScope scope{account, o.begin, o.end, dept, LedgerCurrency(), o.includeUnapproved};
    // Petty cash takes the one account, the cash book also its sub-accounts. isContra below draws
    // the same line and has to be kept in step with this.
    scope.exact = o.pettyCash;
    const ResultSet cash = LedgerLines(scope);
    const int noCol = cash.columnIndex(acjrm::kJrnNo);
    const int dateCol = cash.columnIndex(acjrm::kJrnDa);
    QStringList vouchers;
    for (int i = 0; i < cash.size(); ++i) {
        const QString no = cash.value(i, noCol).toString();
        // Comparing with the last entry alone is enough because the lines of one voucher follow
        // each other.
        if (vouchers.isEmpty() || vouchers.last() != no)
            vouchers << no;
    }
    VoucherLines voucherLines(books, vouchers);
    const auto isContra = [&](const QString& lineAccount) {
        // For account 1101, a line on 110102 belongs to the cash itself and is left out of the
        // cash book, but in petty cash mode it is a contra line, as only 1101 exactly is excluded.
        const QString a = lineAccount.trimmed();
        return o.pettyCash ? a != account : !a.startsWith(account);
    };

    Transaction tx(work);
    BulkInsert out(work, m_name, kCashBookFields);
    const QString tot = QStringLiteral("TOT");
    out.insert({IsoDateText(o.begin), QString(), 0.0, QVariant(), QString::fromUtf8(kOpeningCaption), QString(), 0.0,
                0.0, m_opening, tot});

    // Received is the account's debit side (contra credits), paid its credit side (contra debits).
    BookSums sums;   // debit: paid, credit: received
    // Received goes before paid, matching the field order, although BookSums keeps them as credit
    // and debit. newDay clears the day's sums only; the period sums run on.
    const auto dayTotal = [&] {
        out.insert({QString(), QString(), 0.0, QVariant(), QString::fromUtf8(kDayTotalCaption), QString(),
                    sums.dayCredit, sums.dayDebit, 0.0, tot});
        sums.newDay();
    };
    QDate lastDate;
    QString lastVoucher, shownDatePart;
    const auto keepBuilt = [&] {
        // A failure leaves the rows built before it to be seen.
        tx.commit();
        m_work.setIndexName(QString());
        m_work.open();
        applyFormats(m_work);
    };
    const auto walk = [&] {
        for (int i = 0; i < cash.size(); ++i) {
            progress.step();
            const QDate date = cash.value(i, dateCol).toDate();
            // A day is closed when the first line of another date turns up, before any row of that
            // date is written. The last day meets no such line and is closed after the walk.
            if (i > 0 && date != lastDate && o.dayTotals && !sums.dayEmpty())
                dayTotal();
            lastDate = date;
            const QString no = cash.value(i, noCol).toString();
            // A voucher may hold several lines of the account. With cash lines of 300 and 200
            // against one contra line of 500, the 500 is written once; without this test it would
            // appear twice and the balance would be 500 too high.
            if (no == lastVoucher)
                continue;   // a voucher's contra lines come once
            lastVoucher = no;
            for (const QVariantList* line : voucherLines.linesOf(no)) {
                const QVariantList& l = *line;
                if (!isContra(l.at(VoucherLines::Account).toString()))
                    continue;
                const LineAmounts a = LineAmountsOf(l.at(VoucherLines::Amount).toDouble(), 0,
                                                    l.at(VoucherLines::RedInk).toBool());
                // The date part stands on the first row of a date, the sequence alone after it.
                QString shown;
                // The first six characters are the date part. For 040315002 following another
                // voucher of the same date, only 002 is shown, padded with seven blanks to the
                // width of 10 so that the numbers line up on the right.
                if (no.left(6) != shownDatePart) {
                    shownDatePart = no.left(6);
                    shown = VoucherNoText(no);
                } else {
                    shown = no.mid(6, 3).rightJustified(10, QLatin1Char(' '));
                }
                double received = 0, paid = 0;
                if (a.onDebitSide)
                    paid = a.debit;
                else
                    received = a.credit;
                // BookSums takes the debit first, hence paid before received. From an opening of
                // 1000, a contra credit of 300 raises the balance to 1300, and a contra debit of
                // 120 then lowers it to 1180.
                sums.add(paid, received);
                balance += received - paid;
                out.insert({shown, no, l.at(VoucherLines::Item), dateTimeOf(l.at(VoucherLines::Date)),
                            l.at(VoucherLines::Description), l.at(VoucherLines::Account), received, paid, balance,
                            QString()});
                progress.step();
            }
        }
    };
    // If the walk fails, the finished rows are committed and opened before the error goes on to
    // the caller; the closing rows and m_closing are not reached.
    try {
        walk();
    } catch (...) {
        keepBuilt();
        throw;
    }
    // The last day and the period show the paid sum signed, as every other
    // day does: a net red-ink reversal is no payment.
    if (o.dayTotals && !sums.dayEmpty())
        dayTotal();
    if (o.periodTotal)
        out.insert({IsoDateText(o.end), QString(), 0.0, QVariant(), QString::fromUtf8(kPeriodTotalCaption), QString(),
                    sums.credit, sums.debit, 0.0, tot});
    // Equals the opening balance plus everything received less everything paid in the rows
    // written.
    m_closing = balance;
    keepBuilt();
    // Possible only after keepBuilt, which opens the table; the book then stands on its opening
    // row.
    m_work.first();
}

} // namespace qw
