#pragma once
// 会计贸易库存比较表 · function 160 · engine: reports/analysis/stockcost/StockComparison.h
// The accounting stock of each product against the outside trade system's
// stock and its pending documents.
#include "reports/analysis/stockcost/StockComparison.h"
#include "reports/analysis/stockcost/ui/TStockReportBaseRDNFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TF4F6RDNFm : public TStockReportBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4F6RDNFm(QWidget* parent = nullptr);
    ~TF4F6RDNFm() override;

    QCheckBox* CB1 = nullptr;   // "单品数量相同也列印"

    void prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;

private:
    StockComparisonOptions m_confirmed;
};

} // namespace qw
