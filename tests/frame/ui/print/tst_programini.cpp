// The workstation ini texts of the report windows and the voucher printer.
#include "frame/ui/print/ProgramIni.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;

// All tests share one temporary directory, which the ini functions are pointed at. What keeps them
// independent is init removing both ini files before each test and data row.
class TstProgramIni : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    void writeFile(const QString& name, const QByteArray& text)
    {
        // The file is closed when f goes out of scope, so its text is on disk before the test
        // reads it. A failed open leaves only this helper, but still marks the test as failed.
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }

private Q_SLOTS:
    void init()
    {
        SetProgramIniDir(dir.path());
        QFile::remove(dir.filePath("QE7W.Ini"));
        QFile::remove(dir.filePath("QE7WP.INI"));
    }
    // Takes the setting off the temporary directory, which is deleted along with this object.
    void cleanupTestCase() { SetProgramIniDir(QString()); }

    void textsDefaultUntilWrittenAndKeepOtherSections()
    {
        QCOMPARE(ReadIniString("ZCFZSDRPFm", "资产负债表", "会工01表"), QString("会工01表"));
        // The keys differ only by a digit at the end. Writing 资产负债表 below must neither match nor
        // replace 资产负债表1, and the other section has to survive.
        writeFile("QE7W.Ini", "[WORKSTATION]\nNODISK=1\n[ZCFZSDRPFm]\n资产负债表1=补充资料:\n");
        QCOMPARE(ReadIniString("ZCFZSDRPFm", "资产负债表1", ""), QString("补充资料:"));
        QCOMPARE(ReadIniString("ZCFZSDRPFm", "资产负债表2", ""), QString());
        QCOMPARE(ReadIniString("SYFXSDREPFrm", "损益表", "会工02表"), QString("会工02表"));
        QVERIFY(WriteIniString("ZCFZSDRPFm", "资产负债表", "会企01表"));
        // The default passed here differs from the written text, so getting 会企01表 shows that the
        // file was read.
        QCOMPARE(ReadIniString("ZCFZSDRPFm", "资产负债表", "会工01表"), QString("会企01表"));
        QCOMPARE(ReadIniString("WORKSTATION", "NODISK", "0"), QString("1"));
        QCOMPARE(ReadIniString("ZCFZSDRPFm", "资产负债表1", ""), QString("补充资料:"));
    }

    void writingMakesTheFile()
    {
        QVERIFY(WriteIniString("F4I9RDFm", "零税率销售额清单-Name", "财政部台北市国税局______稽徵所"));
        QVERIFY(QFile::exists(dir.filePath("QE7W.Ini")));
        QCOMPARE(ReadIniString("F4I9RDFm", "零税率销售额清单-Name", ""), QString("财政部台北市国税局______稽徵所"));
    }

    // A file an older program wrote in GBK: writing one text keeps every
    // other key with its bytes; 名称 and 名逞 would read as the same text.
    void writingKeepsTheKeysOfAFileThatIsNotUtf8()
    {
        // The literal is split after \xED because a hex escape takes in every hex digit that
        // follows, and the 1 of the key would become part of it.
        const QByteArray gbk = "[ZCFZSDRPFm]\r\n"
                               "\xD7\xCA\xB2\xFA\xB8\xBA\xD5\xAE\xB1\xED" "1=\xB2\xB9\xB3\xE4\r\n"   // 资产负债表1=补充
                               "\xC3\xFB\xB3\xC6=1\r\n"                                      // 名称=1
                               "\xC3\xFB\xB3\xD1=2\r\n";                                     // 名逞=2
        writeFile("QE7W.Ini", gbk);
        QVERIFY(WriteIniString("ZCFZSDRPFm", "资产负债表", "会企01表"));
        QFile f(dir.filePath("QE7W.Ini"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old bytes have to come first and unchanged, with the new key added behind them in
        // UTF-8 and with the file's own CRLF line end. One file thus holds two encodings, and the
        // new key must still be found.
        QCOMPARE(f.readAll(), gbk + "资产负债表=会企01表\r\n");
        QCOMPARE(ReadIniString("ZCFZSDRPFm", "资产负债表", ""), QString("会企01表"));
    }

    void voucherPrinterChangesNothingUnlessInstalled_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::newRow("no file") << QByteArray();
        QTest::newRow("a printer that is not installed") << QByteArray("[PRINTERS]\nPRINTER=没有这台印表机\n");
    }
    void voucherPrinterChangesNothingUnlessInstalled()
    {
        QFETCH(QByteArray, ini);
        // For the "no file" row nothing is written, and init has removed any earlier file.
        if (!ini.isEmpty())
            writeFile("QE7WP.INI", ini);
        QPrinter printer;
        const QString before = printer.printerName();
        // Starts at a value other than -1 to show that the call really sets it. The second call
        // gets that -1 back and must leave the printer alone.
        int saved = 5;
        SelectVoucherPrinter(printer, false, saved);
        QCOMPARE(saved, -1);
        QCOMPARE(printer.printerName(), before);
        SelectVoucherPrinter(printer, true, saved);
        QCOMPARE(printer.printerName(), before);
    }
};

QTEST_MAIN(TstProgramIni)
#include "tst_programini.moc"
