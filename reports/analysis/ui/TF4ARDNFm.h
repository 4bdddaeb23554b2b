#pragma once
// 收入分析表, 费用分析表 · functions 27, 28 · engine: reports/analysis/IncomeExpenseAnalysis.h
// 营业收入分析表 (and, as TF4BRDNFm, 营业费用分析表): the accounts of the
// income (expense) classes over a range of months of the open year against
// their budget, for a department of the list.
#include "reports/analysis/IncomeExpenseAnalysis.h"
#include "reports/general/ui/TCategoryBaseRDNFm.h"

namespace qw {

class TF4ARDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4ARDNFm(QWidget* parent = nullptr);

    QLineEdit* Edit3 = nullptr;   // "会计区间" first month
    QLineEdit* Edit4 = nullptr;   // last month
    QCheckBox* CB1 = nullptr;     // "取科目方向的发生额否", expense window only

    int firstMonth() const { return m_first; }
    int lastMonth() const { return m_last; }
    void prepareReport() override;

protected:
    TF4ARDNFm(QWidget* parent, IncomeExpenseAnalysisBuilder::Kind kind);
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> columns(bool printed) const;

    IncomeExpenseAnalysisBuilder::Kind m_kind;
    int m_first = 1, m_last = 1, m_listIndex = 0;
    bool m_side = false;
};

class TF4BRDNFm : public TF4ARDNFm {
    Q_OBJECT
public:
    explicit TF4BRDNFm(QWidget* parent = nullptr);
};

} // namespace qw
