#pragma once
// 余额式试算表 · function 84 · engine: reports/general/TrialBalance.h
// 科目余额表: the trial balance over an account range, leaving out accounts
// without opening and without movement, with the drill-down ("明细帐", a
// double click, F7) into the detail ledger of a line's account.
#include "reports/general/ui/TF3F2RDNFm.h"

namespace qw {

class TF3F1RDNFm : public TF3F2RDNFm {
    Q_OBJECT
public:
    explicit TF3F1RDNFm(QWidget* parent = nullptr);

    QCheckBox* CB2 = nullptr;   // "无发生额不显示"

    TrialBalanceOptions panelOptions() const override;
    void setPanelOptions(const TrialBalanceOptions& o) override;

    // The detail ledger of the current line (on the total line, of the list's range).
    void PrintSetBtnExecute() override;
};

} // namespace qw
