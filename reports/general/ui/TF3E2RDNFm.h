#pragma once
// 总分类帐 · function 83 · engine: reports/general/GeneralLedger.h
// The general ledger window. Options panel, the home or foreign grid, preview
// (one account per page when asked), print, .xlsx export and the drill-down
// ("明细帐", a double click, F7) into the detail ledger of a row's account or
// tracked item.
#include "reports/general/GeneralLedger.h"
#include "reports/general/ui/TLedgerBaseRDNFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

class TF3E2RDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    explicit TF3E2RDNFm(QWidget* parent = nullptr);
    ~TF3E2RDNFm() override;

    QComboBox* DOL_CB = nullptr;     // "币  别"
    QCheckBox* CheckBox1 = nullptr;  // "包含未审核凭证"
    QCheckBox* CB2 = nullptr;        // "本年金额累计"
    QCheckBox* CB1 = nullptr;        // "无发生额不显示"
    QCheckBox* CB4 = nullptr;        // "包含核算项目"
    QCheckBox* CB3 = nullptr;        // "按科目分页"
    QSpinBox* Sped = nullptr;        // "科目级别"

    GeneralLedgerOptions panelOptions() const;
    void setPanelOptions(const GeneralLedgerOptions& o);
    const GeneralLedgerOptions& confirmedOptions() const { return m_confirmed; }
    Table* rowsTable() const { return m_rows.get(); }

    void prepareReport();
    void PreviewBtnExecute() override;
    // The detail ledger of the current row.
    void PrintSetBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<Table*> builtTables() const override { return {m_rows.get()}; }
    void OutBtnAcExecute() override;
    void WriteExcelHeader(ExcelSheet& sheet) override;

private:
    GeneralLedgerOptions m_confirmed;
    TablePtr m_rows, m_master, m_printRows;
};

} // namespace qw
