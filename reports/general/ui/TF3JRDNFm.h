#pragma once
// 类别年度合计 · function 26 · engine: reports/general/CategoryYearTotals.h
// 会计类别年度合计表: the accounts of one category month by month over the
// open year; for a category of the classes 4 to 8 with a department, the
// department amounts per account ("核算部门") or per department ("按部门分类").
#include "reports/general/CategoryYearTotals.h"
#include "reports/general/ui/TCategoryBaseRDNFm.h"

namespace qw {

class TF3JRDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    explicit TF3JRDNFm(QWidget* parent = nullptr);

    QLineEdit* mkedMidNo = nullptr;   // "类别编号"
    QPushButton* bbtnMidNo = nullptr;
    QLabel* lbMidName = nullptr;      // "类别名称"
    QCheckBox* CB1 = nullptr;         // "按部门分类"

    const CategoryYearTotalsOptions& confirmedOptions() const { return m_confirmed; }
    CategoryYearTotalsBuilder::Layout layout() const { return m_layout; }
    int categoryClass() const { return m_class; }
    void prepareReport() override;

    // Leaving the category: its name and class, and which department options the class allows.
    void mkedMidNoExit();
    void bbtnMidNoClick();
    void FindBtnExecute() override;

protected:
    void FormShow() override;
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    void departmentCleared() override;
    void departmentFound() override;

private:
    void enableDepartment(bool on);

    CategoryYearTotalsOptions m_confirmed;
    QString m_keptMidName, m_keptDepName;
    bool m_keptByDepartment = false;
    int m_class = 0;
    CategoryYearTotalsBuilder::Layout m_layout = CategoryYearTotalsBuilder::Balance;
};

} // namespace qw
