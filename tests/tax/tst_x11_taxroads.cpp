// The business-tax roads as a bookkeeper takes them, on a real X server,
// with the regional switch on (their menu entries turned off): an invoice
// registered from a voucher's output-tax line, the voucher saved with its
// tax description, and the output-tax check list from the tool box printed
// to PDF; the media filing file made through the tool box into the folder
// typed, its summary shown, and the file holding the hand-worked records.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/TableGridModel.h"
#include "tax/ui/TF4I2RDNFm.h"
#include "tax/ui/TTaxEntryFm.h"
#include "vouchers/ui/TACJRNFm.h"
#include "support/MainWindowRoad.h"
#include "support_taxbooks.h"
#include "tax/ui/TF4I4RDFm.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace qwtest;
using namespace taxtest;

class TstX11TaxRoads : public TaxCase {
    Q_OBJECT
    QString work;

    // The text into the current line's cell, as the cell's editor commits it.
    static bool typeCell(TOTMMFm* w, const QString& field, const QString& text)
    {
        TableGridModel* m = w->gridModel();
        for (int c = 0; c < m->columnCount(); ++c)
            if (m->fieldAt(c) == field) {
                const bool ok = m->setData(m->index(m->currentRow(), c), text, Qt::EditRole);
                w->wwDBGrid1->settleNow();
                return ok;
            }
        return false;
    }
    static void typeInto(QWidget* w, const QString& name, const QString& text) { qwtest::typeInto(w, name, text); }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs the X server"); }
    void init()
    {
        openBooks();
        CompanyName = QStringLiteral("栖梧测试公司");
        work = root->root() + "work/";
        LocalWorkDir = work;
    }
    void cleanup()
    {
        LocalWorkDir.clear();
        closeBooks();
    }

    // A cash sale of 1,000 with 50 output tax: the tax line opens the
    // invoice window with tax 50 and sales 1,000 (20 times the tax); the
    // invoice typed there is saved, the line takes its description, and the
    // check list prints it.
    void invoiceFromAVoucherLineAndItsCheckList()
    {
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "4199"}, {"SBJ_NAME", QStringLiteral("其他收入")}, {"MID_NO", "41"},
                                {"IS_DEBIT", false}});
        MainWindowRoad road;
        auto* w = qobject_cast<TACJRNFm*>(road.openFromMenu("ACJRNAc"));
        QVERIFY(w);
        w->NewAC->trigger();
        // The voucher's date, today, is the invoice's.
        const QDate date = w->entry()->Buffer().field("JRN_DA").asDate();
        QVERIFY(date.isValid());
        QVERIFY(typeCell(w, "SBJ_NO", "1101"));
        QVERIFY(typeCell(w, "JRAMT", "1050"));
        w->InsertItemAc->trigger();
        QVERIFY(typeCell(w, "SBJ_NO", "4199"));
        QVERIFY(typeCell(w, "JRAMT", "-1000"));
        w->InsertItemAc->trigger();
        QVERIFY(typeCell(w, "SBJ_NO", "2264"));
        QVERIFY(typeCell(w, "JRAMT", "-50"));
        bool defaults = false;
        QString refusal;
        WhenModal<TTAXOUFm> invoice([&](TTAXOUFm* t) {
            Table& b = t->controller()->Buffer();
            defaults = b.field("TAX").asFloat() == 50 && b.field("STOT").asFloat() == 1000
                    && b.field("TAX_DA").asDate() == date;
            auto* format = t->findChild<QComboBox*>("FORMAT");
            QVERIFY(focusAsTab(format));
            format->setCurrentIndex(0);
            Q_EMIT format->activated(0);
            typeInto(t, "TAX_NO", "AB00000011");
            typeInto(t, "SBJ_NO", "C00001");
            typeInto(t, "SBJ_AB", QStringLiteral("大同"));
            typeInto(t, "UNICODE", "04595257");
            QVERIFY(focusAsTab(t->findChild<QLineEdit*>("REMARK")));
            port->answer(1);   // 确认保存
            t->SaveAc->trigger();
            // Saved, it closes on its own; still editing, it was refused.
            if (t->isVisible() && !t->windowTitle().endsWith(QStringLiteral("[浏览中]"))) {
                // Refused: what it said, and the window left so the road ends.
                refusal = t->windowTitle() + QLatin1Char(' ') + port->lastMessage();
                port->answer(1);
                t->CancelAc->trigger();
                t->close();
            }
        });
        // On into the line's description, as Tab takes the user there.
        {
            TableGridModel* m = w->gridModel();
            int col = -1;
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->fieldAt(c) == QLatin1String("DSP_NAME"))
                    col = c;
            QVERIFY(col >= 0);
            w->wwDBGrid1->setFocus();
            w->wwDBGrid1->setCurrentIndex(m->index(m->currentRow(), col));
        }
        QTRY_VERIFY(invoice.done());
        QVERIFY2(refusal.isEmpty(), qPrintable(refusal));
        QVERIFY(defaults);
        const QString dsp = QStringLiteral("AB00000011应1大同    04595257Y");
        QCOMPARE(w->entry()->Lines().field("DSP_NAME").asString().trimmed(), dsp);
        port->answer(1);   // 确认保存
        w->SaveAc->trigger();
        QVERIFY2(w->windowTitle().endsWith(QStringLiteral("[浏览中]")), qPrintable(port->lastMessage()));
        const ResultSet line = Query(db, "ACJRM").where(Cond::eq("SBJ_NO", "2264")).exec();
        QCOMPARE(line.size(), 1);
        QCOMPARE(line.text(0, "DSP_NAME").trimmed(), dsp);
        const ResultSet inv = Query(db, "TAXOU").exec();
        QCOMPARE(inv.size(), 1);
        QCOMPARE(inv.text(0, "TAX_NO"), QStringLiteral("AB00000011"));
        QCOMPARE(inv.text(0, "JRN_NO"), line.text(0, "JRN_NO"));
        QCOMPARE(inv.number(0, "STOT"), 1000.0);
        QCOMPARE(inv.number(0, "TAX"), 50.0);

        auto* check = qobject_cast<TF4I2RDNFm*>(road.openFromToolBox(117, QStringLiteral("销项税额检查表")));
        QVERIFY(check);
        check->DTPicker1->setDate(date.addDays(1 - date.day()));
        check->DTPicker2->setDate(date);
        clickButton(check->bbtnOK);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("check.pdf");
        QVERIFY(previewToPdf(*port, pdf, [&] { check->PreviewBtn->trigger(); }));
        const QString text = pdfPacked(pdf);
        for (const QString& s : {QStringLiteral("销项税额检查表"), QStringLiteral("AB00000011"),
                                 QStringLiteral("1,000.00"), QStringLiteral("50.00"), line.text(0, "JRN_NO")})
            QVERIFY2(text.contains(s), qPrintable(s + QStringLiteral("\n") + text));
    }

    // March: a sale of 1,000 (tax 50) to 04595257 and a purchase of 2,000
    // (tax 100) from it; an April sale stays out. Company 12345675, tax
    // registration 351234567, Taiwan year 115 ("B5"), month 03.
    void mediaFileThroughTheToolBox()
    {
        const auto co = root->companyDb();
        const QVariantMap sys{{"UNICODE", "12345675"}, {"TAXNUM", "351234567"}, {"CMPNAME", QStringLiteral("栖梧公司")}};
        if (Query(co, "SYSPAR").exists()) {
            Update u(co, "SYSPAR");
            for (auto it = sys.cbegin(); it != sys.cend(); ++it)
                u.set(it.key(), it.value());
            u.exec();
        } else {
            InsertRow(co, "SYSPAR", sys);
        }
        InsertRow(db, "TXPATCH", {{"CITY", "E"}});
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 2), 1000);
        addInvoice(true, "AB00000003", "1", QDate(2026, 4, 1), 1000);
        addInvoice(false, "CD00000001", "1", QDate(2026, 3, 10), 2000);

        MainWindowRoad road;
        QVERIFY(!road.main()->N5->isEnabled());
        auto* w = qobject_cast<TF4I4RDFm*>(road.openFromToolBox(119, QStringLiteral("进销项税媒体申报")));
        QVERIFY(w);
        w->DTPicker1->setDate(QDate(2026, 3, 1));
        w->DTPicker2->setDate(QDate(2026, 3, 31));
        QTemporaryDir target;
        QVERIFY(qwtest::typeInto(w->edFolder, QDir::toNativeSeparators(target.path())));
        QCOMPARE(w->ComboBox2->currentText(), QStringLiteral("X. 全部发票"));
        // The summary comes up over the dialog; the reader closes it.
        WhenModal<TTotTaxFm> summary([](TTotTaxFm* s) { s->close(); });
        clickButton(w->bbtnOK);
        QTRY_VERIFY(summary.done());
        const QString file = target.filePath("12345675.TXT");
        QVERIFY2(QFile::exists(file), qPrintable(port->lastMessage()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
        const QString six(6, QLatin1Char(' '));
        QCOMPARE(lines, (QStringList{
            "31351234567" "0000001" "B503" "0459525712345675AB00000001000000001000" "1" "0000000050" " " + six + "  ",
            "21351234567" "0000002" "B503" "1234567504595257CD00000001000000002000" "1" "0000000100" "1" + six + "  "}));
    }
};

QTEST_MAIN(TstX11TaxRoads)
#include "tst_x11_taxroads.moc"
