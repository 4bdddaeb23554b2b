// Under openbox, with the real pointer (an X server of the test's own): the
// user's 会计科目建档 shows account 1102 while ADMIN edits it in a program
// of his own on another computer. The user clicks 修改: he is told who holds
// it, the window stays as it was and answers. ADMIN's program is then
// killed: the next click of 修改 takes the account over and the user types
// and saves; his save frees the lock.
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/session/Globals.h"
#include "frame/shell/EntryController.h"
#include "frame/ui/TMainFm.h"
#include "frame/ui/windows/DataControls.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/AccountTree.h"
#include "masterdata/CategoryEntry.h"
#include "masterdata/ui/TACSBJFm.h"
#include "support/MainWindowRoad.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/WorkerProcess.h"
#include "support/X11Input.h"
#include "support_workstation.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>
#include <QToolBar>
#include <QtTest>

using namespace qw;
using namespace qwtest;

// The case needs a window manager, so underOpenbox hands it to runUnderWindowManager, and init,
// cleanup and the case itself do their work only where ownRun() is true. There the main window
// runs on data of its own, a second program plays ADMIN, and the lock is judged from the tables
// through lockedBy, not from what the window shows.
class TstX11HeldRecord : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<TestPort> port;
    // Declared last and so destroyed first, before port and the data under root, should cleanup
    // not have closed it.
    std::unique_ptr<TMainFm> fm;

    static bool ownRun() { return ownOpenboxRun(); }

    // Who holds account `no`'s lock ("" when free).
    QString lockedBy(const QString& no)
    {
        // A table of its own, so the window's current record is not moved by the search.
        Table t(root->yearDb(), "ACSBJ");
        t.open();
        if (!t.locate("SBJ_NO", no))
            return QStringLiteral("(no account)");
        // The flag on the account's row decides whether it is held; LOCKREC only gives the name. A
        // flagged row without a name there gives a bracketed text, so it cannot pass for a free
        // one.
        if (!t.field("LOCKFLD").asBoolean())
            return QString();
        const ResultSet h =
            Query(root->yearDb(), "LOCKREC").where(Cond::eq("TBL_NAME", "ACSBJ") && Cond::eq("ROW_ID", t.rowId())).exec();
        return h.isEmpty() ? QStringLiteral("(nobody named)") : h.text(0, "USERNAME").trimmed();
    }
    QString storedName(const QString& no)
    {
        return Query(root->yearDb(), "ACSBJ").select({"SBJ_NAME"}).where(Cond::eq("SBJ_NO", no)).scalar().toString().trimmed();
    }
    // A record filed as its window files one.
    static void file(EntryController& c, const QList<QPair<QString, QString>>& typed)
    {
        // Destroy ends the controller's use, which is why init takes a new one for each account.
        c.Create();
        QVERIFY(c.New());
        for (const auto& [field, text] : typed)
            c.DS().table()->field(field).setText(text);
        QVERIFY(c.Save());
        c.Destroy();
    }

private Q_SLOTS:
    void init()
    {
        if (!ownRun())
            return;
        root = std::make_unique<TestDataRoot>();
        port = std::make_unique<TestPort>();
        const QString self = CurrentUserName;
        // ADMIN is the current user only while the rights are granted. With the name put back, the
        // window is not opened as ADMIN, who is needed later as the other user.
        CurrentUserName = "ADMIN";
        grantEveryRight(root->companyDb());
        CurrentUserName = self;
        QVERIFY(showMainWindowMaximized(fm, root->companyDb(), false));
        CategoryEntryController category;
        // Filed before the accounts, which name category 11 in their MID_NO.
        file(category, {{"MID_NO", "11"}, {"MID_NAME", "流动资产"}, {"BIG_NO", "1"}});
        for (const QString no : {"1101", "1102", "1103"}) {
            AccountEntryController a;
            file(a, {{"SBJ_NO", no}, {"SBJ_NAME", "科目" + no}, {"MID_NO", "11"}});
        }
    }

    void cleanup()
    {
        if (!ownRun())
            return;
        // The window closes while port is still there to take its questions; the data goes last.
        closeMainWindow(fm, *port);
        port.reset();
        root.reset();
    }

    void underOpenbox()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager({QStringLiteral("heldByAnotherProgramThenItsProgramKilled")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void heldByAnotherProgramThenItsProgramKilled()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        fm->action(QStringLiteral("ACSBJAc"))->trigger();
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        auto* w = sub ? qobject_cast<TACSBJFm*>(sub->widget()) : nullptr;
        QVERIFY(w);
        QTRY_VERIFY(w->isActiveWindow());
        QTreeWidgetItem* node = nullptr;
        QTRY_VERIFY([&] {
            for (QTreeWidgetItemIterator it(w->TV); *it && !node; ++it)
                if (AccountNoOfNodeText((*it)->text(0)) == QLatin1String("1102"))
                    node = *it;
            return node != nullptr;
        }());
        // The pointer clicks a place on the screen, so the node must be scrolled into view before
        // its rectangle is taken.
        w->TV->scrollToItem(node);
        clickWithPointer(w->TV->viewport(), w->TV->visualItemRect(node).center());
        QTRY_COMPARE(w->selectedAccount(), QStringLiteral("1102"));

        // Same data root and year as the window, but under the computer name PC-B, which the
        // refusal must show.
        vouchertest::LoggedOnProgram admin(root->root(), root->year(), "PC-B");
        QVERIFY(admin.ready());
        QCOMPARE(admin.ask("LOGON ADMIN"), QString("ON"));
        // Waiting for EDITING makes sure the lock is taken before the user clicks.
        QCOMPARE(admin.ask("EDIT ACSBJ 1102"), QString("EDITING"));
        QCOMPARE(lockedBy("1102"), QString("ADMIN"));

        // Emptied so that the count of 1 below is this click's message alone.
        port->clear();
        clickWithPointer(w->ToolBar1->widgetForAction(w->EditAc));
        QTRY_VERIFY2(port->messages.size() == 1, qPrintable(port->lastMessage()));
        const QString told = port->lastMessage();
        QVERIFY2(told.contains(QStringLiteral("正使用中...")) && told.contains(QStringLiteral("使用者 ADMIN (电脑 PC-B)")),
                 qPrintable(told));
        QVERIFY(!w->controller()->IsEditing());
        QTRY_VERIFY(w->isActiveWindow());
        QCOMPARE(lockedBy("1102"), QString("ADMIN"));

        // No command to end the edit is sent first, so the next click meets a lock its holder
        // never gave back.
        admin.kill();
        port->clear();
        clickWithPointer(w->ToolBar1->widgetForAction(w->EditAc));
        QTRY_VERIFY(w->controller()->IsEditing());
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        QCOMPARE(lockedBy("1102"), CurrentUserName);
        auto* name = w->wwDBEdit2;
        clickWithPointer(name);
        QTRY_VERIFY(name->hasFocus());
        // The typed text must replace 科目1102, not join it, for the stored name to be just Cash.
        name->selectAll();
        QTest::keyClicks(name, QStringLiteral("Cash"));
        // Laid ready before the click, as the save asks its question while it runs.
        port->answer(1);
        clickWithPointer(w->ToolBar1->widgetForAction(w->SaveAc));
        QTRY_VERIFY(!w->controller()->IsEditing());
        QCOMPARE(storedName("1102"), QStringLiteral("Cash"));
        // Empty means the flag itself is off; a missing account or holder's name would give a
        // bracketed text.
        QCOMPARE(lockedBy("1102"), QString());
    }
};

QTEST_MAIN(TstX11HeldRecord)
#include "tst_x11_heldrecord.moc"
