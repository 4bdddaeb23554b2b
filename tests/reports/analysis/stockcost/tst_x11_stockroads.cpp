// The stock analysis as a bookkeeper runs it at the end of March, on a real
// X server: from the menu through its options to the preview and its PDF,
// then its cost voucher from the tool bar; both hold the hand-worked
// figures of the goods books (support_stockbooks).
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/stockcost/ui/TF4F2RDNFm.h"
#include "support/MainWindowRoad.h"
#include "support_stockbooks.h"

#include <QDateEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;

class TstX11StockRoads : public QObject {
    Q_OBJECT
    std::unique_ptr<stockbooks::Books> books;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init()
    {
        books = stockbooks::MakeGoodsBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
    }
    void cleanup() { books.reset(); }

    // January to March: P1 closes at 11 / 126.89 (11.54 each), P2 at 2 /
    // 60; the cost of sales 169.29 + 60 + 90 − 13 + 103.82 + 60 = 470.11,
    // which the voucher debits to 5101 and balances.
    void analysisPrintedAndItsCostVoucherWritten()
    {
        MainWindowRoad road;
        auto* w = qobject_cast<TF4F2RDNFm*>(road.openFromMenu("F4F2Ac"));
        QVERIFY(w);
        QCOMPARE(w->DTPicker1->date(), QDate(2026, 1, 1));
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        clickButton(w->bbtnOK);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("stock.pdf");
        QVERIFY(previewToPdf(*books->port, pdf, [&] { w->PreviewBtn->trigger(); }));
        const QString text = pdfPacked(pdf);
        for (const QString& s : {QStringLiteral("进销存分析表"), QStringLiteral("1111.54126.89"),
                                 QStringLiteral("【总计】"), QStringLiteral("470.11")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n") + text));
        QVERIFY2(!text.contains(QStringLiteral("YEAR-CLOSED")), qPrintable(text));

        QVERIFY(w->toJrnAc->isEnabled());
        books->port->answer(1);
        w->toJrnAc->trigger();
        const auto db = DataDatabase().get();
        const ResultSet h = Query(db, "TACJRN").exec();
        QCOMPARE(h.size(), 1);
        const QString no = h.text(0, "JRN_NO");
        QVERIFY(books->port->saw(QStringLiteral("产生暂存凭证 %1 成功").arg(no)));
        const ResultSet l = Query(db, "TACJRM").where(Cond::eq("JRN_NO", no)).orderBy("ITEM").exec();
        QCOMPARE(l.text(0, "SBJ_NO"), QStringLiteral("5101"));
        QCOMPARE(qRound(l.number(0, "JRAMT") * 100), 47011);
        double sum = 0;
        for (int i = 0; i < l.size(); ++i)
            sum += l.number(i, "JRAMT");
        QCOMPARE(qRound(sum * 100), 0);
    }
};

QTEST_MAIN(TstX11StockRoads)
#include "tst_x11_stockroads.moc"
