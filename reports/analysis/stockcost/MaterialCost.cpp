/*
 * Costs the materials of the open year month by month and, from those results, the
 * finished-product projects. MaterialMonths loads accounts, materials, projects and bills once;
 * its step() gathers a span's voucher lines and standard usage into one row per material, then
 * prices each row and works out what remains. RunMaterialCost hands step() to WalkCostTables,
 * which also gets the writer for the month and result tables, and keeps the prices of each step.
 * RunUnitCosts needs that returned run, for the same months, and multiplies its prices by bills
 * and production before adding labour and overhead. The Compute variants wrap the two runs for
 * callers that want the written table open.
 */
#include "reports/analysis/stockcost/MaterialCost.h"

#include "frame/catalogue/CatalogueAnalysis.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/stockcost/CostRunTables.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace qw {

namespace {

using MaterialNumberField = CostNumber<MaterialTotals>;

// Pairs each numeric column with its member for writeMaterialRows. A number added to
// MaterialTotals reaches the tables only once it is listed here.
const MaterialNumberField kMaterialNumbers[] = {
    {mattot::kBegQty, &MaterialTotals::begQty}, {mattot::kBegAmt, &MaterialTotals::begAmt},
    {mattot::kNowprice, &MaterialTotals::nowPrice}, {mattot::kInQty, &MaterialTotals::inQty},
    {mattot::kInAmt, &MaterialTotals::inAmt},   {mattot::kInrQty, &MaterialTotals::inrQty},
    {mattot::kInrAmt, &MaterialTotals::inrAmt}, {mattot::kIndQty, &MaterialTotals::indQty},
    {mattot::kIndAmt, &MaterialTotals::indAmt}, {mattot::kCorQty, &MaterialTotals::corQty},
    {mattot::kCorAmt, &MaterialTotals::corAmt}, {mattot::kUseQty, &MaterialTotals::useQty},
    {mattot::kUseAmt, &MaterialTotals::useAmt}, {mattot::kAdjQty, &MaterialTotals::adjQty},
    {mattot::kAdjAmt, &MaterialTotals::adjAmt}, {mattot::kBadQty, &MaterialTotals::badQty},
    {mattot::kBadAmt, &MaterialTotals::badAmt}, {mattot::kEndQty, &MaterialTotals::endQty},
    {mattot::kEndAmt, &MaterialTotals::endAmt},
};

// The movement figures handed to WalkCostTables for summing. Opening, price and closing figures
// are left out because they are balances or rates, which do not add up over months.
const std::vector<double MaterialTotals::*> kMaterialSummed = {
    &MaterialTotals::inQty,  &MaterialTotals::inAmt,  &MaterialTotals::inrQty, &MaterialTotals::inrAmt,
    &MaterialTotals::indQty, &MaterialTotals::indAmt, &MaterialTotals::corQty, &MaterialTotals::corAmt,
    &MaterialTotals::useQty, &MaterialTotals::useAmt, &MaterialTotals::adjQty, &MaterialTotals::adjAmt,
    &MaterialTotals::badQty, &MaterialTotals::badAmt};

using MaterialRows = std::map<QString, MaterialTotals>;

struct Material {
    QString desp1;
    double begQty = 0, begAmt = 0, inprc = 0;
};

// The quantities are indexed by month number, so slot 0 stays 0 and January is qty[1].
struct MaterialProject {
    QString prjNo, prdNo;
    bool isPrd = false;
    std::array<double, 13> qty{};
};

struct Bom {
    QString matNo, prjNo;
    double qty = 0;
};

// The projects of the open year in number order.
std::vector<MaterialProject> loadProjects(const std::shared_ptr<Database>& db)
{
    std::vector<MaterialProject> out;
    QStringList fields = {acprj::kPrjNo, acprj::kPrdNo, acprj::kIsPrd};
    for (int m = 1; m <= 12; ++m)
        fields << acprj::kQty[m];
    Query(db, acprj::kTable).select(fields).orderBy(acprj::kPrjNo).forEach([&](const QVariantList& r) {
        MaterialProject p;
        p.prjNo = r.at(0).toString();
        p.prdNo = r.at(1).toString();
        p.isPrd = r.at(2).toBool();
        // Three columns come before the months, so January is read from index 3 and December from
        // index 14.
        for (int m = 1; m <= 12; ++m)
            p.qty[size_t(m)] = r.at(2 + m).toDouble();
        out.push_back(p);
    });
    return out;
}

// Bills of materials by project (in material order) and by material (in project order).
struct Boms {
    QHash<QString, std::vector<Bom>> byProject, byMaterial;
};

// Each bill line is stored twice, once under its material and once under its project. The query
// order already leaves the material lists in project order; the project lists are sorted again by
// QString comparison.
Boms loadBoms(const std::shared_ptr<Database>& db)
{
    Boms b;
    Query(db, amatm::kTable)
        .select({amatm::kMatNo, amatm::kPrjNo, amatm::kBomQty})
        .orderBy(amatm::kMatNo).orderBy(amatm::kPrjNo)
        .forEach([&](const QVariantList& r) {
            const Bom m{r.at(0).toString(), r.at(1).toString(), r.at(2).toDouble()};
            b.byMaterial[m.matNo].push_back(m);
            b.byProject[m.prjNo].push_back(m);
        });
    for (auto& v : b.byProject)
        std::sort(v.begin(), v.end(), [](const Bom& x, const Bom& y) { return x.matNo < y.matNo; });
    return b;
}

// Holds the year's master data for the whole run, so that step() reads only voucher lines from the
// database. Build one per run: changes made to projects, bills or materials afterwards are not
// seen.
class MaterialMonths {
public:
    MaterialMonths()
        : m_db(DataDatabase().get())
    {
        const QVariantMap p = ReadAccountingParams();
        // The order matters: step() passes the position plus one to line() as the role, and line()
        // treats each of the four differently.
        for (const QString& f : {accpar::kSbj45301, accpar::kSbj45303, accpar::kSbj45304, accpar::kSbj41301})
            m_roles << RoleMatchText(p, f);
        m_countAccount = RoleMatchText(p, accpar::kSbj1399);
        m_scrapAccount = RoleMatchText(p, accpar::kSbj1388);
        // True when the first three roles have no account and only the fourth is set. It is passed
        // on to StockAccountLine, so the roles must be loaded first.
        m_direct = m_roles.at(0) == NoRoleAccount && m_roles.at(1) == NoRoleAccount &&
                   m_roles.at(2) == NoRoleAccount && m_roles.at(3) != NoRoleAccount;
        Query(m_db, acmat::kTable)
            .select({acmat::kMatNo, acmat::kDesp1, acmat::kBegQty, acmat::kBegAmt,
                     acmat::kInprc})
            .forEach([this](const QVariantList& r) {
                m_materials.insert(r.at(0).toString(),
                                   Material{r.at(1).toString(), r.at(2).toDouble(), r.at(3).toDouble(), r.at(4).toDouble()});
            });
        for (const MaterialProject& pr : loadProjects(m_db))
            m_projects.insert(pr.prjNo, pr);
        m_boms = loadBoms(m_db);
    }

    // Builds the rows of one span in a fixed order: voucher lines, standard usage, materials with
    // only an opening balance, the month before, and last the costing. cost() reads the quantities
    // and opening figures the earlier stages leave, so it has to stay at the end.
    MaterialRows step(const QDate& start, const QDate& end, const MaterialRows* previous, StockCostProgress& progress)
    {
        MaterialRows rows;
        for (int role = 1; role <= 4; ++role)
            ForEachRoleLine(m_db, m_roles.at(role - 1), start, end, [&](const StockLine& l) {
                progress.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
                line(rows, role, l);
            });
        const int ms = start.month(), me = end.month();
        for (const MaterialProject& pr : m_projects) {
            if (!pr.isPrd)
                continue;
            for (const Bom& b : m_boms.byProject.value(pr.prjNo)) {
                const double q = SumMonthQuantities(pr.qty, ms, me);
                // No production means no usage, and the material gets no row on account of this
                // project.
                if (IsZeroAt(QuantityDecimals, q))
                    continue;
                auto it = rows.find(b.matNo);
                if (it == rows.end()) {
                    it = rows.emplace(b.matNo, fromMaster(b.matNo)).first;
                    // A material without voucher lines starts at its master price, the last
                    // fallback in cost(); fromMaster leaves the price at 0.
                    it->second.nowPrice = m_materials.value(b.matNo).inprc;
                }
                // Rounded per bill line before adding, as cost() does for the amount, so quantity
                // and value rest on the same rounded figures. With 2 per piece and 30 made, 60 is
                // added.
                it->second.useQty += RoundAmount(QuantityDecimals, b.qty * q);
            }
        }
        // Keeps materials that did not move but still have an opening quantity or amount; without
        // this their balance would drop out of the result.
        for (auto it = m_materials.cbegin(); it != m_materials.cend(); ++it)
            if ((it->begQty != 0 || it->begAmt != 0) && !rows.count(it.key()))
                rows.emplace(it.key(), fromMaster(it.key()));
        if (previous)
            CarryMonthBefore(rows, *previous, &MaterialTotals::matNo, [](MaterialTotals&, const MaterialTotals&) {});
        // The year-closing row is no material, so it gets no price and no closing balance.
        for (auto& [no, r] : rows)
            if (no != YearClosedItem)
                cost(r, ms, me);
        return rows;
    }

    const QHash<QString, MaterialProject>& projects() const { return m_projects; }
    const Boms& boms() const { return m_boms; }

private:
    // A material unknown to the master still gets a row, with its number set and its figures at 0.
    MaterialTotals fromMaster(const QString& no) const
    {
        MaterialTotals t;
        t.matNo = no;
        const auto it = m_materials.constFind(no);
        if (it != m_materials.cend()) {
            t.desp1 = it->desp1;
            t.begQty = it->begQty;
            t.begAmt = it->begAmt;
        }
        return t;
    }

    // Adds one voucher line to its material's row, creating the row on first sight. The row is
    // created before the role is looked at, which is how a year-closing row can appear without
    // figures from the fourth role.
    void line(MaterialRows& rows, int role, const StockLine& l) const
    {
        auto it = rows.find(l.item);
        if (it == rows.end())
            it = rows.emplace(l.item, fromMaster(l.item)).first;
        MaterialTotals& r = it->second;
        const double n = l.net();
        double q = l.qty;
        switch (role) {
        // The quantity takes the sign of the amount: a line of 10 with a net of -50 lowers the
        // receipts by 10 and 50.
        case 1:
            if (n < 0)
                q = -q;
            r.inQty += q;
            r.inAmt += n;
            break;
        // Returns are kept as positive figures and subtracted in cost(), so a net of -30 adds 30
        // to the returned amount.
        case 2:
            r.inrQty += q;
            r.inrAmt -= n;
            break;
        // Only the amount counts here. It lowers the value in cost() and so the average price,
        // while the quantity stays as it is.
        case 3:
            r.inrAmt -= n;
            break;
        // The stock account itself. StockAccountLine gets the first say and returns true for a
        // line it has dealt with; what is left is a receipt on the debit side and an other issue
        // on the credit side.
        default:
            if (l.item == YearClosedItem || StockAccountLine(r, l, m_countAccount, m_scrapAccount, m_direct))
                return;
            if (l.forceDc)
                q = -q;
            if (l.debitSide()) {
                r.inQty += q;
                r.inAmt += n;
            } else {
                r.corQty += q;
                r.corAmt -= n;
            }
        }
    }

    // Prices the row, values its usage and derives the closing balance. For example, 100 opening
    // at 500 plus 50 received at 280 gives 780 / 150 = 5.2; usage of 40 then costs 208, leaving
    // 110 at 572.
    void cost(MaterialTotals& r, int ms, int me) const
    {
        const int qd = QuantityDecimals, ad = AmountDecimals, pd = MaterialPriceDecimals;
        const double avail = r.begQty + r.inQty - r.inrQty;
        double p;
        // The average needs a quantity to divide by. When receipts and returns cancel the opening,
        // the opening price is taken, then the price of the other issues, and at last the price
        // already in the row.
        if (!IsZeroAt(qd, avail))
            p = RoundAmount(pd, (r.begAmt + r.inAmt - r.inrAmt) / avail);
        else if (RoundAmount(qd, r.begQty) > 0)
            p = RoundAmount(pd, r.begAmt / r.begQty);
        else if (!IsZeroAt(qd, r.corQty))
            p = std::fabs(RoundAmount(pd, r.corAmt / r.corQty));
        else
            p = r.nowPrice;
        // Amount and quantity can have opposite signs, for instance when returns exceed the stock;
        // the price is kept positive regardless.
        p = std::fabs(p);
        double u = 0;
        // Usage is valued per project, rounding first the quantity and then the amount.
        // RunUnitCosts rounds the same way, so change both together or the projects' material
        // costs will drift from the usage amount here.
        for (const Bom& b : m_boms.byMaterial.value(r.matNo)) {
            const auto pr = m_projects.constFind(b.prjNo);
            if (pr == m_projects.cend() || !pr->isPrd)
                continue;
            const double q = SumMonthQuantities(pr->qty, ms, me);
            u += RoundAmount(ad, RoundAmount(qd, b.qty * q) * p);
        }
        const double c = avail - r.corQty - r.useQty;
        // The closing amount is the remainder of the value, not closing quantity times price, so
        // the price's rounding difference stays in stock.
        const double v = RoundAmount(ad, r.begAmt + r.inAmt - r.inrAmt - r.corAmt - u);
        r.useAmt = u;
        // Count adjustments are added and scrap is subtracted only when one of the four figures is
        // not zero after rounding.
        if (IsZeroAt(qd, r.adjQty) && IsZeroAt(ad, r.adjAmt) && IsZeroAt(qd, r.badQty) && IsZeroAt(ad, r.badAmt)) {
            r.endQty = RoundAmount(qd, c);
            r.endAmt = v;
        } else {
            r.endQty = RoundAmount(qd, r.adjQty + c - r.badQty);
            r.endAmt = r.adjAmt + v - r.badAmt;
        }
        // pricesOf picks up this value for the unit costs, so it must be the final rounded price.
        r.nowPrice = p;
    }

    std::shared_ptr<Database> m_db;
    QStringList m_roles;
    QString m_countAccount, m_scrapAccount;
    bool m_direct = false;
    QHash<QString, Material> m_materials;
    QHash<QString, MaterialProject> m_projects;
    Boms m_boms;
};

// The two text columns and the values in the lambda are matched by position, so keep them in the
// same order.
void writeMaterialRows(Database& temp, const TableDef& templ, const QString& name, const MaterialRows& rows)
{
    WriteCostRows<MaterialTotals>(temp, templ, name, {mattot::kMatNo, mattot::kDesp1}, kMaterialNumbers,
                                  rows, [](const MaterialTotals& r) { return QVariantList{r.matNo, r.desp1}; });
}

QHash<QString, double> pricesOf(const MaterialRows& rows)
{
    QHash<QString, double> out;
    for (const auto& [no, r] : rows)
        out.insert(no, r.nowPrice);
    return out;
}

// The debits of a main account per project in the months, each red-ink line at its opposite sign.
QHash<QString, double> projectDebits(const std::shared_ptr<Database>& db, const QString& mainAccount, int fromMonth,
                                     int toMonth)
{
    QHash<QString, double> out;
    // No account, or a to month before the from month, gives an empty result, which callers read
    // as 0 for each project.
    if (mainAccount.isEmpty() || mainAccount == NoRoleAccount || toMonth < fromMonth)
        return out;
    const QString main = mainAccount.left(4);
    Query(db, acjrm::kTable)
        .select({acjrm::kPrjNo, acjrm::kSbjNo, acjrm::kJramt, acjrm::kForceDc})
        .where(Cond::eq(acjrm::kSbj4No, main).noCase() && Cond::eq(acjrm::kSbj4No, main) &&
               Cond::between(acjrm::kJrnDa, MonthStart(fromMonth), MonthEnd(toMonth)).noCase() &&
               Cond::gt(acjrm::kJramt, 0))
        .forEach([&](const QVariantList& r) {
            // The query selects by the four-character main account; this also requires the line's
            // full account number to begin with it.
            if (!r.at(1).toString().startsWith(main))
                return;
            const double a = r.at(2).toDouble();
            // A debit of 100 and a red-ink line of 30 on the same project give 70.
            out[r.at(0).toString()] += r.at(3).toBool() ? -a : a;
        });
    // An account marked as credit-side has its sums negated. If the account is not found, the
    // signs stay as they are.
    const QVariant debit = Query(db, acsbj::kTable)
                               .select({acsbj::kIsDebit})
                               .where(Cond::eq(acsbj::kSbjNo, main))
                               .scalar();
    if (debit.isValid() && !debit.toBool())
        for (double& v : out)
            v = -v;
    return out;
}

} // namespace

QString MaterialMonthTable(int month) { return MaterialLastMonthTable + QString::number(month); }

const MaterialTotals* MaterialCostRun::find(const QString& matNo) const
{
    return FindCostRow(rows, &MaterialTotals::matNo, matNo);
}

// Looks for the exact number from the start of the list. The pointer is into `rows` and is valid
// only while that vector is unchanged; a project outside the run's range or not a finished product
// gives null.
const UnitCostRow* UnitCostRun::find(const QString& prjNo) const
{
    for (const UnitCostRow& r : rows)
        if (r.prjNo == prjNo)
            return &r;
    return nullptr;
}

// Months outside 1 to 12 are cut off, so 0 to 14 adds up the whole year and slot 0 is never read.
double SumMonthQuantities(const std::array<double, 13>& qty, int fromMonth, int toMonth)
{
    double s = 0;
    for (int m = std::max(fromMonth, 1); m <= std::min(toMonth, 12); ++m)
        s += qty[size_t(m)];
    return s;
}

// Reads the table's current record, so the caller must have positioned it on the project first.
double SumMonthQuantities(Table& projectRow, int fromMonth, int toMonth)
{
    double s = 0;
    for (int m = std::max(fromMonth, 1); m <= std::min(toMonth, 12); ++m)
        s += projectRow.field(acprj::kQty[m]).asFloat();
    return s;
}

// Adds up the account for all projects and picks one; a project without lines gives 0. For many
// projects, call projectDebits once per month as RunUnitCosts does instead of repeating the query.
double ProjectAccountDebits(const QString& project, const QString& mainAccount, int fromMonth, int toMonth)
{
    return projectDebits(DataDatabase().get(), mainAccount, fromMonth, toMonth).value(project);
}

// The returned rows come from the last result of WalkCostTables, the prices from each single step.
// Both are needed: the rows describe the whole period, while unit costs need the price of each
// month.
MaterialCostRun RunMaterialCost(const QDate& from, const QDate& to)
{
    const RunMonths months = CheckRunPeriod(from, to);
    const std::shared_ptr<Database> year = DataDatabase().get();
    const std::shared_ptr<Database> temp = TempDatabase().get();
    const TableDef templ = year->tableDef(mattot::kTable);
    StockCostProgress progress;
    MaterialMonths engine;

    MaterialCostRun run;
    run.fromMonth = months.from;
    run.toMonth = months.to;
    MaterialRows result = WalkCostTables<MaterialTotals>(
        temp, months, to, MaterialResultTable, MaterialLastMonthTable, MaterialMonthTable,
        [&](const QDate& start, const QDate& end, const MaterialRows* before) {
            MaterialRows rows = engine.step(start, end, before, progress);
            // RunUnitCosts reads month i at index i - 1, so there must be one entry per month, in
            // order from January.
            run.monthPrices.push_back(pricesOf(rows));
            return rows;
        },
        [&](const QString& table, const MaterialRows& rows) { writeMaterialRows(*temp, templ, table, rows); }, kMaterialSummed);
    // The map is sorted by material number, which gives the material order of the returned rows.
    for (auto& [no, r] : result)
        run.rows.push_back(std::move(r));
    return run;
}

MaterialCostRun ComputeMaterialTotals(Table& result, Table& previous, const QDate& from, const QDate& to)
{
    // Closed first because the run writes the tables these two are opened on afterwards.
    result.close();
    previous.close();
    MaterialCostRun run = RunMaterialCost(from, to);
    OpenCostTables(result, previous, MaterialResultTable, MaterialLastMonthTable);
    return run;
}

// Adds up month by month rather than over the whole period, because each month's production must
// meet that month's own price. The map collects the months of a project into one row and keeps the
// project order.
UnitCostRun RunUnitCosts(const MaterialCostRun& materials, const QString& fromProject, const QString& toProject,
                         const QDate& from, const QDate& to)
{
    const RunMonths months = CheckRunPeriod(from, to);
    // Prices from a run over other months would give wrong costs without any sign of it, so the
    // months must match and a price list must exist up to the to month.
    if (materials.fromMonth != months.from || materials.toMonth != months.to ||
        int(materials.monthPrices.size()) < months.to)
        throw EAppErr(QStringLiteral("材料成本资料不是 %1 月至 %2 月的资料, 请重新计算!").arg(months.from).arg(months.to));
    const std::shared_ptr<Database> year = DataDatabase().get();
    const std::shared_ptr<Database> temp = TempDatabase().get();
    const QVariantMap p = ReadAccountingParams();
    const QString labour = RoleMatchText(p, accpar::kSbj5501, true);
    const QString overhead = RoleMatchText(p, accpar::kSbj5601, true);
    const std::vector<MaterialProject> projects = loadProjects(year);
    const Boms boms = loadBoms(year);
    StockCostProgress progress;

    std::map<QString, UnitCostRow> rows;
    for (int i = months.from; i <= months.to; ++i) {
        const QHash<QString, double>& prices = materials.monthPrices.at(size_t(i - 1));
        // One query per account and month covers all projects, so the project loop only looks
        // values up.
        const QHash<QString, double> labourDebits = projectDebits(year, labour, i, i);
        const QHash<QString, double> overheadDebits = projectDebits(year, overhead, i, i);
        for (const MaterialProject& pr : projects) {
            // Both ends are included and compared as text: with P01 to P03, P02 is taken, but P031
            // sorts after P03 and is not.
            if (pr.prjNo < fromProject || pr.prjNo > toProject)
                continue;
            progress.step(QStringLiteral("%1 整理中...").arg(pr.prjNo), true);
            if (!pr.isPrd)
                continue;
            const double q = SumMonthQuantities(pr.qty, i, i);
            double m = 0;
            // A bill of 2 per piece, 10 made and a price of 1.5 gives 20 and then 30. A material
            // without a price that month adds 0.
            for (const Bom& b : boms.byProject.value(pr.prjNo))
                m += RoundAmount(AmountDecimals, RoundAmount(QuantityDecimals, b.qty * q) * prices.value(b.matNo));
            // The row is made even for a month without production, so labour and overhead booked
            // then still reach the project.
            UnitCostRow& r = rows[pr.prjNo];
            r.prjNo = pr.prjNo;
            r.prdNo = pr.prdNo;
            r.qty += q;
            r.amt1 += m;
            r.amt2 += labourDebits.value(pr.prjNo);
            r.amt3 += overheadDebits.value(pr.prjNo);
        }
    }

    // The year's template supplies the columns; the copy gets the work table's name, no change log
    // and no seed rows, so it starts empty.
    TableDef def = year->tableDef(uc_tot::kTable);
    def.name = UnitCostTable;
    def.changeLog = false;
    def.seedRows.clear();
    // Creating the table and filling it share one transaction, committed after the last row, so a
    // half-filled table is not committed.
    Transaction tx(temp);
    temp->createTable(def, true);
    BulkInsert ins(temp, UnitCostTable,
                   {uc_tot::kPrjNo, uc_tot::kPrdNo, uc_tot::kQty, uc_tot::kAmt1, uc_tot::kAmt2, uc_tot::kAmt3});
    UnitCostRun run;
    for (const auto& [no, r] : rows) {
        ins.insert({r.prjNo, r.prdNo, r.qty, r.amt1, r.amt2, r.amt3});
        run.rows.push_back(r);
    }
    tx.commit();
    return run;
}

UnitCostRun ComputeUnitCosts(Table& unitCost, const MaterialCostRun& materials, const QString& fromProject,
                             const QString& toProject, const QDate& from, const QDate& to)
{
    // The table must not be open while the run creates it anew; only afterwards is it pointed at
    // the temporary database and opened.
    unitCost.close();
    UnitCostRun run = RunUnitCosts(materials, fromProject, toProject, from, to);
    unitCost.setDatabase(TempDatabase().get());
    unitCost.setTableName(UnitCostTable);
    unitCost.open();
    unitCost.first();
    return run;
}

} // namespace qw
