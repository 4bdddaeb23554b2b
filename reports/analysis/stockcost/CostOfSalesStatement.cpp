/*
 * Fills the work table with a statement whose lines come from the year table and whose amounts
 * come from three sources. build() checks the period, runs the material and goods cost engines,
 * totals their rows, and adds account turnover for labour and overhead. Those totals must be
 * complete before the CSTTBL rows are read, since each row's running number picks its amount
 * through atPosition(). The amounts are written as formatted text, so captions, rules and figures
 * can share the same columns.
 */
#include "reports/analysis/stockcost/CostOfSalesStatement.h"

#include "frame/catalogue/CatalogueAnalysis.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/analysis/stockcost/GoodsCost.h"
#include "reports/analysis/stockcost/MaterialCost.h"
#include "reports/analysis/stockcost/StockCostScan.h"

#include <algorithm>

namespace qw {

// The position counts CSTTBL rows, headings and rules included, so adding or removing a row in
// that table shifts every later figure against these numbers.
double CostOfSalesFigures::atPosition(int position) const
{
    switch (position) {
    case 2: return matBegin;
    case 3: return matBought;
    case 4: return matEnd;
    case 5: return matUsed;
    case 13: return labour;
    case 14: return overhead;
    // Both positions show the same sum of material used, labour and overhead.
    case 16:
    case 20: return manufacturing;
    case 22: return goodsBegin;
    case 23: return goodsEnd;
    case 25: return goodsSold;
    default: return 0;
    }
}

CostOfSalesBuilder::CostOfSalesBuilder(Table& work) : m_work(work) {}

QList<FieldDef> CostOfSalesBuilder::fields()
{
    using namespace costofsalesrows;
    using T = FieldType;
    return {{kCstNo, T::String, 3},   {kCstName, T::String, 28}, {kBegAmt, T::String, 16},
            {kMidAmt, T::String, 16}, {kEndAmt, T::String, 16},  {kFlag, T::String, 10}};
}

// Selects one turnover column per month and adds them over all accounts whose number starts with
// the main account, rounding once at the end. A blank account or a reversed range gives 0.
double CostOfSalesBuilder::sumMainAccountTurnover(const QString& mainAccount, int firstMonth, bool credit, int lastMonth)
{
    const QString main = mainAccount.trimmed();
    if (main.isEmpty() || lastMonth < firstMonth)
        return 0;
    const auto db = DataDatabase().get();
    if (!Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, main)).exists())
        return 0;
    QStringList months;
    // The bounds keep the index within 0 to 12: months 3 to 15 read slots 3 to 12.
    for (int m = std::max(firstMonth, 0); m <= std::min(lastMonth, 12); ++m)
        months << (credit ? acsbj::kNcAmt[m] : acsbj::kNdAmt[m]);
    double sum = 0;
    Query(db, acsbj::kTable)
        .select(months)
        .where(Cond::startsWith(acsbj::kSbjNo, main))
        .forEach([&sum](const QVariantList& r) {
            for (const QVariant& v : r)
                sum += v.toDouble();
        });
    return RoundAmount(AmountDecimals, sum);
}

void CostOfSalesBuilder::build(int firstMonth, int lastMonth)
{
    // Months outside 1 to 12 are pulled to the nearest valid one before the dates are formed.
    const QDate from = MonthStart(std::clamp(firstMonth, 1, 12));
    const QDate to = MonthEnd(std::clamp(lastMonth, 1, 12));
    CheckRunPeriod(from, to);
    CostOfSalesFigures f;
    const MaterialCostRun materials = RunMaterialCost(from, to);
    const GoodsCostRun goods = RunGoodsCost(from, to);
    WorkRowWriter out(m_work, QStringLiteral("_F4C1"), fields());
    // Rounding after every addition keeps binary fractions from building up over many rows.
    const auto add = [](double& sum, double v) { sum = RoundAmount(AmountDecimals, sum + v); };
    int counter = 0;
    for (const MaterialTotals& m : materials.rows) {
        out.step(QStringLiteral("整理第 %1 笔资料").arg(++counter));
        if (m.matNo == YearClosedItem)
            continue;
        add(f.matBegin, m.begAmt);
        add(f.matBought, m.inAmt);
        add(f.matEnd, m.endAmt);
        add(f.matUsed, m.useAmt);
    }
    for (const GoodsTotals& g : goods.rows) {
        out.step(QStringLiteral("整理第 %1 笔资料").arg(++counter));
        // Goods not marked isPrd stay out of the finished-goods figures, as does the year-closing
        // item.
        if (g.prdNo == YearClosedItem || !g.isPrd)
            continue;
        add(f.goodsBegin, g.begAmt);
        add(f.goodsEnd, g.endAmt);
        add(f.goodsSold, g.ouCst);
    }
    const QVariantMap p = ReadAccountingParams();
    // The first four characters name the main account: a parameter of 550102 gives 5501, and
    // everything below 5501 is summed.
    f.labour = sumMainAccountTurnover(p.value(accpar::kSbj5501).toString().trimmed().left(4), firstMonth,
                                      false, lastMonth);
    f.overhead = sumMainAccountTurnover(p.value(accpar::kSbj5601).toString().trimmed().left(4), firstMonth,
                                        false, lastMonth);
    f.manufacturing = f.matUsed + f.labour + f.overhead;
    m_figures = f;

    int position = 0;
    Query(DataDatabase().get(), csttbl::kTable)
        .select({csttbl::kCstNo, csttbl::kCstName, csttbl::kTypPos})
        .orderBy(csttbl::kCstNo)
        .forEach([&](const QVariantList& r) {
            out.step(QStringLiteral("整理第 %1 笔资料").arg(++counter));
            // Leading blanks indent a caption under its heading.
            QString name = r.at(1).toString();
            while (!name.isEmpty() && name.back().isSpace())
                name.chop(1);
            bool ok = false;
            const int column = r.at(2).toString().trimmed().toInt(&ok);
            // The position advances on every row, even one whose TYP_POS leads to no amount
            // column.
            const QString amount = FormatAmount(AmountDecimals, true, false, f.atPosition(++position));
            QString cells[3];
            QString caption = name;
            // TYP_POS 1, 2 or 3 selects the column; with any other value or text the amount is not
            // shown.
            if (ok && column >= 1 && column <= 3)
                cells[column - 1] = amount;
            // Dashes count as a rule in columns 2 and 3, equal signs only in column 3. The rule
            // replaces the amount set above and is cut to the 16 characters the column holds.
            const bool rule = name.contains(QLatin1String("----")) ||
                              (column == 3 && name.contains(QLatin1String("====")));
            // A rule under the second or third column stands in that column.
            if (ok && (column == 2 || column == 3) && rule) {
                cells[column - 1] = DbcsLeft(name, 16);
                caption.clear();
            }
            out.add({DbcsLeft(r.at(0).toString().trimmed(), 3), DbcsLeft(caption, 28), cells[0], cells[1], cells[2],
                     QString()});
        });
    out.finish();
}

} // namespace qw
