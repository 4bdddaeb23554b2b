#pragma once
// 实际制造工时 · no function (opened from 专案建档, the month buttons) · engine: masterdata/ProjectEntry.h
// The hours worked on each day of one month of a project, shown modally from
// the project window's month buttons.
#include "frame/ui/windows/TOTOMTFm.h"
#include "masterdata/ProjectEntry.h"

class QLabel;

namespace qw {

class TAcprjHFm : public TOTOMTFm {
    Q_OBJECT
public:
    TAcprjHFm(const QString& projectNo, const QString& month, QWidget* parent = nullptr);
    ProjectHoursEntryController* entry() const { return m_entry; }

    QList<QwDBEdit*> DayEdits;     // wwDBEdit1 .. wwDBEdit31
    QList<QLabel*> DayLabels;      // "01日工时" ...
    QwDBEdit* UserEdit = nullptr;  // 原建档者

private:
    ProjectHoursEntryController* m_entry;
};

// The hours of a project's month ("01" .. "12"): the month's row edited
// when it exists, else made; gives the window's modal result.
int ShowProjectHours(const QString& projectNo, const QString& month, QWidget* parent = nullptr);

} // namespace qw
