#pragma once
// 单位成本分析表 · function 97 · engine: reports/analysis/stockcost/UnitCostAnalysis.h
// The production cost of the finished-product projects of a range; "传输"
// (F10) writes the cost transfer as a staged voucher.
#include "reports/analysis/stockcost/ui/TManufBaseRDNFm.h"
#include "reports/analysis/stockcost/UnitCostAnalysis.h"

namespace qw {

class TF4E6RDNFm : public TManufBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4E6RDNFm(QWidget* parent = nullptr);

    QAction* toJrxAc = nullptr;   // "传输"
    const UnitCostAnalysis& analysis() const { return m_analysis; }
    void toJrxAcExecute();

protected:
    void compute() override;
    QList<WorkColumn> columns() const override;

private:
    UnitCostAnalysis m_analysis;
};

} // namespace qw
