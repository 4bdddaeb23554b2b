#pragma once
// 科目代号更改 · no function (opened from 会计科目) · engine: masterdata/AccountCodeChange.h
// The dialog "科目代号更改": the current number and name, the new number,
// "确定" and "离开". Its checks and the change are AccountCodeChange's.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qw {

class AccountCodeChange;

class TUSbjDFm : public QDialog {
    Q_OBJECT
public:
    TUSbjDFm(AccountCodeChange& change, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;   // "当前科目代号"
    QLineEdit* Edit3 = nullptr;   // "当前科目名称"
    QLineEdit* Edit2 = nullptr;   // "改后科目代号"
    QPushButton* BitBtn1 = nullptr;   // "确定"
    QPushButton* BitBtn2 = nullptr;   // "离开"

    void BitBtn1Click();

private:
    AccountCodeChange& m_change;
};

} // namespace qw
