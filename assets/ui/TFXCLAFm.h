#pragma once
// 固定资产分类 · function 33 · engine: assets/AssetClassEntry.h
// The asset classes with their three accounts.
#include "assets/AssetClassEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

#include <QHash>

class QPushButton;

namespace qw {

class TFXCLAFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TFXCLAFm(QWidget* parent = nullptr);
    AssetClassEntryController* entry() const { return m_entry; }

    // The picker buttons beside SBJ_NO1, SBJ_NO2, SBJ_NO3.
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    AssetClassEntryController* m_entry;
};

} // namespace qw
