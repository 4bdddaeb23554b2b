#pragma once
// 部门科目期初金额导入 · no function (opened from 会计科目) · engine: masterdata/OpeningImport.h
// The openings per account and department.
#include "masterdata/ui/TBgSbjFm.h"

namespace qw {

class TBgBgmFm : public TBgSbjFm {
    Q_OBJECT
public:
    explicit TBgBgmFm(QWidget* parent = nullptr) : TBgSbjFm(OpeningImport::Departments, parent) {}
};

// Shows the department openings grid modally.
void ShowDepartmentOpeningImport(QWidget* parent = nullptr);

} // namespace qw
