#pragma once
// 凭证摘要 · no function (opened from the description of a control-account line) · engine: vouchers/LineDspEditors.h
// The description dialog of a control-account line: the codes of ACC12 in
// their widths and captions. For an account that tracks partners or
// employees (ID2_FLAG 2, 3, 4) F2 in code 1 picks from that list; elsewhere
// F2 picks a standard description. "立冲帐(F3)" offers the account's open
// items, one to take its codes or several to offset into the voucher.
#include "vouchers/ControlDescription.h"
#include "vouchers/ui/TDspNameFm.h"

namespace qw {

class TJrDsp3Fm : public TDspNameFm {
    Q_OBJECT
public:
    TJrDsp3Fm(const ControlAccountDef& account, const QString& initial, bool multi, const OffsetCallback& addLine,
              QWidget* parent = nullptr);

    ControlDspEditor& controlEditor() { return static_cast<ControlDspEditor&>(editor()); }

    QPushButton* OffsetBtn = nullptr;   // "立冲帐(F3)"
    void OffsetBtnClick();

protected:
    void DspBtnClick() override;

private:
    bool m_multi;
    OffsetCallback m_addLine;
};

} // namespace qw
