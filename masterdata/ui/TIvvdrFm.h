#pragma once
// 厂商主档 · function 18 · engine: masterdata/PartnerEntry.h
// The vendors of the company year, the customer window's design over the
// vendor table.
#include "masterdata/ui/TIvcusFm.h"

namespace qw {

class TIvvdrFm : public TIvcusFm {
    Q_OBJECT
public:
    explicit TIvvdrFm(QWidget* parent = nullptr) : TIvcusFm(PartnerKind::Vendors(), parent) {}
};

} // namespace qw
