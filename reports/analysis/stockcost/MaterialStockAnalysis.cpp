/*
 * Turns the per-material totals of RunMaterialCost into one of three work tables and, for the
 * analysis view, into a staged voucher. MaterialStockFields sets the columns; BuildMaterialStock
 * adds its rows in that same order, closes with a total row flagged TOT and then applies the
 * display formats. The amount sums it collects travel in the returned MaterialStockResult, and
 * that is all TransferMaterialStockVoucher takes from the run, since it does not look at the work
 * table. A build in the Analysis view therefore has to come before a transfer.
 */
#include "reports/analysis/stockcost/MaterialStockAnalysis.h"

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

#include <QSet>

namespace qw {

namespace {

// BuildMaterialStock lists its values in this order and sums them by index, and
// MaterialStockFields makes the columns from it. A column added, removed or moved here needs the
// same change in the array v there.
const QStringList kMaterialAnalysisNumbers = {materialstockrows::kBegQty, materialstockrows::kBegAmt,
                                              materialstockrows::kInQty, materialstockrows::kInAmt,
                                              materialstockrows::kInrQty, materialstockrows::kInrAmt,
                                              materialstockrows::kCorQty, materialstockrows::kCorAmt,
                                              materialstockrows::kUseQty, materialstockrows::kUseAmt,
                                              materialstockrows::kEndQty, materialstockrows::kNowprice,
                                              materialstockrows::kEndAmt, materialstockrows::kAdjQty,
                                              materialstockrows::kAdjAmt, materialstockrows::kBadQty,
                                              materialstockrows::kBadAmt};

QString tableName(MaterialView v)
{
    switch (v) {
    case MaterialView::Balance:
        return QStringLiteral("_F4E5R1");
    case MaterialView::Difference:
        return QStringLiteral("_F4E5R2");
    default:
        return QStringLiteral("_F4E5R");
    }
}

// The name's ending decides: BEG_QTY takes the quantity decimals, while BEG_AMT and BAL fall
// through to the amount decimals. The price is tested first because its name has no such ending
// and would otherwise be shown as an amount.
int decimalsOf(const QString& field)
{
    if (field == materialstockrows::kNowprice)
        return MaterialPriceDecimals;
    return field.endsWith(QLatin1String("_QTY")) ? QuantityDecimals : AmountDecimals;
}

} // namespace

QString MaterialViewName(MaterialView view)
{
    switch (view) {
    case MaterialView::Balance:
        return QStringLiteral("料品库存结余表");
    case MaterialView::Difference:
        return QStringLiteral("直接材料影向表");
    default:
        return QStringLiteral("进料进销存分析表");
    }
}

// Rows are written by position, so each row added in BuildMaterialStock must carry one value per
// field here: 21 for the analysis (two texts, 17 numbers, project and flag), 6 for the balance
// list and 7 for the differences.
QList<FieldDef> MaterialStockFields(MaterialView view)
{
    using namespace materialstockrows;
    using T = FieldType;
    QList<FieldDef> f = {{kMatNo, T::String, 18}, {kDesp1, T::String, 30}};
    if (view == MaterialView::Analysis) {
        for (const QString& n : kMaterialAnalysisNumbers)
            f.append({n, T::Float});
        f.append({kPrjNo, T::String, 8});
    } else {
        f.append({{kEndQty, T::Float}, {kNowprice, T::Float}, {kEndAmt, T::Float}});
        if (view == MaterialView::Difference)
            f.append({kBal, T::Float});
    }
    f.append({kFlag, T::String, 10});
    return f;
}

void ApplyMaterialStockFormats(Table& work, MaterialView view)
{
    using namespace materialstockrows;
    if (!work.isOpen())
        return;
    const bool grouped = view != MaterialView::Analysis;
    for (const FieldDef& d : MaterialStockFields(view)) {
        if (d.type != FieldType::Float)
            continue;
        const Field f = work.field(d.name);
        SetAmountFieldFormat(f, decimalsOf(d.name), -1, !grouped);
        f.props().displayWidth = 14;
    }
    work.field(kFlag).props().visible = false;
    // The total row is written without a price, as a sum of unit prices means nothing, and in the
    // Difference view without closing figures too. The predicate picks out that row by its TOT
    // flag.
    QStringList blank = {kNowprice};
    if (view == MaterialView::Difference)
        blank << kEndQty << kEndAmt;
    BlankZeroFigures(work, blank, [](Table& t) { return RowFlagged(t, QStringLiteral("TOT")); });
}

MaterialStockResult BuildMaterialStock(Table& work, MaterialView view, const QDate& from, const QDate& to)
{
    MaterialStockResult r;
    r.view = view;
    r.from = from;
    r.to = to;
    const MaterialCostRun run = RunMaterialCost(from, to);
    // The master's numbers are read once, so the check for each material is a set lookup and not a
    // query.
    QSet<QString> known;
    Query(DataDatabase().get(), acmat::kTable).select({acmat::kMatNo}).forEach(
        [&](const QVariantList& row) { known.insert(row.at(0).toString()); });
    const QList<FieldDef> fields = MaterialStockFields(view);
    WorkRowWriter out(work, tableName(view), fields);
    double endQty = 0, bal = 0;
    // The analysis's quantity and amount sums, in the order of its numbers.
    std::vector<double> sums(size_t(kMaterialAnalysisNumbers.size()), 0.0);
    for (const MaterialTotals& m : run.rows) {
        // Skipped before anything is added, so this item reaches neither the row count, the sums
        // nor the voucher amounts. The voucher's own lines carry the same item number in their
        // description.
        if (m.matNo == YearClosedItem)
            continue;
        out.step(QStringLiteral("%1 整理中...").arg(m.matNo));
        if (view == MaterialView::Analysis) {
            const double v[] = {m.begQty, m.begAmt, m.inQty,  m.inAmt,  m.inrQty, m.inrAmt, m.corQty, m.corAmt, m.useQty,
                                m.useAmt, m.endQty, m.nowPrice, m.endAmt, m.adjQty, m.adjAmt, m.badQty, m.badAmt};
            QString no = m.matNo;
            // The star goes in column 18, the last one of the field: "A100" becomes "A100", 13
            // blanks and "*". A number already 18 wide has no room for it and stays unmarked.
            if (!known.contains(no) && DbcsWidth(no) < 18)
                no = DbcsPadRight(no, 17) + QLatin1Char('*');
            QVariantList row = {no, QString()};
            for (size_t i = 0; i < std::size(v); ++i) {
                row << v[i];
                // The price is summed along with the rest only to keep the indexes in step; the
                // total row leaves that sum out.
                sums[i] += v[i];
            }
            row << QString() << QString();
            out.add(row);
            // These sums stay unrounded until the transfer. The used amount is not among them,
            // because the voucher derives its manufacturing line from the other seven.
            r.beg += m.begAmt;
            r.in += m.inAmt;
            r.inr += m.inrAmt;
            r.cor += m.corAmt;
            r.end += m.endAmt;
            r.adj += m.adjAmt;
            r.bad += m.badAmt;
        } else if (view == MaterialView::Balance) {
            // Both must be zero to drop the material: one with no quantity left but an amount of
            // 12.50 is still listed.
            if (IsZeroAt(QuantityDecimals, m.endQty) && IsZeroAt(AmountDecimals, m.endAmt))
                continue;
            out.add({m.matNo, m.desp1, m.endQty, m.nowPrice, m.endAmt, QString()});
            endQty += m.endQty;
            r.end += m.endAmt;
        } else {
            // What the roll forward leaves unexplained: opening 100, purchases 50, use 30 and
            // closing 115 give 5, so the material is listed with 5. Differences of opposite sign
            // offset each other in the total.
            const double diff = m.begAmt + m.inAmt - m.inrAmt - m.corAmt - m.useAmt - m.endAmt;
            if (IsZeroAt(AmountDecimals, diff))
                continue;
            out.add({m.matNo, m.desp1, m.endQty, m.nowPrice, m.endAmt, diff, QString()});
            bal += diff;
        }
        // Reached only by listed materials, so a run in which each one was skipped has no total
        // row and nothing to transfer.
        ++r.rows;
    }
    if (r.rows > 0) {
        const QString label = QStringLiteral("【总   计】");
        const QString tot = QStringLiteral("TOT");
        if (view == MaterialView::Analysis) {
            QVariantList row = {label, QString()};
            for (size_t i = 0; i < sums.size(); ++i)
                row << (kMaterialAnalysisNumbers[i] == materialstockrows::kNowprice ? QVariant() : QVariant(sums[i]));
            row << QString() << tot;
            out.add(row);
        } else if (view == MaterialView::Balance) {
            out.add({label, QString(), endQty, QVariant(), r.end, tot});
        } else {
            out.add({label, QString(), QVariant(), QVariant(), QVariant(), bal, tot});
        }
    }
    out.finish();
    ApplyMaterialStockFormats(work, view);
    return r;
}

// Everything that can refuse or throw over the date or the accounts comes before the write, so a
// run stopped there leaves no voucher behind. An empty string means that nothing was written.
QString TransferMaterialStockVoucher(const MaterialStockResult& r)
{
    if (r.view != MaterialView::Analysis || r.rows == 0)
        return {};
    const QDate date = MonthEnd(r.to.month());
    if (ShowMsg(QStringLiteral("是否确定传输至暂存凭证?"), 0) != 1)
        return {};
    CheckClosingDate(date);
    const int ad = AmountDecimals;
    // Rounded before the lines are made, so that the first line is computed from the same figures
    // the other lines book.
    const double beg = RoundAmount(ad, r.beg), in = RoundAmount(ad, r.in), inr = RoundAmount(ad, r.inr),
                 cor = RoundAmount(ad, r.cor), end = RoundAmount(ad, r.end), adj = RoundAmount(ad, r.adj),
                 bad = RoundAmount(ad, r.bad);
    const QVariantMap p = ReadAccountingParams();
    const auto role = [&](const QString& f) { return p.value(f).toString().trimmed(); };
    // Account 45301 takes precedence and 41301 stands in when it is not set. The role is then
    // taken down to its last descendant account.
    const QString purchases =
        LastDescendantAccount(role(accpar::kSbj45301).isEmpty() ? role(accpar::kSbj41301) : role(accpar::kSbj45301));
    const QString raw = role(accpar::kSbj41301).isEmpty() ? QString() : LastDescendantAccount(role(accpar::kSbj41301));
    const QString returns = role(accpar::kSbj45303).isEmpty() ? QString() : LastDescendantAccount(role(accpar::kSbj45303));
    struct L {
        QString account;
        double amount;
        const char* part;
        const char* meaning;
    };
    // The signed amounts cancel out, as the first line is the counterpart of the other seven. With
    // opening 100, purchases 50, closing 30 and the rest zero, the lines are 120, 30, -100 and
    // -50, which sum to 0. A new line needs its opposite in the first one.
    const L lines[] = {{purchases, beg + in - inr - cor + adj - bad - end, "本期制造)", "进料"},
                       {raw, end, "本期库存)", "原料"},
                       {returns, inr, "本期进料退出)", "进料退出"},
                       {raw, cor, "本期领用耗用)", "原料"},
                       {raw, -beg, "上期库存)", "原料"},
                       {purchases, -in, "本期进料)", "进料"},
                       {role(accpar::kSbj1399), -adj, "盘盈盘损)", "原料盘点"},
                       {role(accpar::kSbj1388), bad, "原料报废)", "原料报废"}};
    // A fixed-width text: the item in 18 columns, then a zero padded to 10 and a zero price padded
    // to 12.
    const QString key = DbcsFit(YearClosedItem, 18) + PadLeft(FormatAmount(ad, false, false, 0), 10) +
                        PadLeft(FormatAmount(MaterialPriceDecimals, false, false, 0), 12);
    StagedVoucher v;
    v.date = date;
    v.remark = MaterialStockRemark;
    v.userName = QStringLiteral("进销存表转入");
    const QString department = DefaultDepartment();
    double sum = 0;
    for (const L& l : lines) {
        const double a = RoundAmount(ad, l.amount);
        if (a == 0)
            continue;
        // Checked only for a line with an amount, so a company without a stocktaking account can
        // still transfer while that sum is zero.
        if (l.account.trimmed().isEmpty())
            throw EAppErr(QStringLiteral("会计参数未设定%1科目, 无法传输!").arg(QString::fromUtf8(l.meaning)));
        StagedLine s;
        s.account = l.account;
        s.department = department;
        s.description = key;
        // The bracket opened here is closed by the part text itself, which ends in ")".
        s.remark = MaterialStockRemark + QStringLiteral(" (") + QString::fromUtf8(l.part);
        s.amount = a;
        v.lines.push_back(s);
        sum += a;
    }
    // Each line rounded: what rounding left over goes on the last line.
    if (!v.lines.empty())
        v.lines.back().amount = RoundAmount(ad, v.lines.back().amount - sum);
    // A last line corrected to zero is dropped, and the remaining lines still balance.
    if (!v.lines.empty() && v.lines.back().amount == 0)
        v.lines.pop_back();
    if (v.lines.empty())
        return {};
    // Asked only once there are lines to write, so a run without amounts ends without this
    // question.
    if (!MayTransferAgain(date, MaterialStockRemark, QStringLiteral("进料进销存分析表")))
        return {};
    const QString number = WriteStagedVoucher(v);
    ShowMsg(QStringLiteral("产生暂存凭证 %1 成功").arg(number), 2);
    return number;
}

} // namespace qw
