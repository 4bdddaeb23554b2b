// Keys go where the window shows the focus, under a window manager (openbox,
// on a 1366x768 X server of the test's own), typed with the real keyboard
// into windows clicked with the real pointer: F3 in the accounting
// parameters, whose fields are all shut while browsing; digits into the
// clicked part of a report's date; a number edit that the full edit before
// it hands the keys to; an amount clicked into, whose text the caret stood
// after; an empty masked edit clicked right of its places; the chart of
// accounts opened from the account picker to add an account; a new
// account's name clicked after its number, whose check fills the name.
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Query.h"
#include "frame/rules/EditMasks.h"
#include "frame/ui/TACCPARFm.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "frame/ui/windows/TwizardFRM.h"
#include "masterdata/ui/TACSBJFm.h"
#include "masterdata/ui/TPkAcsbjFm.h"
#include "reports/general/ui/TF3F2RDNFm.h"
#include "support/DatePartCases.h"
#include "support/MainWindowRoad.h"
#include "support/ModalWatch.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support/X11Input.h"
#include "vouchers/ui/TF1C3DFm.h"

#include <QCursor>
#include <QDateEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QtTest>

using namespace qw;
using namespace qwtest;

namespace {

void typeReal(const QString& text)
{
    xdoWhileRunning({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("--"), text});
}

} // namespace

class TstX11TypingTarget : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<TestPort> port;
    std::unique_ptr<TMainFm> fm;

    static bool ownRun() { return ownOpenboxRun(); }

    // The child window with the keys, in front of the others.
    QWidget* workingChild() const
    {
        QMdiSubWindow* sub = fm->MdiArea->activeSubWindow();
        QWidget* f = QApplication::focusWidget();
        if (!sub || !sub->widget() || !f || !sub->isAncestorOf(f) || QApplication::activeWindow() != fm.get())
            return nullptr;
        return sub->widget();
    }

    // The child window a command just opened (not the guide), waited for.
    QWidget* workingChildOrActive() const
    {
        QMdiSubWindow* sub = nullptr;
        QElapsedTimer t;
        t.start();
        const auto opened = [](QMdiSubWindow* s) {
            return s && s->widget() && s->widget()->objectName() != QLatin1String("wizardFRM");
        };
        while (!opened(sub = fm->MdiArea->activeSubWindow()) && t.elapsed() < 10000)
            QTest::qWait(50);
        return opened(sub) ? sub->widget() : nullptr;
    }

    QByteArray said() const
    {
        QStringList texts;
        for (const auto& m : port->messages)
            texts << m.first;
        QWidget* f = QApplication::focusWidget();
        return (QStringLiteral("keys in %1; said %2")
                    .arg(f ? f->objectName() + QLatin1Char('/') + QString::fromLatin1(f->metaObject()->className())
                           : QStringLiteral("nothing"),
                         texts.join(QLatin1Char('|'))))
            .toUtf8();
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }

    void init()
    {
        if (!ownRun())
            return;
        root = std::make_unique<TestDataRoot>();
        port = std::make_unique<TestPort>();
        QVERIFY(showMainWindowMaximized(fm, root->companyDb(), true));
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
        const QString failed = runUnderWindowManager({QStringLiteral("parametersEditWithF3"),
                                                      QStringLiteral("digitsGoIntoTheClickedPartOfADate"),
                                                      QStringLiteral("numberEditTakesOnlyDigits"),
                                                      QStringLiteral("clickedAmountTakesTheAmountTyped"),
                                                      QStringLiteral("clickedMaskTakesTheKeysTyped"),
                                                      QStringLiteral("accountAddedFromThePickerTakesTheKeys"),
                                                      QStringLiteral("clickedNameTakesTheNameTyped")},
                                                     QSize(1366, 768));
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void parametersEditWithF3_data()
    {
        QTest::addColumn<bool>("clickFirst");
        QTest::newRow("right after opening") << false;
        QTest::newRow("after a click into the window") << true;
    }
    // The accounting parameters, modal, with every field shut while
    // browsing: F3 edits, as in every entry window.
    void parametersEditWithF3()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(bool, clickFirst);
        QString title;
        bool worked = false;
        onModal<TACCPARFm>([&](TACCPARFm* w) {
            worked = true;
            // Closed also when a check below gives up, so that the test goes on.
            const auto closing = qScopeGuard([this, w] {
                port->answer(1);
                w->close();
            });
            QTRY_VERIFY(w->isActiveWindow());
            if (clickFirst)
                clickWithPointer(w->RoleEdits.value(QStringLiteral("SBJ_1101")));
            pressKeyWhileRunning(QStringLiteral("F3"));
            QTRY_VERIFY_WITH_TIMEOUT(w->controller()->State() == StEdit, 5000);
            title = w->windowTitle();
        });
        fm->action(QStringLiteral("AccparAc"))->trigger();
        QVERIFY(worked);
        QVERIFY2(title == QStringLiteral("会计参数档[编辑中]"), said().constData());
    }

    void digitsGoIntoTheClickedPartOfADate_data()
    {
        addDatePartCases();
    }
    // The trial balance's period: a part of a date clicked with the pointer
    // takes the digits typed next (they once left the date as it was).
    void digitsGoIntoTheClickedPartOfADate()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(int, part);
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        fm->action(QStringLiteral("F3F2Ac"))->trigger();
        auto* report = qobject_cast<TF3F2RDNFm*>(workingChildOrActive());
        QVERIFY(report);
        QDateEdit* from = report->DTPicker1;
        from->setDate(QDate(2024, 1, 9));
        QTRY_VERIFY(from->isVisible());
        auto* line = from->findChild<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(line);
        // Where the caret stands before that character, and a little right of it.
        line->setCursorPosition(part);
        const QRect caret = line->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        clickWithPointer(line, caret.center() + QPoint(2, 0));
        QTRY_VERIFY(from->hasFocus());
        typeReal(typed);
        QTRY_COMPARE(from->date(), date);
    }

    // A new voucher: its remark typed full hands the keys on to the number
    // of documents, which takes the digit and refuses the letters and the
    // Chinese character after it (it once took them all and became 0).
    void numberEditTakesOnlyDigits()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        fm->action(QStringLiteral("ACJRNAc"))->trigger();
        auto* voucher = qobject_cast<TOTOMTFm*>(workingChildOrActive());
        QVERIFY(voucher);
        QTRY_VERIFY(workingChild() == voucher);
        pressKeyWhileRunning(QStringLiteral("F2"));
        QTRY_VERIFY2(voucher->windowTitle().endsWith(QStringLiteral("[新增中]")), said().constData());
        auto* remark = voucher->findChild<QwDBEdit*>(acjrn::kRemark);
        auto* pieces = voucher->findChild<QwDBEdit*>(acjrn::kPieces);
        QVERIFY(remark && pieces);
        QVERIFY(remark->columnLimit() > 0);
        QTRY_VERIFY(remark->isEnabled());
        clickWithPointer(remark);
        QTRY_VERIFY2(remark->hasFocus(), said().constData());
        const QString full(remark->columnLimit(), QLatin1Char('r'));
        typeReal(full + QStringLiteral("2ab张"));
        QTRY_VERIFY2(pieces->hasFocus(), said().constData());
        QCOMPARE(remark->text(), full);
        QTRY_COMPARE(pieces->text(), QStringLiteral("2"));
        pressKeyWhileRunning(QStringLiteral("Tab"));
        QTRY_VERIFY(!pieces->hasFocus());
        QCOMPARE(voucher->controller()->Buffer().field(acjrn::kPieces).asInteger(), 2);
        QVERIFY2(port->messages.isEmpty(), said().constData());
    }

    // A new output invoice: its sales amount, showing 0.00, clicked with
    // the pointer (the caret went after the text) and typed into takes the
    // amount typed, and its tax follows (both were 0.00, without a word).
    void clickedAmountTakesTheAmountTyped()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        // The menu has the command shut under the regional switch: its tool
        // box button is shut too, and its hot key opens the window.
        fm->ToolBox->AddToolButton(31, QStringLiteral("销项税额申报档"), QString());
        const int index = int(fm->ToolBox->buttons().size()) - 1;
        QVERIFY(index < 10);
        pressKeyWhileRunning(QStringLiteral("ctrl+%1").arg(index));
        TOTOMTFm* invoices = nullptr;
        QTRY_VERIFY2((invoices = qobject_cast<TOTOMTFm*>(workingChild())) && invoices->objectName() == QLatin1String("TAXOUFm"),
                     said().constData());
        pressKeyWhileRunning(QStringLiteral("F2"));
        QTRY_VERIFY2(invoices->windowTitle().endsWith(QStringLiteral("[新增中]")), said().constData());
        auto* sales = invoices->findChild<QwDBEdit*>(taxou::kStot);
        QVERIFY(sales);
        QTRY_VERIFY(sales->isEnabled());
        QCOMPARE(sales->text(), QStringLiteral("0.00"));
        clickWithPointer(sales);
        QTRY_VERIFY2(sales->hasFocus(), said().constData());
        typeReal(QStringLiteral("100000"));
        pressKeyWhileRunning(QStringLiteral("Tab"));
        QTRY_VERIFY(!sales->hasFocus());
        Table& buffer = invoices->controller()->Buffer();
        QCOMPARE(buffer.field(taxou::kStot).asFloat(), 100000.0);
        QCOMPARE(buffer.field(taxou::kTax).asFloat(), 5000.0);
        QVERIFY2(port->messages.isEmpty(), said().constData());
    }

    void clickedMaskTakesTheKeysTyped_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("edit");   // its object name
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("value");
        QTest::newRow("voucher number of a condition dialog")
            << "F1C3Ac" << "mkedJrnNo" << "261231005" << "261231005";
        QTest::newRow("date of a condition dialog") << "F1C3Ac" << "mkedNewDate" << "20261231" << "2026/12/31";
        QTest::newRow("number of a new account") << "ACSBJAc" << "wwDBEdit1" << "1109" << "1109";
    }
    // An empty masked edit clicked right of its places, where a user clicks
    // to type: the keys typed next fill it from its first place (the caret
    // stood after its last place, and every key was refused).
    void clickedMaskTakesTheKeysTyped()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        QFETCH(QString, command);
        QFETCH(QString, edit);
        QFETCH(QString, typed);
        QFETCH(QString, value);
        fm->action(command)->trigger();
        QWidget* window = workingChildOrActive();
        QVERIFY(window);
        QTRY_VERIFY(workingChild() == window);
        if (auto* entry = qobject_cast<TOTOMTFm*>(window)) {
            pressKeyWhileRunning(QStringLiteral("F2"));
            QTRY_VERIFY2(entry->windowTitle().endsWith(QStringLiteral("[新增中]")), said().constData());
        }
        auto* masked = window->findChild<QLineEdit*>(edit);
        QVERIFY(masked);
        QTRY_VERIFY(masked->isEnabled() && !masked->isReadOnly());
        QVERIFY(!masked->inputMask().isEmpty());
        QCOMPARE(EditMaskText(*masked), QString());
        clickWithPointer(masked, QPoint(masked->width() - 4, masked->height() / 2));
        QTRY_VERIFY2(masked->hasFocus(), said().constData());
        typeReal(typed);
        QTRY_COMPARE(EditMaskText(*masked), value);
    }

    // The account picker's menu adds an account in the chart of accounts:
    // the number typed straight after that window opened goes into its
    // number edit, which shows the focus (it was lost).
    void accountAddedFromThePickerTakesTheKeys()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        bool reached = false;
        QString number;
        onModal<TPkAcsbjFm>([&](TPkAcsbjFm* picker) {
            const auto closing = qScopeGuard([picker] { picker->reject(); });
            QTRY_VERIFY(picker->isActiveWindow());
            onModal<TACSBJFm>([&](TACSBJFm* w) {
                reached = true;
                const auto closing = qScopeGuard([this, w] {
                    for (int i = 0; i < 3; ++i)
                        port->answer(1);
                    w->close();
                });
                // As soon as the window manager has made it the active one.
                QTRY_VERIFY(w->isActiveWindow());
                typeReal(QStringLiteral("1109"));
                QTRY_VERIFY2(EditMaskText(*w->wwDBEdit1) == QStringLiteral("1109"), said().constData());
                QVERIFY(w->wwDBEdit1->hasFocus());
                number = EditMaskText(*w->wwDBEdit1);
            });
            // The menu runs its own loop: its item is clicked from there.
            QTimer menuWatch;
            menuWatch.setInterval(20);
            connect(&menuWatch, &QTimer::timeout, picker, [&menuWatch, picker] {
                if (!picker->PopupMenu1->isVisible())
                    return;
                menuWatch.stop();
                clickWithPointer(picker->PopupMenu1, picker->PopupMenu1->actionGeometry(picker->SbjNewAc).center());
            });
            menuWatch.start();
            // On the account chosen, if the chart has one.
            QTreeWidgetItem* node = picker->TV->currentItem();
            clickWithPointer(picker->TV->viewport(), node ? picker->TV->visualItemRect(node).center() : QPoint(-1, -1), 3);
            QTRY_VERIFY_WITH_TIMEOUT(reached, 20000);
        });
        PickAccount(static_cast<QWidget*>(nullptr));
        QVERIFY2(reached, said().constData());
        QCOMPARE(number, QStringLiteral("1109"));
    }

    // 会计科目 with 1102 on file: 新增, the number clicked and 110201 typed,
    // then the name clicked. The number gives the account 1102's name and
    // category and shows the new account again, which put the keys back on
    // the number: the name typed next went into it, stored as "110201工商".
    // The name clicked takes it.
    void clickedNameTakesTheNameTyped()
    {
        if (!ownRun())
            QSKIP("runs under openbox");
        const auto db = root->yearDb();
        InsertRow(db, acmid::kTable,
                  {{acmid::kMidNo, "11"}, {acmid::kMidName, QStringLiteral("流动资产")}, {acmid::kBigNo, "1"}});
        InsertRow(db, acsbj::kTable,
                  {{acsbj::kSbjNo, "1102"}, {acsbj::kSbjName, QStringLiteral("银行存款")}, {acsbj::kMidNo, "11"},
                   {acsbj::kIsDebit, true}});
        fm->action(QStringLiteral("ACSBJAc"))->trigger();
        auto* w = qobject_cast<TACSBJFm*>(workingChildOrActive());
        QVERIFY(w);
        QTRY_VERIFY(workingChild() == w);
        pressKeyWhileRunning(QStringLiteral("F2"));
        QTRY_VERIFY2(w->windowTitle().endsWith(QStringLiteral("[新增中]")), said().constData());
        QLineEdit* number = w->wwDBEdit1;
        QLineEdit* name = w->wwDBEdit2;
        QTRY_VERIFY(number->isEnabled() && name->isEnabled());
        clickWithPointer(number, QPoint(number->width() - 4, number->height() / 2));
        QTRY_VERIFY2(number->hasFocus(), said().constData());
        typeReal(QStringLiteral("110201"));
        QTRY_COMPARE(EditMaskText(*number), QStringLiteral("110201"));
        clickWithPointer(name);
        QTRY_COMPARE(name->text(), QStringLiteral("银行存款"));
        QTRY_VERIFY2(name->hasFocus(), said().constData());
        QVERIFY(!w->wwDBComboBox1->isEnabled());
        // Letters the X server types without remapping a key for each (Chinese
        // characters typed so are now and then lost on the way, not in the program).
        typeReal(QStringLiteral("ICBC"));
        QTRY_VERIFY2(name->text().endsWith(QStringLiteral("ICBC")), said().constData());
        QCOMPARE(EditMaskText(*number), QStringLiteral("110201"));
        port->answer(1);
        pressKeyWhileRunning(QStringLiteral("F11"));
        QTRY_VERIFY2(w->windowTitle().endsWith(QStringLiteral("[浏览中]")), said().constData());
        const ResultSet rs = Query(db, acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, "110201")).exec();
        QCOMPARE(rs.size(), 1);
        const QString stored = rs.text(0, acsbj::kSbjName);
        QVERIFY2(stored.endsWith(QStringLiteral("ICBC")), qPrintable(stored));
        QCOMPARE(rs.text(0, acsbj::kMidNo), QStringLiteral("11"));
    }
};

QTEST_MAIN(TstX11TypingTarget)
#include "tst_x11_typingtarget.moc"
