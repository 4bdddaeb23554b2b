#pragma once
// 直接材料明细表 · function 94 · engine: reports/analysis/stockcost/DirectMaterials.h
// The direct materials of the finished-product projects by their bills of
// materials, valued at the months' average costs.
#include "reports/analysis/stockcost/ui/TManufBaseRDNFm.h"

namespace qw {

class TF4E3RDNFm : public TManufBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4E3RDNFm(QWidget* parent = nullptr);

protected:
    void compute() override;
    QList<WorkColumn> columns() const override;
};

} // namespace qw
