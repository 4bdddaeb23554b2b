#pragma once
// 期初料品建档 · function 20 · engine: masterdata/MaterialEntry.h
// The materials with their openings, and the projects whose bills of materials
// use the current material.
#include "masterdata/MaterialEntry.h"
#include "masterdata/ui/TStockItemFm.h"

namespace qw {

class TACMATFm : public TStockItemFm {
    Q_OBJECT
public:
    explicit TACMATFm(QWidget* parent = nullptr);
    MaterialEntryController* entry() const { return m_entry; }

    QAction* ChgMatAc = nullptr;   // 料号 (F9)
    QAction* AmatmAc = nullptr;    // 专案 (F10)

private:
    MaterialEntryController* m_entry;
};

} // namespace qw
