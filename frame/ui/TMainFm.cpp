/*
 * Runs the main frame: a window area with menus, status bar and tool box, fed from one command
 * table. The constructor makes a named action of each command row, and menus and tool box then
 * look the actions up by name, so the build order matters. When a child window is activated,
 * KeepGuideBehind() may send the focus elsewhere; otherwise YieldKeysTo() settles the shortcuts
 * and the child is told. Company and login form a cycle: ShowCompanyWindow() shows the frame and
 * asks for the login, closeEvent() hides it, and AfterHidden() logs off and calls the company
 * window again.
 */
#include "frame/ui/TMainFm.h"

#include "frame/rules/AppConstants.h"
#include "frame/shell/AppHooks.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/session/ExceptionLog.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/session/Startup.h"
#include "frame/shell/EntryController.h"
#include "frame/data/RecordLocks.h"
#include "frame/shell/UiPort.h"
#include "frame/shell/SessionHooks.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/CommandHost.h"
#include "frame/ui/windows/NumberTyping.h"
#include "frame/ui/windows/TBSysInfoFm.h"
#include "frame/ui/windows/TPrintSetFm.h"
#include "frame/ui/windows/ToolBox.h"
#include "frame/ui/windows/WidgetPort.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include <algorithm>

namespace qw {

namespace {

// The main window whose tool box and windows the session hooks reach.
const TMainFm* g_sessionFrame = nullptr;

// Marks the entries WindowMenuClick() adds, so that it can remove exactly those the next time.
const char* const ChildItemProperty = "qwChildWindowItem";

// The guide is known by the object name of its inner widget; a subwindow without a widget is not
// the guide.
bool isGuideWindow(const QMdiSubWindow* sub)
{
    return sub && sub->widget() && sub->widget()->objectName() == QLatin1String("wizardFRM");
}

QFont menuFont()
{
    QFont f;
    // The families are tried in this order, so a system without the first still finds a font with
    // Chinese characters.
    f.setFamilies({QStringLiteral("SimSun"), QStringLiteral("宋体"), QStringLiteral("Noto Sans CJK SC"),
                   QStringLiteral("Noto Serif CJK SC")});
    f.setPointSize(11);
    return f;
}

// Sets the font on the submenus too, one by one at every depth, so entries added later need their
// font set separately.
void setMenuFontDeep(QMenu* menu, const QFont& f)
{
    menu->setFont(f);
    const auto actions = menu->actions();
    for (QAction* a : actions)
        if (a->menu())
            setMenuFontDeep(a->menu(), f);
}

// Until the company window is plugged in: a window that can only be left.
bool placeholderCompanyDialog()
{
    QDialog dlg(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    dlg.setObjectName(QStringLiteral("SelCompFm"));
    dlg.setWindowTitle(QStringLiteral("公司主档建档"));
    auto* layout = new QVBoxLayout(&dlg);
    auto* version = new QLabel(ApplicationTitle + QStringLiteral("  ") + ProgramVersion, &dlg);
    layout->addWidget(version);
    auto* buttons = new QHBoxLayout;
    auto* leave = new QPushButton(QStringLiteral("离开"), &dlg);
    leave->setObjectName(QStringLiteral("bbtnExit"));
    leave->setDefault(true);
    QObject::connect(leave, &QPushButton::clicked, &dlg, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(leave);
    layout->addLayout(buttons);
    dlg.resize(360, 120);
    qCInfo(lcQwUi).noquote() << "window" << dlg.windowTitle();
    dlg.exec();
    // The only outcome is leaving, which ShowCompanyWindow() treats as no company chosen.
    return false;
}

} // namespace

TMainFm::TMainFm(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MainFm"));
    setWindowTitle(MessageBoxTitle);
    // Kept as a callable member, so the way the program ends can be exchanged without touching
    // ShowCompanyWindow().
    terminate = [] { QCoreApplication::quit(); };

    MdiArea = new QMdiArea(this);
    MdiArea->setObjectName(QStringLiteral("MdiArea"));
    MdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    MdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(MdiArea);
    // The guide check comes first: when it turns to another window, that window has already had
    // its own activation, and going on here would hand keys and focus state back to the guide.
    // With no active window, null gives the frame all its keys again.
    connect(MdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        if (KeepGuideBehind(sub))
            return;
        YieldKeysTo(sub ? sub->widget() : nullptr);
        if (sub && sub->widget())
            RunChildActivation(sub->widget());
    });

    auto* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar1"));
    const int widths[4] = {100, 80, 500, 50};
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(bar);
        l->setObjectName(QStringLiteral("StatusPanel%1").arg(i));
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        // The first three panels have a fixed width; the last one takes the remaining space and is
        // never narrower than 50.
        if (i < 3)
            l->setFixedWidth(widths[i]);
        else
            l->setMinimumWidth(widths[i]);
        bar->addWidget(l, i == 3 ? 1 : 0);
        StatusPanels[i] = l;
    }

    // The order counts: the menus look up the actions made just before, and the tool box needs
    // ToolAc.
    BuildFunctionTable();
    buildActions();
    buildMenus();

    ToolBox = new ToolBoxWindow(this);
    // Lets the tool box turn a function number into the frame's action; a number without a command
    // gives null.
    ToolBox->commandAction = [this](int number) -> QAction* {
        const CommandRow* row = FunctionCommand(number);
        return row ? action(CommandName(*row)) : nullptr;
    };
    ToolBox->InitToolBox(action(QStringLiteral("ToolAc")));

    m_host = std::make_unique<MdiWindowHost>();
    SetCommandWindowHost(m_host.get());
    // The operation guide is open for the whole run: it always counts as one.
    Session.childWindowCount = [] {
        int n = 1;
        const auto open = OpenChildWindows();
        for (QWidget* w : open)
            if (w->objectName() != QLatin1String("wizardFRM"))
                ++n;
        return n;
    };
    Session.loadUserToolBox = [this](const QString& user) { ToolBox->LoadUserToolBox(user); };
    Session.saveUserToolBox = [this](const QString& user) { ToolBox->SaveUserToolBox(user); };
    g_sessionFrame = this;

    // The registered steps run when actions, menus, tool box and session hooks exist, but before
    // the fonts and the key table, so both also cover what a step adds to the frame. Empty steps
    // are skipped.
    for (const auto& step : MainWindowCreationSteps)
        if (step)
            step();

    // The two tax commands are disabled at the action, which covers the menu as well as the tool
    // box; the submenu also needs its own menu action disabled.
    if (MainlandMode) {
        N5->setEnabled(false);
        N5->menuAction()->setEnabled(false);
        action(QStringLiteral("TAXOUAc"))->setEnabled(false);
        action(QStringLiteral("TaxInAc"))->setEnabled(false);
    }

    QFont f = menuFont();
    menuBar()->setFont(f);
    const auto tops = menuBar()->actions();
    for (QAction* a : tops)
        if (a->menu())
            setMenuFontDeep(a->menu(), f);

    registerHotKeys();

    // Remembers the original key of each action, because YieldKeysTo() clears and restores the
    // live ones. Menu copies with a widget-only shortcut are left out: they never own a key. It
    // has to run after everything that assigns shortcuts.
    const auto all = findChildren<QAction*>();
    for (QAction* a : all)
        if (!a->shortcut().isEmpty() && a->shortcutContext() != Qt::WidgetShortcut)
            m_keys.insert(a, a->shortcut());

    SetAppMainFrame(this);
    MainCaptionSink = [this](const QString& caption) { setWindowTitle(caption); };
}

TMainFm::~TMainFm()
{
    // Child windows closing during destruction must not call back into a half-gone frame.
    MdiArea->disconnect(this);
    MainCaptionSink = nullptr;
    // The host, the hooks and the frame pointer are cleared only if they are still this frame's,
    // so a second frame that has taken over keeps its own.
    if (&CommandWindowHost() == m_host.get())
        SetCommandWindowHost(nullptr);
    if (g_sessionFrame == this) {
        Session.childWindowCount = nullptr;
        Session.loadUserToolBox = nullptr;
        Session.saveUserToolBox = nullptr;
        g_sessionFrame = nullptr;
    }
    if (AppMainFrame() == this)
        SetAppMainFrame(nullptr);
}

QAction* TMainFm::action(const QString& name) const
{
    // Searches direct children only, so an action of the same name inside a menu or child window
    // is not found. An unknown name gives null, and most callers here use the result without a
    // test.
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void TMainFm::buildActions()
{
    for (const CommandRow& row : CommandRows()) {
        auto* a = new QAction(CommandCaption(row), this);
        a->setObjectName(CommandName(row));
        a->setToolTip(CommandHint(row));
        if (*row.shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        // Added to the frame itself, so the shortcut works even for a command that is in no menu.
        addAction(a);
        // These three kinds start through the command table. The others get their handler by name
        // below; connecting one of these there as well would run it twice.
        if (row.kind == LaunchKind::Child || row.kind == LaunchKind::Modal || row.kind == LaunchKind::Run) {
            // The row is kept by address, so the command table must stay in place as long as the
            // actions exist.
            const CommandRow* r = &row;
            connect(a, &QAction::triggered, this, [r] { ExecuteCommand(*r); });
        }
    }
    action(QStringLiteral("ToolAc"))->setCheckable(true);
    connect(action(QStringLiteral("ToolAc")), &QAction::triggered, this, [this] { ToolBox->ToolAcExecute(); });
    connect(action(QStringLiteral("SysInfoAc")), &QAction::triggered, this, [] { ShowSystemInfo(); });
    connect(action(QStringLiteral("PrinterSetupAc")), &QAction::triggered, this, [this] { ShowPrinterSetup(this); });

    connect(action(QStringLiteral("CloseAc")), &QAction::triggered, this, &QWidget::close);
    connect(action(QStringLiteral("ChgUserAc")), &QAction::triggered, this, &TMainFm::ChgUserAcExecute);
    connect(action(QStringLiteral("EditCut1")), &QAction::triggered, this, [this] { EditCommand("cut"); });
    connect(action(QStringLiteral("EditCopy1")), &QAction::triggered, this, [this] { EditCommand("copy"); });
    connect(action(QStringLiteral("EditPaste1")), &QAction::triggered, this, [this] { EditCommand("paste"); });
    connect(action(QStringLiteral("WindowCascade1")), &QAction::triggered, this, &TMainFm::WindowCascade);
    connect(action(QStringLiteral("WindowTileHorizontal1")), &QAction::triggered, this,
            &TMainFm::WindowTileHorizontal);
    connect(action(QStringLiteral("WindowTileVertical1")), &QAction::triggered, this, &TMainFm::WindowTileVertical);
    connect(action(QStringLiteral("WindowMinAllAc")), &QAction::triggered, this, &TMainFm::WindowMinAll);
    connect(action(QStringLiteral("WindowCloseAllAc")), &QAction::triggered, this, &TMainFm::WindowCloseAll);
    connect(action(QStringLiteral("WindowCloseAc")), &QAction::triggered, this, &TMainFm::WindowCloseActive);
}

// Builds the menu bar from command names. A name that has no row in the command table stops a
// debug build at the assertion in add().
void TMainFm::buildMenus()
{
    // An entry for a command; a caption of its own makes a menu entry that
    // runs the command and follows its state.
    auto add = [this](QMenu* menu, const char* name, const char* caption = nullptr) {
        QAction* a = action(QString::fromLatin1(name));
        Q_ASSERT(a);
        if (!caption) {
            menu->addAction(a);
            return;
        }
        // The copy belongs to the menu and its name gets the ending "Item", so action() keeps
        // finding the command itself.
        auto* item = new QAction(QString::fromUtf8(caption), menu);
        item->setObjectName(QString::fromLatin1(name) + QStringLiteral("Item"));
        item->setToolTip(a->toolTip());
        item->setShortcut(a->shortcut());
        item->setShortcutContext(Qt::WidgetShortcut);   // the command itself owns the key
        // Copies the state from the command to the entry. setChecked() does not emit triggered, so
        // this cannot start the command.
        auto follow = [a, item] {
            item->setEnabled(a->isEnabled());
            item->setVisible(a->isVisible());
            item->setCheckable(a->isCheckable());
            item->setChecked(a->isChecked());
        };
        follow();
        connect(a, &QAction::changed, item, follow);
        // A click on the entry runs the command; if that changes the command's state, the changed
        // signal brings the entry back in line with it.
        connect(item, &QAction::triggered, a, [a] { a->trigger(); });
        menu->addAction(item);
    };
    auto addAll = [&add](QMenu* menu, std::initializer_list<const char*> names) {
        for (const char* n : names)
            add(menu, n);
    };
    auto plain = [](QMenu* menu, const QString& caption, const QKeySequence& key = {}) {
        QAction* a = menu->addAction(caption);
        if (!key.isEmpty())
            a->setShortcut(key);
        return a;
    };
    QMenuBar* mb = menuBar();
    mb->setObjectName(QStringLiteral("MainMenu1"));

    QMenu* m = mb->addMenu(QStringLiteral("系统(&S)"));
    addAll(m, {"SysInfoAc", "KbLockAc", "ChgUserAc"});
    add(m, "ToolAc", "&D 工具盒");
    m->addSeparator();
    addAll(m->addMenu(QStringLiteral("&E 参数设定")), {"SysparAc", "AccparAc", "CloseDaAc", "PreTaxAc"});
    QMenu* s = m->addMenu(QStringLiteral("&F 系统维护作业"));
    addAll(s, {"dbIdxAc", "BackupAc", "DolCloseAc", "SbjCloseAc", "YrCloseAc"});
    add(s, "YrCheckAc", "&F 系统侦错");
    s->addSeparator();
    add(s, "VgpassAc");
    addAll(s->addMenu(QStringLiteral("&H 系统执行状况")), {"VGViewAc", "BadOutAc", "ErrRepAc", "ClearMarksAc"});
    add(s, "RestoreAc");
    m->addSeparator();
    addAll(m, {"PrinterSetupAc", "CloseAc"});

    m = mb->addMenu(QStringLiteral("例行(&1)"));
    add(m, "ACJRNAc");
    addAll(m->addMenu(QStringLiteral("&B 凭证快速查询")),
           {"F1B1Ac", "F1B2Ac", "F1B3Ac", "F1B4Ac", "F1B5Ac", "F1B6Ac", "F1B7Ac", "F1B8Ac", "F1B9Ac"});
    addAll(m->addMenu(QStringLiteral("&C 凭证异动")), {"F1C1Ac", "F1C2Ac", "F1C3Ac", "F1C4Ac", "F1C5Ac", "SameAbAc"});
    add(m, "SelAcYrAc");
    m->addSeparator();
    addAll(m, {"F1EAc", "F1FAc", "F1GAc", "F1HAc"});
    add(m, "F1IAc", "&I 专案查询");
    m->addSeparator();
    add(m, "TacjrmAc", "&J 进销存凭证编修");
    add(m, "posTjrmAc");

    m = mb->addMenu(QStringLiteral("基本档(&2)"));
    addAll(m, {"AcdspAc", "DepartAc", "AcprjAc", "AcmidAc", "ACSBJAc", "ACC12Ac", "ACBGMAc"});
    m->addSeparator();
    addAll(m, {"AcdolAc", "IvcusAc", "IvvdrAc", "CpbempAc", "ACPRDAc", "AcmatAc", "AcrecAc", "AcpayAc", "AcmonAc"});

    m = mb->addMenu(QStringLiteral("一般表(&3)"));
    add(m, "F3AAc");
    s = m->addMenu(QStringLiteral("&B 基本主档列印"));
    addAll(s, {"F3B1Ac", "F3B2Ac", "F3B3Ac", "F3B4Ac", "F3B5Ac", "F3B6Ac", "F3B7Ac", "F3BBAc", "F3B8Ac"});
    add(s, "F3B9Ac", "&J 期初单品列表");
    add(s, "F3BAAc", "&K 期初料品列表");
    m->addSeparator();
    add(m, "F3CAc");
    addAll(m->addMenu(QStringLiteral("&D 现金．零用金簿")), {"F3D1Ac", "F3D2Ac"});
    addAll(m->addMenu(QStringLiteral("&E 分类帐")), {"F3E1Ac", "F3E2Ac", "F3E3Ac", "F3E4Ac"});
    s = m->addMenu(QStringLiteral("&F 余额． 试算表"));
    add(s, "F3F1Ac", "&A 科目余额表");
    add(s, "F3F2Ac", "&B 试算平衡表");
    add(s, "F3F3Ac");
    addAll(m->addMenu(QStringLiteral("&G 资产负债表")), {"F4P1Ac", "F4P2Ac", "F4P3Ac", "F3IAc"});
    addAll(m->addMenu(QStringLiteral("&H 损益表")), {"F4Q1Ac", "F4Q2Ac", "F4Q3Ac", "F3GAc"});
    add(m, "F3HAc", "&I 部门损益表");
    add(m, "F3JAc");

    m = mb->addMenu(QStringLiteral("分析表(&4)"));
    addAll(m, {"F4AAc", "F4BAc", "F4C1Ac"});
    addAll(m->addMenu(QStringLiteral("&D 财务比率分析")), {"F4D1Ac", "FintblAc"});
    addAll(m->addMenu(QStringLiteral("&E 现金流量分析")), {"F4O1Ac", "CfltblAc"});
    m->addSeparator();
    addAll(m->addMenu(QStringLiteral("&F 制造业报表")),
           {"F4E1Ac", "F4E2Ac", "F4E3Ac", "F4E4Ac", "F4E5Ac", "F4E6Ac", "F4E7Ac", "F4E8Ac"});
    addAll(m->addMenu(QStringLiteral("&G 进销存报表")), {"F4F1Ac", "F4F2Ac", "F4F3Ac", "F4F4Ac", "F4F5Ac", "F4F6Ac"});
    addAll(m->addMenu(QStringLiteral("&H 应收应付列表")),
           {"F4G1Ac", "F4G2Ac", "F4G3Ac", "F4G4Ac", "F4G5Ac", "F4G6Ac", "F4G7Ac", "F4G8Ac", "F4G9Ac"});
    addAll(m->addMenu(QStringLiteral("&I 比较报表")), {"F4H1Ac", "F4H2Ac", "F4H3Ac", "F4H4Ac", "F4H5Ac"});
    // Kept in a member because the constructor disables this submenu in MainlandMode.
    N5 = m->addMenu(QStringLiteral("&J 发票明细表"));
    N5->setObjectName(QStringLiteral("N5"));
    addAll(N5, {"F4I1Ac", "F4I2Ac", "F4I3Ac", "F4I4Ac", "F4I5Ac", "F4I6Ac", "F4I7Ac", "F4I8Ac", "F4I9Ac"});
    addAll(m->addMenu(QStringLiteral("&K 票据查询&&列表")), {"F4J1Ac", "F4J2Ac", "F4J3Ac", "F4J4Ac", "F4J5Ac"});
    addAll(m->addMenu(QStringLiteral("&L 固定资产列表")), {"F4K1Ac", "F4K2Ac", "F4K3Ac", "F4K4Ac", "F4K5Ac"});
    addAll(m->addMenu(QStringLiteral("&M 管制科目报表")), {"F4L1Ac", "F4L2Ac", "F4L3Ac"});
    addAll(m->addMenu(QStringLiteral("&N 专案报表&&结转")), {"F4M1Ac", "F4M2Ac", "F4M3Ac", "F4M4Ac"});
    s = m->addMenu(QStringLiteral("&O Ｌ／Ｃ报表"));
    add(s, "F4N1Ac", "&A L/C 借款明细表");
    addAll(s, {"F4N2Ac", "F4N3Ac"});

    m = mb->addMenu(QStringLiteral("拓展(&5)"));
    addAll(m, {"CKRECAc", "CKPAYAc", "TAXOUAc", "TaxInAc"});
    m->addSeparator();
    addAll(m, {"FXCLAAc", "FxfixAc", "AcadrAc", "AcforAc"});
    add(m, "AcfioAc", "&I 外币收支建档");
    add(m, "Acprj2Ac");
    m->addSeparator();
    addAll(m, {"AcprAc", "Acck1Ac", "AcratAc", "Aclc1Ac"});

    m = mb->addMenu(QStringLiteral("编辑(&E)"));
    plain(m, QStringLiteral("复原(&Z)"), QKeySequence(QStringLiteral("Ctrl+Z")));
    plain(m, QStringLiteral("重作"));
    m->addSeparator();
    addAll(m, {"EditCut1", "EditCopy1", "EditPaste1"});

    WindowMenu = mb->addMenu(QStringLiteral("视窗(&W)"));
    WindowMenu->setObjectName(QStringLiteral("WindowMenu"));
    addAll(WindowMenu, {"WindowCascade1", "WindowTileHorizontal1", "WindowTileVertical1"});
    plain(WindowMenu, QStringLiteral("排列图示(&I)"));
    addAll(WindowMenu, {"WindowMinAllAc", "WindowCloseAllAc", "WindowCloseAc"});
    // The list of open windows is made anew each time the menu opens, so titles and check marks
    // are current.
    connect(WindowMenu, &QMenu::aboutToShow, this, &TMainFm::WindowMenuClick);

    m = mb->addMenu(QStringLiteral("说明(&H)"));
    plain(m, QStringLiteral("关于(&A)"));
    plain(m, QStringLiteral("说明书(&H)"), QKeySequence(Qt::Key_F1));
    plain(m, QStringLiteral("焦点说明书(&K)"));
    m->addSeparator();
}

void TMainFm::registerHotKeys()
{
    // Twenty shortcuts for ten buttons: for i = 3, both Ctrl+3 and Ctrl+3 on the keypad press
    // button 3. Qt treats the keypad digit as a different key, hence the second sequence.
    for (int i = 0; i < 10; ++i) {
        const Qt::Key digit = Qt::Key(Qt::Key_0 + i);
        const QKeySequence keys[2] = {QKeySequence(QKeyCombination(Qt::ControlModifier, digit)),
                                      QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, digit))};
        for (const QKeySequence& k : keys) {
            auto* sc = new QShortcut(k, this);
            sc->setObjectName(QStringLiteral("HotKey%1").arg(i));
            // Works in every window of the application; PressToolButton() then refuses the cases
            // where the frame is not in front.
            sc->setContext(Qt::ApplicationShortcut);
            connect(sc, &QShortcut::activated, this, [this, i] { PressToolButton(i); });
        }
    }
}

bool TMainFm::setStatusText(int which, const QString& text)
{
    // Only panels 1 and 2 are open to callers: 0 writes panel 1, 1 writes panel 2, and any other
    // number changes nothing and returns false.
    if (which != 0 && which != 1)
        return false;
    StatusPanels[which + 1]->setText(text);
    return true;
}

void TMainFm::SetStatusUser(const QString& userName)
{
    StatusPanels[3]->setText(QStringLiteral("用户") + QLatin1Char(':') + userName);
}

void TMainFm::childActivated(QWidget* child)
{
    ActiveChildForm = child;
    if (!child)
        return;
    // The guide resets the starting point, so the cascade does not continue from its position.
    if (child->objectName() == QLatin1String("wizardFRM")) {
        m_lastChild = QPoint(0, 0);
        return;
    }
    // The position that counts is that of the surrounding subwindow; the child's own position is
    // relative to it.
    QWidget* sub = qobject_cast<QMdiSubWindow*>(child->parentWidget());
    m_lastChild = (sub ? sub : child)->pos();
}

// Sizes and places a new child window in steps of (20, 23) from the last one. The caller may pass
// the subwindow, its inner widget or a free window; the outermost movable one is used. A width or
// height of 0 keeps that dimension.
void TMainFm::PlaceChildForm(QWidget* window, int width, int height)
{
    if (!window)
        return;
    QWidget* target = qobject_cast<QMdiSubWindow*>(window);
    if (!target)
        target = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!target)
        target = window;
    if (width != 0)
        target->resize(width, target->height());
    if (height != 0)
        target->resize(target->width(), height);
    QPoint pos(0, 0);
    // With two windows or fewer, such as the guide and the new one, the window goes to the top
    // left corner.
    if (MdiArea->subWindowList().size() > 2) {
        pos = m_lastChild + QPoint(20, 23);
        const QSize avail = MdiArea->viewport()->size();
        // A window that would touch or cross the edge starts again at the corner. In an area 1000
        // wide, a window 640 wide after one at x = 340 would begin at 360, and 360 + 640 reaches
        // 1000, so it goes to (0, 0).
        if (pos.x() < 0 || pos.y() < 0 || pos.x() + target->width() >= avail.width()
            || pos.y() + target->height() >= avail.height())
            pos = QPoint(0, 0);
    }
    target->move(pos);
    m_lastChild = pos;
}

void TMainFm::PressToolButton(int index)
{
    if (index < 0 || index > 9)
        return;
    // Ignored under a modal dialog, when another top-level window is active, or when no child
    // window is active, since the keys arrive from the whole application.
    if (QApplication::activeModalWidget() || QApplication::activeWindow() != this || !MdiArea->activeSubWindow())
        return;
    // A handler that has been set replaces the tool box entirely.
    if (PressToolButtonHandler)
        PressToolButtonHandler(index);
    else
        ToolBox->PressToolButton(index);
}

void TMainFm::WindowMenuClick()
{
    // Works on a copy of the list, because the loop removes entries from the menu.
    const auto items = WindowMenu->actions();
    for (QAction* a : items)
        if (a->property(ChildItemProperty).toBool()) {
            WindowMenu->removeAction(a);
            delete a;
        }
    QList<QMdiSubWindow*> subs = MdiArea->subWindowList(QMdiArea::CreationOrder);
    // With a single window, or no active child, the menu shows no list and no separator.
    if (subs.size() == 1 || !ActiveChildForm)
        return;
    QAction* sep = WindowMenu->addSeparator();
    sep->setProperty(ChildItemProperty, true);
    // Sorted by title without regard to case; windows with the same title stay in the order they
    // were opened.
    std::stable_sort(subs.begin(), subs.end(), [](QMdiSubWindow* a, QMdiSubWindow* b) {
        return a->windowTitle().compare(b->windowTitle(), Qt::CaseInsensitive) < 0;
    });
    int n = 0;
    for (QMdiSubWindow* sub : subs) {
        QAction* a = WindowMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
        a->setProperty(ChildItemProperty, true);
        a->setCheckable(true);
        a->setChecked(sub->widget() && sub->widget() == ActiveChildForm.data());
        a->setFont(WindowMenu->font());
        // The window may close before the entry is chosen; the guarded pointer is then null and
        // the entry does nothing.
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            // Chosen here, the guide may come to the front.
            m_guideAsked = isGuideWindow(target);
            if (target->isMinimized())
                target->showNormal();
            else {
                MdiArea->setActiveSubWindow(target);
                target->raise();
            }
            // The flag covers just the activation above, whose signal runs KeepGuideBehind()
            // before this line is reached. Left set, it would let the guide come forward by itself
            // later.
            m_guideAsked = false;
        });
    }
}

void TMainFm::WindowCascade() { MdiArea->cascadeSubWindows(); }

namespace {

// Minimised and hidden windows take no part in tiling and get no share of the space.
QList<QMdiSubWindow*> tileable(QMdiArea* area)
{
    QList<QMdiSubWindow*> out;
    const auto subs = area->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* s : subs)
        if (s->isVisible() && !s->isMinimized())
            out << s;
    return out;
}

} // namespace

void TMainFm::WindowTileHorizontal()
{
    const auto subs = tileable(MdiArea);
    if (subs.isEmpty())
        return;
    const QSize area = MdiArea->viewport()->size();
    // Whole pixels only: 700 high with three windows gives 233 each and leaves 1 pixel free at the
    // bottom. The empty case has returned above, so there is no division by zero.
    const int h = area.height() / int(subs.size());
    for (int i = 0; i < subs.size(); ++i) {
        // A maximised window is brought back to normal first, so that the new geometry takes
        // effect.
        subs[i]->showNormal();
        subs[i]->setGeometry(0, i * h, area.width(), h);
    }
}

void TMainFm::WindowTileVertical()
{
    const auto subs = tileable(MdiArea);
    if (subs.isEmpty())
        return;
    const QSize area = MdiArea->viewport()->size();
    const int w = area.width() / int(subs.size());
    for (int i = 0; i < subs.size(); ++i) {
        subs[i]->showNormal();
        subs[i]->setGeometry(i * w, 0, w, area.height());
    }
}

void TMainFm::WindowMinAll()
{
    // The guide is not minimised with the others.
    const auto subs = MdiArea->subWindowList();
    for (QMdiSubWindow* s : subs)
        if (!s->widget() || s->widget()->objectName() != QLatin1String("wizardFRM"))
            s->showMinimized();
}

bool TMainFm::WindowCloseAll()
{
    // Closing a window can delete it, or others with it, so guarded pointers are held instead of
    // plain ones. The newest window is closed first.
    QList<QPointer<QMdiSubWindow>> subs;
    for (QMdiSubWindow* s : MdiArea->subWindowList(QMdiArea::CreationOrder))
        subs << s;
    // Each window that may go goes; one that keeps its typing stays (and the
    // operation guide stays by itself).
    for (auto it = subs.rbegin(); it != subs.rend(); ++it)
        if (*it)
            (*it)->close();
    // Only a window still visible and holding typing counts as a refusal, so the guide staying
    // open does not make the result false.
    for (const QPointer<QMdiSubWindow>& s : std::as_const(subs))
        if (s && s->isVisible() && HoldsTyping(s->widget()))
            return false;
    return true;
}

bool TMainFm::CloseToLeave()
{
    // The windows holding typing are asked first: a "keep it" leaves every
    // window open as it was, the user and the company too. One given up
    // goes without waiting for the server: the user may be leaving because
    // it cannot be reached.
    bool left = false;
    {
        // Marks the program as leaving for the length of this block; it must be over before the
        // locks are looked at below.
        const EntryController::LeavingProgram leaving;
        QList<QPointer<QMdiSubWindow>> subs;
        for (QMdiSubWindow* s : MdiArea->subWindowList(QMdiArea::CreationOrder))
            subs << s;
        left = true;
        // Stops at the first refusal, before any window without typing has been closed. Only when
        // every question has been answered does WindowCloseAll() take the rest.
        for (auto it = subs.rbegin(); left && it != subs.rend(); ++it)
            if (*it && HoldsTyping((*it)->widget()) && !(*it)->close())
                left = false;
        left = left && WindowCloseAll();
    }
    // The user stays: what the windows given up held is freed now.
    if (!left && LocksLeftHeld())
        RunGuarded([] { FreeLocksLeftHeld(); });
    return left;
}

void TMainFm::WindowCloseActive()
{
    if (QMdiSubWindow* s = MdiArea->activeSubWindow())
        s->close();
}

void TMainFm::EditCommand(const char* slot)
{
    // Acts on the widget with the focus; without one, nothing happens.
    QWidget* w = QApplication::focusWidget();
    if (!w)
        return;
    // A paste goes where Ctrl+V goes: an edit of a number checks it, a
    // grid's cell takes it as typed there.
    if (qstrcmp(slot, "paste") == 0)
        PasteInto(w);
    else if (w->metaObject()->indexOfMethod(QByteArray(slot) + "()") >= 0)
        QMetaObject::invokeMethod(w, slot);
}

// The operation guide comes to the front when the user turns to it: a click
// in it, its entry of the window menu, or nothing else being open. The
// window area also gives it the front by itself, when the window in front
// closes and the guide was clicked after the window the user works in;
// then that window comes back instead, so the guide never covers a window
// half typed in nor takes its keys.
bool TMainFm::KeepGuideBehind(QMdiSubWindow* sub)
{
    if (!sub || !isGuideWindow(sub) || m_guideAsked)
        return false;
    // A mouse button held down with the pointer inside the guide means the user clicked it, so the
    // activation stands.
    if (QGuiApplication::mouseButtons() != Qt::NoButton && sub->rect().contains(sub->mapFromGlobal(QCursor::pos())))
        return false;
    const QList<QMdiSubWindow*> history = MdiArea->subWindowList(QMdiArea::ActivationHistoryOrder);
    // The history ends with the latest window, so it is read backwards to find the one last worked
    // in. Hidden and minimised windows are passed over; if none is left, the guide keeps the
    // front.
    for (auto it = history.crbegin(); it != history.crend(); ++it) {
        QMdiSubWindow* w = *it;
        if (w == sub || isGuideWindow(w) || !w->widget() || !w->isVisible() || w->isMinimized())
            continue;
        // This activation emits subWindowActivated again for the chosen window, which then gets
        // its keys and its own activation before this call returns.
        MdiArea->setActiveSubWindow(w);
        // The guide's own activation raises it once this returns.
        QPointer<QMdiSubWindow> front(w);
        Later(this, [this, front] {
            // By then the window may be gone or another one active, so both are checked before
            // raising it.
            if (front && MdiArea->activeSubWindow() == front)
                front->raise();
        });
        return true;
    }
    return false;
}

// A key the active child window uses itself (Ctrl+Q closes an entry window)
// belongs to the child while it is active; two owners would make it do nothing.
void TMainFm::YieldKeysTo(QWidget* child)
{
    // Gathers the shortcuts of the child and of everything inside it; for a null child the set
    // stays empty and each key goes back to the frame.
    QSet<QKeySequence> taken;
    if (child) {
        QList<QAction*> actions = child->actions();
        actions += child->findChildren<QAction*>();
        for (QAction* a : std::as_const(actions))
            if (!a->shortcut().isEmpty())
                taken.insert(a->shortcut());
    }
    for (auto it = m_keys.cbegin(); it != m_keys.cend(); ++it) {
        // Compared with the remembered key, not the live one, so a key yielded earlier returns as
        // soon as the next child does not use it. If the child uses Ctrl+Q, the frame's action for
        // it has no key until another window is active.
        const QKeySequence want = taken.contains(it.value()) ? QKeySequence() : it.value();
        if (it.key()->shortcut() != want)
            it.key()->setShortcut(want);
    }
}

void TMainFm::ChgUserAcExecute()
{
    // Comes before the login dialog; its result is not tested, so it can only stop the change of
    // user by throwing.
    RequireNoOtherWindows(false);
    if (ShowLoginDialog)
        ShowLoginDialog();
}

void TMainFm::FormShow()
{
    if (const QScreen* s = screen()) {
        const QSize size = s->geometry().size();
        // Either side too small is enough: 1024 x 576 shows the advice, 800 x 600 does not. The
        // caption is updated in both cases.
        if (size.width() < 800 || size.height() < 600)
            ShowMsg(QStringLiteral("注意: 强烈建议萤幕解析度设在 800*600 以上"), 2);
    }
    UpdateMainCaption();
}

// Lets the user choose a company, then shows the frame and asks for the login. It is called again
// after each closing of the frame, so every step must cope with a frame that is already visible or
// a user already logged on.
void TMainFm::ShowCompanyWindow()
{
    // A company window that fails is reported and counts as left: the
    // program must not run on without a window.
    bool chosen = false;
    try {
        chosen = ShowOpenCompanyDialog ? ShowOpenCompanyDialog() : placeholderCompanyDialog();
    } catch (...) {
        ExceptionHook(std::current_exception());
        chosen = false;
    }
    CompanyChosen = chosen;
    if (!chosen) {
        if (isVisible()) {
            // While set, closeEvent() returns at once, so a close request arriving during the
            // questions cannot start a second round of leaving.
            m_closing = true;
            const bool closed = CloseToLeave();
            m_closing = false;
            // A window kept its typing: the program goes on with it.
            if (!closed)
                return;
            // Hidden directly, without AfterHidden(), because the program ends here and the
            // company window must not come back.
            hide();
        }
        terminate();
        return;
    }
    // Only a hidden frame is maximised and greeted; one that stayed open keeps its size.
    if (!isVisible()) {
        showMaximized();
        FormShow();
    }
    // A login that throws is reported and leaves LoggedOn as it is, so the check below decides
    // what follows.
    if (!LoggedOn && ShowLoginDialog) {
        try {
            ShowLoginDialog();
        } catch (...) {
            ExceptionHook(std::current_exception());
        }
    }
    // Nobody works in the frame without a login.
    if (!LoggedOn)
        close();
}

void TMainFm::closeEvent(QCloseEvent* e)
{
    // The frame is never destroyed by closing: it hides and the company
    // window comes back; only leaving that window ends the program.
    e->ignore();
    if (m_closing)
        return;
    // Work in front (a save waiting for the server, a long job) ends first:
    // a logoff or another company must never run under it.
    if (WorkInFront())
        return;
    // A window that keeps its typing keeps the frame, the user and the
    // company as they are.
    if (!CloseToLeave())
        return;
    // A frame that is already hidden has been through AfterHidden(), so a second close does not
    // log off again.
    if (isVisible()) {
        hide();
        AfterHidden();
    }
}

void TMainFm::AfterHidden()
{
    // Skipped when nobody is logged on, as after a cancelled login. The flag is cleared even if
    // the logoff fails, so the next round asks for a login again.
    if (LoggedOn) {
        // A logoff that fails is told; the company window comes back all
        // the same, so the program never runs on without a window.
        if (LogoffUser)
            RunGuarded([] { LogoffUser(CurrentUserName); });
        LoggedOn = false;
    }
    // Called later rather than directly, so the close event finishes first and repeated rounds do
    // not nest inside each other.
    if (CompanyChosen)
        Later(this, [this] { ShowCompanyWindow(); });
}

} // namespace qw
