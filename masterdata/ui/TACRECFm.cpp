/*
 * Opens the opening receivable or payable items from elsewhere in the program. An open child
 * window is brought forward without a new right check; otherwise a modal window is built, and
 * shown if the user holds the command's right.
 */
#include "masterdata/ui/TACRECFm.h"

#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/session/Rights.h"
#include "masterdata/ui/TACPAYFm.h"

namespace qw {

namespace {

template <class Window>
void openOpeningItems(const QString& windowClass, const QString& rightCode)
{
    if (ShowOpenChild(windowClass))
        return;
    Window w(true);
    if (!CheckRight(CurrentUserName, rightCode))
        return;
    w.execModal();
}

} // namespace

void OpenArOpeningItems()
{
    openOpeningItems<TACRECFm>(QStringLiteral("TACRECFm"), OpeningBillKind::Receivables().rightCode);
}

void OpenApOpeningItems()
{
    openOpeningItems<TACPAYFm>(QStringLiteral("TACPAYFm"), OpeningBillKind::Payables().rightCode);
}

} // namespace qw
