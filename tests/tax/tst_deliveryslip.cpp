// The media-file delivery slip: the settings kept without the contact
// person, the folder scan against the filing register, and the slip's
// pages of 66 lines with entries in their places.
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "support_taxbooks.h"
#include "tax/DeliverySlip.h"
#include "tax/ui/TF4I7RDFm.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace qw;
using namespace taxtest;

// QTest calls init() and cleanup() around every test function and data row, so each starts with
// its own books and disk folder. A test then pairs files in that folder with COMP_TAX rows.
class TstDeliverySlip : public TaxCase {
    Q_OBJECT

    QString disk;

    // A failed QVERIFY marks the test as failed but returns only from this helper, not from the
    // test that called it.
    void touch(const QString& name)
    {
        QFile f(disk + "/" + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    // The unicode is what ties a row to a file: "10000001" belongs to 10000001.TXT.
    void registered(const QString& unicode, const QString& name, const QString& type)
    {
        InsertRow(db, "COMP_TAX", {{"UNICODE", unicode}, {"TAXNUM", "351234567"}, {"CMPNAME", name}, {"TYPE", type}, {"PIECE", 1}});
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        disk = root->root() + "disk";
        QDir().mkpath(disk);
    }
    void cleanup() { closeBooks(); }

    void entries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("expected");
        // The piece count stands right-aligned in 7 columns, followed by 2 blanks and an empty
        // field of 20.
        const QString tail = QStringLiteral("      1  ") + QString(20, ' ');
        // Chinese characters take two columns, so the 12 characters here need 24 and the first 8
        // fill the 16 exactly.
        QTest::newRow("long name cut at 16") << QStringLiteral("栖梧财务软件股份有限公司") << "X"
                                             << QStringLiteral("12345675 351234567 栖梧财务软件股份 进销") + tail;
        // "A" and seven characters fill 15 columns. The eighth would need columns 16 and 17, so it
        // is dropped whole and a blank fills column 16.
        QTest::newRow("cut inside a character") << QStringLiteral("A栖梧财务软件股份有") << "I"
                                                << QStringLiteral("12345675 351234567 A栖梧财务软件股   进 ") + tail;
        QTest::newRow("short name, output") << QStringLiteral("栖梧") << "O"
                                            << QStringLiteral("12345675 351234567 栖梧              销 ") + tail;
    }
    void entries()
    {
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, expected);
        const QString e = SlipEntryText({{"UNICODE", "12345675"}, {"TAXNUM", "351234567"}, {"CMPNAME", name},
                                         {"TYPE", type}, {"PIECE", 1}});
        QCOMPARE(e, expected);
        // The fields add up to 69 columns, whatever the length of the name; a character count
        // would differ with the number of Chinese characters.
        QCOMPARE(DbcsWidth(e), 8 + 1 + 9 + 1 + 16 + 1 + 4 + 7 + 2 + 20);
    }

    void twentyOneFilesGiveTwoPages()
    {
        // One more than the 20 entries a page holds, which forces a second page. Odd numbers get
        // .TXT and even ones .txt, so both spellings must be found.
        for (int i = 1; i <= 21; ++i) {
            const QString no = QStringLiteral("%1").arg(10000000 + i);
            registered(no, QStringLiteral("公司%1").arg(i), "X");
            touch(no + (i % 2 ? ".TXT" : ".txt"));
        }
        // This file shares its number with a registered .TXT file, and the count of 21 shows that
        // it adds no entry.
        touch("10000001.T02");
        touch("99999999.txt");   // not registered
        touch("1234.txt");
        QCOMPARE(FillSlipLines(disk), 21);
        const QStringList lines = BuildDeliverySlip({QStringLiteral("北区"), QStringLiteral("受托"), "02-1234", "02-5678",
                                                     QStringLiteral("联络人"), "115", "0102"});
        QCOMPARE(lines.size(), 2 * SlipPageLines);
        // The heading must stand at the same places on both pages, so the same checks run with
        // offsets 0 and SlipPageLines.
        for (int top : {0, SlipPageLines}) {
            QCOMPARE(lines[top + 3], QString(13, ' ') + QStringLiteral("北区"));
            QCOMPARE(lines[top + 5], QString(51, ' ') + "02-1234");
            QCOMPARE(lines[top + 6], QString(19, ' ') + QStringLiteral("受托"));
            QCOMPARE(lines[top + 7], QString(51, ' ') + "02-5678");
            QCOMPARE(lines[top + 9], QString(19, ' ') + QStringLiteral("联络人") + QString(29, ' ') + "115  0102");
        }
        QVERIFY(lines[18].startsWith(QString(10, ' ') + "10000001 "));
        // Entries take every second line from 18 on, so the 20th stands on 18 + 19 * 2 = 56, and
        // the 21st opens page two.
        QVERIFY(lines[56].startsWith(QString(10, ' ') + "10000020 "));
        QVERIFY(lines[19].isEmpty());
        QVERIFY(lines[SlipPageLines + 18].startsWith(QString(10, ' ') + "10000021 "));
        QVERIFY(lines[SlipPageLines + 20].isEmpty());

        TF4I7RFm* fm = CreateReport<TF4I7RFm>();
        // Takes ownership at once, so the report is deleted even when a check below fails and
        // returns early.
        std::unique_ptr<TF4I7RFm> keep(fm);
        fm->BuildDeliverySlip(lines);
        QCOMPARE(fm->PageCount(), 2);
        const QString pdf = root->root() + "slip.pdf";
        fm->PrintToPdf(pdf);
        QVERIFY(QFile(pdf).size() > 0);
        const QString xlsx = root->root() + "slip.xlsx";
        fm->SaveAsSheet(xlsx);
        QVERIFY(QFile(xlsx).size() > 0);
    }

    void dialogKeepsSettingsButNotTheContact()
    {
        {
            // This dialog ends with its block, so what the second one shows must have been kept
            // outside the object.
            TF4I7RDFm dlg;
            dlg.PreviewSlip = false;
            dlg.CityEd->setText("E");
            dlg.mkedPlace->setText(QStringLiteral("北区"));
            dlg.mkedContract->setText(QStringLiteral("联络人"));
            QVERIFY(dlg.MakeDeliverySlip().isEmpty());   // no folder: the settings only
            QVERIFY(port->messages.isEmpty());
        }
        QCOMPARE(Query(db, "TXPATCH").select({"CITY"}).scalar().toString(), QStringLiteral("E"));
        // A single record shows that saving did not pile up rows of settings.
        QCOMPARE(Query(db, "TXPATCH").count().scalar().toInt(), 1);
        TF4I7RDFm again;
        QCOMPARE(again.mkedPlace->text(), QStringLiteral("北区"));
        QVERIFY(again.mkedContract->text().isEmpty());

        // A folder without registered files.
        again.PreviewSlip = false;
        again.mkedDriver->setText(disk);
        // The file is there but has no row in COMP_TAX, so no slip comes out. Registering the same
        // number below is the only change before the next call gives a full page for one entry.
        touch("99999999.txt");
        QVERIFY(again.MakeDeliverySlip().isEmpty());
        QCOMPARE(port->lastMessage(), QStringLiteral("无任何档案可供产生递送单"));
        registered("99999999", QStringLiteral("栖梧"), "I");
        QCOMPARE(again.MakeDeliverySlip().size(), SlipPageLines);
        QCOMPARE(Query(db, "TXPATCH").select({"DRIVE"}).scalar().toString(), disk);
    }
};

// With Qt Widgets in the build this macro creates a QApplication, which the dialogs need. The moc
// file is included below because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TstDeliverySlip)
#include "tst_deliveryslip.moc"
