// Budgets: the figures beside the budgets, the department shares and the
// yearly spread worked by hand; the fetch of the budget accounts, the copy of
// last year's budget over two year folders, and the budget window's save,
// cost-kind mode and yearly budget without their widgets.
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "masterdata/BudgetEntry.h"
#include "masterdata/Budgets.h"
#include "support_chart.h"
#include "support_partnerfixture.h"

#include <QtTest>

using namespace qw;

// Checks budget arithmetic as plain functions first, then the fetch and the copy on fixture
// tables, and last the BudgetEntryController that ties them together. ACBGR holds one row per
// account with its cost kind, ACBGM one row per account and department with the monthly figures.
// Each test starts with empty budget tables and the chart of addChart, then adds the rows it
// needs. Questions are answered through the fixture's port, and dialogs are replaced by callbacks
// set on the controller.
class TstBudgets : public QObject {
    Q_OBJECT
    std::unique_ptr<partnertest::Fixture> fx;

    // Reads a single figure straight from the table, past the controller's buffer and data set, so
    // that a check sees what was really written. Account and department together pick the row.
    double value(const std::shared_ptr<Database>& db, const QString& account, const QString& dept,
                 const QString& field)
    {
        return Query(db, "ACBGM")
            .select({field})
            .where(Cond::eq("SBJ_NO", account) && Cond::eq("DEP_NO", dept))
            .scalar()
            .toDouble();
    }
    // The given values go in after the two keys, and QVariantMap::insert replaces an existing
    // entry, so a key repeated in values would win over the arguments.
    void addRow(const std::shared_ptr<Database>& db, const QString& account, const QString& dept,
                const QVariantMap& values = {})
    {
        QVariantMap row{{"SBJ_NO", account}, {"DEP_NO", dept}};
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        InsertRow(db, "ACBGM", row);
    }
    // Income 4101 (credit side) and expenses 6101, 6102 under class 4 and 6,
    // cost 5101, a class-7 account, balance-sheet 1101; departments 01, 02.
    void addChart(const std::shared_ptr<Database>& db)
    {
        qwtest::AddCategories(db);
        InsertRow(db, "ACMID", {{"MID_NO", "71"}, {"BIG_NO", "7"}});
        qwtest::AddAccount(db, "1101", "现金", "11");
        qwtest::AddAccount(db, "4101", "销货收入", "41", false);
        qwtest::AddAccount(db, "5101", "销货成本", "51");
        qwtest::AddAccount(db, "6101", "薪资支出", "61");
        qwtest::AddAccount(db, "6102", "租金支出", "61");
        qwtest::AddAccount(db, "7101", "利息收入", "71", false);
        qwtest::AddAccount(db, "9101", "无类别", "99");
        InsertRow(db, "DEPART", {{"DEP_NO", "01"}, {"DEP_NAME", "业务部"}});
        InsertRow(db, "DEPART", {{"DEP_NO", "02"}, {"DEP_NAME", "管理部"}});
    }

private Q_SLOTS:
    void initTestCase() { fx = std::make_unique<partnertest::Fixture>(); }
    void cleanupTestCase() { fx.reset(); }
    void init()
    {
        fx->reset({"ACBGR", "ACBGM", "ACSBJ", "ACMID", "DEPART"});
        addChart(fx->db);
        // AmountDecimals is a global, so it is set anew before each test and does not depend on
        // what ran earlier.
        AmountDecimals = 2;
    }

    void attainment_data()
    {
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<bool>("debitSide");
        QTest::addColumn<double>("budget");
        QTest::addColumn<double>("actual");
        QTest::addColumn<double>("rate");
        // 125 / 1000 is 12.5%, and the rate is a whole percentage with the half rounded up, hence
        // 13.
        QTest::newRow("an eighth, rounded up") << 125.0 << 0.0 << true << 1000.0 << 125.0 << 13.0;
        // A zero budget gives the rate 0 instead of a division by zero, even though 500 was spent.
        QTest::newRow("zero budget") << 500.0 << 0.0 << true << 0.0 << 500.0 << 0.0;
        // The credit side counts credit less debit: 230 - 30 = 200, which is 50% of 400. The next
        // row takes the same postings as debit less credit, so both the actual and the rate turn
        // negative.
        QTest::newRow("credit side") << 30.0 << 230.0 << false << 400.0 << 200.0 << 50.0;
        QTest::newRow("debit side turned over") << 30.0 << 230.0 << true << 400.0 << -200.0 << -50.0;
        QTest::newRow("a third") << 1.0 << 0.0 << true << 3.0 << 1.0 << 33.0;
        QTest::newRow("two thirds") << 2.0 << 0.0 << true << 3.0 << 2.0 << 67.0;
        QTest::newRow("beyond the budget") << 2500.0 << 0.0 << true << 1000.0 << 2500.0 << 250.0;
    }
    void attainment()
    {
        QFETCH(double, debit);
        QFETCH(double, credit);
        QFETCH(bool, debitSide);
        QFETCH(double, budget);
        QFETCH(double, actual);
        QFETCH(double, rate);
        QCOMPARE(BudgetActual(debit, credit, debitSide), actual);
        QCOMPARE(BudgetAttainment(actual, budget), rate);
    }

    void yearlySpread_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("month");
        QTest::addColumn<double>("december");
        // 1000 / 12 is 83.33, cut to 83 for January to November; 11 x 83 = 913, and December takes
        // the remaining 87.
        QTest::newRow("1000") << 1000.0 << 83.0 << 87.0;
        QTest::newRow("1010") << 1010.0 << 84.0 << 86.0;
        QTest::newRow("1200 even") << 1200.0 << 100.0 << 100.0;
        // Rounding to the nearest would give 1 a month and -5 in December.
        QTest::newRow("6, small") << 6.0 << 0.0 << 6.0;
        QTest::newRow("11, just below a month each") << 11.0 << 0.0 << 11.0;
        QTest::newRow("decimals go to December") << 1000.5 << 83.0 << 87.5;
        // The month is cut towards zero, not down: -83.33 becomes -83 and December gets -1000 +
        // 913 = -87. Rounding down would give -84 and -76.
        QTest::newRow("negative") << -1000.0 << -83.0 << -87.0;
        QTest::newRow("zero") << 0.0 << 0.0 << 0.0;
    }
    void yearlySpread()
    {
        QFETCH(double, amount);
        QFETCH(double, month);
        QFETCH(double, december);
        const std::array<double, 12> months = SpreadYearBudget(amount, 2);
        for (int i = 0; i < 11; ++i)
            QCOMPARE(months[size_t(i)], month);
        QCOMPARE(months[11], december);
        double sum = 0;
        for (double x : months)
            sum += x;
        // Whatever the monthly cut drops must reappear in December, so the twelve months add up to
        // the amount entered; rounding removes only floating-point residue.
        QCOMPARE(RoundAmount(2, sum), amount);
    }

    void departmentShares_data()
    {
        QTest::addColumn<QList<double>>("sums");
        QTest::addColumn<QList<double>>("rates");
        QTest::newRow("quarter and rest") << QList<double>{100, 300} << QList<double>{25, 75};
        QTest::newRow("zero budget") << QList<double>{0, 0} << QList<double>{0, 0};
        // Each share is rounded by itself, so three thirds make 99.99; the missing hundredth is
        // not given to any row.
        QTest::newRow("thirds") << QList<double>{1, 1, 1} << QList<double>{33.33, 33.33, 33.33};
        // The total is signed: 50 - 50 + 100 = 100, so the shares are 50, -50 and 100.
        QTest::newRow("a negative row") << QList<double>{50, -50, 100} << QList<double>{50, -50, 100};
        QTest::newRow("one row") << QList<double>{7} << QList<double>{100};
    }
    void departmentShares()
    {
        QFETCH(QList<double>, sums);
        QFETCH(QList<double>, rates);
        QCOMPARE(DepartmentShares(sums), rates);
    }

    void fetchAddsAccountsOnceWithTheirCostKind()
    {
        addRow(fx->db, "6101", "01", {{"BGR_AMT01", 50.0}});
        fx->port->answer(1);
        // Five accounts are new to ACBGR. In ACBGM five accounts by two departments make ten rows,
        // of which 6101/01 exists already, so nine are added; the result counts both tables.
        QCOMPARE(FetchBudgetAccounts(fx->db), 5 + 9);
        QCOMPARE(fx->port->messages.first().first, QString("是否确定撷取科目主档之收入及费用科目至预算档?"));
        QCOMPARE(fx->port->lastMessage(), QString("共计撷取 14 笔至预算档."));
        const ResultSet rs = Query(fx->db, "ACBGR").orderBy("SBJ_NO").exec();
        QStringList kinds;
        for (int i = 0; i < rs.size(); ++i)
            kinds << rs.text(i, "SBJ_NO") + "=" + rs.text(i, "COSTTYPE");
        // The kind follows the account's class: 4 gives 1, 5 gives 2, 6 gives 3 and 7 gives 4.
        // Accounts 1101 and 9101 do not appear.
        QCOMPARE(kinds, (QStringList{"4101=1", "5101=2", "6101=3", "6102=3", "7101=4"}));
        QCOMPARE(Query(fx->db, "ACBGM").count().scalar().toInt(), 10);
        QCOMPARE(value(fx->db, "6101", "01", "BGR_AMT01"), 50.0);   // existing rows are not changed
        fx->port->clear();
        fx->port->answer(1);
        // A second fetch finds nothing to add and returns 0, which callers can tell from the -1 of
        // a declined question.
        QCOMPARE(FetchBudgetAccounts(fx->db), 0);
        QCOMPARE(fx->port->lastMessage(), QString("无新科目可供撷取至预算档."));
        QCOMPARE(Query(fx->db, "ACBGM").count().scalar().toInt(), 10);
        // Declined: nothing runs.
        fx->port->answer(2);
        QCOMPARE(FetchBudgetAccounts(fx->db), -1);
    }

    void copyOfLastYear_data()
    {
        QTest::addColumn<bool>("budgets");
        QTest::addColumn<int>("ratio");
        QTest::addColumn<double>("expense");   // 6101/01, month 01
        QTest::addColumn<double>("income");    // 4101/01, month 01
        QTest::addColumn<double>("newRow");    // 6101/02, month 03
        // 110% of the actuals: 100 debit gives 110 for the expense, 200 credit gives 220 for the
        // income, and 30 in March gives 33.
        QTest::newRow("actual, 110%") << false << 110 << 110.0 << 220.0 << 33.0;
        // With budgets as the source the actuals play no part: 6101/02 had postings but no budget
        // last year, so its March stays 0.
        QTest::newRow("budget, 100%") << true << 100 << 50.0 << 70.0 << 0.0;
        // A ratio of 0 still copies: the 999 already in 6101/01 is overwritten with 0.
        QTest::newRow("actual, 0%") << false << 0 << 0.0 << 0.0 << 0.0;
    }
    void copyOfLastYear()
    {
        QFETCH(bool, budgets);
        QFETCH(int, ratio);
        QFETCH(double, expense);
        QFETCH(double, income);
        QFETCH(double, newRow);
        const QString lastDir = fx->root->addYear(2025);
        const auto last = Database::open(lastDir);
        addChart(last);
        // Debit 100 and credit 30: "实际" takes the debit side only.
        addRow(last, "6101", "01", {{"TRU_D01", 100.0}, {"TRU_C01", 30.0}, {"BGR_AMT01", 50.0}});
        addRow(last, "4101", "01", {{"TRU_D01", 20.0}, {"TRU_C01", 200.0}, {"BGR_AMT01", 70.0}});
        addRow(last, "6101", "02", {{"TRU_D03", 30.0}});
        // This year: a row that takes last year's, one last year lacks.
        addRow(fx->db, "6101", "01", {{"BGR_AMT01", 999.0}, {"TRU_D01", 5.0}});
        addRow(fx->db, "6101", "03", {{"BGR_AMT01", 300.0}});
        QVERIFY(LastYearBudgetExists());
        // The count is that of last year's rows, whatever the ratio: 6101/01 is updated, 4101/01
        // and 6101/02 are created. 6101/03, unknown last year, is neither counted nor changed.
        QCOMPARE(CopyLastYearBudget(fx->db, LastYearDatabase(), budgets, ratio), 3);
        QCOMPARE(value(fx->db, "6101", "01", "BGR_AMT01"), expense);
        QCOMPARE(value(fx->db, "4101", "01", "BGR_AMT01"), income);
        QCOMPARE(value(fx->db, "6101", "02", "BGR_AMT03"), newRow);
        QCOMPARE(value(fx->db, "6101", "03", "BGR_AMT01"), 300.0);
        QCOMPARE(value(fx->db, "6101", "01", "TRU_D01"), 5.0);    // the actual stays
        // Shares over the three rows of 6101.
        const double total = expense + newRow + 300.0;
        // Shares are taken over the whole year's budget of the account. At 110% the total is 110 +
        // 33 + 300 = 443, so department 03 holds 67.72%.
        QCOMPARE(value(fx->db, "6101", "03", "RATE"), RoundAmount(2, 300.0 / total * 100));
        QCOMPARE(value(fx->db, "4101", "01", "RATE"), income == 0 ? 0.0 : 100.0);
        // The fixture's root serves all tests, so the year folder is released and then removed:
        // the next data row adds it afresh, and copyWithoutLastYearSaysSo needs it gone.
        Database::release(lastDir);
        QDir(lastDir).removeRecursively();
    }

    void copyRatioMustBeAWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ratio");
        QTest::newRow("preset") << "100" << 100;
        QTest::newRow("blanks around") << " 85 " << 85;
        // Here -1 marks text that must raise EAppErr. It cannot be 0, because 0% is a ratio the
        // copy accepts.
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("letters") << "1a" << -1;
    }
    void copyRatioMustBeAWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(int, ratio);
        if (ratio < 0)
            QVERIFY_THROWS_EXCEPTION(EAppErr, ParseCopyRatio(text));
        else
            QCOMPARE(ParseCopyRatio(text), ratio);
    }

    void windowStartFetchesIntoAnEmptyList()
    {
        // Create itself asks the fetch question when the budget list is empty, so the answer has
        // to be waiting. The tests that follow put a row into ACBGR first and are not asked.
        fx->port->answer(1);
        BudgetEntryController e;
        e.Create();
        QCOMPARE(fx->port->messages.first().first, QString("是否确定撷取科目主档之收入及费用科目至预算档?"));
        QCOMPARE(e.Accounts()->recordCount(), 5);
        QCOMPARE(e.CurrentAccount(), QString("4101"));
        QCOMPARE(e.MasterDataSet()->recordCount(), 2);   // its departments
        // Moving to the next account must also move the department rows, which show one account at
        // a time.
        e.AccountNext();
        QCOMPARE(e.CurrentAccount(), QString("5101"));
        QCOMPARE(e.MasterDataSet()->field("SBJ_NO").asString(), QString("5101"));
    }

    // A save writes the shares of the account's rows, and never the actual
    // columns: a voucher posted meanwhile keeps its total.
    void saveWritesSharesAndKeepsTheActuals()
    {
        InsertRow(fx->db, "ACBGR", {{"SBJ_NO", "6101"}, {"COSTTYPE", 3}});
        addRow(fx->db, "6101", "01", {{"BGR_AMT01", 100.0}});
        addRow(fx->db, "6101", "02", {{"BGR_AMT01", 100.0}, {"TRU_D01", 40.0}});
        BudgetEntryController e;
        e.Create();
        QVERIFY(e.MasterDataSet()->locate("DEP_NO", "02"));
        QVERIFY(e.Edit());
        QCOMPARE(e.Buffer().field("TRU_AMT01").asFloat(), 40.0);
        // The rate is worked out for the buffer: 40 posted against a budget of 100 is 40%.
        QCOMPARE(e.Buffer().field("TRU_RATE01").asFloat(), 40.0);
        QCOMPARE(e.Buffer().field("DEP_NAME").asString(), QString("管理部"));
        e.Buffer().field("BGR_AMT01").setText("300");
        // Setting a month refreshes the yearly total at once, before anything is saved.
        QCOMPARE(e.Buffer().field("BGR_AMTYR").asFloat(), 300.0);
        // Stands for a voucher posted while the row is open: the table goes from 40 to 100, while
        // the buffer still holds 40.
        Update(fx->db, "ACBGM").add("TRU_D01", 60.0).where(Cond::eq("DEP_NO", "02")).exec();
        QVERIFY(e.Save());
        QCOMPARE(value(fx->db, "6101", "02", "BGR_AMT01"), 300.0);
        QCOMPARE(value(fx->db, "6101", "02", "TRU_D01"), 100.0);
        // Saving one row changes the shares of the whole account: 300 of 400 is 75%, and
        // department 01 falls to 25% without having been edited.
        QCOMPARE(value(fx->db, "6101", "02", "RATE"), 75.0);
        QCOMPARE(value(fx->db, "6101", "01", "RATE"), 25.0);
        // After the save the list shows the posted total: 100 / 300 gives 33%. With the old 40 it
        // would be 13%.
        QCOMPARE(e.MasterDataSet()->field("TRU_RATE01").asFloat(), 33.0);
    }

    void yearlyBudgetSpreadsIntoTheRowBeingEdited()
    {
        InsertRow(fx->db, "ACBGR", {{"SBJ_NO", "4101"}, {"COSTTYPE", 1}});
        addRow(fx->db, "4101", "01", {{"BGR_AMT05", 10.0}});
        BudgetEntryController e;
        e.Create();
        QString caption, sum;
        // Replaces the dialog: it records the caption and current sum it is offered and answers
        // with the yearly amount as text.
        e.AskYearBudget = [&](const QString& c, const QString& s) {
            caption = c;
            sum = s;
            return std::optional<QString>("1000");
        };
        QVERIFY(!e.YearBudget());   // not while browsing
        QVERIFY(e.Edit());
        QVERIFY(e.YearBudget());
        QCOMPARE(caption, QString("业务部 销货收入 年度预算"));
        QCOMPARE(sum, QString("10.00"));
        // The spread replaces the 10 that stood in May; it is not added to it.
        QCOMPARE(e.Buffer().field("BGR_AMT05").asFloat(), 83.0);
        QCOMPARE(e.Buffer().field("BGR_AMT12").asFloat(), 87.0);
        // YearBudget fills only the buffer; the figures reach ACBGM with this save.
        QVERIFY(e.Save());
        QCOMPARE(value(fx->db, "4101", "01", "BGR_AMT12"), 87.0);
    }

    void costKindMode()
    {
        InsertRow(fx->db, "ACBGR", {{"SBJ_NO", "6101"}, {"COSTTYPE", 3}});
        InsertRow(fx->db, "ACBGR", {{"SBJ_NO", "6102"}, {"COSTTYPE", 3}});
        addRow(fx->db, "6101", "01");
        BudgetEntryController e;
        e.Create();
        QVERIFY(e.StartCostType());
        QCOMPARE(e.State(), int(StBudgetCostType));
        // Saving the kind writes it to the account's ACBGR row and returns the window to browsing.
        QVERIFY(e.SaveCostType(0));
        QCOMPARE(e.State(), int(StBrowse));
        QCOMPARE(Query(fx->db, "ACBGR").select({"COSTTYPE"}).where(Cond::eq("SBJ_NO", "6101")).scalar().toInt(), 0);
        // Cancelled after its question: nothing written.
        QVERIFY(e.StartCostType());
        fx->port->answer(1);
        QVERIFY(e.CancelCostType());
        QCOMPARE(fx->port->lastMessage(), QString("是否确定取消所作的修改 ?"));
        // An account without department rows has nothing to change.
        e.AccountNext();
        QCOMPARE(fx->refusal([&] { e.StartCostType(); }), QString("尚无纪录可修改  "));
        QCOMPARE(fx->refusal([&] { e.Edit(); }), QString("尚无纪录可修改  "));
    }

    void rightsOfTheWindow_data()
    {
        QTest::addColumn<int>("position");
        QTest::newRow("fetch 43") << 43;
        QTest::newRow("find 44") << 44;
        QTest::newRow("copy 46") << 46;
        QTest::newRow("edit 47") << 47;
        QTest::newRow("cost kind 49") << 49;
    }
    void rightsOfTheWindow()
    {
        QFETCH(int, position);
        InsertRow(fx->db, "ACBGR", {{"SBJ_NO", "6101"}, {"COSTTYPE", 3}});
        addRow(fx->db, "6101", "01");
        BudgetEntryController e;
        e.Create();
        // Gives the find a valid choice, so that a false result cannot come from a list left
        // without one.
        e.Picker = [](const LookupRequest&) { return std::optional<QString>("6101"); };
        // Called only after Create, so the window opens before the rights change. The action
        // belonging to the row's position must then return false, report missing rights and leave
        // the state at browsing.
        partnertest::GrantRights({position});
        fx->port->clear();
        // Just one action runs per data row. The last branch takes every position not named above
        // it, so a new row needs a branch of its own.
        const bool ran = position == 43   ? e.Fetch()
                         : position == 44 ? e.FindRecord()
                         : position == 46 ? e.CopyLastYear()
                         : position == 47 ? e.Edit()
                                          : e.StartCostType();
        QVERIFY(!ran);
        QCOMPARE(fx->port->lastMessage(), QString("错误: 权限不足"));
        QCOMPARE(e.State(), int(StBrowse));
    }

    void copyWithoutLastYearSaysSo()
    {
        InsertRow(fx->db, "ACBGR", {{"SBJ_NO", "6101"}});
        BudgetEntryController e;
        e.Create();
        bool asked = false;
        // The flag shows the order of the checks: without last year's data the copy must stop
        // before it opens its dialog.
        e.AskCopy = [&] {
            asked = true;
            return std::optional<BudgetCopyChoice>(BudgetCopyChoice{});
        };
        QVERIFY(!e.CopyLastYear());
        QCOMPARE(fx->port->lastMessage(), QString("去年无预算资料可供拷贝."));
        QVERIFY(!asked);
    }
};

// The controllers run without widgets, so the test needs no GUI application.
QTEST_GUILESS_MAIN(TstBudgets)
#include "tst_budgets.moc"
