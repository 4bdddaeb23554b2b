#pragma once
// 明细分类帐 · function 82 · engine: reports/general/DetailLedger.h
// The detail ledger window. Its options panel, the account master it moves
// through ("首笔" .. "末笔"), the home and foreign grids of the current
// account, the drill-down from a line to its voucher ("凭证", a double click,
// F7), the preview of all accounts ("预览") or of the current one ("科目预览",
// F10), print and the .xlsx export.
//
// The general ledger and the account balance list open it on one account
// (openFromReport); one detail ledger window is remembered at a time.
#include "reports/general/DetailLedger.h"
#include "reports/general/ui/TGroupLedgerRDNFm.h"

#include <functional>

class QGroupBox;

namespace qw {

class TF3E1RDNFm : public TGroupLedgerRDNFm {
    Q_OBJECT
public:
    // Tags of windows opened by another report.
    enum { OpenedByGeneralLedger = 1000, OpenedByBalanceList = 1001 };

    explicit TF3E1RDNFm(QWidget* parent = nullptr) : TF3E1RDNFm(0, parent) {}
    TF3E1RDNFm(int tag, QWidget* parent);
    ~TF3E1RDNFm() override;

    // The remembered detail ledger window (the last one created), or null.
    static TF3E1RDNFm* remembered();
    // The detail ledger a report asks for: the remembered window when it
    // carries the caller's tag (only brought forward when it shows that
    // selection already, else refilled and rebuilt), otherwise a new window
    // with its own work tables. `fill` turns the window's options into the
    // selection wanted.
    static TF3E1RDNFm* openFromReport(int tag, const std::function<DetailLedgerOptions(DetailLedgerOptions)>& fill);

    int tag() const { return m_tag; }

    QComboBox* DOL_CB = nullptr;   // "币别"
    QComboBox* DEP_CB = nullptr;   // "部门"
    QCheckBox* PRJCB = nullptr;    // "包含核算项目"
    QCheckBox* CB5 = nullptr;      // "显示总帐科目"
    QCheckBox* CB6 = nullptr;      // "按科目分页"
    QCheckBox* CB1 = nullptr;      // "包含未审核凭证"
    QCheckBox* CB2 = nullptr;      // "每日金额合计"
    QCheckBox* Cb3 = nullptr;      // "本期金额合计"
    QCheckBox* CB4 = nullptr;      // "本年金额累计"
    QGroupBox* ItemGroup = nullptr;
    QAction* OutBtn = nullptr;     // "科目预览"

    DetailLedgerOptions panelOptions() const;
    void setPanelOptions(const DetailLedgerOptions& o);
    const DetailLedgerOptions& confirmedOptions() const { return m_confirmed; }
    // Puts the options into the panel and presses "确定".
    void runOptions(const DetailLedgerOptions& o);

    // The report of all accounts (preview) or of the current account.
    void prepareReport(bool currentAccountOnly);

    void PreviewBtnExecute() override;
    void OutBtnClick();
    void PrintBtnExecute() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    void showGroupRows() override;
    void WriteExcelHeader(ExcelSheet& sheet) override;
    void WriteExcelRows(ExcelSheet& sheet) override;

private:
    void PRJCBClick();
    void ComboBox1Change();
    void pickItem(QLineEdit* edit);

    int m_tag = 0;
    DetailLedgerOptions m_confirmed;
    bool m_items = false;
};

} // namespace qw
