#pragma once
// 保存为常用分录 · no function (opened from 凭证建档作业) · engine: vouchers/CommonEntries.h
// The code and name of the common entry a voucher is saved as.
#include "frame/ui/windows/TRpDlgMFm.h"

namespace qw {

class Table;

class TSavMonFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TSavMonFm(QWidget* parent = nullptr);
    QLineEdit* Edit1 = nullptr;   // "分录编号"
    QLineEdit* Edit2 = nullptr;   // "分录名称"

    void bbtnOKClick() override;
};

// The window action: the voucher on screen saved as a new common entry.
void RunSaveAsCommonEntry(Table& headers, QWidget* parent);

} // namespace qw
