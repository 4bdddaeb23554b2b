#pragma once
// 销货毛利分析表 · function 102 · engine: reports/analysis/stockcost/GrossMargin.h
// 进销存毛利分析表: quantity, net amount and cost per sold product and
// member of the period, subtotals of assembled products and a total.
#include "reports/analysis/stockcost/ui/TMarginBaseRDNFm.h"

namespace qw {

class TF4F4RDNFm : public TMarginBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4F4RDNFm(QWidget* parent = nullptr);

protected:
    void build() override;
    QList<WorkColumn> columns(bool printed) const override;
};

} // namespace qw
