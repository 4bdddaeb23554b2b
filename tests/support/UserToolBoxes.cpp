/*
 * Fills a user's tool box through the program's own set-up class, stopping at the first refused
 * function, then stores its state.
 */
#include "support/UserToolBoxes.h"

#include "frame/session/ToolBoxStore.h"

namespace qwtest {

bool GiveToolBox(const QString& user, const QList<int>& functions, bool shown)
{
    qw::ToolBoxSetup setup(user, nullptr);
    for (int number : functions)
        if (!setup.add(setup.findNode(number)))
            return false;
    return qw::WriteUserToolBoxState(user, shown, 0, 0, 0, 0);
}

} // namespace qwtest
