/*
 * Works out what each finished-product project cost per unit and books the period's production
 * cost as one staged voucher. BuildUnitCostAnalysis runs the material cost first, since the unit
 * costs are computed from it, then writes the rows to the work table and keeps the same rows with
 * their sums in the UnitCostAnalysis it returns. TransferUnitCostVoucher works from that structure
 * and never reads the table, so the analysis must be built before it is transferred. The checks
 * that can stop the transfer come before the voucher is written.
 */
#include "reports/analysis/stockcost/UnitCostAnalysis.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/analysis/stockcost/MaterialCost.h"
#include "reports/analysis/stockcost/ProjectMaterials.h"
#include "reports/analysis/stockcost/StockCostScan.h"
#include "vouchers/StagedVoucherWriter.h"

#include <QHash>

#include <cmath>

namespace qw {

// Each end is filled in by itself: with projects A1 to C9 on the list, a blank first and a last of
// B5 give A1 and B5. On an empty list a blank end stays empty.
std::pair<QString, QString> ProjectRange(const QString& first, const QString& last)
{
    const ResultSet rs = Query(DataDatabase().get(), acprj::kTable)
                             .min(acprj::kPrjNo, QStringLiteral("LO"))
                             .max(acprj::kPrjNo, QStringLiteral("HI"))
                             .exec();
    const QString lo = rs.isEmpty() ? QString() : rs.value(0, 0).toString();
    const QString hi = rs.isEmpty() ? QString() : rs.value(0, 1).toString();
    return {first.trimmed().isEmpty() ? lo : first.trimmed(), last.trimmed().isEmpty() ? hi : last.trimmed()};
}

// The order is that of the values in out.add() in BuildUnitCostAnalysis, for product rows and the
// total row alike, so a new column has to go into all three places.
QList<FieldDef> UnitCostFields()
{
    using namespace unitcostrows;
    using T = FieldType;
    return {{kPrdNo, T::String, 18}, {kQty, T::Float},  {kAmt1, T::Float},   {kAmt2, T::Float},
            {kAmt3, T::Float},        {kAmt4, T::Float}, {kUnicst, T::Float}, {kFlag, T::String, 10}};
}

void ApplyUnitCostFormats(Table& work)
{
    using namespace unitcostrows;
    if (!work.isOpen())
        return;
    const QList<QPair<QString, int>> formats = {{kQty, QuantityDecimals}, {kAmt1, AmountDecimals},
                                                    {kAmt2, AmountDecimals},  {kAmt3, AmountDecimals},
                                                    {kAmt4, AmountDecimals},  {kUnicst, PriceDecimals}};
    for (const auto& [f, dec] : formats) {
        const Field field = work.field(f);
        SetAmountFieldFormat(field, dec);
        field.props().displayWidth = 14;
    }
    work.field(kFlag).props().visible = false;
    // The total row is known only by TOT in the flag column, so that column has to stay in the
    // table though it is hidden. The builder gives that row neither quantity nor unit cost.
    BlankZeroFigures(work, {kQty, kUnicst},
                     [](Table& t) { return RowFlagged(t, QStringLiteral("TOT")); });
}

UnitCostAnalysis BuildUnitCostAnalysis(Table& work, const QDate& from, const QDate& to, const QString& firstProject,
                                       const QString& lastProject)
{
    UnitCostAnalysis a;
    a.from = from;
    a.to = to;
    const auto [first, last] = ProjectRange(firstProject, lastProject);
    const MaterialCostRun materials = RunMaterialCost(from, to);
    const UnitCostRun costs = RunUnitCosts(materials, first, last, from, to);
    QHash<QString, bool> finished;
    Query(DataDatabase().get(), acprj::kTable)
        .select({acprj::kPrjNo, acprj::kIsPrd})
        .forEach([&](const QVariantList& r) { finished.insert(r.at(0).toString(), r.at(1).toBool()); });
    WorkRowWriter out(work, QStringLiteral("_F4E6R"), UnitCostFields());
    for (const UnitCostRow& r : costs.rows) {
        // value() gives false for a project that is not in the list, so its row is left out just
        // like that of a project without the kIsPrd mark.
        if (!finished.value(r.prjNo))
            continue;
        const double total = r.amt1 + r.amt2 + r.amt3;
        // Both have to be zero for a row to go: cost without quantity still counts in the sums,
        // and its unit cost is set to 0 to avoid dividing by zero. A quantity of 40 with costs of
        // 100, 50 and 30 gives 180 / 40 = 4.5.
        if (IsZeroAt(QuantityDecimals, r.qty) && IsZeroAt(AmountDecimals, total))
            continue;
        UnitCostLine l{r.prjNo, r.prdNo, r.qty, r.amt1, r.amt2, r.amt3, total, 0};
        l.unitCost = IsZeroAt(QuantityDecimals, r.qty) ? 0 : RoundAmount(PriceDecimals, total / r.qty);
        out.step(QStringLiteral("%1 整理中...").arg(r.prjNo));
        out.add({l.prdNo, l.qty, l.amt1, l.amt2, l.amt3, l.amt4, l.unitCost, QString()});
        a.s1 += l.amt1;
        a.s2 += l.amt2;
        a.s3 += l.amt3;
        a.total += l.amt4;
        a.rows.push_back(l);
    }
    if (!a.rows.empty())
        out.add({QStringLiteral("【总   计】"), QVariant(), a.s1, a.s2, a.s3, a.total, QVariant(), QStringLiteral("TOT")});
    out.finish();
    ApplyUnitCostFormats(work);
    return a;
}

namespace {

// Builds a fixed-width key: the item fitted to 18, the quantity right-aligned in 10 and the price
// in 12, so 40 in all while the numbers fit.
QString stockKey(const QString& item, double qty, double price)
{
    return DbcsFit(item, 18) + PadLeft(FormatAmount(AmountDecimals, false, false, qty), 10) +
           PadLeft(FormatAmount(PriceDecimals, false, false, price), 12);
}

// A role account the voucher books on: refused when the parameters leave it empty.
QString roleAccount(const QVariantMap& p, const QString& field, const QString& meaning, bool lastDescendant)
{
    const QString v = p.value(field).toString().trimmed();
    if (v.isEmpty())
        throw EAppErr(QStringLiteral("会计参数未设定%1科目, 无法传输!").arg(meaning));
    return lastDescendant ? LastDescendantAccount(v) : v;
}

} // namespace

QString TransferUnitCostVoucher(const UnitCostAnalysis& a)
{
    if (a.rows.empty())
        return {};
    const QDate date = MonthEnd(a.to.month());
    if (ShowMsg(QStringLiteral("是否确定传输至暂存凭证?"), 0) != 1)
        return {};
    CheckClosingDate(date);
    const int ad = AmountDecimals;
    const double t = RoundAmount(ad, a.total);
    const double s1 = RoundAmount(ad, a.s1), s2 = RoundAmount(ad, a.s2), s3 = RoundAmount(ad, a.s3);
    std::vector<const UnitCostLine*> products;
    // Rows whose cost rounds to zero get no line of their own; what they add to the sums falls to
    // the last product through credits below. The pointers refer into a.rows, which stays
    // unchanged for the whole call.
    for (const UnitCostLine& r : a.rows)
        if (RoundAmount(ad, r.amt1 + r.amt2 + r.amt3) != 0)
            products.push_back(&r);
    // Only an account the voucher books on must be named: a company without
    // labour or overhead accounts costs without them.
    const QVariantMap p = ReadAccountingParams();
    // An account left empty here cannot reach a line, because add() drops the same zero amounts.
    // For goods there is no single amount, so 1 or 0 says whether there are product lines to book.
    const auto account = [&](const QString& field, const QString& meaning, bool lastDescendant, double amount) {
        return amount == 0 ? QString() : roleAccount(p, field, meaning, lastDescendant);
    };
    const QString finished = account(accpar::kSbj41221, QStringLiteral("制成品"), true, t);
    const QString materials = account(accpar::kSbj45301, QStringLiteral("进料"), true, s1);
    const QString labour = account(accpar::kSbj5501, QStringLiteral("直接人工"), false, s2);
    const QString overhead = account(accpar::kSbj5601, QStringLiteral("制造费用"), false, s3);
    const QString goods = account(accpar::kSbj45201, QStringLiteral("进货"), true, products.empty() ? 0 : 1);
    if (!MayTransferAgain(date, UnitCostRemark, QStringLiteral("单位成本分析表")))
        return {};

    StagedVoucher v;
    v.date = date;
    v.remark = UnitCostRemark;
    v.userName = QStringLiteral("单位成本转入");
    const QString department = DefaultDepartment();
    const auto add = [&](const QString& account, double amount, const QString& dsp, const QString& remark,
                         const QString& project = QString()) {
        if (RoundAmount(ad, amount) == 0)
            return;
        StagedLine l;
        l.account = account;
        l.department = department;
        l.description = dsp;
        l.remark = remark;
        l.amount = RoundAmount(ad, amount);
        l.project = project;
        v.lines.push_back(l);
    };
    const QString key = stockKey(YearClosedItem, 0, 0);
    // The finished goods account takes t and gives it back, so a rounding difference between t and
    // s1 + s2 + s3 cancels out, and only the three cost parts are left for the products to match.
    add(finished, t, UnitCostRemark, QString());
    add(materials, -s1, key, UnitCostRemark);
    add(labour, -s2, key, UnitCostRemark);
    add(overhead, -s3, key, UnitCostRemark);
    add(finished, -t, UnitCostRemark, QString());
    // Each product's line rounded; what rounding leaves goes on the last, so the
    // voucher balances.
    const QString remark = UnitCostRemark + QStringLiteral(" (制成品转进货)");
    double credits = s1 + s2 + s3, booked = 0;
    // With no decimals and two products of 10.4 material cost each, s1 is 21: the first line books
    // 10 and the last 21 - 10 = 11, where rounding it by itself would give 10 and leave 1 over.
    for (size_t i = 0; i < products.size(); ++i) {
        const UnitCostLine& r = *products[i];
        const double u = i + 1 == products.size() ? RoundAmount(ad, credits - booked)
                                                  : RoundAmount(ad, r.amt1 + r.amt2 + r.amt3);
        const double price = IsZeroAt(QuantityDecimals, r.qty) ? 0 : std::fabs(u / r.qty);
        add(goods, u, stockKey(r.prdNo, r.qty, price), remark, r.prjNo);
        booked += u;
    }
    if (v.lines.empty())
        return {};
    const QString number = WriteStagedVoucher(v);
    ShowMsg(QStringLiteral("产生暂存凭证 %1 成功").arg(number), 2);
    return number;
}

} // namespace qw
