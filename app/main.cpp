// Start-up and shutdown of the program.
#include "app/ProgramCommands.h"
#include "frame/rules/AppConstants.h"
#include "frame/rules/AppErrors.h"
#include "frame/shell/AppHooks.h"
#include "frame/session/ExceptionLog.h"
#include "frame/session/Globals.h"
#include "frame/session/Startup.h"
#include "frame/ui/TMainFm.h"
#include "frame/ui/TSelCompFm.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/CommandGlyphs.h"
#include "frame/ui/windows/DateParts.h"
#include "frame/ui/windows/DropDownLists.h"
#include "frame/ui/windows/MaskCaret.h"
#include "frame/ui/windows/QwApplication.h"
#include "frame/ui/windows/SingleInstance.h"
#include "frame/ui/windows/TwizardFRM.h"
#include "frame/ui/windows/WindowFit.h"
#include "frame/ui/windows/WidgetPort.h"

#include <QApplication>

#include <memory>

using namespace qw;

namespace {

// Brings the program to the front when a second copy asks for it.
void comeForward(QWidget* mainWindow)
{
    qCInfo(lcQwUi) << "activation requested";
    QWidget* w = QApplication::activeModalWidget();
    if (!w)
        w = mainWindow->isVisible() ? mainWindow : nullptr;
    if (!w) {
        // The company window or another top-level window of ours.
        const auto tops = QApplication::topLevelWidgets();
        for (QWidget* t : tops)
            if (t->isVisible() && t->isWindow()) {
                w = t;
                break;
            }
    }
    if (!w)
        return;
    if (w->isMinimized())
        w->showNormal();
    w->raise();
    w->activateWindow();
}

} // namespace

int main(int argc, char** argv)
{
    UseRocYear = true;

    QwApplication app(argc, argv);
    // Child windows' title bars and the desktop show the program's own
    // picture rather than the toolkit's.
    QApplication::setWindowIcon(ApplicationIconPicture());
    LogDriverMessages();
    QApplication::setQuitOnLastWindowClosed(false);
    UseChineseForQtDialogs(&app);
    FitWindowsWhenShown(&app);
    SelectDatePartOnClick(&app);
    FitMenuItemTexts(&app);
    PlaceMaskCaretForTyping(&app);
    PassKeysAndClicksThroughOpenLists(&app);
    WidgetPort port;
    SetUiPort(&port);

    MainlandMode = true;

    SingleInstanceGuard guard(SingleInstanceName);
    if (!guard.claim()) {
        ShowMsg(QStringLiteral("程式已在执行，不能再次执行程式"), 2);
        guard.activateRunningCopy();
        SetUiPort(nullptr);
        return 0;
    }

    UseWindowTextForDisabledText();
    RegisterCommandTargets();

    int code = 0;
    try {
        InitApplication(QApplication::arguments().value(1));
    } catch (...) {
        // Without a data root and work folder nothing can run: tell and stop.
        ExceptionHook(std::current_exception());
        code = 1;
    }

    if (code == 0) {
        TMainFm mainFm;
        // Never inside work in front: once its turn of the loop is over.
        QObject::connect(&guard, &SingleInstanceGuard::activationRequested, &mainFm,
                         [&mainFm] { Later(&mainFm, [&mainFm] { comeForward(&mainFm); }); });
        for (const auto& step : AfterMainWindowCreated)
            if (step)
                step();
        OpenOperationGuide();
        Later(&mainFm, [&mainFm] { mainFm.ShowCompanyWindow(); });
        code = app.exec();
        mainFm.hide();
    }

    ShutdownApplication();
    CloseExceptionLog();
    SetUiPort(nullptr);
    return code;
}
