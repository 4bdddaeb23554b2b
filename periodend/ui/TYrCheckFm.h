#pragma once
// 系统侦错 · function 43 · engine: periodend/SystemCheck.h
// The checks of the open year chosen by their boxes, run in their own order,
// with the error list opened when a run finds anything.
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QPushButton;

namespace qw {

class TYrCheckFm : public QDialog {
    Q_OBJECT
public:
    explicit TYrCheckFm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;   // voucher balance
    QCheckBox* CheckBox2 = nullptr;   // voucher consistency
    QCheckBox* CheckBox3 = nullptr;   // recomputation of the totals
    QCheckBox* CheckBox4 = nullptr;   // notes
    QCheckBox* CheckBox5 = nullptr;   // invoices
    QPushButton* BitBtn1 = nullptr;   // "开始侦错"
    QPushButton* BitBtn2 = nullptr;   // "离开侦错"

    // The counted findings of the last run.
    int lastCount() const { return m_count; }

private:
    void BitBtn1Click();
    int m_count = 0;
};

} // namespace qw
