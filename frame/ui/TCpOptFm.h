#pragma once
// 拷贝选项 · no function (opened from 公司资料建档, "拷贝" F9) · engine: frame/session/BaseDataCopy.h
// The copy options "拷贝选项": which base data of the open company go to
// which company ("ALL": every other company).
#include "frame/ui/windows/TRpDlgMFm.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace qw {

class TCpOptFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TCpOptFm(QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;   // source company number
    QLineEdit* Edit2 = nullptr;   // source short name
    QLineEdit* Edit3 = nullptr;   // target company number or "ALL"
    QPushButton* BitBtn1 = nullptr;
    QCheckBox* CheckBox[7] = {};  // 科目, 权限, 客户, 厂商, 员工, 单品, 料品

protected:
    void bbtnOKClick() override;

private:
    void BitBtn1Click();
    unsigned kinds() const;
};

// Does nothing for an empty or unknown company number.
void ShowCopyOptions(const QString& companyNo, QWidget* parent = nullptr);

} // namespace qw
