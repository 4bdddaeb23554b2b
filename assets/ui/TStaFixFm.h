#pragma once
// 固定资产 · no function (opened from 固定资产建档, "状况" F8) · engine: assets/AssetEntry.h
// 固定资产 (状况): the status of an asset with its write-off date and remark.
#include "frame/ui/windows/TRpDlgMFm.h"

class QLineEdit;
class QRadioButton;

namespace qw {

class TStaFixFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TStaFixFm(QWidget* parent = nullptr);

    QRadioButton* rb01 = nullptr;   // 使用中 ("0")
    QRadioButton* rb02 = nullptr;
    QRadioButton* rb03 = nullptr;
    QRadioButton* rb04 = nullptr;
    QRadioButton* rb05 = nullptr;   // 其它资产 ("4")
    QLineEdit* mked01 = nullptr;    // 销帐日期
    QLineEdit* edRemark = nullptr;  // 备注

    // The stored status, the write-off date as its field shows it, the remark.
    void setValues(const QString& status, const QString& writeOffText, const QString& remark);
    // The status chosen, `old` when no button is.
    QString status(const QString& old) const;
    QString writeOffText() const;
    QString remark() const;

protected:
    void bbtnOKClick() override;

private:
    QRadioButton* button(int i) const;
};

} // namespace qw
