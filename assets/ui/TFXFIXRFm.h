#pragma once
// 一般资产建档 · function 16 · engine: assets/GeneralAssetEntry.h
// The general assets, recorded but never depreciated.
#include "assets/GeneralAssetEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QPushButton;

namespace qw {

class QwDBRadioGroup;

class TFXFIXRFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TFXFIXRFm(QWidget* parent = nullptr);
    GeneralAssetEntryController* entry() const { return m_entry; }

    QPushButton* bbtnSbjNo = nullptr;
    QPushButton* bbtnDepNo = nullptr;
    QwDBRadioGroup* dbrgStatus = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    GeneralAssetEntryController* m_entry;
};

} // namespace qw
