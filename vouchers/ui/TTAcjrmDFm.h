#pragma once
// 进销存凭证过帐 · function 9 · engine: vouchers/StagedPosting.h
// The posting dialog of the staged vouchers (whether the posted vouchers count
// as printed; the zero-rate choice of the parameters, shown only), and the
// command that runs the posting.
#include "frame/ui/windows/TRpDlgMFm.h"

class QCheckBox;

namespace qw {

class TTAcjrmDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TTAcjrmDFm(bool zeroRate, QWidget* parent = nullptr);
    QCheckBox* CheckBox1 = nullptr;   // 转到正式凭证后, 标示成已列印
    QCheckBox* CheckBox2 = nullptr;   // 零税率不开发票 (disabled)
};

// The command "进销存凭证过帐": the dialog, the run, then the error list
// when the run logged errors.
void PostTransferVouchersCommand();

} // namespace qw
