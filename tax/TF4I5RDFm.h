#pragma once
// "产生税额申报书": generates the tax return of a date range into TAX40.
#include "frame/windows/TRpDlgMFm.h"

class QDateEdit;

namespace qw {

class TF4I5RDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF4I5RDFm(QWidget* parent = nullptr);
    QDateEdit* DTPicker1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;

protected:
    void bbtnOKClick() override;
};

} // namespace qw
