#pragma once
// 数量金额式总帐 · function 192 · engine: reports/general/QuantityLedgers.h
// The quantity-amount general ledger window. Options panel (period, accounts,
// "包含未审核凭证", "本年金额累计", "显示核算项目"), the two-line grid,
// preview, print, the .xlsx export and the drill-down ("明细帐", a double
// click) into the quantity-amount detail ledger of a row.
#include "reports/general/QuantityLedgers.h"
#include "reports/general/ui/TLedgerBaseRDNFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TF3E4RDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    explicit TF3E4RDNFm(QWidget* parent = nullptr);
    ~TF3E4RDNFm() override;

    QCheckBox* CB1 = nullptr;   // "包含未审核凭证"
    QCheckBox* CB2 = nullptr;   // "本年金额累计"
    QCheckBox* CB3 = nullptr;   // "显示核算项目"
    QCheckBox* CB4 = nullptr;   // "按科目分页" (hidden)

    QtyGeneralLedgerOptions panelOptions() const;
    void setPanelOptions(const QtyGeneralLedgerOptions& o);
    const QtyGeneralLedgerOptions& confirmedOptions() const { return m_confirmed; }
    Table* rowsTable() const { return m_rows.get(); }

    void prepareReport();
    void PreviewBtnExecute() override;
    // The detail ledger of the current row.
    void PrintSetBtnExecute() override;
    void OpenDetailLedger();

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<Table*> builtTables() const override { return {m_rows.get()}; }
    void FormShow() override;

private:
    QtyGeneralLedgerOptions m_confirmed;
    TablePtr m_rows;
};

} // namespace qw
