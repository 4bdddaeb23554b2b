#pragma once
// 进料进销存明细表 · function 95 · engine: reports/analysis/stockcost/MaterialLedger.h
// The stock ledger of one material or of all, with the voucher of a line (F7,
// a double click).
#include "reports/analysis/stockcost/MaterialLedger.h"
#include "reports/analysis/stockcost/ui/TManufBaseRDNFm.h"

namespace qw {

class TF4E4RDNFm : public TManufBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4E4RDNFm(QWidget* parent = nullptr);

    QLineEdit* MatEdit = nullptr;      // "料品代号"
    QPushButton* bbtnMatNo = nullptr;
    QCheckBox* CB1 = nullptr;          // "无交易发生不显示"

    void MatEditExit();
    void bbtnMatNoClick();

protected:
    void storePanel() override;
    void restorePanel() override;
    void compute() override;
    QList<WorkColumn> columns() const override;

private:
    QString m_material;
    bool m_hideIdle = true;
};

} // namespace qw
