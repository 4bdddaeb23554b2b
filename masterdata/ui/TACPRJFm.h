#pragma once
// 专案建档 · function 12 · engine: masterdata/ProjectEntry.h
// The projects with their product, unit and monthly quantities, the bill of
// the current project, and the hours of each month.
#include "masterdata/ProjectEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QGroupBox;
class QPushButton;

namespace qw {

class QwDBCheckBox;

class TACPRJFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACPRJFm(QWidget* parent = nullptr);
    ProjectEntryController* entry() const { return m_entry; }
    TableGridModel* billModel() const { return m_billModel; }

    QwDBCheckBox* wwCheckBox3 = nullptr;   // 制成品否
    QwDBCheckBox* wwCheckBox2 = nullptr;   // 委外成品
    QwDBCheckBox* wwCheckBox1 = nullptr;   // 结 案 否
    QPushButton* bbtnPrdNo = nullptr;
    QGroupBox* gpbQty = nullptr;
    QList<QPushButton*> MonthButtons;      // BitBtn1 .. BitBtn12, "工时"
    QTableView* DBGrid2 = nullptr;         // the bill of the current project
    QAction* AmatmAc = nullptr;            // 料表 (F10)
    QAction* MatChkAc = nullptr;           // 检查 (F7)
    QAction* CpMatAc = nullptr;            // 拷贝 (F9)
    QAction* PrnPrjAc = nullptr;           // 列印 (F6)

protected:
    void OnStateChanged(int state) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    // The product, its picker, the unit and the quantities follow "制成品否".
    void followManufactured();
    void openHours(int month);

    ProjectEntryController* m_entry;
    TableGridModel* m_billModel = nullptr;
};

} // namespace qw
