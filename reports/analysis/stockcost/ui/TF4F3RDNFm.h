#pragma once
// 销货毛利明细表 · function 101 · engine: reports/analysis/stockcost/GrossMargin.h
// Every sales, return and allowance line of the period with the cost of what
// it sold, product subtotals and a total; a double click (or "凭证") opens the
// line's voucher.
#include "reports/analysis/stockcost/ui/TMarginBaseRDNFm.h"

namespace qw {

class TF4F3RDNFm : public TMarginBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4F3RDNFm(QWidget* parent = nullptr);

    void DBGrid1DblClick();
    void PrintSetBtnExecute() override;

protected:
    void build() override;
    QList<WorkColumn> columns(bool printed) const override;
};

} // namespace qw
