// The voucher windows under a window manager (openbox, on a 1366x768 X
// server of the test's own), with the real keyboard and pointer. A voucher
// saved with F11 from a line's amount cell, then F2, the date and Tab
// through the header into the grid: the account typed at typing speed goes
// into line 1's account cell, in both voucher windows (it once went into
// the amount column as 11,010,101.00). The menu of an amount cell being
// typed in pastes as Ctrl+V does: what is no number is refused in words,
// the cell still open with its amount; a number goes in. An amount cell
// chosen in the main window takes a paste by the keys or by 贴上. 借贷
// clicked just after an amount was typed flips that amount; a click from an
// empty description to the amount, the book having no standard description
// to pick, lands in the amount cell, and the paste after it goes there.
// 速拷 clicked on a line chosen with the pointer among lines added with 增加
// takes the text of the line above it on the screen.
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "support/MainWindowRoad.h"
#include "support/X11Input.h"
#include "support/X11Program.h"
#include "support_voucherfixture.h"
#include "support_voucherwindow.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TAcjrxFm.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include <algorithm>

using namespace qw;
using namespace vouchertest;
using namespace qwtest;

class TstX11VoucherKeys : public vouchertest::VoucherCase {
    Q_OBJECT

    // The voucher window of the one kind or the other, shown.
    static std::unique_ptr<TACJRNFm> shownVoucherWindow(bool debitCredit)
    {
        UseDebitCreditEntry = debitCredit;
        std::unique_ptr<TACJRNFm> w;
        if (debitCredit) {
            auto dc = std::make_unique<TAcjrxFm>();
            dc->dcEntry()->controlItemsDialog = [](ControlItemsRequest&) { return true; };
            w = std::move(dc);
        } else {
            w = std::make_unique<TACJRNFm>();
        }
        w->resize(1000, 560);
        w->show();
        return w;
    }

private Q_SLOTS:
    void init()
    {
        if (ownOpenboxRun())
            openBooks();
    }
    void cleanup()
    {
        if (!ownOpenboxRun())
            return;
        UseDebitCreditEntry = false;
        closeYear();
    }

    void underOpenbox()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager({QStringLiteral("accountTypedAfterTheHeaderGoesToLineOne"),
                                                      QStringLiteral("amountCellsMenuPastesAsCtrlVDoes"),
                                                      QStringLiteral("chosenAmountCellTakesAPaste"),
                                                      QStringLiteral("signClickedJustAfterTheAmountFlipsIt"),
                                                      QStringLiteral("clickFromAnEmptyDescriptionLands"),
                                                      QStringLiteral("fastCopyClickedTakesTheLineAbove")},
                                                     QSize(1366, 768));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void accountTypedAfterTheHeaderGoesToLineOne_data()
    {
        QTest::addColumn<bool>("debitCredit");
        QTest::addColumn<QString>("amount");
        QTest::newRow("signed window") << false << "JRAMT";
        QTest::newRow("debit and credit window") << true << "DEBIT";
    }
    void accountTypedAfterTheHeaderGoesToLineOne()
    {
        if (!ownOpenboxRun())
            QSKIP("run under the window manager only");
        QFETCH(bool, debitCredit);
        QFETCH(QString, amount);
        const std::unique_ptr<TACJRNFm> w = shownVoucherWindow(debitCredit);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->NewAC->trigger();
        typeTwoLinesEndingOnAnAmount(*w, debitCredit, amount);
        LineGrid* grid = w->wwDBGrid1;
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));

        port->answer(1);
        pressKeyWhileRunning(QStringLiteral("F11"));
        QTRY_COMPARE(w->entry()->State(), int(StBrowse));
        pressKeyWhileRunning(QStringLiteral("F2"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->JRN_DAEdit));
        xdoWhileRunning({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                         QStringLiteral("2026/03/15")});
        for (int tabs = 0; tabs < 12 && QApplication::focusWidget() != grid; ++tabs)
            pressKeyWhileRunning(QStringLiteral("Tab"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        xdoWhileRunning({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"),
                         QStringLiteral("6102")});
        pressKeyWhileRunning(QStringLiteral("Tab"));
        grid->settleNow();
        const auto text = [&](const QString& field) {
            return w->gridModel()->index(0, columnOf(*w, field)).data().toString().trimmed();
        };
        QTRY_COMPARE(text("SBJ_NO"), QStringLiteral("6102"));
        QCOMPARE(ParseAmountText(text(amount), -1), 0.0);
        QCOMPARE(grid->currentIndex().row(), 0);
        QVERIFY2(port->messages.size() == 1, qPrintable(port->lastMessage()));   // the save's question
    }

    void amountCellsMenuPastesAsCtrlVDoes()
    {
        if (!ownOpenboxRun())
            QSKIP("run under the window manager only");
        TACJRNFm w;
        w.resize(1000, 560);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        typeCell(w, "SBJ_NO", "6101");
        LineGrid* grid = w.wwDBGrid1;
        grid->setFocus();
        const QModelIndex amount = w.gridModel()->index(0, columnOf(w, "JRAMT"));
        grid->setCurrentIndex(amount);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        xdoWhileRunning({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("250.5")});
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QPointer<QLineEdit> editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QTRY_COMPARE(editor->text(), QStringLiteral("250.5"));
        // Over the whole amount, as a click into it selects it.
        const auto pasteByMenu = [&](const QString& text) {
            QGuiApplication::clipboard()->setText(text);
            editor->selectAll();
            clickWithPointer(editor, QPoint(8, editor->height() / 2), 3);
            QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* paste = nullptr;
            for (QAction* a : menu->actions())
                if (a->text().startsWith(QLineEdit::tr("&Paste")))
                    paste = a;
            QVERIFY(paste);
            clickWithPointer(menu, menu->actionGeometry(paste).center());
            QTRY_VERIFY(!QApplication::activePopupWidget());
        };
        pasteByMenu(QStringLiteral("12abc"));
        QCOMPARE(port->lastMessage(), QStringLiteral("'12abc' 不是有效的数值"));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("250.5"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor.get()));
        pasteByMenu(QStringLiteral("88"));
        QVERIFY(editor);
        QCOMPARE(editor->text(), QStringLiteral("88"));
        pressKeyWhileRunning(QStringLiteral("Return"));
        grid->settleNow();
        QTRY_COMPARE(ParseAmountText(amount.data().toString(), -1), 88.0);
        QCOMPARE(port->messages.size(), 1);
    }

    void chosenAmountCellTakesAPaste_data()
    {
        QTest::addColumn<QString>("how");   // the keys, or 贴上 from the main window's menu
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<double>("kept");
        QTest::addColumn<QString>("message");
        for (const char* how : {"ctrl+v", "贴上"}) {
            QTest::addRow("%s: 123", how) << how << "123" << 123.0 << QString();
            QTest::addRow("%s: 12abc", how) << how << "12abc" << 0.0 << QStringLiteral("'12abc' 不是有效的数值");
        }
    }
    // 凭证作业 in the main window: the amount cell of line 1 clicked with the
    // real pointer (chosen, not typed into), then a paste by the keys or by
    // the main window's 贴上 clicked in its menu: the cell takes it as the
    // same text typed there. Nothing happened once, without a word.
    void chosenAmountCellTakesAPaste()
    {
        if (!ownOpenboxRun())
            QSKIP("run under the window manager only");
        QFETCH(QString, how);
        QFETCH(QString, pasted);
        QFETCH(double, kept);
        QFETCH(QString, message);
        MainWindowRoad road;
        auto* w = qobject_cast<TACJRNFm*>(road.openFromMenu(QStringLiteral("ACJRNAc")));
        QVERIFY(w);
        QTRY_VERIFY(w->isActiveWindow());
        pressKeyWhileRunning(QStringLiteral("F2"));
        QTRY_COMPARE(w->entry()->State(), int(StNew));
        typeCell(*w, "SBJ_NO", "6101");
        LineGrid* grid = w->wwDBGrid1;
        // In the grid already: the date's check is not what is tried here.
        grid->setFocus();
        const QModelIndex amount = w->gridModel()->index(0, columnOf(*w, "JRAMT"));
        clickWithPointer(grid->viewport(), grid->visualRect(amount).center());
        QTRY_COMPARE(grid->currentIndex(), amount);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        port->clear();
        QGuiApplication::clipboard()->setText(pasted);
        if (how == QLatin1String("ctrl+v")) {
            pressKeyWhileRunning(how);
        } else {
            QAction* paste = road.main()->action(QStringLiteral("EditPaste1"));
            QMenuBar* bar = road.main()->menuBar();
            QAction* edit = nullptr;
            for (QAction* a : bar->actions())
                if (a->menu() && a->menu()->actions().contains(paste))
                    edit = a;
            QVERIFY(edit);
            clickWithPointer(bar, bar->actionGeometry(edit).center());
            QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget*>(edit->menu()));
            clickWithPointer(edit->menu(), edit->menu()->actionGeometry(paste).center());
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget())
                    && grid->isAncestorOf(QApplication::focusWidget()));
        QTRY_COMPARE(port->messages.isEmpty() ? QString() : port->lastMessage(), message);
        pressKeyWhileRunning(QStringLiteral("Return"));
        grid->settleNow();
        QTRY_COMPARE(ParseAmountText(amount.data().toString(), -1), kept);
        QCOMPARE(port->messages.size(), message.isEmpty() ? 0 : 1);
        for (int i = 0; i < 4; ++i)
            port->answer(1);   // the voucher given up
    }

    // An amount typed at typing speed, then 借贷 clicked with the pointer
    // 0.4 s later: the amount is taken and flipped by the one click. It was
    // once taken as typed, the flip coming only at a second click.
    void signClickedJustAfterTheAmountFlipsIt()
    {
        if (!ownOpenboxRun())
            QSKIP("run under the window manager only");
        TACJRNFm w;
        w.resize(1000, 560);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.NewAC->trigger();
        typeCell(w, "SBJ_NO", "6101");
        LineGrid* grid = w.wwDBGrid1;
        grid->setFocus();
        const auto amount = [&] {
            return ParseAmountText(w.gridModel()->index(0, columnOf(w, "JRAMT")).data().toString(), -1);
        };
        grid->setCurrentIndex(w.gridModel()->index(0, columnOf(w, "JRAMT")));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        xdoWhileRunning({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), QStringLiteral("250")});
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget()));
        QTRY_COMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("250"));
        QTest::qWait(400);
        QWidget* button = w.ToolBar1->widgetForAction(w.ChgPNAc);
        QVERIFY(button && button->isVisible());
        clickWithPointer(button);
        QTRY_COMPARE(amount(), -250.0);
        QTest::qWait(300);   // nothing typed before comes in after it
        QCOMPARE(amount(), -250.0);
        QCOMPARE(w.CreditLabel->text(), QStringLiteral("250.00"));
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        port->answer(1);
        w.CancelAc->trigger();
    }

    // Line 1's description left empty by a click on its amount with the
    // pointer, in a book without standard descriptions: no picker comes up,
    // the amount cell is current, and Ctrl+V right after the click pastes
    // into it. An empty picker once came up at every click in the line, and
    // took the paste into its search box.
    void clickFromAnEmptyDescriptionLands()
    {
        if (!ownOpenboxRun())
            QSKIP("run under the window manager only");
        TACJRNFm w;
        w.resize(1000, 560);
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // A dialog that comes up is noted and closed, so that the test goes on.
        bool dialogShown = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&dialogShown] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                dialogShown = true;
                modal->close();
            }
        });
        watch.start(100);
        w.NewAC->trigger();
        typeCell(w, "SBJ_NO", "6101");
        LineGrid* grid = w.wwDBGrid1;
        grid->setFocus();
        w.FocusField(QStringLiteral("DSP_NAME"));
        QTRY_COMPARE(w.CurrentField(), QStringLiteral("DSP_NAME"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(grid));
        const QModelIndex amount = w.gridModel()->index(0, columnOf(w, "JRAMT"));
        QGuiApplication::clipboard()->setText(QStringLiteral("88"));
        clickWithPointer(grid->viewport(), grid->visualRect(amount).center());
        pressKeyWhileRunning(QStringLiteral("ctrl+v"));
        QTRY_VERIFY(qobject_cast<QLineEdit*>(QApplication::focusWidget())
                    && grid->isAncestorOf(QApplication::focusWidget()));
        QCOMPARE(grid->currentIndex(), amount);
        QCOMPARE(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QStringLiteral("88"));
        pressKeyWhileRunning(QStringLiteral("Return"));
        grid->settleNow();
        QTRY_COMPARE(ParseAmountText(amount.data().toString(), -1), 88.0);
        QVERIFY(!dialogShown);
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        port->answer(1);
        w.CancelAc->trigger();
    }

    void fastCopyClickedTakesTheLineAbove_data()
    {
        QTest::addColumn<bool>("debitCredit");
        QTest::addColumn<QString>("field");   // the description cell typed, chosen and copied
        QTest::newRow("signed window") << false << "DSP_NAME";
        QTest::newRow("debit and credit window") << true << "REMARK";
    }
    // Lines A, B and C typed with 增加 clicked between them stand C, B, A;
    // B's description cell clicked, then 速拷: B takes C's text, the line
    // above it on the screen (it once took A's, the line typed before it).
    void fastCopyClickedTakesTheLineAbove()
    {
        if (!ownOpenboxRun())
            QSKIP("run under the window manager only");
        QFETCH(bool, debitCredit);
        QFETCH(QString, field);
        const std::unique_ptr<TACJRNFm> w = shownVoucherWindow(debitCredit);
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->NewAC->trigger();
        LineGrid* grid = w->wwDBGrid1;
        TableGridModel* m = w->gridModel();
        // The tool bar lays itself out anew once a new voucher has hidden
        // its browsing actions, the buttons after them moving left: the
        // pointer goes to a button once the bar shows just the actions shown.
        const auto click = [&](QAction* a) {
            QToolBar* bar = w->ToolBar1;
            QTRY_VERIFY(std::all_of(bar->actions().cbegin(), bar->actions().cend(), [bar](QAction* each) {
                const QWidget* b = bar->widgetForAction(each);
                return !b || b->isVisible() == each->isVisible();
            }));
            QWidget* button = bar->widgetForAction(a);
            QVERIFY(button && button->isVisible());
            clickWithPointer(button);
        };
        for (const QString& text : {QStringLiteral("AAA"), QStringLiteral("BBB"), QStringLiteral("CCC")}) {
            if (text != QLatin1String("AAA")) {
                const int rows = m->rowCount();
                click(w->InsertItemAc);
                QTRY_COMPARE(m->rowCount(), rows + 1);
            }
            typeCell(*w, "SBJ_NO", "6101");
            typeCell(*w, field, text);
        }
        const auto shown = [&](int row) { return m->index(row, columnOf(*w, field)).data().toString().trimmed(); };
        QCOMPARE(shown(0), QStringLiteral("CCC"));
        QCOMPARE(shown(1), QStringLiteral("BBB"));
        QCOMPARE(shown(2), QStringLiteral("AAA"));
        const QModelIndex b = m->index(1, columnOf(*w, field));
        clickWithPointer(grid->viewport(), grid->visualRect(b).center());
        QTRY_COMPARE(grid->currentIndex(), b);
        QTRY_COMPARE(m->currentRow(), 1);
        click(w->FastCpAc);
        QTRY_COMPARE(shown(1), QStringLiteral("CCC"));
        QCOMPARE(shown(0), QStringLiteral("CCC"));
        QCOMPARE(shown(2), QStringLiteral("AAA"));
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
        port->answer(1);
        w->CancelAc->trigger();
    }
};

QTEST_MAIN(TstX11VoucherKeys)
#include "tst_x11_voucherkeys.moc"
