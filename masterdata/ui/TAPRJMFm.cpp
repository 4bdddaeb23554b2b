/*
 * Binds the shared project line window to opening lines. The constructor adds only an object name,
 * and ShowProjectOpenings goes through ShowProjectLines with the Openings kind.
 */
#include "masterdata/ui/TAPRJMFm.h"

namespace qw {

TAPRJMFm::TAPRJMFm(Table* lines, const QString& projectNo, const QString& projectName, QWidget* parent)
    : TProjectLineFm(lines, ProjectLineKind::Openings, projectNo, projectName, parent)
{
    setObjectName(QStringLiteral("APRJMFm"));
}

int ShowProjectOpenings(Table* lines, const QString& projectNo, const QString& projectName, int mode,
                        QWidget* parent)
{
    return ShowProjectLines(lines, ProjectLineKind::Openings, projectNo, projectName, mode, parent);
}

} // namespace qw
