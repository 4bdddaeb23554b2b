#pragma once
// 成本差异明细表 · function 103 · engine: reports/analysis/stockcost/GrossMargin.h
// The products whose cost of goods sold from the stock analysis differs from
// the cost of their sales lines in the gross margin analysis, with the
// difference and a total.
#include "reports/analysis/stockcost/ui/TMarginBaseRDNFm.h"

namespace qw {

class TF4F5RDNFm : public TMarginBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4F5RDNFm(QWidget* parent = nullptr);

protected:
    void build() override;
    QList<WorkColumn> columns(bool printed) const override;
};

} // namespace qw
