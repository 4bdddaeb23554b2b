#pragma once
// 专案期初建档 · function 39 · engine: masterdata/ProjectLineEntry.h
// The projects with their opening amount, and under them the current project's
// opening lines or budget lines.
#include "masterdata/ProjectLineEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

namespace qw {

class QwDBCheckBox;

class TACPRJ2Fm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACPRJ2Fm(QWidget* parent = nullptr);
    ProjectOpeningBrowserController* entry() const { return m_entry; }
    TableGridModel* lineModel() const { return m_lineModel; }

    QwDBCheckBox* wwCheckBox1 = nullptr;   // 结 案 否
    QTableView* DBGrid2 = nullptr;         // opening or budget lines
    QAction* AprjmAc = nullptr;            // 期初 (F8)
    QAction* ApremAc = nullptr;            // 预算 (F9)
    QAction* ExchangeAc = nullptr;         // 切换 (F7)

protected:
    void SetActionsForEditing(bool editing) override;
    void OnStateChanged(int state) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void showLines();
    void openLines(ProjectLineKind kind);

    ProjectOpeningBrowserController* m_entry;
    DataSource* m_lineDs = nullptr;
    TableGridModel* m_lineModel = nullptr;
};

} // namespace qw
