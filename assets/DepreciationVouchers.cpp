/*
 * Turns a month's stored depreciation into vouchers and writes each voucher number back into the
 * assets it covers. TransferDepreciation reads the register, classes, existing vouchers and
 * department shares once, filters the assets through one eligibility test, and then saves either a
 * voucher per asset or a single one built from work tables. Both ways end in saveVoucher, which
 * runs the marking callback inside the voucher's own transaction. The register is read before that
 * transaction, so markAsset compares the old mark again when it writes.
 */
#include "assets/DepreciationVouchers.h"

#include "assets/Depreciation.h"
#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/VoucherWriter.h"
#include "vouchers/ledger/BatchNumbers.h"

#include <algorithm>

namespace qw {

namespace {

const QString kAuthor = QStringLiteral("固定资产转入");

// The sign of the amount carries the side: expense lines take the month's amount as it is,
// accumulated-depreciation lines take it negated.
struct Line {
    QString account;
    QString department;
    double amount = 0;
};

// Builds the voucher in memory only. It does not test that the lines add up to 0; the callers see
// to that by deriving both sides from the same rounded amount.
VoucherData voucherOf(const std::vector<Line>& lines, const QString& description, const QDate& date)
{
    VoucherData v;
    v.generatedBy = kAuthor;
    v.header.date = date;
    v.header.adjust = QStringLiteral("X");
    v.header.created = QDate::currentDate();
    int item = 0;
    for (const Line& l : lines) {
        const double amount = RoundAmount(AmountDecimals, l.amount);
        // The keys are worked out from the rounded amount, the same figure the line stores.
        const OpenItemKeys keys = OpenItemKeysOf(l.account, amount, description, false);
        VoucherLineData d;
        // Raises the counter and assigns it in one step, so the items run 10, 20, 30.
        d.fields.item = item += 10;
        d.fields.account = l.account;
        d.fields.department = l.department;
        d.fields.amount = amount;
        d.fields.description = description;
        d.fields.partnerKey = keys.keyRp;
        d.fields.productKey = keys.keyPrd;
        v.lines.push_back(std::move(d));
    }
    return v;
}

// The callback needs the number, which exists only after saveNew, and has to run before the
// commit. If it throws, commit is not reached and the voucher is not kept.
QString saveVoucher(VoucherData& v, const std::function<void(const QString&)>& alongside)
{
    VoucherWriter w;
    // The voucher lock is the outer transaction: the voucher and the marks
    // of its assets are written together or not at all.
    SaveLock lock(w.database(), acjrn::kTable);
    const QString number = w.saveNew(v).number;
    if (alongside)
        alongside(number);
    lock.commit();
    return number;
}

// The voucher number into the asset's month column, unless another
// workstation transferred the month meanwhile: then the voucher goes too.
void markAsset(const std::shared_ptr<Database>& db, const AssetRecord& a, int month, const QString& number)
{
    const QString field = DepreciationVoucherField(month);
    // The mark as read at the start is part of the condition. If it has changed or the asset is
    // gone, no row matches and n is 0. A number left over from a deleted voucher still matches
    // itself and is overwritten.
    const int n = Update(db, fxfix::kTable)
                      .set(field, number)
                      .where(Cond::eq(fxfix::kFixNo, a.fixNo) && Cond::eq(fxfix::kFixEno, a.fixEno)
                             && Cond::eq(field, a.vouchers[size_t(month)]))
                      .exec();
    if (n != 1)
        throw EAppErr(QStringLiteral("资产 %1 当月折旧已由其他使用者传输, 本次传输取消!").arg(AssetLabel(a)));
}

// Expense lines of a month's amount: by the shares, or whole on the asset's department.
void addExpense(std::vector<Line>& lines, const AssetRecord& a, const AssetClass& c,
                const std::vector<DepartmentShare>& shares, double amount)
{
    if (shares.empty()) {
        lines.push_back({c.expense, a.department, amount});
        return;
    }
    std::vector<double> percents;
    for (const DepartmentShare& s : shares)
        percents.push_back(s.percent);
    // Gives one part per share in the same order, which is what allows the common index below.
    const std::vector<double> parts = SplitByShares(amount, percents, AmountDecimals);
    for (size_t i = 0; i < shares.size(); ++i)
        lines.push_back({c.expense, shares[i].department, parts[i]});
}

} // namespace

// For 100 at three times 33.33 percent the parts are 33.33 each and sum to 99.99, so the last
// becomes 33.34. The last part takes any difference, including that of percentages not adding up
// to 100: 200 at 50 and 30 percent gives 100 and 100. No percentages give no parts, and the amount
// is then not placed at all.
std::vector<double> SplitByShares(double amount, const std::vector<double>& percents, int decimals)
{
    std::vector<double> parts;
    double sum = 0;
    for (double p : percents) {
        const double part = RoundAmount(decimals, p * amount / 100.0);
        parts.push_back(part);
        // Rounded after every addition, so that binary noise does not make the comparison below
        // see a difference that is not there.
        sum = RoundAmount(decimals, sum + part);
    }
    if (!parts.empty() && sum != RoundAmount(decimals, amount))
        parts.back() = RoundAmount(decimals, parts.back() + (amount - sum));
    return parts;
}

// The order by department also decides who bears the rounding difference, since SplitByShares
// gives it to the last share.
std::vector<DepartmentShare> DepartmentShares(const std::shared_ptr<Database>& db, const QString& fixNo)
{
    std::vector<DepartmentShare> out;
    const ResultSet rs =
        Query(db, fxfim::kTable).where(Cond::eq(fxfim::kFixNo, fixNo)).orderBy(fxfim::kDepNo).exec();
    for (int i = 0; i < rs.size(); ++i)
        out.push_back({rs.text(i, fxfim::kDepNo).trimmed(), rs.number(i, fxfim::kPercent)});
    return out;
}

// One query for the whole register spares the transfer a query per asset. The key is the asset
// number without FIX_ENO, so an asset and its continuations use the same split.
QHash<QString, std::vector<DepartmentShare>> AllDepartmentShares(const std::shared_ptr<Database>& db)
{
    QHash<QString, std::vector<DepartmentShare>> out;
    const ResultSet rs = Query(db, fxfim::kTable).orderBy(fxfim::kFixNo).orderBy(fxfim::kDepNo).exec();
    for (int i = 0; i < rs.size(); ++i)
        out[rs.text(i, fxfim::kFixNo)].push_back({rs.text(i, fxfim::kDepNo).trimmed(), rs.number(i, fxfim::kPercent)});
    return out;
}

void CreateTransferWorkTables(Table& batch, Table& records)
{
    namespace rows = transferbatchrows;
    // The batch's rows: the lines of the combined voucher, one per account and department.
    PrepareWorkTable(batch, rows::kTable,
                     {FieldDef{rows::kItem, FieldType::AutoInc}, FieldDef{rows::kSbjNo, FieldType::String, 10},
                      FieldDef{rows::kDepNo, FieldType::String, 2}, FieldDef{rows::kJramt, FieldType::Float, 0, 2}},
                     {rows::kItem}, {IndexDef{rows::kIndex, {rows::kSbjNo, rows::kDepNo}, true}});
    // The table is opened on the account and department index; WriteCombinedDepreciationVoucher
    // switches away from it before reading the rows.
    batch.setIndexName(rows::kIndex);
    batch.open();
    PrepareWorkTable(records, transferrecordrows::kTable, {FieldDef{transferrecordrows::kRecno, FieldType::Integer}});
    records.open();
}

QString WriteAssetDepreciationVoucher(const AssetRecord& asset, const AssetClass& assetClass,
                                      const std::vector<DepartmentShare>& shares, int month, const QDate& date,
                                      const std::function<void(const QString&)>& alongside)
{
    // Rounded once, before the split, so that the expense parts and the credit start from the same
    // figure. For 100 shared 60 to 40 the lines are 60, 40 and -100.
    const double amount = RoundAmount(AmountDecimals, asset.months[size_t(month)]);
    std::vector<Line> lines;
    addExpense(lines, asset, assetClass, shares, amount);
    lines.push_back({assetClass.accumulated, asset.department, -amount});
    VoucherData v = voucherOf(lines, AssetKeyText(asset.fixNo, asset.fixEno), date);
    return saveVoucher(v, alongside);
}

QString WriteCombinedDepreciationVoucher(Table& batch, int assetCount, const QString& description,
                                         const QDate& date, const std::function<void(const QString&)>& alongside)
{
    // An empty index name leaves the account and department index, so the voucher lines follow
    // ITEM, the order in which the rows were inserted.
    batch.setIndexName(QString());
    std::vector<Line> lines;
    for (batch.first(); !batch.eof(); batch.next())
        lines.push_back({batch.field(transferbatchrows::kSbjNo).asString(),
                         batch.field(transferbatchrows::kDepNo).asString(),
                         batch.field(transferbatchrows::kJramt).asFloat()});
    if (lines.empty())
        return QString();
    // A blank description is replaced by a standard text with the number of assets; a given one is
    // cut to 40.
    const QString text = description.trimmed().isEmpty()
                             ? QStringLiteral("%1%2%3").arg(QStringLiteral("固定资产合并传输 "), QString::number(assetCount),
                                                            QStringLiteral(" 笔"))
                             : DbcsLeft(description, 40);
    VoucherData v = voucherOf(lines, text, date);
    return saveVoucher(v, alongside);
}

// Without combining, each asset is a transaction of its own: if one fails, the vouchers before it
// stay with their marks. The combined voucher stands or falls with all its assets.
DepreciationTransferResult TransferDepreciation(int month, bool combine, const QString& description)
{
    DepreciationTransferResult out;
    // A month out of range gives an empty result here, not an exception, and the command then
    // reports that nothing qualified.
    if (month < 1 || month > 12)
        return out;
    const QDate date = QDate(CurrentYear, month, 1).addMonths(1).addDays(-1);
    if (!CheckClosingDate(date))
        return out;
    const auto db = DataDatabase().get();
    ProgressShown progress(QStringLiteral("传输中..., 请稍待"));
    const std::vector<AssetRecord> assets = ReadAssetRegister(db);
    const AssetClasses classes = AssetClasses::load(db);
    const QSet<QString> vouchers = MonthVouchers(db, assets, month);
    const QHash<QString, std::vector<DepartmentShare>> shares = AllDepartmentShares(db);
    // Has to outlive every call of sharesOf, which returns a reference to it for assets without a
    // split.
    const std::vector<DepartmentShare> none;
    // The return type is spelled out so that a reference comes back and not a copy of the vector.
    // It stays valid because the hash is const and is not changed during the transfer.
    auto sharesOf = [&](const AssetRecord& a) -> const std::vector<DepartmentShare>& {
        const auto it = shares.constFind(a.fixNo);
        return it == shares.constEnd() ? none : it.value();
    };
    // Returns the class instead of a yes or no, so the caller needs no second lookup; null means
    // left out. The amount is tested after rounding: at two decimals a stored 0.004 counts as 0.
    auto eligible = [&](const AssetRecord& a) -> const AssetClass* {
        if (MonthTransferred(a, month, vouchers) || RoundAmount(AmountDecimals, a.months[size_t(month)]) == 0)
            return nullptr;
        if (combine && a.status == kStatusOther)
            return nullptr;
        const AssetClass* c = classes.find(a.account);
        return c && c->depreciates() ? c : nullptr;
    };

    if (!combine) {
        // A voucher per asset, all of one day: refused whole before the
        // first one when the day has not that many numbers left.
        const int needed = int(std::count_if(assets.begin(), assets.end(), [&](const AssetRecord& a) { return eligible(a) != nullptr; }));
        RequireVoucherNumbers(db, date, needed, QStringLiteral("合并传输 (是否合并成一张凭证)"));
        for (const AssetRecord& a : assets) {
            const AssetClass* c = eligible(a);
            if (!c)
                continue;
            // The count is raised only after the voucher has been saved; until then the progress
            // text uses the provisional number n.
            const int n = out.count + 1;
            out.vouchers << WriteAssetDepreciationVoucher(a, *c, sharesOf(a), month, date, [&](const QString& no) {
                StepProgress(QStringLiteral("合并中..., 第 %1 笔").arg(n));
                markAsset(db, a, month, no);
            });
            out.count = n;
        }
        return out;
    }

    // Lines by account and department in the order they first occur.
    std::vector<Line> lines;
    // Holds positions in lines, not pointers, because the vector may move its elements as it
    // grows.
    QHash<QString, size_t> lineOf;
    auto add = [&](const QString& account, const QString& department, double amount) {
        // The tab keeps the two parts apart: without it, account 510 with department 1 and account
        // 51 with department 01 would both read 5101.
        const QString key = account + QLatin1Char('\t') + department;
        auto it = lineOf.constFind(key);
        if (it == lineOf.constEnd()) {
            it = lineOf.insert(key, lines.size());
            lines.push_back({account, department, 0.0});
        }
        // Signed addition: debits and credits on the same account and department net out in one
        // line, which is kept even if it comes to 0.
        lines[it.value()].amount += amount;
    };
    // Positions in assets counted from 1, so the first asset is stored as 1. The marking step
    // takes the 1 off again, which holds only while assets keeps its order.
    std::vector<int> covered;
    for (size_t i = 0; i < assets.size(); ++i) {
        const AssetRecord& a = assets[i];
        const AssetClass* c = eligible(a);
        if (!c)
            continue;
        ++out.count;
        StepProgress(QStringLiteral("合并中..., 第 %1 笔").arg(out.count));
        covered.push_back(int(i) + 1);
        const double amount = RoundAmount(AmountDecimals, a.months[size_t(month)]);
        std::vector<Line> expense;
        addExpense(expense, a, *c, sharesOf(a), amount);
        for (const Line& l : expense)
            add(l.account, l.department, l.amount);
        add(c->accumulated, a.department, -amount);
    }
    if (out.count == 0)
        return out;

    Table batch(nullptr, QString());
    Table records(nullptr, QString());
    CreateTransferWorkTables(batch, records);
    {
        // The work tables live in the temporary database and have their own transaction, committed
        // before the voucher is begun.
        const auto work = TempDatabase().get();
        Transaction tx(work);
        // ITEM is not supplied: it is the counter column, and inserting in the order of lines
        // gives the voucher that same order.
        BulkInsert b(work, transferbatchrows::kTable,
                     {transferbatchrows::kSbjNo, transferbatchrows::kDepNo, transferbatchrows::kJramt});
        for (const Line& l : lines)
            b.insert({l.account, l.department, RoundAmount(AmountDecimals, l.amount)});
        BulkInsert r(work, transferrecordrows::kTable, {transferrecordrows::kRecno});
        for (int recNo : covered)
            r.insert({recNo});
        tx.commit();
    }
    // The rows were inserted past the two open tables, so these have to be read again before the
    // voucher is built from them.
    batch.refresh();
    records.refresh();
    const QString number = WriteCombinedDepreciationVoucher(batch, out.count, description, date, [&](const QString& no) {
        const ResultSet rs =
            Query(TempDatabase().get(), transferrecordrows::kTable).select({transferrecordrows::kRecno}).exec();
        for (int i = 0; i < rs.size(); ++i) {
            StepProgress(QStringLiteral("合并中..., 第 %1 笔").arg(i + 1));
            const int recNo = rs.value(i, 0).toInt();
            // A single asset that can no longer be marked throws here, inside the voucher's
            // transaction, and so cancels the combined voucher for all of them.
            markAsset(db, assets[size_t(recNo - 1)], month, no);
        }
    });
    batch.close();
    records.close();
    if (!number.isEmpty())
        out.vouchers << number;
    return out;
}

// The count alone decides the message and the result, so a month refused by the closing date also
// ends with the text for nothing transferred.
bool TransferDepreciationCommand(int month, bool combine, const QString& description)
{
    if (ShowMsg(QStringLiteral("是否确定批次传输所有凭证?"), 3) != 1)
        return false;
    const DepreciationTransferResult r = TransferDepreciation(month, combine, description);
    if (r.count > 0)
        ShowMsg(QStringLiteral("共传输至凭证计 %1 笔.").arg(r.count), 2);
    else
        ShowMsg(QStringLiteral("条件不符,无法传输!"), 2);
    return r.count > 0;
}

} // namespace qw
