#pragma once
// 凭证摘要 · no function (opened from the description of a receivable, payable, product or material line) · engine: vouchers/LineDspEditors.h
// The description dialog of receivable, payable, product and material lines:
// mode 0 customers (客户简称, 出货单号, 兑现日或单据), 1 vendors, 2 products
// (品号, 数量, 单价), 3 materials. "挑选(F2)" fills edit 1 from the mode's
// table; in the partner modes "立冲帐(F3)" offers the partner's open bills,
// one to take its bill number or several to offset into the voucher.
#include "vouchers/ControlDescription.h"
#include "vouchers/ui/TDspNameFm.h"

namespace qw {

class TJrDsp2Fm : public TDspNameFm {
    Q_OBJECT
public:
    // account: the line's account; amount: the line's amount (the basis of the
    // unit price); purchase: the purchases account (assembled products are
    // warned about); multi: "立冲帐" offers several bills, each handed to addLine.
    TJrDsp2Fm(int mode, const QString& initial, const QString& account, double amount, bool purchase, bool multi,
              const OffsetCallback& addLine, QWidget* parent = nullptr);

    PartnerStockDspEditor& lineEditor() { return static_cast<PartnerStockDspEditor&>(editor()); }

    QPushButton* OffsetBtn = nullptr;   // "立冲帐(F3)"

    void ValidateExit(QLineEdit* edit) override;
    QString ComposeDescription() override;
    // "立冲帐".
    void OffsetBtnClick();

protected:
    void DspBtnClick() override;

private:
    void pickItem(bool always);

    bool m_multi;
    OffsetCallback m_addLine;
};

} // namespace qw
