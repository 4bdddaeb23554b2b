// Copying base data between companies: what goes where, what is never
// overwritten, and the refusals.
#include "frame/rules/AppErrors.h"
#include "frame/session/BaseDataCopy.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Passwords.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestCompanies.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

// Runs CopyBaseData on a small set of companies made on disk and checks what reached the targets,
// what stayed, and which requests are refused. setUpCompanies builds the source 001 with two
// years, the targets 002 and 003, and an entry 004 without data; each test then copies and reads
// the databases back through year, company and column. A new port is made before each run and
// holds the message of a refusal. The company set is dropped after each test unless it was set up
// as shared.
class TstBaseDataCopy : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;

    // Opens one year's database, where the accounts and customers are; company() opens the one in
    // the folder above, which holds the users.
    std::shared_ptr<Database> year(const QString& company, int y)
    {
        return Database::open(root->root() + company + QStringLiteral("/YEAR%1").arg(y));
    }
    std::shared_ptr<Database> company(const QString& folder) { return Database::open(root->root() + folder); }
    // Made in the company window from its first year; the later years as the
    // year-end carry makes them, from the template.
    void addCompany(const QString& no, const QString& folder, const QList<int>& years)
    {
        // The years must be given in ascending order and not be empty, as the first one founds the
        // company. A failed QCOMPARE only leaves this helper; the calling test goes on.
        QCOMPARE(qwtest::MakeCompany(no, "公司" + no, QDate(years.first(), 1, 1)), folder);
        for (int y : years.mid(1))
            Database::createFromCopy(DbIniDir, root->root() + folder + QStringLiteral("/YEAR%1").arg(y), ScopeYear);
    }
    QStringList column(const std::shared_ptr<Database>& db, const QString& table, const QString& field)
    {
        // Sorted by the column itself, so comparisons do not depend on the order in which rows
        // were stored.
        const ResultSet rs = Query(db, table).select({field}).orderBy(field).exec();
        QStringList l;
        for (int i = 0; i < rs.size(); ++i)
            l << rs.text(i, field);
        return l;
    }

    // Company folders are slow to make: the refusals, which change nothing,
    // share one set; the other tests each make their own.
    bool shared = false;
    void setUpCompanies(bool share = false)
    {
        // Reuse needs both sides to agree: the caller accepts a shared set and the existing one
        // was made as such.
        if (share && shared && root)
            return;
        shared = share;
        // Removes the old root before the new one is built; the assignment alone would construct
        // the second while the first still existed.
        root.reset();
        root = std::make_unique<qwtest::TestDataRoot>(2026);
        // The source: company 001 with an older year and its latest one.
        qwtest::ListOwnCompany(*root, "001", "甲");
        root->addYear(2025);
        auto src = root->yearDb();
        // Amounts other than zero in several columns, so that the copy test can see them cleared
        // in the targets.
        InsertRow(src, "ACSBJ", {{"SBJ_NO", "1101"}, {"SBJ_NAME", "现金"}, {"ND_AMT00", 500.0}, {"NC_AMT03", 20.0},
                                 {"ND_AMT12", 7.0}, {"FD_AMT00", 3.0}});
        InsertRow(src, "IVCUS", {{"CUS_NO", "C01"}, {"CUS_AB", "新客户"}});
        // A different customer in the older year shows which year is read: C01 in a target means
        // the latest, C00 would mean this one.
        InsertRow(year("CO000001", 2025), "IVCUS", {{"CUS_NO", "C00"}, {"CUS_AB", "旧客户"}});
        InsertRow(root->companyDb(), "VGPASS", {{"USER_NAME", "会计"}, {"PASSWORD", HashPassword("pw")},
                                                {"LOGON", "1"}, {"PCID", "PC-A"}});
        addCompany("002", "CO000002", {2025, 2026});
        addCompany("003", "CO000003", {2026});
        // This user already exists in 002, with an online mark of its own and no password, so the
        // copy must update a row there; in 003 it must add one.
        InsertRow(company("CO000002"), "VGPASS", {{"USER_NAME", "会计"}, {"LOGON", "1"}, {"PCID", "PC-Z"}});
        InsertRow(year("CO000003", 2026), "IVCUS", {{"CUS_NO", "X99"}, {"CUS_AB", "留下"}});
        // Listed as a company, but no folder or year is made for it here, which gives the refusal
        // for a source without data.
        InsertRow(root->rootDb(), "COMPANY", {{"CMP_NO", "004"}, {"CMP_AB", "空"}, {"DB_DIR", "CO000004\\"}});
    }

private Q_SLOTS:
    void init() { port = std::make_unique<qwtest::TestPort>(); }
    // Runs after every data row too; the shared set survives here, so the rows of refusals build
    // it just once.
    void cleanup()
    {
        port.reset();
        if (!shared)
            root.reset();
    }
    // Drops the shared set, which cleanup leaves standing.
    void cleanupTestCase() { root.reset(); }

    void copyToAllCompanies()
    {
        setUpCompanies();
        CopyBaseData("001", "ALL", CopyChart | CopyUsers | CopyCustomers);
        for (const auto& [folder, y] : {std::pair{"CO000002", 2025}, {"CO000002", 2026}, {"CO000003", 2026}}) {
            auto db = year(folder, y);
            QCOMPARE(column(db, "ACSBJ", "SBJ_NO"), QStringList{"1101"});
            // Goes through the columns by name, so every amount column is checked, not just the
            // ones filled in the source.
            const ResultSet acc = Query(db, "ACSBJ").exec();
            for (const QString& c : acc.columns())
                if (c.contains("_AMT"))
                    QVERIFY2(acc.value(0, c).toDouble() == 0.0, qPrintable(QString(folder) + " " + c));
            // Customers are replaced as a whole: X99, put into 003 beforehand, is gone as well.
            QCOMPARE(column(db, "IVCUS", "CUS_NO"), QStringList{"C01"});
        }
        // Users come with their rights and password digests; online marks stay the target's.
        for (const char* folder : {"CO000002", "CO000003"}) {
            const ResultSet u = Query(company(folder), "VGPASS").where(Cond::eq("USER_NAME", "会计")).exec();
            // One row means the user 002 already had was updated and not added a second time.
            QCOMPARE(u.size(), 1);
            QVERIFY(VerifyPassword("pw", u.text(0, "PASSWORD")));
        }
        const ResultSet z = Query(company("CO000002"), "VGPASS").where(Cond::eq("USER_NAME", "会计")).exec();
        QCOMPARE(z.text(0, "LOGON"), QString("1"));
        QCOMPARE(z.text(0, "PCID"), QString("PC-Z"));
        // The user is new in 003, so the mark must be empty and not the "1" it has in the source.
        const ResultSet n = Query(company("CO000003"), "VGPASS").where(Cond::eq("USER_NAME", "会计")).exec();
        QCOMPARE(n.text(0, "LOGON"), QString());
        // The source company's own years are left as they were.
        QCOMPARE(column(year("CO000001", 2025), "IVCUS", "CUS_NO"), QStringList{"C00"});
        QCOMPARE(Query(root->yearDb(), "ACSBJ").select({"ND_AMT00"}).scalar().toDouble(), 500.0);
    }

    void usersOnlyTouchNoYearFolder()
    {
        setUpCompanies();
        CopyBaseData("001", "003", CopyUsers);
        // X99 still being there and the empty chart below show that the year database was left
        // alone.
        QCOMPARE(column(year("CO000003", 2026), "IVCUS", "CUS_NO"), QStringList{"X99"});
        QVERIFY(!Query(year("CO000003", 2026), "ACSBJ").exists());
        QVERIFY(Query(company("CO000003"), "VGPASS").where(Cond::eq("USER_NAME", "会计")).exists());
        // Company 002 was not the target, so its user must still be without the source's password
        // digest.
        QVERIFY(!Query(company("CO000002"), "VGPASS").where(Cond::eq("USER_NAME", "会计")).select({"PASSWORD"})
                     .scalar().toString().startsWith("$"));
    }

    void companySharingTheSourceFolderIsNeverWritten()
    {
        setUpCompanies();
        // Has a number of its own but the folder of 001, so comparing company numbers would not
        // catch it. Were it written, the opening amount of 500 would be cleared and the 2025
        // customer C00 replaced by C01.
        InsertRow(root->rootDb(), "COMPANY", {{"CMP_NO", "009"}, {"CMP_AB", "同目录"}, {"DB_DIR", "CO000001\\"}});
        CopyBaseData("001", "009", CopyChart | CopyCustomers);
        QCOMPARE(Query(root->yearDb(), "ACSBJ").select({"ND_AMT00"}).scalar().toDouble(), 500.0);
        QCOMPARE(column(year("CO000001", 2025), "IVCUS", "CUS_NO"), QStringList{"C00"});
    }

    void refusals_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        // The flags are cast in each row because the streamed type must match this column exactly.
        QTest::addColumn<unsigned>("kinds");
        QTest::addColumn<QString>("message");
        QTest::newRow("same company") << "001" << "001" << unsigned(CopyChart) << "公司代号不可一样!";
        QTest::newRow("nothing ticked") << "001" << "002" << 0u << "还没选拷贝种类!";
        QTest::newRow("source without years") << "004" << "002" << unsigned(CopyChart) << "004 无资料档!";
        QTest::newRow("unknown target") << "001" << "777" << unsigned(CopyChart) << "公司代号 777 不存在!";
    }
    void refusals()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(unsigned, kinds);
        setUpCompanies(true);
        // The exception only tells that the copy stopped; the reason is read from the port, which
        // is new for each row and so cannot hold an earlier message.
        QVERIFY_THROWS_EXCEPTION(ESilentAbort, CopyBaseData(source, target, kinds));
        QTEST(port->lastMessage(), "message");
        // The refusal must come before anything is written. As the rows share one set, accounts
        // copied by one of them would also show up in those after it.
        QVERIFY(!Query(year("CO000002", 2026), "ACSBJ").exists());
    }
};

QTEST_GUILESS_MAIN(TstBaseDataCopy)
#include "tst_basedatacopy.moc"
