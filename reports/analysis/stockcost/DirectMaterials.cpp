/*
 * Builds a per-project list of materials used, priced month by month. The projects with production
 * in the period are read first and decide which bill-of-material rows are collected. A walk over
 * the months then accumulates costs per project and material, and a last pass writes heading,
 * detail and subtotal rows. That pass depends on the collection being ordered by project.
 */
#include "reports/analysis/stockcost/DirectMaterials.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/analysis/stockcost/MaterialCost.h"
#include "reports/analysis/stockcost/ProjectMaterials.h"
#include "reports/analysis/stockcost/StockCostScan.h"

#include <array>
#include <map>

namespace qw {

QList<FieldDef> DirectMaterialFields()
{
    using namespace directmaterialrows;
    using T = FieldType;
    return {{kMatNo, T::String, 50}, {kQty, T::Float},     {kInprc, T::Float},     {kAmt1, T::Float},
            {kBomQty, T::Float},     {kAmt2, T::Float},    {kFlag, T::String, 10}};
}

void ApplyDirectMaterialFormats(Table& work)
{
    using namespace directmaterialrows;
    // Field settings need an open table, so a closed one is left untouched.
    if (!work.isOpen())
        return;
    const QList<QPair<QString, int>> formats = {{kQty, QuantityDecimals}, {kInprc, MaterialPriceDecimals},
                                                    {kAmt1, AmountDecimals},  {kBomQty, 6},
                                                    {kAmt2, AmountDecimals}};
    for (const auto& [f, dec] : formats) {
        const Field field = work.field(f);
        SetAmountFieldFormat(field, dec);
        field.props().displayWidth = 14;
    }
    work.field(kFlag).props().visible = false;
    // NEW rows carry only a quantity and TOT rows only the two amounts; each list names figures
    // that kind of row leaves empty.
    BlankZeroFigures(work, {kInprc, kAmt1, kBomQty, kAmt2},
                     [](Table& t) { return RowFlagged(t, QStringLiteral("NEW")); });
    BlankZeroFigures(work, {kQty, kInprc, kBomQty},
                     [](Table& t) { return RowFlagged(t, QStringLiteral("TOT")); });
}

void BuildDirectMaterials(Table& work, const QDate& from, const QDate& to, const QString& project)
{
    const RunMonths months = CheckRunPeriod(from, to);
    // As the project stores it: a leading blank is part of its number.
    const QString chosen = TrimRight(project);
    // The period has been checked by now, so a rejected one never starts the cost run.
    const MaterialCostRun materials = RunMaterialCost(from, to);
    const std::shared_ptr<Database> db = DataDatabase().get();

    struct Prj {
        QString prdNo;
        std::array<double, 13> qty{};
    };
    std::map<QString, Prj> projects;   // the finished-product projects with production
    QStringList fields = {acprj::kPrjNo, acprj::kPrdNo, acprj::kIsPrd};
    for (int m = 1; m <= 12; ++m)
        fields << acprj::kQty[m];
    Query q(db, acprj::kTable);
    q.select(fields);
    if (!chosen.isEmpty())
        q.where(Cond::eq(acprj::kPrjNo, chosen));
    q.forEach([&](const QVariantList& r) {
        if (!r.at(2).toBool())
            return;
        Prj p;
        p.prdNo = r.at(1).toString().trimmed();
        // Three fields precede the quantities, so month 1 sits at index 3 and month 12 at index
        // 14.
        for (int m = 1; m <= 12; ++m)
            p.qty[size_t(m)] = r.at(2 + m).toDouble();
        // The test is on the period's sum: a project with 5 made in one month and 5 taken back in
        // the next is left out. The key stays untrimmed because the bill of materials is matched
        // on it exactly.
        if (!IsZeroAt(QuantityDecimals, SumMonthQuantities(p.qty, months.from, months.to)))
            projects.emplace(r.at(0).toString(), p);
    });

    // The collection ("_DIRMAT"): project and material.
    struct Dir {
        double bomQty = 0, qty = 0, inprc = 0, amt1 = 0, amt2 = 0;
    };
    // Ordering by project, then material, keeps a project's rows together for the output loop. If
    // a pair occurs twice in the bill, the last row read sets its quantity.
    std::map<std::pair<QString, QString>, Dir> dir;
    Query(db, amatm::kTable)
        .select({amatm::kPrjNo, amatm::kMatNo, amatm::kBomQty})
        .forEach([&](const QVariantList& r) {
            if (projects.count(r.at(0).toString()))
                dir[{r.at(0).toString(), r.at(1).toString()}].bomQty = r.at(2).toDouble();
        });

    WorkRowWriter out(work, QStringLiteral("_F4E3R"), DirectMaterialFields());
    const int qd = QuantityDecimals, ad = AmountDecimals;
    for (int i = months.from; i <= months.to; ++i) {
        // The price list is indexed from 0, so January is entry 0.
        const QHash<QString, double>& prices = materials.monthPrices.at(size_t(i - 1));
        for (auto& [key, d] : dir) {
            const auto& [prj, mat] = key;
            if (mat == YearClosedItem)
                continue;
            out.step(QStringLiteral("%1 整理中...").arg(mat));
            const double q = SumMonthQuantities(projects.at(prj).qty, i, i);
            const auto it = prices.constFind(mat);
            // A material without a price for the month is reported and the run goes on with price
            // 0; the message can return for each project and month concerned.
            if (it == prices.cend())
                ShowMsg(mat, 2);
            const double p = it == prices.cend() ? 0 : *it;
            const double u = RoundAmount(qd, d.bomQty * q);
            // The price is overwritten each month while the amounts add up. With 2 per unit, 10
            // units at price 3 and then 20 units at price 4, the row ends with price 4, amt1 60 +
            // 160 = 220 and amt2 6 + 8 = 14.
            d.inprc = p;
            d.qty += u;
            d.amt1 += RoundAmount(ad, u * p);
            d.amt2 += RoundAmount(ad, p * d.bomQty);
        }
    }

    double grand1 = 0, grand2 = 0;
    // Only the inner loop advances the iterator, one project per outer turn. It must step over the
    // year-closing item too, or the outer loop would not end.
    for (auto it = dir.cbegin(); it != dir.cend();) {
        const QString prj = it->first.first;
        // The lookup cannot fail, because only keys found in projects entered the collection.
        const Prj& p = projects.at(prj);
        const double total = SumMonthQuantities(p.qty, months.from, months.to);
        out.add({QStringLiteral("品名") + PadRight(prj, 9) + DbcsPadRight(p.prdNo, 19) + QStringLiteral("生产数量"), total,
                 QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("NEW")});
        double s1 = 0, s2 = 0;
        for (; it != dir.cend() && it->first.first == prj; ++it) {
            const QString& mat = it->first.second;
            const Dir& d = it->second;
            if (mat == YearClosedItem)
                continue;
            out.add({QStringLiteral("     ") + mat, RoundAmount(qd, d.bomQty * total), d.inprc, d.amt1, d.bomQty, d.amt2,
                     QString()});
            // Subtotals add the same rounded amounts the detail rows show, so the printed lines
            // agree with them.
            s1 += d.amt1;
            s2 += d.amt2;
        }
        out.add({QStringLiteral("小计：") + p.prdNo, QVariant(), QVariant(), s1, QVariant(), s2, QStringLiteral("TOT")});
        grand1 += s1;
        grand2 += s2;
    }
    // An empty result gets no grand total line.
    if (out.rows() > 0)
        out.add({QStringLiteral("【总   计】"), QVariant(), QVariant(), grand1, QVariant(), grand2, QStringLiteral("TOT")});
    out.finish();
    ApplyDirectMaterialFormats(work);
}

} // namespace qw
