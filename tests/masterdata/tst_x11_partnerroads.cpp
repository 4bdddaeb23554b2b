// A customer and a vendor as a bookkeeper files them, on a real X server:
// the window from the menu, the partner typed into its edits with the
// payment terms from their button, saved, then its label printed from the
// preview to PDF; the label holds what was typed. On a bare X server and
// under a window manager (openbox, an X server of its own).
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/ui/TIVCUSRDFm.h"
#include "masterdata/ui/TIvcusFm.h"
#include "masterdata/ui/TPickPayFm.h"
#include "support/MainWindowRoad.h"
#include "support/TestDataRoot.h"
#include "support/X11Program.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;

class TstX11PartnerRoads : public QObject {
    Q_OBJECT
    std::unique_ptr<TestDataRoot> root;
    std::unique_ptr<TestPort> port;

    static void typeInto(QWidget* w, const QString& name, const QString& text) { qwtest::typeInto(w, name, text); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init()
    {
        root = std::make_unique<TestDataRoot>();
        port = std::make_unique<TestPort>();
        CompanyName = QStringLiteral("栖梧测试公司");
    }
    void cleanup()
    {
        port.reset();
        root.reset();
    }

    // The same road under openbox, where the keys follow the window manager's
    // focus.
    void underAWindowManager()
    {
        if (PrivateDisplay::onOwnScreen())
            QSKIP("this is the run under the window manager");
        const QString failed = qwtest::runUnderWindowManager({QStringLiteral("partnerFiledAndItsLabelPrinted")});
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
    }

    void partnerFiledAndItsLabelPrinted_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("prefix");   // the field names' prefix
        QTest::newRow("customer") << "IvcusAc" << "CUS";
        QTest::newRow("vendor") << "IvvdrAc" << "VDR";
    }
    void partnerFiledAndItsLabelPrinted()
    {
        QFETCH(QString, command);
        QFETCH(QString, prefix);
        const auto db = root->yearDb();
        // One partner filed before: the typed prefix takes the next number.
        InsertRow(db, prefix == "CUS" ? "IVCUS" : "IVVDR",
                  {{prefix + "_NO", "HN0001"}, {prefix + "_AB", QStringLiteral("旧户")}, {"PAY", "A"}});
        MainWindowRoad road;
        auto* w = qobject_cast<TIvcusFm*>(road.openFromMenu(command));
        QVERIFY(w);
        w->NewAC->trigger();
        QVERIFY(w->windowTitle().endsWith(QStringLiteral("[新增中]")));
        typeInto(w, prefix + "_NO", "HN");
        typeInto(w, prefix + "_AB", QStringLiteral("华南"));
        typeInto(w, prefix + "_NAME", QStringLiteral("华南贸易有限公司"));
        typeInto(w, "CONTRACT", QStringLiteral("王五"));
        typeInto(w, "ADDR_2", QStringLiteral("广州市天河路1号"));
        {
            // The terms: "J" with 45 days, from the button.
            WhenModal<TPickPayFm> terms([](TPickPayFm* d) {
                d->typeButton('J')->click();
                QVERIFY(qwtest::typeInto(d->edit("mkedJDay"), "45"));
                QTest::mouseClick(d->bbtnOK, Qt::LeftButton);
            });
            QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
            QTRY_VERIFY(terms.done());
        }
        QCOMPARE(w->findChild<QLineEdit*>("PAY")->text(), QStringLiteral("J:货到 45天T/T"));
        w->SaveAc->trigger();
        QVERIFY2(w->windowTitle().endsWith(QStringLiteral("[浏览中]")), qPrintable(port->lastMessage()));
        const QString table = prefix == "CUS" ? "IVCUS" : "IVVDR";
        const ResultSet rs = Query(db, table).where(Cond::eq(prefix + "_NO", "HN0002")).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, prefix + "_AB"), QStringLiteral("华南"));
        QCOMPARE(rs.text(0, "PAY"), QStringLiteral("J:货到 45天T/T"));

        // 标签: the dialog starts on the partner shown; its OK previews.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("label.pdf");
        WhenModal<TIVCUSRDFm> labels([](TIVCUSRDFm* d) {
            QCOMPARE(d->mked01->text().trimmed(), QStringLiteral("HN0002"));
            QVERIFY(d->rb01->isChecked());
            QTest::mouseClick(d->bbtnOK, Qt::LeftButton);
        });
        QVERIFY(previewToPdf(*port, pdf, [&] { w->PreviewAc->trigger(); }));
        QVERIFY(labels.done());
        QCOMPARE(PdfPageCount(pdf), 1);
        const QString text = PdfPagePacked(pdf, 1);
        QVERIFY2(text.contains(QStringLiteral("TO:华南贸易有限公司王五")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("广州市天河路1号")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("旧户")), qPrintable(text));
    }
};

QTEST_MAIN(TstX11PartnerRoads)
#include "tst_x11_partnerroads.moc"
