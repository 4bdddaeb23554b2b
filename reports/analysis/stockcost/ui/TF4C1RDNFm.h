#pragma once
// 营业成本明细表 · function 86 · engine: reports/analysis/stockcost/CostOfSalesStatement.h
// The cost-of-sales statement of a range of months of the open year, line by
// line as the year's statement table lays it out.
#include "reports/analysis/stockcost/CostOfSalesStatement.h"
#include "reports/analysis/stockcost/ui/TStockReportBaseRDNFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TF4C1RDNFm : public TStockReportBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4C1RDNFm(QWidget* parent = nullptr);
    ~TF4C1RDNFm() override;

    QLineEdit* Edit3 = nullptr;   // "会计区间" first month
    QLineEdit* Edit4 = nullptr;   // last month

    int firstMonth() const { return m_first; }
    int lastMonth() const { return m_last; }
    void prepareReport() override;

protected:
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;

private:
    int m_first = 1, m_last = 12;
};

} // namespace qw
