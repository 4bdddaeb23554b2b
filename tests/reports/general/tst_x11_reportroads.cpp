// The general reports as a bookkeeper prints them, on a real X server: the
// cash book from the menu through its options to the preview and the PDF,
// with the figures of the hand-worked books; and a book long enough for
// several pages, paged through in the preview and printed whole. On a bare
// X server and under a window manager (openbox, an X server of its own).
#include "frame/session/Globals.h"
#include "reports/general/ui/TF3D1RDNFm.h"
#include "support/MainWindowRoad.h"
#include "support/X11Program.h"
#include "support_ledgerbooks.h"

#include <QDateEdit>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>

using namespace qw;
using namespace qwtest;

class TstX11ReportRoads : public QObject {
    Q_OBJECT
    std::unique_ptr<ledgerbooks::Books> books;

    TF3D1RDNFm* cashBook(MainWindowRoad& road, const QDate& from, const QDate& to)
    {
        auto* w = qobject_cast<TF3D1RDNFm*>(road.openFromMenu("F3D1Ac"));
        if (!w)
            return nullptr;
        w->DTPicker1->setDate(from);
        w->DTPicker2->setDate(to);
        clickButton(w->bbtnOK);
        return w;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init()
    {
        books = ledgerbooks::MakeBooks();
        ledgerbooks::AddCashBooks(*books);
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
    }
    void cleanup() { books.reset(); }

    // The paging keys go to the active window: the same under openbox.
    void underAWindowManager()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = qwtest::runUnderWindowManager({QStringLiteral("longBookPagedAndPrintedWhole")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    // May on 1001: opening 2,000 (C1 2,000, C2 −500 + 500 within the
    // account), in 800 + 300 + 150 + 50 − 300 = 1,000, out 120 + 100 red = 220.
    void cashBookPrintedFromItsPreview()
    {
        MainWindowRoad road;
        TF3D1RDNFm* w = cashBook(road, QDate(2026, 5, 1), QDate(2026, 5, 31));
        QVERIFY(w);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("cash.pdf");
        QVERIFY(previewToPdf(*books->port, pdf, [&] { w->runAction(w->PreviewBtn); }));
        const QString text = pdfPacked(pdf);
        for (const QString& s : {QStringLiteral("现金簿"), QStringLiteral("栖梧测试公司"),
                                 QStringLiteral("会计科目:(1001)库存现金会计期间:2026-05-01至2026-05-31"),
                                 QStringLiteral("2026-05-01【期初余额】2,000.00"),
                                 QStringLiteral("260512001冲销多付-100.002,780.00"),
                                 QStringLiteral("2026-05-31【本期合计】1,000.00220.00")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n") + text));
    }

    // Sixty receipts of 10.00 in June, two or three a day with the day's
    // total: the preview pages through them, the PDF holds every page, and
    // the last closes with 600.00 on the opening of 2,780.00 (the end of
    // May), 3,380.00.
    void longBookPagedAndPrintedWhole()
    {
        ledgerbooks::AddJuneReceipts();
        MainWindowRoad road;
        TF3D1RDNFm* w = cashBook(road, QDate(2026, 6, 1), QDate(2026, 6, 30));
        QVERIFY(w);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("long.pdf");
        int pages = 0;
        QStringList shown;
        // Page Down to the end, as the reader does.
        const auto paging = [&](QWidget* preview) {
            auto* p = qobject_cast<TRepPreviewFm*>(preview);
            if (!p)
                return;
            p->activateWindow();
            if (!QTest::qWaitForWindowActive(p))
                return;
            // The keys are the preview's once its window has them.
            QElapsedTimer t;
            t.start();
            while (!p->isAncestorOf(QApplication::focusWidget()) && t.elapsed() < 5000)
                QTest::qWait(20);
            for (int i = 0; i < p->pageCount(); ++i) {
                shown << p->pageText();
                // As from the keyboard: through the window, where shortcuts are resolved.
                QTest::keyClick(p->windowHandle(), Qt::Key_PageDown);
            }
        };
        QVERIFY(previewToPdf(*books->port, pdf, [&] { w->runAction(w->PreviewBtn); }, &pages, paging));
        QVERIFY2(pages >= 2, qPrintable(QString::number(pages)));
        QCOMPARE(PdfPageCount(pdf), pages);
        const QString first = PdfPagePacked(pdf, 1);
        QVERIFY2(first.contains(QStringLiteral("2026-06-01【期初余额】2,780.00")), qPrintable(first));
        const QString last = PdfPagePacked(pdf, pages);
        QVERIFY2(last.contains(QStringLiteral("【本期合计】600.00")), qPrintable(last));
        QVERIFY2(last.contains(QStringLiteral("3,380.00")), qPrintable(last));
        // Every receipt printed once.
        const QString all = pdfPacked(pdf);
        for (int i = 1; i <= 60; ++i)
            QVERIFY2(all.count(QStringLiteral("收现%1").arg(i) + QStringLiteral("10.00")) == 1, qPrintable(QString::number(i)));
        QCOMPARE(shown.size(), pages);
        QCOMPARE(shown.first(), QStringLiteral("第 1 页 / 共 %1 页").arg(pages));
        QCOMPARE(shown.last(), QStringLiteral("第 %1 页 / 共 %1 页").arg(pages));
    }
};

QTEST_MAIN(TstX11ReportRoads)
#include "tst_x11_reportroads.moc"
