// Changing an account's number over a small year with vouchers, department
// totals, budgets, open items, control accounts, user items and parameters:
// every table carries the new number, totals stay, and a failure half-way
// leaves every table as it was.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/AccountCodeChange.h"
#include "masterdata/support_chart.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QtTest>

using namespace qw;

namespace {

// A port that fails when the progress reaches a given table.
class FailingPort : public qwtest::TestPort {
public:
    // Empty means that no progress line fails, and the port then works as a plain TestPort.
    QString failAt;
    void progressLine(const QString& text) override
    {
        // Recorded before the check, so progressLines also holds the table at which the run broke
        // off.
        TestPort::progressLine(text);
        if (!failAt.isEmpty() && text == failAt)
            throw EDbError(QStringLiteral("磁碟已满"));
    }
};

// Read by EnsureTable as name, type and size; the numbers give no size because it would be
// dropped. The widths matter, since holders() recognises account fields by a size of 4 or 10.
const QStringList kLineFields = {"JRN_NO:s:9", "ITEM:f", "JRN_DA:d", "SBJ_NO:s:10", "SBJ4_NO:s:4", "DEP_NO:s:2",
                                 "DSP_NAME:s:40", "JRAMT:f", "FORCE_DC:b"};

// Every row of every table, as text, for comparing whole years.
QStringList snapshot(Database& db)
{
    // The change logs are included, so a log row left behind by an undone change would show up as
    // a difference.
    QStringList out;
    for (const QString& t : db.tableNames()) {
        // shared_from_this needs a database that is owned by a shared_ptr, as the one from yearDb
        // is.
        const ResultSet rs = Query(db.shared_from_this(), t).exec();
        for (int i = 0; i < rs.size(); ++i) {
            QStringList cells;
            for (const QVariant& v : rs.row(i))
                cells << v.toString();
            // The table name in front keeps equal rows of two tables apart, and the sort below
            // takes row order out of the comparison.
            out << t + ": " + cells.join('|');
        }
    }
    out.sort();
    return out;
}

// Rows per table and account field holding a number.
QMap<QString, int> holders(Database& db, const QString& number)
{
    // Keys read "TABLE.FIELD", as in "ACJRM.SBJ_NO". A field in which no row holds the number gets
    // no entry, so an empty map means that the number is gone.
    QMap<QString, int> m;
    for (const QString& t : db.tableNames()) {
        // Change logs keep the number that was valid when they were written, so counting them
        // would make an old number look still in use.
        if (t.startsWith("L_"))
            continue;
        for (const FieldDef& f : db.tableDef(t).fields) {
            // Account fields are told by name and width: text of 4 holds a main account and text
            // of 10 a full number. Other fields that start with SBJ are passed over.
            if (!f.name.startsWith("SBJ") || f.type != FieldType::String || (f.size != 4 && f.size != 10))
                continue;
            // 110201 cut to four characters would be 1102, which SBJ4_2264 holds in its own right,
            // and the field would be counted wrongly.
            if (f.size < number.size())   // the comparison would cut the number
                continue;
            const int n = Query(db.shared_from_this(), t).count().where(Cond::eq(f.name, number)).scalar().toInt();
            if (n > 0)
                m.insert(t + "." + f.name, n);
        }
    }
    return m;
}

double total(const std::shared_ptr<Database>& db, const QString& table, const QString& field, const QString& no)
{
    // Matches the exact number, so the sum for 1101 takes in no sub-accounts.
    return Query(db, table).sum(field).where(Cond::eq("SBJ_NO", no)).scalar().toDouble();
}

} // namespace

// Each test, and each data row, works on a year of its own, because a change of number rewrites
// tables throughout the database.
class TstAccountCodeChange : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<FailingPort> port;
    std::shared_ptr<Database> db;
    // Reads the TUSER field of the settings row: init() sets it to 1, and it stands at 999 while
    // the dialog holds the company.
    int maintenanceMark() { return Query(root->companyDb(), "SYSPAR").select({"TUSER"}).scalar().toInt(); }

    void line(const QString& table, const QString& jrn, int item, const QString& sbj, double amt)
    {
        QVariantMap row{{"JRN_NO", jrn}, {"ITEM", item}, {"JRN_DA", QDate(2026, 1, 15)}, {"SBJ_NO", sbj},
                        {"DEP_NO", "01"}, {"JRAMT", amt}};
        // Asked of the table itself, since a table that existed before EnsureTable keeps its own
        // fields and may lack this one.
        if (db->tableDef(table).hasField("SBJ4_NO"))
            row.insert("SBJ4_NO", sbj.left(4));
        InsertRow(db, table, row);
    }

    // A year whose account 110201 (and 1101) is held by every kind of table.
    void fillYear()
    {
        qwtest::AddSmallChart(db);
        qwtest::EnsureTable(db, "ACJRM", kLineFields, {"JRN_NO", "ITEM"});
        qwtest::EnsureTable(db, "TACJRM", kLineFields, {"JRN_NO", "ITEM"});
        qwtest::EnsureTable(db, "ACJRMA", {"JRN_NO:s:9", "ITEM:f", "SBJ_NO:s:10", "I_NAME01:s:30"},
                            {"JRN_NO", "ITEM"});
        // 110201 and 1101 mirror each other in January, 50 against 30 and 30 against 50, in step
        // with the voucher lines below.
        Update(db, "ACSBJ").set("ND_AMT00", 100.0).set("ND_AMT01", 50.0).set("NC_AMT01", 30.0)
            .where(Cond::eq("SBJ_NO", "110201")).exec();
        Update(db, "ACSBJ").set("ND_AMT01", 30.0).set("NC_AMT01", 50.0).where(Cond::eq("SBJ_NO", "1101")).exec();
        line("ACJRM", "260115001", 1, "110201", 50);
        line("ACJRM", "260115001", 2, "1101", -50);
        line("ACJRM", "260115002", 1, "1101", 30);
        line("ACJRM", "260115002", 2, "110201", -30);
        // This single line has no counterpart; it is here so that the table holds the number.
        line("TACJRM", "260131001", 1, "110201", 5);
        InsertRow(db, "ACJRMA", {{"JRN_NO", "260115001"}, {"ITEM", 1}, {"SBJ_NO", "110201"}, {"I_NAME01", "甲"}});
        // The department row repeats the account's figures and adds a budget of 80, so that totals
        // and budget can both be followed to the new number.
        InsertRow(db, "ACBGM", {{"SBJ_NO", "110201"}, {"DEP_NO", "01"}, {"TRU_D00", 100.0}, {"TRU_D01", 50.0},
                                {"TRU_C01", 30.0}, {"BGR_AMT01", 80.0}});
        InsertRow(db, "ACBGM", {{"SBJ_NO", "1101"}, {"DEP_NO", "01"}, {"TRU_D01", 30.0}, {"TRU_C01", 50.0}});
        InsertRow(db, "ACBGR", {{"SBJ_NO", "110201"}});
        InsertRow(db, "ACC12", {{"SBJ_NO", "110201"}, {"ID1_NAME", "帐号"}});
        InsertRow(db, "LYC12", {{"SBJ_NO", "110201"}, {"JRN_NO", "251231001"}, {"ITEM", 1}, {"JRAMT", 100.0}});
        InsertRow(db, "ACREC", {{"SBJ_AB", "大同"}, {"SBJ_NO", "110201"}, {"CSH_NO", "A1"}, {"JRAMT", 10.0}});
        InsertRow(db, "ACPAY", {{"SBJ_AB", "东元"}, {"SBJ_NO", "1101"}, {"CSH_NO", "B1"}, {"JRAMT", -10.0}});
        InsertRow(db, "ACSBJA", {{"SBJ_NO", "110201"}, {"A_ON01", true}, {"D_AMT", 1000.0}, {"AMT_ON", true}});
        InsertRow(db, "ACSBJR", {{"USER_NAME", "CLERK"}, {"SBJ_NO", "110201"}, {"SBJ_NAME", "台湾银行"}});
        InsertRow(db, "APRJM", {{"PRJ_NO", "P1"}, {"JRN_NO", "260115001"}, {"ITEM", 1}, {"SBJ_NO", "110201"}});
        InsertRow(db, "ACPRD", {{"PRD_NO", "P-1"}, {"SBJ_NO", "1101"}});
        // The four fields cover a full number, a main account in a wide field, one in a
        // four-character field, and 1102. The last must stay when 110201 moves, because 1102
        // itself is not renamed.
        Update(db, "ACCPAR").set("SBJ_1141", "110201").set("SBJ_1101", "1101").set("SBJ4_1273", "1101")
            .set("SBJ4_2264", "1102").exec();
        // History keeps the number it had.
        InsertRow(db, "L_ACSBJ", {{"SBJ_NO", "110201"}, {"LOG_FLAG", false}});
    }

private Q_SLOTS:
    void init()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<FailingPort>();
        db = root->yearDb();
        fillYear();
        // Must equal the CUS_AB set below, or the settings row is not found and no dialog opens.
        CompanyCode = "QIWU";
        Update(root->companyDb(), "SYSPAR").set("CUS_AB", "QIWU").set("TUSER", 1).exec();
    }
    void cleanup()
    {
        // A global that outlives the test's data root, and one test sets it to another value, so
        // it is cleared here.
        CompanyCode.clear();
        db.reset();
        port.reset();
        root.reset();
    }

    void everyTableCarriesTheNewNumberAndTotalsStay_data()
    {
        QTest::addColumn<QString>("oldNo");
        QTest::addColumn<QString>("newNo");
        QTest::newRow("sub-account to another main account") << "110201" << "119901";
        QTest::newRow("main account") << "1101" << "1109";
        // The widths differ here: full fields take 114405, while four-character fields can only
        // take 1144.
        QTest::newRow("main account to a sub-account") << "1101" << "114405";
    }
    void everyTableCarriesTheNewNumberAndTotalsStay()
    {
        QFETCH(QString, oldNo);
        QFETCH(QString, newNo);
        const QMap<QString, int> before = holders(*db, oldNo);
        // Makes sure there is something to follow; with an empty map the comparison loop further
        // down would pass without checking anything.
        QVERIFY(before.contains("ACJRM.SBJ_NO"));
        QVERIFY(before.contains("ACSBJ.SBJ_NO"));
        QVERIFY(before.contains("ACBGM.SBJ_NO"));
        QStringList totals = {"ND_AMT00", "ND_AMT01", "NC_AMT01"};
        QList<double> accountTotals, deptTotals;
        for (const QString& f : totals)
            accountTotals << total(db, "ACSBJ", f, oldNo);
        // The loop after the change walks the same four names in the same order, because the sums
        // are matched by position.
        for (const QString& f : QStringList{"TRU_D00", "TRU_D01", "TRU_C01", "BGR_AMT01"})
            deptTotals << total(db, "ACBGM", f, oldNo);
        // For 110201 this is 50 - 30 = 20, and for 1101 it is -20.
        const double lines = total(db, "ACJRM", "JRAMT", oldNo);

        RenameAccountCode(oldNo, newNo);

        QVERIFY(holders(*db, oldNo).isEmpty());
        // The new number stands wherever the old one stood (a main-account
        // field takes the new main account).
        QMap<QString, int> after = holders(*db, newNo);
        // Counted separately because holders() skips four-character fields when it is given a
        // longer number.
        const QMap<QString, int> mains = holders(*db, newNo.left(4));
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            // The key is split back into table and field: "ACCPAR.SBJ4_1273" leads to a field of
            // size 4, which is looked up in mains.
            const bool mainField = db->tableDef(it.key().section('.', 0, 0))
                                       .field(it.key().section('.', 1))->size == 4;
            QCOMPARE((mainField ? mains : after).value(it.key()), it.value());
        }
        for (int i = 0; i < totals.size(); ++i)
            QCOMPARE(total(db, "ACSBJ", totals[i], newNo), accountTotals[i]);
        int i = 0;
        for (const QString& f : QStringList{"TRU_D00", "TRU_D01", "TRU_C01", "BGR_AMT01"})
            QCOMPARE(total(db, "ACBGM", f, newNo), deptTotals[i++]);
        QCOMPARE(total(db, "ACJRM", "JRAMT", newNo), lines);
        // The voucher lines' main account follows.
        QCOMPARE(Query(db, "ACJRM").count().where(Cond::eq("SBJ_NO", newNo) && Cond::eq("SBJ4_NO", newNo.left(4)))
                     .scalar().toInt(),
                 before.value("ACJRM.SBJ_NO"));
        // Other accounts, main-account fields of other main accounts and the
        // change log are untouched.
        QCOMPARE(Query(db, "ACCPAR").select({"SBJ4_2264"}).scalar().toString(), QString("1102"));
        // The four lines of fillYear, none lost and none doubled.
        QCOMPARE(Query(db, "ACJRM").count().scalar().toInt(), 4);
        QCOMPARE(qwtest::AccountOf(db, "L_ACSBJ", "LOG_FLAG", false), QString("110201"));
        QCOMPARE(port->progressOpened, 1);
        QCOMPARE(port->progressClosed, 1);
    }

    void theUsersItemsAndLimitsMoveWithTheAccount()
    {
        // Both numbers lie under 1102, so only the last digit changes. The values are read back
        // one by one, as a row could arrive under the new number without its settings.
        RenameAccountCode("110201", "110209");
        const ResultSet rs = Query(db, "ACSBJA").where(Cond::eq("SBJ_NO", "110209")).exec();
        QCOMPARE(rs.size(), 1);
        QVERIFY(rs.value(0, "A_ON01").toBool());
        QCOMPARE(rs.number(0, "D_AMT"), 1000.0);
        QVERIFY(rs.value(0, "AMT_ON").toBool());
    }

    void aFailureHalfWayLeavesEveryTableAsBefore_data()
    {
        QTest::addColumn<QString>("failAt");
        QTest::newRow("after the chart and the totals") << "LYC12";
        QTest::newRow("at the parameters") << "ACCPAR";
        // Empty stands for the last table of the list, which is found inside the test: a _data
        // function runs before init(), when no database is open yet.
        QTest::newRow("at the last table") << "";
    }
    void aFailureHalfWayLeavesEveryTableAsBefore()
    {
        QFETCH(QString, failAt);
        const QStringList before = snapshot(*db);
        port->failAt = failAt.isEmpty() ? AccountCodeTablesOf(*db).last() : failAt;
        // Thrown from within the progress line, so it comes up in the middle of the run.
        QVERIFY_THROWS_EXCEPTION(EDbError, RenameAccountCode("110201", "119901"));
        // Shows that the run had reached the chart, so the equal snapshots below do not come from
        // a run that stopped before doing anything.
        QVERIFY(port->progressLines.contains("ACSBJ"));
        QCOMPARE(snapshot(*db), before);
        // The progress display has to be closed on the failing path as well.
        QCOMPARE(port->progressOpened, port->progressClosed);
        // Nothing was left half done: the change runs again to its end.
        port->failAt.clear();
        RenameAccountCode("110201", "119901");
        QVERIFY(holders(*db, "110201").isEmpty());
    }

    void dialogChecks_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("typed");
        // 1 agrees to the question and 2 declines it; rows that are refused earlier do not get as
        // far as the question.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("changed");
        // The last message shown. Empty means the input was turned down without a word, and for
        // the last two rows it is the question itself.
        QTest::addColumn<QString>("message");
        // Blanks at the ends do not count: " 119 " has five characters but is judged as three.
        QTest::newRow("fewer than four characters") << "110201" << " 119 " << 1 << false << "";
        QTest::newRow("blanks") << "110201" << "      " << 1 << false << "";
        QTest::newRow("the same number") << "110201" << "110201 " << 1 << false << "";
        // 1102 has 110201 and 110202 below it, which a change of the parent alone would leave
        // without one.
        QTest::newRow("parent account") << "1102" << "1103" << 1 << false << "1102 有子科目代号存在";
        QTest::newRow("new number taken") << "110201" << "1101" << 1 << false << "新科目代号已存在 1101";
        QTest::newRow("not an account number") << "110201" << "11A1" << 1 << false << "改后科目代号输入错误!";
        // Only leaf accounts hold figures.
        QTest::newRow("the parent of others") << "1144" << "11020" << 1 << false
                                              << "新科目代号 11020 是其他科目的上级代号, 不能更改! 只有末级科目可以记帐.";
        // 110101 would make 1101 a parent, yet 1101 already has January amounts and voucher lines.
        QTest::newRow("below an account with figures")
            << "110202" << "110101" << 1 << false << "1101 已有金额或凭证分录, 不能在其下建立子科目! 只有末级科目可以记帐.";
        QTest::newRow("declined") << "110201" << "110209" << 2 << false << "是否确定更改此会计科目?";
        QTest::newRow("confirmed") << "110201" << "110209" << 1 << true << "是否确定更改此会计科目?";
    }
    void dialogChecks()
    {
        QFETCH(QString, current);
        QFETCH(QString, typed);
        QFETCH(int, answer);
        QFETCH(bool, changed);
        QFETCH(QString, message);
        // Queued beforehand, since the question comes up inside Confirm.
        port->answer(answer);
        bool result = false;
        QString shownAfter;
        int mark = 0;
        OpenAccountCodeChange(current, "名称", [&](AccountCodeChange& c) {
            // Read inside the callback, because the mark is given back once OpenAccountCodeChange
            // returns.
            mark = maintenanceMark();
            // A failure here leaves only the callback, not the test; the comparisons after the
            // dialog still run.
            QCOMPARE(c.currentNo(), current);
            result = c.Confirm(typed);
            shownAfter = c.currentNo();
        });
        QCOMPARE(mark, 999);               // held while the dialog is open
        QCOMPARE(maintenanceMark(), 1);    // and released afterwards
        QCOMPARE(result, changed);
        QCOMPARE(port->lastMessage(), message);
        // After a change the dialog goes on with the new number, without the blanks typed around
        // it.
        QCOMPARE(shownAfter, changed ? typed.trimmed() : current);
        // The old number is gone from the tables exactly when the change was made; a refusal or a
        // "no" leaves it in place.
        QCOMPARE(holders(*db, current).isEmpty(), changed);
    }

    void noDialogWithoutTheCompanyToItself()
    {
        // A count of 2 stands for somebody else in the company, so the call aborts before the
        // callback runs.
        Update(root->companyDb(), "SYSPAR").set("TUSER", 2).exec();
        bool shown = false;
        QVERIFY_THROWS_EXCEPTION(ESilentAbort,
                                 OpenAccountCodeChange("110201", "", [&](AccountCodeChange&) { shown = true; }));
        QVERIFY(!shown);
        QCOMPARE(port->lastMessage(), QString("其它用户正在使用中，无法完成此作业!!!"));
        // Without a settings row the mark cannot be taken: no dialog either.
        CompanyCode = "NONE";
        // Back to 1, so that the missing settings row is the only thing in the way. This time the
        // call returns without an exception.
        Update(root->companyDb(), "SYSPAR").set("TUSER", 1).exec();
        OpenAccountCodeChange("110201", "", [&](AccountCodeChange&) { shown = true; });
        QVERIFY(!shown);
    }

    void theMarkIsReleasedWhenTheDialogFails()
    {
        // The error passes through to the caller, and the mark still goes from 999 back to 1;
        // otherwise the company would stay locked after a failed dialog.
        QVERIFY_THROWS_EXCEPTION(EDbError, OpenAccountCodeChange("110201", "", [](AccountCodeChange&) {
                                     throw EDbError(QStringLiteral("磁碟已满"));
                                 }));
        QCOMPARE(maintenanceMark(), 1);
    }
};

QTEST_GUILESS_MAIN(TstAccountCodeChange)
#include "tst_accountcodechange.moc"
