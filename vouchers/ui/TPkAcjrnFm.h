#pragma once
// 查询会计凭证 · no function (opened from 凭证建档作业) · engine: vouchers/VoucherEntryController.h
// Asks for a voucher number so that the voucher window can jump to it (in
// another accounting year too).
#include "frame/ui/windows/TRpDlgMFm.h"

#include <optional>

class QLabel;
class QLineEdit;

namespace qw {

class TPkAcjrnFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TPkAcjrnFm(QWidget* parent = nullptr);

    QLabel* Label1 = nullptr;        // "凭证编号："
    QLineEdit* MaskEdit1 = nullptr;  // the voucher number, nine letters or digits

    // The dialog preset with the current number; the text typed, or nothing when cancelled.
    static std::optional<QString> Ask(const QString& current, QWidget* parent = nullptr);
};

} // namespace qw
