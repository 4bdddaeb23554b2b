/*
 * Works out what was sold, for how much and at what cost, and fills three work tables: by sales
 * line, by product, and the products whose two cost figures differ. Each build() first calls
 * RunGoodsCost, since the unit costs come from that run. CollectMarginLines turns voucher lines
 * into signed quantities and amounts; the detail uses them line by line, while
 * MarginTotals::collect adds them up for the other two tables. Both paths split assembled products
 * into members through Products. Rows go out through a WorkRowWriter, and formats are set after
 * its finish().
 */
#include "reports/analysis/stockcost/GrossMargin.h"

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
#include "reports/analysis/stockcost/StockCostScan.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>

namespace qw {

namespace {

// inprc serves as the unit cost when the run has no row for an item. The number paired with a
// member is its quantity in one assembly.
struct ProductInfo {
    QString unit;
    double inprc = 0;
    bool isAsm = false;
    std::vector<std::pair<QString, double>> members;   // APRDM key order
};

// The product master rows and the members of the assembled ones.
class Products {
public:
    Products()
    {
        const auto db = DataDatabase().get();
        Query(db, acprd::kTable)
            .select({acprd::kPrdNo, acprd::kUnit, acprd::kInprc, acprd::kIsAsm})
            .forEach([this](const QVariantList& r) {
                ProductInfo& p = m_rows[r.at(0).toString().trimmed()];
                p.unit = r.at(1).toString().trimmed();
                p.inprc = r.at(2).toDouble();
                p.isAsm = r.at(3).toBool();
            });
        // Read second, because members are attached just to products already loaded and flagged as
        // assembled; the others are passed over.
        Query(db, aprdm::kTable)
            .select({aprdm::kPrdNo, aprdm::kAsmPrd, aprdm::kAsmQty})
            .orderBy(aprdm::kPrdNo)
            .orderBy(aprdm::kAsmPrd)
            .forEach([this](const QVariantList& r) {
                const auto it = m_rows.find(r.at(0).toString().trimmed());
                if (it != m_rows.end() && it->isAsm)
                    it->members.emplace_back(r.at(1).toString().trimmed(), r.at(2).toDouble());
            });
    }
    // Missing products: empty unit, cost 0, not assembled.
    const ProductInfo& operator[](const QString& no) const
    {
        // Static, so that the reference handed out for an unknown number stays valid after the
        // call.
        static const ProductInfo none;
        const auto it = m_rows.constFind(no);
        return it == m_rows.constEnd() ? none : *it;
    }
    // An assembled product without members is sold as it stands.
    static bool split(const ProductInfo& p) { return p.isAsm && !p.members.empty(); }

private:
    QHash<QString, ProductInfo> m_rows;
};

// The engine's unit cost of an item, else the fallback.
double UnitCost(const GoodsCostRun& run, const QString& item, double fallback)
{
    const GoodsTotals* r = run.find(item);
    // A row in the run wins even when its unit cost comes out as 0 or negative; the fallback is
    // for items without a row.
    return r ? GoodsUnitCost(*r) : fallback;
}

double roundedAmount(double x) { return RoundAmount(AmountDecimals, x); }

using T = FieldType;

// The detail and the analysis show their columns alike; which rows leave
// their zero quantities and prices blank is theirs to say.
void formatMarginColumns(Table& work, const std::function<bool(Table&)>& blank)
{
    using namespace margindetailrows;
    // Looks the fields up by the detail's names, so the analysis table has to name these columns
    // the same.
    const auto fmt = [&work](const QString& f, int decimals) {
        SetAmountFieldFormat(work.field(f), decimals);
        work.field(f).props().displayWidth = 14;
    };
    fmt(kQty, QuantityDecimals);
    fmt(kAsmQty, QuantityDecimals);
    fmt(kPrice, PriceDecimals);
    for (const QString& f : {kJramt, kInprc, kOuCst})
        fmt(f, AmountDecimals);
    // kJramt and kOuCst are not in these lists, so their zeros stay visible unless the caller
    // blanks them, as the detail does for kJramt.
    BlankZeroAmounts(work, {kQty, kAsmQty}, QuantityDecimals, blank);
    BlankZeroAmounts(work, {kPrice}, PriceDecimals, blank);
    BlankZeroAmounts(work, {kInprc}, AmountDecimals, blank);
}

} // namespace

// The lines come out by kind first and in the order of the scan within a kind, not sorted by
// product. A blank product takes in every line of the three roles; otherwise the match is exact,
// including case.
std::vector<MarginLine> CollectMarginLines(const QDate& from, const QDate& to, const QString& product)
{
    const QVariantMap p = ReadAccountingParams();
    // The product as stored, as the lines name it.
    const QString filter = TrimRight(product);
    std::vector<MarginLine> out;
    const QString* const roles[] = {&accpar::kSbj44101, &accpar::kSbj44102, &accpar::kSbj44104};
    for (int kind = 0; kind < 3; ++kind) {
        ForEachRoleLine(DataDatabase().get(), RoleMatchText(p, *roles[kind]), from, to,
                        [&](const StockLine& l) {
                            if (!filter.isEmpty() && l.item != filter)
                                return;
                            MarginLine m;
                            m.prdNo = l.item;
                            m.jrnNo = l.jrnNo;
                            m.date = l.date;
                            // Kind 0 counts the quantity, kind 1 takes it back and kind 2 concerns
                            // the amount alone. The amount is the negated jramt in each case: a
                            // kind 1 line with quantity 2 and jramt 60 becomes -2 and -60 and so
                            // lowers the product's sums.
                            m.qty = kind == 0 ? l.qty : kind == 1 ? -l.qty : 0;
                            m.amount = -l.jramt;
                            out.push_back(m);
                        });
    }
    return out;
}

// Works in two passes: the first adds the lines up per sold product and spreads the quantity over
// the members, the second makes a row of each pair of product and item. Selling 5 of an assembly
// of 2 A and 3 B gives a row for A with asmQty 10 and one for B with 15.
MarginTotals MarginTotals::collect(const GoodsCostRun& run, const QDate& from, const QDate& to, const QString& product)
{
    const Products products;
    struct Sold {
        double qty = 0, amount = 0;
        std::map<QString, double> members;   // item -> quantity
    };
    // Sorted by product number, which keeps the rows of a product together;
    // MarginAnalysisBuilder::build finds its groups by that.
    std::map<QString, Sold> sold;
    int steps = 0;
    for (const MarginLine& l : CollectMarginLines(from, to, product)) {
        if (++steps % 200 == 1)
            StepProgress(QStringLiteral("%1 整理中...").arg(l.jrnNo));
        Sold& s = sold[l.prdNo];
        s.qty += l.qty;
        s.amount += l.amount;
        const ProductInfo& p = products[l.prdNo];
        if (Products::split(p)) {
            for (const auto& [member, per] : p.members)
                s.members[member] += per * l.qty;
        } else {
            s.members[l.prdNo] += l.qty;
        }
    }
    MarginTotals t;
    for (const auto& [no, s] : sold) {
        const ProductInfo& p = products[no];
        const bool split = Products::split(p);
        bool first = true;
        for (const auto& [item, qty] : s.members) {
            MarginTotalRow r;
            r.prdNo = no;
            r.asmPrd = item;
            r.unit = p.unit;
            r.isAsm = split;
            r.first = first;
            // The sold quantity and amount stand on the first row of a product and are 0 on the
            // others, so adding up the rows counts them once.
            if (first) {
                r.qty = s.qty;
                r.jramt = s.amount;
            }
            r.asmQty = qty;
            r.inprc = UnitCost(run, item, p.inprc);
            // Members and plain products alike at the amount decimals, so that
            // the stock analysis's cost compares with no rounding residue.
            r.ouCst = roundedAmount(r.asmQty * r.inprc);
            t.rows.push_back(r);
            first = false;
        }
    }
    return t;
}

// Adds over the products sold, because an item can be sold by itself and also as a member of
// several assemblies. An item without rows gives 0.
double MarginTotals::costOf(const QString& item) const
{
    double c = 0;
    for (const MarginTotalRow& r : rows)
        if (r.asmPrd.compare(item, Qt::CaseInsensitive) == 0)
            c += r.ouCst;
    return c;
}

// ---------------------------------------------------------------- detail

MarginDetailBuilder::MarginDetailBuilder(Table& work) : m_work(work) {}

// The values in each out.add() call of build() follow this order; a field added or moved here
// needs the same change there.
QList<FieldDef> MarginDetailBuilder::fields()
{
    using namespace margindetailrows;
    return {{kPrdNo, T::String, 18}, {kQty, T::Float},          {kPrice, T::Float},
            {kJramt, T::Float},       {kJrnNo, T::String, 9},   {kAsmPrd, T::String, 18},
            {kInprc, T::Float},       {kAsmQty, T::Float},      {kUnit, T::String, 4},
            {kOuCst, T::Float},      {kFlag, T::String, 10}};
}

void MarginDetailBuilder::applyFormats(Table& work)
{
    using namespace margindetailrows;
    // Lets the formats be requested for a table that has not been opened yet, where there are no
    // fields to set.
    if (!work.isOpen())
        return;
    // Subtotal rows and continuation rows leave their zero quantities and prices blank.
    formatMarginColumns(work, [](Table& t) {
        return IsTotFlagRow(t, kFlag) || t.field(kPrdNo).asString().trimmed().isEmpty();
    });
    // Concerns continuation rows alone: a subtotal row carries its product number, so an amount of
    // 0 stays visible there.
    BlankZeroAmounts(work, {kJramt}, AmountDecimals,
                     [](Table& t) { return t.field(kPrdNo).asString().trimmed().isEmpty(); });
}

void MarginDetailBuilder::build(const QDate& from, const QDate& to, const QString& product)
{
    const GoodsCostRun run = RunGoodsCost(from, to);
    WorkRowWriter out(m_work, QStringLiteral("_F4F3R"), fields());
    const Products products;
    struct Dtl {
        QString prdNo, jrnNo, asmPrd, unit;
        double qty = 0, price = 0, jramt = 0, inprc = 0, asmQty = 0;
        bool isAsm = false;
    };
    // Gathered in memory first, since the lines arrive by kind and have to be sorted by product
    // before groups and subtotals can be written.
    std::vector<Dtl> dtl;
    for (const MarginLine& l : CollectMarginLines(from, to, product)) {
        out.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
        const ProductInfo& p = products[l.prdNo];
        Dtl d;
        d.prdNo = l.prdNo;
        d.qty = l.qty;
        // A line without a quantity, such as one of kind 2, gets price 0 instead of a division by
        // zero. The price is shown positive: -2 pieces for -60 give 30.
        d.price = IsZeroAt(QuantityDecimals, l.qty) ? 0 : RoundAmount(PriceDecimals, std::abs(l.amount / l.qty));
        d.jramt = l.amount;
        d.jrnNo = l.jrnNo;
        d.unit = p.unit;
        d.inprc = p.inprc;
        if (Products::split(p)) {
            d.isAsm = true;
            bool first = true;
            for (const auto& [member, per] : p.members) {
                // The first member's row carries the quantity, price, amount and journal number of
                // the sales line; the others start from an empty Dtl. The sales amount is
                // therefore held once, however many members there are.
                Dtl m = first ? d : Dtl{};
                m.prdNo = l.prdNo;
                m.asmPrd = member;
                m.inprc = p.inprc;
                m.unit = p.unit;
                m.isAsm = true;
                m.asmQty = per * l.qty;
                dtl.push_back(m);
                first = false;
            }
        } else {
            d.asmPrd = l.prdNo;
            d.asmQty = l.qty;
            dtl.push_back(d);
        }
    }
    // Product order, lines in the order they came within a product.
    std::stable_sort(dtl.begin(), dtl.end(), [](const Dtl& a, const Dtl& b) { return a.prdNo < b.prdNo; });

    double totalAmount = 0, totalCost = 0;
    // Goes group by group: i is the first row of a product and end is one past its last. This
    // needs the sort above, without which a product could fall into several groups.
    for (size_t i = 0; i < dtl.size();) {
        size_t end = i;
        while (end < dtl.size() && dtl[end].prdNo == dtl[i].prdNo)
            ++end;
        double amount = 0, cost = 0;
        for (size_t k = i; k < end; ++k) {
            const Dtl& d = dtl[k];
            const double unit = UnitCost(run, d.asmPrd, d.inprc);
            // Not rounded here, while MarginTotals::collect rounds the cost of each row: 3 pieces
            // at 3.333 are 9.999 here and 10.00 there at two decimals.
            const double c = d.asmQty * unit;
            cost += c;
            if (!d.jrnNo.isEmpty())
                amount += d.jramt;
            // Rows after the first leave the product number empty, and applyFormats recognises
            // continuation rows by that.
            if (k == i)
                out.add({d.prdNo, d.qty, d.price, d.jramt, d.jrnNo, d.asmPrd, unit, d.asmQty, d.unit, c, QString()});
            else
                out.add({QString(), 0.0, 0.0, 0.0, d.jrnNo, d.asmPrd, unit, d.asmQty, d.unit, c, QString()});
        }
        totalAmount += amount;
        totalCost += cost;
        // A plain product with a single row gets no subtotal, which would just repeat that row.
        if (dtl[i].isAsm || end - i > 1)
            out.add({dtl[i].prdNo, 0.0, 0.0, amount, QString(), MarginSubtotalCaption, 0.0, 0.0, QString(), cost,
                     QStringLiteral("TOT")});
        i = end;
    }
    // Without sales lines the table stays empty, unlike the analysis, which writes its total row
    // in any case.
    if (out.rows() > 0)
        out.add({MarginTotalCaption, 0.0, 0.0, totalAmount, QString(), QString(), 0.0, 0.0, QString(), totalCost,
                 QStringLiteral("TOT")});
    out.finish();
    applyFormats(m_work);
}

// ---------------------------------------------------------------- analysis

MarginAnalysisBuilder::MarginAnalysisBuilder(Table& work) : m_work(work) {}

QList<FieldDef> MarginAnalysisBuilder::fields()
{
    using namespace marginanalysisrows;
    return {{kPrdNo, T::String, 18}, {kQty, T::Float},     {kPrice, T::Float},  {kJramt, T::Float},
            {kAsmPrd, T::String, 18}, {kInprc, T::Float},  {kAsmQty, T::Float}, {kUnit, T::String, 4},
            {kOuCst, T::Float},      {kFlag, T::String, 10}};
}

void MarginAnalysisBuilder::applyFormats(Table& work)
{
    if (!work.isOpen())
        return;
    formatMarginColumns(work, [](Table& t) { return IsTotFlagRow(t, marginanalysisrows::kFlag); });
}

// Takes the rows of MarginTotals::collect as they come, already grouped by product, and needs no
// sort of its own.
void MarginAnalysisBuilder::build(const QDate& from, const QDate& to, const QString& product)
{
    const GoodsCostRun run = RunGoodsCost(from, to);
    WorkRowWriter out(m_work, QStringLiteral("_F4F4R"), fields());
    const MarginTotals totals = MarginTotals::collect(run, from, to, product);
    double qty = 0, amount = 0, cost = 0;
    for (size_t i = 0; i < totals.rows.size();) {
        size_t end = i;
        while (end < totals.rows.size() && totals.rows[end].prdNo == totals.rows[i].prdNo)
            ++end;
        const MarginTotalRow& head = totals.rows[i];
        // Signed and unrounded, unlike the price in the detail: 4 pieces for 100 give 25, and 2
        // pieces for -10 give -5.
        const double price = IsZeroAt(QuantityDecimals, head.qty) ? 0 : head.jramt / head.qty;
        double productCost = 0;
        for (size_t k = i; k < end; ++k) {
            const MarginTotalRow& r = totals.rows[k];
            productCost += r.ouCst;
            if (k == i)
                out.add({r.prdNo, r.qty, price, r.jramt, r.asmPrd, r.inprc, r.asmQty, r.unit, r.ouCst, QString()});
            else
                out.add({QString(), 0.0, 0.0, 0.0, r.asmPrd, r.inprc, r.asmQty, r.unit, r.ouCst, QString()});
        }
        // Counts the products sold and not their members: 5 assemblies add 5 here, whatever they
        // consist of.
        qty += head.qty;
        amount += head.jramt;
        cost += productCost;
        // collect() sets isAsm only for products it split, so a plain product, which has one row,
        // gets no subtotal.
        if (head.isAsm)
            out.add({MarginSubtotalCaption, 0.0, 0.0, head.jramt, QString(), 0.0, 0.0, QString(), productCost,
                     QStringLiteral("TOT")});
        i = end;
    }
    out.add({MarginTotalCaption, qty, 0.0, amount, QString(), 0.0, 0.0, QString(), cost, QStringLiteral("TOT")});
    out.finish();
    applyFormats(m_work);
}

// ---------------------------------------------------------------- differences

CostDifferenceBuilder::CostDifferenceBuilder(Table& work) : m_work(work) {}

QList<FieldDef> CostDifferenceBuilder::fields()
{
    using namespace costdifferencerows;
    return {{kPrdNo, T::String, 18}, {kOuCst, T::Float}, {kCost, T::Float},
            {kDiff, T::Float},        {kRemark, T::String, 18}, {kFlag, T::String, 10}};
}

void CostDifferenceBuilder::applyFormats(Table& work)
{
    using namespace costdifferencerows;
    if (!work.isOpen())
        return;
    // No zeros are blanked in this table, so a cost of 0 on one side of a difference can be read
    // as such.
    for (const QString& f : {kOuCst, kCost, kDiff}) {
        SetAmountFieldFormat(work.field(f), AmountDecimals);
        work.field(f).props().displayWidth = 14;
    }
}

// Compares two ways to the cost of sales: the engine's ouCst, which is what remains after the
// closing stock is valued, and the quantities of the sales lines times the unit cost. The empty
// product passed to collect() takes in all products, to match the rows of the run.
void CostDifferenceBuilder::build(const QDate& from, const QDate& to)
{
    const GoodsCostRun run = RunGoodsCost(from, to);
    WorkRowWriter out(m_work, QStringLiteral("_F4F5R"), fields());
    const MarginTotals totals = MarginTotals::collect(run, from, to, QString());
    QHash<QString, double> costs;
    // Keyed in upper case so that items match regardless of case, as in costOf(). Adding up once
    // here spares a scan of the total rows for each product of the run.
    for (const MarginTotalRow& r : totals.rows)
        costs[r.asmPrd.toUpper()] += r.ouCst;
    double engineTotal = 0, costTotal = 0;
    for (const GoodsTotals& g : run.rows) {
        out.step(QStringLiteral("%1 整理中...").arg(g.prdNo));
        // value() gives 0 for a product without sales rows, so its whole engine cost then appears
        // as the difference.
        const double cost = costs.value(g.prdNo.toUpper());
        // Products that agree at the amount decimals are left out before the totals are added, so
        // the total row covers just the listed ones. At two decimals, 60.00 against 59.98 is
        // listed with a difference of 0.02.
        if (IsZeroAt(AmountDecimals, g.ouCst - cost))
            continue;
        out.add({g.prdNo, g.ouCst, cost, g.ouCst - cost, QString(), QString()});
        engineTotal += g.ouCst;
        costTotal += cost;
    }
    // Written only when a product was listed; full agreement leaves the table without rows.
    if (out.rows() > 0)
        out.add({MarginTotalCaption, engineTotal, costTotal, engineTotal - costTotal, QString(), QStringLiteral("TOT")});
    out.finish();
    applyFormats(m_work);
}

} // namespace qw
