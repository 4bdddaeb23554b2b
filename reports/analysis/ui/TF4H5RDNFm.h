#pragma once
// 月份别预算比较表 · no function (menu command F4H5Ac) · engine: reports/analysis/MonthlyBudgetComparison.h
// The accounts of the classes 4 to 9 month by month against the budget, for a
// range of months of the open year and a department of the list. The grid
// shows texts; the hidden DBGrid2 holds the same columns as numbers and is the
// grid the sheet export writes.
#include "reports/analysis/MonthlyBudgetComparison.h"
#include "reports/general/ui/TCategoryBaseRDNFm.h"

namespace qw {

class TF4H5RDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4H5RDNFm(QWidget* parent = nullptr);

    QLineEdit* Edit3 = nullptr;   // "会计区间" first month
    QLineEdit* Edit4 = nullptr;   // last month

    int firstMonth() const { return m_first; }
    int lastMonth() const { return m_last; }
    // The print's page header: department, title and open year.
    QString pageHeader() const;
    void prepareReport() override;
    void OutBtnAcExecute() override;

protected:
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<Table*> builtTables() const override { return {m_work.get()}; }
    // The month columns of the chosen months; numbers for the export grid.
    QList<WorkColumn> columns(bool numbers) const;

    int m_first = 1, m_last = 1, m_listIndex = 0;
};

} // namespace qw
