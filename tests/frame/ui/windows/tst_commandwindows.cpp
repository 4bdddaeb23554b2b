// The command windows on the screen: the tool box across a restart, its hot
// keys (also for a command the menu has disabled), its set-up window and
// close box; the launchers with real child and modal windows; the operation
// guide; the system information dialog.
#include "app/ProgramCommands.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/shell/SessionHooks.h"
#include "frame/ui/TMainFm.h"
#include "frame/data/TableAccess.h"
#include "frame/session/ToolBoxStore.h"
#include "frame/ui/windows/CommandHost.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TBSysInfoFm.h"
#include "frame/ui/windows/TQRunFm.h"
#include "frame/ui/windows/ToolBox.h"
#include "frame/ui/windows/TwizardFRM.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "support/ModalWatch.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/UserToolBoxes.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>

using namespace qw;
using qwtest::onModal;

namespace {

const QString kCompany = QStringLiteral("甲公司");


QList<int> buttonNumbers(const ToolBoxWindow* box)
{
    QList<int> out;
    for (const ToolBoxButton* b : box->buttons())
        out << b->number();
    return out;
}

QStringList childNames(TMainFm& fm)
{
    QStringList out;
    const auto subs = fm.MdiArea->subWindowList(QMdiArea::CreationOrder);
    for (QMdiSubWindow* s : subs)
        if (s->widget() && !s->isHidden())
            out << s->widget()->objectName();
    return out;
}

// Closes the modal window that opens next, once it is up.
void closeNextModal(QStringList* seen = nullptr)
{
    QTimer::singleShot(0, [seen] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            return;
        if (seen)
            seen->append(w->objectName());
        w->close();
    });
}

} // namespace

class TstCommandWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    std::unique_ptr<TMainFm> fm;
    QStringList created;

    void setRights(const QString& prights)
    {
        Update(root->companyDb(), "VGPASS").set("PRIGHTS", prights).where(Cond::eq("USER_NAME", "CLERK")).exec();
    }
    void setOrder(const QList<int>& numbers)
    {
        QVERIFY(qwtest::GiveToolBox("CLERK", numbers, false));
    }
    void registerWindow(const QString& name)
    {
        RegisterCommandTarget(name, [this, name] {
            auto* w = new QWidget;
            w->setObjectName(name);
            w->resize(220, 140);
            created << name;
            return w;
        });
    }
    void showFrame()
    {
        fm->show();
        fm->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(fm.get()));
    }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "CLERK"}, {"PRIGHTS", QString(250, QLatin1Char('1'))}});
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", kCompany).set("TUSER", 1).exec();
        CompanyCode = kCompany;
        MainlandMode = true;
        for (const char* name : {"TIvcusFm", "TCKPAYFm", "TTAXOUFm", "TF3CRDNFm", "TF4G9RDNFm", "TF3E1RDNFm"})
            registerWindow(QString::fromLatin1(name));
        fm = std::make_unique<TMainFm>();
        fm->terminate = [] {};
    }
    void cleanup()
    {
        fm.reset();
        for (const CommandRow& r : CommandRows())
            UnregisterCommandTarget(CommandTarget(r));
        created.clear();
        MainlandMode = false;
        port.reset();
        root.reset();
    }

    // Buttons chosen in the set-up window are stored, come back for the user
    // in a new main window, and run their commands.
    void toolBoxSurvivesRestart()
    {
        Session.loadUserToolBox(QStringLiteral("CLERK"));
        QCOMPARE(buttonNumbers(fm->ToolBox), QList<int>{0});
        QCOMPARE(fm->ToolBox->buttons().first()->text(), ToolBoxPlaceholderText);
        {
            TQRunFm setup(QStringLiteral("CLERK"), fm->ToolBox);
            for (const QString& name : {QStringLiteral("客户主档"), QStringLiteral("应付票据建档")}) {
                const auto items = setup.TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
                QCOMPARE(items.size(), 1);
                setup.TreeView1->setCurrentItem(items.first());
                setup.BitBtn1->click();
            }
            QCOMPARE(setup.ListBox2->count(), 2);
            QVERIFY(setup.TreeView1->findItems(QStringLiteral("客户主档"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
        }
        QCOMPARE(buttonNumbers(fm->ToolBox), (QList<int>{17, 30}));
        fm->action(QStringLiteral("ToolAc"))->trigger();
        // The box is on the screen together with its main window only.
        QVERIFY(!fm->ToolBox->isVisible());
        showFrame();
        QTRY_VERIFY(fm->ToolBox->isVisible());
        Session.saveUserToolBox(QStringLiteral("CLERK"));   // logoff
        QVERIFY(!fm->ToolBox->isVisible());
        QVERIFY(!fm->action(QStringLiteral("ToolAc"))->isChecked());

        fm = std::make_unique<TMainFm>();
        fm->terminate = [] {};
        showFrame();
        QVERIFY(buttonNumbers(fm->ToolBox).isEmpty());
        Session.loadUserToolBox(QStringLiteral("CLERK"));   // logon
        QCOMPARE(buttonNumbers(fm->ToolBox), (QList<int>{17, 30}));
        QCOMPARE(fm->ToolBox->buttons()[0]->toolTip(), QStringLiteral("客户主档"));
        QCOMPARE(fm->ToolBox->buttons()[1]->toolTip(), QStringLiteral("应付票据建档"));
        QTRY_VERIFY(fm->ToolBox->isVisible());
        QVERIFY(fm->action(QStringLiteral("ToolAc"))->isChecked());

        QTest::mouseClick(fm->ToolBox->buttons()[0], Qt::LeftButton);
        QTest::mouseClick(fm->ToolBox->buttons()[1], Qt::LeftButton);
        QTest::mouseClick(fm->ToolBox->buttons()[0], Qt::LeftButton);
        QCOMPARE(created, (QStringList{"TIvcusFm", "TCKPAYFm"}));
        QCOMPARE(childNames(*fm), (QStringList{"TIvcusFm", "TCKPAYFm"}));
        QCOMPARE(fm->MdiArea->activeSubWindow()->widget()->objectName(), QStringLiteral("TIvcusFm"));
    }

    // Ctrl+0 and Ctrl with keypad digits press the first buttons while a child
    // window is active, also for a command the menu has disabled; the button
    // itself follows its command and cannot be clicked.
    void hotKeysPressButtons()
    {
        setOrder({31, 17});
        Session.loadUserToolBox(QStringLiteral("CLERK"));
        showFrame();
        OpenOperationGuide();
        fm->MdiArea->setActiveSubWindow(fm->MdiArea->subWindowList().first());
        QVERIFY(!fm->action(QStringLiteral("TAXOUAc"))->isEnabled());
        QVERIFY(!fm->ToolBox->buttons()[0]->isEnabled());
        fm->ToolBox->buttons()[0]->click();
        QVERIFY(created.isEmpty());

        QTest::keyClick(fm.get(), Qt::Key_0, Qt::ControlModifier);
        QCOMPARE(created, QStringList{"TTAXOUFm"});
        QTest::keyClick(fm.get(), Qt::Key_1, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(created, (QStringList{"TTAXOUFm", "TIvcusFm"}));
        QTest::keyClick(fm.get(), Qt::Key_5, Qt::ControlModifier);
        QCOMPARE(created.size(), 2);

        // The rights still apply.
        fm->WindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        fm->MdiArea->setActiveSubWindow(fm->MdiArea->subWindowList().first());
        QString none(250, QLatin1Char('0'));
        setRights(none);
        QTest::keyClick(fm.get(), Qt::Key_0, Qt::ControlModifier | Qt::KeypadModifier);
        QCOMPARE(port->lastMessage(), QStringLiteral("错误: 权限不足"));
        QCOMPARE(created.size(), 2);
        QCOMPARE(childNames(*fm), QStringList{"wizardFRM"});
    }

    // An empty tool box has only its placeholder; its hot key opens the set-up.
    void placeholderOpensSetup()
    {
        Session.loadUserToolBox(QStringLiteral("CLERK"));
        QVERIFY(!fm->ToolBox->isVisible());
        QSignalSpy asked(fm->ToolBox, &ToolBoxWindow::setupRequested);
        QStringList seen;
        connect(fm->ToolBox, &ToolBoxWindow::setupRequested, this, [&seen] { closeNextModal(&seen); });
        fm->ToolBox->PressToolButton(0);
        QCOMPARE(asked.count(), 1);
        QCOMPARE(seen, QStringList{"QRunFm"});
        QVERIFY(!fm->ToolBox->setupOpen());
        // The set-up made the user's row.
        QVERIFY(ReadUserToolBox(QStringLiteral("CLERK")).hasRow);
        fm->ToolBox->PressToolButton(1);   // no such button
        QCOMPARE(asked.count(), 1);
    }

    // A right press on the placeholder opens the set-up once the press has
    // been handled: the set-up removes that very button when the first
    // function goes in (the program died there when the button went while
    // it was still handling its press).
    void rightPressOpensTheSetUpAfterThePress()
    {
        Session.loadUserToolBox(QStringLiteral("CLERK"));
        showFrame();
        fm->action(QStringLiteral("ToolAc"))->trigger();
        QTRY_VERIFY(fm->ToolBox->isVisible());
        QPointer<ToolBoxButton> placeholder = fm->ToolBox->buttons().first();
        QCOMPARE(placeholder->number(), 0);
        QSignalSpy asked(fm->ToolBox, &ToolBoxWindow::setupRequested);
        onModal<TQRunFm>([](TQRunFm* setup) {
            for (const QString& name : {QStringLiteral("客户主档"), QStringLiteral("应付票据建档"), QStringLiteral("部门建档")}) {
                const auto items = setup->TreeView1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
                if (items.size() == 1) {
                    setup->TreeView1->setCurrentItem(items.first());
                    setup->BitBtn1->click();
                }
            }
            setup->BitBtn5->click();
        });
        QTest::mousePress(placeholder, Qt::RightButton);
        QCOMPARE(asked.count(), 0);
        QTest::mouseRelease(placeholder ? static_cast<QWidget*>(placeholder) : fm->ToolBox, Qt::RightButton);
        QTRY_COMPARE(asked.count(), 1);
        QTRY_VERIFY(!fm->ToolBox->setupOpen());
        QCOMPARE(buttonNumbers(fm->ToolBox).size(), 3);
        QVERIFY(!buttonNumbers(fm->ToolBox).contains(0));
        QTRY_VERIFY(!placeholder);
    }

    // A box narrower than its buttons puts them on more rows: every button
    // stays in sight and can be clicked (there is no overflow button that
    // would do nothing).
    void narrowBoxShowsEveryButton()
    {
        setOrder({17, 30, 11, 12, 13, 14, 15, 16, 18, 19, 20, 21});
        showFrame();
        Session.loadUserToolBox(QStringLiteral("CLERK"));
        fm->action(QStringLiteral("ToolAc"))->trigger();
        ToolBoxWindow* box = fm->ToolBox;
        QTRY_VERIFY(box->isVisible());
        const int buttons = int(box->buttons().size());
        QVERIFY(buttons >= 10);
        box->resize(3 * box->buttons().first()->width() + 10, box->height());
        QTRY_VERIFY(box->height() >= 4 * box->buttons().first()->height());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (ToolBoxButton* b : box->buttons()) {
            QVERIFY2(b->isVisible(), qPrintable(b->toolTip()));
            const QRect at(b->mapTo(box, QPoint(0, 0)), b->size());
            QVERIFY2(box->rect().contains(at), qPrintable(b->toolTip()));
        }
        const auto extensions = box->findChildren<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
        for (QToolButton* e : extensions)
            QVERIFY(!e->isVisible());
    }

    // The close box only hides the tool box and clears the check mark.
    void closeBoxHides()
    {
        setOrder({17});
        showFrame();
        Session.loadUserToolBox(QStringLiteral("CLERK"));
        fm->action(QStringLiteral("ToolAc"))->trigger();
        QVERIFY(fm->ToolBox->isVisible());
        QPointer<ToolBoxWindow> box = fm->ToolBox;
        QVERIFY(!box->close());
        QVERIFY(box);
        QVERIFY(!box->isVisible());
        QVERIFY(!fm->action(QStringLiteral("ToolAc"))->isChecked());
        QCOMPARE(buttonNumbers(box), QList<int>{17});
    }

    // The menu entry 系统 › 工具盒 is ticked exactly while the box is on the
    // screen, whatever brought it there or took it away: a login with the
    // box kept shown or not, the entry itself, the close box, a logoff, the
    // main window minimised and back, and the box shown by something else
    // than the command (it once stood there unticked).
    void menuEntryTickedWhileTheBoxShows()
    {
        QVERIFY(qwtest::GiveToolBox("CLERK", {17}, true));
        QAction* entry = nullptr;
        for (const QMenu* m : fm->findChildren<QMenu*>())
            for (QAction* i : m->actions())
                if (i->text() == QStringLiteral("&D 工具盒"))
                    entry = i;
        QVERIFY(entry);
        ToolBoxWindow* box = fm->ToolBox;
        const auto agrees = [&](bool shown) {
            return QTest::qWaitFor([&] { return box->isVisible() == shown; }, 5000) && entry->isChecked() == shown;
        };
        showFrame();
        Session.loadUserToolBox(QStringLiteral("CLERK"));
        QVERIFY(agrees(true));
        entry->trigger();
        QVERIFY(agrees(false));
        entry->trigger();
        QVERIFY(agrees(true));
        QVERIFY(!box->close());
        QVERIFY(agrees(false));
        // Shown by another road than the command.
        box->show();
        QVERIFY(agrees(true));
        fm->showMinimized();
        QTRY_VERIFY(!box->isVisible());
        fm->showNormal();
        QVERIFY(agrees(true));
        Session.saveUserToolBox(QStringLiteral("CLERK"));   // logoff
        QVERIFY(agrees(false));
        Session.loadUserToolBox(QStringLiteral("CLERK"));   // kept shown
        QVERIFY(agrees(true));
        entry->trigger();
        Session.saveUserToolBox(QStringLiteral("CLERK"));
        Session.loadUserToolBox(QStringLiteral("CLERK"));   // kept hidden
        QVERIFY(agrees(false));
    }

    // Real child windows: one per class; exclusive work counts the guide as
    // allowed and any other window as in the way.
    void launchersWithRealWindows()
    {
        showFrame();
        OpenOperationGuide();
        fm->action(QStringLiteral("F3CAc"))->trigger();
        fm->action(QStringLiteral("F3E1Ac"))->trigger();
        fm->action(QStringLiteral("F3CAc"))->trigger();
        QCOMPARE(childNames(*fm), (QStringList{"wizardFRM", "TF3CRDNFm", "TF3E1RDNFm"}));
        QCOMPARE(fm->MdiArea->activeSubWindow()->widget()->objectName(), QStringLiteral("TF3CRDNFm"));

        QPointer<QDialog> check;
        RegisterCommandTarget(QStringLiteral("TYrCheckFm"), [&check] {
            check = new QDialog;
            check->setObjectName(QStringLiteral("TYrCheckFm"));
            return check.data();
        });
        fm->action(QStringLiteral("YrCheckAc"))->trigger();
        QCOMPARE(port->lastMessage(), QStringLiteral("执行此作业前请关闭已打开的所有窗体!!!"));
        QVERIFY(!check);
        fm->WindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(childNames(*fm), QStringList{"wizardFRM"});   // the guide stays
        QStringList seen;
        closeNextModal(&seen);
        fm->action(QStringLiteral("YrCheckAc"))->trigger();
        QCOMPARE(seen, QStringList{"TYrCheckFm"});
        QVERIFY(!check);   // freed when it closed
        QCOMPARE(Query(root->companyDb(), "SYSPAR").select({"TUSER"}).scalar().toInt(), 1);

        // A modal window that is no dialog runs modally as well.
        RegisterCommandTarget(QStringLiteral("TF4J1Fm"), [] {
            auto* w = new QWidget;
            w->setObjectName(QStringLiteral("TF4J1Fm"));
            return w;
        });
        seen.clear();
        closeNextModal(&seen);
        fm->action(QStringLiteral("F4J1Ac"))->trigger();
        QCOMPARE(seen, QStringList{"TF4J1Fm"});
    }

    // Every dialog a menu command opens as a child window goes together with
    // its frame when the user leaves it with "离开": no empty frame stays in
    // the main window, and work that wants the other windows closed (the
    // year-end carry) is not refused for it.
    void leftDialogTakesItsFrameAlong()
    {
        RegisterCommandTargets();
        showFrame();
        // A window that asks something modally on its way up is answered by closing it.
        QTimer closer;
        closer.setInterval(50);
        connect(&closer, &QTimer::timeout, [] {
            if (QWidget* w = QApplication::activeModalWidget())
                w->close();
        });
        closer.start();
        QStringList dialogs, framesLeft;
        for (const CommandRow& r : CommandRows()) {
            if (r.kind != LaunchKind::Child || !IsCommandTargetRegistered(CommandTarget(r)))
                continue;
            port->clear();
            port->answer(1);   // a command that asks first goes on
            ExecuteCommand(r);
            QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
            QWidget* window = sub ? sub->widget() : nullptr;
            auto* dialog = qobject_cast<QDialog*>(window);
            QPushButton* leave = nullptr;
            if (window)
                for (QPushButton* b : window->findChildren<QPushButton*>())
                    if (b->text() == QStringLiteral("离开") && b->isVisible())
                        leave = b;
            // Every window that is left by "离开", and every dialog (which Esc leaves).
            if (leave || dialog) {
                if (dialog)
                    dialogs << CommandName(r);
                if (leave)
                    QTest::mouseClick(leave, Qt::LeftButton);
                else
                    dialog->reject();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                if (!OpenChildWindows().isEmpty() || Session.childWindowCount() >= 2)
                    framesLeft << CommandName(r);
            }
            fm->WindowCloseAll();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        for (const char* named : {"F1C3Ac", "F1GAc", "F1C4Ac"})
            QVERIFY2(dialogs.contains(QLatin1String(named)), qPrintable(dialogs.join(QLatin1Char(' '))));
        QVERIFY2(framesLeft.isEmpty(), qPrintable(framesLeft.join(QLatin1Char(' '))));
    }

    // A command this build lacks says so from the menu too.
    void missingWindowFromMenu()
    {
        fm->action(QStringLiteral("F4K1Ac"))->trigger();
        QCOMPARE(port->messages.size(), 1);
        QCOMPARE(port->lastMessage(), NotAvailableText(QStringLiteral("资产目录")));
        QCOMPARE(port->messages.last().second, 2);
    }

    // The guide: groups hidden under the regional switch, the keys, Enter on
    // a picture runs its function or opens its commands, and it never closes.
    void operationGuide()
    {
        showFrame();
        TwizardFRM* guide = OpenOperationGuide();
        QCOMPARE(guide->objectName(), QStringLiteral("wizardFRM"));
        QVERIFY(guide->groupLabel(10)->isHidden());
        QVERIFY(guide->groupLabel(11)->isHidden());
        QVERIFY(!guide->groupLabel(12)->isHidden());
        QCOMPARE(guide->Notebook1->currentIndex(), 0);
        QVERIFY(guide->caption(1, 1)->styleSheet().contains(QStringLiteral("#0000ff")));

        guide->LabelMNClick(9);
        QTest::keyClick(guide, Qt::Key_Down);
        QCOMPARE(guide->navigator().group(), 12);
        QCOMPARE(guide->Notebook1->currentIndex(), 11);
        QTest::keyClick(guide, Qt::Key_Up);
        QCOMPARE(guide->navigator().group(), 9);

        guide->LabelMNClick(2);
        QTest::keyClick(guide, Qt::Key_Right);
        QTest::keyClick(guide, Qt::Key_Right);
        QCOMPARE(guide->navigator().item(), 3);
        QVERIFY(guide->caption(2, 3)->styleSheet().contains(QStringLiteral("#0000ff")));
        QVERIFY(!guide->caption(2, 1)->styleSheet().contains(QStringLiteral("#0000ff")));
        QTest::keyClick(guide, Qt::Key_Return);
        QCOMPARE(created, QStringList{"TF3CRDNFm"});

        guide->LabelMNClick(1);
        guide->ItemClick(1, 4);
        QVERIFY(guide->popupMenu());
        QStringList names;
        for (QAction* a : guide->popupMenu()->actions())
            names << a->objectName();
        QCOMPARE(names, (QStringList{"F1B1Ac", "F1B2Ac", "F1B3Ac", "F1B4Ac", "F1B5Ac", "F1B6Ac", "F1B7Ac", "F1B9Ac"}));
        guide->popupMenu()->close();

        // A function without a right code opens for any user.
        setRights(QString(250, QLatin1Char('0')));
        QTest::mouseClick(guide->caption(4, 8), Qt::LeftButton);
        QCOMPARE(created.last(), QStringLiteral("TF4G9RDNFm"));

        fm->WindowCloseAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(childNames(*fm), QStringList{"wizardFRM"});
    }

    // A window maximized and closed: the area maximizes the window it then
    // activates, the guide, which keeps its size but not that state, so a
    // window opened after it keeps its own size (each once came up
    // stretched over the area, with nothing else open).
    void windowsKeepTheirSizeAfterAMaximizedOneClosed()
    {
        showFrame();
        OpenOperationGuide();
        QMdiSubWindow* guideSub = fm->MdiArea->subWindowList().first();
        const QSize guideSize = guideSub->size();
        const auto open = [] {
            auto* w = new QWidget;
            w->resize(220, 140);
            return AddChildWindow(w);
        };
        QMdiSubWindow* first = open();
        const QSize size = first->size();
        QVERIFY(!first->isMaximized());
        first->showMaximized();
        QVERIFY(first->isMaximized());
        first->close();
        QTRY_COMPARE(fm->MdiArea->subWindowList().size(), 1);
        QTRY_VERIFY(!guideSub->isMaximized());
        QCOMPARE(guideSub->size(), guideSize);
        QMdiSubWindow* second = open();
        QVERIFY(!second->isMaximized());
        QCOMPARE(second->size(), size);
        // Opened beside one maximized, a window is maximized like it.
        second->showMaximized();
        QMdiSubWindow* third = open();
        QVERIFY(third->isMaximized());
    }

    // The windows another folder gives the table agree with it and open
    // from their commands.
    void folderWindowsFromTheirCommands()
    {
        showFrame();
        QStringList names;
        registerMasterDataCommands([&names](const WindowCommand& c) {
            const CommandRow* row = FindCommand(c.command);
            QVERIFY2(row, qPrintable(c.command));
            QCOMPARE(CommandTarget(*row), c.target);
            RegisterCommandTarget(c.target, [create = c.create] { return create(nullptr); });
            names << c.command;
        });
        QVERIFY(names.contains(QStringLiteral("DepartAc")));
        fm->action(QStringLiteral("DepartAc"))->trigger();
        fm->action(QStringLiteral("DepartAc"))->trigger();
        const QList<QWidget*> open = OpenChildWindows();
        QCOMPARE(open.size(), 1);
        QVERIFY(WindowIsOfClass(open.first(), QStringLiteral("TDEPARTFm")));
        QCOMPARE(ShowOpenChild(QStringLiteral("TDEPARTFm")), open.first());
    }

    void systemInformation()
    {
        QStringList lines;
        QTimer::singleShot(0, [&lines] {
            auto* dlg = qobject_cast<TBSysInfoFm*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            for (int i = 0; i < dlg->ListBox1->count(); ++i)
                lines << dlg->ListBox1->item(i)->text();
            dlg->BitBtn1->click();
        });
        fm->action(QStringLiteral("SysInfoAc"))->trigger();
        QVERIFY(lines.size() > 10);
        QVERIFY(lines.first().contains(QStringLiteral("目前程式版本为 2.66")));
        QVERIFY(lines.contains(QStringLiteral("Qe7DataDB")));
    }
};

QTEST_MAIN(TstCommandWindows)
#include "tst_commandwindows.moc"
