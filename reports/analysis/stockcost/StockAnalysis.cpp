/*
 * Turns the goods result of RunGoodsCost into the rows of two work tables and, from the analysis,
 * into staged vouchers. A build runs the engine, groups the products into rows with totals, writes
 * them to the work table and formats its columns; FLAG marks total and separator rows and stays
 * empty on product rows. Both builds keep their rows in the builder, but only buildAnalysis fills
 * the grand totals and marks the result as built, which the transfer asks for. The transfer then
 * books either the totals or the rows, depending on whether a purchases account is set.
 */
#include "reports/analysis/stockcost/StockAnalysis.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/stockcost/GoodsCost.h"
#include "reports/analysis/stockcost/StockCostScan.h"
#include "vouchers/StagedVoucherWriter.h"

#include <cmath>

namespace qw {

namespace {

const QString kSubtotal = QStringLiteral("【小   计】");
const QString kTotal = QStringLiteral("【总   计】");
const QString kSeparator = QStringLiteral("---- 以下为制造品");

// Ties a work column to a row member through a member pointer, so summing and writing can loop
// over the same list.
struct AnalysisNumberField {
    QString name;
    double StockAnalysisRow::*member;
};

// A figure listed here is both summed into the total rows and written to the analysis table, so
// its column must also be in analysisFields. A figure left out would be missing from both.
const AnalysisNumberField kAnalysisNumbers[] = {
    {stockanalysisrows::kBegQty, &StockAnalysisRow::begQty}, {stockanalysisrows::kBegAmt, &StockAnalysisRow::begAmt},
    {stockanalysisrows::kInQty, &StockAnalysisRow::inQty},   {stockanalysisrows::kInAmt, &StockAnalysisRow::inAmt},
    {stockanalysisrows::kInrQty, &StockAnalysisRow::inrQty}, {stockanalysisrows::kInrAmt, &StockAnalysisRow::inrAmt},
    {stockanalysisrows::kOuQty, &StockAnalysisRow::ouQty},   {stockanalysisrows::kOuAmt, &StockAnalysisRow::ouAmt},
    {stockanalysisrows::kOuCst, &StockAnalysisRow::ouCst},   {stockanalysisrows::kOurQty, &StockAnalysisRow::ourQty},
    {stockanalysisrows::kOurAmt, &StockAnalysisRow::ourAmt}, {stockanalysisrows::kCorQty, &StockAnalysisRow::corQty},
    {stockanalysisrows::kCorAmt, &StockAnalysisRow::corAmt}, {stockanalysisrows::kEndQty, &StockAnalysisRow::endQty},
    {stockanalysisrows::kNowprice, &StockAnalysisRow::nowPrice}, {stockanalysisrows::kEndAmt, &StockAnalysisRow::endAmt},
    {stockanalysisrows::kAdjQty, &StockAnalysisRow::adjQty}, {stockanalysisrows::kAdjAmt, &StockAnalysisRow::adjAmt},
    {stockanalysisrows::kBadQty, &StockAnalysisRow::badQty}, {stockanalysisrows::kBadAmt, &StockAnalysisRow::badAmt},
};

// A price can't be summed, so total rows keep the price 0 they start with.
void add(StockAnalysisRow& sum, const StockAnalysisRow& r)
{
    for (const AnalysisNumberField& f : kAnalysisNumbers)
        if (f.member != &StockAnalysisRow::nowPrice)
            sum.*(f.member) += r.*(f.member);
}

StockAnalysisRow fromEngine(const GoodsTotals& g)
{
    StockAnalysisRow r;
    r.prdNo = g.prdNo;
    r.desp1 = g.desp1;
    r.begQty = g.begQty;
    r.begAmt = g.begAmt;
    r.inQty = g.inQty;
    r.inAmt = g.inAmt;
    // Purchase returns and allowances share one pair of columns: returns of 30 and allowances of 5
    // show as 35. The summary voucher still needs them apart, so buildAnalysis takes its totals
    // from the engine rows and not from these.
    r.inrQty = g.inrQty + g.indQty;
    r.inrAmt = g.inrAmt + g.indAmt;
    r.ouQty = g.ouQty;
    r.ouAmt = g.ouAmt;
    r.ouCst = g.ouCst;
    r.ourQty = g.ourQty;
    r.ourAmt = g.ourAmt;
    r.corQty = g.corQty;
    r.corAmt = g.corAmt;
    r.endQty = g.endQty;
    r.nowPrice = g.nowPrice;
    r.endAmt = g.endAmt;
    r.adjQty = g.adjQty;
    r.adjAmt = g.adjAmt;
    r.badQty = g.badQty;
    r.badAmt = g.badAmt;
    return r;
}

// The two passes: traded goods, then manufactured ones when there are some
// of both; `take` picks the rows of a pass.
template <typename Take>
std::vector<StockAnalysisRow> grouped(const GoodsCostRun& run, Take take, bool firstColumnCaptions)
{
    std::vector<StockAnalysisRow> out;
    for (int pass = 1; pass <= 2; ++pass) {
        StockAnalysisRow sub;
        bool other = false;
        for (const GoodsTotals& g : run.rows) {
            if (g.prdNo == YearClosedItem || !take(g))
                continue;
            // A product of the other kind is left for the other pass, but it shows that a second
            // group exists. `take` is asked first, so products it rejects don't call for a
            // subtotal.
            if (g.isPrd != (pass == 2)) {
                other = true;
                continue;
            }
            StockAnalysisRow r = fromEngine(g);
            add(sub, r);
            out.push_back(r);
        }
        if (!other)
            break;
        (firstColumnCaptions ? sub.prdNo : sub.desp1) = kSubtotal;
        sub.flag = QStringLiteral("TOT");
        out.push_back(sub);
        if (pass == 2)
            break;
        StockAnalysisRow sep;
        sep.prdNo = kSeparator;
        sep.flag = QStringLiteral("NEW");
        out.push_back(sep);
    }
    if (!out.empty()) {
        // Without a second group the total is that of the single pass.
        StockAnalysisRow t;
        // Subtotals carry a flag and are passed over, or each group would count twice: groups of
        // 100 and 50 with their subtotals give 150, not 300.
        for (const StockAnalysisRow& r : out)
            if (r.flag.isEmpty())
                add(t, r);
        (firstColumnCaptions ? t.prdNo : t.desp1) = kTotal;
        t.flag = QStringLiteral("TOT");
        out.push_back(t);
    }
    return out;
}

// `analysis` chooses the column set. Values are matched to columns by position, so the field list
// and each row's values must keep the same order.
void writeAnalysisRows(Table& work, const QString& name, const QList<FieldDef>& defs, const std::vector<StockAnalysisRow>& rows,
               bool analysis)
{
    PrepareWorkTable(work, name, defs);
    const std::shared_ptr<Database> temp = TempDatabase().get();
    Transaction tx(temp);
    if (analysis) {
        QStringList fields = {stockanalysisrows::kPrdNo, stockanalysisrows::kDesp1, stockanalysisrows::kFlag};
        for (const AnalysisNumberField& f : kAnalysisNumbers)
            fields << f.name;
        BulkInsert ins(temp, name, fields);
        for (const StockAnalysisRow& r : rows) {
            QVariantList v = {r.prdNo, r.desp1, r.flag};
            for (const AnalysisNumberField& f : kAnalysisNumbers)
                v << (r.flag == QLatin1String("NEW") ? QVariant() : QVariant(r.*(f.member)));
            ins.insert(v);
        }
    } else {
        BulkInsert ins(temp, name,
                       {stockanalysisrows::kPrdNo, stockanalysisrows::kDesp1, stockanalysisrows::kEndQty, stockanalysisrows::kNowprice,
                        stockanalysisrows::kEndAmt, stockanalysisrows::kFlag});
        for (const StockAnalysisRow& r : rows) {
            // The separator gets null figures, so no zeros stand beside its caption; total rows
            // leave only the price null, since it is never summed.
            const bool sep = r.flag == QLatin1String("NEW"), tot = r.flag == QLatin1String("TOT");
            ins.insert({r.prdNo, r.desp1, sep ? QVariant() : QVariant(r.endQty),
                        sep || tot ? QVariant() : QVariant(r.nowPrice), sep ? QVariant() : QVariant(r.endAmt), r.flag});
        }
    }
    tx.commit();
    work.open();
    work.first();
}

void formats(Table& work, const QList<QPair<QString, int>>& list, bool thousands)
{
    for (const auto& [f, dec] : list) {
        const Field field = work.field(f);
        if (!field)
            continue;
        SetAmountFieldFormat(field, dec, -1, !thousands);
        field.props().displayWidth = 14;
    }
    work.field(stockanalysisrows::kFlag).props().visible = false;
}

} // namespace

StockAnalysisBuilder::StockAnalysisBuilder(Table& work) : m_work(work) {}

QList<FieldDef> StockAnalysisBuilder::balanceFields()
{
    using namespace stockanalysisrows;
    using T = FieldType;
    return {{kPrdNo, T::String, 18}, {kDesp1, T::String, 30}, {kEndQty, T::Float}, {kNowprice, T::Float},
            {kEndAmt, T::Float},     {kRemark, T::String, 10}, {kFlag, T::String, 10}};
}

QList<FieldDef> StockAnalysisBuilder::analysisFields()
{
    using namespace stockanalysisrows;
    using T = FieldType;
    QList<FieldDef> f = {{kPrdNo, T::String, 20}, {kDesp1, T::String, 30}};
    for (const QString& n : {kBegQty, kBegAmt, kInQty, kInAmt, kInrQty, kInrAmt, kIndQty, kIndAmt,
                          kOuQty, kOuAmt, kOuCst, kOurQty, kOurAmt, kCorQty, kCorAmt, kEndQty,
                          kNowprice, kEndAmt, kAdjQty, kAdjAmt, kBadQty, kBadAmt})
        f << FieldDef{n, T::Float};
    f << FieldDef{kFlag, T::String, 10};
    return f;
}

void StockAnalysisBuilder::applyBalanceFormats(Table& work)
{
    using namespace stockanalysisrows;
    if (work.isOpen())
        formats(work, {{kEndQty, QuantityDecimals}, {kNowprice, PriceDecimals}, {kEndAmt, AmountDecimals}}, true);
}

void StockAnalysisBuilder::applyAnalysisFormats(Table& work)
{
    using namespace stockanalysisrows;
    if (!work.isOpen())
        return;
    QList<QPair<QString, int>> list;
    for (const QString& n : {kBegQty, kInQty, kInrQty, kIndQty, kOuQty, kOurQty, kCorQty, kEndQty,
                          kAdjQty, kBadQty})
        list.append({n, QuantityDecimals});
    for (const QString& n : {kBegAmt, kInAmt, kInrAmt, kIndAmt, kOuAmt, kOuCst, kOurAmt, kCorAmt,
                          kEndAmt, kAdjAmt, kBadAmt})
        list.append({n, AmountDecimals});
    list.append({kNowprice, PriceDecimals});
    formats(work, list, false);
}

bool StockAnalysisBuilder::totalRow(Table& work)
{
    return work.field(stockanalysisrows::kFlag).asString().trimmed() == QLatin1String("TOT");
}

void StockAnalysisBuilder::buildBalance(const QDate& from, const QDate& to)
{
    // Cleared first, so a failed build or a balance list can't be transferred as an analysis; only
    // buildAnalysis sets it again, at its end.
    m_built = false;
    const GoodsCostRun run = RunGoodsCost(from, to);
    // Products whose closing quantity rounds to 0 are left out, and with them any closing amount
    // they still have, also from the total.
    m_rows = grouped(run, [](const GoodsTotals& g) { return !IsZeroAt(QuantityDecimals, g.endQty); }, false);
    writeAnalysisRows(m_work, QStringLiteral("_F4F2R1"), balanceFields(), m_rows, false);
    applyBalanceFormats(m_work);
    m_totals = {};
}

void StockAnalysisBuilder::buildAnalysis(const QDate& from, const QDate& to, bool skipUnsold)
{
    m_built = false;
    const GoodsCostRun run = RunGoodsCost(from, to);
    StockCostProgress progress;
    m_rows = grouped(
        run,
        [&](const GoodsTotals& g) {
            progress.step(QStringLiteral("%1 整理中...").arg(g.prdNo), true);
            // Left out only when both sales amount and sales quantity are 0: goods delivered at no
            // charge have a quantity and stay.
            return !(skipUnsold && IsZeroAt(AmountDecimals, g.ouAmt) && IsZeroAt(QuantityDecimals, g.ouQty));
        },
        true);
    writeAnalysisRows(m_work, QStringLiteral("_F4F2R2"), analysisFields(), m_rows, true);
    applyAnalysisFormats(m_work);
    // Returns and allowances stay apart for the voucher.
    m_totals = {};
    // Summed from the engine rows under the same test as the filter above; if the two part, the
    // voucher no longer agrees with the rows shown.
    for (const GoodsTotals& g : run.rows) {
        if (g.prdNo == YearClosedItem ||
            (skipUnsold && IsZeroAt(AmountDecimals, g.ouAmt) && IsZeroAt(QuantityDecimals, g.ouQty)))
            continue;
        m_totals.begAmt += g.begAmt;
        m_totals.inAmt += g.inAmt;
        m_totals.inrAmt += g.inrAmt;
        m_totals.indAmt += g.indAmt;
        m_totals.ouCst += g.ouCst;
        m_totals.corAmt += g.corAmt;
        m_totals.endAmt += g.endAmt;
        m_totals.adjAmt += g.adjAmt;
        m_totals.badAmt += g.badAmt;
    }
    m_built = true;
}

namespace {

// Fixed columns: 18 for the product, 10 for the quantity, 12 for the price. The stock card takes
// product and quantity from the text of booked lines, so the widths can't be changed here alone.
QString zeroStockText(const QString& item, double qty, double price)
{
    return DbcsFit(item, 18) + PadLeft(FormatAmount(QuantityDecimals, false, false, qty), 10) +
           PadLeft(FormatAmount(PriceDecimals, false, false, price), 12);
}

// The stock lines of the summary voucher: the built-in item, and nought in
// the amount and price decimals.
QString builtInItemText()
{
    return DbcsFit(YearClosedItem, 18) + PadLeft(FormatAmount(AmountDecimals, false, false, 0), 10) +
           PadLeft(FormatAmount(PriceDecimals, false, false, 0), 12);
}

// Adds the opening bracket only; the part passed in brings the closing one, as in "销货成本)".
QString remarkOf(const QString& part) { return StockTransferRemark + QStringLiteral(" (") + part; }

StagedVoucher newVoucher(const QDate& date)
{
    StagedVoucher v;
    v.date = date;
    v.remark = StockTransferRemark;
    v.userName = QStringLiteral("进销存表转入");
    return v;
}

// redInk reverses the sign a line counts with: an amount of -20 in red ink raises the account by
// 20. productVouchers relies on this in its running net.
StagedLine line(const QString& account, const QString& description, const QString& remark, double amount,
                bool redInk = false)
{
    StagedLine l;
    l.account = account;
    l.description = description;
    l.remark = remark;
    l.amount = amount;
    l.redInk = redInk;
    return l;
}

// One voucher of up to nine lines from the grand totals.
StagedVoucher summaryVoucher(const QDate& date, const StockAnalysisTotals& t, const QVariantMap& p)
{
    const QString cogs = p.value(accpar::kSbj5101).toString().trimmed();
    const QString stock = p.value(accpar::kSbj1200).toString().trimmed();
    const QString count = p.value(accpar::kSbj1299).toString().trimmed();
    const QString scrap = p.value(accpar::kSbj1288).toString().trimmed();
    const QString returns = LastDescendantAccount(p.value(accpar::kSbj45203).toString());
    const QString allowances = LastDescendantAccount(p.value(accpar::kSbj45204).toString());
    const QString purchases = LastDescendantAccount(p.value(accpar::kSbj45201).toString());
    struct L {
        QString account;
        double amount;
        const char* part;
    };
    // Positive amounts are debits. Closing stock, returns, allowances, issues and scrap stand
    // against opening stock, purchases and count differences, and cost of goods sold makes up the
    // rest: opening 50, purchases 100 and closing 40 leave a cost of 110, and 110 + 40 - 50 - 100
    // = 0.
    const L lines[] = {{cogs, t.ouCst, "销货成本)"},        {stock, t.endAmt, "本期库存)"},
                       {returns, t.inrAmt, "本期进货退出)"}, {allowances, t.indAmt, "本期进货折让)"},
                       {stock, t.corAmt, "本期领用耗用)"},   {stock, -t.begAmt, "上期库存)"},
                       {purchases, -t.inAmt, "本期进货)"},   {count, -t.adjAmt, "盘盈盘损)"},
                       {scrap, t.badAmt, "单品报废)"}};
    StagedVoucher v = newVoucher(date);
    double sum = 0;
    for (size_t i = 0; i < std::size(lines); ++i) {
        const double a = RoundAmount(AmountDecimals, lines[i].amount);
        if (a == 0)
            continue;
        const QString part = QString::fromUtf8(lines[i].part);
        // The closing lines carry "YEAR-CLOSED", so the engine passes them by.
        v.lines.push_back(i == 0 ? line(lines[i].account, remarkOf(part), QString(), a)
                                 : line(lines[i].account, builtInItemText(), remarkOf(part), a));
        // The lines must add up to 0, and sum holds what is left over. At no decimals, a cost of
        // 60.4, closing stock of 40.4 and purchases of -100.8 round to 60, 40 and -101; the sum is
        // -1, and the last line becomes -101 + 1 = -100.
        sum += a;
    }
    // Each line rounded: what rounding left over goes on the last line.
    if (!v.lines.empty())
        v.lines.back().amount = RoundAmount(AmountDecimals, v.lines.back().amount - sum);
    // The correction can use up the last line entirely, and a line of 0 isn't booked.
    if (!v.lines.empty() && v.lines.back().amount == 0)
        v.lines.pop_back();
    return v;
}

// A cost line per product, 50 product lines to a voucher, each voucher
// balanced by a cost-of-goods-sold line.
std::vector<StagedVoucher> productVouchers(const QDate& date, const std::vector<StockAnalysisRow>& rows,
                                           const QVariantMap& p)
{
    const QString cogs = p.value(accpar::kSbj5101).toString().trimmed();
    const QString stock = p.value(accpar::kSbj1200).toString().trimmed();
    const int ad = AmountDecimals;
    std::vector<StagedVoucher> out;
    StagedVoucher v = newVoucher(date);
    double net = 0;   // the voucher's inventory lines, debit positive
    const auto close = [&] {
        if (v.lines.empty())
            return;
        // A net credit to stock is matched by a debit to cost: net -80 gives a cost line of 80. A
        // net increase of stock gives a red-ink cost line instead, and a net of 0 needs none.
        const double n = RoundAmount(ad, net);
        if (n < 0)
            v.lines.push_back(line(cogs, remarkOf(QStringLiteral("销货成本)")), QString(), -n));
        else if (n > 0)
            v.lines.push_back(line(cogs, remarkOf(QStringLiteral("销货成本)")), QString(), n, true));
        out.push_back(v);
        v = newVoucher(date);
        net = 0;
    };
    for (const StockAnalysisRow& r : rows) {
        // Only product rows are booked; total and separator rows would book the same cost again.
        if (!r.flag.isEmpty())
            continue;
        const double s = RoundAmount(QuantityDecimals, r.ouQty);
        const double ret = RoundAmount(QuantityDecimals, r.ourQty);
        double u, c;
        // With returns, ouCst is taken as the cost of the net quantity, so the unit cost comes
        // from s - ret and is spread back over both lines: 10 sold, 2 returned and a cost of 80
        // give 80 / 8 = 10 each, an issue of 100 and a return of 20. When everything came back the
        // divisor would be 0, so the current price stands in.
        if (ret != 0) {
            u = ret != s ? r.ouCst / (s - ret) : r.nowPrice;
            c = s * u;
        } else {
            // Without returns a positive cost is booked as it stands, and the rounded unit cost
            // only goes into the line's text. A cost without a quantity gets price 0 instead of a
            // division by 0.
            u = s == 0 ? 0 : RoundAmount(PriceDecimals, r.ouCst / s);
            c = RoundAmount(ad, r.ouCst);
        }
        if (RoundAmount(ad, c) != 0) {
            const QString remark = remarkOf(QStringLiteral("销货成本)"));
            const StagedLine l = c >= 0 ? line(stock, zeroStockText(r.prdNo, s, u), remark, -RoundAmount(ad, c))
                                        : line(stock, zeroStockText(r.prdNo, s, u), remark, RoundAmount(ad, u * s), true);
            // Takes the amount actually written, after rounding and with red ink reversed, so the
            // closing cost line balances the voucher.
            net += l.redInk ? -l.amount : l.amount;
            v.lines.push_back(l);
        }
        // The return goes back into stock as a red-ink credit: amount -20, counted as +20.
        const double back = RoundAmount(ad, ret * u);
        if (back != 0) {
            v.lines.push_back(line(stock, zeroStockText(r.prdNo, ret, u), StockTransferRemark + QStringLiteral(" (销货退回)"),
                                   -back, true));
            net += back;
        }
        // Tested after the product, so its issue and return lines stay in one voucher: with 49
        // lines, a product that adds two makes 51, and the cost line comes on top.
        if (v.lines.size() >= 50)
            close();
    }
    close();
    return out;
}

} // namespace

QStringList TransferStockCostVoucher(const StockAnalysisBuilder& analysis, const QDate& to)
{
    if (!analysis.built() || analysis.rows().empty())
        return {};
    const QDate date = MonthEnd(to.month());
    if (ShowMsg(QStringLiteral("是否确定传输至暂存凭证?"), 0) != 1)
        return {};
    CheckClosingDate(date);
    const std::shared_ptr<Database> db = DataDatabase().get();
    // Declining the repeat leaves here, before any voucher is built or the transaction starts.
    if (!MayTransferAgain(date, StockTransferRemark, QStringLiteral("进销存分析表")))
        return {};
    const QVariantMap p = ReadAccountingParams();
    std::vector<StagedVoucher> vouchers;
    // With a purchases account the period's movements are closed in one voucher from the totals;
    // without one, stock is credited product by product from the rows.
    if (!p.value(accpar::kSbj45201).toString().trimmed().isEmpty())
        vouchers.push_back(summaryVoucher(date, analysis.totals(), p));
    else
        vouchers = productVouchers(date, analysis.rows(), p);
    const QString department = DefaultDepartment();
    for (StagedVoucher& v : vouchers)
        for (StagedLine& l : v.lines)
            l.department = department;
    QStringList numbers;
    // All the transfer's vouchers or none.
    Transaction tx(db);
    // A summary whose amounts all round to 0 has no lines and takes no number.
    for (const StagedVoucher& v : vouchers)
        if (!v.lines.empty())
            numbers << WriteStagedVoucher(v);
    tx.commit();
    if (!numbers.isEmpty())
        ShowMsg(QStringLiteral("产生暂存凭证 %1 成功").arg(numbers.last()), 2);
    return numbers;
}

} // namespace qw
