#pragma once
// 应付帐款期初导入 · function 189 · engine: masterdata/OpeningBillEntry.h
// The payable bills open at the start of the year, per vendor.
#include "masterdata/ui/TOpeningBillFm.h"

namespace qw {

class TACPAYFm : public TOpeningBillFm {
    Q_OBJECT
public:
    explicit TACPAYFm(bool modal = false, QWidget* parent = nullptr)
        : TOpeningBillFm(OpeningBillKind::Payables(), modal, parent)
    {
    }
};

// The payable items, as OpenArOpeningItems.
void OpenApOpeningItems();

} // namespace qw
