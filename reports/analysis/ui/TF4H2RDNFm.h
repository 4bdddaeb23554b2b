#pragma once
// 比较资产负债表 · function 113 · engine: reports/analysis/ComparativeStatements.h
// The balance sheet at a date of the open year beside the one at the same date
// a year earlier.
#include "reports/analysis/ComparativeStatements.h"
#include "reports/general/ui/TCategoryBaseRDNFm.h"

namespace qw {

class TF4H2RDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4H2RDNFm(QWidget* parent = nullptr);

    const QDate& confirmedDate() const { return m_date; }
    // "%d 年金额" of the data year and of the year before.
    QString yearTitle(bool compare) const;
    void prepareReport() override;

protected:
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> columns() const;

    QDate m_date;
};

} // namespace qw
