#pragma once
// 汇率调整表 · no function (opened from 期末调汇) · engine: periodend/Revaluation.h
// The accounts a revaluation restated, with the closing rate, the foreign
// balance, the book balance before and after and the difference.
#include "frame/ui/windows/TFCustomBrowerBaseFrm.h"
#include "periodend/Revaluation.h"

#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TRateRRFm : public TFCustomBrowerBaseFrm {
    Q_OBJECT
public:
    explicit TRateRRFm(QWidget* parent = nullptr);
    ~TRateRRFm() override;

    QFrame* Panel1 = nullptr;
    QLineEdit* Edit2 = nullptr;   // 期末调汇年份
    QLineEdit* Edit3 = nullptr;   // 期末调汇月份
    QPushButton* bbtnOK = nullptr;       // "确定"
    QPushButton* bbtnCancel = nullptr;   // "取消"
    QLabel* Label2 = nullptr;

    void setRows(std::vector<RevaluationRow> rows) { m_rows = std::move(rows); }
    Table* workTable() const { return m_work.get(); }

    void bbtnOKClick();
    void bbtnCancelClick();
    void FindBtnExecute() override;
    void PreviewBtnExecute() override;
    // The report of the last build in FrBaseRep; false when it has no rows.
    bool prepareReport();
    // The grid's columns with their titles.
    static QList<WorkColumn> GridColumns();
    // The printed titles, which differ from the grid's.
    static QList<WorkColumn> PrintColumns();

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    std::unique_ptr<Table> m_work;
    std::vector<RevaluationRow> m_rows;
};

// Creates the report for the month of the open year over the rows and shows
// it modally.
void ShowRevaluationReport(int month, const std::vector<RevaluationRow>& rows);

} // namespace qw
