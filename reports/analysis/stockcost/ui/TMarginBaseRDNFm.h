#pragma once
// base of 销货毛利明细表, 销货毛利分析表 and 成本差异明细表 · no function · engine: none
// What the gross margin and cost difference windows share over the ledger
// window base: the period (1 January of the open year to the end of today's
// month), the product filter with its picker where the window has one, one
// work table and its printout with bold total rows.
#include "reports/analysis/stockcost/ui/TStockReportBaseRDNFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TMarginBaseRDNFm : public TStockReportBaseRDNFm {
    Q_OBJECT
public:
    ~TMarginBaseRDNFm() override;

    QLineEdit* Edit2 = nullptr;        // "单品代号"
    QPushButton* bbtnPrdNo = nullptr;

    QString confirmedProduct() const { return m_product; }

    void Edit2Exit();
    void bbtnPrdNoClick();
    void prepareReport() override;

protected:
    TMarginBaseRDNFm(QWidget* parent, bool productFilter);

    void storePanel() override;
    void restorePanel() override;
    void showWork();
    virtual QList<WorkColumn> columns(bool printed) const = 0;

    QDate m_from, m_to;
    QString m_product;
};

} // namespace qw
