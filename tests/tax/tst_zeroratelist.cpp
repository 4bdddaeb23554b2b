// The zero-rate sales list: which rows each list type takes, pages of ten
// rows of one export kind, and the grand totals in the first page's letter.
#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/session/Globals.h"
#include "frame/ui/print/ProgramIni.h"
#include "frame/ui/print/TReportFm.h"
#include "support_taxbooks.h"
#include "support/PdfReadBack.h"
#include "tax/ui/TF4I1RDFm.h"
#include "tax/ui/TF4I9RDFm.h"
#include "tax/ZeroRateList.h"

#include <QButtonGroup>
#include <QFile>
#include <QLineEdit>
#include <QPageLayout>
#include <QPrinter>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace taxtest;

namespace {

// The letter's opening sentence up to the first amount. A 24-column amount or 24 blanks must
// follow it, so the checks on both pages share this text and differ only in what comes after.
const QString kSubject = QStringLiteral("主  旨：本公司本期 (月) 共开立适用零税率统一发票销售额为：非经海关出口应附证明文件者新台币");

} // namespace

// init and cleanup open and close the books around each test, so no test sees another's rows.
// iniDir lives as long as the test object, so texts a dialog stores there outlast the books of one
// test.
class TstZeroRateList : public TaxCase {
    Q_OBJECT

    QTemporaryDir iniDir;

    // Writes a TAX00 detail row straight into the year's table. The one date serves as both TAX_DA
    // and CSH_DA, so a test that needs a different export date has to update CSH_DA afterwards.
    // stot stays 0 where the amount doesn't matter.
    void detail(const QString& format, const QString& no, const QDate& date, int bySea, const QString& ouType,
                double stot = 0)
    {
        InsertRow(db, "TAX00", {{"FORMAT", format}, {"TAX_NO", no}, {"TAX_DA", date}, {"BY_SEA_N", bySea},
                                {"OU_TYPE", ouType}, {"STOT", stot}, {"SBJ_AB", QStringLiteral("大同")},
                                {"UNICODE", "04595257"}, {"INV_NAME1", QStringLiteral("货品")}, {"INV_QTY1", "12"},
                                {"CSH_CLA", "G5"}, {"CSH_NO1", "AA12345678"}, {"CSH_DA", date}});
    }

private Q_SLOTS:
    // Set before any dialog is built, so that the texts dialogs remember go to the temporary
    // folder and a stored text from elsewhere can't change the expected defaults.
    void initTestCase() { SetProgramIniDir(iniDir.path()); }
    void cleanupTestCase() { SetProgramIniDir(QString()); }
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    // The expected numbers are compared in order, so these rows fix the sorting as well as the
    // choice. With type 3 the two invoices without a detail row come first, then the detail with
    // OU_TYPE 1, then the one with OU_TYPE 2.
    void listTypesSelect_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("customs without invoice") << 0 << QStringList{};
        QTest::newRow("non-customs with invoice") << 1 << QStringList{"AB00000002", "AB00000001"};
        QTest::newRow("non-customs without invoice") << 2 << QStringList{"A000000001"};
        QTest::newRow("all") << 3 << QStringList{"AB00000005", "AB00000002", "A000000001", "AB00000001"};
    }
    // Each row added differs from a listed one in a single respect. For March, AB00000003 drops
    // out by its format 3, AB00000004 by tax type 1 and AB00000006 by its April date. AB00000005
    // has BY_SEA_N 2, so type 1 leaves it out and type 3 takes it. A000000001 exists only as a
    // TAX00 row, without an invoice, and is what type 2 finds.
    void listTypesSelect()
    {
        QFETCH(int, type);
        QFETCH(QStringList, numbers);
        const QDate d(2026, 3, 10);
        addInvoice(true, "AB00000001", "1", d, 1000, {{"TAXTYPE", "2"}, {"BY_SEA_N", 1}});
        detail("1", "AB00000001", d, 1, "2");
        addInvoice(true, "AB00000002", "1", d, 1000, {{"TAXTYPE", "2"}, {"BY_SEA_N", 1}});   // no detail
        addInvoice(true, "AB00000003", "3", d, 1000, {{"TAXTYPE", "2"}, {"BY_SEA_N", 1}});   // a return
        addInvoice(true, "AB00000004", "1", d, 1000, {{"TAXTYPE", "1"}, {"BY_SEA_N", 1}});   // taxable
        addInvoice(true, "AB00000005", "1", d, 1000, {{"TAXTYPE", "2"}, {"BY_SEA_N", 2}});
        addInvoice(true, "AB00000006", "1", QDate(2026, 4, 1), 1000, {{"TAXTYPE", "2"}, {"BY_SEA_N", 1}});
        detail("A", "A000000001", d, 1, "1", 500);
        QStringList got;
        for (const QVariantMap& r : SelectZeroRateRows(type, QDate(2026, 3, 1), QDate(2026, 3, 31)))
            got << r.value("TAX_NO").toString().trimmed();
        QCOMPARE(got, numbers);
    }

    // Eleven rows are one more than a page of ten holds, so the second page carries a single row.
    // At 1,000 each, the page sums are 10,000 and 1,000 and the grand total is 11,000.
    void elevenRowsGiveTwoPagesAndTheLetterTotals()
    {
        // The number is padded to nine digits, giving A000000001 to A000000011, and the date runs
        // from March 1 to 11, so number and date put the rows in the same order.
        for (int i = 1; i <= 11; ++i)
            detail("A", QStringLiteral("A%1").arg(i, 9, 10, QLatin1Char('0')), QDate(2026, 3, i), 2, "1", 1000);
        const QVector<QVariantMap> rows = SelectZeroRateRows(0, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(rows.size(), 11);
        QCOMPARE(CountZeroRatePages(rows), 2);
        ZeroRateListSettings s;
        s.firstMonth = s.lastMonth = 3;
        s.year = 2026;
        s.addressee = QStringLiteral("稽徵所");
        s.title = QStringLiteral("零税率销售额清单");
        s.companyUnicode = "04595257";
        s.taxNum = "351234567";
        s.companyName = QStringLiteral("栖梧公司");
        InvoiceListText t(ZeroRateListColumns);
        BuildZeroRateList(rows, s, t);
        const QStringList& l = t.Lines();
        // A page is 57 lines, so line n of page 2 is l[57 + n]. The flags run parallel to the
        // lines, which is why the page marks sit at 1 and 58.
        QCOMPARE(l.size(), 57 * 2);
        QCOMPARE(t.Flags()[1], QStringLiteral("NEW"));
        QCOMPARE(t.Flags()[58], QStringLiteral("NEW"));
        // DbcsMid counts columns from 1 and a full-width character takes two, so these positions
        // are print columns and not indexes into the string.
        QCOMPARE(DbcsMid(l[3], 166, 12), QStringLiteral("第  1／2  页"));
        // The year is set as 2026 but printed as a Republic year: 2026 - 1911 = 115.
        QVERIFY(l[5].contains(QStringLiteral("所属年月份： 115 年    3    月")));
        // Slot 1 of page 1: columns as under the heading.
        const QString e = l[13];
        QCOMPARE(DbcsWidth(e), 183);
        QCOMPARE(DbcsMid(e, 1, 12), QStringLiteral("  １  03/01 "));
        QCOMPARE(DbcsMid(e, 13, 10), QString(10, ' '));   // no invoice number for format A
        QCOMPARE(DbcsMid(e, 24, 8), QStringLiteral("大同    "));
        QCOMPARE(DbcsMid(e, 35, 8), QStringLiteral("04595257"));
        QCOMPARE(DbcsMid(e, 57, 8), QStringLiteral("      12"));
        QCOMPARE(DbcsMid(e, 68, 1), QStringLiteral("1"));
        QCOMPARE(DbcsMid(e, 98, 13), QString(13, ' '));
        QCOMPARE(DbcsMid(e, 114, 2), QStringLiteral("G5"));
        QCOMPARE(DbcsMid(e, 132, 13), QStringLiteral("     1,000.00"));
        QCOMPARE(DbcsMid(l[16], 1, 6), QStringLiteral("  ２  "));
        QCOMPARE(DbcsMid(l[16], 181, 3), QStringLiteral(" 审"));
        // Page 2: one row, nine empty slots, the period's page sum.
        QCOMPARE(DbcsMid(l[57 + 13], 132, 13), QStringLiteral("     1,000.00"));
        // An empty slot still prints its number and the closing mark at the right edge: 6 + 174 +
        // 3 columns make the full 183.
        QCOMPARE(l[57 + 16], QStringLiteral("  ２  ") + QString(174, ' ') + QStringLiteral(" 审"));
        QVERIFY(l[57 + 43].endsWith(QStringLiteral("         合 计：") + FormatAmountWidth(18, true, false, 1000, 2) + "  "));
        // Page 1 sums its own ten rows only, 10,000, and not the running total of 11,000.
        QVERIFY(l[43].endsWith(QStringLiteral("         合 计：") + FormatAmountWidth(18, true, false, 10000, 2) + "  "));
        // The grand totals in page 1's letter; page 2's letter keeps its blanks.
        QCOMPARE(t.Flags()[46], QStringLiteral("FIR1"));
        // The first amount is for sales not through customs, the second for those through customs.
        // Every row here has BY_SEA_N 2, so the whole 11,000 falls into the second and the first
        // prints as $0.00 instead of staying blank.
        QCOMPARE(l[46], kSubject + CenterText("$0.00", 24) + QStringLiteral("元，经海关出口免附证明文件者新台币")
                            + CenterText("$11,000.00", 24) + QStringLiteral("元"));
        QCOMPARE(l[48], QString(8, ' ') + QStringLiteral("总计新台币") + CenterText("$11,000.00", 18) + QStringLiteral("元。请  查照。"));
        QCOMPARE(l[50], QStringLiteral("说  明：检附已取得外汇证明文件   11 份，其他证明文件    0 份，请依营业税法第三十九条规定办理退税。"));
        QCOMPARE(l[57 + 46], kSubject + QString(24, ' ') + QStringLiteral("元，经海关出口免附证明文件者新台币") + QString(24, ' ')
                                 + QStringLiteral("元"));
        for (const QString& line : l)
            QVERIFY(DbcsWidth(line) <= 183);

        // CreateReport hands back a plain pointer, which the unique_ptr takes over. BuildList has
        // to run before the pages are counted, printed or saved, since it gives the report its
        // lines.
        std::unique_ptr<TF4I9RFm> fm(CreateReport<TF4I9RFm>());
        fm->BuildList(t);
        QCOMPARE(fm->PageCount(), 2);
        const QString pdf = root->root() + "zero.pdf";
        fm->PrintToPdf(pdf);
        QVERIFY(QFile(pdf).size() > 0);
        const QString xlsx = root->root() + "zero.xlsx";
        fm->SaveAsSheet(xlsx);
        QVERIFY(QFile(xlsx).size() > 0);
    }

    // The export date keeps its day in the form's eight columns (146 to
    // 153, between the rules of its box): a four-digit or a three-digit
    // Republic year drops the separators instead of the day.
    void exportDateKeepsItsDay_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<int>("openYear");
        QTest::addColumn<QDate>("exported");
        QTest::addColumn<QString>("printed");
        // The printed text is eight columns wide in each case. 2026/12/31 would need ten columns
        // and 115/12/31 nine, so both lose their separators, and the seven digits of 1151231 get a
        // blank to fill up. 98/12/31 fits exactly and keeps them.
        QTest::newRow("Gregorian") << false << 2026 << QDate(2026, 12, 31) << "20261231";
        QTest::newRow("Republic year 115") << true << 2026 << QDate(2026, 12, 31) << "1151231 ";
        QTest::newRow("Republic year 98") << true << 2009 << QDate(2009, 12, 31) << "98/12/31";
    }
    void exportDateKeepsItsDay()
    {
        QFETCH(bool, roc);
        QFETCH(int, openYear);
        QFETCH(QDate, exported);
        QFETCH(QString, printed);
        detail("A", "A000000001", QDate(2026, 3, 10), 2, "1", 1000);
        // Only the export date moves. TAX_DA stays on March 10, so the March selection below still
        // finds the row although it was exported in December. The update has no condition, which
        // is enough because the table holds this one row.
        Update(db, "TAX00").set("CSH_DA", exported).exec();
        const QVector<QVariantMap> rows = SelectZeroRateRows(0, QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(rows.size(), 1);
        ZeroRateListSettings s;
        s.firstMonth = s.lastMonth = 3;
        s.year = 2026;
        InvoiceListText t(ZeroRateListColumns);
        // Made before the two globals are changed, so it captures the old year. It also runs when
        // a failing QCOMPARE returns early; otherwise the Republic calendar would carry over into
        // later tests.
        const auto restore = qScopeGuard([year = CurrentYear] {
            UseRocYear = false;
            CurrentYear = year;
        });
        UseRocYear = roc;
        CurrentYear = openYear;
        BuildZeroRateList(rows, s, t);
        const QString e = t.Lines()[13];
        QCOMPARE(DbcsMid(e, 145, 13), QStringLiteral("  ") + printed + QStringLiteral("  ") + QLatin1Char(' '));
        QCOMPARE(DbcsWidth(e), 183);
    }

    // The list layouts give the printer their page: the print dialog and a
    // PDF start on it, the wide zero-rate list on A3 landscape.
    void listsPrintOnTheirLayoutsPage_data()
    {
        QTest::addColumn<bool>("zeroRate");
        QTest::addColumn<QString>("paper");
        QTest::addColumn<bool>("landscape");
        QTest::newRow("零税率销售清单") << true << "A3" << true;
        QTest::newRow("统一发票明细表") << false << "A4" << false;
    }
    void listsPrintOnTheirLayoutsPage()
    {
        QFETCH(bool, zeroRate);
        QFETCH(QString, paper);
        QFETCH(bool, landscape);
        std::unique_ptr<TReportFm> fm;
        // Two short lines are enough, because the test is about the page and not the list's
        // content. The column limit has to suit the report that will take the list.
        InvoiceListText list(zeroRate ? ZeroRateListColumns : InvoiceListText::MaxColumns);
        list.WriteText(0, 0, QStringLiteral("第一行"));
        list.WriteText(1, 0, QStringLiteral("第二行"));
        if (zeroRate) {
            // Held by its own type until BuildList has run, then handed to fm, which owns it from
            // there on. The checks below are then the same for both reports.
            auto* z = CreateReport<TF4I9RFm>();
            z->BuildList(list);
            fm.reset(z);
        } else {
            auto* d = CreateReport<TF4I1RFm>();
            d->BuildList(list);
            fm.reset(d);
        }
        // Read before anything is printed, to show that the layout sets the page by itself and
        // doesn't wait for the PDF to be made.
        const QPageLayout page = fm->GetPrinter()->pageLayout();
        QCOMPARE(page.pageSize().key(), paper);
        QCOMPARE(page.orientation() == QPageLayout::Landscape, landscape);
        const QString pdf = root->root() + "page.pdf";
        fm->PrintToPdf(pdf);
        const QString size = qwtest::PdfInfo(pdf, "Page size");
        QVERIFY2(size.contains("(" + paper + ")"), qPrintable(size));
        // The size reads like "1191 x 842 pts (A3)". Its first three words are "1191 x 842", and
        // splitting them gives width and height; landscape means the width is the larger.
        const QStringList wh = size.section(' ', 0, 2).split(" x ");
        QCOMPARE(wh.value(0).toDouble() > wh.value(1).toDouble(), landscape);
    }

    // The inner block ends the first dialog before the second is built, so the text found in the
    // second can only have come through the ini file. The text is typed with blanks around it and
    // is expected back without them.
    void dialogKeepsTextsAndRefuses()
    {
        {
            TF4I9RDFm dlg;
            dlg.PreviewList = false;
            QCOMPARE(dlg.Edit1->text(), QStringLiteral("财政部台北市国税局______稽徵所"));
            QCOMPARE(dlg.RG1->checkedId(), 3);   // zero rate without invoices is off
            dlg.Edit1->setText(QStringLiteral("  北区稽徵所 "));
            dlg.mkedMonth1->setText("13");
            // Month 13 is refused before any rows are looked for. With 3 to 3 the months pass, and
            // the empty books then give the second refusal.
            QCOMPARE(refusal([&] { dlg.ShowZeroRateList(); }), QStringLiteral("月份须为 1 至 12 的数字!"));
            dlg.mkedMonth1->setText("3");
            dlg.mkedMonth2->setText("3");
            QCOMPARE(refusal([&] { dlg.ShowZeroRateList(); }), QStringLiteral("无任何零税率发票可供列印!"));
        }
        QCOMPARE(ReadIniString("F4I9RDFm", QStringLiteral("零税率销售额清单-Name"), QString()), QStringLiteral("北区稽徵所"));
        TF4I9RDFm again;
        QCOMPARE(again.Edit1->text(), QStringLiteral("北区稽徵所"));
    }
};

// Supplies main together with the application object the dialogs need. The moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TstZeroRateList)
#include "tst_zeroratelist.moc"
