#pragma once
// 专案进料明细表, 专案进料分析表 · functions 92, 93 · engine: reports/analysis/stockcost/ProjectMaterials.h
// 专案进料明细表: the material purchase lines of the projects, with the
// voucher of a line (F7, a double click).
#include "reports/analysis/stockcost/ui/TManufBaseRDNFm.h"

namespace qw {

class TF4E1RDNFm : public TManufBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4E1RDNFm(QWidget* parent = nullptr);

protected:
    void compute() override;
    QList<WorkColumn> columns() const override;
};

// 专案进料分析表: per project and material the net purchases.
class TF4E2RDNFm : public TManufBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4E2RDNFm(QWidget* parent = nullptr);

protected:
    void compute() override;
    QList<WorkColumn> columns() const override;
};

} // namespace qw
