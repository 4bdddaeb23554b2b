// Amounts and rates typed at typing speed with the real keyboard into the
// grids that take them cell by cell, under a window manager (openbox, on a
// 1366x768 X server of the test's own): the opening balances and the
// currency window's month rates. Every typed cell goes in, whether it is
// left with Down, Up or Enter (which goes on to the next cell that takes an
// amount), and so does the cell typed right after it; Qt never reports a cell editor that is not the grid's own. The
// openings take the keys in the amount cell they show current, right after
// the window opens and after a click on their fixed columns.
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "masterdata/ui/TA_defFm.h"
#include "masterdata/ui/TBgSbjFm.h"
#include "support/MainWindowRoad.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/X11Input.h"
#include "treasury/ForexEntries.h"
#include "treasury/ui/TACDOLFm.h"

#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QTableView>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

void typeKeys(const QString& text)
{
    xdoWhileRunning({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("--"), text});
}

void pressKeys(const QStringList& keys)
{
    for (const QString& k : keys)
        pressKeyWhileRunning(k);
}

// The real pointer to the middle of a grid cell, and a click there.
void clickCell(QTableView* grid, const QModelIndex& cell)
{
    const QPoint p = grid->viewport()->mapToGlobal(grid->visualRect(cell).center());
    xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    QTRY_COMPARE(QCursor::pos(), p);
    xdo({QStringLiteral("click"), QStringLiteral("1")});
    QTRY_COMPARE(grid->currentIndex(), cell);
}

int columnOf(QTableView* grid, const QString& field)
{
    auto* cells = qobject_cast<PostingGridModel*>(grid->model());
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (cells && cells->fieldAt(c) == field)
            return c;
    return -1;
}

int rowOf(QTableView* grid, const QString& account)
{
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString().trimmed() == account)
            return r;
    return -1;
}

} // namespace

class TstX11GridTyping : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<TestPort> port;
    std::unique_ptr<TMainFm> fm;

    static bool ownRun() { return ownOpenboxRun(); }

private Q_SLOTS:
    void init()
    {
        if (!ownRun())
            return;
        root = std::make_unique<TestDataRoot>();
        port = std::make_unique<TestPort>();
        const auto db = root->yearDb();
        for (const auto& [no, name, debit] : {std::tuple{"1101", "现金", true}, std::tuple{"1102", "银行存款", true},
                                              std::tuple{"1103", "零用金", true}, std::tuple{"1104", "短期投资", true},
                                              std::tuple{"3101", "资本", false}})
            InsertRow(db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", QString::fromUtf8(name)}, {"MID_NO", "11"},
                                    {"IS_DEBIT", debit}});
        InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", QStringLiteral("美元")}});
        QVERIFY(showMainWindowMaximized(fm, root->companyDb(), false));
    }

    void cleanup()
    {
        if (!ownRun())
            return;
        closeMainWindow(fm, *port);
        port.reset();
        root.reset();
    }

    // The checks below under openbox, on a screen of 1366x768.
    void underOpenbox()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager({QStringLiteral("openingGridKeepsEveryTypedAmount"),
                                                      QStringLiteral("monthGridKeepsEveryTypedRate")},
                                                     QSize(1366, 768));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void openingGridKeepsEveryTypedAmount_data()
    {
        QTest::addColumn<QStringList>("accounts");   // typed into in turn
        QTest::addColumn<QStringList>("leave");      // the keys that leave each cell
        QTest::addColumn<QString>("start");          // how the first is reached
        const QStringList down{"1101", "1102", "1103"};
        QTest::newRow("Down") << down << QStringList{"Down"} << "amount clicked";
        QTest::newRow("Up") << QStringList{"1104", "1103", "1102"} << QStringList{"Up"} << "amount clicked";
        // Enter goes on to the next amount, as Tab does: the amounts typed
        // one after another never run together.
        QTest::newRow("Enter") << down << QStringList{"Return"} << "amount clicked";
        // The first amount cell stands highlighted when the window opens: the
        // keys go there, not to the fixed columns on the left (whose 币别
        // cell they once went to, until an amount was clicked).
        QTest::newRow("typed right after opening") << down << QStringList{"Down"} << "none";
        // A click on the fixed columns chooses the row's amount.
        QTest::newRow("fixed columns clicked") << QStringList{"1102", "1103", "1104"} << QStringList{"Down"}
                                               << "name clicked";
    }
    void openingGridKeepsEveryTypedAmount()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(QStringList, accounts);
        QFETCH(QStringList, leave);
        QFETCH(QString, start);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
        const QStringList amounts{"1200", "345.6", "78"};
        TBgSbjFm w(fm.get());
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTableView* grid = w.wwDBGrid1;
        const int amount = columnOf(grid, "N_AMT");
        QVERIFY(amount >= 0);
        const QModelIndex first = grid->model()->index(rowOf(grid, accounts[0]), amount);
        if (start == QLatin1String("amount clicked")) {
            clickCell(grid, first);
        } else if (start == QLatin1String("name clicked")) {
            QTableView* fixed = w.FixedGrid;
            const QModelIndex name = fixed->model()->index(first.row(), columnOf(fixed, "SBJ_NAME"));
            const QPoint p = fixed->viewport()->mapToGlobal(fixed->visualRect(name).center());
            xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
            QTRY_COMPARE(QCursor::pos(), p);
            xdo({QStringLiteral("click"), QStringLiteral("1")});
            QTRY_COMPARE(grid->currentIndex(), first);
        } else {
            QCOMPARE(grid->currentIndex(), first);
        }
        QTRY_VERIFY(grid->hasFocus());
        for (const QString& a : amounts) {
            typeKeys(a);
            pressKeys(leave);
        }
        Table& rows = w.import().rows();
        for (int i = 0; i < accounts.size(); ++i) {
            QVERIFY(rows.locate("SBJ_NO", accounts[i]));
            QCOMPARE(rows.field("N_AMT").asFloat(), amounts[i].toDouble());
        }
        port->answer(1);   // leave without saving
    }

    void monthGridKeepsEveryTypedRate_data()
    {
        QTest::addColumn<int>("firstMonth");   // clicked, then typed into up or down
        QTest::addColumn<QStringList>("leave");
        QTest::addColumn<bool>("saveFromLast");   // F11 straight from the last rate typed
        QTest::newRow("Down") << 1 << QStringList{"Down"} << false;
        QTest::newRow("Up") << 3 << QStringList{"Up"} << false;
        // Enter goes on to the month's closing rate, then to the next month.
        QTest::newRow("Enter") << 1 << QStringList{"Return"} << false;
        QTest::newRow("Down, F11 from the last") << 1 << QStringList{"Down"} << true;
    }
    void monthGridKeepsEveryTypedRate()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(int, firstMonth);
        QFETCH(QStringList, leave);
        QFETCH(bool, saveFromLast);
        QTest::failOnWarning(QRegularExpression(QStringLiteral("does not belong to this view")));
        const QStringList rates{"0.1512", "0.1523", "0.1534"};
        fm->action(QStringLiteral("AcdolAc"))->trigger();
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        auto* w = sub ? qobject_cast<TACDOLFm*>(sub->widget()) : nullptr;
        QVERIFY(w);
        QTRY_VERIFY(w->isActiveWindow());
        pressKeys({"F3"});
        QTRY_COMPARE(w->windowTitle(), QStringLiteral("币别建档[编辑中]"));
        QTableView* grid = w->MonthGrid;
        clickCell(grid, grid->model()->index(firstMonth - 1, 1));
        for (const QString& r : rates) {
            typeKeys(r);
            if (!saveFromLast || r != rates.last())
                pressKeys(leave);
        }
        port->answer(1);
        pressKeys({"F11"});
        QTRY_COMPARE(w->windowTitle(), QStringLiteral("币别建档[浏览中]"));
        const ResultSet rs = Query(root->yearDb(), "ACDOL").where(Cond::eq("DOL_NO", "USD")).exec();
        QCOMPARE(rs.size(), 1);
        const int step = firstMonth == 1 ? 1 : -1;
        const bool across = leave == QStringList{"Return"};
        for (int i = 0; i < rates.size(); ++i) {
            const QString field = across ? CurrencyEntryController::RateField(i % 2 == 1, firstMonth + i / 2)
                                         : CurrencyEntryController::RateField(false, firstMonth + i * step);
            QCOMPARE(rs.number(0, field), rates[i].toDouble());
        }
    }
};

QTEST_MAIN(TstX11GridTyping)
#include "tst_x11_gridtyping.moc"
