#pragma once
// 资产负债合并表: the open company's balance-sheet formulas summed over the
// ticked companies at their rates.
#include "reports/general/formula/ui/TConsolidatedBaseFm.h"

namespace qw {

class TZCFZHBRPFm : public TConsolidatedBaseFm {
    Q_OBJECT
public:
    explicit TZCFZHBRPFm(QWidget* parent = nullptr);
    void prepareReport() override;

protected:
    QList<WorkColumn> columns(bool printed) const override;
};

} // namespace qw
