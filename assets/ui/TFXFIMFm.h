#pragma once
// 部门分摊 · no function (opened from 固定资产建档, "部门" Ctrl+F3) · engine: assets/AssetSplitEntry.h
// The using departments of an asset with their shares of its depreciation
// expense, modal over the asset window.
#include "assets/AssetSplitEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

namespace qw {

class QwDBComboBox;

class TFXFIMFm : public TPickingEntryFm {
    Q_OBJECT
public:
    TFXFIMFm(const QString& fixNo, const QString& assetName, QWidget* parent = nullptr);
    AssetSplitEntryController* entry() const { return m_entry; }
    QwDBComboBox* dbcbDepNo = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    AssetSplitEntryController* m_entry;
};

// Opens the split of an asset modally: mode 3 starts New, 2 Edit, else browse.
void EditDepartmentSplit(const QString& fixNo, const QString& assetName, int mode, QWidget* parent = nullptr);

} // namespace qw
