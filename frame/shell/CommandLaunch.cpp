/*
 * Turns a chosen menu command into a running window or procedure. Folders fill one shared registry
 * by target name; ExecuteCommand passes a command row to launch, which looks up that name and
 * hands the target to the child, modal or plain launcher. Each launcher checks right and
 * confirmation before anything is created. Windows are shown through the installed WindowHost,
 * whose child list also serves to find a window that is already open. Registration must therefore
 * come before the first command, and a stop raised on the way as ESilentAbort ends in
 * ExecuteCommand.
 */
#include "frame/shell/CommandLaunch.h"

#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/session/Rights.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QHash>
#include <QLoggingCategory>
#include <QPointer>

namespace qw {

namespace {

Q_LOGGING_CATEGORY(lcCommands, "qw.commands")

struct LaunchTarget {
    // Registration fills either create or run, not both, and launch chooses its path by which one
    // is set. The hook afterOpen comes only with create.
    WindowFactory create;
    CommandProcedure run;
    AfterOpenHook afterOpen;
};

// The map lives inside the function so that it exists at the first registration, whichever source
// file makes it.
QHash<QString, LaunchTarget>& registry()
{
    static QHash<QString, LaunchTarget> r;
    return r;
}

// Without a main window: nothing is a child window; a modal window is only freed.
class NoFrameHost : public WindowHost {
public:
    QList<QObject*> childWindows() override { return {}; }
    void showChild(QObject*) override {}
    void bringForward(QObject*) override {}
    void runModal(QObject*) override {}
};

// Gives out the pointer itself by reference, so that SetCommandWindowHost can assign through it.
// The host is not owned here.
WindowHost*& hostSlot()
{
    static WindowHost* h = nullptr;
    return h;
}

// An empty right code skips the check here, whereas RunCommand asks CheckRight even then. The
// question comes second, so a user without the right is not asked to confirm; only answer 1 goes
// on.
bool rightAndConfirmation(const QString& rightCode, const QString& confirmation)
{
    if (!rightCode.isEmpty() && !CheckRight(CurrentUserName, rightCode))
        return false;
    if (!confirmation.isEmpty() && ShowMsg(confirmation, 3) != 1)
        return false;
    return true;
}

// The factory must not be empty, since it is called untested; launch tests it beforehand. A
// factory that returns null shows nothing.
void runModalWindow(const WindowFactory& create)
{
    QPointer<QObject> window = create();
    if (!window)
        return;
    // Freed also when showing it fails; a window that deleted itself on
    // closing is gone already.
    struct Free {
        QPointer<QObject>& w;
        ~Free()
        {
            if (w)
                delete w.data();
        }
    } free{window};
    CommandWindowHost().runModal(window);
}

// True tells that the checks were passed, not that a window appeared: a factory giving null still
// ends in true.
bool runModal(const std::function<void()>& show, const QString& rightCode, bool closeOthers, bool exclusive,
              const QString& confirmation)
{
    if (!rightAndConfirmation(rightCode, confirmation))
        return false;
    // Exclusive wins over closeOthers. YrCheckAc carries both flags and goes through RunExclusive
    // alone.
    if (exclusive) {
        RunExclusive(false, show);
        return true;
    }
    // No result is looked at, so only an exception from this call keeps the window from being
    // shown.
    if (closeOthers)
        RequireNoOtherWindows(false);
    show();
    return true;
}

// The table test stands first so that no query is made on a database without TAX40.
bool yearHasTaxReturns()
{
    return TableExists(QStringLiteral("TAX40")) && Query(DataDatabase().get(), QStringLiteral("TAX40")).exists();
}

void launch(const CommandRow& row)
{
    QString name = CommandTarget(row);
    // Only the target changes: ACJRNAc starts TAcjrxFm instead of TACJRNFm when
    // UseDebitCreditEntry is on, under the same right "001".
    if ((row.flags & DebitCreditVariant) && UseDebitCreditEntry)
        name = QString::fromLatin1(row.altTarget);
    // Looked up before the right is checked, so an unregistered command gives its message to every
    // user.
    const auto it = registry().constFind(name);
    if (it == registry().constEnd()) {
        qCInfo(lcCommands).noquote() << "not in this build:" << CommandName(row) << name;
        ShowMsg(NotAvailableText(CommandHint(row)), 2);
        return;
    }
    const LaunchTarget target = it.value();   // a copy: the target may re-register meanwhile
    const QString right = CommandRight(row);
    const QString confirmation = QString::fromUtf8(row.confirmation);
    switch (row.kind) {
    case LaunchKind::Child: {
        if ((row.flags & NeedsTaxReturns) && !yearHasTaxReturns()) {
            CommandWindowHost().beep();
            ShowMsg(QStringLiteral("无任何税额申报书可供套印!"), 1);
        }
        // A child command may be registered as a procedure; it then gets the same two checks, but
        // no window is tracked and no hook runs.
        if (!target.create) {
            if (rightAndConfirmation(right, confirmation) && target.run)
                target.run();
            return;
        }
        // The target name serves as the window class, so the two variants of ACJRNAc count as
        // different windows and can be open side by side.
        QObject* window = OpenChildForm(name, target.create, right, confirmation);
        if (window && target.afterOpen)
            target.afterOpen(window);
        return;
    }
    case LaunchKind::Modal: {
        const bool closeOthers = row.flags & CloseOthers;
        const bool exclusive = row.flags & Exclusive;
        if (target.create)
            RunModalForm(target.create, right, closeOthers, exclusive, confirmation);
        else if (target.run)
            RunModalProcedure(target.run, right, closeOthers, exclusive, confirmation);
        return;
    }
    case LaunchKind::Run:
        if (target.run)
            RunCommand(target.run, right, confirmation);
        else if (target.create)
            RunCommand([&target] { runModalWindow(target.create); }, right, confirmation);
        return;
    case LaunchKind::None:
    case LaunchKind::Frame:
        return;
    }
}

} // namespace

const CommandRow* WindowCommand::row() const { return FindCommand(command); }

// 0 also comes from a row that exists without a number, such as F4K5Ac, so it does not prove that
// the command is unknown.
int WindowCommand::functionNo() const
{
    const CommandRow* r = row();
    return r ? r->number : 0;
}

QString WindowCommand::rightCode() const
{
    const CommandRow* r = row();
    return r ? CommandRight(*r) : QString();
}

QString WindowCommand::caption() const
{
    const CommandRow* r = row();
    return r ? CommandCaption(*r) : QString();
}

// The slot is read at each call, so a host installed later takes effect with the next command.
WindowHost& CommandWindowHost()
{
    static NoFrameHost none;
    return hostSlot() ? *hostSlot() : none;
}

// Only the pointer is kept; pass null before the host is destroyed.
void SetCommandWindowHost(WindowHost* host) { hostSlot() = host; }

// A second registration under the same name replaces the whole entry, a procedure included.
void RegisterCommandTarget(const QString& name, WindowFactory create, AfterOpenHook afterOpen)
{
    registry().insert(name, LaunchTarget{std::move(create), {}, std::move(afterOpen)});
}

void RegisterCommandProcedure(const QString& name, CommandProcedure run)
{
    registry().insert(name, LaunchTarget{{}, std::move(run), {}});
}

void UnregisterCommandTarget(const QString& name) { registry().remove(name); }

bool IsCommandTargetRegistered(const QString& name) { return registry().contains(name); }

QStringList MissingCommandTargets()
{
    QStringList out;
    for (const CommandRow& r : CommandRows()) {
        if (r.kind != LaunchKind::Child && r.kind != LaunchKind::Modal && r.kind != LaunchKind::Run)
            continue;
        // Both variants of a row are tested, as a setting may call for either. Most rows have an
        // empty second target, which is skipped.
        for (const char* t : {r.target, r.altTarget}) {
            const QString name = QString::fromLatin1(t);
            if (!name.isEmpty() && !registry().contains(name) && !out.contains(name))
                out << name;
        }
    }
    return out;
}

QString NotAvailableText(const QString& hint)
{
    return QStringLiteral("此版本尚未提供本功能: %1").arg(hint);
}

bool WindowIsOfClass(const QObject* window, const QString& windowClass)
{
    if (!window || windowClass.isEmpty())
        return false;
    // A window that carries the property is judged by it alone. The class walk below serves
    // windows opened in another way: "qw::TACSBJFm" is cut to "TACSBJFm" before comparing.
    const QVariant opened = window->property(WindowClassProperty);
    if (opened.isValid())
        return opened.toString() == windowClass;
    for (const QMetaObject* mo = window->metaObject(); mo; mo = mo->superClass()) {
        QString n = QString::fromLatin1(mo->className());
        const int sep = n.lastIndexOf(QStringLiteral("::"));
        if (sep >= 0)
            n = n.mid(sep + 2);
        if (n == windowClass)
            return true;
    }
    return false;
}

QObject* ShowOpenChild(const QString& windowClass)
{
    const QList<QObject*> children = CommandWindowHost().childWindows();
    for (auto it = children.crbegin(); it != children.crend(); ++it)
        if (WindowIsOfClass(*it, windowClass)) {
            CommandWindowHost().bringForward(*it);
            return *it;
        }
    return nullptr;
}

// Right and confirmation are asked even when the window is already open and would only be brought
// forward.
QObject* OpenChildForm(const QString& windowClass, const WindowFactory& create, const QString& rightCode,
                       const QString& confirmation)
{
    if (!rightAndConfirmation(rightCode, confirmation))
        return nullptr;
    if (QObject* open = ShowOpenChild(windowClass))
        return open;
    QObject* window = create ? create() : nullptr;
    if (!window)
        return nullptr;
    // Set before showing, so that a lookup made while the window opens already finds its class
    // name.
    window->setProperty(WindowClassProperty, windowClass);
    CommandWindowHost().showChild(window);
    return window;
}

bool RunModalForm(const WindowFactory& create, const QString& rightCode, bool closeOthers, bool exclusive,
                  const QString& confirmation)
{
    return runModal([&create] { runModalWindow(create); }, rightCode, closeOthers, exclusive, confirmation);
}

bool RunModalProcedure(const CommandProcedure& show, const QString& rightCode, bool closeOthers, bool exclusive,
                       const QString& confirmation)
{
    return runModal(show, rightCode, closeOthers, exclusive, confirmation);
}

bool RunCommand(const CommandProcedure& procedure, const QString& rightCode, const QString& confirmation)
{
    if (!CheckRight(CurrentUserName, rightCode))
        return false;
    if (!confirmation.isEmpty() && ShowMsg(confirmation, 3) != 1)
        return false;
    if (procedure)
        procedure();
    return true;
}

void ExecuteCommand(const CommandRow& row)
{
    try {
        launch(row);
    } catch (const ESilentAbort&) {
        // The reason was shown; the command ends here.
    }
}

void ExecuteCommand(const QString& name)
{
    if (const CommandRow* row = FindCommand(name))
        ExecuteCommand(*row);
}

// True means the number has a command; the command may still have been refused or cancelled.
bool ExecuteFunction(int number)
{
    const CommandRow* row = FunctionCommand(number);
    if (!row)
        return false;
    ExecuteCommand(*row);
    return true;
}

} // namespace qw
