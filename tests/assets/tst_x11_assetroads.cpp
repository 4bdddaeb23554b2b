// The month's depreciation as a bookkeeper runs it, on a real X server:
// the asset window from the menu, 提列 for January, 传输 into one voucher,
// then the monthly depreciation report from the menu, previewed and printed
// to PDF; the voucher and the printout hold the hand-worked figures. And the
// acquisition date typed with the keyboard, on a bare X server and under a
// window manager (openbox, an X server of its own).
#include "assets/ui/TF4K2RDNFm.h"
#include "assets/ui/TFXFIXFm.h"
#include "assets/ui/TPosFixDFm.h"
#include "assets/ui/TPsFixDFm.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/TOTOMTFm.h"
#include "support/MainWindowRoad.h"
#include "support/X11Program.h"
#include "support_assetbooks.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;
using namespace assettest;

class TstX11AssetRoads : public AssetCase {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init()
    {
        openBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
    }
    void cleanup()
    {
        ClosingDate = QDate();
        closeYear();
    }

    // The date typed with the keyboard under openbox, where the keys follow
    // the window manager's focus.
    void underAWindowManager()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = runUnderWindowManager({QStringLiteral("acquisitionDateLetsTheKeysGoOn")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void acquisitionDateLetsTheKeysGoOn_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("closing");
        QTest::addColumn<QString>("refusal");   // empty: the date is taken
        const QDate open;
        for (const char* command : {"FxfixAc", "AcadrAc"}) {
            QTest::addRow("%s: a date", command) << command << "2026/03/01" << open << QString();
            QTest::addRow("%s: no date", command) << command << "" << open << QStringLiteral("取得日期 必须输入!");
        }
        // Only the register keeps assets dated in the closed months out.
        QTest::newRow("FxfixAc: after the closing date") << "FxfixAc" << "2026/03/01" << QDate(2026, 2, 28) << QString();
        QTest::newRow("FxfixAc: within the closed months")
            << "FxfixAc" << "2026/02/15" << QDate(2026, 2, 28) << QStringLiteral("错误: 日期 2026/02/28 前之资料已关帐,不可更改!");
    }
    // A new asset's acquisition date, typed key by key and left with Tab:
    // the keys go on to the next input, and what is typed next goes there,
    // not over the date. An empty date, or one in the closed months, keeps
    // the keys in the date with its message.
    void acquisitionDateLetsTheKeysGoOn()
    {
        QFETCH(QString, command);
        QFETCH(QString, typed);
        QFETCH(QDate, closing);
        QFETCH(QString, refusal);
        ClosingDate = closing;
        MainWindowRoad road;
        auto* w = qobject_cast<TOTOMTFm*>(road.openFromMenu(command));
        QVERIFY(w);
        w->NewAC->trigger();
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("[新增中]")));
        auto* date = w->findChild<QLineEdit*>(QStringLiteral("GAIN_DA"));
        QVERIFY(date);
        // New gives the asset number the keys first; it is typed first.
        auto* number = w->findChild<QLineEdit*>(QStringLiteral("FIX_NO"));
        QVERIFY(number);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(number));
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("F9")});
        QTRY_COMPARE(number->text(), QStringLiteral("F9"));
        // The input the keys go to after the date, as Tab takes them.
        QWidget* next = date->nextInFocusChain();
        while (next != date && !(next->isVisible() && next->isEnabled() && (next->focusPolicy() & Qt::TabFocus)))
            next = next->nextInFocusChain();
        QVERIFY(next != date);
        QVERIFY(focusAsTab(date));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(date));
        // Real keys, to the window that has the X focus.
        if (!typed.isEmpty()) {
            xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), typed});
            QTRY_COMPARE(date->text(), typed);
        }
        xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), QStringLiteral("Tab")});
        if (!refusal.isEmpty()) {
            QTRY_VERIFY2(port->saw(refusal), qPrintable(port->lastMessage()));
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(date));
            return;
        }
        const auto where = [&] {
            QWidget* f = QApplication::focusWidget();
            return QStringLiteral("keys in %1 instead of %2; the date reads \"%3\"; said %4")
                .arg(f ? f->objectName() : QStringLiteral("nothing"), next->objectName(), date->text(),
                     port->lastMessage());
        };
        QTRY_VERIFY2(QApplication::focusWidget() == next, qPrintable(where()));
        // The next key goes there too: nothing took the keys back to the date.
        auto* nextEdit = qobject_cast<QLineEdit*>(next);
        QVERIFY(nextEdit);
        xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("60"), QStringLiteral("7")});
        QTRY_VERIFY2(nextEdit->text().contains(QLatin1Char('7')), qPrintable(where() + QLatin1Char(' ') + nextEdit->text()));
        QVERIFY2(QApplication::focusWidget() == next, qPrintable(where()));
        QCOMPARE(date->text(), QStringLiteral("2026/03/01"));
        QCOMPARE(w->controller()->Buffer().field(QStringLiteral("GAIN_DA")).asDate(), QDate(2026, 3, 1));
        QVERIFY2(port->messages.isEmpty(), qPrintable(port->lastMessage()));
    }

    // Straight line over a year: F1 (1,200 less 120 left, department A0)
    // 1,080 / 12 = 90 a month, F2 (2,400 less 120, B0) 2,280 / 12 = 190.
    void monthDepreciatedTransferredAndPrinted()
    {
        addAsset("F1");
        addAsset("F2", {{"O_AMT", 2400.0}, {"DEP_NO", "B0"}});
        MainWindowRoad road;
        auto* w = qobject_cast<TFXFIXFm*>(road.openFromMenu("FxfixAc"));
        QVERIFY(w);
        {
            WhenModal<TPsFixDFm> run([](TPsFixDFm* d) {
                QVERIFY(typeInto(d->mked01, "01"));
                QTest::mouseClick(d->bbtnOK, Qt::LeftButton);
            });
            port->answer(1);   // 是否确定批次提列所有资产?
            w->PsFixAc->trigger();
            QVERIFY(run.done());
            QVERIFY(port->saw(QStringLiteral("是否确定批次提列所有资产?")));
        }
        QVERIFY2(month("F1", 1) == 90.0, qPrintable(port->lastMessage()));
        QCOMPARE(month("F2", 1), 190.0);
        {
            WhenModal<TPosFixDFm> transfer([](TPosFixDFm* d) {
                QVERIFY(typeInto(d->mked01, "01"));
                if (!d->cbCombine->isChecked())
                    QTest::mouseClick(d->cbCombine, Qt::LeftButton);
                QTest::mouseClick(d->bbtnOK, Qt::LeftButton);
            });
            port->answer(1);   // 是否确定批次传输所有凭证?
            w->PosFixAc->trigger();
            QVERIFY(transfer.done());
        }
        QVERIFY2(port->saw(QStringLiteral("共传输至凭证计 2 笔.")), qPrintable(port->lastMessage()));
        const QString no = voucherOf("F1", 1);
        QVERIFY(!no.isEmpty());
        QCOMPARE(voucherOf("F2", 1), no);
        const ResultSet lines = Query(db, "ACJRM").where(Cond::eq("JRN_NO", no)).orderBy("ITEM").exec();
        QCOMPARE(lines.size(), 4);
        // Expense debited and accumulated depreciation credited per department.
        QStringList got;
        for (int i = 0; i < lines.size(); ++i)
            got << QStringLiteral("%1 %2 %3").arg(lines.text(i, "SBJ_NO"), lines.text(i, "DEP_NO")).arg(lines.number(i, "JRAMT"));
        got.sort();
        QCOMPARE(got, (QStringList{"1409 A0 -90", "1409 B0 -190", "6110 A0 90", "6110 B0 190"}));

        auto* r = qobject_cast<TF4K2RDNFm*>(road.openFromMenu("F4K2Ac"));
        QVERIFY(r);
        QVERIFY(typeInto(r->edMonth, "1"));
        clickButton(r->bbtnOK);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("depreciation.pdf");
        QVERIFY(previewToPdf(*port, pdf, [&] { r->PreviewBtn->trigger(); }));
        const QString text = pdfPacked(pdf);
        for (const QString& s : {QStringLiteral("资产F1"), QStringLiteral("资产F2"), QStringLiteral("资产折旧月报表2026年01月"),
                                 QStringLiteral("90.00"), QStringLiteral("190.00"), QStringLiteral("【总计】"),
                                 QStringLiteral("280.00")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n") + text));
    }
};

QTEST_MAIN(TstX11AssetRoads)
#include "tst_x11_assetroads.moc"
