// The vouchers the program makes itself name a department, as a newcomer
// sets up a company: the company made, its year opened, and only then the
// departments, accounts and currencies. Each generated line takes the first
// department by number as it stands when the voucher is made, the staged
// lines and the lines posted from them alike.
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/data/Query.h"
#include "frame/rules/Accounts.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/Globals.h"
#include "masterdata/DepartmentEntry.h"
#include "periodend/Revaluation.h"
#include "periodend/ui/TDolCloseFm.h"
#include "periodend/ui/TSbjCloseFm.h"
#include "support/TestCompanies.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "treasury/NoteEntry.h"
#include "treasury/NoteVouchers.h"
#include "vouchers/StagedPosting.h"
#include "vouchers/ledger/VoucherRows.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QComboBox>
#include <QPushButton>
#include <QtTest>

using namespace qw;

// Qt Test runs init() and cleanup() around each test function and each data row, so all five runs
// start from the same newly made company. The helpers fill its tables and read back DEP_NO, and
// the tests let the program make vouchers and compare every department found with 10. The opening
// voucher stands on 20, so a line that copied its department from there would show up.
class TstGeneratedDepartments : public QObject {
    Q_OBJECT

    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    // The data database of the opened company. init() fetches it, the helpers work through it, and
    // cleanup() lets it go before the test root.
    std::shared_ptr<Database> db;

    // Hands the text to the field of the controller's current record through setText, so dates and
    // amounts go in as text, such as "2026/03/02" or "1000". A record must have been started with
    // New() before.
    void type(EntryController& c, const QString& field, const QString& text)
    {
        c.DS().table()->field(field).setText(text);
    }
    // Goes through the department entry's own New and Save instead of a plain insert. A QVERIFY
    // that fails here leaves only this helper: the failure is recorded, but the caller runs on.
    void addDepartment(const QString& no, const QString& name)
    {
        DepartmentEntryController d;
        d.Create();
        QVERIFY(d.New());
        type(d, "DEP_NO", no);
        type(d, "DEP_NAME", name);
        QVERIFY(d.Save());
        d.Destroy();
    }
    // The currency decides three columns at once. With "USD" the account gets IS_FOR and IS_ADJ
    // true and DOL_NO "USD"; without one both flags are false and DOL_NO is empty.
    void addAccount(const QString& no, const QString& mid, bool debit, const QString& currency = QString())
    {
        InsertRow(db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", QStringLiteral("科目") + no}, {"MID_NO", mid},
                                {"IS_DEBIT", debit}, {"IS_FOR", !currency.isEmpty()}, {"DOL_NO", currency},
                                {"IS_ADJ", !currency.isEmpty()}});
    }
    // A voucher of January typed on department 20, through the voucher write service.
    void post(const QList<std::tuple<QString, double, double>>& lines)
    {
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 1, 15)}});
        for (const auto& [account, amount, foreign] : lines) {
            VoucherLineData d;
            // The rate is derived from the two amounts: 30000 over 1000 gives 30. A line without a
            // foreign amount gets 0, which avoids dividing by zero.
            d.fields = VoucherLine::fromRecord({{"SBJ_NO", account}, {"DEP_NO", "20"}, {"JRAMT", amount},
                                                {"FOR_AMT", foreign}, {"RATE", foreign != 0 ? amount / foreign : 0.0},
                                                {"DSP_NAME", QStringLiteral("期初")}});
            v.lines.push_back(d);
        }
        VoucherWriter().saveNew(v);
    }
    // One entry for each matching row, duplicates kept, so the size of the list is also the number
    // of lines.
    QStringList departmentsOf(const QString& table, const Cond& where)
    {
        QStringList out;
        const ResultSet rs = Query(db, table).select({"DEP_NO"}).where(where).exec();
        for (int i = 0; i < rs.size(); ++i)
            out << rs.text(i, "DEP_NO");
        return out;
    }
    QStringList postedVoucherNumbers()
    {
        QStringList out;
        const ResultSet rs = Query(db, "ACJRN").select({"JRN_NO"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            out << rs.text(i, "JRN_NO");
        return out;
    }
    // Every staged voucher into the books; the departments of the lines it wrote.
    QStringList postStaged()
    {
        // Taken before posting, so that the vouchers made by it can be told from those already in
        // the books.
        const QStringList before = postedVoucherNumbers();
        // The callback opens no dialog: it reports printed as false and returns true each time.
        const StagedPostingResult r = PostTransferVouchers([](bool, bool* printed) {
            *printed = false;
            return true;
        });
        // A failed posting gives one text in place of departments. The list then has size 1, and
        // the caller's comparison with 2 fails.
        if (!r.ran || r.errors != 0)
            return {QStringLiteral("posting: ran %1, errors %2").arg(r.ran).arg(r.errors)};
        QStringList made;
        // Numbers already there before posting drop out, which keeps lines typed on department 20
        // from being compared.
        for (const QString& no : postedVoucherNumbers())
            if (!before.contains(no))
                made << no;
        return departmentsOf("ACJRM", Cond::in("JRN_NO", QVariantList(made.cbegin(), made.cend())));
    }

private Q_SLOTS:
    // The order matters: the test root and port come first, then the company, its open year, and
    // only then the master data and the opening voucher that refers to it.
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>(2026, QStringLiteral("ADMIN"));
        port = std::make_unique<qwtest::TestPort>();
        const QString folder = qwtest::MakeCompany("002", QStringLiteral("新公司"), QDate(2026, 1, 1));
        QVERIFY(!folder.isEmpty());
        // Logged in as the new company's administrator, the year opened
        // before any department exists.
        OpenCompanyYear(folder, 2026);
        // These globals outlive a test function, so they are set again for each run.
        CurrentUserName = QStringLiteral("ADMIN");
        ClosingDate = QDate();
        // Fetched only after the year is opened, since the helpers must write into the new
        // company.
        db = DataDatabase().get();
        QCOMPARE(DefaultDepartment(), QString());

        // 20 is entered before 10, so the first department by number is not the first one entered.
        addDepartment("20", QStringLiteral("业务部"));
        addDepartment("10", QStringLiteral("总务部"));
        for (const auto& [mid, big] : QList<QPair<QString, QString>>{{"11", "1"}, {"31", "3"}, {"41", "4"}, {"73", "7"}})
            InsertRow(db, "ACMID", {{"MID_NO", mid}, {"BIG_NO", big}, {"MID_NAME", QStringLiteral("类") + mid}});
        for (const char* a : {"1101", "1102", "110201", "1141", "1144"})
            addAccount(a, "11", true);
        // The only account with a currency; the opening voucher puts 1000 USD on it.
        addAccount("1103", "11", true, "USD");
        addAccount("3219", "31", false);
        addAccount("4101", "41", false);
        addAccount("7301", "73", true);
        // The 1 is the number of rows changed: the new company must already have its one parameter
        // row.
        QCOMPARE(Update(db, "ACCPAR")
                     .set("SBJ_7301", "7301").set("SBJ_3219", "3219").set("SBJ_1141", "1141").set("SBJ_1144", "1144")
                     .exec(),
                 1);
        // Loaded only after the update, so that the accounts just set are the ones in use;
        // cleanup() discards them again.
        LoadParamAccounts();
        InsertRow(db, "ACDOL", {{"DOL_NO", "NTD"}, {"DOL_NAME", QStringLiteral("新台币")}, {"RATE", 1.0}});
        // At 30 the 1000 USD are worth the 30000 posted; at 31 they would be 31000, a difference
        // of 1000.
        InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", QStringLiteral("美元")}, {"RATE", 30.0},
                                {"ERATE", 31.0}});
        InsertRow(db, "IVCUS", {{"CUS_NO", "C00001"}, {"CUS_AB", QStringLiteral("大同")},
                                {"CUS_NAME", QStringLiteral("大同公司")}});
        // Amounts are signed and sum to zero. Both lines stand on department 20, so a 10 found
        // later cannot come from here.
        post({{"1103", 30000, 1000}, {"4101", -30000, 0}});
    }
    void cleanup()
    {
        DiscardParamAccounts();
        db.reset();
        port.reset();
        root.reset();
    }

    void generatedLinesNameTheFirstDepartment_data()
    {
        QTest::addColumn<QString>("generator");
        QTest::newRow("期末调汇") << "revaluation";
        QTest::newRow("结转损益") << "closing";
        QTest::newRow("进销存凭证过帐 of an invoice without voucher") << "invoice";
        QTest::newRow("应收票据传输") << "note";
    }
    void generatedLinesNameTheFirstDepartment()
    {
        QFETCH(QString, generator);
        // Invoices and notes leave staged empty; for them the loop at the end looks at the posted
        // lines only.
        QStringList staged, posted;
        if (generator == "revaluation" || generator == "closing") {
            QString number;
            if (generator == "revaluation") {
                TDolCloseFm w;
                // An empty function takes the place of the report, so nothing is shown while the
                // test runs.
                w.ShowReport = [](int, const std::vector<RevaluationRow>&) {};
                w.ComboBox1->setCurrentIndex(0);
                // The answer must be waiting before the click, because click() runs the whole job
                // before it returns.
                port->answer(1);
                w.bbtnOK->click();
                number = w.lastVoucher();
            } else {
                TSbjCloseFm w;
                w.ComboBox1->setCurrentIndex(0);
                w.ComboBox2->setCurrentIndex(0);
                port->answer(1);
                w.bbtnOK->click();
                number = w.lastVoucher();
            }
            QVERIFY2(!number.isEmpty(), qPrintable(port->lastMessage()));
            // Read before posting. The size checks here and below also keep an empty list from
            // passing the final loop unnoticed.
            staged = departmentsOf("TACJRM", Cond::eq("JRN_NO", number));
            QCOMPARE(staged.size(), 2);
            posted = postStaged();
            QCOMPARE(posted.size(), 2);
        } else if (generator == "invoice") {
            // As the inventory system stages it: an output invoice of no voucher.
            InsertRow(db, "TACTAX", {{"TAX_NO", "AB00000099"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2026, 1, 20)},
                                     {"IS_2300", true}, {"SBJ_NO", "C00001"}, {"SBJ_AB", QStringLiteral("大同")},
                                     {"UNICODE", "12345675"}, {"TAXTYPE", "1"}, {"STOT", 1000.0}, {"TAX", 50.0},
                                     {"DISC_NO", "1"}, {"JRN_NO", ""}, {"POS", false}});
            Update(db, "ACCPAR").set("TAX00_ON", true).exec();
            // The result is not looked at here; the one row expected in TAXOU shows whether the
            // invoice was posted.
            PostTransferVouchers([](bool, bool* printed) {
                *printed = false;
                return true;
            });
            posted = departmentsOf("TAXOU", Cond::eq("TAX_NO", "AB00000099"));
            QCOMPARE(posted.size(), 1);
        } else {
            NoteEntryController c(NoteSide::Receivable);
            c.Create();
            QVERIFY(c.New());
            type(c, "TICKET", "N1");
            type(c, "TIC_AMT", "1000");
            type(c, "REC0_DA", "2026/03/02");
            type(c, "DUE_DA", "2026/04/15");
            type(c, "SBJ_NO", "110201");
            type(c, "CUS_NO", "C00001");
            port->answer(1);
            QVERIFY(c.Save());
            c.Destroy();
            // Taken after the note is saved and right before the transfer, so that only the
            // transfer's vouchers count as made.
            const QStringList before = postedVoucherNumbers();
            port->answer(1);
            QCOMPARE(TransferNoteToVouchers(NoteSide::Receivable, "N1"), 1);
            QStringList made;
            for (const QString& no : postedVoucherNumbers())
                if (!before.contains(no))
                    made << no;
            posted = departmentsOf("ACJRM", Cond::in("JRN_NO", QVariantList(made.cbegin(), made.cend())));
            QCOMPARE(posted.size(), 2);
        }
        for (const QString& d : staged + posted)
            QCOMPARE(d, QString("10"));
    }

    // The first department as it stands: one made later before it takes
    // over, and once it is deleted the next one again.
    void theFirstDepartmentAsItStandsNow()
    {
        QCOMPARE(DefaultDepartment(), QString("10"));
        // 05 sorts before 10, so it must take over at once, with nothing reloaded in between.
        addDepartment("05", QStringLiteral("董事会"));
        QCOMPARE(DefaultDepartment(), QString("05"));
        {
            DepartmentEntryController d;
            d.Create();
            // Delete() works on the current record, so the table has to stand on 05 first.
            QVERIFY(d.MasterDataSet()->locate("DEP_NO", "05"));
            port->answer(1);
            QVERIFY(d.Delete());
            d.Destroy();
        }
        QCOMPARE(DefaultDepartment(), QString("10"));
    }
};

QTEST_MAIN(TstGeneratedDepartments)
#include "tst_generateddepartments.moc"
