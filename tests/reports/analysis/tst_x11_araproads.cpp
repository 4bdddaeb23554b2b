// The receivable statement and the ageing as a bookkeeper prints them, on a
// real X server: from the menu through the options to the preview and its
// PDF, with the figures of the hand-worked receivables (support_arapbooks).
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ui/TF4G1DNFm.h"
#include "support/MainWindowRoad.h"
#include "support_arapbooks.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;

class TstX11ArApRoads : public QObject {
    Q_OBJECT
    std::unique_ptr<arapbooks::Books> books;

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init()
    {
        books = arapbooks::MakeBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        CurrentUserName = QStringLiteral("CLERK");
    }
    void cleanup() { books.reset(); }

    // Open at 30 April: A002 2,000 less 500, B001 800 less 100 red ink,
    // B002 300, ACME's A001 200, 华南东's C001 70 (华南's A001 settled; A003
    // is later): debits 3,270, credits 500, balance 2,770 debit.
    void statementPrintedFromItsPreview()
    {
        MainWindowRoad road;
        auto* w = qobject_cast<TF4G3RDNFm*>(road.openFromMenu("F4G3Ac"));
        QVERIFY(w);
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        clickButton(w->bbtnOK);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("statement.pdf");
        QVERIFY(previewToPdf(*books->port, pdf, [&] { w->PreviewBtn->trigger(); }));
        const QString text = pdfPacked(pdf);
        for (const QString& s : {QStringLiteral("应收帐款对帐单"), QStringLiteral("对帐截止日:2026-04-30"),
                                 QStringLiteral("A0022,000.00"), QStringLiteral("【总计】3,270.00500.00借2,770.00")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n") + text));
        QVERIFY2(!text.contains(QStringLiteral("A003")), qPrintable(text));
    }

    // The same open items by age at 30 April: over 90 days A002's 1,500;
    // 30 to 60 days B001's 700; within 30 days 300 + 200 + 70 = 570.
    void ageingPrintedFromItsPreview()
    {
        MainWindowRoad road;
        auto* w = qobject_cast<TF4G5RDNFm*>(road.openFromMenu("F4G5Ac"));
        QVERIFY(w);
        w->DTPicker1->setDate(QDate(2026, 4, 30));
        clickButton(w->bbtnOK);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("ageing.pdf");
        QVERIFY(previewToPdf(*books->port, pdf, [&] { w->PreviewBtn->trigger(); }));
        const QString text = pdfPacked(pdf);
        for (const QString& s : {QStringLiteral("应收帐款帐龄分析表"), QStringLiteral("90日以上"),
                                 QStringLiteral("C001华南1,500.000.000.000.000.00"),
                                 QStringLiteral("【合计】1,500.000.00700.00570.00570.00")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n") + text));
    }
};

QTEST_MAIN(TstX11ArApRoads)
#include "tst_x11_araproads.moc"
