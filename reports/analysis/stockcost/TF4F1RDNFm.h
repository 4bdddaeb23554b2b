#pragma once
// 进销存明细表: the stock card of one product or of all, with the drill-down
// from a line to its voucher ("凭证", a double click, F7).
#include "reports/analysis/stockcost/StockCard.h"
#include "reports/general/TLedgerBaseRDNFm.h"

#include "frame/TableAccess.h"

namespace qw {

class TF4F1RDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4F1RDNFm(QWidget* parent = nullptr);
    ~TF4F1RDNFm() override;

    QLineEdit* Edit2 = nullptr;        // "单品代号"
    QPushButton* bbtnPrdNo = nullptr;
    QCheckBox* CheckBox1 = nullptr;    // "仅列印组合品交易"

    Table* workTable() const { return m_work.get(); }
    const StockCardOptions& confirmedOptions() const { return m_confirmed; }

    void Edit2Exit();
    void bbtnPrdNoClick();
    void DBGrid1DblClick();
    void prepareReport();
    void PreviewBtnExecute() override;
    void PrintSetBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<Table*> builtTables() const override { return {m_work.get()}; }

private:
    TablePtr m_collect, m_work;
    StockCardOptions m_confirmed;
};

} // namespace qw
