#pragma once
// 数量金额式明细帐 · function 191 · engine: reports/general/QuantityLedgers.h
// The quantity-amount detail ledger window. Its options panel (period,
// accounts, item kind with its range and pickers, the three checks), the
// groups of account and item it moves through ("首笔" .. "末笔"), the two-line
// grid of the current group, the drill-down from a line to its voucher
// ("凭证", a double click), preview of every group, print and the .xlsx export
// (a shaded heading row per group).
//
// The quantity-amount general ledger opens it on one row (openFromGeneral);
// one such window is remembered at a time.
#include "reports/general/QuantityLedgers.h"
#include "reports/general/ui/TGroupLedgerRDNFm.h"

#include <functional>

namespace qw {

class TF3E3RDNFm : public TGroupLedgerRDNFm {
    Q_OBJECT
public:
    explicit TF3E3RDNFm(QWidget* parent = nullptr) : TF3E3RDNFm(false, parent) {}
    // A drill-down window has work tables of its own ("_F3E3MZ", "_F3E3Z").
    TF3E3RDNFm(bool drillDown, QWidget* parent);
    ~TF3E3RDNFm() override;

    // The remembered window: the last one created (from the menu or a drill-down).
    static TF3E3RDNFm* remembered();
    // The detail ledger the general ledger asks for: the remembered
    // drill-down window, only brought forward when it shows that selection
    // already, else refilled and rebuilt; a new drill-down window when the
    // remembered one came from the menu or there is none.
    static TF3E3RDNFm* openFromGeneral(const std::function<QtyDetailLedgerOptions(QtyDetailLedgerOptions)>& fill);

    bool drillDown() const { return m_drillDown; }

    QCheckBox* CB1 = nullptr;         // "包含未审核凭证"
    QCheckBox* CB2 = nullptr;         // "本月金额累计"
    QCheckBox* CB3 = nullptr;         // "本期金额累计"

    QtyDetailLedgerOptions panelOptions() const;
    void setPanelOptions(const QtyDetailLedgerOptions& o);
    const QtyDetailLedgerOptions& confirmedOptions() const { return m_confirmed; }
    // Puts the options into the panel and presses "确定".
    void runOptions(const QtyDetailLedgerOptions& o);

    void ComboBox1Change();
    void prepareReport();

    void PreviewBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    void showGroupRows() override;
    void WriteExcelHeader(ExcelSheet& sheet) override;
    void WriteExcelRows(ExcelSheet& sheet) override;

private:
    void pickItem(QLineEdit* edit);

    bool m_drillDown = false;
    QtyDetailLedgerOptions m_confirmed;
};

} // namespace qw
