#pragma once
// The three launchers every command goes through, and the register of what
// the commands start.
//
// A folder that builds a window or a procedure of the command table registers
// it under the target name the table gives, from its own registration
// function that the program calls at start:
//
//   RegisterCommandTarget("TACSBJFm", [] { return new TACSBJFm; });
//   RegisterCommandProcedure("BackupData", BackupData);
//
// The frame never includes the folders' headers. A command whose target is
// not registered stays in the menu and, when chosen, says that this build
// does not offer it. Folders give their windows as WindowCommand rows, which
// name the command and the window class it opens there; function number,
// right code and caption are the command table's alone.
//
// The launchers know windows only as QObjects; the main window installs the
// WindowHost that shows them as child windows or modally.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace qw {

struct CommandRow;

// A window a command of the command table opens, as the folder that builds
// it registers it: the command's action name ("DepartAc"), the window class
// the command's row names as its target ("TDEPARTFm"), and how to make it.
struct WindowCommand {
    QString command;
    QString target;
    std::function<QWidget*(QWidget* parent)> create;

    // The command's row, its function number (0 none), right code and menu
    // caption; null, 0 and empty texts when the table has no such command.
    const CommandRow* row() const;
    int functionNo() const;
    QString rightCode() const;
    QString caption() const;
};

class WindowHost {
public:
    virtual ~WindowHost() = default;
    // The main window's child windows, in the order they were opened.
    virtual QList<QObject*> childWindows() = 0;
    // A new window becomes a child window and shows itself.
    virtual void showChild(QObject* window) = 0;
    // An open child window is shown (restored when minimised) and brought forward.
    virtual void bringForward(QObject* window) = 0;
    // Shows the window modally; returns when it is closed (the launcher frees it).
    virtual void runModal(QObject* window) = 0;
    virtual void beep() {}
};

// The installed host (a host without a main window when none was installed:
// no child windows; modal windows are freed at once). The caller keeps ownership.
WindowHost& CommandWindowHost();
void SetCommandWindowHost(WindowHost* host);

using WindowFactory = std::function<QObject*()>;
using CommandProcedure = std::function<void()>;
// Runs after a child window was created or brought forward (a report filling
// its grid).
using AfterOpenHook = std::function<void(QObject* window)>;

void RegisterCommandTarget(const QString& name, WindowFactory create, AfterOpenHook afterOpen = {});
// A procedure; for a window target, a procedure that creates and shows the
// window itself (and frees it, when modal).
void RegisterCommandProcedure(const QString& name, CommandProcedure run);
void UnregisterCommandTarget(const QString& name);
bool IsCommandTargetRegistered(const QString& name);
// Targets of the command table nothing has registered yet.
QStringList MissingCommandTargets();

// The message of a command this build does not offer.
QString NotAvailableText(const QString& hint);

// The name child windows carry of the class they were opened as.
inline constexpr const char* WindowClassProperty = "qwWindowClass";
// The window is of that class (the name it was opened as, else its class or
// one it derives from; namespaces aside).
bool WindowIsOfClass(const QObject* window, const QString& windowClass);
// The open child window of that class, searched from the last opened to the
// first, brought forward; null when there is none.
QObject* ShowOpenChild(const QString& windowClass);

// Right (when a code is given), confirmation (when a text is given, "确认操作"
// goes on), then the open window of the class brought forward or a new one
// shown as a child window. The window, or null when the command stopped.
QObject* OpenChildForm(const QString& windowClass, const WindowFactory& create, const QString& rightCode,
                       const QString& confirmation = QString());
// Right and confirmation as above; `exclusive`: no other child window, no
// other user logged on, and the maintenance mark held while the window is
// open and released again also when it fails; else with `closeOthers` no
// other child window. The window is shown modally and freed. False when the
// command stopped before the window.
bool RunModalForm(const WindowFactory& create, const QString& rightCode, bool closeOthers, bool exclusive,
                  const QString& confirmation = QString());
// The same with a procedure that shows its own modal window.
bool RunModalProcedure(const CommandProcedure& show, const QString& rightCode, bool closeOthers, bool exclusive,
                       const QString& confirmation = QString());
// The right is always checked (a refusal runs nothing), then the
// confirmation, then the procedure. False when nothing ran.
bool RunCommand(const CommandProcedure& procedure, const QString& rightCode,
                const QString& confirmation = QString());

// A command's handler: the launcher of its row with its target, right code
// and confirmation. Errors already shown end it quietly; other exceptions go
// on to the exception hook. Rows the main window handles itself do nothing here.
void ExecuteCommand(const CommandRow& row);
void ExecuteCommand(const QString& name);
// The command of a function number (tool box, operation guide); false when the
// slot is empty.
bool ExecuteFunction(int number);

} // namespace qw
