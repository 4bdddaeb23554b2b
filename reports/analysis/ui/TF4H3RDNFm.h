#pragma once
// 收入比较表, 费用比较表 · functions 114, 115 · engine: reports/analysis/ComparativeStatements.h
// 收入比较表 (and, as TF4H4RDNFm, 费用比较表): main accounts of whole months of
// the open year against whole months of a comparison year, with the
// difference and the growth rate; the months' titles head the amount columns.
#include "reports/analysis/ui/TCompareBaseRDNFm.h"

namespace qw {

class TF4H3RDNFm : public TCompareBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4H3RDNFm(QWidget* parent = nullptr);

    // The titles of the data and comparison columns.
    const QString& dataTitle() const { return m_titles[0]; }
    const QString& compareTitle() const { return m_titles[1]; }
    void prepareReport() override;

protected:
    TF4H3RDNFm(QWidget* parent, IncomeExpenseComparisonBuilder::Kind kind);
    void build() override;
    void setPeriodTitles();
    QList<WorkColumn> columns(bool printed) const;

    IncomeExpenseComparisonBuilder::Kind m_kind;
    QString m_titles[2];
};

class TF4H4RDNFm : public TF4H3RDNFm {
    Q_OBJECT
public:
    explicit TF4H4RDNFm(QWidget* parent = nullptr);
};

} // namespace qw
