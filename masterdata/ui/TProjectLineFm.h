#pragma once
// base of the line windows 专案期初建档 and 专案预算建档 · no function · engine: masterdata/ProjectLineEntry.h
// The window the two line windows of a project share (专案期初建档,
// 专案预算建档): the project's lines over the caller's table, each with its
// key, account (picked, its name beside it), department, amount and
// description; shown modally, it stays open after a save.
#include "masterdata/ProjectLineEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QPushButton;

namespace qw {

class HeldCodeList;
class QwDBComboBox;

class TProjectLineFm : public TPickingEntryFm {
    Q_OBJECT
public:
    ProjectLineEntryController* entry() const { return m_entry; }

    QPushButton* bbtnSbjNo = nullptr;
    QwDBEdit* SbjNameEdit = nullptr;
    QwDBComboBox* wwDBComboBox1 = nullptr;   // 部    门

protected:
    TProjectLineFm(Table* lines, ProjectLineKind kind, const QString& projectNo, const QString& projectName,
                   QWidget* parent);
    void OnStateChanged(int state) override;

private:
    ProjectLineEntryController* m_entry;
    HeldCodeList* m_departments = nullptr;
};

// Opens a line window (mode 3 starts New, 2 Edit, else browse) over the
// caller's lines table, ranged here to the project; gives its modal result.
int ShowProjectLines(Table* lines, ProjectLineKind kind, const QString& projectNo, const QString& projectName,
                     int mode, QWidget* parent);

} // namespace qw
