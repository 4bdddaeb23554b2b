#pragma once
// base of the two 料表建档 windows · no function · engine: masterdata/MaterialEntry.h
// The window the two bill-of-materials windows share (料表建档): the bill
// rows of one material or one project over the caller's bill table, shown
// modally, the other key typed or picked beside its name.
#include "masterdata/MaterialEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QPushButton;

namespace qw {

class TBomFm : public TPickingEntryFm {
    Q_OBJECT
public:
    BomEntryController* entry() const { return m_entry; }
    QPushButton* pickButton() const { return m_pick; }

protected:
    TBomFm(Table* bills, BomEntryController::Fixed fixed, const QString& fixedNo, const QString& captionText,
           QWidget* parent);
    // The key's edit with its pick button (named buttonName) on row 0.
    void addKeyEdit(const QString& buttonName);
    void OnStateChanged(int state) override;

private:
    BomEntryController* m_entry;
    QPushButton* m_pick = nullptr;
};

} // namespace qw
