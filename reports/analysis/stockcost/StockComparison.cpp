/*
 * Sets the closing stock of the books against the stock of an outside trade system, product by
 * product. A run first takes the closing quantities from the goods cost engine, then the outside
 * movements up to the to date, then the outside issues and receipts of the period, all gathered in
 * one map keyed by product. That order matters: documents add to products already in the map and
 * never bring in new ones. The finished map is written to the work table in one transaction, and
 * the table is then opened with its labels, formats and calculated difference.
 */
#include "reports/analysis/stockcost/StockComparison.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/stockcost/GoodsCost.h"
#include "reports/analysis/stockcost/OuterInventory.h"
#include "reports/analysis/stockcost/StockCostScan.h"

#include <map>

namespace qw {

namespace {

// ou2 is the outside stock, whereas ou2doc holds the issues of tax type "0" and ends up in
// OU_QTY2.
struct Row {
    double qe7 = 0, ou2 = 0, in1 = 0, in2 = 0, ou1 = 0, ou2doc = 0;
};

} // namespace

StockComparisonBuilder::StockComparisonBuilder(Table& work) : m_work(work) {}

QList<FieldDef> StockComparisonBuilder::fields()
{
    using namespace stockcomparisonrows;
    using T = FieldType;
    return {{kPrdNo, T::String, 18}, {kQe7Qty, T::Float}, {kOu2Qty, T::Float}, {kInQty1, T::Float},
            {kInQty2, T::Float},     {kOuQty1, T::Float}, {kOuQty2, T::Float}};
}

// Zero means the documents explain the whole gap: 100 in the books, 90 outside, 5 received and 15
// issued on invoice give 100 - 90 + 5 - 15 = 0.
double StockComparisonBuilder::difference(Table& row)
{
    using namespace stockcomparisonrows;
    const auto v = [&row](const QString& f) { return row.field(f).asFloat(); };
    return v(kQe7Qty) - v(kOu2Qty) + v(kInQty1) + v(kInQty2) - v(kOuQty1) - v(kOuQty2);
}

void StockComparisonBuilder::applyFormats(Table& work)
{
    using namespace stockcomparisonrows;
    if (!work.isOpen())
        return;
    // The check keeps a second call on the same open table from adding the calculated field twice.
    if (!work.findField(kDifQty))
        work.addCalcField({kDifQty, FieldType::Float}, [](Table& t) { return difference(t); });
    const QList<QPair<QString, const char*>> labels = {
        {kPrdNo, "品  号"},    {kQe7Qty, "会计数量"}, {kOu2Qty, "贸易数量"}, {kInQty1, "进发票量"},
        {kInQty2, "进Ｂ帐量"}, {kOuQty1, "销发票量"}, {kOuQty2, "销Ｂ帐量"}, {kDifQty, "差异数"}};
    for (const auto& [f, l] : labels) {
        const Field field = work.field(f);
        field.props().displayLabel = QString::fromUtf8(l);
        if (field.dataType() == FieldType::Float) {
            SetAmountFieldFormat(field, QuantityDecimals);
            field.props().displayWidth = 14;
        }
    }
}

// An invoice number such as "AB12000000" counts under any tax type, "AB12345678" only under tax
// type "0".
bool StockComparisonBuilder::documentCounts(const QString& invoice, const QString& taxType)
{
    return DbcsMid(DbcsFit(invoice, 10), 5, 6) == QLatin1String("000000") || taxType.trimmed() == QLatin1String("0");
}

void StockComparisonBuilder::build(const StockComparisonOptions& o)
{
    const QString folder = OuterYearFolder(InventorySystemDir, o.from.year());
    // The message of kind 1 ends the operation, so the source below is opened on a linked folder
    // only.
    if (InventorySystemDir.trimmed().isEmpty() || !OuterFolderLinked(folder))
        ShowMsg(folder + QStringLiteral(" 没有连结库存系统"), 1);
    ParadoxOuterInventory source(folder);
    build(o, source);
}

void StockComparisonBuilder::build(const StockComparisonOptions& o, OuterInventorySource& source)
{
    using namespace stockcomparisonrows;
    const GoodsCostRun run = RunGoodsCost(o.from, o.to);
    StockCostProgress progress;
    std::map<QString, Row> rows;
    for (const GoodsTotals& g : run.rows) {
        if (g.prdNo == YearClosedItem)
            continue;
        progress.step(g.prdNo + QStringLiteral(" 统计中..."));
        rows[g.prdNo].qe7 = g.endQty;
    }
    QString current;
    double sum = 0;
    bool any = false;
    // Stores the sum of the product just finished. It assigns rather than adds, so the source has
    // to deliver the movements of a product together; a product coming back later would overwrite
    // its earlier sum. A product the books lack gets a row here with a book quantity of 0.
    const auto flush = [&] {
        if (any)
            rows[current].ou2 = sum;
        any = false;
        sum = 0;
    };
    source.forEachMovement([&](const QString& prd, const QDate& date, double in, double out) {
        if (prd != current) {
            flush();
            current = prd;
            progress.step(prd + QStringLiteral(" 统计中..."));
        }
        // A movement without a valid date still counts. A product whose movements all lie after
        // the to date leaves `any` false and so adds no row.
        if (date.isValid() && date > o.to)
            return;
        sum += in - out;
        any = true;
    });
    // The last product has no successor to trigger its flush.
    flush();
    const auto documents = [&](const OuterDocument& d, bool issue) {
        progress.step(d.no + QStringLiteral(" 统计中..."));
        if (!d.date.isValid() || d.date < o.from || d.date > o.to || d.deleted || !documentCounts(d.invoice, d.taxType))
            return;
        const bool bBook = d.taxType.trimmed() == QLatin1String("0");
        for (const OuterDocument::Line& l : d.lines) {
            const auto it = rows.find(l.prdNo);
            if (it == rows.end())
                continue;
            (issue ? (bBook ? it->second.ou2doc : it->second.ou1) : (bBook ? it->second.in2 : it->second.in1)) += l.qty;
        }
    };
    source.forEachIssue([&](const OuterDocument& d) { documents(d, true); });
    source.forEachReceipt([&](const OuterDocument& d) { documents(d, false); });

    PrepareWorkTable(m_work, QStringLiteral("_F4F6R1"), fields(), {kPrdNo});
    const std::shared_ptr<Database> temp = TempDatabase().get();
    Transaction tx(temp);
    BulkInsert ins(temp, QStringLiteral("_F4F6R1"),
                   {kPrdNo, kQe7Qty, kOu2Qty, kInQty1,
                    kInQty2, kOuQty1, kOuQty2});
    for (const auto& [no, r] : rows) {
        // Compared as rounded quantities, so a tiny floating-point remainder doesn't list a
        // product. Document quantities play no part in this choice.
        if (!o.listEqual && RoundAmount(QuantityDecimals, r.ou2) == RoundAmount(QuantityDecimals, r.qe7))
            continue;
        // The values must follow the column list given to the insert above.
        ins.insert({no, r.qe7, r.ou2, r.in1, r.in2, r.ou1, r.ou2doc});
    }
    tx.commit();
    m_work.open();
    applyFormats(m_work);
    m_work.first();
}

} // namespace qw
