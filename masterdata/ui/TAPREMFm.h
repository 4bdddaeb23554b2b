#pragma once
// 专案预算建档 · no function (opened from 专案期初建档) · engine: masterdata/ProjectLineEntry.h
// The budget lines of one project, each under its date.
#include "masterdata/ui/TProjectLineFm.h"

namespace qw {

class TAPREMFm : public TProjectLineFm {
    Q_OBJECT
public:
    TAPREMFm(Table* lines, const QString& projectNo, const QString& projectName, QWidget* parent = nullptr);
};

// The budget lines of a project over the caller's APREM table (mode 3
// starts New, 2 Edit, else browse).
int ShowProjectBudgets(Table* lines, const QString& projectNo, const QString& projectName, int mode = 0,
                       QWidget* parent = nullptr);

} // namespace qw
