/*
 * Builds two quantity ledgers, a detail and a general one, as work tables in the temporary
 * database. Each build empties its work table, has BuildItemLedger fill the shared item ledger,
 * then reads that back sorted, one group of rows at a time, and turns each group into an opening
 * row, movements or month totals, and closing totals. Both share the sign rules in moveOf, the
 * opening split in startOf and the blank-when-zero figures. Rows are inserted inside a transaction
 * that is committed before the tables are opened, and the formats are set after opening. A row of
 * the general ledger can be turned into options for the detail ledger.
 */
#include "reports/general/QuantityLedgers.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/DetailLedger.h"
#include "reports/general/LedgerReports.h"
#include "vouchers/ledger/ItemLedgers.h"
#include "vouchers/ledger/LedgerPosting.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <vector>

namespace qw {

namespace {


FieldDef whole(const QString& name) { return {name, FieldType::Integer, 0, 0}; }

// A figure written only when not 0 (after rounding to `decimals`).
QVariant nonZero(double v, int decimals)
{
    // Rounding serves the test alone: with 2 decimals 0.004 becomes null, while 0.006 is kept as
    // 0.006 and not as 0.01.
    return RoundAmount(decimals, v) == 0 ? QVariant() : QVariant(v);
}

// One row of the item ledger, as the quantity ledgers read it.
struct ItemRow {
    QString account, key, voucher, remark, accountName, itemName, flag, unit;
    // The sign of amount tells the side: zero or more is debit, below zero credit. moveOf gives
    // qty the same sign treatment on both sides, so its own sign does not tell the side.
    double item = 0, amount = 0, qty = 0, price = 0, monthNo = 0;
    bool red = false;
    QDate date;
};

// itemRowOf reads these columns by position, so a column added or moved here must be changed there
// too.
const QStringList kItemColumns = {itemrows::kSbjNo,  itemrows::kKeyRp,   itemrows::kJrnNo,  itemrows::kItem,
                                  itemrows::kJrnDa,  itemrows::kJramt,   itemrows::kForceDc, itemrows::kMcount,
                                  itemrows::kMprice, itemrows::kRemark,  itemrows::kMonNo,   itemrows::kSbjName,
                                  itemrows::kSbjAb,  itemrows::kId2Flag, itemrows::kUnit};

ItemRow itemRowOf(const QVariantList& r)
{
    ItemRow x;
    x.account = r.at(0).toString();
    x.key = r.at(1).toString();
    x.voucher = r.at(2).toString();
    x.item = r.at(3).toDouble();
    x.date = r.at(4).toDate();
    x.amount = r.at(5).toDouble();
    x.red = r.at(6).toBool();
    x.qty = r.at(7).toDouble();
    x.price = r.at(8).toDouble();
    x.remark = r.at(9).toString();
    x.monthNo = r.at(10).toDouble();
    x.accountName = r.at(11).toString();
    x.itemName = r.at(12).toString();
    // The flag is compared directly with "5" and "6" later on, so padding is cut here. Account,
    // key and names keep theirs until they are used.
    x.flag = r.at(13).toString().trimmed();
    x.unit = r.at(14).toString();
    return x;
}

// A line's debit and credit, in amount and quantity, red ink on its own side negatively.
struct QtyMove {
    double dq = 0, da = 0, cq = 0, ca = 0;
};

// An amount of 100 gives debit 100, and -100 gives credit 100. Marked red, the same rows give
// debit -100 and credit -100, with the quantity negative as well. A zero amount counts as debit,
// so a movement in quantity alone lands on the debit side.
QtyMove moveOf(const ItemRow& r)
{
    QtyMove m;
    const double sign = r.red ? -1.0 : 1.0;
    if (r.amount >= 0) {
        m.da = sign * r.amount;
        m.dq = sign * r.qty;
    } else {
        m.ca = -sign * r.amount;
        m.cq = sign * r.qty;
    }
    return m;
}

struct QtySums {
    double dq = 0, da = 0, cq = 0, ca = 0;
    void add(const QtyMove& m)
    {
        dq += m.dq;
        da += m.da;
        cq += m.cq;
        ca += m.ca;
    }
};

// Balance in amount (debit minus credit) and quantity.
struct QtyBalance {
    // Signed running figures: a credit balance is below zero here, and balanceFields later splits
    // it into a side and a magnitude.
    double amount = 0, qty = 0;
    void add(const QtyMove& m)
    {
        amount += m.da - m.ca;
        qty += m.dq - m.cq;
    }
};

// What an opening (every row before the period) and the year's movements
// before it (from 1 January) add up to.
struct GroupStart {
    QtyBalance opening;
    QtySums yearBefore;
};

// Walks the whole group whatever its order. With a period from 1 March, a row of last December
// goes into the opening alone, while a row of 10 February goes into the opening and into
// yearBefore.
GroupStart startOf(const std::vector<ItemRow>& rows, const QDate& begin)
{
    GroupStart s;
    const QDate yearStart(CurrentYear, 1, 1);
    for (const ItemRow& r : rows) {
        if (r.date >= begin)
            continue;
        const QtyMove m = moveOf(r);
        s.opening.add(m);
        if (r.date >= yearStart && begin != yearStart)
            s.yearBefore.add(m);
    }
    return s;
}

// The voucher numbers of the period's unapproved vouchers.
QSet<QString> unapprovedVouchers(const QDate& begin, const QDate& end)
{
    // The set covers just the period, as rows before it are summed by startOf without looking at
    // approval. Numbers are kept exactly as stored, because the builders look up the item ledger's
    // voucher numbers untrimmed.
    QSet<QString> out;
    Query(DataDatabase().get(), acjrn::kTable)
        .select({acjrn::kJrnNo})
        .where(Cond::between(acjrn::kJrnDa, begin, end) && Cond::isEmpty(acjrn::kClsfld))
        .forEach([&out](const QVariantList& r) { out.insert(r.at(0).toString()); });
    return out;
}

// The balance fields of a row: magnitudes, written only when not 0.
struct BalanceFields {
    QVariant qty, price, amount;
    QString side;
};

// A balance of -500 with quantity -20 gives amount 500, quantity 20 and price 25; the side text is
// taken from the signed amount before the sign is dropped.
BalanceFields balanceFields(const QtyBalance& b, const QString& flag)
{
    BalanceFields f;
    f.side = BalanceSideText(b.amount);
    f.amount = nonZero(std::abs(b.amount), AmountDecimals);
    f.qty = nonZero(std::abs(b.qty), QuantityDecimals);
    // Without a quantity there is no unit price to work out, so the price stays null and the
    // division by zero is avoided.
    if (b.qty != 0)
        f.price = QtyPriceText(std::abs(b.amount / b.qty), flag);
    return f;
}

// A number field shown with a format, blank when not written: the work
// table keeps an unwritten figure as 0, so 0 shows blank.
void setBlankableFormat(const Field& field, const QString& format)
{
    FieldProps& p = field.props();
    p.displayFormat = format;
    p.displayWidth = 14;
    // The format is captured by value because the field keeps this function long after the call
    // has returned.
    p.getText = [format](const Field& f) {
        return f.isNull() || f.asFloat() == 0 ? QString() : FormatFloat(format, f.asFloat());
    };
}

QString quantityFormat() { return MakeNumberFormats(QuantityDecimals, -1, false, true).displayFormat; }
QString amountFormat() { return MakeNumberFormats(AmountDecimals).displayFormat; }

// The detail and the general quantity ledger show their debit, credit and
// balance quantities and amounts alike, zero as blank.
void formatCountsAndAmounts(Table& rows)
{
    // The detail ledger's field names are used for both tables, so the general ledger must go on
    // naming these six fields the same.
    for (const QString& f : {qtydetailrows::kCrcount, qtydetailrows::kDecount, qtydetailrows::kLevcount})
        setBlankableFormat(rows.field(f), quantityFormat());
    for (const QString& f : {qtydetailrows::kCJramt, qtydetailrows::kDJramt, qtydetailrows::kLJramt})
        setBlankableFormat(rows.field(f), amountFormat());
}

// A field that the table lacks is skipped, unlike in the format functions, which expect their
// fields to exist.
void setLabels(Table& t, const QList<QPair<QString, const char*>>& labels)
{
    for (const auto& [f, l] : labels)
        if (Field fd = t.findField(f))
            fd.props().displayLabel = QString::fromUtf8(l);
}

// Reads the item ledger in the given order, one group (rows with the same
// key) at a time.
template <typename KeyFn, typename GroupFn>
void forEachGroup(const QStringList& order, KeyFn keyOf, GroupFn onGroup)
{
    // Groups are found by comparing neighbouring rows, so the order must bring rows with equal
    // keys together; otherwise one key would be reported as several groups. Just one group is held
    // in memory, and onGroup must copy what it wants to keep, as the vector is cleared afterwards.
    Query q(TempDatabase().get(), itemrows::kTable);
    q.select(kItemColumns);
    for (const QString& f : order)
        q.orderBy(f);
    std::vector<ItemRow> group;
    QString current;
    q.forEach([&](const QVariantList& r) {
        ItemRow row = itemRowOf(r);
        const QString key = keyOf(row);
        // The test for an empty group covers the first row, when there is no earlier key to
        // compare with.
        if (!group.empty() && key != current) {
            onGroup(group);
            group.clear();
        }
        current = key;
        group.push_back(std::move(row));
    });
    // The last group has no following row to close it. An empty ledger makes no call at all, so
    // onGroup can rely on at least one row.
    if (!group.empty())
        onGroup(group);
}

} // namespace

// Flag "6" takes the product price decimals; any other flag, an empty one included, takes the
// material price decimals. The price is rounded before it becomes text, and the text is what the
// work tables store.
QString QtyPriceText(double price, const QString& itemFlag)
{
    const int decimals = itemFlag.trimmed() == QLatin1String("6") ? PriceDecimals : MaterialPriceDecimals;
    return FormatAmount(decimals, true, false, RoundAmount(decimals, price));
}

// The position in this list is the itemKind option: 0 all items, 1 materials (flag "5"), 2
// products (flag "6").
const QStringList& QtyItemKindCaptions()
{
    static const QStringList kinds = {QStringLiteral("(全部项目)"), QStringLiteral("料品编号"), QStringLiteral("单品编号")};
    return kinds;
}

// ---------------------------------------------------------------- detail ledger

QtyDetailLedgerOptions QtyDetailLedgerOptions::defaults(const QDate& today)
{
    // Only the period is set here; the other options keep the initial values of the struct.
    QtyDetailLedgerOptions o;
    const LedgerPeriod p = DefaultLedgerPeriod(today);
    o.begin = p.begin;
    o.end = p.end;
    return o;
}

// The tables are held by reference and must outlive the builder.
QtyDetailLedgerBuilder::QtyDetailLedgerBuilder(Table& master, Table& rows, QtyDetailLedgerTableNames names)
    : m_master(master), m_rows(rows), m_names(std::move(names))
{
}

QList<FieldDef> QtyDetailLedgerBuilder::masterFields()
{
    return {TextField(qtymaster::kSbjNo, 32), TextField(qtymaster::kSbjName, 40), TextField(qtymaster::kSbjAb, 70),
            TextField(qtymaster::kUnit, 4)};
}

// The order matters: build takes its insert columns from this list and writes its rows as plain
// value lists of the same length, in the same order.
QList<FieldDef> QtyDetailLedgerBuilder::rowFields()
{
    using namespace qtydetailrows;
    return {TextField(kSbjNo, 32), whole(kIndexitem), TextField(kJrnNobak, 9), FloatField(kItem, 2),
            FloatField(kMonNo, 2), TextField(kSbjName, 40), TextField(kJrnNo, 10), TextField(kJrnDa, 12),
            TextField(kRemark, 26), FloatField(kCrcount, 2), TextField(kCrprice, 14), FloatField(kCJramt, 2),
            FloatField(kDecount, 2), TextField(kDeprice, 14), FloatField(kDJramt, 2), FloatField(kLevcount, 2),
            TextField(kLevprice, 14), FloatField(kLJramt, 2), TextField(kFDebit, 4), TextField(kFlag, 10)};
}

void QtyDetailLedgerBuilder::applyFormats(Table& rows)
{
    using namespace qtydetailrows;
    // Fields can be formatted only while the table is open, so a closed table is left alone.
    if (!rows.isOpen())
        return;
    formatCountsAndAmounts(rows);
    setBlankableFormat(rows.field(kMonNo), QStringLiteral("0"));
    setLabels(rows, {{kJrnDa, "凭证日期"}, {kMonNo, "当月序号"}, {kRemark, "摘要"}, {kCrcount, "借方数量"},
                     {kCrprice, "借方单价"}, {kCJramt, "借方金额"}, {kDecount, "贷方数量"},
                     {kDeprice, "贷方单价"}, {kDJramt, "贷方金额"}, {kFDebit, "方向"},
                     {kLevcount, "余额数量"}, {kLevprice, "余额单价"}, {kLJramt, "余额金额"}});
}

// Fills a master table with one record per account and item, and a row table with that group's
// lines, both keyed by the text "account-item". Each group is first gathered in memory, since
// whether it is shown is known only after its last row.
void QtyDetailLedgerBuilder::build(const QtyDetailLedgerOptions& o)
{
    CheckLedgerPeriod(o.begin, o.end);
    m_groups = 0;
    const auto work = TempDatabase().get();
    PrepareWorkTable(m_master, m_names.master, masterFields(), {qtymaster::kSbjNo});
    PrepareWorkTable(m_rows, m_names.rows, rowFields(), {qtydetailrows::kSbjNo, qtydetailrows::kIndexitem},
                     {IndexDef{QStringLiteral("TempTb1"), {qtydetailrows::kSbjNo, qtydetailrows::kIndexitem}, true, false}});

    // An itemKind outside 0 to 2 is brought to the nearest end, so 7 is treated as products.
    const int kindIndex = std::clamp(o.itemKind, 0, 2);
    const int kind = kindIndex == 1 ? IlMaterials : kindIndex == 2 ? IlProducts : IlAllStock;
    const QString kindFlag = kindIndex == 1 ? QStringLiteral("5") : kindIndex == 2 ? QStringLiteral("6") : QString();
    // An item range has a meaning only within one kind, so with all items chosen the range is
    // ignored.
    const QString itemFrom = kindIndex ? o.itemFrom.trimmed() : QString();
    const QString itemTo = kindIndex ? o.itemTo.trimmed() : QString();
    {
        Table ledger(work, QString());
        // The end date is applied here and nowhere later: the loops below test rows against the
        // begin date only.
        BuildItemLedger(ledger, kind, itemFrom, AccountRangeCond(o.accountFrom, o.accountTo), itemTo, o.end);
        ledger.close();
    }

    // The items' own openings count under their own account.
    struct Opening {
        QString account;
        double amount = 0, qty = 0;
    };
    // Keyed by trimmed item number. Should a number occur twice, the later record replaces the
    // earlier one.
    QHash<QString, Opening> materials, products;
    // The two item tables name their other fields alike.
    const auto loadOpenings = [](const QString& table, const QString& key, QHash<QString, Opening>& out) {
        Query(DataDatabase().get(), table)
            .select({key, acmat::kSbjNo, acmat::kBegAmt, acmat::kBegQty})
            .forEach([&out](const QVariantList& r) {
                out.insert(r.at(0).toString().trimmed(),
                           {r.at(1).toString().trimmed(), r.at(2).toDouble(), r.at(3).toDouble()});
            });
    };
    loadOpenings(acmat::kTable, acmat::kMatNo, materials);
    loadOpenings(acprd::kTable, acprd::kPrdNo, products);
    // With unapproved vouchers included the set stays empty, so the test in the row loop lets
    // every voucher through.
    const QSet<QString> unapproved = o.includeUnapproved ? QSet<QString>() : unapprovedVouchers(o.begin, o.end);

    LedgerBuildProgress progress;
    Transaction tx(work);
    BulkInsert masterOut(work, m_names.master, {qtymaster::kSbjNo, qtymaster::kSbjName, qtymaster::kSbjAb,
                                               qtymaster::kUnit});
    QStringList rowNames;
    for (const FieldDef& f : rowFields())
        rowNames << f.name;
    BulkInsert rowsOut(work, m_names.rows, rowNames);

    const QString beginText = IsoDateText(o.begin);
    // The closing totals carry two dates: for a period ending 15 March the date column shows 31
    // March and the number column 15 March.
    const QString endMonthText = IsoDateText(LastDayOfMonth(o.end));
    const QString endText = IsoDateText(o.end);
    const QString openingCaption = QString::fromUtf8(kOpeningCaption);
    const QString monthCaption = QString::fromUtf8(kMonthTotalCaption);
    const QString periodCaption = QString::fromUtf8(kPeriodTotalCaption);
    const QString yearCaption = QString::fromUtf8(kYearTotalCaption);

    const auto onGroup = [&](const std::vector<ItemRow>& rows) {
        const ItemRow& head = rows.front();
        if (!kindFlag.isEmpty() && head.flag != kindFlag)
            return;   // a chosen kind lists only its own items
        // The group text joins the two tables: it is the master's key and the leading key field of
        // the rows, and ShowQtyGroupRows ranges on it.
        const QString key = head.key.trimmed();
        const QString group = QStringLiteral("%1-%2").arg(head.account.trimmed(), key);
        const QString lineName = QStringLiteral("%1-%2").arg(head.accountName.trimmed(), key);
        const QString flag = head.flag;
        QString unit = head.unit;
        // The first unit that is not blank wins, in row order starting with the head row.
        for (const ItemRow& r : rows)
            if (unit.trimmed().isEmpty())
                unit = r.unit;

        GroupStart start = startOf(rows, o.begin);
        const QHash<QString, Opening>* own = flag == QLatin1String("5") ? &materials
                                           : flag == QLatin1String("6") ? &products : nullptr;
        if (own) {
            const auto it = own->constFind(key);
            // An item has a single opening, booked on one account. If M01 opens with 500 on
            // account 1211, group 1211-M01 starts 500 higher, while M01 under another account
            // starts from its ledger rows alone.
            if (it != own->constEnd() && it->account == head.account.trimmed()) {
                start.opening.amount += it->amount;
                start.opening.qty += it->qty;
            }
        }
        QtyBalance bal = start.opening;

        std::vector<QVariantList> out;
        // Takes the balance as it stands at the moment of the call, so a total must be added after
        // the movements it covers and before the next one is added to bal. The index is the row's
        // place in the group, counted from 1.
        const auto total = [&](const QString& date, const QString& no, const QString& caption, const QtySums& s) {
            const BalanceFields b = balanceFields(bal, flag);
            out.push_back({group, int(out.size()) + 1, QVariant(), QVariant(), QVariant(), QString(), no, date, caption,
                           nonZero(s.dq, QuantityDecimals), QVariant(), nonZero(s.da, AmountDecimals),
                           nonZero(s.cq, QuantityDecimals), QVariant(), nonZero(s.ca, AmountDecimals), b.qty, b.price,
                           b.amount, b.side, QStringLiteral("TOT")});
        };
        total(beginText, beginText, openingCaption, QtySums());

        QtySums month, period;
        QDate last;
        for (const ItemRow& r : rows) {
            // Rows before the period are already in the opening, so counting them again would
            // double them. Unapproved rows leave both the totals and the running balance
            // untouched.
            if (r.date < o.begin || unapproved.contains(r.voucher))
                continue;
            // The finished month is closed before the new row reaches bal, so its total shows that
            // month's closing balance. Rows come in voucher number order, so a month gets a single
            // total as long as the numbers rise with the date. Months without movements get none.
            if (last.isValid() && o.monthTotals && (r.date.month() != last.month() || r.date.year() != last.year())) {
                const QString eom = IsoDateText(LastDayOfMonth(last));
                total(eom, eom, monthCaption, month);
                month = QtySums();
            }
            const QtyMove m = moveOf(r);
            bal.add(m);
            const BalanceFields b = balanceFields(bal, flag);
            const bool debit = r.amount >= 0;
            const QString price = QtyPriceText(r.price, flag);
            out.push_back({group, int(out.size()) + 1, r.voucher, r.item, r.monthNo, lineName,
                           VoucherNoText(r.voucher), IsoDateText(r.date), r.remark,
                           debit ? QVariant(m.dq) : QVariant(), debit ? QVariant(price) : QVariant(),
                           debit ? QVariant(m.da) : QVariant(), debit ? QVariant() : QVariant(m.cq),
                           debit ? QVariant() : QVariant(price), debit ? QVariant() : QVariant(m.ca), b.qty, b.price,
                           b.amount, b.side, QString()});
            month.add(m);
            period.add(m);
            last = r.date;
            progress.step();
        }
        // Stays zero for a group without movements in the period, which then is kept for its
        // balance alone. With movements it is the period plus the year before it: 200 debit now
        // and 300 earlier give 500. A debit of 100 cancelled by a red 100 leaves 0, so such a
        // group is dropped if its balance is zero too.
        QtySums year;
        // The opening row is always there, so more than one row means that at least one movement
        // was written.
        if (out.size() > 1) {
            if (o.monthTotals && last.isValid()) {
                const QString eom = IsoDateText(LastDayOfMonth(last));
                total(eom, eom, monthCaption, month);
            }
            if (o.periodTotal)
                total(endMonthText, endText, periodCaption, period);
            year = period;
            year.dq += start.yearBefore.dq;
            year.da += start.yearBefore.da;
            year.cq += start.yearBefore.cq;
            year.ca += start.yearBefore.ca;
            total(endMonthText, endText, yearCaption, year);
        }
        // A group with nothing to show goes with all its rows.
        if (IsZeroAmount(year.da) && IsZeroAmount(year.ca) && IsZeroAmount(bal.amount)
            && RoundAmount(QuantityDecimals, bal.qty) == 0)
            return;
        // Master record and rows are written together after the drop test, so neither table holds
        // a group that the other lacks.
        masterOut.insert({group, lineName,
                          QStringLiteral("(%1) %2-%3").arg(group, head.accountName.trimmed(), head.itemName.trimmed()),
                          unit});
        for (const QVariantList& r : out)
            rowsOut.insert(r);
        ++m_groups;
        progress.step(true);
    };
    // The control character keeps the two parts apart: without it account "12" with item "3" and
    // account "1" with item "23" would both read "123".
    forEachGroup({itemrows::kSbjNo, itemrows::kKeyRp, itemrows::kJrnNo, itemrows::kItem},
                 [](const ItemRow& r) { return r.account + QLatin1Char('\x1f') + r.key; }, onGroup);
    tx.commit();

    m_master.setIndexName(QString());
    m_master.open();
    m_master.first();
    // This index begins with the group text, which the range in ShowQtyGroupRows needs.
    m_rows.setIndexName(QStringLiteral("TempTb1"));
    m_rows.open();
    applyFormats(m_rows);
    ShowQtyGroupRows(m_master, m_rows);
}

void ShowQtyGroupRows(Table& master, Table& rows)
{
    if (!rows.isOpen())
        return;
    if (!master.isOpen() || !master.hasRecord()) {
        // Group texts contain a hyphen, so none equals this one character and the range comes out
        // empty. Without it the rows of the last group, or of all groups, would stay visible.
        rows.setRange({QStringLiteral("\x01")}, {QStringLiteral("\x01")});
        return;
    }
    const QString group = master.field(qtymaster::kSbjNo).asString();
    rows.setRange({group}, {group});
    rows.first();
}

// ---------------------------------------------------------------- general ledger

QtyGeneralLedgerOptions QtyGeneralLedgerOptions::defaults(const QDate& today)
{
    QtyGeneralLedgerOptions o;
    const LedgerPeriod p = DefaultLedgerPeriod(today);
    o.begin = p.begin;
    o.end = p.end;
    return o;
}

QtyGeneralLedgerBuilder::QtyGeneralLedgerBuilder(Table& rows, QString name) : m_rows(rows), m_name(std::move(name)) {}

// build fills these by position and later patches positions 3 (kSbjName) and 14 (kFlag) by number,
// so a change of order here must be followed there.
QList<FieldDef> QtyGeneralLedgerBuilder::fields()
{
    using namespace qtygeneralrows;
    return {TextField(kSbjNobak, 32), whole(kIndexitem), TextField(kSbjNo, 32), TextField(kSbjName, 70),
            TextField(kMonth, 6),      TextField(kDspName, 40), FloatField(kCrcount, 2),    FloatField(kCJramt, 2),
            FloatField(kDecount, 2),        FloatField(kDJramt, 2),      FloatField(kLevcount, 2),   TextField(kLevprice, 14),
            FloatField(kLJramt, 2),        TextField(kFDebit, 4),  TextField(kFlag, 10),  TextField(kPrjAb, 20),
            TextField(kPrjNo, 32),    TextField(kSunit, 10),   TextField(kId2Flag, 1)};
}

void QtyGeneralLedgerBuilder::applyFormats(Table& rows)
{
    using namespace qtygeneralrows;
    if (!rows.isOpen())
        return;
    formatCountsAndAmounts(rows);
    setLabels(rows, {{kSbjName, "科目名称"}, {kMonth, "期间"}, {kDspName, "摘要"}, {kCrcount, "借方数量"},
                     {kCJramt, "借方金额"}, {kDecount, "贷方数量"}, {kDJramt, "贷方金额"}, {kFDebit, "方向"},
                     {kLevcount, "余额数量"}, {kLevprice, "余额单价"}, {kLJramt, "余额金额"}});
}

// Gives an open, formatted table without rows, so that a grid can be shown before anything has
// been built.
void QtyGeneralLedgerBuilder::prepareEmpty(Table& rows, const QString& name)
{
    PrepareWorkTable(rows, name, fields(), {qtygeneralrows::kSbjNobak, qtygeneralrows::kIndexitem});
    rows.setIndexName(QString());
    rows.open();
    applyFormats(rows);
}

// Writes month totals instead of single vouchers, by account or by account and item. Unlike the
// detail ledger it drops no group, not even one without movements or balance.
void QtyGeneralLedgerBuilder::build(const QtyGeneralLedgerOptions& o)
{
    CheckLedgerPeriod(o.begin, o.end);
    m_groups = 0;
    const auto work = TempDatabase().get();
    PrepareWorkTable(m_rows, m_name, fields(), {qtygeneralrows::kSbjNobak, qtygeneralrows::kIndexitem});
    {
        Table ledger(work, QString());
        BuildItemLedger(ledger, IlAllStockWithQty, QString(), AccountRangeCond(o.accountFrom, o.accountTo), QString(),
                        o.end);
        ledger.close();
    }
    const QSet<QString> unapproved = o.includeUnapproved ? QSet<QString>() : unapprovedVouchers(o.begin, o.end);

    LedgerBuildProgress progress;
    Transaction tx(work);
    QStringList names;
    for (const FieldDef& f : fields())
        names << f.name;
    BulkInsert out(work, m_name, names);

    const QString openingCaption = QStringLiteral("【期初余额】");
    const QString periodCaption = QStringLiteral("【本期合计】");
    const QString yearCaption = QStringLiteral("【本年累计】");
    const auto monthText = [](const QDate& d) { return QStringLiteral("%1月").arg(d.month(), 2, 10, QLatin1Char('0')); };

    const auto onGroup = [&](const std::vector<ItemRow>& rows) {
        const ItemRow& head = rows.front();
        const QString account = head.account.trimmed();
        const QString key = head.key.trimmed();
        const QString group = o.byItem ? QStringLiteral("%1-%2").arg(account, key) : account;
        const QString name = o.byItem ? QStringLiteral("%1-%2").arg(head.accountName.trimmed(), key)
                                      : head.accountName.trimmed();
        // Prices of a product account with the unit-price decimals.
        QString flag = head.flag, unit;
        // The group takes the first flag and the first unit that are not blank. By account, one
        // flag thus decides the price decimals for all of the account's items.
        for (const ItemRow& r : rows) {
            if (flag.isEmpty())
                flag = r.flag;
            if (unit.trimmed().isEmpty())
                unit = r.unit;
        }
        // Item and flag are stored only when listing by item; QtyDetailForGeneralRow reads them
        // back to choose the kind and the item range.
        const QString prjAb = o.byItem ? key : QString();
        const QString rowFlag = o.byItem ? flag : QString();

        const GroupStart start = startOf(rows, o.begin);
        QtyBalance bal = start.opening;
        // The year's total starts from the movements before the period and runs on from month to
        // month, while month is cleared at each closing.
        QtySums month, year = start.yearBefore;
        // The month being gathered. It starts at the begin date, so the opening row is labelled
        // with the period's first month.
        QDate marker = o.begin;
        int index = 0;
        std::vector<QVariantList> written;
        // Reads bal and marker when called, so a month must be closed before either moves on to
        // the next row.
        const auto add = [&](const QString& caption, const QtySums& s) {
            const BalanceFields b = balanceFields(bal, flag);
            written.push_back({group, ++index, account, QString(), monthText(marker), caption,
                               nonZero(s.dq, QuantityDecimals), nonZero(s.da, AmountDecimals),
                               nonZero(s.cq, QuantityDecimals), nonZero(s.ca, AmountDecimals), b.qty, b.price,
                               b.amount, b.side, QString(), prjAb, QString(), unit, rowFlag});
        };
        add(openingCaption, QtySums());
        // The name goes on the opening row alone; the other rows of the group leave it blank.
        written.back()[3] = name;
        const auto closeMonth = [&] {
            add(periodCaption, month);
            if (o.yearTotals)
                add(yearCaption, year);
            month = QtySums();
        };
        for (const ItemRow& r : rows) {
            if (r.date < o.begin || unapproved.contains(r.voucher))
                continue;
            // Only month numbers are compared, which is enough within one year. If the period
            // begins in January and the first movement is in March, January is closed with blank
            // figures and the opening balance, and February gets no rows.
            if (r.date.month() != marker.month())
                closeMonth();
            marker = r.date;
            const QtyMove m = moveOf(r);
            month.add(m);
            year.add(m);
            bal.add(m);
        }
        // Closes the last month. For a group without movements it closes the first month, so such
        // a group still shows its opening and one set of totals.
        closeMonth();
        // Marks the group's last row, which is the year's total when those are wanted and the
        // period's total otherwise.
        written.back()[14] = QStringLiteral("TOT");
        for (const QVariantList& r : written)
            out.insert(r);
        ++m_groups;
        progress.step(true);
    };
    // By account the rows are sorted by date ahead of voucher number, so the movements of all its
    // items fall together month by month. By item they follow the voucher number, as in the detail
    // ledger.
    if (o.byItem)
        forEachGroup({itemrows::kSbjNo, itemrows::kKeyRp, itemrows::kJrnNo, itemrows::kItem},
                     [](const ItemRow& r) { return r.account + QLatin1Char('\x1f') + r.key; }, onGroup);
    else
        forEachGroup({itemrows::kSbjNo, itemrows::kJrnDa, itemrows::kJrnNo, itemrows::kItem},
                     [](const ItemRow& r) { return r.account; }, onGroup);
    tx.commit();
    m_rows.setIndexName(QString());
    m_rows.open();
    applyFormats(m_rows);
    m_rows.first();
}

// A row for account 1211, item M01 and flag "5" gives itemKind 1 with both account bounds 1211 and
// both item bounds M01. A row listed by account has no flag, so it gives kind 0 and the whole
// account. What is not set here, such as includeUnapproved and the choice of totals, stays as
// passed in base.
QtyDetailLedgerOptions QtyDetailForGeneralRow(const QtyGeneralLedgerOptions& general, Table& row,
                                              QtyDetailLedgerOptions base)
{
    base.begin = general.begin;
    base.end = general.end;
    const QString flag = row.field(qtygeneralrows::kId2Flag).asString().trimmed();
    base.itemKind = flag == QLatin1String("5") ? 1 : flag == QLatin1String("6") ? 2 : 0;
    base.accountFrom = base.accountTo = row.field(qtygeneralrows::kSbjNo).asString().trimmed();
    const QString item = base.itemKind ? row.field(qtygeneralrows::kPrjAb).asString().trimmed() : QString();
    base.itemFrom = base.itemTo = item;
    return base;
}

} // namespace qw
