/*
 * Shares out the amount booked on one account without a project over the finished-product
 * projects, in proportion to their sales, hours or material consumption. run() finds the amount,
 * builds a base for each row by the chosen method, works out the shares and keeps everything in
 * members. writeWork() turns that state into the report table and transfer() into staged vouchers;
 * both only read it, so run() comes first. What the rounded shares leave over or exceed goes to
 * the row with the largest share, so that they add up to the amount unless the base is zero.
 */
#include "reports/analysis/stockcost/CostAllocation.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/analysis/stockcost/MaterialCost.h"
#include "reports/analysis/stockcost/StockCostScan.h"
#include "vouchers/StagedVoucherWriter.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace qw {

namespace {

// Counts the share lines only. Each voucher gets a closing line as well, so it holds at most 20.
constexpr int kLinesPerVoucher = 19;

struct Project {
    QString prjNo, prdNo;
    bool outsourced = false;
    // Indexed by month number, 1 to 12; slot 0 stays unused.
    std::array<double, 13> qty{};
};

// The finished-product projects in project order.
std::vector<Project> FinishedProjects()
{
    QStringList fields = {acprj::kPrjNo, acprj::kPrdNo, acprj::kIsShare};
    for (int m = 1; m <= 12; ++m)
        fields << acprj::kQty[m];
    std::vector<Project> out;
    Query(DataDatabase().get(), acprj::kTable)
        .select(fields)
        .where(Cond::eq(acprj::kIsPrd, true))
        .orderBy(acprj::kPrjNo)
        .forEach([&out](const QVariantList& r) {
            Project p;
            p.prjNo = r.at(0).toString().trimmed();
            p.prdNo = r.at(1).toString().trimmed();
            p.outsourced = r.at(2).toBool();
            // The quantities follow the three fields selected first, so month 1 is at position 3.
            for (int m = 1; m <= 12; ++m)
                p.qty[size_t(m)] = r.at(2 + m).toDouble();
            out.push_back(p);
        });
    return out;
}

double Amount(double x) { return RoundAmount(AmountDecimals, x); }

} // namespace

QString MfgCostAllocation::methodText(Method method)
{
    // The text reaches the user in the zero-base message and in the remark of each voucher's
    // closing line.
    switch (method) {
    case Sales: return QStringLiteral("总销货额");
    case Hours: return QStringLiteral("实际工时");
    default: return QStringLiteral("总耗料额");
    }
}

void MfgCostAllocation::run(const QDate& from, const QDate& to, Account account, Method method)
{
    const RunMonths months = CheckRunPeriod(from, to);
    m_rows.clear();
    m_amount = m_baseTotal = 0;
    m_zeroBase = false;
    // Set to true only at the very end of the run. If an exception breaks it off, transfer() finds
    // nothing to book instead of half-built rows.
    m_built = false;
    m_method = method;
    StockCostProgress progress;
    const QVariantMap p = ReadAccountingParams();
    m_account = p.value(account == Overhead ? accpar::kSbj5601 : accpar::kSbj5501).toString().trimmed();
    const auto db = DataDatabase().get();

    // The amount booked without a project; red ink takes it back.
    double amount = 0;
    // Without an account in the parameters the amount stays 0, while the rows and their bases are
    // still worked out.
    if (!m_account.isEmpty())
        ForEachRoleLine(db, m_account.left(4), from, to, [&](const StockLine& l) {
            // Only debit lines count, and lines with a project are passed over because they
            // already belong to one. A debit of 500 and one of 80 in red ink leave 420.
            if (l.jramt > 0 && l.prjNo.trimmed().isEmpty())
                amount += l.forceDc ? -l.jramt : l.jramt;
        });
    m_amount = Amount(amount);

    const std::vector<Project> projects = FinishedProjects();
    // The divisor of the shares. It is kept apart from m_baseTotal, the total shown in the report,
    // because the two can differ when allocating by material.
    double denominator = 0;
    if (method == Material) {
        const MaterialCostRun materials = RunMaterialCost(from, to);
        for (const Project& pr : projects) {
            progress.step(QStringLiteral("%1 整理中...").arg(pr.prdNo));
            const double qty = SumMonthQuantities(pr.qty, months.from, months.to);
            // A project that made nothing in these months gets no row.
            if (IsZeroAt(QuantityDecimals, qty))
                continue;
            double base = 0;
            Query(db, amatm::kTable)
                .select({amatm::kMatNo, amatm::kBomQty})
                .where(Cond::eq(amatm::kPrjNo, pr.prjNo))
                .orderBy(amatm::kMatNo)
                .forEach([&](const QVariantList& r) {
                    // The quantity is rounded before it is priced: 0.5 per piece for 100 pieces is
                    // 50, at a price of 2 a base of 100. A material that the cost run does not
                    // have counts at price 0.
                    const double matQty = RoundAmount(QuantityDecimals, r.at(1).toDouble() * qty);
                    const MaterialTotals* m = materials.find(r.at(0).toString().trimmed());
                    base += Amount(matQty * (m ? m->nowPrice : 0));
                });
            AllocationRow row;
            row.prdNo = pr.prdNo;
            row.prjNo = pr.prjNo;
            row.ouAmt = base;
            m_rows.push_back(row);
            m_baseTotal = Amount(m_baseTotal + base);
            // Outsourced products take no share, so their consumption is no part of the base.
            if (!pr.outsourced)
                denominator = Amount(denominator + base);
        }
    } else if (method == Sales) {
        // The position in this array is `kind` below, which decides the column filled: 0 for
        // ouAmt, 1 for ourAmt, 2 for oudAmt.
        const QString* const roles[] = {&accpar::kSbj44101, &accpar::kSbj44102, &accpar::kSbj44104};
        for (int kind = 0; kind < 3; ++kind) {
            QHash<QString, std::vector<double>> lines;
            ForEachRoleLine(db, RoleMatchText(p, *roles[kind]), from, to,
                            [&](const StockLine& l) {
                                progress.step(QStringLiteral("%1 整理中...").arg(l.item));
                                lines[l.item].push_back(l.jramt);
                            });
            for (const Project& pr : projects) {
                const auto it = lines.constFind(pr.prdNo);
                if (it == lines.constEnd())
                    continue;
                // A product's sales go to the first project that makes it.
                AllocationRow* row = nullptr;
                for (AllocationRow& r : m_rows)
                    if (r.prdNo == pr.prdNo) {
                        row = &r;
                        break;
                    }
                if (!row) {
                    // The pointer is taken after push_back, since a growing vector moves its rows.
                    m_rows.push_back(AllocationRow{pr.prdNo, pr.prjNo});
                    row = &m_rows.back();
                } else if (kind == 0 || (kind == 1 && row->ourAmt != 0) || (kind == 2 && row->oudAmt != 0)) {
                    // Each pass must take a product's lines once. In the first, an existing row
                    // means an earlier project took them. In the later ones the row may stem from
                    // an earlier pass, so it is the pass's own column that tells, by no longer
                    // being 0.
                    continue;
                }
                // Sales are stored as credits, below 0: a line of -1000 gives ouAmt 1000 and adds
                // 1000 to the base. A line of 100 in a later pass fills its own column and brings
                // the base down to 900.
                for (double jramt : *it) {
                    if (kind == 0)
                        row->ouAmt -= jramt;
                    else if (kind == 1)
                        row->ourAmt += jramt;
                    else
                        row->oudAmt += jramt;
                    m_baseTotal -= jramt;
                }
            }
        }
        m_baseTotal = Amount(m_baseTotal);
        denominator = m_baseTotal;
    } else {
        QStringList fields = {acprjh::kPrjNo};
        for (int d = 1; d <= 31; ++d)
            fields << acprjh::kDay[d];
        // Months are compared as text, so they need two digits: unpadded, "10" would sort before
        // "3".
        const QString m1 = QStringLiteral("%1").arg(months.from, 2, 10, QLatin1Char('0'));
        const QString m2 = QStringLiteral("%1").arg(months.to, 2, 10, QLatin1Char('0'));
        QHash<QString, double> hours;
        Query(db, acprjh::kTable)
            .select(fields)
            .where(Cond::between(acprjh::kMonth, m1, m2))
            .forEach([&hours](const QVariantList& r) {
                double h = 0;
                for (int i = 1; i < r.size(); ++i)
                    h += r.at(i).toDouble();
                // A project's records of several months add up under its number.
                hours[r.at(0).toString().trimmed()] += h;
            });
        for (const Project& pr : projects) {
            progress.step(QStringLiteral("%1 整理中...").arg(pr.prdNo));
            if (IsZeroAt(QuantityDecimals, SumMonthQuantities(pr.qty, months.from, months.to)))
                continue;
            AllocationRow row;
            row.prdNo = pr.prdNo;
            row.prjNo = pr.prjNo;
            // Under this method ouAmt holds hours, not money. A project with output but no hours
            // keeps its row, with a base of 0.
            row.ouAmt = RoundAmount(2, hours.value(pr.prjNo));
            m_rows.push_back(row);
            m_baseTotal = RoundAmount(2, m_baseTotal + row.ouAmt);
        }
        denominator = m_baseTotal;
    }

    // Rows in product order, each product's in the order they came.
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [](const AllocationRow& a, const AllocationRow& b) { return a.prdNo < b.prdNo; });
    // Points into `projects`, which must not change while the map is in use. The key is the
    // project number, because several projects can make the same product.
    QHash<QString, const Project*> byNo;
    for (const Project& pr : projects)
        byNo.insert(pr.prjNo, &pr);
    // Tested after rounding, so a tiny remainder is not used as a divisor.
    m_zeroBase = RoundAmount(AmountDecimals, denominator) == 0;
    double sum = 0, largest = -1;
    size_t largestRow = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        AllocationRow& r = m_rows[i];
        const Project* pr = byNo.value(r.prjNo);
        double ratio = 0;
        if (!m_zeroBase && !(pr && pr->outsourced))
            ratio = r.base() / denominator;
        r.partAmt = Amount(m_amount * ratio);
        r.percent = RoundAmount(3, ratio * 100);
        r.prdQty = pr ? SumMonthQuantities(pr->qty, months.from, months.to) : 0;
        sum += r.partAmt;
        // Of equal shares the first row stays the largest, as only a greater one replaces it.
        if (r.partAmt > largest) {
            largest = r.partAmt;
            largestRow = i;
        }
    }
    // At two decimals, 100 over three equal bases gives 33.33 three times; the missing 0.01 makes
    // the first row 33.34. The percentages keep their values.
    if (!m_zeroBase && !m_rows.empty() && !IsZeroAt(AmountDecimals, m_amount - sum))
        m_rows[largestRow].partAmt = Amount(m_rows[largestRow].partAmt + m_amount - sum);
    m_built = true;
    if (m_zeroBase && !m_rows.empty())
        ShowMsg(QStringLiteral("分摊基础合计为零(%1), 无法按比例分摊, 各专案分摊金额均为零!").arg(methodText(method)), 2);
}

QList<FieldDef> MfgCostAllocation::fields()
{
    using namespace costallocationrows;
    using T = FieldType;
    // writeWork() adds its values by position, so this order and the order there must change
    // together.
    return {{kPrjNo, T::String, 8},  {kPrjName, T::String, 20}, {kPrdNo, T::String, 18},
            {kOuAmt, T::Float},      {kOurAmt, T::Float},       {kOudAmt, T::Float},
            {kPercent, T::Float},     {kPartAmt, T::Float},      {kPrdQty, T::Float},
            {kEndAmt, T::Float},     {kFlag, T::String, 3}};
}

void MfgCostAllocation::writeWork(Table& work) const
{
    QHash<QString, QString> names;
    Query(DataDatabase().get(), acprj::kTable)
        .select({acprj::kPrjNo, acprj::kPrjName})
        .forEach([&names](const QVariantList& r) { names.insert(r.at(0).toString().trimmed(), r.at(1).toString()); });
    WorkRowWriter out(work, QStringLiteral("_F4E8"), fields());
    for (const AllocationRow& r : m_rows)
        out.add({r.prjNo, names.value(r.prjNo), r.prdNo, r.ouAmt, r.ourAmt, r.oudAmt, r.percent, r.partAmt, r.prdQty,
                 r.base(), QString()});
    // The zeros are placeholders: in the quantity and percentage columns applyFormats() blanks
    // them by the TOT flag.
    if (!m_rows.empty())
        out.add({QString(), QString(), QStringLiteral("总 计："), 0.0, 0.0, 0.0, 0.0, m_amount, 0.0, m_baseTotal,
                 QStringLiteral("TOT")});
    out.finish();
    // Has to follow finish(), which resets the field properties.
    applyFormats(work);
}

void MfgCostAllocation::applyFormats(Table& work)
{
    using namespace costallocationrows;
    if (!work.isOpen())
        return;
    const auto fmt = [&work](const QString& f, int decimals, int width) {
        SetAmountFieldFormat(work.field(f), decimals);
        work.field(f).props().displayWidth = width;
    };
    fmt(kPrdQty, QuantityDecimals, 14);
    fmt(kEndAmt, AmountDecimals, 14);
    fmt(kPartAmt, AmountDecimals, 14);
    fmt(kPercent, PercentDecimals, 10);
    // Sets the text function of the two fields anew, so it stands after the general formats.
    BlankZeroAmounts(work, {kPrdQty}, QuantityDecimals,
                     [](Table& t) { return IsTotFlagRow(t, kFlag); });
    BlankZeroAmounts(work, {kPercent}, PercentDecimals,
                     [](Table& t) { return IsTotFlagRow(t, kFlag); });
}

QStringList MfgCostAllocation::transfer(const QDate& date) const
{
    if (!m_built || m_rows.empty())
        return {};
    if (m_zeroBase)
        throw EAppErr(QStringLiteral("分摊基础合计为零, 不可传输暂存凭证!"));
    // The date check and the question of a repeated transfer come before anything is written.
    CheckClosingDate(date);
    const auto db = DataDatabase().get();
    if (!MayTransferAgain(date, AllocationVoucherRemark, QStringLiteral("制造成本平均分摊")))
        return {};
    std::vector<StagedVoucher> vouchers;
    const QString department = DefaultDepartment();
    // Item numbers run on through all vouchers, closing lines included: the first voucher takes 10
    // to 28 and 29 for its closing line, the next starts at 30.
    int item = 10;
    double sum = 0;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        const AllocationRow& r = m_rows[i];
        if (i % kLinesPerVoucher == 0) {
            StagedVoucher v;
            v.date = date;
            v.remark = AllocationVoucherRemark;
            v.userName = QStringLiteral("平均分摊转入");
            v.firstItem = item;
            vouchers.push_back(v);
            sum = 0;
        }
        StagedLine l;
        l.account = m_account;
        l.department = department;
        l.description = r.prdNo;
        l.amount = r.partAmt;
        l.project = r.prjNo;
        vouchers.back().lines.push_back(l);
        ++item;
        sum += r.partAmt;
        // Closes a full voucher or the last one: 40 rows give vouchers of 19, 19 and 2 shares.
        if (i + 1 == m_rows.size() || (i + 1) % kLinesPerVoucher == 0) {
            // Takes the voucher's sum back from the same account in red ink. It names no project,
            // as the amount being shared out had none.
            StagedLine c;
            c.account = m_account;
            c.department = department;
            c.description = QStringLiteral("平均分摊合计");
            c.remark = QStringLiteral("依据%1自动分摊").arg(methodText(m_method));
            c.amount = Amount(sum);
            c.redInk = true;
            vouchers.back().lines.push_back(c);
            ++item;
        }
    }
    QStringList numbers;
    // One transaction spans all vouchers, and the commit comes after the last of them.
    Transaction tx(db);
    for (const StagedVoucher& v : vouchers)
        numbers << WriteStagedVoucher(v);
    tx.commit();
    // last() needs a non-empty list; the check for rows at the top ensures at least one voucher.
    ShowMsg(QStringLiteral("产生暂存凭证 %1 成功").arg(numbers.last()), 2);
    return numbers;
}

} // namespace qw
