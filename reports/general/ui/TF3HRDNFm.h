#pragma once
// 部门损益表 · function 24 · engine: reports/general/CategoryIncomeStatement.h
// The income statement of a department and the departments below it (all
// departments without a code) from the voucher lines of the period.
#include "reports/general/ui/TF3GRDNFm.h"

namespace qw {

class TF3HRDNFm : public TF3GRDNFm {
    Q_OBJECT
public:
    explicit TF3HRDNFm(QWidget* parent = nullptr);

    QLabel* Label8 = nullptr;   // the department line

protected:
    QString departmentText() const override;
};

} // namespace qw
