#pragma once
// 结转损益 · function 186 · engine: periodend/IncomeClosing.h
// The months whose income and expense movements are closed into the
// current-period profit account by one staged voucher.
#include <QDialog>

class QComboBox;
class QPushButton;

namespace qw {

class TSbjCloseFm : public QDialog {
    Q_OBJECT
public:
    explicit TSbjCloseFm(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;   // first month
    QComboBox* ComboBox2 = nullptr;   // last month
    QPushButton* bbtnOK = nullptr;      // "确定"
    QPushButton* bbtnCancel = nullptr;  // "离开"

    // The staged voucher written by the last OK; empty when none.
    QString lastVoucher() const { return m_voucher; }
    // The month list's start: the month before today's (January: "01").
    static int DefaultMonth(const QDate& today);

private:
    void bbtnOKClick();
    QString m_voucher;
};

} // namespace qw
