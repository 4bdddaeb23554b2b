#pragma once
// 期末调汇 · function 187 · engine: periodend/Revaluation.h
// The month, the rate grid of the foreign currencies (only the closing rate is
// typed), and OK, which writes the staged revaluation voucher, stores the
// closing rates used and, when asked, shows the revaluation report.
#include "periodend/Revaluation.h"

#include <QDialog>
#include <functional>
#include <vector>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace qw {

class TDolCloseFm : public QDialog {
    Q_OBJECT
public:
    explicit TDolCloseFm(QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;     // 期末调汇月份
    QLineEdit* Edit1 = nullptr;         // 汇兑损益科目 (not editable)
    QCheckBox* CheckBox1 = nullptr;     // 输出汇率调整表
    QPlainTextEdit* Memo1 = nullptr;    // the notice
    QTableWidget* wwDBGrid1 = nullptr;  // DOL_NAME, RATE, ERATE
    QPushButton* bbtnOK = nullptr;      // "确定"
    QPushButton* bbtnCancel = nullptr;  // "离开"

    // Shows the report of a run; ShowRevaluationReport unless replaced.
    std::function<void(int month, const std::vector<RevaluationRow>& rows)> ShowReport;

    int month() const;
    // The grid as typed.
    std::vector<RevaluationRate> gridRates() const;
    QString lastVoucher() const { return m_voucher; }
    // The month list's start: the month before today's (January: "12").
    static int DefaultMonth(const QDate& today);

private:
    void LoadRevaluationRates(bool fill);
    void bbtnOKClick();

    std::vector<RevaluationRate> m_rates;
    QString m_voucher;
};

} // namespace qw
