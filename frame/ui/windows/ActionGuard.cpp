#include "frame/ui/windows/ActionGuard.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/ExceptionLog.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {
ErrorDisplay& display()
{
    static ErrorDisplay d;
    return d;
}
} // namespace

void SetErrorDisplay(ErrorDisplay d) { display() = std::move(d); }

bool RunGuarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        // No box while the loop turns for work in front: its nested loop
        // would end the work's wait inside it.
        if (TurningBehindWork()) {
            LogUnshownException(std::current_exception(), QStringLiteral("a handler run while work was in front"));
            return false;
        }
        if (!display()) {
            // The program's exception hook: silent aborts dropped, user
            // errors shown, anything else logged and shown.
            ExceptionHook(std::current_exception());
            return false;
        }
        try {
            throw;
        } catch (const ESilentAbort&) {
        } catch (const EAppErr& e) {
            display()(e.message(), false);
        } catch (const QwError& e) {
            display()(e.message(), true);
        } catch (const std::exception& e) {
            display()(QString::fromUtf8(e.what()), true);
        } catch (...) {
            display()(QStringLiteral("未知的错误"), true);
        }
    }
    return false;
}

} // namespace qw
