#include "frame/shell/UiPort.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"

#include <QCoreApplication>
#include <QTextStream>

namespace qw {

namespace {

// Without a screen: every box is answered with its default button.
class ConsolePort : public UiPort {
public:
    int showMultiAsk(const QString& text, int kind) override
    {
        QTextStream(stderr) << text << Qt::endl;
        if (kind == 0)
            return SaveDefaultsToOk ? 1 : 2;
        if (kind == 3)
            return 2;
        return 1;
    }
    bool systemMessage(const QString& text, bool yesNo) override
    {
        QTextStream(stderr) << text << Qt::endl;
        return !yesNo;
    }
    void progressOpen(const QString&, bool) override {}
    void progressLine(const QString&) override {}
    void progressClose() override {}
    bool progressCancelled() override { return false; }
    QString chooseOpenFile(const QString&, const QString&, const QString&) override { return {}; }
    QString chooseSaveFile(const QString&, const QString&, const QString&) override { return {}; }
    void processEvents() override
    {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents();
    }
};

UiPort* g_port = nullptr;
int g_progressNesting = 0;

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

void ShowProgress(const QString& title, bool cancelAllowed)
{
    if (++g_progressNesting > 1)
        return;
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
    if (--g_progressNesting > 0)
        return;
    Ui().progressClose();
    Ui().processEvents();
}

bool ProgressCancelled() { return g_progressNesting > 0 && Ui().progressCancelled(); }

int ProgressNesting() { return g_progressNesting; }

} // namespace qw
