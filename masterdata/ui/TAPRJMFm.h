#pragma once
// 专案期初建档 · no function (opened from 专案期初建档, the lines of one project) · engine: masterdata/ProjectLineEntry.h
// 专案期初建档 (lines): the opening lines of one project, each under the
// number of the voucher it stands for.
#include "masterdata/ui/TProjectLineFm.h"

namespace qw {

class TAPRJMFm : public TProjectLineFm {
    Q_OBJECT
public:
    TAPRJMFm(Table* lines, const QString& projectNo, const QString& projectName, QWidget* parent = nullptr);
};

// The opening lines of a project over the caller's APRJM table (mode 3
// starts New, 2 Edit, else browse).
int ShowProjectOpenings(Table* lines, const QString& projectNo, const QString& projectName, int mode = 0,
                        QWidget* parent = nullptr);

} // namespace qw
