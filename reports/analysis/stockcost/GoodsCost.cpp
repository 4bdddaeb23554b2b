/*
 * Turns voucher lines into one row of quantities, amounts and cost per product, a month at a time.
 * RunGoodsCost builds one GoodsMonths, which reads the account roles and the product master once,
 * and hands WalkCostTables a callback that computes a month and one that writes a table. Within a
 * month, lines are booked by role, assembled products are dissolved into their members and the
 * month before is carried in. Only then is the cost worked out, because cost() needs the opening
 * figures and the movements in place. GoodsUnitCost derives a unit cost from a finished row
 * afterwards.
 */
#include "reports/analysis/stockcost/GoodsCost.h"

#include "frame/catalogue/CatalogueAnalysis.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/stockcost/CostRunTables.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

namespace qw {

namespace {

using NumberField = CostNumber<GoodsTotals>;

// Every number of a row, as the tables store them.
const NumberField kNumbers[] = {
    {invtot::kBegQty, &GoodsTotals::begQty}, {invtot::kBegAmt, &GoodsTotals::begAmt}, {invtot::kNowprice, &GoodsTotals::nowPrice},
    {invtot::kInQty, &GoodsTotals::inQty}, {invtot::kInAmt, &GoodsTotals::inAmt}, {invtot::kInrQty, &GoodsTotals::inrQty},
    {invtot::kInrAmt, &GoodsTotals::inrAmt}, {invtot::kIndQty, &GoodsTotals::indQty}, {invtot::kIndAmt, &GoodsTotals::indAmt},
    {invtot::kOuQty, &GoodsTotals::ouQty}, {invtot::kOuAmt, &GoodsTotals::ouAmt}, {invtot::kOuCst, &GoodsTotals::ouCst},
    {invtot::kOurQty, &GoodsTotals::ourQty}, {invtot::kOurAmt, &GoodsTotals::ourAmt}, {invtot::kCorQty, &GoodsTotals::corQty},
    {invtot::kCorAmt, &GoodsTotals::corAmt}, {invtot::kPrdQty, &GoodsTotals::prdQty}, {invtot::kPrdAmt, &GoodsTotals::prdAmt},
    {invtot::kAdjQty, &GoodsTotals::adjQty}, {invtot::kAdjAmt, &GoodsTotals::adjAmt}, {invtot::kBadQty, &GoodsTotals::badQty},
    {invtot::kBadAmt, &GoodsTotals::badAmt}, {invtot::kEndQty, &GoodsTotals::endQty}, {invtot::kEndAmt, &GoodsTotals::endAmt},
};

// The movements added up over the months of a period.
const std::vector<double GoodsTotals::*> kSummed = {
    &GoodsTotals::inQty,  &GoodsTotals::inAmt,  &GoodsTotals::inrQty, &GoodsTotals::inrAmt, &GoodsTotals::indQty,
    &GoodsTotals::indAmt, &GoodsTotals::ouQty,  &GoodsTotals::ouAmt,  &GoodsTotals::ouCst,  &GoodsTotals::ourQty,
    &GoodsTotals::ourAmt, &GoodsTotals::corQty, &GoodsTotals::corAmt, &GoodsTotals::prdQty, &GoodsTotals::prdAmt,
    &GoodsTotals::adjQty, &GoodsTotals::adjAmt, &GoodsTotals::badQty, &GoodsTotals::badAmt};

// The pairs an assembled product hands on to its members.
const std::pair<double GoodsTotals::*, double GoodsTotals::*> kAssembled[] = {
    {&GoodsTotals::inQty, &GoodsTotals::inAmt},   {&GoodsTotals::inrQty, &GoodsTotals::inrAmt},
    {&GoodsTotals::indQty, &GoodsTotals::indAmt}, {&GoodsTotals::ouQty, &GoodsTotals::ouAmt},
    {&GoodsTotals::ourQty, &GoodsTotals::ourAmt}, {&GoodsTotals::corQty, &GoodsTotals::corAmt}};

using Rows = std::map<QString, GoodsTotals>;

// The opening figures and price of a product master row, which fromMaster() copies into a new row.
struct Product {
    QString desp1;
    double begQty = 0, begAmt = 0, inprc = 0;
    bool isAsm = false;
};

// One member of an assembled product. Its share of the amounts is inprc times qty, measured
// against the sum of amt over the members.
struct Member {
    QString asmPrd;
    double qty = 0, inprc = 0, amt = 0;
};

// Holds the settings and master data of a run but no month's figures: step() returns a month as
// new Rows and takes the month before as an argument, so the caller has to go through the months
// in order.
class GoodsMonths {
public:
    GoodsMonths()
        : m_db(DataDatabase().get())
    {
        const QVariantMap p = ReadAccountingParams();
        // The list order fixes the role numbers: index 0 is role 1, and the stock account added
        // below becomes role 7. line() switches on these numbers, so a field moved here would book
        // its lines into other columns.
        for (const QString& f : {accpar::kSbj44101, accpar::kSbj44102, accpar::kSbj45201, accpar::kSbj45203,
                                 accpar::kSbj45204, accpar::kSbj44104})
            m_roles << RoleMatchText(p, f);
        m_roles << RoleMatchText(p, accpar::kSbj1200, true);
        m_countAccount = RoleMatchText(p, accpar::kSbj1299);
        m_scrapAccount = RoleMatchText(p, accpar::kSbj1288);
        // Direct mode: kSbj45201 is blank and kSbj1200 is filled. line() then drops role 7 lines
        // that are not on the debit side, and cost() rounds ouCst.
        m_direct = p.value(accpar::kSbj45201).toString().trimmed().isEmpty() &&
                   !p.value(accpar::kSbj1200).toString().trimmed().isEmpty();
        // True when role 1 has an account. Together with m_direct it decides whether cost() takes
        // corQty off the closing quantity.
        m_salesSet = m_roles.at(0) != NoRoleAccount;

        Query(m_db, acprd::kTable)
            .select({acprd::kPrdNo, acprd::kDesp1, acprd::kBegQty, acprd::kBegAmt,
                     acprd::kInprc, acprd::kIsAsm})
            .forEach([this](const QVariantList& r) {
                m_products.insert(r.at(0).toString(),
                                  Product{r.at(1).toString(), r.at(2).toDouble(), r.at(3).toDouble(), r.at(4).toDouble(),
                                          r.at(5).toBool()});
            });
        // Sorted by member number, so that the member which comes last, and takes the rounding
        // remainder in assemble(), does not depend on the order of storage.
        Query(m_db, aprdm::kTable)
            .select({aprdm::kPrdNo, aprdm::kAsmPrd, aprdm::kAsmQty, aprdm::kInprc,
                     aprdm::kAsmAmt})
            .orderBy(aprdm::kPrdNo).orderBy(aprdm::kAsmPrd)
            .forEach([this](const QVariantList& r) {
                m_members[r.at(0).toString()].push_back(
                    Member{r.at(1).toString(), r.at(2).toDouble(), r.at(3).toDouble(), r.at(4).toDouble()});
            });
        Query(m_db, acprj::kTable)
            .select({acprj::kPrdNo})
            .where(Cond::eq(acprj::kIsPrd, true))
            .forEach([this](const QVariantList& r) { m_finished.insert(r.at(0).toString()); });
    }

    bool direct() const { return m_direct; }

    // One month (or its part from `start` to `end`) carried on from `previous`.
    Rows step(const QDate& start, const QDate& end, const Rows* previous, StockCostProgress& progress)
    {
        Rows rows;
        for (int role = 1; role <= 7; ++role)
            ForEachRoleLine(m_db, m_roles.at(role - 1), start, end, [&](const StockLine& l) {
                progress.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
                line(rows, role, l);
            });
        // Only a first month has no month before it. Products with opening figures but no line get
        // their row here, so a plain product with 5 pieces in stock and no movement still reaches
        // the result.
        if (!previous)
            for (auto it = m_products.cbegin(); it != m_products.cend(); ++it)
                if ((it->begQty != 0 || it->begAmt != 0) && !rows.count(it.key()))
                    rows.emplace(it.key(), fromMaster(it.key()));
        assemble(rows);
        for (auto& [no, r] : rows)
            if (m_finished.contains(no))
                r.isPrd = true;
        // Runs after assemble(), which may have added rows for members, and before cost(), which
        // reads the opening quantity and amount.
        if (previous)
            CarryMonthBefore(rows, *previous, &GoodsTotals::prdNo,
                             [](GoodsTotals& r, const GoodsTotals& before) { r.isPrd = before.isPrd; });
        for (auto& [no, r] : rows)
            if (no != YearClosedItem)
                cost(r);
        return rows;
    }

private:
    // A number unknown to the master gives a row with just prdNo set and its figures at zero.
    GoodsTotals fromMaster(const QString& no) const
    {
        GoodsTotals t;
        t.prdNo = no;
        const auto it = m_products.constFind(no);
        if (it != m_products.cend()) {
            t.desp1 = it->desp1;
            t.begQty = it->begQty;
            t.begAmt = it->begAmt;
            t.nowPrice = it->inprc;
            t.isAsm = it->isAsm;
        }
        return t;
    }

    // Creates the row on first use, with the master's opening figures. Inserting into a std::map
    // leaves iterators and references valid, which assemble() relies on when it calls this inside
    // its loop.
    GoodsTotals& rowOf(Rows& rows, const QString& no) const
    {
        auto it = rows.find(no);
        if (it == rows.end())
            it = rows.emplace(no, fromMaster(no)).first;
        return it->second;
    }

    // Books one line into the columns of its role, with the sign taken from the net amount. In
    // role 1 a net of -500 with quantity 5 gives ouQty +5 and ouAmt +500, while a net of 200 with
    // quantity 2 gives -2 and -200. Roles 2 and 3 turn the quantity for a net below zero; roles 4
    // and 5 take it as stored.
    void line(Rows& rows, int role, const StockLine& l) const
    {
        if (l.item == YearClosedItem)
            return;
        // The dropped role 7 lines are not needed for the cost of sales, which cost() finds as a
        // remainder.
        if (m_direct && ((role == 7 && !l.debitSide()) || ((role == 1 || role == 2) && l.jramt > 0)))
            return;
        // Only products of the master move stock: a line whose description
        // names none (the income closing's text, a sales line typed without a
        // product) is bookkeeping on the account, not a movement of goods.
        if (!m_products.contains(l.item))
            return;
        GoodsTotals& r = rowOf(rows, l.item);
        const double n = l.net();
        double q = l.qty;
        switch (role) {
        case 1:
            if (n > 0)
                q = -q;
            r.ouQty += q;
            r.ouAmt -= n;
            break;
        case 2:
            if (n < 0)
                q = -q;
            r.ourQty += q;
            r.ourAmt += n;
            break;
        case 3:
            if (n < 0)
                q = -q;
            r.inQty += q;
            r.inAmt += n;
            break;
        case 4:
            r.inrQty += q;
            r.inrAmt -= n;
            break;
        case 5:
            r.indQty += q;
            r.indAmt -= n;
            break;
        case 6:
            // Changes the amount alone; the quantity of such a line is not counted.
            r.ourAmt += n;
            break;
        default:
            // When StockAccountLine returns true, nothing more is booked for the line. What is
            // left counts as goods coming in, where forceDc turns the quantity round but not the
            // net amount.
            if (StockAccountLine(r, l, m_countAccount, m_scrapAccount, m_direct))
                break;
            if (l.forceDc)
                q = -q;
            r.inQty += q;
            r.inAmt += n;
        }
    }

    // Assembled products hand their movements on to their members and go:
    // quantities by the member quantity, amounts by the member's share of the
    // assembly's value, the rounding remainder on the last member.
    void assemble(Rows& rows) const
    {
        for (auto it = rows.begin(); it != rows.end();) {
            if (!it->second.isAsm) {
                ++it;
                continue;
            }
            // A copy, since its figures are needed for each member while the rows are being
            // changed.
            const GoodsTotals kept = it->second;
            const auto mit = m_members.constFind(it->first);
            if (mit != m_members.cend() && !mit->empty()) {
                const std::vector<Member>& members = *mit;
                double total = 0;
                for (const Member& m : members)
                    total += m.amt;
                std::array<double, 6> shares{};
                GoodsTotals* last = nullptr;
                for (const Member& m : members) {
                    // With 2 pieces at 30, 1 piece at 40 and a total of 100, the shares are 0.6
                    // and 0.4. A total of 0 gives no shares, which leaves the whole amount to the
                    // last member as remainder.
                    const double s = total == 0 ? 0 : m.inprc * m.qty / total;
                    GoodsTotals& r = rowOf(rows, m.asmPrd);
                    for (size_t i = 0; i < std::size(kAssembled); ++i) {
                        const auto [qf, af] = kAssembled[i];
                        r.*qf += RoundAmount(QuantityDecimals, kept.*qf * m.qty);
                        const double share = RoundAmount(AmountDecimals, kept.*af * s);
                        r.*af += share;
                        shares[i] += share;
                    }
                    last = &r;
                }
                // An amount of 100 split into three equal shares gives 33.33 each at two decimals,
                // so the last member takes the other 0.01 and the sum stays 100. Quantities get no
                // such correction.
                for (size_t i = 0; i < std::size(kAssembled); ++i) {
                    const auto af = kAssembled[i].second;
                    last->*af += kept.*af - shares[i];
                }
            }
            // erase() returns the next row, so the iterator must not be advanced as well.
            it = rows.erase(it);
        }
    }

    // Example: opening 10 for 100, purchases of 10 for 140, 5 sold. avail is 20, p is 240 / 20 =
    // 12, the closing quantity of 15 is worth 180, and ouCst is the rest, 100 + 140 - 180 = 60.
    void cost(GoodsTotals& r) const
    {
        const int qd = QuantityDecimals, ad = AmountDecimals;
        const double avail = r.begQty + r.inQty - r.inrQty;
        double p;
        // The price is the average when there is a purchase amount, else the opening's unit price,
        // else the nowPrice already in the row. The IsZeroAt tests keep tiny floating-point
        // residues from serving as divisors.
        if (!IsZeroAt(qd, avail))
            p = !IsZeroAt(ad, r.inAmt) ? (r.begAmt + r.inAmt - r.inrAmt - r.indAmt) / avail
                : !IsZeroAt(qd, r.begQty) ? std::fabs(r.begAmt / r.begQty)
                                          : r.nowPrice;
        else
            p = RoundAmount(qd, r.begQty) > 0 ? r.begAmt / r.begQty : r.nowPrice;
        p = std::fabs(p);
        double c = avail - r.ouQty + r.ourQty;
        if (!(m_direct && m_salesSet))
            c -= r.corQty;
        double v;
        // Without a movement in these quantities the closing value is the opening amount
        // unchanged, so an amount booked without a quantity goes into ouCst and not into stock.
        if (IsZeroAt(qd, r.inQty) && IsZeroAt(qd, r.inrQty) && IsZeroAt(qd, r.ouQty) && IsZeroAt(qd, r.ourQty) &&
            IsZeroAt(qd, r.corQty))
            v = r.begAmt;
        else
            v = RoundAmount(ad, p * c);
        r.ouCst = r.begAmt + r.inAmt - r.inrAmt - r.indAmt - v - r.corAmt;
        if (m_direct)
            r.ouCst = RoundAmount(ad, r.ouCst);
        // Applied once ouCst is fixed, so these columns change the closing figures and price but
        // not the cost of sales. From 15 pieces worth 180, a badQty of 1 and badAmt of 12 leave 14
        // worth 168, still at 12.
        if (!IsZeroAt(qd, r.adjQty) || !IsZeroAt(ad, r.adjAmt) || !IsZeroAt(qd, r.badQty) || !IsZeroAt(ad, r.badAmt)) {
            c += r.adjQty - r.badQty;
            v += r.adjAmt - r.badAmt;
            if (!IsZeroAt(qd, c) && !IsZeroAt(ad, v))
                p = std::fabs(v / c);
        }
        r.endQty = c;
        r.endAmt = v;
        r.nowPrice = RoundAmount(PriceDecimals, p);
    }

    std::shared_ptr<Database> m_db;
    QStringList m_roles;   // match texts of the roles 1 to 7
    QString m_countAccount, m_scrapAccount;
    bool m_direct = false;
    bool m_salesSet = false;
    QHash<QString, Product> m_products;
    QHash<QString, std::vector<Member>> m_members;
    QSet<QString> m_finished;
};

void writeRows(Database& temp, const TableDef& templ, const QString& name, const Rows& rows)
{
    // The column names and the values listed by the lambda correspond by position, so both have to
    // change together.
    WriteCostRows<GoodsTotals>(
        temp, templ, name,
        {invtot::kPrdNo, invtot::kDesp1, invtot::kIsAsm, invtot::kIsPrd},
        kNumbers, rows, [](const GoodsTotals& r) { return QVariantList{r.prdNo, r.desp1, r.isAsm, r.isPrd}; });
}

} // namespace

QString GoodsMonthTable(int month) { return GoodsLastMonthTable + QString::number(month); }

const GoodsTotals* GoodsCostRun::find(const QString& prdNo) const
{
    return FindCostRow(rows, &GoodsTotals::prdNo, prdNo);
}

GoodsCostRun RunGoodsCost(const QDate& from, const QDate& to)
{
    // Checked before the engine reads its data, so an unusable period ends the call with no work
    // table written.
    const RunMonths months = CheckRunPeriod(from, to);
    const std::shared_ptr<Database> year = DataDatabase().get();
    const std::shared_ptr<Database> temp = TempDatabase().get();
    const TableDef templ = year->tableDef(invtot::kTable);
    StockCostProgress progress;
    GoodsMonths engine;

    Rows result = WalkCostTables<GoodsTotals>(
        temp, months, to, GoodsResultTable, GoodsLastMonthTable, GoodsMonthTable,
        [&](const QDate& start, const QDate& end, const Rows* before) {
            return engine.step(start, end, before, progress);
        },
        [&](const QString& table, const Rows& rows) { writeRows(*temp, templ, table, rows); }, kSummed);

    GoodsCostRun run;
    run.from = from;
    run.to = to;
    run.rows.reserve(result.size());
    // Moves the rows out in the map's key order, which gives the product-number order of the run;
    // result must not be read after this.
    for (auto& [no, r] : result)
        run.rows.push_back(std::move(r));
    return run;
}

void ComputeGoodsTotals(Table& result, Table& previous, const QDate& from, const QDate& to)
{
    // Both objects may still be open on work tables that the run writes anew, so they are closed
    // first and opened again after it.
    result.close();
    previous.close();
    RunGoodsCost(from, to);
    OpenCostTables(result, previous, GoodsResultTable, GoodsLastMonthTable);
}

// Works on the movements in the row, so over several months it is the average of the whole period
// and can differ from nowPrice, which cost() sets month by month. Unlike there, the sign is kept.
double GoodsUnitCost(const GoodsTotals& r)
{
    const double avail = r.begQty + r.inQty - r.inrQty;
    if (!IsZeroAt(QuantityDecimals, avail))
        return (r.begAmt + r.inAmt - r.inrAmt - r.indAmt) / avail;
    if (RoundAmount(QuantityDecimals, r.begQty) > 0)
        return r.begAmt / r.begQty;
    return r.nowPrice;
}

// Refills just the numbers of the row, as the formula reads no text field. findKey moves the
// position of the result table. A null productRow gives 0 when there is no row to use.
double GoodsUnitCost(Table& result, Table* productRow, const QString& prdNo)
{
    if (result.isOpen() && result.findKey({prdNo})) {
        GoodsTotals r;
        for (const NumberField& f : kNumbers)
            r.*(f.member) = result.field(f.name).asFloat();
        return GoodsUnitCost(r);
    }
    return productRow ? productRow->field(acprd::kInprc).asFloat() : 0;
}

} // namespace qw
