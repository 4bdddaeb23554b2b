#pragma once
// 部门建档 · function 11 · engine: masterdata/DepartmentEntry.h
// The departments of the company year.
#include "masterdata/DepartmentEntry.h"
#include "masterdata/ui/TPickingEntryFm.h"

namespace qw {

class TDEPARTFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TDEPARTFm(QWidget* parent = nullptr);
    DepartmentEntryController* entry() const { return m_entry; }

private:
    DepartmentEntryController* m_entry;
};

} // namespace qw
