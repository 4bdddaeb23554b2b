/*
 * Builds the fixed-asset reports: a catalogue by account with page and account totals, an asset
 * list, the monthly or yearly depreciation and the write-off list. Each build method prepares a
 * work table, reads the register through registerInReportOrder, fills the table by bulk insert
 * inside a transaction on the temporary database, and commits before it opens the table and sets
 * its display formats. Totals are summed unrounded and rounded as they are written. The catalogue
 * alone has a second table, with one row per listed account, which picks the rows shown.
 */
#include "assets/AssetReports.h"

#include "assets/AssetRecords.h"
#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace qw {

namespace {

FieldDef str(const QString& name, int size) { return {name, FieldType::String, size}; }
FieldDef integer(const QString& name) { return {name, FieldType::Integer, 0}; }

double rounded(double v) { return RoundAmount(AmountDecimals, v); }
// Compared after rounding, so a tiny floating-point remainder counts as zero.
bool isZero(double v) { return rounded(v) == 0; }

// Both ends are included and kept within 0 to 12; month 0 is the opening. A start after the end
// gives 0.
double monthsSum(const AssetRecord& a, int from, int to)
{
    double s = 0;
    for (int m = std::max(from, 0); m <= std::min(to, 12); ++m)
        s += a.months[size_t(m)];
    return s;
}

// 0 becomes 1 and 13 becomes 12, which keeps month indexes and dates valid.
int clampMonth(int m) { return std::clamp(m, 1, 12); }

// "资料整理中．．．" and then the account of the row being worked on; the
// window hears of it when the account changes and every few hundred rows.
class ReportProgress {
public:
    // The progress display opens with the object and closes with it, also when a build throws.
    ReportProgress() { ShowProgress(QStringLiteral("资料整理中．．．")); }
    ~ReportProgress() { HideProgress(); }
    void step(const QString& account)
    {
        // The count moves only on rows that repeat the account before them, because a change of
        // account already satisfies the first test.
        if (account != m_account || ++m_count % 500 == 0)
            StepProgress(QStringLiteral("%1 整理中...").arg(account));
        m_account = account;
    }
    ReportProgress(const ReportProgress&) = delete;
    ReportProgress& operator=(const ReportProgress&) = delete;

private:
    QString m_account;
    int m_count = 0;
};

// The register in the reports' order: account, department, then asset
// number and continuation (or the acquisition date).
std::vector<AssetRecord> registerInReportOrder(const Cond& where, bool byDate = false)
{
    std::vector<AssetRecord> assets = ReadAssetRegister(DataDatabase().get(), where);
    // The builders that total by account need its rows side by side. The sort is stable over a
    // register read in key order, so assets with the same date keep number and continuation order;
    // missing dates come first.
    std::stable_sort(assets.begin(), assets.end(), [byDate](const AssetRecord& a, const AssetRecord& b) {
        if (a.account != b.account)
            return a.account < b.account;
        if (a.department != b.department)
            return a.department < b.department;
        if (byDate)
            return a.acquired < b.acquired;
        return a.fixNo != b.fixNo ? a.fixNo < b.fixNo : a.fixEno < b.fixEno;
    });
    return assets;
}

// One query fetches all names. A key without a row is not in the hash, so its lookup gives an
// empty name.
QHash<QString, QString> namesOf(const QString& table, const QString& key, const QString& name,
                                const QVariantList& keys)
{
    QHash<QString, QString> out;
    if (keys.isEmpty())
        return out;
    const ResultSet rs = Query(DataDatabase().get(), table).select({key, name}).where(Cond::in(key, keys)).exec();
    for (int i = 0; i < rs.size(); ++i)
        out.insert(rs.text(i, key).trimmed(), rs.text(i, name));
    return out;
}

void setAmountColumns(Table& rows, const QStringList& fields)
{
    for (const QString& f : fields) {
        Field field = rows.field(f);
        SetAmountFieldFormat(field, AmountDecimals);
        field.props().displayWidth = 12;
    }
}

// Total and subtotal rows leave these columns empty: zero is shown blank.
void blankZero(Field field)
{
    FieldProps& p = field.props();
    // The right side is worked out before the change, so 0.00 becomes 0.00;-0.00;'' with sections
    // for positive, negative and zero. The base format has to be set first.
    p.displayFormat += QStringLiteral(";-") + p.displayFormat + QStringLiteral(";''");
}

// The quantity column, in the quantity decimals, blank on total rows.
void quantityColumn(Table& rows, const QString& qty)
{
    Field f = rows.field(qty);
    SetAmountFieldFormat(f, QuantityDecimals);
    blankZero(f);
}

void labelColumns(Table& rows, const QList<QPair<QString, const char*>>& labels)
{
    for (const auto& [f, l] : labels)
        rows.field(f).props().displayLabel = QString::fromUtf8(l);
}

void hideColumns(Table& rows, const QStringList& fields)
{
    for (const QString& f : fields)
        rows.field(f).props().visible = false;
}

// Taking the names from the same definitions as the work table keeps the insert columns in step
// with it.
QStringList fieldNames(const QList<FieldDef>& defs)
{
    QStringList names;
    for (const FieldDef& d : defs)
        names << d.name;
    return names;
}

void openRows(Table& rows, const QString& name, const QList<FieldDef>& fields, const QStringList& key)
{
    // A filter or range left by an earlier run belongs to the old rows and goes before the table
    // is rebuilt.
    rows.clearFilter();
    rows.cancelRange();
    PrepareWorkTable(rows, name, fields, key);
}

} // namespace

Cond AssetRangeCond(const AssetRanges& r)
{
    Cond c;
    // Both limits are inclusive and a blank one leaves its side open. The comparison is by text:
    // account 15021 lies beyond an upper limit of 1502.
    const auto range = [&c](const QString& field, const QString& from, const QString& to) {
        if (!from.trimmed().isEmpty())
            c &= Cond::ge(field, from.trimmed());
        if (!to.trimmed().isEmpty())
            c &= Cond::le(field, to.trimmed());
    };
    range(fxfix::kSbjNo, r.accountFrom, r.accountTo);
    range(fxfix::kFixNo, r.assetFrom, r.assetTo);
    range(fxfix::kDepNo, r.departmentFrom, r.departmentTo);
    return c;
}

QString AssetStatusReportText(const QString& status)
{
    bool ok = false;
    int n = status.trimmed().toInt(&ok);
    // Text that is no number counts as 0 and reads as in use; a number outside 0 to 4 gives an
    // empty text.
    if (!ok)
        n = 0;
    static const QStringList texts = {QStringLiteral("0:使用中"), QStringLiteral("1:闲  置"), QStringLiteral("2:报  废"),
                                      QStringLiteral("3:出  售"), QStringLiteral("其他资产")};
    return n >= 0 && n < texts.size() ? texts.at(n) : QString();
}

QString DepreciationMethodText(int method)
{
    // Everything but 2 reads as straight line here, while ListMethodText reads everything but 1 as
    // declining; the two agree on 1 and 2.
    return method == 2 ? QStringLiteral("定率递减") : QStringLiteral("平均折旧");
}

QString ListMethodText(int method)
{
    return method == 1 ? QStringLiteral("平均折旧") : QStringLiteral("定率递减");
}

QString AssetDateText(const QDate& d) { return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(); }

QDate AssetReportPeriodEnd(int month)
{
    // The length of the month is taken from the date itself: for February 2024 it adds 28 days and
    // gives the 29th.
    const QDate first(CurrentYear, clampMonth(month), 1);
    return first.addDays(first.daysInMonth() - 1);
}

// ---- catalogue

AssetCatalogueBuilder::AssetCatalogueBuilder(Table& master, Table& rows) : m_master(master), m_rows(rows) {}

QList<FieldDef> AssetCatalogueBuilder::masterFields()
{
    return {str(assetcataloguemaster::kSbjNo, 11), str(assetcataloguemaster::kSbjName, 24)};
}

QList<FieldDef> AssetCatalogueBuilder::rowFields()
{
    using namespace assetcataloguerows;
    // The order is the order of values in both inserts of build, for asset rows and for totals; a
    // new field needs a value at the same place in each.
    return {str(kSbjNo, 11),   integer(kIndexitem), str(kFlag, 10),  str(kFixName, 20), str(kDepName, 10),
            FloatField(kQty),          str(kUnit, 10),      str(kYear, 4),   str(kMonth, 2),     str(kDay, 2),
            FloatField(kOAmt),        FloatField(kFAmt),         FloatField(kPAmt),     FloatField(kOpAmt),       integer(kOYear),
            integer(kNYear),   integer(kCYear),    FloatField(kUlStot),   FloatField(kLStot),       FloatField(kDAmt),
            str(kRemark, 28),   str(kIpage, 10)};
}

void AssetCatalogueBuilder::applyFormats(Table& rows)
{
    using namespace assetcataloguerows;
    if (!rows.isOpen())
        return;
    setAmountColumns(rows, {kOAmt, kFAmt, kPAmt, kOpAmt, kDAmt, kLStot, kUlStot});
    // Total rows carry no quantity and no lives.
    quantityColumn(rows, kQty);
    // The empty third section hides the zeros that total rows carry, and a life of 0 on an asset
    // row as well.
    for (const QString& f : {kOYear, kNYear, kCYear})
        rows.field(f).props().displayFormat = QStringLiteral("0;-0;''");
    labelColumns(rows, {{kFixName, "资产名称"},
                        {kDepName, "所在地址"},
                        {kQty, "数量"},
                        {kUnit, "单位"},
                        {kYear, "年"},
                        {kMonth, "月"},
                        {kDay, "日"},
                        {kOAmt, "取得原价"},
                        {kFAmt, "修改改良"},
                        {kPAmt, "预取残值"},
                        {kOpAmt, "原值减残值"},
                        {kOYear, "原表"},
                        {kNYear, "新表"},
                        {kCYear, "换算"},
                        {kDAmt, "本期提列数"},
                        {kLStot, "截止本期累计数"},
                        {kUlStot, "未折减余额"},
                        {kRemark, "备  注"}});
    hideColumns(rows, {kSbjNo, kIndexitem, kFlag, kIpage});
}

// Walks the sorted register once. A change of account closes the one before with its master row
// and total; a full page writes a subtotal when another asset of the same account follows. At the
// end the tables are opened and narrowed to the first account.
void AssetCatalogueBuilder::build(const AssetCatalogueOptions& options)
{
    using namespace assetcataloguerows;
    m_assets = 0;
    m_master.clearFilter();
    m_rows.clearFilter();
    m_rows.cancelRange();
    PrepareWorkTable(m_master, QStringLiteral("_F4K1M"), masterFields(), {assetcataloguemaster::kSbjNo});
    // TempTb1 orders the rows by account and running number and serves the range that shows a
    // single account.
    PrepareWorkTable(m_rows, QStringLiteral("_F4K1"), rowFields(), {kSbjNo, kIndexitem},
                     {IndexDef{QStringLiteral("TempTb1"), {kSbjNo, kIndexitem}, true}});

    const int m = clampMonth(options.month);
    const QDate E = AssetReportPeriodEnd(m);
    ReportProgress progress;
    // Sort 2 orders the assets of a department by acquisition date; another value keeps number
    // order.
    const std::vector<AssetRecord> assets = registerInReportOrder(AssetRangeCond(options.ranges), options.sort == 2);

    QVariantList accounts, departments;
    {
        QSet<QString> seenA, seenD;
        for (const AssetRecord& a : assets) {
            if (!seenA.contains(a.account)) {
                seenA.insert(a.account);
                accounts << a.account;
            }
            if (!seenD.contains(a.department)) {
                seenD.insert(a.department);
                departments << a.department;
            }
        }
    }
    // An account missing from the chart still lists its assets, with an empty name.
    const QHash<QString, QString> accountNames =
        namesOf(acsbj::kTable, acsbj::kSbjNo, acsbj::kSbjName, accounts);
    const QHash<QString, QString> departmentNames =
        namesOf(depart::kTable, depart::kDepNo, depart::kDepName, departments);

    const auto work = TempDatabase().get();
    // One transaction covers both tables, so the account rows and their detail rows are stored
    // together.
    Transaction tx(work);
    BulkInsert masterOut(work, QStringLiteral("_F4K1M"), fieldNames(masterFields()));
    BulkInsert rowsOut(work, QStringLiteral("_F4K1"), fieldNames(rowFields()));

    struct Sums {
        double o = 0, f = 0, p = 0, d = 0, l = 0, ul = 0;
        void add(double ao, double af, double ap, double ad, double al, double aul)
        {
            o += ao, f += af, p += ap, d += ad, l += al, ul += aul;
        }
    };
    // Runs on through all accounts and totals, so within an account it gives the order in which
    // the rows were written.
    int index = 0;
    const auto writeTotal = [&](const QString& account, const char* caption, const Sums& s) {
        // Quantity and lives are 0, which the display formats blank. Original less salvage is the
        // difference of the two sums, without improvements.
        rowsOut.insert({account, ++index, QStringLiteral("TOT"), QString::fromUtf8(caption), QString(), 0.0, QString(),
                        QString(), QString(), QString(), rounded(s.o), rounded(s.f), rounded(s.p), rounded(s.o - s.p), 0, 0,
                        0, rounded(s.ul), rounded(s.l), rounded(s.d), QString(), QStringLiteral("0")});
    };

    QString account;
    bool open = false;
    bool firstAccount = true;
    Sums total, page;
    int onPage = 0;
    bool newPage = false;
    // Does nothing until an asset has been listed, so an account whose assets are all skipped gets
    // neither a master row nor a total.
    const auto closeAccount = [&]() {
        if (!open)
            return;
        masterOut.insert({account, accountNames.value(account)});
        writeTotal(account, kAssetAccountTotalCaption, total);
        open = false;
    };

    for (const AssetRecord& a : assets) {
        progress.step(a.account);
        // An asset written off on 31 March is missing from the March catalogue but still stands in
        // February's.
        if (a.writtenOff.isValid() && a.writtenOff <= E)
            continue;
        if (a.account == kListedAssetClass)
            continue;
        if (options.skipUndepreciable) {
            // The depreciation of the whole year counts, not just up to the report month. If it is
            // zero, what the opening has left of the cost decides: cost 1000 with opening 1000 and
            // salvage 0 is skipped, with salvage 50 it stays.
            double s = monthsSum(a, 1, 12);
            if (isZero(s))
                s = a.cost + a.improvements - a.months[0];
            if (isZero(a.salvage) && isZero(s))
                continue;
        }
        if (!open || a.account != account) {
            closeAccount();
            // The first account begins without a page mark; later ones mark their first row with
            // 1.
            newPage = !firstAccount;
            firstAccount = false;
            account = a.account;
            open = true;
            total = Sums();
            page = Sums();
            onPage = 0;
        } else if (onPage == kCatalogueRowsPerPage) {
            // Only written when another row of the account follows.
            writeTotal(account, kAssetPageTotalCaption, page);
            // The account total runs on; just the page starts again. The last page of an account
            // gets no subtotal of its own.
            page = Sums();
            onPage = 0;
            newPage = true;
        }
        // Salvage is not taken off here. Cost 1200, opening 300 and 10 a month up to March give 30
        // for the period, 330 accumulated and 870 left.
        const double d = monthsSum(a, 1, m);
        const double l = a.months[0] + d;
        const double ul = a.cost + a.improvements - a.months[0] - d;
        // Cut into year, month and day columns: 20240315 gives 2024, 03 and 15. Without a date all
        // three are empty.
        const QString gain = a.acquired.isValid() ? a.acquired.toString(QStringLiteral("yyyyMMdd")) : QString();
        rowsOut.insert({account, ++index, QString(), a.name, departmentNames.value(a.department), a.quantity, a.unit,
                        gain.left(4), gain.mid(4, 2), gain.mid(6, 2), a.cost, a.improvements, a.salvage,
                        rounded(a.cost - a.salvage), a.lifeOld, a.lifeNew, a.life, rounded(ul), rounded(l), rounded(d),
                        a.remark, newPage ? QStringLiteral("1") : QStringLiteral("0")});
        newPage = false;
        // Unrounded values are added, so rounding differences of single rows do not pile up in the
        // totals.
        total.add(a.cost, a.improvements, a.salvage, d, l, ul);
        page.add(a.cost, a.improvements, a.salvage, d, l, ul);
        ++onPage;
        ++m_assets;
    }
    // The last account has no successor to close it.
    closeAccount();
    tx.commit();

    m_master.setIndexName(QString());
    m_master.open();
    // The index has to be in use before ShowCatalogueAccountRows sets its range on the account.
    m_rows.setIndexName(QStringLiteral("TempTb1"));
    m_rows.open();
    applyFormats(m_rows);
    m_master.first();
    ShowCatalogueAccountRows(m_master, m_rows);
}

void ShowCatalogueAccountRows(Table& master, Table& rows)
{
    if (!rows.isOpen())
        return;
    const QString acc = master.isOpen() && master.hasRecord() ? master.field(assetcataloguemaster::kSbjNo).asString() : QString();
    // Both ends are the same account, so its assets and totals remain. This has to run again when
    // the master moves to another account; without a master record the range is the empty text.
    rows.setRange({acc}, {acc});
    rows.first();
}

void HidePageSubtotals(Table& rows, bool hide)
{
    // The caption tells page subtotals from account totals, since both carry the TOT flag. Filter
    // and range are separate, so the chosen account stays in view.
    if (hide)
        rows.setFilter(Cond::ne(assetcataloguerows::kFixName, QString::fromUtf8(kAssetPageTotalCaption)));
    else
        rows.clearFilter();
}

// ---- list

AssetListBuilder::AssetListBuilder(Table& rows) : m_rows(rows) {}

QList<FieldDef> AssetListBuilder::rowFields()
{
    using namespace assetlistrows;
    return {str(kFixNo, 11), str(kFixEno, 2),    str(kFixName, 20), str(kGainDa, 14), FloatField(kQty),
            str(kUnit, 4),    FloatField(kLeaveAmt),     str(kStatus, 14),   str(kCanDa, 14),  str(kFlag, 10)};
}

void AssetListBuilder::applyFormats(Table& rows)
{
    using namespace assetlistrows;
    if (!rows.isOpen())
        return;
    setAmountColumns(rows, {kLeaveAmt});
    SetAmountFieldFormat(rows.field(kQty), QuantityDecimals);
    labelColumns(rows, {{kFixNo, "资产代号"},
                        {kFixEno, "续"},
                        {kFixName, "资产名称"},
                        {kGainDa, "取得日期"},
                        {kQty, "数量"},
                        {kUnit, "单位"},
                        {kLeaveAmt, "未折余额"},
                        {kStatus, "资产状况"},
                        {kCanDa, "销帐日期"}});
    hideColumns(rows, {kFlag});
}

void AssetListBuilder::build(const AssetRanges& ranges)
{
    openRows(m_rows, QStringLiteral("_F4K4"), rowFields(), {});
    ReportProgress progress;
    const std::vector<AssetRecord> assets = registerInReportOrder(AssetRangeCond(ranges));
    const auto work = TempDatabase().get();
    Transaction tx(work);
    BulkInsert out(work, QStringLiteral("_F4K4"), fieldNames(rowFields()));
    for (const AssetRecord& a : assets) {
        progress.step(a.account);
        // Status 4 stays out; scrapped and sold assets remain, with their write-off date.
        if (a.status == kStatusOther)
            continue;
        // The open value takes off the opening and all twelve months: cost 1000, salvage 50,
        // opening 200 and 120 for the year leave 630.
        out.insert({a.fixNo, a.fixEno, a.name, AssetDateText(a.acquired), a.quantity, a.unit,
                    rounded(a.cost + a.improvements - a.salvage - monthsSum(a, 0, 12)), AssetStatusReportText(a.status),
                    AssetDateText(a.writtenOff), QString()});
    }
    tx.commit();
    m_rows.setIndexName(QString());
    m_rows.open();
    applyFormats(m_rows);
}

// ---- monthly and yearly depreciation

DepreciationReportBuilder::DepreciationReportBuilder(Table& rows, bool yearly) : m_rows(rows), m_yearly(yearly) {}

QList<FieldDef> DepreciationReportBuilder::rowFields()
{
    using namespace depreciationrows;
    return {str(kFixNo, 11), str(kFixEno, 2), str(kFixName, 20), str(kGainDa, 14), FloatField(kQty),
            str(kUnit, 4),    FloatField(kOAmt),      FloatField(kFAmt),        FloatField(kPAmt),       FloatField(kOldAmt),
            FloatField(kNewAmt),    FloatField(kSumAmt),    FloatField(kLeaveAmt),    str(kFlag, 4)};
}

// Year 2024 and month 3 give 2024/03前折旧 and 2024/03月折旧; the yearly titles leave the month unused.
QStringList DepreciationReportBuilder::periodTitles(bool yearly, int month)
{
    const int y = CurrentYear;
    if (yearly)
        return {QString::asprintf("%.4d期初折旧", y), QString::asprintf("%.4d本年折旧", y)};
    const int m = clampMonth(month);
    return {QString::asprintf("%.4d/%.2d前折旧", y, m), QString::asprintf("%.4d/%.2d月折旧", y, m)};
}

void DepreciationReportBuilder::applyFormats(Table& rows, bool yearly, int month)
{
    using namespace depreciationrows;
    if (!rows.isOpen())
        return;
    setAmountColumns(rows, {kOAmt, kFAmt, kPAmt, kOldAmt, kNewAmt, kSumAmt, kLeaveAmt});
    // Subtotal rows of the monthly report carry no cost columns: blank, not 0.
    for (const QString& f : {kOAmt, kFAmt, kPAmt})
        blankZero(rows.field(f));
    quantityColumn(rows, kQty);
    const QStringList titles = periodTitles(yearly, month);
    labelColumns(rows, {{kFixNo, "资产代号"},
                        {kFixEno, "续"},
                        {kFixName, "资产名称"},
                        {kGainDa, "取得日期"},
                        {kQty, "数量"},
                        {kUnit, "单位"},
                        {kOAmt, "取得原值"},
                        {kFAmt, "修改良值"},
                        {kPAmt, "预留残值"},
                        {kSumAmt, "累计折旧"},
                        {kLeaveAmt, "未折余额"}});
    rows.field(kOldAmt).props().displayLabel = titles.at(0);
    rows.field(kNewAmt).props().displayLabel = titles.at(1);
    hideColumns(rows, {kFlag});
}

// The flag m_yearly picks the work table and decides how the months fall into the earlier and the
// current column. Totals per class are optional; the grand total is written whenever a row was
// listed.
void DepreciationReportBuilder::build(const DepreciationReportOptions& options)
{
    const QString name = m_yearly ? QStringLiteral("_F4K5") : QStringLiteral("_F4K2");
    openRows(m_rows, name, rowFields(), {});
    const int m = clampMonth(options.month);
    const QDate F(CurrentYear, m, 1);
    ReportProgress progress;
    const std::vector<AssetRecord> assets = registerInReportOrder(Cond());
    const auto work = TempDatabase().get();
    Transaction tx(work);
    BulkInsert out(work, name, fieldNames(rowFields()));

    struct Sums {
        double o = 0, f = 0, p = 0, old = 0, now = 0, leave = 0;
    };
    // The monthly totals carry only the depreciation columns.
    const auto writeTotal = [&](const char* caption, const Sums& s) {
        const double o = m_yearly ? rounded(s.o) : 0, f = m_yearly ? rounded(s.f) : 0, p = m_yearly ? rounded(s.p) : 0;
        out.insert({QString(), QString(), QString::fromUtf8(caption), QString(), 0.0, QString(), o, f, p, rounded(s.old),
                    rounded(s.now), rounded(s.old + s.now), rounded(s.leave), QStringLiteral("TOT")});
    };
    Sums group, all;
    QString account;
    bool any = false;
    for (const AssetRecord& a : assets) {
        progress.step(a.account);
        // An asset written off during the month is still listed; one written off before its first
        // day is not. The yearly report uses the first day of the chosen month too.
        if (a.writtenOff.isValid() && a.writtenOff < F)
            continue;
        if (options.classTotals && any && a.account != account) {
            writeTotal(kAssetClassTotalCaption, group);
            group = Sums();
        }
        account = a.account;
        any = true;
        // Opening 300 and 10 a month, up to March: the monthly report splits this into 320 before
        // and 10 now, the yearly one into 300 and 30.
        const double old = m_yearly ? a.months[0] : monthsSum(a, 0, m - 1);
        const double now = m_yearly ? monthsSum(a, 1, m) : a.months[size_t(m)];
        // The monthly figure takes off just what came before the month, the yearly one also the
        // period itself. With cost 1200 and no salvage, the numbers above leave 880 and 870.
        const double leave = a.cost + a.improvements - a.salvage - old - (m_yearly ? now : 0);
        out.insert({a.fixNo, a.fixEno, a.name, AssetDateText(a.acquired), a.quantity, a.unit, a.cost, a.improvements,
                    a.salvage, rounded(old), rounded(now), rounded(old + now), rounded(leave), QString()});
        for (Sums* s : {&group, &all}) {
            s->o += a.cost;
            s->f += a.improvements;
            s->p += a.salvage;
            s->old += old;
            s->now += now;
            s->leave += leave;
        }
    }
    if (any) {
        // The last class is still open here, because the loop writes a total when the next class
        // begins.
        if (options.classTotals)
            writeTotal(kAssetClassTotalCaption, group);
        writeTotal(kAssetGrandTotalCaption, all);
    }
    tx.commit();
    m_rows.setIndexName(QString());
    m_rows.open();
    applyFormats(m_rows, m_yearly, m);
}

// ---- write-off list

WriteOffListBuilder::WriteOffListBuilder(Table& rows) : m_rows(rows) {}

QList<FieldDef> WriteOffListBuilder::rowFields()
{
    using namespace writeoffrows;
    return {str(kCanDa, 14), str(kFixNo, 11),  str(kFixEno, 2),   str(kFixName, 20), str(kGainDa, 14),
            FloatField(kQty),        str(kUnit, 4),     FloatField(kOAmt),        FloatField(kFAmt),        FloatField(kPAmt),
            FloatField(kSumAmt),    FloatField(kLeaveAmt),   str(kStatus, 14),   str(kSerNo, 13),   str(kFlag, 10)};
}

void WriteOffListBuilder::applyFormats(Table& rows)
{
    using namespace writeoffrows;
    if (!rows.isOpen())
        return;
    setAmountColumns(rows, {kOAmt, kFAmt, kPAmt, kSumAmt, kLeaveAmt});
    quantityColumn(rows, kQty);
    labelColumns(rows, {{kCanDa, "异动日期"},
                        {kFixNo, "资产代号"},
                        {kFixEno, "续"},
                        {kFixName, "资产名称"},
                        {kGainDa, "取得日期"},
                        {kQty, "数量"},
                        {kUnit, "单位"},
                        {kOAmt, "取得原价"},
                        {kFAmt, "修理改良"},
                        {kPAmt, "预留残值"},
                        {kSumAmt, "累计折旧"},
                        {kLeaveAmt, "未折余额"},
                        {kStatus, "资产状况"},
                        {kSerNo, "资产序号"}});
    hideColumns(rows, {kFlag});
}

void WriteOffListBuilder::build(const QDate& cutOff)
{
    openRows(m_rows, QStringLiteral("_F4K3"), rowFields(), {});
    ReportProgress progress;
    // Assets without a write-off date are not selected.
    const std::vector<AssetRecord> assets = registerInReportOrder(Cond::le(fxfix::kCanDa, cutOff));
    const auto work = TempDatabase().get();
    Transaction tx(work);
    BulkInsert out(work, QStringLiteral("_F4K3"), fieldNames(rowFields()));
    double o = 0, f = 0, p = 0, sum = 0, leave = 0;
    bool any = false;
    for (const AssetRecord& a : assets) {
        progress.step(a.account);
        // Repeats the database condition on the dates as read, so a row without a valid write-off
        // date cannot slip in.
        if (!a.writtenOff.isValid() || a.writtenOff > cutOff)
            continue;
        // Takes the opening and the whole year, whatever the cut-off date.
        const double s = monthsSum(a, 0, 12);
        const double l = a.cost + a.improvements - a.salvage - s;
        out.insert({AssetDateText(a.writtenOff), a.fixNo, a.fixEno, a.name, AssetDateText(a.acquired), a.quantity, a.unit,
                    a.cost, a.improvements, a.salvage, rounded(s), rounded(l), AssetStatusReportText(a.status),
                    a.serialNo, QString()});
        o += a.cost, f += a.improvements, p += a.salvage, sum += s, leave += l;
        any = true;
    }
    if (any)
        out.insert({QString(), QString(), QString(), QString::fromUtf8(kAssetGrandTotalCaption), QString(), 0.0, QString(),
                    rounded(o), rounded(f), rounded(p), rounded(sum), rounded(leave), QString(), QString(),
                    QStringLiteral("TOT")});
    tx.commit();
    m_rows.setIndexName(QString());
    m_rows.open();
    applyFormats(m_rows);
}

} // namespace qw
