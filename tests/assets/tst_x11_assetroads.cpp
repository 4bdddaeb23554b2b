// The month's depreciation as a bookkeeper runs it, on a real X server:
// the asset window from the menu, 提列 for January, 传输 into one voucher,
// then the monthly depreciation report from the menu, previewed and printed
// to PDF; the voucher and the printout hold the hand-worked figures.
#include "assets/ui/TF4K2RDNFm.h"
#include "assets/ui/TFXFIXFm.h"
#include "assets/ui/TPosFixDFm.h"
#include "assets/ui/TPsFixDFm.h"
#include "frame/session/Globals.h"
#include "support/MainWindowRoad.h"
#include "support_assetbooks.h"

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
    void cleanup() { closeYear(); }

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
