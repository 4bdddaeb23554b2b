#pragma once
// 产销存表 · function 98 · engine: reports/analysis/stockcost/ProductionSalesStock.h
// The manufactured products' opening, production, purchases, sales with their
// cost, samples and closing for a period and a project range.
#include "reports/analysis/stockcost/ui/TManufBaseRDNFm.h"

namespace qw {

class TF4E7RDNFm : public TManufBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4E7RDNFm(QWidget* parent = nullptr);

protected:
    void compute() override;
    QList<WorkColumn> columns() const override;
    QList<WorkColumn> printColumns() const override;
    bool landscape() const override { return true; }
};

} // namespace qw
