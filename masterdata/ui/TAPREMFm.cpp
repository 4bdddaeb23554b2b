/*
 * Binds the shared project line window to budget lines. The constructor adds only an object name,
 * and ShowProjectBudgets goes through ShowProjectLines with the Budgets kind.
 */
#include "masterdata/ui/TAPREMFm.h"

namespace qw {

TAPREMFm::TAPREMFm(Table* lines, const QString& projectNo, const QString& projectName, QWidget* parent)
    : TProjectLineFm(lines, ProjectLineKind::Budgets, projectNo, projectName, parent)
{
    setObjectName(QStringLiteral("APREMFm"));
}

int ShowProjectBudgets(Table* lines, const QString& projectNo, const QString& projectName, int mode,
                       QWidget* parent)
{
    return ShowProjectLines(lines, ProjectLineKind::Budgets, projectNo, projectName, mode, parent);
}

} // namespace qw
