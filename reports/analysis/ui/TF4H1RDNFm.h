#pragma once
// 比较损益表 · function 112 · engine: reports/analysis/ComparativeStatements.h
// The income statement of a data period beside that of a comparison period,
// for the company or a department typed or picked.
#include "reports/analysis/ui/TCompareBaseRDNFm.h"

namespace qw {

class TF4H1RDNFm : public TCompareBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4H1RDNFm(QWidget* parent = nullptr);

    const QString& confirmedDepartment() const { return m_department; }
    void prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;

    QString m_department;
};

} // namespace qw
