// The main window: its menus and commands, the regional switch, the status
// bar, child-window placement, the window list, and the company-window cycle.
#include "frame/rules/AppErrors.h"
#include "frame/shell/AppHooks.h"
#include "frame/session/ExceptionLog.h"
#include "frame/session/Globals.h"
#include "frame/ui/TMainFm.h"
#include "frame/shell/UserPlaces.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TFbaseFrm.h"
#include "support/TestPort.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using namespace qw;

namespace {

// Compares the full caption including its access key, such as "视窗(&W)". Returns null when no
// caption fits, so callers check before they go on.
QMenu* topMenu(TMainFm& fm, const QString& title)
{
    const auto actions = fm.menuBar()->actions();
    for (QAction* a : actions)
        if (a->text() == title)
            return a->menu();
    return nullptr;
}

// The entries of a menu as text: captions, "-" for separators.
QStringList entries(QMenu* m)
{
    QStringList out;
    const auto actions = m->actions();
    for (QAction* a : actions)
        out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
}

// Searches one level. Null means either that the caption is not there or that the entry has no
// menu below it.
QMenu* subMenu(QMenu* m, const QString& caption)
{
    const auto actions = m->actions();
    for (QAction* a : actions)
        if (a->text() == caption)
            return a->menu();
    return nullptr;
}

// Opens a plain widget through the same AddChildWindow call that the program's windows use. The
// object name "wizardFRM" is what makes the frame treat a window as the guide; the title has no
// part in it here.
QWidget* openChild(const QString& title, QSize size = QSize(200, 150), const QString& name = QString())
{
    auto* w = new QWidget;
    w->setWindowTitle(title);
    if (!name.isEmpty())
        w->setObjectName(name);
    // The size has to be set before the window is added, because the frame chooses the position by
    // whether a window of that size fits.
    w->resize(size);
    AddChildWindow(w);
    return w;
}

// In the MDI area a child sits inside a QMdiSubWindow; that parent is what gets placed, so its
// position is read and not the widget's own.
QPoint posOf(QWidget* w) { return w->parentWidget()->pos(); }

} // namespace

// A child window that reports its state like the entry windows do.
class StatusChild : public QWidget {
    Q_OBJECT
Q_SIGNALS:
    // This class is known to this source alone, so the frame has to find the signal at run time by
    // its signature. Name and parameter must stay exactly as they are.
    void statusTextChanged(const QString& text);
};

// Each test and each data row gets a new frame from init(). The dialogs, logoff and tool buttons
// are global hooks that a test fills with its own functions, so the whole company cycle runs
// without the real windows.
class TstMainFm : public QObject {
    Q_OBJECT
    std::unique_ptr<TMainFm> fm;

private Q_SLOTS:
    void cleanupTestCase()
    {
        // The log is closed before its file is removed, since an open file cannot be deleted on
        // some platforms.
        CloseExceptionLog();
        QFile::remove(ExceptionLogPath());
    }
    void init()
    {
        // The frame takes the regional switch into account while it is built, so the switch is set
        // before the constructor runs.
        MainlandMode = true;
        fm = std::make_unique<TMainFm>();
        // Several tests reach the point where the program would end; the empty function keeps the
        // test process going.
        fm->terminate = [] {};
    }
    void cleanup()
    {
        fm.reset();
        // The hooks hold references to local variables of the test that set them, so none may stay
        // behind for the next test. The two flags are global as well and would otherwise carry
        // over.
        ShowOpenCompanyDialog = nullptr;
        ShowLoginDialog = nullptr;
        LogoffUser = nullptr;
        PressToolButtonHandler = nullptr;
        LoggedOn = false;
        CompanyChosen = false;
    }

    void menuBar()
    {
        QStringList tops;
        const auto actions = fm->menuBar()->actions();
        for (QAction* a : actions)
            tops << a->text();
        // Compares the whole list, so an added, removed or moved menu fails as well as a changed
        // caption.
        QCOMPARE(tops, (QStringList{"系统(&S)", "例行(&1)", "基本档(&2)", "一般表(&3)", "分析表(&4)", "拓展(&5)",
                                   "编辑(&E)", "视窗(&W)", "说明(&H)"}));
    }

    // A path of one step names a top menu, and each further step goes one submenu down. The items
    // are the complete contents in order, with "-" for a separator. An entry that opens a submenu
    // appears by its caption like any other.
    void menus_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("system") << QStringList{"系统(&S)"}
                                << QStringList{"&A 系统资讯", "&B 键盘锁定", "&C 切换用户", "&D 工具盒", "-",
                                               "&E 参数设定", "&F 系统维护作业", "-", "&P 列印设定", "&X 退出系统"};
        QTest::newRow("maintenance") << QStringList{"系统(&S)", "&F 系统维护作业"}
                                     << QStringList{"&A 资料库整档", "&B 资料备份作业", "&C 期末调汇", "&D 结转损益",
                                                    "&E 年度结转", "&F 系统侦错", "-", "&G 权限密码设定",
                                                    "&H 系统执行状况", "&I 资料回存作业"};
        QTest::newRow("routine") << QStringList{"例行(&1)"}
                                 << QStringList{"&A 凭证建档作业", "&B 凭证快速查询", "&C 凭证异动", "&D 会计年度切换", "-",
                                                "&E 日记帐查询", "&F 现金簿查询", "&G 明细分类帐查询", "&H 总分类帐查询",
                                                "&I 专案查询", "-", "&J 进销存凭证编修", "&K 进销存凭证过帐"};
        QTest::newRow("voucher changes") << QStringList{"例行(&1)", "&C 凭证异动"}
                                         << QStringList{"&A 凭证跳号查询", "&B 凭证号码替换(同日期)", "&C 凭证日期更正",
                                                        "&D 凭证科目集体替换", "&E 凭证集体删除", "&F Ａ帐Ｂ帐同步"};
        QTest::newRow("base files") << QStringList{"基本档(&2)"}
                                    << QStringList{"&A 标准摘要建档", "&B 部门建档", "&C 专案建档", "&D 会计类别",
                                                   "&E 会计科目", "&F 资产负债管制档", "&G 预算资料建档", "-",
                                                   "&H 币别建档", "&I 客户主档", "&J 厂商主档", "&K 员工主档",
                                                   "&L 期初单品建档", "&M 期初料品建档", "&N 应收帐款期初导入",
                                                   "&O 应付帐款期初导入", "&P 常用分录建档"};
        QTest::newRow("trial balances") << QStringList{"一般表(&3)", "&F 余额． 试算表"}
                                        << QStringList{"&A 科目余额表", "&B 试算平衡表", "&C 余额式试算表"};
        QTest::newRow("master lists") << QStringList{"一般表(&3)", "&B 基本主档列印"}
                                      << QStringList{"&A 标准摘要表", "&B 部门明细表", "&C 专案明细表", "&D 会计类别列表",
                                                     "&E 会计科目列表", "&F 客户资料列表", "&G 厂商资料列表",
                                                     "&H 员工资料列表", "&I 一般资产列表", "&J 期初单品列表",
                                                     "&K 期初料品列表"};
        QTest::newRow("general reports") << QStringList{"一般表(&3)"}
                                         << QStringList{"&A 凭证批次列印", "&B 基本主档列印", "-", "&C 日记簿",
                                                        "&D 现金．零用金簿", "&E 分类帐", "&F 余额． 试算表",
                                                        "&G 资产负债表", "&H 损益表", "&I 部门损益表", "&J 类别年度合计"};
        QTest::newRow("balance sheets") << QStringList{"一般表(&3)", "&G 资产负债表"}
                                        << QStringList{"&A 自定义资产负债表", "&B 公式设定", "&C 合并资产负债表",
                                                       "&D 资产负债表"};
        // A doubled "&&" is how Qt writes a real ampersand in a caption; a single "&" marks the
        // access key.
        QTest::newRow("analysis") << QStringList{"分析表(&4)"}
                                  << QStringList{"&A 收入分析表", "&B 费用分析表", "&C 营业成本明细表", "&D 财务比率分析",
                                                 "&E 现金流量分析", "-", "&F 制造业报表", "&G 进销存报表",
                                                 "&H 应收应付列表", "&I 比较报表", "&J 发票明细表", "&K 票据查询&&列表",
                                                 "&L 固定资产列表", "&M 管制科目报表", "&N 专案报表&&结转",
                                                 "&O Ｌ／Ｃ报表"};
        QTest::newRow("letters of credit") << QStringList{"分析表(&4)", "&O Ｌ／Ｃ报表"}
                                           << QStringList{"&A L/C 借款明细表", "&B 银行额度明细表",
                                                          "&C 专案Ｌ／Ｃ借款明细表"};
        QTest::newRow("extensions") << QStringList{"拓展(&5)"}
                                    << QStringList{"&A 应收票据建档", "&B 应付票据建档", "&C 销项税额申报档",
                                                   "&D 进项税额申报档", "-", "&E 固定资产分类", "&F 固定资产建档",
                                                   "&G 一般资产建档", "&H 外币期初建档", "&I 外币收支建档",
                                                   "&J 专案期初建档", "-", "&K 资金预估作业", "&L 票据贴现作业",
                                                   "&M 银行额度开帐", "&N Ｌ／Ｃ作业"};
        QTest::newRow("edit") << QStringList{"编辑(&E)"}
                              << QStringList{"复原(&Z)", "重作", "-", "剪下", "复制", "贴上"};
        // These seven fixed entries come before the list of open windows; windowList() counts on
        // that number.
        QTest::newRow("window") << QStringList{"视窗(&W)"}
                                << QStringList{"重叠显示(&C)", "水平非重叠显示(&H)", "垂直非重叠显示(&T)", "排列图示(&I)",
                                               "缩小所有视窗(&M)", "关闭所有视窗(&A)", "关闭目前使用视窗(&X)"};
        QTest::newRow("help") << QStringList{"说明(&H)"} << QStringList{"关于(&A)", "说明书(&H)", "焦点说明书(&K)", "-"};
    }
    void menus()
    {
        QFETCH(QStringList, path);
        QFETCH(QStringList, items);
        QMenu* m = topMenu(*fm, path.first());
        // Stops at the first step that is not found, so the check below fails cleanly instead of
        // following a null menu.
        for (int i = 1; m && i < path.size(); ++i)
            m = subMenu(m, path[i]);
        QVERIFY(m);
        QCOMPARE(entries(m), items);
    }

    // Every command exists under its name with its caption and key; a menu
    // entry with a caption of its own runs the command.
    void commands_data()
    {
        // An empty shortcut means that the command must have no key. Some captions differ from
        // those in menus_data() on purpose: F3F1Ac calls itself "&A 余额式试算表" while its menu entry
        // reads "&A 科目余额表", and ToolAc has the letter T here but D in the menu.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("voucher entry") << "ACJRNAc" << "&A 凭证建档作业" << "";
        QTest::newRow("year switch") << "SelAcYrAc" << "&D 会计年度切换" << "Ctrl+F10";
        QTest::newRow("keyboard lock") << "KbLockAc" << "&B 键盘锁定" << "Ctrl+F12";
        QTest::newRow("quit") << "CloseAc" << "&X 退出系统" << "Ctrl+Q";
        QTest::newRow("cut") << "EditCut1" << "剪下" << "Ctrl+X";
        QTest::newRow("copy") << "EditCopy1" << "复制" << "Ctrl+C";
        QTest::newRow("paste") << "EditPaste1" << "贴上" << "Ctrl+V";
        QTest::newRow("project query keeps its caption") << "F1IAc" << "&I  专案查询" << "";
        QTest::newRow("trial balance") << "F3F1Ac" << "&A 余额式试算表" << "";
        QTest::newRow("tool box") << "ToolAc" << "&T 工具盒" << "";
        QTest::newRow("formula without menu") << "CsttblAc" << "&B 公式设定" << "";
        QTest::newRow("stock comparison") << "F4F6Ac" << "&F 会计贸易库存比较表" << "";
        QTest::newRow("save without menu") << "SaveAc" << "存档" << "";
    }
    void commands()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QAction* a = fm->action(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        // toString() gives the portable form by default, so "Ctrl+Q" compares equal whatever the
        // language of the system.
        QCOMPARE(a->shortcut().toString(), shortcut);
    }

    // The menu paths that messages send the user along lead, entry by entry,
    // to the command named, as the menus show their captions.
    void placesNamedInMessagesExist_data()
    {
        QTest::addColumn<QStringList>("path");
        QTest::addColumn<QString>("command");
        // The paths are taken from the functions that build them, not typed in again, so renaming
        // a menu entry without changing its path fails here.
        QTest::newRow("company settings") << CompanySettingsMenuPath() << "SysparAc";
        QTest::newRow("tool box") << ToolBoxMenuPath() << "ToolAc";
    }
    void placesNamedInMessagesExist()
    {
        QFETCH(QStringList, path);
        QFETCH(QString, command);
        // "系统(&S)" and "&E 参数设定" read "系统" and "参数设定".
        const auto shown = [](QString t) {
            // Takes off an access key in brackets at the end, then one at the start with the
            // blanks after it, then any "&" that is left.
            t.remove(QRegularExpression(QStringLiteral("\\(&.\\)$")));
            t.remove(QRegularExpression(QStringLiteral("^&.\\s+")));
            return t.remove(QLatin1Char('&')).trimmed();
        };
        QList<QAction*> level = fm->menuBar()->actions();
        QAction* found = nullptr;
        // Each step is looked up among the entries of the current level, and a hit with a submenu
        // makes that submenu the next level. The last step must be an entry that runs something,
        // which the check after the loop makes sure of.
        for (const QString& step : path) {
            found = nullptr;
            for (QAction* a : level)
                if (!a->isSeparator() && shown(a->text()) == step)
                    found = a;
            QVERIFY2(found, qPrintable(step));
            if (found->menu())
                level = found->menu()->actions();
        }
        QVERIFY(!found->menu());
        qwtest::TestPort port;   // what the command says without a login
        // The spy watches the command and not the menu entry, because an entry with its own
        // caption may be a separate action that passes the click on.
        QSignalSpy ran(fm->action(command), &QAction::triggered);
        found->trigger();
        QCOMPARE(ran.count(), 1);
    }

    void menuEntryRunsCommand()
    {
        // This entry has a caption different from its command's, so it cannot simply be the same
        // action. It still has to run the command exactly once and to follow when the command is
        // disabled.
        QMenu* m = subMenu(topMenu(*fm, QStringLiteral("一般表(&3)")), QStringLiteral("&F 余额． 试算表"));
        QAction* entry = m->actions().first();
        QCOMPARE(entry->text(), QStringLiteral("&A 科目余额表"));
        QSignalSpy ran(fm->action(QStringLiteral("F3F1Ac")), &QAction::triggered);
        entry->trigger();
        QCOMPARE(ran.count(), 1);
        fm->action(QStringLiteral("F3F1Ac"))->setEnabled(false);
        QVERIFY(!entry->isEnabled());
    }

    // The regional switch: the invoice submenu and the two tax files cannot be chosen.
    void regionalSwitch()
    {
        QVERIFY(!fm->N5->menuAction()->isEnabled());
        QVERIFY(!fm->action(QStringLiteral("TAXOUAc"))->isEnabled());
        QVERIFY(!fm->action(QStringLiteral("TaxInAc"))->isEnabled());
        QVERIFY(fm->action(QStringLiteral("F4I1Ac"))->isEnabled());   // still runs from the tool box
        QVERIFY(fm->action(QStringLiteral("CKRECAc"))->isEnabled());
        // The switch is changed while the first frame exists and a second one is then built; the
        // second shows the commands enabled.
        MainlandMode = false;
        TMainFm other;
        QVERIFY(other.N5->menuAction()->isEnabled());
        QVERIFY(other.action(QStringLiteral("TAXOUAc"))->isEnabled());
    }

    void statusBar()
    {
        // The index passed is one less than the pane's: 0 goes to pane 1 and 1 to pane 2. Index 2
        // is refused with false, and pane 0 stays empty throughout.
        QVERIFY(SendStatusText(0, QStringLiteral("编辑中")));
        QVERIFY(SendStatusText(1, QStringLiteral("就绪")));
        QVERIFY(!SendStatusText(2, QStringLiteral("x")));
        QCOMPARE(fm->StatusPanels[0]->text(), QString());
        QCOMPARE(fm->StatusPanels[1]->text(), QStringLiteral("编辑中"));
        QCOMPARE(fm->StatusPanels[2]->text(), QStringLiteral("就绪"));
        fm->SetStatusUser(QStringLiteral("ADMIN"));
        QCOMPARE(fm->StatusPanels[3]->text(), QStringLiteral("用户:ADMIN"));
        QCOMPARE(fm->StatusPanels[1]->width(), 80);
        // A child window's state text reaches the state pane.
        auto* child = new StatusChild;
        AddChildWindow(child);
        // The signal is emitted by hand, as an entry window would do on a change of state. It
        // lands in pane 1, replacing the text sent there above.
        Q_EMIT child->statusTextChanged(QStringLiteral("新增中"));
        QCOMPARE(fm->StatusPanels[1]->text(), QStringLiteral("新增中"));
    }

    // With the guide and one more window open, the next goes 20 right and 23
    // down from the last position; back to the top left when it would not fit;
    // activating the guide resets the origin.
    void placement()
    {
        fm->resize(800, 600);
        fm->show();
        // The client area has its real size once the frame is on screen, and the placement is
        // worked out from that size.
        QVERIFY(QTest::qWaitForWindowExposed(fm.get()));
        QWidget* guide = openChild(QStringLiteral("操作导引"), QSize(300, 200), QStringLiteral("wizardFRM"));
        QCOMPARE(posOf(guide), QPoint(0, 0));
        // With the guide alone open there is nothing to step away from, so this window also starts
        // at the top left. The stepping begins with the next one: (20, 23), then (40, 46).
        QWidget* a = openChild(QStringLiteral("甲"));
        QCOMPARE(posOf(a), QPoint(0, 0));
        QWidget* b = openChild(QStringLiteral("乙"));
        QCOMPARE(posOf(b), QPoint(20, 23));
        QWidget* c = openChild(QStringLiteral("丙"));
        QCOMPARE(posOf(c), QPoint(40, 46));
        // Too wide for the client area: top left.
        const int avail = fm->MdiArea->viewport()->width();
        // The last position is (40, 46), so the next would start at x = 60. With a width of avail
        // - 50 the right edge would be at avail + 10, beyond the area, and the window goes to (0,
        // 0).
        QWidget* d = openChild(QStringLiteral("丁"), QSize(avail - 50, 100));
        QCOMPARE(posOf(d), QPoint(0, 0));
        // Activating a window makes its position the one to step from: (40, 46) gives (60, 69) for
        // the next, although the window opened last is at (0, 0).
        fm->childActivated(c);
        QWidget* e = openChild(QStringLiteral("戊"));
        QCOMPARE(posOf(e), QPoint(60, 69));
        // The guide sets the origin back to (0, 0), hence (20, 23) for the next window.
        fm->childActivated(guide);
        QWidget* f = openChild(QStringLiteral("己"));
        QCOMPARE(posOf(f), QPoint(20, 23));
        // Width and height given.
        fm->PlaceChildForm(f, 321, 0);
        QCOMPARE(f->parentWidget()->width(), 321);
    }

    void windowList()
    {
        fm->show();
        QWidget* guide = openChild(QStringLiteral("操作导引"), QSize(200, 150), QStringLiteral("wizardFRM"));
        fm->childActivated(guide);
        // The list of windows is built when the menu is opened, so the test calls the handler
        // itself before it looks at the entries.
        fm->WindowMenuClick();
        QCOMPARE(entries(fm->WindowMenu).size(), 7);   // only the guide: no list
        openChild(QStringLiteral("b 日记簿"));
        QWidget* second = openChild(QStringLiteral("A 总分类帐"));
        fm->childActivated(second);
        fm->WindowMenuClick();
        fm->WindowMenuClick();   // rebuilt, not added twice
        const QStringList all = entries(fm->WindowMenu);
        // Skipping the seven fixed entries leaves a separator and the numbered titles. The order
        // is not the order of opening, which was guide, b, A. In the whole menu the separator has
        // index 7, so the first window is at index 8.
        QCOMPARE(all.mid(7), (QStringList{"-", "&1 A 总分类帐", "&2 b 日记簿", "&3 操作导引"}));
        const auto actions = fm->WindowMenu->actions();
        // The check mark shows the window activated last, not the first of the list.
        QVERIFY(actions[8]->isChecked());
        QVERIFY(!actions[9]->isChecked());
        // Choosing an entry restores a minimised window.
        QMdiSubWindow* sub = qobject_cast<QMdiSubWindow*>(second->parentWidget());
        sub->showMinimized();
        // The entry acts on the window it was built for, so "second", which stands first in the
        // list, must come back from its minimised state.
        actions[8]->trigger();
        QVERIFY(!sub->isMinimized());
    }

    void minimiseAndCloseAll()
    {
        fm->show();
        QWidget* guide = openChild(QStringLiteral("操作导引"), QSize(200, 150), QStringLiteral("wizardFRM"));
        // These pointers turn null when the widgets are deleted, which makes the deletion visible
        // to the test. The guide is held by a plain pointer and is therefore not touched after
        // everything is closed.
        QPointer<QWidget> a = openChild(QStringLiteral("甲"));
        QPointer<QWidget> b = openChild(QStringLiteral("乙"));
        // The guide is left as it is when the windows are minimised.
        fm->WindowMinAll();
        QVERIFY(a->parentWidget()->isMinimized());
        QVERIFY(!guide->parentWidget()->isMinimized());
        fm->WindowCloseAll();
        // Closed windows are deleted later, through an event. No event loop is running here to
        // deliver it, so the test sends it itself before looking at the pointers.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!a && !b);
    }

    // Closing the frame closes the child windows, logs the user off and shows
    // the company window again; leaving it ends the program.
    void closeCycle()
    {
        int companyShown = 0;
        QStringList loggedOff;
        bool ended = false;
        // The hook answers true when a company was chosen. Setting LoggedOn in it plays a login
        // made inside the dialog, so the frame has no need for the login dialog. The second call
        // answers false, as when the user leaves.
        ShowOpenCompanyDialog = [&] {
            ++companyShown;
            if (companyShown == 1) {
                LoggedOn = true;
                CurrentUserName = QStringLiteral("CLERK");
                return true;
            }
            return false;   // "离开"
        };
        LogoffUser = [&](const QString& user) { loggedOff << user; };
        fm->terminate = [&] { ended = true; };
        fm->ShowCompanyWindow();
        QVERIFY(fm->isVisible());
        QVERIFY(CompanyChosen);
        QPointer<QWidget> child = openChild(QStringLiteral("日记簿"));
        fm->close();
        QVERIFY(!fm->isVisible());
        QCOMPARE(loggedOff, QStringList{"CLERK"});
        QVERIFY(!LoggedOn);
        // Keeps the event loop turning until the second call has come, so the company window need
        // not appear inside close() itself.
        QTRY_COMPARE(companyShown, 2);
        QVERIFY(ended);
        QVERIFY(!CompanyChosen);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!child);
        // cleanup() does not reset the user name, so the test does it.
        CurrentUserName.clear();
    }

    // A window that keeps its typing ("keep" answered to its question)
    // keeps the frame, every other window, the user and the company as they
    // were: no logoff, no company window. Dropping the typing closes all.
    void aWindowKeepingItsTypingKeepsEverything()
    {
        qwtest::TestPort port;
        int companyShown = 0;
        QStringList loggedOff;
        ShowOpenCompanyDialog = [&] {
            ++companyShown;
            LoggedOn = companyShown == 1;
            CurrentUserName = QStringLiteral("CLERK");
            return companyShown == 1;
        };
        LogoffUser = [&](const QString& user) { loggedOff << user; };
        fm->ShowCompanyWindow();
        QPointer<QWidget> other = openChild(QStringLiteral("日记簿"));
        // A real entry window is used here, because the question about unsaved data is its own.
        // Being in the adding state with Modified set is what makes it ask.
        auto* typing = new TFbaseFrm;
        typing->setWindowTitle(QStringLiteral("凭证建档作业"));
        typing->EditState = TFbaseFrm::StateAdding;
        typing->Modified = true;
        AddChildWindow(typing);
        QPointer<QWidget> typed(typing);

        // The answer is put in place beforehand, since the question comes up inside close().
        port.answer(1);   // OK: stay and save
        fm->close();
        // Carries out any pending deletion first, so that a window closed by mistake would already
        // show as null in the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(fm->isVisible());
        QVERIFY(typed && typed->isVisible());
        QVERIFY(other && other->isVisible());
        QVERIFY(loggedOff.isEmpty());
        QVERIFY(LoggedOn);
        // Gives a company window that was wrongly scheduled the time to appear before the count is
        // checked.
        QTest::qWait(50);
        QCOMPARE(companyShown, 1);
        QCOMPARE(port.systemMessages, QStringList{"新增的数据是否要存档?"});

        // The same question now gets the other answer, and the close runs to its end: both windows
        // go, the user is logged off once and the company window is shown a second time.
        port.answer(2);   // drop it
        fm->close();
        QVERIFY(!fm->isVisible());
        QCOMPARE(loggedOff, QStringList{"CLERK"});
        QTRY_COMPARE(companyShown, 2);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!typed && !other);
        CurrentUserName.clear();
    }

    // A close asked while work is in front (Alt+F4 while a save waits for
    // the server) is held back: the logoff and the company window never run
    // under that work. Once it has ended the frame closes as usual.
    void closeWhileWorkIsInFrontIsHeldBack()
    {
        qwtest::TestPort port;
        // Makes the port process events during the work, which is what lets the close below arrive
        // in the middle of it.
        port.turnEventLoop = true;
        int companyShown = 0;
        QStringList loggedOff;
        ShowOpenCompanyDialog = [&] {
            LoggedOn = ++companyShown == 1;
            CurrentUserName = QStringLiteral("CLERK");
            return companyShown == 1;
        };
        LogoffUser = [&](const QString& user) { loggedOff << user; };
        fm->ShowCompanyWindow();
        ShowProgress(QStringLiteral("等候资料库伺服器"), true);
        // The timer fires at the first turn of the event loop, which is inside one of the progress
        // steps and not before the work has begun.
        QTimer::singleShot(0, fm.get(), [this] { fm->close(); });
        for (int i = 0; i < 3; ++i)
            StepProgress(QStringLiteral("等候资料库伺服器答复, 已等候 %1 秒...").arg(i));
        // The attempt to close has come and gone by now: the frame is still visible, nobody was
        // logged off and the company window was shown just the once.
        QVERIFY(fm->isVisible());
        QVERIFY(loggedOff.isEmpty());
        QCOMPARE(companyShown, 1);
        HideProgress();
        // The work is marked as ended before the frame is asked again; this second close goes
        // through.
        fm->close();
        QVERIFY(!fm->isVisible());
        QCOMPARE(loggedOff, QStringList{"CLERK"});
        QTRY_COMPARE(companyShown, 2);
        CurrentUserName.clear();
    }

    // A logoff that fails (its folder unreachable) is told, and the company
    // window still comes back: the program never runs on without a window.
    void aFailingLogoffStillBringsTheCompanyWindow()
    {
        qwtest::TestPort port;
        int companyShown = 0;
        ShowOpenCompanyDialog = [&] {
            LoggedOn = ++companyShown == 1;
            CurrentUserName = QStringLiteral("CLERK");
            return companyShown == 1;
        };
        // Throws in place of the real logoff. The close must catch this, report the text as an
        // error, and still clear LoggedOn and go on to the company window.
        LogoffUser = [](const QString&) { throw EAppErr(QStringLiteral("登出记录未能存入")); };
        fm->ShowCompanyWindow();
        fm->close();
        QVERIFY(!fm->isVisible());
        QVERIFY(!LoggedOn);
        QTRY_COMPARE(companyShown, 2);
        QCOMPARE(port.errors, QStringList{"登出记录未能存入"});
        CurrentUserName.clear();
    }

    // A company chosen without a login: the login dialog; still no login: back
    // to the company window.
    void loginRequired()
    {
        int companyShown = 0, loginShown = 0;
        // Answers true without setting LoggedOn, the case of a company chosen with nobody logged
        // on. The login stub does not log on either, so the frame must stay hidden and ask for the
        // company again. The second answer is false and ends the cycle.
        ShowOpenCompanyDialog = [&] { return ++companyShown == 1; };
        ShowLoginDialog = [&] { ++loginShown; };
        fm->ShowCompanyWindow();
        QCOMPARE(loginShown, 1);
        QVERIFY(!fm->isVisible());
        QTRY_COMPARE(companyShown, 2);
    }

    // A failing company window or login never leaves the frame open without a user.
    void failingWindows()
    {
        qwtest::TestPort port;
        bool ended = false;
        fm->terminate = [&] { ended = true; };
        // An error in the company dialog is reported and ends the program, since without a company
        // there is nothing to go back to.
        ShowOpenCompanyDialog = [] () -> bool { throw EDbError(QStringLiteral("资料档已损坏: COMPANY")); };
        fm->ShowCompanyWindow();
        QVERIFY(ended);
        QVERIFY(!fm->isVisible());
        QCOMPARE(port.errors, QStringList{"资料档已损坏: COMPANY"});

        int companyShown = 0;
        // Set back so that the last check speaks for the second half alone.
        ended = false;
        ShowOpenCompanyDialog = [&] { return ++companyShown == 1; };
        // An error in the login leads back to the company window and not straight to the end. The
        // program ends here because the second company dialog answers false.
        ShowLoginDialog = [] { throw EAppErr(QStringLiteral("密码错误")); };
        fm->ShowCompanyWindow();
        QVERIFY(!fm->isVisible());
        QVERIFY(!LoggedOn);
        QTRY_COMPARE(companyShown, 2);
        QVERIFY(ended);
    }

    void hotKeys()
    {
        QList<int> pressed;
        PressToolButtonHandler = [&](int i) { pressed << i; };
        fm->show();
        fm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fm.get()));
        // Without an active child window the call is dropped and the handler is not reached.
        fm->PressToolButton(3);
        QVERIFY(pressed.isEmpty());   // no child window active
        openChild(QStringLiteral("日记簿"));
        // The key handling depends on an active child, so the window is activated explicitly
        // rather than by chance.
        fm->MdiArea->setActiveSubWindow(fm->MdiArea->subWindowList().first());
        // Digits count with Ctrl, from the main keys as well as from the number pad; Alt+3 must
        // not count. That leaves 3 and 7.
        QTest::keyClick(fm.get(), Qt::Key_3, Qt::ControlModifier);
        QTest::keyClick(fm.get(), Qt::Key_7, Qt::ControlModifier | Qt::KeypadModifier);
        QTest::keyClick(fm.get(), Qt::Key_3, Qt::AltModifier);
        QCOMPARE(pressed, (QList<int>{3, 7}));
    }

    // Ctrl+Q closes the active entry window, not the program; with no such
    // window it is the frame's "退出系统" again.
    void childKeysWin()
    {
        fm->show();
        fm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fm.get()));
        QSignalSpy frameClose(fm->action(QStringLiteral("CloseAc")), &QAction::triggered);
        auto* child = new QWidget;
        child->resize(200, 100);
        auto* edit = new QLineEdit(child);
        auto* close = new QAction(child);
        // The same key sequence as the frame's CloseAc, limited by its context to the child and
        // the widgets inside it. Qt runs neither of two shortcuts that match at once, so the frame
        // has to give up its own while such a window is active.
        close->setShortcut(QKeySequence(QStringLiteral("Ctrl+Q")));
        close->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        child->addAction(close);
        QSignalSpy childClose(close, &QAction::triggered);
        AddChildWindow(child);
        fm->MdiArea->setActiveSubWindow(fm->MdiArea->subWindowList().first());
        // The shortcut's context needs the focus inside the child, and the key is sent to the edit
        // field for the same reason.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(childClose.count(), 1);
        QCOMPARE(frameClose.count(), 0);
        fm->WindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The frame takes its key back after the child is gone. This may take a turn of the event
        // loop, so the test waits for it before pressing the key again.
        QTRY_COMPARE(fm->action(QStringLiteral("CloseAc"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
        QTest::keyClick(fm.get(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(frameClose.count(), 1);
    }

    // A window that runs either as a child window or modally keeps its size.
    void formModal()
    {
        fm->show();
        QWidget* form = openChild(QStringLiteral("系统错误列表"), QSize(420, 260));
        QCOMPARE(ChildWindows().size(), 1);
        // Takes the form out of the MDI area and makes it a window of its own, still hidden, with
        // the size it had. It no longer counts among the child windows.
        SetFormModal(form, true);
        // The frame around the form may be deleted late. Sending the event now shows that the form
        // itself survives that deletion.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(form->isWindow());
        QVERIFY(form->isHidden());
        QCOMPARE(form->size(), QSize(420, 260));
        QCOMPARE(ChildWindows().size(), 0);
        // Back in the MDI area, the form must be the same widget with the same size, listed once.
        SetFormModal(form, false);
        QCOMPARE(ChildWindows(), QList<QWidget*>{form});
        QCOMPARE(form->size(), QSize(420, 260));
        // A null form has to be accepted without harm.
        SetFormModal(nullptr, true);
    }

    void changeUserWithWindowsOpen()
    {
        qwtest::TestPort port;
        int loginShown = 0;
        ShowLoginDialog = [&] { ++loginShown; };
        openChild(QStringLiteral("操作导引"), QSize(200, 150), QStringLiteral("wizardFRM"));
        // The guide alone does not stand in the way of a change of user.
        fm->action(QStringLiteral("ChgUserAc"))->trigger();
        QCOMPARE(loginShown, 1);
        openChild(QStringLiteral("日记簿"));
        // The refusal may come out of trigger() as ESilentAbort or be dealt with on the way; the
        // test accepts both. What counts is that the login dialog was not shown a second time and
        // that the message was given.
        try {
            fm->action(QStringLiteral("ChgUserAc"))->trigger();
        } catch (const ESilentAbort&) {
        }
        QCOMPARE(loginShown, 1);
        QCOMPARE(port.lastMessage(), QStringLiteral("执行此作业前请关闭已打开的所有窗体!!!"));
    }
};

// The frame and its children are widgets, so this program needs the full application object,
// unlike the logon tests.
QTEST_MAIN(TstMainFm)
#include "tst_mainfm.moc"
