// The control-account and opening windows over their logic: a double click
// in the opening grid opening the receivable items, an open child window
// only coming forward, the grid's fixed, yellow and skipped cells, the item
// kind fixing code 1's edits, and the chart window's buttons opening them.
#include "frame/shell/CommandLaunch.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/DataControls.h"
#include "masterdata/AccountEntry.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "masterdata/ui/TACC12Fm.h"
#include "masterdata/ui/TACRECFm.h"
#include "masterdata/ui/TBgSbjFm.h"
#include "masterdata/ui/TLYC12Fm.h"
#include "support/ModalWatch.h"
#include "support_openings.h"
#include "support_partnerfixture.h"

#include <QAction>
#include <QApplication>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace qw;
using qwtest::onModal;

namespace {

// A main window holding the given child windows.
class ChildHost : public WindowHost {
public:
    // Borrowed pointers; the test that adds the objects keeps them alive.
    QList<QObject*> children;
    // Records the calls in order, so a test can tell both which window was raised and that no
    // other was.
    QList<QObject*> broughtForward;
    QList<QObject*> childWindows() override { return children; }
    void showChild(QObject* w) override { children << w; }
    void bringForward(QObject* w) override { broughtForward << w; }
    // Returns at once, so a command that wrongly starts a modal window cannot block the test.
    void runModal(QObject*) override {}
};

int rowOf(QTableView* grid, const QString& account)
{
    // Column 0 holds the account number. The two views of the opening window list the same rows,
    // so the result serves for both.
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == account)
            return r;
    return -1;
}

} // namespace

// Real windows are opened over the test database and worked with mouse, keys, buttons and actions,
// then checked by their cells, titles and stored rows. A modal window blocks the call that opens
// it, so its handler must be registered through onModal beforehand; the handler notes what it
// needs and closes the window. What it notes goes into locals of the test, compared once the call
// has returned.
class TstOpeningWindows : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({});
        openingtest::MakeOpeningBooks(fx->db);
    }

    void doubleClickingAReceivablesSubAccountOpensTheReceivableItems()
    {
        TBgSbjFm w;
        w.show();
        // Cell positions are needed for the mouse events, so the window has to be laid out and on
        // screen first.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int row = rowOf(w.FixedGrid, "114402");
        QVERIFY(row >= 0);
        // Stays empty if no window opens, which makes the comparison below fail.
        QString shown;
        onModal<TACRECFm>([&](TACRECFm* items) {
            shown = items->windowTitle();
            items->close();
        });
        const QRect cell = w.FixedGrid->visualRect(w.FixedGrid->model()->index(row, 1));
        // The single click first makes the row current, as a user's first press would; the double
        // click then acts on that row.
        QTest::mouseClick(w.FixedGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.FixedGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(shown, QString("应收帐款期初导入[浏览中]"));
        // The grid must still stand on the row that was clicked after the items window has closed.
        QCOMPARE(w.import().rows().field("SBJ_NO").asString(), QString("114402"));
    }

    void aControlAccountRowOpensItsItems()
    {
        TBgSbjFm w;
        int items = -1;
        QString title;
        onModal<TLYC12Fm>([&](TLYC12Fm* d) {
            items = d->entry()->MasterDataSet()->recordCount();
            title = d->entry()->BaseCaption();
            d->close();
        });
        // OpenItems() takes no argument and goes by the current row, so the cell is set first.
        w.setCurrentCell(rowOf(w.FixedGrid, "2181"), "N_AMT");
        w.OpenItems();
        QCOMPARE(items, 2);
        QCOMPARE(title, QString("其他应付款 --- 期初建档"));
    }

    void openItemsAlreadyOpenAsAChildOnlyComeForward()
    {
        ChildHost host;
        SetCommandWindowHost(&host);
        QObject other;
        // A window of another class stands first in the list, so merely raising the first child
        // would be noticed.
        other.setProperty(WindowClassProperty, "TACPAYFm");
        QObject open;
        open.setProperty(WindowClassProperty, "TACRECFm");
        host.children << &other << &open;
        OpenArOpeningItems();
        // The host is a local, so it is taken out before it goes out of scope, and before the
        // comparison, which returns early when it fails.
        SetCommandWindowHost(nullptr);
        QCOMPARE(host.broughtForward, QList<QObject*>{&open});
    }

    void openItemsAskTheRightOfTheirCommand()
    {
        QString prights(250, '1');
        // One character per right, counted from 0, where '0' denies; all the others stay granted,
        // so the refusal can come from this position alone.
        prights[187] = '0';
        Update(Database::open(SysDatabase().dir()), "VGPASS").set("PRIGHTS", prights).exec();
        fx->port->clear();
        OpenArOpeningItems();   // no modal window: it would block here
        QCOMPARE(fx->port->lastMessage(), QString("错误: 权限不足"));
    }

    void theGridKeepsItsFixedAndYellowCells()
    {
        TBgSbjFm w;
        QCOMPARE(w.windowTitle(), QString("科目期初金额导入"));
        // The first four columns stay in place; the rest scroll.
        QAbstractItemModel* m = w.wwDBGrid1->model();
        // Both views share one set of columns; the fixed one hides those from index 4 on.
        for (int c = 0; c < m->columnCount(); ++c)
            QCOMPARE(w.FixedGrid->isColumnHidden(c), c >= 4);
        QCOMPARE(m->headerData(2, Qt::Horizontal).toString(), QString("方\n向"));
        const int cash = rowOf(w.FixedGrid, "1101");
        const int foreign = rowOf(w.FixedGrid, "114401");
        const QColor yellow(Qt::yellow);
        // Yellow marks cells that take no input: the name in column 1 and, for a home-currency
        // account, the foreign amount in column 5. The base amount in column 4 stays plain.
        QCOMPARE(m->index(cash, 1).data(Qt::BackgroundRole).value<QColor>(), yellow);
        QVERIFY(!m->index(cash, 4).data(Qt::BackgroundRole).isValid());
        QCOMPARE(m->index(cash, 5).data(Qt::BackgroundRole).value<QColor>(), yellow);
        QVERIFY(!(m->flags(m->index(cash, 5)) & Qt::ItemIsEditable));
        // The same column is open for 114401, so the flag has to be decided per row and not per
        // column.
        QVERIFY(m->flags(m->index(foreign, 5)) & Qt::ItemIsEditable);
        // The foreign cell of a home-currency account sends the cursor to the base amount.
        w.setCurrentCell(cash, "F_AMT");
        QCOMPARE(w.wwDBGrid1->currentIndex().column(), 4);
        w.setCurrentCell(foreign, "F_AMT");
        QCOMPARE(w.wwDBGrid1->currentIndex().column(), 5);
    }

    // The window opens with the first amount cell current, and the keys go
    // there, not to the fixed columns beside it (they once did, choosing
    // their 币别 cell); a click on the fixed columns chooses the row's amount.
    void keysGoToTheAmountShownCurrent()
    {
        TBgSbjFm w;
        w.show();
        // Keyboard focus is given to an active window, so being visible is not enough here.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableView* grid = w.wwDBGrid1;
        const int amount = 4;
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        QCOMPARE(grid->currentIndex(), grid->model()->index(rowOf(w.FixedGrid, "1101"), amount));
        // Looks up the focus anew for each key, because the first digit may open an editor that
        // takes it over. Keys sent to the grid directly would hide a wrong focus. The Down key
        // ends the entry and moves on.
        const auto type = [](const QString& digits) {
            for (const QChar c : digits)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        };
        type("1200");
        const int payable = rowOf(w.FixedGrid, "2181");
        const QRect name = w.FixedGrid->visualRect(w.FixedGrid->model()->index(payable, 1));
        // The click lands on the name in the fixed view, yet both focus and current cell must go
        // to the amount in the other one.
        QTest::mouseClick(w.FixedGrid->viewport(), Qt::LeftButton, {}, name.center());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        QCOMPARE(grid->currentIndex(), grid->model()->index(payable, amount));
        type("780");
        Table& rows = w.import().rows();
        // Reads the grid's own rows, which shows that both typed amounts were posted and each went
        // to its account.
        QVERIFY(rows.locate("SBJ_NO", "1101"));
        QCOMPARE(rows.field("N_AMT").asFloat(), 1200.0);
        QVERIFY(rows.locate("SBJ_NO", "2181"));
        QCOMPARE(rows.field("N_AMT").asFloat(), 780.0);
        // The amounts have changed, so closing asks first; the answer has to be ready before
        // reject().
        fx->port->answer(1);   // leave without saving
        w.reject();
    }

    void savingABalancedGridClosesTheWindow()
    {
        TBgSbjFm w;
        w.show();
        Table& rows = w.import().rows();
        QVERIFY(rows.locate("SBJ_NO", "1101"));
        rows.edit();
        // 100 more on each side brings both to 2,100, so the save is not refused and the window
        // may close.
        rows.field("N_AMT").setText("1100");
        rows.post();
        QVERIFY(rows.locate("SBJ_NO", "3101"));
        rows.edit();
        rows.field("N_AMT").setText("780");
        rows.post();
        w.SaveBtn->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Accepted));
        // Accepted alone would not prove a save, so the stored credit column is read as well.
        QCOMPARE(Query(fx->db, "ACSBJ").select({"NC_AMT00"}).where(Cond::eq("SBJ_NO", "3101")).scalar().toDouble(),
                 780.0);
    }

    void theItemKindFixesCode1sEdits()
    {
        TACC12Fm w;
        QVERIFY(w.entry()->New());
        const auto edit = [&w](const QString& field) -> QWidget* { return w.findChild<QwDBEdit*>(field); };
        QVERIFY(edit("ID1_NO")->isEnabled());
        // activated is sent when a user picks an entry, not when the index is set from code, so
        // the test emits it to stand for the choice.
        Q_EMIT w.ItemKindBox->activated(2);
        // Entry 2 fills code 1 itself and closes its two edits; code 2 stays open, and entry 1
        // opens code 1 again.
        QCOMPARE(w.entry()->Buffer().field("ID1_NO").asInteger(), 8);
        QVERIFY(!edit("ID1_NO")->isEnabled());
        QVERIFY(!edit("ID1_NAME")->isEnabled());
        QVERIFY(edit("ID2_NO")->isEnabled());
        Q_EMIT w.ItemKindBox->activated(1);
        QVERIFY(edit("ID1_NO")->isEnabled());
        // Confirms giving up the new record. Back in browsing, the edits close while the action
        // and the second grid are usable again.
        fx->port->answer(1);
        QVERIFY(w.entry()->Cancel());
        QVERIFY(!edit("ID1_NO")->isEnabled());
        QVERIFY(w.TotC12Ac->isEnabled());
        QVERIFY(w.DBGrid2->isEnabled());
    }

    void theChartWindowsButtonsOpenTheseWindows()
    {
        registerMasterDataCommands([](const WindowCommand&) {});
        TACSBJFm chart;
        QStringList opened;
        // Each handler serves one opening, so it is registered again before the second button.
        onModal<TBgSbjFm>([&](TBgSbjFm* d) {
            opened << d->windowTitle();
            d->reject();
        });
        chart.BgSbjAc->trigger();
        onModal<TBgSbjFm>([&](TBgSbjFm* d) {
            opened << d->windowTitle();
            d->reject();
        });
        chart.BgBgmAc->trigger();
        // The titles tell the two modes of the same window class apart, and their order matches
        // the actions triggered.
        QCOMPARE(opened, (QStringList{"科目期初金额导入", "部门科目期初金额导入"}));
        // "管制内容" on a control account opens it for editing.
        QVERIFY(chart.entry()->MasterDataSet()->findKey({"1141"}));
        // Remains -1 if the window never opens, so that cannot pass for an edit state.
        int state = -1;
        onModal<TACC12Fm>([&](TACC12Fm* d) {
            state = d->entry()->State();
            // The window is closed while a record is being edited, so the answer to its question
            // is set before close().
            fx->port->answer(1);
            d->close();
        });
        chart.RzBitBtn2->click();
        QCOMPARE(state, int(StEdit));
        // AccountWindows outlives the test, so it is emptied for whatever runs next.
        AccountWindows = {};
    }
};

// Widgets need a full QApplication, which the variant without a GUI does not create.
QTEST_MAIN(TstOpeningWindows)
#include "tst_openingwindows.moc"
