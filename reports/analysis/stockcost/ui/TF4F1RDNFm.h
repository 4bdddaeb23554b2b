#pragma once
// 进销存明细表 · function 99 · engine: reports/analysis/stockcost/StockCard.h
// The stock card of one product or of all, with the drill-down from a line to
// its voucher ("凭证", a double click, F7).
#include "reports/analysis/stockcost/StockCard.h"
#include "reports/analysis/stockcost/ui/TStockReportBaseRDNFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TF4F1RDNFm : public TStockReportBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4F1RDNFm(QWidget* parent = nullptr);
    ~TF4F1RDNFm() override;

    QLineEdit* Edit2 = nullptr;        // "单品代号"
    QPushButton* bbtnPrdNo = nullptr;
    QCheckBox* CheckBox1 = nullptr;    // "仅列印组合品交易"

    const StockCardOptions& confirmedOptions() const { return m_confirmed; }

    void Edit2Exit();
    void bbtnPrdNoClick();
    void DBGrid1DblClick();
    void prepareReport() override;
    void PrintSetBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;

private:
    TablePtr m_collect;
    StockCardOptions m_confirmed;
};

} // namespace qw
