// Cheque overprint: the amount in capitals worked by hand for every zero
// rule, the range compared as text, the Republic dates, and the list of
// cheques that become pages.
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support/PdfReadBack.h"
#include "support_notefixture.h"
#include "treasury/ChequePrint.h"
#include "treasury/ui/TCkpayRFm.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace notetest;

// The tests go from plain functions to printed paper: capitals, range and date text first, then
// the work table filled from notes payable, a single cheque's face, and last a PDF read back page
// by page. The books are opened before and closed after each test and data row, so the notes a
// test needs are added by the test itself through addNotePay. Cheques are picked by a predicate
// that wraps IsChequeInRange, so the text order pinned down in the range test also decides what
// the later tests print. Messages to the user go to the fixture's port and are read from there.
class TstChequePrint : public NoteCase {
    Q_OBJECT

    QStringList rows(Table& t)
    {
        QStringList out;
        // Walks the table's own cursor and leaves it at the end. The rows come out in the table's
        // order, which is what the number order check relies on.
        for (t.first(); !t.eof(); t.next())
            out << t.field("TICKET").asString();
        return out;
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    void capitals_data()
    {
        // The rows wrap their numbers in qint64 because Qt Test checks the type of each streamed
        // value against its column, and a plain int would stop the run.
        QTest::addColumn<qint64>("amount");
        QTest::addColumn<QString>("capitals");
        QTest::newRow("zero") << qint64(0) << "元整";
        QTest::newRow("single digit") << qint64(5) << "伍元整";
        QTest::newRow("a ten keeps its digit") << qint64(10) << "壹拾元整";
        QTest::newRow("tens") << qint64(20) << "贰拾元整";
        // In these rows 零 is written just before a final units digit, once however many zeros
        // stand there: 105 and 1005 both get a single 零.
        QTest::newRow("zero before units") << qint64(105) << "壹佰零伍元整";
        QTest::newRow("zero run before units") << qint64(1005) << "壹仟零伍元整";
        QTest::newRow("no 零 inside") << qint64(1050) << "壹仟伍拾元整";
        // The empty thousands and hundreds leave no mark when a tens digit follows, so 10050 reads
        // 壹万伍拾, while 10001 just below does take a 零.
        QTest::newRow("no 零 after 万") << qint64(10050) << "壹万伍拾元整";
        QTest::newRow("万 then 零") << qint64(10001) << "壹万零壹元整";
        QTest::newRow("every digit") << qint64(12345) << "壹万贰仟叁佰肆拾伍元整";
        QTest::newRow("万 after zeros") << qint64(100000) << "壹拾万元整";
        QTest::newRow("万 and 零") << qint64(1000001) << "壹佰万零壹元整";
        QTest::newRow("亿 alone") << qint64(100000000) << "壹亿元整";
        QTest::newRow("亿 and 万") << qint64(100010000) << "壹亿壹万元整";
        // 105000000 is 1 亿 and 0500 万. The leading zero of the 万 group is dropped without a 零.
        QTest::newRow("亿 then 佰万") << qint64(105000000) << "壹亿伍佰万元整";
        // All four digits of the 万 group are zero here, so the 万 itself has to go as well; a unit
        // written per group regardless would give 壹拾亿万.
        QTest::newRow("ten 亿, no 万") << qint64(1000000000) << "壹拾亿元整";
        QTest::newRow("ten 亿 and units") << qint64(2000000005) << "贰拾亿零伍元整";
        QTest::newRow("largest") << qint64(9999999999) << "玖拾玖亿玖仟玖佰玖拾玖万玖仟玖佰玖拾玖元整";
    }
    void capitals()
    {
        QFETCH(qint64, amount);
        QFETCH(QString, capitals);
        QCOMPARE(AmountToChineseCapitals(amount), capitals);
    }

    void amountsWithoutCapitals_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("has");
        QTest::newRow("whole") << 12345.0 << true;
        QTest::newRow("zero") << 0.0 << true;
        // The highest amount with capitals, the same ten digits as the "largest" row of the
        // capitals test. One more, 1e10, has none.
        QTest::newRow("largest") << 9999999999.0 << true;
        QTest::newRow("cents") << 12345.5 << false;
        QTest::newRow("one cent") << 0.01 << false;
        QTest::newRow("negative") << -100.0 << false;
        QTest::newRow("ten billion") << 1e10 << false;
    }
    void amountsWithoutCapitals()
    {
        QFETCH(double, amount);
        QFETCH(bool, has);
        QCOMPARE(HasChineseCapitals(amount), has);
    }

    void rangeIsComparedAsText_data()
    {
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<bool>("in");
        QTest::newRow("inside") << "A150" << "A100" << "A200" << true;
        QTest::newRow("both ends") << "A100" << "A100" << "A100" << true;
        // By text "A100" sorts before "A99": that range is not empty, the reverse one is.
        QTest::newRow("A100 to A99 by text") << "A100" << "A100" << "A99" << true;
        // The ticket equals the lower end but still fails the upper one: at the second character
        // '9' sorts after '1', so "A99" lies beyond "A100".
        QTest::newRow("A99 to A100 holds nothing") << "A99" << "A99" << "A100" << false;
        QTest::newRow("99 to 100 holds nothing") << "99" << "99" << "100" << false;
        // "1000" follows "100" as its longer form and precedes "200" by its first character, so it
        // is in the range although 1000 is no number between 100 and 200.
        QTest::newRow("text order, not numbers") << "1000" << "100" << "200" << true;
        // An empty upper end does not mean "no limit": any ticket with text sorts after the empty
        // string, so nothing matches. Later tests use this to get an empty list.
        QTest::newRow("empty to") << "A1" << "" << "" << false;
    }
    void rangeIsComparedAsText()
    {
        QFETCH(QString, ticket);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(bool, in);
        QCOMPARE(IsChequeInRange(ticket, from, to), in);
    }

    void republicDates()
    {
        const QDate d(2011, 12, 5);
        // The year is the Gregorian one less 1911, so 2011 gives 100. The two separators are put
        // in as passed, here as runs of blanks that space the parts out.
        QCOMPARE(RepublicDateText(d, QString(6, ' '), QString(6, ' ')), QString("100      12      5"));
        QCOMPARE(RepublicDateText(d, "    ", "   "), QString("100    12   5"));
        // 2006 - 1911 = 95. Neither the year, the month nor the day is padded with zeros.
        QCOMPARE(RepublicDateText(QDate(2006, 3, 7), "/", "/"), QString("95/3/7"));
        // Whatever calendar the company shows.
        UseRocYear = true;
        // With the company calendar switched on the result stays 100/12/5; the 1911 years are
        // taken off once, not twice.
        QCOMPARE(RepublicDateText(d, "/", "/"), QString("100/12/5"));
    }

    // Voided cheques print too; the list follows the number order; a face
    // amount with cents is refused by name and prints nothing.
    void chequesOfTheRangeInNumberOrder()
    {
        // Q003 goes in before Q001 so that the sorted result cannot come from the order of entry.
        addNotePay("Q003", 3000, QDate(2026, 1, 5), QDate(2026, 3, 10));
        addNotePay("Q001", 1000, QDate(2026, 1, 5), QDate(2026, 3, 10), {{"DEL_FLAG", true}});
        addNotePay("Q002", 2000.5, QDate(2026, 1, 5), QDate(2026, 3, 10));
        addNotePay("Q010", 100, QDate(2026, 1, 5), QDate(2026, 3, 10), {{"STATUS", 1}});
        addNotePay("R001", 100, QDate(2026, 1, 5), QDate(2026, 3, 10));
        Table work(nullptr, QString());
        // Four notes fall in the range and three are counted, as Q002 has cents. R001 sorts after
        // "Q999" and is left out by the predicate.
        const int n = BuildChequeWorkTable(work, [](const QString& t) { return IsChequeInRange(t, "Q001", "Q999"); });
        QCOMPARE(n, 3);
        QCOMPARE(rows(work), QStringList({"Q001", "Q003", "Q010"}));
        QVERIFY(port->lastMessage().contains("Q002"));
        port->clear();
        // The same table is filled again on purpose: a build that finds nothing must also clear
        // the rows of the build before it.
        QCOMPARE(BuildChequeWorkTable(work, [](const QString& t) { return IsChequeInRange(t, "Q001", ""); }), 0);
        QVERIFY(work.isEmpty());
    }

    // The vendor name comes from the vendor file; a missing vendor leaves it empty.
    void chequeFaces()
    {
        addNotePay("Q001", 12345, QDate(2026, 1, 5), QDate(2026, 3, 7), {{"PAY0_NO", "150105001"}});
        addNotePay("Q002", 500, QDate(2026, 1, 5), QDate(2026, 3, 7), {{"VDR_AB", QStringLiteral("无名")}});
        const ChequeFace a = ReadChequeFace("Q001");
        QCOMPARE(a.vendorName, QString("中钢公司"));
        QCOMPARE(a.figures, QString("12,345.00"));
        QCOMPARE(a.capitals, QString("壹万贰仟叁佰肆拾伍元整"));
        QCOMPARE(a.issueVoucher, QString("150105001"));
        const ChequeFace b = ReadChequeFace("Q002");
        QVERIFY(b.vendorName.isEmpty());
        // With no vendor name found, the abbreviation stored on the note itself (VDR_AB) stands
        // in.
        QCOMPARE(b.nameOrAbbreviation(), QString("无名"));
    }

    // Two cheques, the second of a vendor missing from the vendor file: two
    // pages per layout, each with its own vendor text, figures, capitals and
    // Republic dates; company and remark on A and B only.
    void layoutsPrintOnePageACheque_data()
    {
        QTest::addColumn<int>("layout");
        QTest::addColumn<QString>("missingVendor");   // what stands for the missing vendor's name
        QTest::newRow("A") << 0 << "";
        QTest::newRow("B") << 1 << "无名";
        QTest::newRow("C") << 2 << "无名";
    }
    void layoutsPrintOnePageACheque()
    {
        QFETCH(int, layout);
        QFETCH(QString, missingVendor);
        CompanyName = QStringLiteral("栖梧示范公司");
        // The due date is the one printed. It is set to 2011, before the issue date, so that page
        // 1 gets the three-digit year 100 and two-digit month 12.
        addNotePay("Q001", 12345, QDate(2026, 1, 5), QDate(2011, 12, 5), {{"PAY0_NO", "150105001"}});
        addNotePay("Q002", 1000001, QDate(2026, 1, 6), QDate(2026, 3, 7), {{"VDR_AB", QStringLiteral("无名")}});
        // Q003 lies outside the range printed below, so a third page would show that the predicate
        // was ignored.
        addNotePay("Q003", 5, QDate(2026, 1, 6), QDate(2026, 3, 7));
        // The casts give the three branches of the conditional one common type, which the language
        // requires; the unique_ptr then owns whichever layout was made.
        std::unique_ptr<TChequeLayout> fm(layout == 0   ? static_cast<TChequeLayout*>(CreateReport<TCkpayRFm>())
                                          : layout == 1 ? static_cast<TChequeLayout*>(CreateReport<TCkpayRFB>())
                                                        : static_cast<TChequeLayout*>(CreateReport<TCkpayR3Fm>()));
        QCOMPARE(fm->BuildChequeWorkTable([](const QString& t) { return IsChequeInRange(t, "Q001", "Q002"); }), 2);
        // The directory and the PDF in it are removed when this object goes out of scope, so all
        // reading back happens inside this test.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("cheques.pdf");
        fm->PrintToPdf(pdf);
        QCOMPARE(qwtest::PdfPageCount(pdf), 2);
        const QString p1 = qwtest::PdfPagePacked(pdf, 1), p2 = qwtest::PdfPagePacked(pdf, 2);
        QVERIFY2(p1.contains("12,345.00") && p1.contains(QStringLiteral("壹万贰仟叁佰肆拾伍元整")), qPrintable(p1));
        QVERIFY2(p2.contains("1,000,001.00") && p2.contains(QStringLiteral("壹佰万零壹元整")), qPrintable(p2));
        // Guards against a field keeping its text from one page to the next.
        QVERIFY(!p1.contains("1,000,001") && !p2.contains("12,345"));
        // The date with its blanks removed: 100 12 5 on page 1, 115 3 7 on page 2.
        QVERIFY2(p1.contains("100125"), qPrintable(p1));
        QVERIFY2(p2.contains("11537"), qPrintable(p2));
        // Layout A carries the date twice, spaced out and with slashes: "100/12/5" does not
        // contain the "100125" looked for above in each layout.
        QCOMPARE(p1.contains("100/12/5"), layout == 0);
        QCOMPARE(p1.contains(QStringLiteral("中钢公司")), true);
        // Layout A prints nothing for a missing vendor, so the check is that the vendor of page 1
        // has not stayed on page 2.
        if (missingVendor.isEmpty())
            QVERIFY(!p2.contains(QStringLiteral("中钢公司")));
        else
            QVERIFY(p2.contains(missingVendor));
        QCOMPARE(p1.contains(QStringLiteral("栖梧示范公司")), layout != 2);
        QCOMPARE(p1.contains(QStringLiteral("禁止背书转让")), layout != 2);
        QCOMPARE(p1.contains("150105001"), layout == 2);
        // Nothing of the title or the footer prints.
        QVERIFY(!p1.contains(QStringLiteral("应付票据套印")));
    }

    void anEmptyRangeHasNothingToPrint()
    {
        // A printable cheque is stored, so the message below results from the range and not from
        // an empty note file.
        addNotePay("Q001", 100, QDate(2026, 1, 5), QDate(2026, 3, 7));
        port->clear();
        PrintChequesLayoutB([](const QString& t) { return IsChequeInRange(t, "Q001", ""); });
        QCOMPARE(port->messages.last(), qMakePair(QString("无任何资料可供列印!"), 2));
    }
};

QTEST_MAIN(TstChequePrint)
#include "tst_chequeprint.moc"
