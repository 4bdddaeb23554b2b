// Under openbox, with the real pointer (an X server of the test's own):
// LI's 部门建档 lists 01..05 while ADMIN, in a program of his own, deletes
// 05. LI clicks the 05 row: he is told in the department's words, the row
// leaves the list, and the grid highlights the department the fields show.
// LI clicks the 03 row and 删除 on the tool bar: the question names 03, and
// 03 alone goes.
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/ui/TMainFm.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/DepartmentEntry.h"
#include "masterdata/ui/TDEPARTFm.h"
#include "support/MainWindowRoad.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/WorkerProcess.h"
#include "support/X11Input.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTableView>
#include <QToolBar>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

// Reads the first column in the order the grid shows it. Comparing the result with stored(), which
// sorts by DEP_NO, therefore checks the order of the rows as well as their content.
QStringList listed(TDEPARTFm* w)
{
    QStringList keys;
    for (int r = 0; r < w->gridModel()->rowCount(); ++r)
        keys << w->gridModel()->index(r, 0).data().toString().trimmed();
    return keys;
}

// Gives a number only when the view's current row and the model's current record are the same row.
// If they differ, or no row is current, the result is empty and the comparison with the fields
// fails.
QString highlighted(TDEPARTFm* w)
{
    const int row = w->DBGrid1->currentIndex().row();
    return row >= 0 && row == w->gridModel()->currentRow() ? listed(w).value(row) : QString();
}

QString inFields(TDEPARTFm* w) { return w->findChild<QLineEdit*>("DEP_NO")->text().trimmed(); }

// The real pointer on the row of that department, and a click.
void clickRow(TDEPARTFm* w, const QString& no)
{
    const int row = int(listed(w).indexOf(no));
    QVERIFY2(row >= 0, qPrintable(no));
    QTableView* grid = w->DBGrid1;
    // visualRect() answers in the coordinates of the viewport, so the click goes to the viewport
    // and not to the grid around it.
    clickWithPointer(grid->viewport(), grid->visualRect(grid->model()->index(row, 1)).center());
}

} // namespace

class TstX11ListedRecordGone : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<TestPort> port;
    std::unique_ptr<TMainFm> fm;

    static bool ownRun() { return ownOpenboxRun(); }

    // Asks the database and not the window, so a deletion made by the other process shows here at
    // once, while the grid may still list the row.
    QStringList stored()
    {
        QStringList keys;
        const ResultSet rs = Query(root->yearDb(), "DEPART").select({"DEP_NO"}).orderBy("DEP_NO").exec();
        for (int i = 0; i < rs.size(); ++i)
            keys << rs.text(i, "DEP_NO").trimmed();
        return keys;
    }

private Q_SLOTS:
    void init()
    {
        // Qt Test calls init() for underOpenbox() too. That slot only starts the other run, so no
        // data root or main window is built for it.
        if (!ownRun())
            return;
        root = std::make_unique<TestDataRoot>();
        port = std::make_unique<TestPort>();
        // The rights are granted with ADMIN as the current user. The name is put back before the
        // main window opens, so the window belongs to the user the test is about.
        const QString self = CurrentUserName;
        CurrentUserName = "ADMIN";
        grantEveryRight(root->companyDb());
        CurrentUserName = self;
        QVERIFY(showMainWindowMaximized(fm, root->companyDb(), false));
        for (const QString no : {"01", "02", "03", "04", "05"}) {
            DepartmentEntryController d;
            d.Create();
            QVERIFY(d.New());
            d.DS().table()->field("DEP_NO").setText(no);
            d.DS().table()->field("DEP_NAME").setText("部门" + no);
            QVERIFY(d.Save());
            d.Destroy();
        }
    }

    void cleanup()
    {
        if (!ownRun())
            return;
        // The main window closes first, while the port it reports to and the data root it reads
        // still exist; then the port goes, and the root last.
        closeMainWindow(fm, *port);
        port.reset();
        root.reset();
    }

    void underOpenbox()
    {
        // Without this skip the run started below could start yet another run of itself.
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager({QStringLiteral("rowDeletedElsewhereClickedThenAnotherDeleted")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void rowDeletedElsewhereClickedThenAnotherDeleted()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        fm->action(QStringLiteral("DepartAc"))->trigger();
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        auto* w = sub ? qobject_cast<TDEPARTFm*>(sub->widget()) : nullptr;
        QVERIFY(w);
        QTRY_VERIFY(w->isActiveWindow());
        QTRY_COMPARE(listed(w), stored());
        // A first click on 02 shows that the pointer reaches the rows, and it leaves the current
        // record away from 05, so the later click on 05 is a real move.
        clickRow(w, "02");
        QTRY_COMPARE(inFields(w), QStringLiteral("02"));

        // A separate process deletes 05 under its own user and work folder, so LI's window hears
        // nothing of it. The wait allows two minutes, 120000 milliseconds.
        QProcess admin;
        admin.start(WorkerProgram("qw_masterdataworker"),
                    {"run", "delete", root->root(), QString::number(CurrentYear), "ADMIN", root->root() + "WORK_ADMIN",
                     "department", "05"});
        QVERIFY(admin.waitForFinished(120000));
        QVERIFY2(admin.exitCode() == 0, admin.readAllStandardOutput().constData());

        port->clear();
        clickRow(w, "05");
        const QString told = QStringLiteral("部门建档 05 已被其它使用者删除, 视窗显示的是目前的资料!");
        QTRY_VERIFY2(port->saw(told), qPrintable(port->lastMessage()));
        QTRY_COMPARE(listed(w), stored());
        // Which department becomes current is left open; the highlight and the fields only have to
        // agree. The next check is needed because two empty texts would agree as well.
        QTRY_COMPARE(highlighted(w), inFields(w));
        QVERIFY(!inFields(w).isEmpty());

        clickRow(w, "03");
        QTRY_COMPARE(inFields(w), QStringLiteral("03"));
        QTRY_COMPARE(highlighted(w), QStringLiteral("03"));
        port->clear();
        // The answer must be waiting before the click, since the question is put while the click
        // is being handled.
        port->answer(1);
        clickWithPointer(w->ToolBar1->widgetForAction(w->DeleteAc));
        QTRY_VERIFY2(port->saw(QStringLiteral("是否确定删除该笔 部门建档 03 ?")), qPrintable(port->lastMessage()));
        QTRY_COMPARE(stored(), (QStringList{"01", "02", "04"}));
        QTRY_COMPARE(listed(w), stored());
        QTRY_COMPARE(highlighted(w), inFields(w));
        // Looks at the messages since the last clear, those of the deletion of 03: the user must
        // not be shown the table's name or the word 资料表.
        for (const auto& m : std::as_const(port->messages))
            QVERIFY2(!m.first.contains("DEPART") && !m.first.contains("资料表"), qPrintable(m.first));
    }
};

QTEST_MAIN(TstX11ListedRecordGone)
#include "tst_x11_listedrecordgone.moc"
