#pragma once
// 固定资产建档 · function 34 · engine: assets/AssetEntry.h
// The asset register, its two pages (资产 and 折旧) and the commands 提列
// (F9), 续提 (F10), 传输 (F7), 状况 (F8) and 部门 (Ctrl+F3). Opened modally by
// voucher lines on an asset-class account.
#include "assets/AssetEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QAction;
class QLabel;
class QPushButton;
class QTabWidget;

namespace qw {

class QwDBEdit;
class QwDBRadioGroup;

class TFXFIXFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TFXFIXFm(bool modal = false, QWidget* parent = nullptr);
    AssetEntryController* entry() const { return m_entry; }

    QTabWidget* PageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;   // 资产
    QWidget* TabSheet2 = nullptr;   // 折旧
    QPushButton* bbtnSbjNo = nullptr;
    QPushButton* bbtnDepNo = nullptr;
    QwDBRadioGroup* dbrgStatus = nullptr;
    QwDBEdit* dbedCanDa = nullptr;
    QwDBEdit* dbedRate = nullptr;
    QLabel* lbRate = nullptr;
    QLabel* lbRateUnit = nullptr;

    QAction* PsFixAc = nullptr;    // 提列
    QAction* ConFixAc = nullptr;   // 续提
    QAction* PosFixAc = nullptr;   // 传输
    QAction* StaFixAc = nullptr;   // 状况
    QAction* DepAc = nullptr;      // 部门

    // The commands as the actions run them (the dialogs included).
    void PsFixAcExecute();
    void ConFixAcExecute();
    void PosFixAcExecute();
    void StaFixAcExecute();
    void DepAcExecute();

protected:
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;

private:
    QwDBEdit* addPageEdit(QWidget* page, const QString& label, const QString& field, int row, int col,
                          bool readOnly = false);
    void buildAssetPage();
    void buildDepreciationPage();
    void updateWriteOffEdit();

    AssetEntryController* m_entry;
};

// Voucher lines on an asset-class account open the register through the
// line-record interface of voucher entry.
void InstallAssetLineRecords();
LineRecordResult RunAssetLineRecord(const LineRecordRequest& request);

} // namespace qw
