#pragma once
// 产生 40x  申报书 · function 120 · engine: tax/TaxReturn.h
// "产生税额申报书": generates the tax return of a date range into TAX40.
#include "tax/ui/TTaxPeriodRDFm.h"

namespace qw {

class TF4I5RDFm : public TTaxPeriodRDFm {
    Q_OBJECT
public:
    explicit TF4I5RDFm(QWidget* parent = nullptr);

protected:
    void bbtnOKClick() override;
};

} // namespace qw
