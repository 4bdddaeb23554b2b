// Copying invoices to another company, and the zero-rate rows: their keys,
// the month list and the detail controller.
#include "frame/session/CompanyYear.h"
#include "frame/data/FieldDefs.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "support/TestCompanies.h"
#include "support_taxbooks.h"
#include "tax/TaxTransfer.h"
#include "tax/ZeroRate.h"

#include <QtTest>

using namespace qw;
using namespace taxtest;

// Company 001 has the open books and is the source of every copy; company 002 is the target, and
// the tests look into it through a second database connection held in other.
class TstTaxCopy : public TaxCase {
    Q_OBJECT

    std::shared_ptr<Database> other;

    // The folder name is checked because the tests open the target by folder, not by company
    // number. QCOMPARE returns from the function it stands in, which therefore has to be void.
    void addCompany(const QString& no, const QString& folder, int year)
    {
        QCOMPARE(qwtest::MakeCompany(no, "公司" + no, QDate(year, 1, 1)), folder);
    }
    // Counts rows in the target company; without a condition it counts the whole table.
    int countIn(const QString& table, const Cond& where = Cond())
    {
        return Query(other, table).count().where(where).scalar().toInt();
    }

private Q_SLOTS:
    // The books come first, since the companies are set up beside them, and the target can be
    // opened only once its 2026 data exists.
    void init()
    {
        openBooks();
        qwtest::ListOwnCompany(*root);
        addCompany("002", "CO000002", 2026);
        // Has data for 2025 only, which makes it the target that must be refused while 2026 is
        // open.
        addCompany("003", "CO000003", 2025);
        other = Database::open(YearDataDir("CO000002", 2026));
        // Four output invoices, two of them zero-rate with details; the
        // range AB00000002 .. AB00000004 takes three.
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 1), 100);
        addInvoice(true, "AB00000002", "1", QDate(2026, 3, 2), 200, {{"TAXTYPE", "2"}});
        addInvoice(true, "AB00000003", "2", QDate(2026, 3, 3), 300);
        addInvoice(true, "AB00000004", "1", QDate(2026, 3, 4), 400, {{"TAXTYPE", "2"}});
        // The two detail rows differ in OU_TYPE, so a copied row can be told from the other by its
        // value.
        InsertRow(db, "TAX00", {{"FORMAT", "1"}, {"TAX_NO", "AB00000002"}, {"OU_TYPE", "1"}});
        InsertRow(db, "TAX00", {{"FORMAT", "1"}, {"TAX_NO", "AB00000004"}, {"OU_TYPE", "2"}});
    }
    // The hold on the target's database is let go before the books are closed.
    void cleanup()
    {
        other.reset();
        closeBooks();
    }

    // Counts: three invoices and two rows copied; a second run without
    // overwrite writes none, with overwrite all again.
    void outputRangeWithItsZeroRateRows()
    {
        const TaxCopyTarget t = TaxCopyCompany("002");
        QCOMPARE(t.dbDir, QString("CO000002"));
        QStringList seen;
        // The callback is told each invoice number in order, including AB00000003, which has no
        // zero-rate row. Hence three calls but a zero-rate count of 2.
        TaxCopyCount n = CopyOutputInvoices(t, "AB00000002", "AB00000004", true,
                                            [&](const QString& no) { seen << no; });
        QCOMPARE(n.invoices, 3);
        QCOMPARE(n.zeroRate, 2);
        QCOMPARE(seen, (QStringList{"AB00000002", "AB00000003", "AB00000004"}));
        QCOMPARE(countIn("TAXOU"), 3);
        QCOMPARE(Query(other, "TAXOU").select({"STOT"}).where(Cond::eq("TAX_NO", "AB00000003")).scalar().toDouble(), 300.0);
        QCOMPARE(Query(other, "TAX00").select({"OU_TYPE"}).where(Cond::eq("TAX_NO", "AB00000004")).scalar().toString(),
                 QString("2"));

        n = CopyOutputInvoices(t, "AB00000002", "AB00000004", false);
        QCOMPARE(n.invoices, 0);
        QCOMPARE(n.zeroRate, 0);

        // Overwrite brings the source's values back over a changed target.
        Update(other, "TAXOU").set("STOT", 1).where(Cond::eq("TAX_NO", "AB00000003")).exec();
        // The range now starts one lower: AB00000001 is new and the other two are overwritten,
        // giving 3 invoices and 4 on file. Only AB00000002 has a detail row in this range, so the
        // zero-rate count is 1.
        n = CopyOutputInvoices(t, "AB00000001", "AB00000003", true);
        QCOMPARE(n.invoices, 3);
        QCOMPARE(n.zeroRate, 1);
        QCOMPARE(countIn("TAXOU"), 4);
        QCOMPARE(Query(other, "TAXOU").select({"STOT"}).where(Cond::eq("TAX_NO", "AB00000003")).scalar().toDouble(), 300.0);
    }

    // Without overwrite an invoice on file is skipped, but its missing row goes.
    void skippedInvoiceStillTakesItsRow()
    {
        const TaxCopyTarget t = TaxCopyCompany("002");
        QCOMPARE(CopyOutputInvoices(t, "AB00000002", "AB00000002", true).invoices, 1);
        // An empty condition removes every detail row in the target and leaves the invoice, so the
        // next run finds one without the other.
        DeleteRows(other, "TAX00", Cond());
        const TaxCopyCount n = CopyOutputInvoices(t, "AB00000002", "AB00000002", false);
        QCOMPARE(n.invoices, 0);
        QCOMPARE(n.zeroRate, 1);
        // A range whose start lies after its end copies nothing, even with overwrite on.
        QCOMPARE(CopyOutputInvoices(t, "AB00000009", "AB00000001", true).invoices, 0);
    }

    void inputByDepartment_data()
    {
        QTest::addColumn<QString>("department");
        QTest::addColumn<QStringList>("copied");
        QTest::newRow("department A0") << "A0" << QStringList{"IN00000002"};
        // An empty department doesn't mean all departments: IN00000002, which belongs to A0, must
        // stay behind.
        QTest::newRow("no department") << "" << QStringList{"IN00000001", "IN00000003"};
    }
    void inputByDepartment()
    {
        QFETCH(QString, department);
        QFETCH(QStringList, copied);
        addInvoice(false, "IN00000001", "1", QDate(2026, 3, 1), 100);
        addInvoice(false, "IN00000002", "1", QDate(2026, 3, 1), 100, {{"DEP_NO", "A0"}});
        addInvoice(false, "IN00000003", "2", QDate(2026, 3, 1), 100, {{"DEP_NO", ""}});
        const TaxCopyTarget t = TaxCopyCompany("002");
        QCOMPARE(CopyInputInvoices(t, department, false), copied.size());
        // The second run finds the same invoices already in the target and, without overwrite,
        // counts none.
        QCOMPARE(CopyInputInvoices(t, department, false), 0);
        const ResultSet rs = Query(other, "TAXIN").select({"TAX_NO"}).orderBy("TAX_NO").exec();
        QStringList got;
        for (int i = 0; i < rs.size(); ++i)
            got << rs.text(i, "TAX_NO");
        QCOMPARE(got, copied);
    }

    void targetChecks_data()
    {
        QTest::addColumn<QString>("company");
        QTest::addColumn<QString>("message");
        QTest::newRow("the open company") << "001" << "传输公司不能为当前公司!";
        QTest::newRow("company without the year") << "003" << "传输公司没有 2026 年度之资料, 无法传输!";
    }
    void targetChecks()
    {
        QFETCH(QString, company);
        QFETCH(QString, message);
        // The target is looked up inside the lambda, so a refusal is caught whether it comes from
        // the lookup or from the copy.
        QCOMPARE(refusal([&] { CopyOutputInvoices(TaxCopyCompany(company), "A", "Z", true); }), message);
    }

    // Keys of rows without invoice: ten characters, never one on file.
    void zeroRateKeys()
    {
        // The current user's record number is a global, so it is set for this test and put back to
        // 0 at the end.
        CurrentUserRecNo = 1;
        QSet<QString> keys;
        for (int i = 0; i < 20; ++i) {
            const QString k = MakeZeroRateKey();
            QCOMPARE(k.size(), 10);
            // The key opens with the last digit of the current year: for 2026 that is 6 + 1 + 47 =
            // 54, the character code of "6".
            QCOMPARE(int(k.at(0).unicode()), QDate::currentDate().year() % 10 + 1 + 47);
            QVERIFY(!keys.contains(k));
            keys.insert(k);
            // Each key is put on file before the next is made, so that later keys have to differ
            // from stored ones too.
            InsertRow(db, "TAX00", {{"FORMAT", "A"}, {"TAX_NO", k}});
        }
        CurrentUserRecNo = 0;
    }

    // The month list: rows of their own only with TAX00_ON, invoices
    // without details only then too, returns never.
    void monthList_data()
    {
        QTest::addColumn<bool>("withoutInvoice");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("TAX00_ON off") << false << QStringList{"1AB00000002:1", "1AB00000004:2"};
        // The list runs by date: 2 March, the invoice-less row of 3 March, then 4 and 5 March. The
        // last entry ends in a bare colon because that invoice has no detail row to give an
        // OU_TYPE.
        QTest::newRow("TAX00_ON on") << true
                                    << QStringList{"1AB00000002:1", "AKEY0000001:3", "1AB00000004:2", "1ZR00000001:"};
    }
    void monthList()
    {
        QFETCH(bool, withoutInvoice);
        QFETCH(QStringList, listed);
        addInvoice(true, "ZR00000001", "1", QDate(2026, 3, 5), 500, {{"TAXTYPE", "2"}});
        addInvoice(true, "ZR00000002", "3", QDate(2026, 3, 5), 500, {{"TAXTYPE", "2"}});
        addInvoice(true, "ZR00000003", "1", QDate(2026, 4, 5), 500, {{"TAXTYPE", "2"}});
        // This return has a detail row of its own, which still must not bring it into the list.
        InsertRow(db, "TAX00", {{"FORMAT", "3"}, {"TAX_NO", "ZR00000002"}, {"OU_TYPE", "9"}});
        // A row without an invoice carries its own date and amount, and that date puts it in the
        // month.
        InsertRow(db, "TAX00", {{"FORMAT", "A"}, {"TAX_NO", "KEY0000001"}, {"TAX_DA", QDate(2026, 3, 3)},
                                {"OU_TYPE", "3"}, {"STOT", 70}});
        QStringList got;
        for (const ZeroRateMonthRow& r : LoadZeroRateMonth(2026, 3, withoutInvoice))
            got << r.format + r.taxNo + ":" + r.ouType;
        QCOMPARE(got, listed);
    }

    // The detail controller edits the row of an invoice, or a new one.
    void detailControllerEditsOneRow()
    {
        {
            // A key already in TAX00 opens the controller for editing, shown by mode 2 and the
            // title; one not on file opens it for a new row, as in the second half of the test.
            ZeroRateController c("1", "AB00000002");
            QVERIFY(c.Exists());
            QCOMPARE(c.OpenMode, 2);
            QCOMPARE(c.TitleText(), QStringLiteral("AB00000002 - 编修零税率"));
            c.Create();
            c.Show();
            QCOMPARE(c.State(), int(StEdit));
            c.Buffer().field("DOC_NO").setText("D123");
            // The answer to the question asked on saving has to be in place before Save is called.
            port->answer(1);
            QVERIFY(c.Save());
            QCOMPARE(c.ModalResult(), int(MrOk));
            c.Destroy();
        }
        QCOMPARE(Query(db, "TAX00").select({"DOC_NO"}).where(Cond::eq("TAX_NO", "AB00000002")).scalar().toString(),
                 QString("D123"));
        ZeroRateController n("A", "KEYNEW0001");
        QVERIFY(!n.Exists());
        n.Create();
        n.Show();
        QCOMPARE(n.State(), int(StNew));
        QCOMPARE(n.Buffer().field("TAX_DA").asDate(), QDate::currentDate());
        // The date is refused as soon as it is cleared in the field, before any save.
        QCOMPARE(refusal([&] { n.Buffer().field("TAX_DA").setText(""); }), QStringLiteral("发票日期 必须输入!"));
        n.Buffer().field("TAX_DA").setText("2026/03/09");
        port->answer(1);
        QVERIFY(n.Save());
        n.Destroy();
        QCOMPARE(count("TAX00", Cond::eq("FORMAT", "A") && Cond::eq("TAX_NO", "KEYNEW0001")
                                     && Cond::eq("TAX_DA", QDate(2026, 3, 9))),
                 1);
        port->answer(1);
        QVERIFY(DeleteZeroRateRow("A", "KEYNEW0001"));
        // The row of an actual invoice is not deleted by this call, which returns false; only the
        // row without an invoice could be removed.
        QVERIFY(!DeleteZeroRateRow("1", "AB00000002"));
        QCOMPARE(count("TAX00", Cond::eq("FORMAT", "A")), 0);
    }
};

QTEST_GUILESS_MAIN(TstTaxCopy)
#include "tst_taxcopy.moc"
