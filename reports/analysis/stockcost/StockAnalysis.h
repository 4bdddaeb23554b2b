#pragma once
// The product stock analysis ("进销存分析表", "_F4F2R2") and the stock
// balance list ("库存结余表", "_F4F2R1") over the goods result of the
// stock-cost engine: traded goods first, then, after "---- 以下为制造品",
// the finished products of the projects, each group with its subtotal when
// both exist, and a grand total. From the analysis the period's cost of
// goods sold goes to staged vouchers: one summary voucher, or (without a
// purchases account) a voucher line per product, 50 to a voucher.
//
//   StockAnalysisBuilder b(work);
//   b.buildAnalysis(from, to, false);
//   TransferStockCostVoucher(b, to);   // asks, checks, writes
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <vector>

namespace qw {

class Table;

// The nine grand totals of the last analysis the transfer books.
struct StockAnalysisTotals {
    double begAmt = 0, inAmt = 0, inrAmt = 0, indAmt = 0, ouCst = 0, corAmt = 0, endAmt = 0, adjAmt = 0, badAmt = 0;
};

// A row of the analysis as written into the work table.
struct StockAnalysisRow {
    QString prdNo, desp1, flag;
    double begQty = 0, begAmt = 0, inQty = 0, inAmt = 0, inrQty = 0, inrAmt = 0;
    double ouQty = 0, ouAmt = 0, ouCst = 0, ourQty = 0, ourAmt = 0, corQty = 0, corAmt = 0;
    double endQty = 0, nowPrice = 0, endAmt = 0, adjQty = 0, adjAmt = 0, badQty = 0, badAmt = 0;
};

// The work tables' columns, named once for the builder, the windows and
// their layouts.
namespace stockanalysisrows {   // "_F4F2R1", the balance list, and "_F4F2R2", the analysis
inline const QString kPrdNo = QStringLiteral("PRD_NO");
inline const QString kDesp1 = QStringLiteral("DESP1");
inline const QString kEndQty = QStringLiteral("END_QTY");
inline const QString kNowprice = QStringLiteral("NOWPRICE");
inline const QString kEndAmt = QStringLiteral("END_AMT");
inline const QString kRemark = QStringLiteral("REMARK");
inline const QString kFlag = QStringLiteral("FLAG");
inline const QString kBegQty = QStringLiteral("BEG_QTY");
inline const QString kBegAmt = QStringLiteral("BEG_AMT");
inline const QString kInQty = QStringLiteral("IN_QTY");
inline const QString kInAmt = QStringLiteral("IN_AMT");
inline const QString kInrQty = QStringLiteral("INR_QTY");
inline const QString kInrAmt = QStringLiteral("INR_AMT");
inline const QString kIndQty = QStringLiteral("IND_QTY");
inline const QString kIndAmt = QStringLiteral("IND_AMT");
inline const QString kOuQty = QStringLiteral("OU_QTY");
inline const QString kOuAmt = QStringLiteral("OU_AMT");
inline const QString kOuCst = QStringLiteral("OU_CST");
inline const QString kOurQty = QStringLiteral("OUR_QTY");
inline const QString kOurAmt = QStringLiteral("OUR_AMT");
inline const QString kCorQty = QStringLiteral("COR_QTY");
inline const QString kCorAmt = QStringLiteral("COR_AMT");
inline const QString kAdjQty = QStringLiteral("ADJ_QTY");
inline const QString kAdjAmt = QStringLiteral("ADJ_AMT");
inline const QString kBadQty = QStringLiteral("BAD_QTY");
inline const QString kBadAmt = QStringLiteral("BAD_AMT");
} // namespace stockanalysisrows

class StockAnalysisBuilder {
public:
    explicit StockAnalysisBuilder(Table& work);

    void buildBalance(const QDate& from, const QDate& to);
    // `skipUnsold`: products without sales in the period are left out.
    void buildAnalysis(const QDate& from, const QDate& to, bool skipUnsold);

    bool built() const { return m_built; }
    const StockAnalysisTotals& totals() const { return m_totals; }
    const std::vector<StockAnalysisRow>& rows() const { return m_rows; }
    Table& work() const { return m_work; }

    static QList<FieldDef> balanceFields();
    static QList<FieldDef> analysisFields();
    static void applyBalanceFormats(Table& work);
    static void applyAnalysisFormats(Table& work);
    static bool totalRow(Table& work);   // FLAG "TOT"

private:
    Table& m_work;
    StockAnalysisTotals m_totals;
    std::vector<StockAnalysisRow> m_rows;
    bool m_built = false;
};

inline const QString StockTransferRemark = QStringLiteral("进销存分析表自动转入");

// The transfer of the last analysis to staged vouchers dated at the end of
// the to date's month. Nothing without rows or when the question is
// declined; the closing date is checked first; a period already transferred
// asks again. Gives the numbers written (and shows the last one).
QStringList TransferStockCostVoucher(const StockAnalysisBuilder& analysis, const QDate& to);

} // namespace qw
