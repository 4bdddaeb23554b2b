// The year-end carry-forward on a year worked out by hand: the next year's
// account and department openings and result accounts, what refuses the
// run, and that a rerun or a run stopped midway ends as one clean run.
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/rules/TextLists.h"
#include "frame/data/Query.h"
#include "frame/shell/SessionHooks.h"
#include "frame/data/TableAccess.h"
#include "frame/session/AccountingParams.h"
#include "masterdata/MaterialEntry.h"
#include "masterdata/ProductEntry.h"
#include "masterdata/ProjectEntry.h"
#include "periodend/YearEndCarry.h"
#include "support/TableProbe.h"
#include "support_periodbooks.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include "support/WorkerProcess.h"

#include <QtTest>

using namespace qw;
using namespace periodtest;

namespace {
// init writes this name both to CompanyCode and to the company's SYSPAR row, so that the two
// agree.
const QString kCompany = QStringLiteral("甲公司");

// Every table of a folder as text, rows in stored order.
QString dump(const std::shared_ptr<Database>& db, const QStringList& skip = {})
{
    // Comparing two dumps shows whether a run changed anything at all. The fields follow the table
    // definition and the rows are sorted, so equal contents give equal text. A null and an empty
    // text look the same in it.
    QStringList out;
    for (const QString& t : db->tableNames()) {
        if (skip.contains(t))
            continue;
        out << QStringLiteral("[%1]").arg(t);
        QStringList fields;
        for (const FieldDef& f : db->tableDef(t).fields)
            fields << f.name;
        Query q(db, t);
        q.select(fields);
        // Rows in no particular order: a server keeps an updated row elsewhere.
        QStringList rows;
        q.forEach([&](const QVariantList& r) {
            QStringList cells;
            for (const QVariant& v : r)
                cells << v.toString();
            rows << cells.join(QLatin1Char('|'));
        });
        rows.sort();
        out += rows;
    }
    return out.join(QLatin1Char('\n'));
}
} // namespace

// Each test starts from the year built by postYear, runs the carry and reads the result from the
// next year's folder. The expected figures rest on the openings and vouchers there, so a change to
// postYear alters most of the numbers below.
class TstYearEndCarry : public PeriodCase {
    Q_OBJECT

    QString nextDir() { return YearDataDir(QStringLiteral("CO000001"), 2027); }
    std::shared_ptr<Database> next() { return Database::open(nextDir()); }
    // Takes the next year away so that a run counts as the first again. The marker lies inside the
    // folder and names the schema, so it has to be read before the folder is removed.
    void dropNext()
    {
        // On a server the data outlive their folder: gone with it here.
        QFile marker(nextDir() + Database::serverMarkerFileName());
        // Opening fails when the books are plain files, and there is then no schema to drop.
        if (marker.open(QIODevice::ReadOnly)) {
            // Quotation marks inside the name are doubled because it is used as a quoted SQL
            // identifier.
            const QString schema = QString::fromUtf8(marker.readAll()).trimmed().replace("\"", "\"\"");
            db->exec(QStringLiteral("DROP SCHEMA IF EXISTS \"%1\" CASCADE").arg(schema));
        }
        // Open databases are let go before their folders are removed, so that no open file stands
        // in the way and none outlives its folder.
        Database::releaseAll();
        QDir(nextDir()).removeRecursively();
        // A first run that was stopped can leave its build folder behind, so that goes too.
        QDir(NextYearBuildFolder(nextDir())).removeRecursively();
    }
    // TUSER holds the number of users, or kMaintenanceMark while a carry is under way. The tests
    // read it to see that the mark is set and taken back.
    int tuser() { return Query(root->companyDb(), "SYSPAR").select({"TUSER"}).scalar().toInt(); }

    QVariant nextValue(const QString& table, const Cond& where, const QString& field)
    {
        return Query(next(), table).select({field}).where(where).scalar();
    }
    // A missing row reads as 0 here as well, so tests that expect 0 need a second sign that the
    // row is there, such as its USERNAME.
    double opening(const QString& account, const QString& field)
    {
        return nextValue("ACSBJ", Cond::eq("SBJ_NO", account), field).toDouble();
    }
    double departmentOpening(const QString& account, const QString& dep, const QString& field)
    {
        return nextValue("ACBGM", Cond::eq("SBJ_NO", account) && Cond::eq("DEP_NO", dep), field).toDouble();
    }

    // Accumulated profit 3211 opening 5000 (credit), prior-period profit 3218
    // opening 400; cash 110101 opening 1000; USD 1102 opening 300 (10 USD).
    // Revenue 1000, expense 300, and 50 on 7301 (class 7): the company's
    // profit is 650. USD 100 bought on credit for 3000, 20 of it returned in
    // red ink; the credit-side USD account 2102 ends with a debit balance of
    // 500 (16.50 USD) and the debit-side stock 1201 with a credit balance.
    void postYear()
    {
        // The new accounts belong to class 32, so the class is entered before them.
        InsertRow(db, "ACMID", {{"MID_NO", "32"}, {"BIG_NO", "3"}, {"MID_NAME", "类32"}});
        bookstest::addAccount(db, "3211", "32", false);
        bookstest::addAccount(db, "3218", "32", false);
        Update(db, "ACCPAR").set("SBJ_3211", "3211").set("SBJ_3218", "3218").exec();
        Update(db, "ACSBJ").set("NC_AMT00", 5000.0).where(Cond::eq("SBJ_NO", "3211")).exec();
        Update(db, "ACSBJ").set("NC_AMT00", 400.0).where(Cond::eq("SBJ_NO", "3218")).exec();
        // This opening is entered for the account but for no department. Cash therefore ends at
        // 1350 for the company and at 350 for A0.
        Update(db, "ACSBJ").set("ND_AMT00", 1000.0).where(Cond::eq("SBJ_NO", "110101")).exec();
        Update(db, "ACSBJ").set("ND_AMT00", 300.0).set("FD_AMT00", 10.0).where(Cond::eq("SBJ_NO", "1102")).exec();
        InsertRow(db, "ACBGM", {{"SBJ_NO", "3211"}, {"DEP_NO", "A0"}, {"TRU_C00", 5000.0}});
        InsertRow(db, "ACBGM", {{"SBJ_NO", "3218"}, {"DEP_NO", "A0"}, {"TRU_C00", 400.0}});
        // The department gets 10 USD and a rate but no amount in book currency, so A0 later opens
        // with 2400 where the account opens with 2700.
        InsertRow(db, "ACBGM", {{"SBJ_NO", "1102"}, {"DEP_NO", "A0"}, {"FD_AMT00", 10.0}, {"RATE", 40.0}});
        post(QDate(2026, 1, 10), {{"110101", 1000}, {"4101", -1000}});
        post(QDate(2026, 2, 10), {{"6101", 300}, {"110101", -300}});
        post(QDate(2026, 3, 5), {{"1102", 3000, 100}, {"2101", -3000}});
        // The red-ink line lowers the debit side by 600 and 20 USD. Its effect of -600 balances
        // the 600 debit on 2101, though both amounts are written as positive.
        post(QDate(2026, 5, 5), {{"1102", 600, 20, true}, {"2101", 600}});
        post(QDate(2026, 6, 1), {{"2102", 500, 16.5}, {"110101", -500}});
        post(QDate(2026, 7, 1), {{"110101", 200}, {"1201", -200}});
        post(QDate(2026, 8, 1), {{"7301", 50}, {"110101", -50}});
    }

    // Clearing the port first makes lastMessage() and saw() speak of this run alone. The result is
    // the number of rows updated, or -1 when the run refuses with a message.
    int run()
    {
        port->clear();
        return RunYearEndCarry();
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        CompanyCode = kCompany;
        // One user, this session, is the state in which the carry may start; a 2 here makes it
        // refuse.
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", kCompany).set("TUSER", 1).exec();
        // A count of 1 is accepted by the run, while 2 means that other windows are open.
        Session.childWindowCount = [] { return 1; };
        postYear();
    }
    void cleanup()
    {
        // Session outlives the test object's work, so the function set in init is taken out again.
        Session.childWindowCount = nullptr;
        closeYear();
    }

    void accountDescriptionFieldsFollowTheAccountNumberInTheLayout()
    {
        // AccountDescriptionFields must equal the fields at positions 1 to n of the declared
        // table, in the same order. A field inserted or moved there fails here before a carry can
        // go wrong.
        const TableDef& def = qwtest::declaredTable("ACSBJ");
        QStringList layout;
        for (int i = 1; i <= AccountDescriptionFields().size(); ++i)
            layout << def.fields.at(i).name;
        QCOMPARE(layout, AccountDescriptionFields());
        QCOMPARE(def.fields.at(0).name, QString("SBJ_NO"));
    }

    void firstRunOpensTheNextYearAsWorkedByHand()
    {
        // Taken before the run and compared at the end, to show that the carry writes nothing into
        // the open year.
        const QString before = dump(db);
        // The tables below list seven accounts and seven A0 rows with an opening other than zero,
        // 14 together.
        QCOMPARE(run(), 14);
        QCOMPARE(port->lastMessage(), QString("年度结转完毕! 共更新 14 笔."));
        // The next year is prepared in a build folder, which must not remain once the run has
        // finished.
        QVERIFY(!QDir(NextYearBuildFolder(nextDir())).exists());
        QCOMPARE(tuser(), 1);
        // Accounts: balance-sheet openings on the account's own side.
        const QList<std::tuple<QString, double, double, double, double>> accounts = {
            {"110101", 1350, 0, 0, 0},
            {"1102", 2700, 0, 90, 0},      // 10 + 100 - 20 (red ink) USD
            {"1201", -200, 0, 0, 0},       // debit account with a credit balance
            {"2101", 0, 2400, 0, 0},
            {"2102", 0, -500, 0, -16.5},   // credit account with a debit balance
            {"3218", 0, 650, 0, 0},        // the year's profit
            {"3211", 0, 5400, 0, 0},       // 5000 + last year's 400
            {"4101", 0, 0, 0, 0},
            {"6101", 0, 0, 0, 0}};
        // Cash, for instance: 1000 + 1000 - 300 - 500 + 200 - 50 = 1350. The USERNAME check also
        // proves that the row exists, which the zero openings of 4101 and 6101 could not.
        for (const auto& [a, d, c, fd, fc] : accounts) {
            QCOMPARE(opening(a, "ND_AMT00"), d);
            QCOMPARE(opening(a, "NC_AMT00"), c);
            QCOMPARE(opening(a, "FD_AMT00"), fd);
            QCOMPARE(opening(a, "FC_AMT00"), fc);
            QCOMPARE(nextValue("ACSBJ", Cond::eq("SBJ_NO", a), "USERNAME").toString(), QString("年度结转"));
        }
        QCOMPARE(nextValue("ACSBJ", Cond::eq("SBJ_NO", "1102"), "DOL_NO").toString(), QString("USD"));
        // The months of the new year must start empty; only openings are carried.
        for (int m = 1; m <= 12; ++m)
            QCOMPARE(Query(next(), "ACSBJ").sum(QString::asprintf("ND_AMT%02d", m), "S").scalar().toDouble(), 0.0);
        QCOMPARE(Query(next(), "ACJRM").count().scalar().toInt(), 0);
        QCOMPARE(Query(next(), "ACJRN").count().scalar().toInt(), 0);
        // Master data such as the departments come along, unlike vouchers and their lines.
        QCOMPARE(Query(next(), "DEPART").count().scalar().toInt(), 3);
        // Departments: the class 7 expense adds to the department's result.
        const QList<std::tuple<QString, QString, double, double, double, double>> deps = {
            {"110101", "A0", 350, 0, 0, 0},
            {"1102", "A0", 2400, 0, 90, 0},
            {"1201", "A0", -200, 0, 0, 0},
            {"2101", "A0", 0, 2400, 0, 0},
            {"2102", "A0", 0, -500, 0, -16.5},
            {"3218", "A0", 0, 750, 0, 0},
            {"3211", "A0", 0, 5400, 0, 0},
            {"3218", "A1", 0, 0, 0, 0},
            {"3211", "B0", 0, 0, 0, 0}};
        // Existence is tested first, as a missing row would pass for the zeros of A1 and B0. The
        // result of A0 is 1000 - 300 + 50 = 750, against 1000 - 300 - 50 = 650 for the company.
        for (const auto& [a, d, td, tc, fd, fc] : deps) {
            QVERIFY2(Query(next(), "ACBGM").where(Cond::eq("SBJ_NO", a) && Cond::eq("DEP_NO", d)).exists(),
                     qPrintable(a + d));
            QCOMPARE(departmentOpening(a, d, "TRU_D00"), td);
            QCOMPARE(departmentOpening(a, d, "TRU_C00"), tc);
            QCOMPARE(departmentOpening(a, d, "FD_AMT00"), fd);
            QCOMPARE(departmentOpening(a, d, "FC_AMT00"), fc);
        }
        QCOMPARE(departmentOpening("1102", "A0", "RATE"), 40.0);
        // The open year keeps everything.
        QCOMPARE(dump(db), before);
    }

    // The carry compares before it writes: with unchanged books the count is 0 and the next year's
    // tables keep the same contents.
    void rerunWithNothingChangedWritesNothing()
    {
        QCOMPARE(run(), 14);
        const QString first = dump(next());
        QCOMPARE(run(), 0);
        QCOMPARE(port->lastMessage(), QString("年度结转完毕! 共更新 0 笔."));
        QCOMPARE(dump(next()), first);
    }

    // A year's result the run cannot carry (a profit account not set) goes
    // to the error list, and the closing message says how many errors the
    // run wrote there (older entries not counted): the next year's openings
    // are not whole, and the count alone would say they are.
    void closingMessageCountsTheErrorsOfTheRun_data()
    {
        QTest::addColumn<QStringList>("unset");   // role accounts emptied in ACCPAR
        QTest::addColumn<QStringList>("logged");
        QTest::newRow("both set") << QStringList{} << QStringList{};
        // Without the prior-period account one error is expected, although the accumulated account
        // is set; the second error needs both to be empty.
        QTest::newRow("no prior-period profit account")
            << QStringList{"SBJ_3218"} << QStringList{"错误：会计参数档未设定前期损益科目, 本年损益未结转"};
        QTest::newRow("neither")
            << QStringList{"SBJ_3211", "SBJ_3218"}
            << QStringList{"错误：会计参数档未设定前期损益科目, 本年损益未结转",
                           "错误：会计参数档未设定累计盈亏科目, 累计盈亏未结转"};
    }
    void closingMessageCountsTheErrorsOfTheRun()
    {
        QFETCH(QStringList, unset);
        QFETCH(QStringList, logged);
        // An entry from before the run, which must not be included in the number the closing
        // message gives.
        InsertRow(db, "ERRREP", {{"ERR_DA", QDate(2026, 1, 2)}, {"ERR_MESS", QStringLiteral("以前的错误")}});
        for (const QString& field : unset)
            Update(db, "ACCPAR").set(field, "").exec();
        const int count = run();
        // Missing profit accounts do not refuse the run; it completes and reports.
        QVERIFY(count >= 0);
        // The expected text takes over the returned count, so this test fixes the wording and the
        // number of errors but not how many rows were updated.
        QString message = QStringLiteral("年度结转完毕! 共更新 %1 笔.").arg(count);
        if (!logged.isEmpty())
            message += QStringLiteral("\n结转中发现 %1 笔错误, 已记入错误报告, 请至「系统错误查询及列表」查看, "
                                      "更正后再执行年度结转.").arg(logged.size());
        QCOMPARE(port->lastMessage(), message);
        QStringList list;
        // The older entry is left out, and both lists are sorted because the order of the errors
        // is not in question here.
        Query(db, "ERRREP").select({"ERR_MESS"}).where(Cond::ne("ERR_MESS", QStringLiteral("以前的错误")))
            .forEach([&list](const QVariantList& r) { list << r.at(0).toString(); });
        list.sort();
        logged.sort();
        QCOMPARE(list, logged);
    }

    void rerunCarriesWhatChangedAndKeepsWhatTheNextYearHas()
    {
        QCOMPARE(run(), 14);
        // Stands for bookings already made in the new year, which a rerun must leave alone.
        Update(next(), "ACSBJ").set("ND_AMT01", 77.0).where(Cond::eq("SBJ_NO", "110101")).exec();
        Update(next(), "ACSBJ").set("ND_AMT00", 9.0).where(Cond::eq("SBJ_NO", "4101")).exec();
        // 25 more revenue in cash raises four openings by 25: cash from 1350 and 350, the result
        // from 650 and 750.
        post(QDate(2026, 12, 30), {{"110101", 25}, {"4101", -25}});
        // Cash, 3218 of the company and A0 change; cash of A0 too.
        QCOMPARE(run(), 4);
        QCOMPARE(opening("110101", "ND_AMT00"), 1375.0);
        QCOMPARE(opening("110101", "ND_AMT01"), 77.0);
        QCOMPARE(opening("4101", "ND_AMT00"), 9.0);   // income accounts keep what the next year holds
        // 650 + 25; the department's 750 becomes 775 in the same way.
        QCOMPARE(opening("3218", "NC_AMT00"), 675.0);
        QCOMPARE(departmentOpening("3218", "A0", "TRU_C00"), 775.0);
    }

    // A running project numbered with a leading blank, saved through its
    // window: the next year takes its lines, whether a line names it as the
    // project stores it or, written earlier, trimmed.
    void aProjectTakesItsLinesByItsNumberAsStored_data()
    {
        QTest::addColumn<QString>("lineProject");
        QTest::newRow("as stored") << " J1";
        QTest::newRow("trimmed") << "J1";
    }
    void aProjectTakesItsLinesByItsNumberAsStored()
    {
        QFETCH(QString, lineProject);
        ProjectEntryController w;
        w.Create();
        QVERIFY(w.New());
        // The number goes in through the window and not by InsertRow, so the test meets it in the
        // form the window stores.
        w.Buffer().field("PRJ_NO").setText(" J1");
        w.Buffer().field("PRJ_NAME").setText(QStringLiteral("新厂"));
        // The answer has to be waiting before Save, which asks its question while it runs.
        port->answer(1);
        QVERIFY(w.Save());
        w.Destroy();
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 9, 1)}});
        for (const auto& [account, amount] : {std::pair{"6101", 80.0}, std::pair{"110101", -80.0}}) {
            VoucherLineData d;
            // Only the expense line names the project; the cash line has none, so exactly one line
            // may arrive in APRJM.
            d.fields = VoucherLine::fromRecord({{"SBJ_NO", account}, {"DEP_NO", "A0"}, {"JRAMT", amount},
                                                {"PRJ_NO", QString(account) == "6101" ? lineProject : QString()}});
            v.lines.push_back(d);
        }
        const QString number = VoucherWriter().saveNew(v).number;
        QVERIFY(!number.isEmpty());
        QVERIFY(run() >= 0);
        const ResultSet carried = Query(next(), "APRJM").select({"PRJ_NO", "JRN_NO", "JRAMT"}).exec();
        QCOMPARE(carried.size(), 1);
        // The line keeps its own spelling of the number, with or without the blank, although both
        // belong to the same project.
        QCOMPARE(carried.text(0, "PRJ_NO"), lineProject);
        QCOMPARE(carried.text(0, "JRN_NO"), number);
        QCOMPARE(carried.value(0, "JRAMT").toDouble(), 80.0);
    }

    // A product or material numbered with a leading blank, saved through its
    // window with an opening: next year keeps it under its number as stored,
    // where the bills and assemblies carried with it still find it.
    void anItemIsCarriedUnderItsNumberAsStored_data()
    {
        QTest::addColumn<bool>("product");
        QTest::newRow("product") << true;
        QTest::newRow("material") << false;
    }
    void anItemIsCarriedUnderItsNumberAsStored()
    {
        QFETCH(bool, product);
        // One pointer to the common base lets both windows run through the same steps; the key
        // field comes from the window's Spec().
        std::unique_ptr<StockItemEntryController> w;
        if (product)
            w = std::make_unique<ProductEntryController>();
        else
            w = std::make_unique<MaterialEntryController>();
        const QString table = product ? "ACPRD" : "ACMAT";
        const QString key = w->Spec().keyField;
        {
            // Stock kept in the books: the role account switches its carry on.
            AccountingParamsWindow params;
            // The parameters are saved through their own window and closed before the item is
            // entered, so the role is in force by then.
            params.Create();
            QVERIFY(params.Edit());
            params.DS().table()->field(product ? "SBJ_1200" : "SBJ4_1301").setText("1201");
            port->answer(1);
            QVERIFY(params.Save());
            params.Destroy();
        }
        w->Create();
        QVERIFY(w->New());
        Table& t = *w->DS().table();
        t.field(key).setText(" P1");
        t.field("DESP1").setText(QStringLiteral("螺丝"));
        t.field("BEG_QTY").setText("5");
        t.field("INPRC").setText("2");
        port->answer(1);
        QVERIFY(w->Save());
        w->Destroy();
        // Makes sure that the blank was stored at all, without which the rest would prove nothing.
        QCOMPARE(Query(db, table).where(Cond::eq(key, " P1")).count().scalar().toInt(), 1);
        QVERIFY(run() >= 0);
        const ResultSet carried =
            Query(next(), table).select({key, "BEG_QTY"}).where(Cond::in(key, {" P1", "P1"})).exec();
        // The query accepts both spellings, so a second, trimmed copy of the item would be noticed
        // as a second row.
        QCOMPARE(carried.size(), 1);
        QCOMPARE(carried.text(0, key), QStringLiteral(" P1"));
        QCOMPARE(carried.value(0, "BEG_QTY").toDouble(), 5.0);
    }

    void runStoppedAfterAnyStepEndsAsOneCleanRun_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("firstRun");
        QTest::newRow("first run, after the accounts") << "CarryForwardAccounts" << true;
        QTest::newRow("rerun, after the accounts") << "CarryForwardAccounts" << false;
        QTest::newRow("rerun, after the departments") << "CarryForwardDepartments" << false;
    }
    void runStoppedAfterAnyStepEndsAsOneCleanRun()
    {
        QFETCH(QString, step);
        QFETCH(bool, firstRun);
        // An undisturbed run supplies the reference. Whatever is broken off below must lead to the
        // same contents.
        QVERIFY(run() >= 0);
        const QString clean = dump(next());
        if (firstRun)
            dropNext();
        else
        {
            // Every balance-sheet opening to be carried again.
            Update(next(), "ACSBJ").set("ND_AMT00", 1.0).where(Cond::lt("SBJ_NO", "4")).exec();
            // The comparison is by text, so accounts starting with 1, 2 or 3 are meant. Their
            // openings are made wrong, which gives the rerun something to write in both steps.
            Update(next(), "ACBGM").set("TRU_C00", 1.0).where(Cond::lt("SBJ_NO", "4")).exec();
        }
        {
            // Does by hand what a carry does, so that it can be broken off: get the folder, open
            // both years, run the steps. The block ends before the next run, so the books opened
            // here are released.
            const NextYearFolder f = CreateNextYearDir(2027, root->yearDir(), nextDir());
            YearEndBooks b{db, Database::open(f.folder), 2026};
            bool stopped = false;
            try {
                // The function is called with the name of a step once that step is done; throwing
                // from it ends the run at that point.
                RunYearEndSteps(b, f.existed, ReadYearEndSwitches(db), [&](const QString& s) {
                    if (s == step)
                        throw EAppErr("stop");
                });
            } catch (const EAppErr&) {
                stopped = true;
            }
            QVERIFY(stopped);
        }
        // A first run works in the build folder, so the real one does not exist after the stop. A
        // rerun works in the folder that is already there.
        QCOMPARE(QDir(nextDir()).exists(), !firstRun);
        QVERIFY(run() >= 0);
        QCOMPARE(dump(next()), clean);
    }

    // A carry killed in the middle leaves this computer's maintenance mark.
    // While the killed program still runs nobody may start the carry again;
    // once it is gone, the rerun on the same computer clears the mark, says
    // so, and ends as a clean run would.
    void killedCarryDoesNotKeepOutItsRerun()
    {
        QVERIFY(run() >= 0);
        const QString clean = dump(next());
        dropNext();
        QCOMPARE(tuser(), 1);
        QProcess worker;
        // The worker gets this computer's own name, since the mark may be cleared only by a rerun
        // on the computer that left it.
        worker.start(qEnvironmentVariable("QW_TEST_BIN_DIR") + "/qw_logon_worker",
                     {root->root(), "CO000001", "2026", GetComputerNameText()});
        // Returns an empty text once the word has come, and otherwise what the worker said, so
        // that a failed QCOMPARE shows it. Output read beyond the word is dropped, so the next
        // command is sent only after the reply to the last. The 60 seconds apply to each wait, not
        // to the whole.
        const auto said = [&worker](const QString& what) {
            QByteArray out;
            while (!out.contains(what.toUtf8()) && worker.waitForReadyRead(60000))
                out += worker.readAllStandardOutput();
            return out.contains(what.toUtf8()) ? QString() : QString::fromUtf8(out + worker.readAllStandardError());
        };
        QCOMPARE(said("READY"), QString());
        worker.write("WHO\n");
        while (!worker.canReadLine() && worker.waitForReadyRead(60000)) {
        }
        // The reply is a word, a blank and the session's id; the part after the first blank is
        // kept.
        const QString id = QString::fromUtf8(worker.readLine()).trimmed().section(QLatin1Char(' '), 1);
        worker.write("YEAREND\n");
        QCOMPARE(said("CARRYING"), QString());
        QCOMPARE(tuser(), kMaintenanceMark);

        // The worker is still alive and holds the mark, so a second carry is refused and leaves
        // the mark as it is.
        QCOMPARE(refusal([] { RunYearEndCarry(); }), QStringLiteral("其它用户正在使用中，无法完成此作业!!!"));
        QCOMPARE(tuser(), kMaintenanceMark);

        // Killing gives the worker no chance to clean up, which is why the mark stays.
        worker.kill();
        QVERIFY(worker.waitForFinished(30000));
        // The end of the process is not enough: the rerun may start only when the worker's session
        // has ended for the company's database as well.
        QVERIFY(qwtest::ProgramSessionsEnded(root->companyDb(), id));
        QCOMPARE(tuser(), kMaintenanceMark);
        QVERIFY(run() >= 0);
        QVERIFY(port->saw(QStringLiteral("本电脑先前中断的维护作业所留下的维护标记已清除")));
        // 14 again, as for a first run, because the next year had been dropped and the killed run
        // left nothing that counts as done.
        QCOMPARE(port->lastMessage(), QStringLiteral("年度结转完毕! 共更新 14 笔."));
        QCOMPARE(dump(next()), clean);
        QCOMPARE(tuser(), 1);
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("year closed") << 0 << "2026 年度已经关帐, 无法年度结转.";
        QTest::newRow("other windows") << 1 << "请先关闭其他视窗...";
        QTest::newRow("another user") << 2 << "其它用户正在使用中，无法完成此作业!!!";
    }
    void refusalsWriteNothing()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        if (kind == 0)
            Update(root->companyDb(), "SYSPAR").set("CLOSE_DA", QDate(2026, 12, 31)).exec();
        if (kind == 1)
            Session.childWindowCount = [] { return 2; };
        if (kind == 2)
            Update(root->companyDb(), "SYSPAR").set("TUSER", 2).exec();
        // Taken after the obstacle was set up, so the comparison shows the effect of the refused
        // run alone.
        const QString before = dump(db);
        const int tuserBefore = tuser();
        int result = 0;
        // Refusals come in two forms. An exception is caught by refusal() and gives its text;
        // otherwise the text is empty, the run must have returned -1, and the message is taken
        // from the port.
        QString text = refusal([&] { result = run(); });
        if (text.isEmpty()) {
            QCOMPARE(result, -1);
            text = port->lastMessage();
        }
        QCOMPARE(text, message);
        QVERIFY(!QDir(nextDir()).exists());
        // Not even the build folder may be begun before the conditions have been checked.
        QVERIFY(!QDir(NextYearBuildFolder(nextDir())).exists());
        QCOMPARE(tuser(), tuserBefore);
        QCOMPARE(dump(db), before);
    }

    void missingResultAccountsAreLogged()
    {
        Update(db, "ACCPAR").set("SBJ_3211", "").set("SBJ_3218", "").exec();
        QVERIFY(run() >= 0);
        QStringList logged;
        Query(db, "ERRREP").select({"ERR_MESS"}).forEach([&](const QVariantList& r) { logged << r.at(0).toString(); });
        // Here the order counts: the year's result is dealt with before the accumulated profit.
        QCOMPARE(logged, (QStringList{"错误：会计参数档未设定前期损益科目, 本年损益未结转",
                                      "错误：会计参数档未设定累计盈亏科目, 累计盈亏未结转"}));
        // Their own balances carry like any other.
        QCOMPARE(opening("3218", "NC_AMT00"), 400.0);
        // It stays at 5000 and not 5400, because last year's 400 is not moved over from 3218.
        QCOMPARE(opening("3211", "NC_AMT00"), 5000.0);
    }

    void closingDateBeforeTheYearEndAllowsTheRun()
    {
        // One day before the year's end: the year does not count as closed, whereas 31 December
        // refuses the run.
        Update(root->companyDb(), "SYSPAR").set("CLOSE_DA", QDate(2026, 12, 30)).exec();
        QCOMPARE(run(), 14);
        // The run brings the global ClosingDate up to the date stored in SYSPAR.
        QCOMPARE(ClosingDate, QDate(2026, 12, 30));
    }

    void nextYearFolderTakesTheTablesItLacksOnly()
    {
        InsertRow(db, "ERRREP", {{"ERR_DA", QDate(2026, 3, 1)}, {"ERR_MESS", "旧错误"}});
        InsertRow(db, "SYSPARM", {{"MON_NO1", 7}});
        QVERIFY(run() >= 0);
        auto n = next();
        // ACSBJ and ACBGM are cleared too but then receive the openings, so they cannot be
        // expected to be empty. Tables the folder does not have are passed over.
        for (const QString& t : YearEndClearedTables())
            if (n->hasTable(t) && t != "ACSBJ" && t != "ACBGM")
                QVERIFY2(Query(n, t).count().scalar().toInt() == 0, qPrintable(t));
        for (const QString& t : n->tableNames())
            if (t.startsWith("L_"))
                QVERIFY2(Query(n, t).count().scalar().toInt() == 0, qPrintable(t));
        // ERRREP is not among the cleared tables, so its entries come along when the folder is
        // first made.
        QCOMPARE(Query(n, "ERRREP").where(Cond::eq("ERR_MESS", "旧错误")).count().scalar().toInt(), 1);
        QCOMPARE(Query(n, "SYSPARM").count().scalar().toInt(), Query(db, "SYSPARM").count().scalar().toInt());
        QCOMPARE(Query(n, "ACCPAR").select({"SBJ_3211"}).scalar().toString().trimmed(), QString("3211"));
        // Later changes of tables the next year has stay in the open year.
        InsertRow(db, "ERRREP", {{"ERR_DA", QDate(2026, 4, 1)}, {"ERR_MESS", "新错误"}});
        QVERIFY(run() >= 0);
        // ERRREP exists in the next year by now, so the rerun does not copy it again and the newer
        // entry stays behind.
        QVERIFY(!Query(next(), "ERRREP").where(Cond::eq("ERR_MESS", "新错误")).exists());
    }
};

// Unlike the guiless main, this gives the test a full application object, as the entry windows are
// driven here.
QTEST_MAIN(TstYearEndCarry)
#include "tst_yearendcarry.moc"
