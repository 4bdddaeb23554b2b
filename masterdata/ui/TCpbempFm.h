#pragma once
// 员工主档 · function 151 · engine: masterdata/EmployeeEntry.h
// 员工基本主档: the staff of the company, with their department, dates of
// joining and leaving, three orders and a filter of who is on the staff.
#include "masterdata/EmployeeEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

class QLabel;

namespace qw {

class TCpbempFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TCpbempFm(QWidget* parent = nullptr);
    EmployeeEntryController* entry() const { return m_entry; }

    QAction* ChgIdxAc = nullptr;   // 改序(F8)
    QAction* EmprmkAc = nullptr;   // 备注(F9)
    QAction* FilterAc = nullptr;   // 过滤(F10)
    QLabel* Label27 = nullptr;     // the current order or filter

protected:
    void SetActionsForEditing(bool editing) override;

private:
    EmployeeEntryController* m_entry;
};

} // namespace qw
