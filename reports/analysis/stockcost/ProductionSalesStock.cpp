/*
 * Builds the table by running the goods, material and unit-cost calculations, then joining their
 * results with the project and product master tables. A first pass takes over goods rows and adds
 * production from the unit costs; a second adds products of the range that have no such row yet.
 * Both fill one map keyed by product number, which sets the output order and keeps each product to
 * a single row. The last loop derives purchases, average price, closing and cost from each entry
 * and sums the amounts for the total row.
 */
#include "reports/analysis/stockcost/ProductionSalesStock.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/analysis/stockcost/GoodsCost.h"
#include "reports/analysis/stockcost/MaterialCost.h"
#include "reports/analysis/stockcost/ProjectMaterials.h"
#include "reports/analysis/stockcost/StockCostScan.h"
#include "reports/analysis/stockcost/UnitCostAnalysis.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <map>

namespace qw {

namespace {

// The order is that of the work table's columns, and the rows written in BuildProductionSalesStock
// list their values in the same order. The ending _QTY decides whether a column gets quantity or
// amount decimals, so a new name must follow it.
const QStringList kStockNumbers = {productionsalesrows::kBegQty, productionsalesrows::kBegAmt,
                                   productionsalesrows::kPrdQty, productionsalesrows::kPrdAmt,
                                   productionsalesrows::kInQty, productionsalesrows::kInAmt,
                                   productionsalesrows::kOuQty, productionsalesrows::kOuAmt,
                                   productionsalesrows::kCost, productionsalesrows::kCorQty,
                                   productionsalesrows::kCorAmt, productionsalesrows::kEndQty,
                                   productionsalesrows::kEndAmt};

// qty is indexed by month number, 1 to 12; slot 0 stays 0.
struct Prj {
    QString prjNo, prdNo;
    bool isPrd = false;
    std::array<double, 13> qty{};
};

} // namespace

QList<FieldDef> ProductionSalesStockFields()
{
    using T = FieldType;
    QList<FieldDef> f = {{productionsalesrows::kPrdNo, T::String, 18}};
    for (const QString& n : kStockNumbers)
        f.append({n, T::Float});
    f.append({productionsalesrows::kFlag, T::String, 10});
    return f;
}

void ApplyProductionSalesStockFormats(Table& work)
{
    if (!work.isOpen())
        return;
    for (const QString& n : kStockNumbers) {
        const Field f = work.field(n);
        SetAmountFieldFormat(f, n.endsWith(QLatin1String("_QTY")) ? QuantityDecimals : AmountDecimals, -1, true);
        f.props().displayWidth = 14;
    }
    work.field(productionsalesrows::kFlag).props().visible = false;
    QStringList quantities;
    for (const QString& n : kStockNumbers)
        if (n.endsWith(QLatin1String("_QTY")))
            quantities << n;
    // Comes after the loop above because BlankZeroFigures copies the display format each field has
    // at that moment. The total row sums only amounts, so its quantities show as blank instead of
    // 0.
    BlankZeroFigures(work, quantities, [](Table& t) { return RowFlagged(t, QStringLiteral("TOT")); });
}

void BuildProductionSalesStock(Table& work, const QDate& from, const QDate& to, const QString& firstProject,
                               const QString& lastProject)
{
    const RunMonths months = CheckRunPeriod(from, to);
    const GoodsCostRun goods = RunGoodsCost(from, to);
    const MaterialCostRun materials = RunMaterialCost(from, to);
    const auto [first, last] = ProjectRange(firstProject, lastProject);
    // Needs the finished material run as input, so the order of these calls is fixed.
    const UnitCostRun costs = RunUnitCosts(materials, first, last, from, to);
    const std::shared_ptr<Database> db = DataDatabase().get();

    // The order is relied on twice: the first project found for a product is its lowest number,
    // and the second pass stops at the first number past the range.
    std::vector<Prj> projects;   // in number order
    {
        QStringList fields = {acprj::kPrjNo, acprj::kPrdNo, acprj::kIsPrd};
        for (int m = 1; m <= 12; ++m)
            fields << acprj::kQty[m];
        Query(db, acprj::kTable).select(fields).orderBy(acprj::kPrjNo).forEach([&](const QVariantList& r) {
            Prj p{r.at(0).toString(), r.at(1).toString().trimmed(), r.at(2).toBool(), {}};
            // Columns 0 to 2 are the two numbers and the flag, so month 1 is at column 3 and month
            // 12 at column 14.
            for (int m = 1; m <= 12; ++m)
                p.qty[size_t(m)] = r.at(2 + m).toDouble();
            projects.push_back(p);
        });
    }
    struct Product {
        QString desp1;
        double begQty = 0, begAmt = 0, inprc = 0;
        bool isAsm = false;
    };
    QHash<QString, Product> masters;
    Query(db, acprd::kTable)
        .select({acprd::kPrdNo, acprd::kDesp1, acprd::kBegQty, acprd::kBegAmt,
                 acprd::kInprc, acprd::kIsAsm})
        .forEach([&](const QVariantList& r) {
            // Keys are trimmed to match the trimmed product numbers of the projects.
            masters.insert(r.at(0).toString().trimmed(), Product{r.at(1).toString(), r.at(2).toDouble(),
                                                                 r.at(3).toDouble(), r.at(4).toDouble(), r.at(5).toBool()});
        });

    // The goods result with production: rows of products no finished-product
    // project of the range makes leave.
    std::map<QString, GoodsTotals> result;
    for (const GoodsTotals& g : goods.rows) {
        std::vector<const Prj*> made;
        for (const Prj& p : projects)
            if (p.prdNo == g.prdNo)
                made.push_back(&p);
        // Only the product's lowest-numbered project is tested for the flag and the range.
        if (made.empty() || !made.front()->isPrd || made.front()->prjNo < first || made.front()->prjNo > last)
            continue;
        GoodsTotals row = g;
        std::vector<const UnitCostRow*> uc;
        for (const UnitCostRow& u : costs.rows)
            if (u.prdNo.trimmed() == g.prdNo)
                uc.push_back(&u);
        // Walks unit-cost rows and projects in step and stops at the end of the shorter list or at
        // the first project without the flag. Three cost rows against projects flagged yes, yes,
        // no add two rows.
        for (size_t i = 0; i < uc.size() && i < made.size() && made[i]->isPrd; ++i) {
            row.prdQty += uc[i]->qty;
            row.prdAmt += uc[i]->amt1 + uc[i]->amt2 + uc[i]->amt3;
        }
        result.emplace(g.prdNo, row);
    }
    for (const Prj& p : projects) {
        if (p.prjNo > last)
            break;
        // A product already in the result is passed over, so the first project that yields a row
        // for it decides.
        if (p.prjNo < first || !p.isPrd || result.count(p.prdNo))
            continue;
        const auto m = masters.constFind(p.prdNo);
        GoodsTotals row;
        row.prdNo = p.prdNo;
        // An opening quantity in the master is enough for a row, and the project's monthly
        // quantities are then not looked at.
        if (m != masters.cend() && m->begQty != 0) {
            row.desp1 = m->desp1;
            row.begQty = m->begQty;
            row.begAmt = m->begAmt;
            row.nowPrice = m->inprc;
            row.isAsm = m->isAsm;
            result.emplace(p.prdNo, row);
            continue;
        }
        const double q = SumMonthQuantities(p.qty, months.from, months.to);
        // Adds nothing to the result, so a later project of the same product can still supply the
        // row.
        if (IsZeroAt(QuantityDecimals, q))
            continue;
        row.prdQty = q;
        // Valued at the master's price: 10 pieces at 2.5 give 25. Without a master the amount is
        // 0.
        row.prdAmt = RoundAmount(AmountDecimals, q * (m == masters.cend() ? 0 : m->inprc));
        result.emplace(p.prdNo, row);
    }

    WorkRowWriter out(work, QStringLiteral("_F4E7R"), ProductionSalesStockFields());
    const int ad = AmountDecimals;
    double sBeg = 0, sPrd = 0, sIn = 0, sOu = 0, sCost = 0, sCor = 0, sEnd = 0;
    for (const auto& [no, r] : result) {
        if (no == YearClosedItem)
            continue;
        out.step(QStringLiteral("%1 整理中...").arg(no));
        // The goods result counts production among purchases, so it is taken out here along with
        // returns; otherwise avail would hold it twice.
        const double inQty = r.inQty - r.inrQty - r.prdQty;
        const double inAmt = r.inAmt - r.inrAmt - r.indAmt - r.prdAmt;
        const double ouQty = r.ouQty - r.ourQty;
        const double ouAmt = r.ouAmt - r.ourAmt;
        const double avail = r.begQty + r.prdQty + inQty;
        // Opening 10 for 100, production 20 for 200 and purchases 10 for 130 give 430 / 40 =
        // 10.75. When nothing is available the division is avoided and nowPrice is used.
        const double price = IsZeroAt(QuantityDecimals, avail) ? r.nowPrice : (r.begAmt + r.prdAmt + inAmt) / avail;
        const double endQty = avail - ouQty - r.corQty;
        const double endAmt = RoundAmount(ad, price * endQty);
        // Cost is the balancing figure, not price times quantity out. Continuing the example, 25
        // out and no correction leave 15 worth 161.25, so cost is 430 - 161.25 = 268.75.
        const double cost = r.begAmt + r.prdAmt + inAmt - endAmt - r.corAmt;
        out.add({no, r.begQty, r.begAmt, r.prdQty, r.prdAmt, inQty, inAmt, ouQty, ouAmt, cost, r.corQty, r.corAmt, endQty,
                 endAmt, QString()});
        sBeg += r.begAmt;
        sPrd += r.prdAmt;
        sIn += inAmt;
        sOu += ouAmt;
        sCost += cost;
        sCor += r.corAmt;
        sEnd += endAmt;
    }
    // An empty result gets no total row. The quantities are left null, as pieces of different
    // products do not add up to a meaningful figure.
    if (out.rows() > 0)
        out.add({QStringLiteral("【总   计】"), QVariant(), sBeg, QVariant(), sPrd, QVariant(), sIn, QVariant(), sOu, sCost,
                 QVariant(), sCor, QVariant(), sEnd, QStringLiteral("TOT")});
    out.finish();
    ApplyProductionSalesStockFormats(work);
}

} // namespace qw
