// On a real X server, from the voucher window of the logged-in company: the
// print action previews the voucher with the layout of JRN_PRN and prints it
// to PDF from the preview, marking it printed; "设计" opens R5 in design mode.
#include "frame/data/Query.h"
#include "frame/ui/print/TPreviewFm.h"
#include "support_voucherfixture.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TAcjrnRFm.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QAction>
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace qw;

// Stores a voucher directly through VoucherWriter, then finds it by number in a TACJRNFm and
// drives that window's own actions. Each action that opens another window is preceded by a timer,
// whose callback works inside the opened window and closes it while trigger() is still running.
// Flags set in those callbacks show afterwards that the window really came up. The books are
// opened and closed around the test by init and cleanup.
class TstX11VoucherPrintWindow : public vouchertest::VoucherCase {
    Q_OBJECT

    QString saveVoucher()
    {
        // The two lines balance, 1500 against -1500; the returned number is the key for every
        // later lookup.
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 3, 15)}, {"ADJUST", "O"}});
        VoucherLineData a, b;
        a.fields = VoucherLine::fromRecord({{"SBJ_NO", "6101"}, {"JRAMT", 1500.0}, {"DEP_NO", "A0"}, {"DSP_NAME", "pens"}});
        b.fields = VoucherLine::fromRecord({{"SBJ_NO", "2101"}, {"JRAMT", -1500.0}, {"DEP_NO", "A0"}, {"DSP_NAME", "owed"}});
        v.lines = {a, b};
        return VoucherWriter().saveNew(v).number;
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeYear(); }

    void printsToPdfAndOpensTheDesigner()
    {
        QTemporaryDir dir;
        Update(db, "ACCPAR").set("JRN_PRN", 3).exec();
        const QString no = saveVoucher();
        TACJRNFm w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(w.entry()->LocateVoucher(no));

        const QString pdf = dir.filePath("voucher.pdf");
        port->answerFile(pdf);
        bool previewed = false;
        // Armed before the trigger because a modal preview holds trigger() until closed. With no
        // preview active after 300 ms, previewed stays false.
        QTimer::singleShot(300, [&] {
            auto* p = qobject_cast<TPreviewFm*>(QApplication::activeModalWidget());
            if (!p)
                return;
            previewed = true;
            p->PrintAc->trigger();
            p->close();
        });
        w.PreviewAc->trigger();
        QVERIFY(previewed);
        QVERIFY(QFile::exists(pdf));
        QProcess text;
        // The final "-" sends the text to standard output, in the encoding decoded below.
        text.start("pdftotext", {"-enc", "UTF-8", pdf, "-"});
        text.waitForFinished(60000);
        const QString t = QString::fromUtf8(text.readAllStandardOutput());
        QVERIFY2(t.contains(no) && t.contains("1,500.00") && t.contains("pens"), qPrintable(t));
        QVERIFY(Query(db, "ACJRN").select({"PRN_OK"}).where(Cond::eq("JRN_NO", no)).scalar().toBool());

        bool designing = false;
        std::function<void()> look;
        int tries = 0;
        // Captures itself by reference to re-arm: at most 50 looks, 100 ms apart, about five
        // seconds.
        look = [&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* r5 = qobject_cast<TAcjrnR5Fm*>(top); r5 && r5->isVisible()) {
                    // Read before the next line switches the mode off.
                    designing = r5->IsDesignMode();
                    r5->SetDesignMode(false);
                    r5->close();
                    return;
                }
            if (++tries < 50)
                QTimer::singleShot(100, look);
        };
        QTimer::singleShot(100, look);
        w.DgnRpAc->trigger();
        QVERIFY(designing);
    }
};

QTEST_MAIN(TstX11VoucherPrintWindow)
#include "tst_x11_voucherprintwindow.moc"
