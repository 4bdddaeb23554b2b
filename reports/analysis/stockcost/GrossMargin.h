#pragma once
// The sales gross margin: the lines of the sales, sales returns and sales
// allowances role accounts (product and quantity in the description) set
// against the cost of what they sold, each product or member costed at the
// unit cost the goods side of the stock-cost engine gives for the same
// period; assembled products are split into their members.
//
//   GoodsCostRun run = RunGoodsCost(from, to);
//   MarginTotals t = MarginTotals::collect(run, from, to, QString());
//   MarginAnalysisBuilder(work).build(from, to, product);   // "_F4F4R"
//   MarginDetailBuilder(work).build(from, to, product);     // "_F4F3R"
//   CostDifferenceBuilder(work).build(from, to);            // "_F4F5R"
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>

#include <vector>

namespace qw {

class Table;
struct GoodsCostRun;

// A collected sales line: quantity as sold (negated for returns, 0 for
// allowances), amount -JRAMT.
struct MarginLine {
    QString prdNo, jrnNo;
    QDate date;
    double qty = 0, amount = 0;
};
// The lines of the three accounts in turn, each in date order; an empty
// filter takes every product.
std::vector<MarginLine> CollectMarginLines(const QDate& from, const QDate& to, const QString& product);

// The product totals ("_CSTTOT"): one row per sold product and member, the
// product's quantity and amount on its first row. Costs are rounded to the
// amount decimals, members and plain products alike.
struct MarginTotalRow {
    QString prdNo, asmPrd, unit;
    double qty = 0, jramt = 0, inprc = 0, asmQty = 0, ouCst = 0;
    bool isAsm = false;
    bool first = false;   // the product's first row
};
struct MarginTotals {
    std::vector<MarginTotalRow> rows;   // product, then member order
    static MarginTotals collect(const GoodsCostRun& run, const QDate& from, const QDate& to, const QString& product);
    // The cost of a product or member over every row that costs it (letter case ignored).
    double costOf(const QString& item) const;
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace margindetailrows {   // "_F4F3R"
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kPrice = QStringLiteral("PRICE");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kAsmPrd = QStringLiteral("ASM_PRD");
inline const QString kInprc = QStringLiteral("INPRC");
inline const QString kAsmQty = QStringLiteral("ASM_QTY");
inline const QString kUnit = QStringLiteral("UNIT");
inline const QString kOuCst = QStringLiteral("OU_CST");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace margindetailrows

class MarginDetailBuilder {
public:
    explicit MarginDetailBuilder(Table& work);
    void build(const QDate& from, const QDate& to, const QString& product);
    static QList<FieldDef> fields();
    static void applyFormats(Table& work);

private:
    Table& m_work;
};

// The work table's columns, named once for the builder, the window and its
// layout.
namespace marginanalysisrows {   // "_F4F4R"
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kQty = QStringLiteral("QTY");
inline const QString kPrice = QStringLiteral("PRICE");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kAsmPrd = QStringLiteral("ASM_PRD");
inline const QString kInprc = QStringLiteral("INPRC");
inline const QString kAsmQty = QStringLiteral("ASM_QTY");
inline const QString kUnit = QStringLiteral("UNIT");
inline const QString kOuCst = QStringLiteral("OU_CST");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace marginanalysisrows

class MarginAnalysisBuilder {
public:
    explicit MarginAnalysisBuilder(Table& work);
    void build(const QDate& from, const QDate& to, const QString& product);
    static QList<FieldDef> fields();
    static void applyFormats(Table& work);

private:
    Table& m_work;
};

// Products whose engine cost of goods sold differs (after rounding) from the
// cost of their sales lines, with the difference and a total row.
// The work table's columns, named once for the builder, the window and its
// layout.
namespace costdifferencerows {   // "_F4F5R"
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kOuCst = QStringLiteral("OU_CST");
inline const QString kCost = QStringLiteral("COST");
inline const QString kDiff = QStringLiteral("DIFF");
inline const QString kRemark = QStringLiteral("REMARK");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace costdifferencerows

class CostDifferenceBuilder {
public:
    explicit CostDifferenceBuilder(Table& work);
    void build(const QDate& from, const QDate& to);
    static QList<FieldDef> fields();
    static void applyFormats(Table& work);

private:
    Table& m_work;
};

inline const QString MarginSubtotalCaption = QStringLiteral("【小   计】");
inline const QString MarginTotalCaption = QStringLiteral("【总   计】");

} // namespace qw
