#pragma once
// 期初建档 · no function (opened from 资产负债管制档 and 科目期初金额导入) · engine: masterdata/ControlOpeningEntry.h
// The opening items of one control account, shown modally from the
// control-account window and the opening-balance grids.
#include "masterdata/ControlOpeningEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QPushButton;

namespace qw {

class TLYC12Fm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TLYC12Fm(QWidget* parent = nullptr);
    ControlOpeningEntryController* entry() const { return m_entry; }
    // Links the window to the current record of a control-account dataset.
    void SetMasterAccount(Table& accounts);

    QPushButton* DspBtn = nullptr;   // beside the description
    QwDBEdit* DspEdit = nullptr;

protected:
    void OnStateChanged(int state) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    ControlOpeningEntryController* m_entry;
};

// The opening items of the current record of an open ACC12 dataset, modal.
void ShowControlOpenings(Table& accounts);

} // namespace qw
