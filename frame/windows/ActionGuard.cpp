/*
 * Runs an action and turns its exceptions into a message, given to the display set by
 * SetErrorDisplay() or, without one, to the interface's own box.
 */
#include "frame/windows/ActionGuard.h"

#include "frame/AppErrors.h"
#include "frame/UiPort.h"

namespace qw {

namespace {
ErrorDisplay& display()
{
    static ErrorDisplay d;
    return d;
}

void show(const QString& text, bool logged)
{
    if (display())
        display()(text, logged);
    else
        Ui().showMultiAsk(text, 1);   // the box itself: no abort follows here
}
} // namespace

void SetErrorDisplay(ErrorDisplay d) { display() = std::move(d); }

// False means the action was cut short; ESilentAbort does so without a message. Exceptions of
// other types pass through.
bool RunGuarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const ESilentAbort&) {
    } catch (const EAppErr& e) {
        show(e.message(), false);
    } catch (const QwError& e) {
        show(e.message(), true);
    } catch (const std::exception& e) {
        show(QString::fromUtf8(e.what()), true);
    }
    return false;
}

} // namespace qw
