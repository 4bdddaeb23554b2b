#pragma once
// 零用金簿 · function 81 · engine: reports/general/CashBook.h
// The petty-cash book window, the cash book of the parameters' petty-cash
// account (SBJ_1105) alone, without an account choice.
#include "reports/general/ui/TF3D1RDNFm.h"

namespace qw {

class TF3D2RDNFm : public TF3D1RDNFm {
    Q_OBJECT
public:
    explicit TF3D2RDNFm(QWidget* parent = nullptr);

protected:
    QString bookAccount() const override;
};

} // namespace qw
