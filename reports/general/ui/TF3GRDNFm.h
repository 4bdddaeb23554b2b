#pragma once
// 损益表 · function 23 · engine: reports/general/CategoryIncomeStatement.h
// The income statement drawn from the chart for a period, at the detail or
// general level, in Chinese or English, for all departments or one chosen from
// the list. TF3HRDNFm (部门损益表) takes the department as a code and adds up
// the voucher lines of the period instead.
#include "reports/general/CategoryIncomeStatement.h"
#include "reports/general/ui/TCategoryBaseRDNFm.h"

namespace qw {

class TF3GRDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    explicit TF3GRDNFm(QWidget* parent = nullptr) : TF3GRDNFm(CategoryIncomeBuilder::Company, parent) {}

    const CategoryIncomeOptions& confirmedOptions() const { return m_confirmed; }
    CategoryIncomeOptions panelOptions() const;
    void setPanelOptions(const CategoryIncomeOptions& o);
    void prepareReport() override;

protected:
    TF3GRDNFm(CategoryIncomeBuilder::Kind kind, QWidget* parent);
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    // The department line of the title panel.
    virtual QString departmentText() const;

    CategoryIncomeBuilder::Kind m_kind;
    CategoryIncomeOptions m_confirmed;
    int m_listIndex = 0;   // the kept entry of the department list
    QString m_keptDepName; // the kept name beside the department code
};

} // namespace qw
