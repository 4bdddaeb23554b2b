#pragma once
// 应收帐款期初导入 · function 188 · engine: masterdata/OpeningBillEntry.h
// The receivable bills open at the start of the year, per customer.
#include "masterdata/ui/TOpeningBillFm.h"

namespace qw {

class TACRECFm : public TOpeningBillFm {
    Q_OBJECT
public:
    // modal: opened from the opening-balance grids.
    explicit TACRECFm(bool modal = false, QWidget* parent = nullptr)
        : TOpeningBillFm(OpeningBillKind::Receivables(), modal, parent)
    {
    }
};

// The receivable items: the open child window brought forward, else the
// window shown modally after the right check of its command.
void OpenArOpeningItems();

} // namespace qw
