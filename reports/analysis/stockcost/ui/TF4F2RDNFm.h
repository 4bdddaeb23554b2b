#pragma once
// 进销存分析表 · function 100 · engine: reports/analysis/stockcost/StockAnalysis.h
// The stock analysis of a period, or the stock balance list
// ("是否仅列印库存结余表"), over the goods result of the stock-cost engine;
// "传输" (F10) writes the analysis's cost of goods sold as staged vouchers.
#include "reports/analysis/stockcost/StockAnalysis.h"
#include "reports/analysis/stockcost/ui/TStockReportBaseRDNFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TF4F2RDNFm : public TStockReportBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4F2RDNFm(QWidget* parent = nullptr);
    ~TF4F2RDNFm() override;

    QCheckBox* CB1 = nullptr;   // "是否仅列印库存结余表"
    QCheckBox* CB2 = nullptr;   // "当期无销售之品号不列印"
    QAction* toJrnAc = nullptr; // "传输"

    bool balanceMode() const { return m_balance; }
    const StockAnalysisBuilder& analysis() const { return *m_builder; }

    void toJrnAcExecute();
    void prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> columns() const;

private:
    std::unique_ptr<StockAnalysisBuilder> m_builder;
    QDate m_from, m_to;
    bool m_balance = false;
    bool m_unsoldOut = false;
};

} // namespace qw
