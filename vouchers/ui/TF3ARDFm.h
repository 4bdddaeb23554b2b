#pragma once
// 凭证批次列印 · function 21 · engine: vouchers/VoucherPrint.h
// "凭证批次列印 -- 条件设定": prints every voucher of a date range (voucher or
// creation date) not printed yet, or every one, with the layout of JRN_PRN on
// the voucher printer. "还原成未列印" clears the print marks of vouchers of
// the last batch. The dialog stays open for further runs.
#include "frame/ui/windows/TRpDlgMFm.h"
#include "vouchers/VoucherPrint.h"

class QCheckBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

namespace qw {

class TF3ARDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF3ARDFm(QWidget* parent = nullptr);

    QDateEdit* DTPicker1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;
    QRadioButton* rbJrnDa = nullptr;   // "凭证日期"
    QRadioButton* rbCreDa = nullptr;   // "建档日期"
    QCheckBox* ckbPrinted = nullptr;   // "列印标示已列印过之凭证"
    QPushButton* bbtn01 = nullptr;     // "还原成未列印"

    VoucherBatchFilter filter() const;
    // The reset of print marks over the last batch of this workstation.
    void bbtn01Click();

protected:
    void bbtnOKClick() override;
};

} // namespace qw
