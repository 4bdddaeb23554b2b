// The month rates of 币别建档 typed with the keyboard on a real X server, on
// a bare server and under a window manager (openbox, an X server of its
// own): Right after a typed opening rate goes on to the month's closing
// rate, the two rates typed so are saved, and no cell editor stays open.
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "support/MainWindowRoad.h"
#include "support/X11Program.h"
#include "support_forexfixture.h"
#include "treasury/ui/TACDOLFm.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

using namespace qw;
using namespace qwtest;
using namespace forextest;

class TstX11RateGrid : public ForexCase {
    Q_OBJECT

    static void type(const QString& text)
    {
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), text});
    }
    static void key(const QString& name) { xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), name}); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init() { openForexBooks(); }
    void cleanup() { closeBooks(); }

    void underAWindowManager()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager({QStringLiteral("rightGoesOnToTheClosingRate")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // Typed into January's opening rate, Right, the closing rate: each goes
    // into its own cell (Right once kept the caret in the first, and the
    // second was typed after it: "7.10017.201" 不是有效的数值).
    void rightGoesOnToTheClosingRate()
    {
        MainWindowRoad road;
        auto* w = qobject_cast<TACDOLFm*>(road.openFromMenu(QStringLiteral("AcdolAc")));
        QVERIFY(w);
        w->NewAC->trigger();
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("[新增中]")));
        // New gives the code the keys; a full code goes on to the name.
        auto* code = w->findChild<QLineEdit*>(QStringLiteral("DOL_NO"));
        auto* name = w->findChild<QLineEdit*>(QStringLiteral("DOL_NAME"));
        QVERIFY(code && name);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(code));
        type(QStringLiteral("JPY"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(name));
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage() + " after the code, which reads " + code->text()));
        type(QStringLiteral("YEN"));
        QTRY_COMPARE(name->text(), QStringLiteral("YEN"));
        QTableView* grid = w->MonthGrid;
        QVERIFY(focusAsTab(grid));
        grid->setCurrentIndex(grid->model()->index(0, 1));
        QTRY_VERIFY(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
        type(QStringLiteral("7.1001"));
        key(QStringLiteral("Right"));
        type(QStringLiteral("7.201"));
        key(QStringLiteral("Down"));
        Table& months = *w->entry()->Months();
        const auto january = [&](const char* field) {
            months.first();
            return months.field(QString::fromLatin1(field)).asFloat();
        };
        const auto where = [&] {
            QWidget* f = QApplication::focusWidget();
            return QStringLiteral("keys in %1, grid at %2,%3, January %4 / %5, said %6")
                .arg(f ? QString::fromLatin1(f->metaObject()->className()) + QLatin1Char(' ') + f->objectName()
                       : QStringLiteral("nothing"))
                .arg(grid->currentIndex().row())
                .arg(grid->currentIndex().column())
                .arg(january("RATE"))
                .arg(january("ERATE"))
                .arg(port->lastMessage());
        };
        QTRY_VERIFY2(grid->currentIndex().row() == 1, qPrintable(where()));
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        QCOMPARE(january("RATE"), 7.1001);
        QCOMPARE(january("ERATE"), 7.201);
        port->answer(1);   // 确认保存
        w->SaveAc->trigger();
        QVERIFY2(w->windowTitle().endsWith(QStringLiteral("[浏览中]")), qPrintable(port->lastMessage()));
        // Saved, no cell editor stays open over the rates.
        const auto editorOpen = [grid] {
            for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    return true;
            return false;
        };
        QTRY_VERIFY(!editorOpen());
        const ResultSet rs = Query(db, "ACDOL").where(Cond::eq("DOL_NO", "JPY")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.number(0, "RATE"), 7.1001);
        QCOMPARE(rs.number(0, "ERATE"), 7.201);
    }
};

QTEST_MAIN(TstX11RateGrid)
#include "tst_x11_rategrid.moc"
