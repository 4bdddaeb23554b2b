#pragma once
// 会计贸易库存比较表: the accounting stock of each product against the
// outside trade system's stock and its pending documents.
#include "reports/analysis/stockcost/StockComparison.h"
#include "reports/general/TLedgerBaseRDNFm.h"

#include "frame/TableAccess.h"

namespace qw {

class TF4F6RDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4F6RDNFm(QWidget* parent = nullptr);
    ~TF4F6RDNFm() override;

    QCheckBox* CB1 = nullptr;   // "单品数量相同也列印"

    Table* workTable() const { return m_work.get(); }
    void prepareReport();
    void PreviewBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<Table*> builtTables() const override { return {m_work.get()}; }

private:
    TablePtr m_work;
    StockComparisonOptions m_confirmed;
};

} // namespace qw
