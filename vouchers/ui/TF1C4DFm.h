#pragma once
// 凭证科目集体替换 · function 62 · engine: vouchers/VoucherMaintenance.h
// One account for another in every line of a month range, the months' totals
// and budgets moving along.
#include "frame/ui/windows/TRpDlgMFm.h"

class QLineEdit;
class QPushButton;

namespace qw {

class TF1C4DFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF1C4DFm(QWidget* parent = nullptr);
    QLineEdit* mkedSbjNo = nullptr;      // "欲替换之凭证科目"
    QPushButton* bbtnSbjNo = nullptr;
    QLineEdit* mkedNewSbjNo = nullptr;   // "替换后之凭证科目"
    QPushButton* bbtnNewSbjNo = nullptr;
    QLineEdit* mkedMonth1 = nullptr;     // "替换月份区间"
    QLineEdit* mkedMonth2 = nullptr;     // "至"

    static QString accountOf(const QLineEdit* edit);

protected:
    void bbtnOKClick() override;
};

} // namespace qw
