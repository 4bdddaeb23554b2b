#pragma once
// What the gross margin and cost difference windows share over the ledger
// window base: the period (1 January of the open year to the end of today's
// month), the product filter with its picker where the window has one, one
// work table and its printout with bold total rows.
#include "reports/general/TLedgerBaseRDNFm.h"

#include "frame/TableAccess.h"

namespace qw {

class TMarginBaseRDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    ~TMarginBaseRDNFm() override;

    QLineEdit* Edit2 = nullptr;        // "单品代号"
    QPushButton* bbtnPrdNo = nullptr;

    Table* workTable() const { return m_work.get(); }
    QString confirmedProduct() const { return m_product; }

    void Edit2Exit();
    void bbtnPrdNoClick();
    void prepareReport();
    void PreviewBtnExecute() override;

protected:
    TMarginBaseRDNFm(QWidget* parent, bool productFilter);

    void storePanel() override;
    void restorePanel() override;
    QList<Table*> builtTables() const override { return {m_work.get()}; }
    void showWork();
    virtual QList<WorkColumn> columns(bool printed) const = 0;

    TablePtr m_work;
    QDate m_from, m_to;
    QString m_product;
};

} // namespace qw
