#pragma once
// base of 比较损益表, 收入比较表 and 费用比较表 · no function · engine: reports/analysis/ComparativeStatements.h
// What the comparison windows share over the category statement base: the
// data period ("资料区间") and the comparison period ("比较区间") with their
// defaults, the period check that keeps the panel open, and the kept periods.
#include "reports/analysis/ComparativeStatements.h"
#include "reports/general/ui/TCategoryBaseRDNFm.h"

class QDateEdit;

namespace qw {

class TCompareBaseRDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    QLabel* lbCompare = nullptr;       // "比较区间"
    QDateEdit* DTPicker3 = nullptr;
    QDateEdit* DTPicker4 = nullptr;

    const ComparePeriods& confirmedPeriods() const { return m_periods; }
    ComparePeriods panelPeriods() const;
    void setPanelPeriods(const ComparePeriods& p);

protected:
    explicit TCompareBaseRDNFm(QWidget* parent = nullptr);

    // A refused period leaves the panel open with the first date focused.
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    // The four dates as "YYYY-MM-DD".
    QStringList periodTexts() const;

    ComparePeriods m_periods;
};

} // namespace qw
