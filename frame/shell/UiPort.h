#pragma once
// The one way engine code talks to the user: message boxes, the shared
// progress window, file choices. The program installs the port of real
// dialogs at start-up; tests install a scripted port and answer it.
#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace qw {

class UiPort {
public:
    virtual ~UiPort() = default;
    // The message box of ShowMsg; gives the number of the button pressed (1, 2, 3).
    // Kinds: 0 save confirmation, 1 error, 2 information, 3 confirmation (default
    // 取消操作), 4 confirmation (default 确认操作).
    virtual int showMultiAsk(const QString& text, int kind) = 0;
    // The system message box titled with the application title, with Yes/No when
    // `yesNo` (No the default); gives true for Yes or OK.
    virtual bool systemMessage(const QString& text, bool yesNo) = 0;
    // The error box of the exception hook (stop icon, application title).
    virtual void showError(const QString& text) { systemMessage(text, false); }
    // Outermost progress window only: nesting is counted by the callers below.
    virtual void progressOpen(const QString& title, bool cancelAllowed) = 0;
    // A nested step that may be stopped (a wait for the server inside a job
    // that may not) gives the open window its 取消 for as long as it runs.
    virtual void progressCancelAllowed(bool allowed) { Q_UNUSED(allowed); }
    virtual void progressLine(const QString& text) = 0;
    virtual void progressClose() = 0;
    virtual bool progressCancelled() = 0;
    // File choices; an empty text when the user cancels.
    virtual QString chooseOpenFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString chooseSaveFile(const QString& caption, const QString& suggested, const QString& filter) = 0;
    // Lets windows repaint and the progress window's 取消 work during long
    // jobs. While work is in front, what the user does behind it and what
    // was posted for later wait until it ends (WorkInFront).
    void processEvents();
    // A password typed by the user (never shown, stored or logged); a null
    // text when the user cancels or nobody can be asked.
    virtual QString askPassword(const QString& prompt) { Q_UNUSED(prompt); return {}; }

protected:
    // One turn of the event loop for processEvents().
    virtual void turnLoop() = 0;
};

// The installed port (a console port that answers with each box's default
// button when none was installed). The caller keeps ownership.
UiPort& Ui();
void SetUiPort(UiPort* port);

// Message box (kind 1 shows its text, then aborts silently: it never returns).
int ShowMsg(const QString& text, int kind);
int ShowMultiAsk(const QString& text, int kind);

// The shared progress window; nested calls are counted.
void ShowProgress(const QString& title = QString(), bool cancelAllowed = false);
void StepProgress(const QString& text);
void HideProgress();
bool ProgressCancelled();
int ProgressNesting();

// Work is in front: a progress window is up (a long job, a wait for the
// server or for another workstation's turn), or the event loop is turned on
// its behalf. Nothing the user does behind it, and nothing a window posted
// for later, may start other work meanwhile: it would run inside the work
// (its transaction, its wait for an answer, its company and year).
bool WorkInFront();
// The event loop is being turned on behalf of work in front: every event
// handled now comes from behind that work (a click, a close, an activation,
// a posted call), never from the work itself.
bool TurningBehindWork();

// Runs `fn` once control is back in the event loop, unless `context` is gone
// by then. Posted calls that start work (a window's first read, a close, a
// prompt) go through here: one that comes due while the loop is turned for
// work in front is kept and runs once that turn is over, never inside it.
void Later(QObject* context, std::function<void()> fn);

// The progress window shown for as long as this lives, also when the work
// throws.
struct ProgressShown {
    explicit ProgressShown(const QString& title) { ShowProgress(title); }
    ~ProgressShown() { HideProgress(); }
    ProgressShown(const ProgressShown&) = delete;
    ProgressShown& operator=(const ProgressShown&) = delete;
};

} // namespace qw
