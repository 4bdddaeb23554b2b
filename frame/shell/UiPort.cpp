#include "frame/shell/UiPort.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTextStream>

#include <utility>
#include <vector>

namespace qw {

namespace {

// Without a screen: every box is answered with its default button.
class ConsolePort : public UiPort {
public:
    int showMultiAsk(const QString& text, int kind) override
    {
        QTextStream(stderr) << text << Qt::endl;
        // The return values are button numbers: kind 3 answers with its cancelling button 2, while
        // kinds 1, 2 and 4 fall through to 1.
        if (kind == 0)
            return SaveDefaultsToOk ? 1 : 2;
        if (kind == 3)
            return 2;
        return 1;
    }
    bool systemMessage(const QString& text, bool yesNo) override
    {
        QTextStream(stderr) << text << Qt::endl;
        // A Yes/No question gets No (false); a plain box counts as confirmed.
        return !yesNo;
    }
    void progressOpen(const QString&, bool) override {}
    void progressLine(const QString&) override {}
    void progressClose() override {}
    bool progressCancelled() override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }

protected:
    void turnLoop() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
};

UiPort* g_port = nullptr;
int g_progressNesting = 0;
// A depth and not a flag, since a handler run by one turn may turn the loop again.
int g_turning = 0;
// Per nesting level of the progress window: whether that level may be
// stopped; the window offers 取消 while any level open may.
std::vector<bool> g_cancelLevels;

bool anyLevelCancels()
{
    for (const bool c : g_cancelLevels)
        if (c)
            return true;
    return false;
}

struct Parked {
    QPointer<QObject> context;
    std::function<void()> fn;
};
std::vector<Parked> g_parked;

void runOrPark(const QPointer<QObject>& context, std::function<void()> fn)
{
    // A call whose context has been destroyed is dropped, as its function may refer to that
    // object.
    if (!context)
        return;
    if (TurningBehindWork()) {
        g_parked.push_back({context, std::move(fn)});
        return;
    }
    fn();
}

// Posted again, in the order they came, once nothing is in front: they run
// when control is back in the event loop.
void releaseParked()
{
    if (g_parked.empty() || TurningBehindWork())
        return;
    // The list is emptied before anything is posted. Later only queues, and a call that comes due
    // inside another turn is simply parked again.
    std::vector<Parked> parked = std::move(g_parked);
    g_parked.clear();
    for (Parked& p : parked)
        if (p.context)
            Later(p.context, std::move(p.fn));
}

} // namespace

UiPort& Ui()
{
    static ConsolePort console;
    return g_port ? *g_port : console;
}

void SetUiPort(UiPort* port) { g_port = port; }

int ShowMultiAsk(const QString& text, int kind)
{
    const int r = Ui().showMultiAsk(text, kind);
    if (kind == 1)
        Abort();
    return r;
}

int ShowMsg(const QString& text, int kind) { return ShowMultiAsk(text, kind); }

void UiPort::processEvents()
{
    // The count must also come down when a handler throws; otherwise TurningBehindWork would stay
    // true and parked calls would never be released.
    ++g_turning;
    try {
        turnLoop();
    } catch (...) {
        --g_turning;
        throw;
    }
    --g_turning;
    releaseParked();
}

void ShowProgress(const QString& title, bool cancelAllowed)
{
    // Compared before and after the push so the port hears only of a real change: a job opened
    // with false and a nested wait with true switches cancelling on, and the matching HideProgress
    // switches it off again.
    const bool cancelledBefore = anyLevelCancels();
    g_cancelLevels.push_back(cancelAllowed);
    if (++g_progressNesting > 1) {
        if (cancelAllowed && !cancelledBefore)
            Ui().progressCancelAllowed(true);
        return;
    }
    Ui().progressOpen(title, cancelAllowed);
}

void StepProgress(const QString& text)
{
    if (g_progressNesting <= 0)
        return;
    Ui().progressLine(text);
    Ui().processEvents();
}

void HideProgress()
{
    // An unmatched call is ignored rather than driving the count negative.
    if (g_progressNesting <= 0)
        return;
    const bool cancelledBefore = anyLevelCancels();
    if (!g_cancelLevels.empty())
        g_cancelLevels.pop_back();
    if (--g_progressNesting > 0) {
        if (cancelledBefore && !anyLevelCancels())
            Ui().progressCancelAllowed(false);
        return;
    }
    g_cancelLevels.clear();
    Ui().progressClose();
    // One more turn lets the closed window disappear from the screen, and afterwards releases the
    // calls parked during the job.
    Ui().processEvents();
}

bool ProgressCancelled() { return g_progressNesting > 0 && Ui().progressCancelled(); }

int ProgressNesting() { return g_progressNesting; }

bool WorkInFront() { return g_progressNesting > 0 || g_turning > 0; }

bool TurningBehindWork() { return g_turning > 0; }

void Later(QObject* context, std::function<void()> fn)
{
    if (!context)
        return;
    // The guard travels with the function, so the context can be checked again each time the call
    // comes due.
    QPointer<QObject> guard(context);
    QMetaObject::invokeMethod(
        context, [guard, fn = std::move(fn)]() mutable { runOrPark(guard, std::move(fn)); }, Qt::QueuedConnection);
}

} // namespace qw
