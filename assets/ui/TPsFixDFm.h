#pragma once
// 提列折旧 - 设定条件 · no function (opened from 固定资产建档, "提列" F9) · engine: assets/AssetEntry.h
// The month and method of the depreciation run, and the clearing of a month's
// depreciation.
#include "frame/ui/windows/TRpDlgMFm.h"

class QGridLayout;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace qw {

class AssetEntryController;

class TPsFixDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TPsFixDFm(AssetEntryController* entry, QWidget* parent = nullptr);

    QLineEdit* mked01 = nullptr;      // 请输入提列月份
    QRadioButton* rbNormal = nullptr; // 正常
    QRadioButton* rbSimple = nullptr; // 简易
    QPushButton* BitBtn1 = nullptr;   // 清除当月折旧

    int month() const;
    bool simple() const;

protected:
    void bbtnOKClick() override;

private:
    AssetEntryController* m_entry;
};

// The two-digit month of the asset dialogs: a number from 1 to 12, else a
// beep and the focus stays in the edit.
QLineEdit* AddMonthEdit(QWidget* form, const QString& label, QGridLayout* grid, int row);
void CheckMonthEdit(QLineEdit* edit);

} // namespace qw
