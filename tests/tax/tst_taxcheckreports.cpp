// The output-tax and input-tax check reports on small files worked out by
// hand: error letters, group counts and totals, returns subtracted in the
// grand totals, void invoices listed but not counted, sequence blocks of a
// hundred, and the printout and spreadsheet of the window.
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/TFbaseFrm.h"
#include "support_taxbooks.h"
#include "tax/TaxCheckReports.h"

#include <QtTest>

using namespace qw;
using namespace taxtest;

namespace {

// One report row copied out of the work table. The error letter and flag are trimmed, but data
// keeps its blanks because the tests check columns in it by position.
struct Row {
    QString e, data;
    double stot, tax;
    QString flag;
};

// Walks the whole table from its first row and leaves the cursor past the last, so a test that
// reads the table afterwards has to position it again. STOT and TAX come back as numbers, so a
// title row without amounts reads as 0 here, the same as a real zero.
QList<Row> rowsOfTaxcheckreports(Table& t)
{
    QList<Row> out;
    for (t.first(); !t.eof(); t.next())
        out.append({t.field("E").asString().trimmed(), t.field("DATA").asString(), t.field("STOT").asFloat(),
                    t.field("TAX").asFloat(), t.field("Flag").asString().trimmed()});
    return out;
}

// Builds the DATA text expected of an output document row: the date in columns 0 to 9, the format
// at 11, the ten-character number from 15, then blanks and a right-aligned 0. It begins with a
// digit and ends with one, so trimming the actual text doesn't disturb the comparison.
QString dataOut(const QString& date, const QString& format, const QString& no)
{
    return date + " " + format + "   " + no + "          " + "       0";
}

} // namespace

// Each test files a few invoices, builds a report into a work table and compares its rows in
// order. The sort option decides that order: 2, the default of march(), lists documents by date,
// while 1 lists them by invoice number. Title rows carry the flag NONE, subtotals and totals TOT,
// and document rows a blank flag.
class TstTaxCheckReports : public TaxCase {
    Q_OBJECT

    TaxCheckOptions march(int sort = 2) { return {QDate(2026, 3, 1), QDate(2026, 3, 31), sort}; }

private Q_SLOTS:
    // Qt Test runs init and cleanup around every test function and every data row, so no invoice
    // carries over from one case to the next.
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    void outputReport()
    {
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 1), 1000);
        // The same number and format on a later date: the second one listed gets the letter R, yet
        // both count in the subtotal.
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 2), 1000);
        // A blank UNICODE is an error (U) in format 1. AB00000004 below is blank too, but in
        // format 2 it gets no letter.
        addInvoice(true, "AB00000002", "1", QDate(2026, 3, 3), 200, {{"UNICODE", ""}});
        // TAXTYPE 4 is a void invoice: its row is listed with 300 and 15, but the subtotal stays
        // at 3 documents and 1000 + 1000 + 200 = 2200.
        addInvoice(true, "AB00000003", "1", QDate(2026, 3, 4), 300, {{"TAXTYPE", "4"}});
        addInvoice(true, "AB00000004", "2", QDate(2026, 3, 4), 60, {{"UNICODE", ""}, {"TAX", 3}});
        addInvoice(true, "CD00000001", "3", QDate(2026, 3, 5), 100);
        addInvoice(true, "EF00000001", "7", QDate(2026, 3, 6), 50, {{"TAX", 2.5}});
        // Dated one day past the period, so neither its row nor its 999 may appear.
        addInvoice(true, "GH00000001", "1", QDate(2026, 4, 1), 999);
        Table work(nullptr, QString());
        BuildOutputTaxCheck(work, march(), FormatReportDate);
        const QList<Row> rows = rowsOfTaxcheckreports(work);
        QStringList got;
        // Trimming lets rows of differing indentation be written plainly in the expected list; the
        // indentation itself is checked separately on row 8 at the end.
        for (const Row& r : rows)
            got << QStringLiteral("%1|%2|%3|%4|%5").arg(r.e, r.data.trimmed()).arg(r.stot).arg(r.tax).arg(r.flag);
        const QString sub = QString(10, ' ');
        // The grand total counts 3 + 1 + 1 + 1 = 6 documents and 2 + 1 = 3 errors. The return in
        // format 3 adds to the count although its amounts are subtracted.
        const QStringList expected{
            QStringLiteral("|发票格式：1 :三联式,电子计算机统一发票|0|0|NONE"),
            "|" + dataOut("2026/03/01", "1", "AB00000001") + "|1000|50|",
            "R|" + dataOut("2026/03/02", "1", "AB00000001") + "|1000|50|",
            "U|" + dataOut("2026/03/03", "1", "AB00000002") + "|200|10|",
            "|" + dataOut("2026/03/04", "1", "AB00000003") + "|300|15|",
            QStringLiteral("|错误   2 笔   小 计：") + sub + "          3|2200|110|TOT",
            QStringLiteral("|发票格式：2 :二联式,二联式收银机统一发票|0|0|NONE"),
            "|" + dataOut("2026/03/04", "2", "AB00000004") + "|60|3|",
            QStringLiteral("|小 计：") + sub + "          1|60|3|TOT",
            QStringLiteral("|发票格式：3 :三联式销货退回或折让证明单|0|0|NONE"),
            "|" + dataOut("2026/03/05", "3", "CD00000001") + "|100|5|",
            QStringLiteral("|小 计：") + sub + "          1|100|5|TOT",
            QStringLiteral("|发票格式：7 :特种税额销项凭证|0|0|NONE"),
            "F|" + dataOut("2026/03/06", "7", "EF00000001") + "|50|2.5|",
            QStringLiteral("|错误   1 笔   小 计：") + sub + "          1|50|2.5|TOT",
            // 2200 + 60 - 100 + 50, 110 + 3 - 5 + 2.5
            QStringLiteral("|错误   3 笔   总 计：") + sub + "          6|2210|110.5|TOT",
        };
        QCOMPARE(got, expected);
        // The subtotal's error text holds its place: 15 columns before "小 计".
        QVERIFY(rows[8].data.startsWith(QString(15, ' ') + QStringLiteral("小 计：")));
    }

    // A group title row shows no amounts (it once showed 0.00), where a
    // group of void invoices still totals 0.00.
    void groupTitlesShowNoAmounts_data()
    {
        QTest::addColumn<bool>("output");
        QTest::newRow("output") << true;
        QTest::newRow("input") << false;
    }
    void groupTitlesShowNoAmounts()
    {
        QFETCH(bool, output);
        addInvoice(output, "AB00000001", "1", QDate(2026, 3, 2), 1000);
        // The only document of format 3 is void, so that group has a title, a listed row and a
        // subtotal with nothing to add up.
        addInvoice(output, "CD00000001", "3", QDate(2026, 3, 3), 100, {{"TAXTYPE", "4"}});
        Table work(nullptr, QString());
        if (output)
            BuildOutputTaxCheck(work, march(), FormatReportDate);
        else
            BuildInputTaxCheck(work, march(), FormatReportDate);
        int titles = 0;
        QStringList amounts;
        for (work.first(); !work.eof(); work.next()) {
            const QString stot = work.field("STOT").displayText();
            const QString tax = work.field("TAX").displayText();
            if (work.field("Flag").asString().trimmed() == QLatin1String("NONE")) {
                ++titles;
                // The displayed text has to be compared here, since reading the field as a number
                // gives 0 for an empty amount and for a true zero alike.
                QCOMPARE(stot, QString());
                QCOMPARE(tax, QString());
            } else {
                amounts << stot + "|" + tax;
            }
        }
        // One title for each of the two formats filed, which also proves that the checks inside
        // the loop were reached.
        QCOMPARE(titles, 2);
        QVERIFY2(amounts.contains("1,000.00|50.00"), qPrintable(amounts.join(" ")));
        QVERIFY2(amounts.contains("0.00|0.00"), qPrintable(amounts.join(" ")));   // the void group's subtotal
    }

    // With no document in the period the table stays entirely empty, without titles or a grand
    // total row. The second build goes into the same table.
    void emptyPeriodGivesNoTotal()
    {
        addInvoice(true, "AB00000001", "1", QDate(2026, 4, 1), 1000);
        Table work(nullptr, QString());
        BuildOutputTaxCheck(work, march(), FormatReportDate);
        QCOMPARE(work.recordCount(), 0);
        BuildInputTaxCheck(work, march(), FormatReportDate);
        QCOMPARE(work.recordCount(), 0);
    }

    void inputReport()
    {
        addInvoice(false, "IN00000001", "1", QDate(2026, 3, 2), 1000);
        // An input document belongs to the period it is filed in, not the one it is dated in: this
        // March document filed in 202604 is left out, while the next, dated in February but filed
        // in 202603, is listed first.
        addInvoice(false, "IN00000002", "1", QDate(2026, 3, 10), 500, {{"YYMM", "202604"}});
        addInvoice(false, "IN00000003", "1", QDate(2026, 2, 20), 400, {{"YYMM", "202603"}});
        // Format 9 draws the letter F, as format 7 does in the output report.
        addInvoice(false, "IN00000004", "9", QDate(2026, 3, 3), 100);
        // A UNICODE of seven digits is marked U, so here a filled-in value can be an error too.
        addInvoice(false, "IN00000005", "1", QDate(2026, 3, 4), 300, {{"UNICODE", "1234567"}});
        addInvoice(false, "IN00000006", "3", QDate(2026, 3, 5), 200);
        // Format 2 is split into two groups, each with its own title and subtotals. This document,
        // with no tax and a customs remark, comes under 进口报单, and the next, with tax 3, under 应税,
        // which is printed first.
        addInvoice(false, "IN00000007", "2", QDate(2026, 3, 6), 80, {{"TAX", 0}, {"REMARK", QStringLiteral("*报单")}});
        addInvoice(false, "IN00000008", "2", QDate(2026, 3, 7), 60, {{"TAX", 3}});
        addInvoice(false, "IN00000009", "1", QDate(2026, 3, 8), 700, {{"TAXTYPE", "4"}});
        Table work(nullptr, QString());
        BuildInputTaxCheck(work, march(), FormatReportDate);
        QStringList got;
        // For a document row only the invoice number, columns 18 to 27, is compared; title and
        // total rows are compared whole apart from outer blanks.
        for (const Row& r : rowsOfTaxcheckreports(work))
            got << QStringLiteral("%1|%2|%3|%4|%5").arg(r.e, r.flag == "" ? r.data.mid(18, 10) : r.data.trimmed())
                       .arg(r.stot)
                       .arg(r.tax)
                       .arg(r.flag);
        const QString b19(19, ' ');
        const QString b26(26, ' ');
        // Block 00-03 counts four rows, the void one included, but its amounts are 400 + 1000 +
        // 300 = 1700. An asterisk marks the subtotal of a group containing an error letter, and
        // the grand total as well. The 7 documents are 3 + 1 + 1 + 1 + 1.
        const QStringList expected{
            QStringLiteral("|发票格式：1 :三联式,电子计算机统一发票|0|0|NONE"),
            "|IN00000003|400|20|",
            "|IN00000001|1000|50|",
            "U|IN00000005|300|15|",
            "|IN00000009|700|35|",
            QStringLiteral("|序 00-03 小 计：") + b19 + "          4|1700|85|TOT",
            QStringLiteral("|* 小 计：") + b26 + "          3|1700|85|TOT",
            QStringLiteral("|发票格式：2 :载有税额之其他凭证(含二联收) ==> 应税|0|0|NONE"),
            "|IN00000008|60|3|",
            QStringLiteral("|序 00-00 小 计：") + b19 + "          1|60|3|TOT",
            QStringLiteral("|小 计：") + b26 + "          1|60|3|TOT",
            QStringLiteral("|发票格式：2 :载有税额之其他凭证(含二联收) ==> 进口报单|0|0|NONE"),
            "|IN00000007|80|0|",
            QStringLiteral("|序 00-00 小 计：") + b19 + "          1|80|0|TOT",
            QStringLiteral("|小 计：") + b26 + "          1|80|0|TOT",
            QStringLiteral("|发票格式：3 :三联式进货退出或折让证明单|0|0|NONE"),
            "|IN00000006|200|10|",
            QStringLiteral("|序 00-00 小 计：") + b19 + "          1|200|10|TOT",
            QStringLiteral("|小 计：") + b26 + "          1|200|10|TOT",
            QStringLiteral("|发票格式：9 :海关退还溢缴营业税申报单|0|0|NONE"),
            "F|IN00000004|100|5|",
            QStringLiteral("|序 00-00 小 计：") + b19 + "          1|100|5|TOT",
            QStringLiteral("|* 小 计：") + b26 + "          1|100|5|TOT",
            // 1700 + 60 + 80 - 200 + 100, 85 + 3 + 0 - 10 + 5
            QStringLiteral("|* 总 计：") + b26 + "          7|1740|83|TOT",
        };
        QCOMPARE(got, expected);
        // The void document is listed but not counted: the block counts rows,
        // the subtotal documents.
        work.first();
        // Two rows past the title is IN00000001, second by date. Sequence numbers start at 00, so
        // it shows 01.
        work.moveBy(2);
        QCOMPARE(work.field("DATA").asString().left(18), QStringLiteral("2026/03/02 1   01 "));
        QCOMPARE(work.field("D").asString(), QString("Y"));
    }

    // The 101st document starts a new block after the block row of 100.
    void sequenceBlocksOfAHundred()
    {
        // The dates run out of step with the numbers: document 101 falls on 18 March (101 % 28 =
        // 17 days after the 1st). It comes last only because sort 1 orders by number.
        for (int i = 1; i <= 101; ++i)
            addInvoice(false, QStringLiteral("SQ%1").arg(i, 8, 10, QChar('0')), "5", QDate(2026, 3, 1).addDays(i % 28),
                       10, {{"TAX", 0.5}});
        Table work(nullptr, QString());
        BuildInputTaxCheck(work, march(1), FormatReportDate);
        const QList<Row> rows = rowsOfTaxcheckreports(work);
        // One title, 101 documents, two block rows, the subtotal and the grand total make 106
        // rows.
        QCOMPARE(rows.size(), 1 + 101 + 2 + 1 + 1);
        // Row 0 is the title, so row 100 is the hundredth document, with sequence number 99. The
        // block row follows at 101, and the next document starts again at 00.
        QCOMPARE(rows[100].data.mid(15, 2), QString("99"));
        QCOMPARE(rows[101].data, QStringLiteral("序 00-99 小 计：") + QString(19, ' ') + "        100");
        QCOMPARE(rows[101].stot, 1000.0);
        QCOMPARE(rows[101].tax, 50.0);
        QCOMPARE(rows[102].data.mid(15, 2), QString("00"));
        QCOMPARE(rows[102].data.mid(18, 10), QString("SQ00000101"));
        QCOMPARE(rows[103].data, QStringLiteral("序 00-00 小 计：") + QString(19, ' ') + "          1");
        QCOMPARE(rows[103].stot, 10.0);
        QCOMPARE(rows[104].data.right(11), QString("        101"));
        QCOMPARE(rows[104].stot, 1010.0);
        QCOMPARE(rows[105].stot, 1010.0);
    }

    // A January period takes last year's documents filed in it, also one
    // under the key of a document of this year.
    void priorYearDocumentsOfJanuary()
    {
        // The prior year has a database of its own, so its rows are inserted there directly rather
        // than through addInvoice.
        const QString prior = root->addYear(2025);
        const auto last = Database::open(prior);
        InsertRow(last, "TAXIN", {{"TAX_NO", "PY00000001"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2025, 12, 30)},
                                  {"TAXTYPE", "1"}, {"STOT", 100}, {"TAX", 5}, {"YYMM", "202601"}});
        // Without a filing month a prior-year document is not taken into January.
        InsertRow(last, "TAXIN", {{"TAX_NO", "PY00000002"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2025, 12, 30)},
                                  {"TAXTYPE", "1"}, {"STOT", 100}, {"TAX", 5}, {"YYMM", ""}});
        // Same number, format and date as the prior-year row but another amount. Both must be
        // listed, and the total of 100 + 300 = 400 shows that neither replaced the other.
        addInvoice(false, "PY00000001", "1", QDate(2025, 12, 30), 300, {{"YYMM", "202601"}});
        Table work(nullptr, QString());
        BuildInputTaxCheck(work, {QDate(2026, 1, 1), QDate(2026, 1, 31), 1}, FormatReportDate);
        const QList<Row> rows = rowsOfTaxcheckreports(work);
        QCOMPARE(rows.size(), 1 + 2 + 1 + 1 + 1);
        QCOMPARE(rows[1].data.mid(18, 10), QString("PY00000001"));
        QCOMPARE(rows[2].data.mid(18, 10), QString("PY00000001"));
        QCOMPARE(rows.last().stot, 400.0);
    }
};

QTEST_MAIN(TstTaxCheckReports)
#include "tst_taxcheckreports.moc"
