#pragma once
// base of 应收帐款期初导入 and 应付帐款期初导入 · no function · engine: masterdata/OpeningBillEntry.h
// What the receivable (TACRECFm) and payable (TACPAYFm) opening-item windows
// share: the bills in a read-only grid, the edit panel with the partner
// button beside the short name, and "检查" (F7).
#include "masterdata/OpeningBillEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QAction;
class QPushButton;

namespace qw {

class TOpeningBillFm : public TPickingEntryFm {
    Q_OBJECT
public:
    OpeningBillEntryController* entry() const { return m_entry; }

    QPushButton* BitBtn1 = nullptr;   // the partner button
    QAction* IniChkAc = nullptr;      // 检查 (F7)

protected:
    // modal: opened from the opening-balance grids.
    TOpeningBillFm(const OpeningBillKind& kind, bool modal, QWidget* parent);
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;

private:
    OpeningBillEntryController* m_entry;
};

} // namespace qw
