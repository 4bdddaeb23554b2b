// The short-term funds forecast worked by hand on a small year: balances at
// today, budgets falling on day 31 of short months, a one-off amount, open
// items netted per partner and bill, and a receivable and a payable note
// that share a number.
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "support_notefixture.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "treasury/FundsForecast.h"
#include "treasury/FundsForecastSettings.h"

#include <QtTest>

using namespace qw;
using namespace notetest;

namespace {

// Partner (8 columns), bill (9) and due-date text, as a voucher line describes an open item.
QString itemText(const QString& partner, const QString& bill, const QString& due)
{
    // The widths count columns, where a Chinese character takes two: "大同" fills 4 and gets 4
    // blanks, "inv001" gets 3. The due date thus starts at column 18, whatever the length of
    // partner and bill.
    return DbcsFit(partner, 8) + DbcsFit(bill, 9) + due;
}

// One line per row, so that a whole forecast compares at once and a difference shows the row.
// simplified() shrinks the padding between partner and bill to one blank, giving "大同 INV001".
QStringList dump(Table& t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << QStringList{t.field("Date").asString().trimmed(), t.field("Source").asString().trimmed(),
                           t.field("Dsp_Name").asString().simplified(), t.field("AJramt").asString().trimmed(),
                           t.field("PJramt").asString().trimmed()}
                   .join('|');
    return out;
}

} // namespace

// The tests pass "today" to the forecast as a value, so the expected rows do not depend on the day
// they are run.
class TstFundsForecast : public NoteCase {
    Q_OBJECT

    int m_line = 0;

    // Posts one voucher line; the sign of the amount tells the direction. m_line serves both the
    // voucher number and ITEM, so the first line without a voucher gets J0001 and ITEM 2. ITEM
    // never repeats within a test, also for lines that name their voucher.
    void line(const QString& account, const QDate& date, double amount, const QString& dsp = QString(),
              const QString& voucher = QString())
    {
        const QString no = voucher.isEmpty() ? QStringLiteral("J%1").arg(++m_line, 4, 10, QLatin1Char('0')) : voucher;
        InsertRow(db, "ACJRM", {{"JRN_NO", no}, {"ITEM", ++m_line}, {"JRN_DA", date}, {"SBJ_NO", account},
                                {"SBJ4_NO", account.left(4)}, {"DEP_NO", "A0"}, {"DSP_NAME", dsp}, {"JRAMT", amount},
                                {"FORCE_DC", false}});
    }
    void budget(const QString& account, const QString& dep, const QVariantMap& months)
    {
        QVariantMap row{{"SBJ_NO", account}, {"DEP_NO", dep}};
        // The key is the month in two digits and completes the column name: "02" fills BGR_AMT02.
        // Months not in the map are not written.
        for (auto it = months.cbegin(); it != months.cend(); ++it)
            row.insert(QStringLiteral("BGR_AMT") + it.key(), it.value());
        InsertRow(db, "ACBGM", row);
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        // QtTest uses one object for all tests, so the counter has to start again with each new
        // set of books.
        m_line = 0;
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "4101"}, {"SBJ_NAME", QStringLiteral("销货收入")}, {"MID_NO", "41"}, {"IS_DEBIT", false}});
        InsertRow(db, "ACSBJ", {{"SBJ_NO", "6101"}, {"SBJ_NAME", QStringLiteral("薪资支出")}, {"MID_NO", "61"}, {"IS_DEBIT", true}});
        InsertRow(db, "ACPR1", {{"SBJ4_NO", "1101"}});
        InsertRow(db, "ACPR1", {{"SBJ4_NO", "1102"}});

        const QDate feb3(2026, 2, 3);
        line("1101", feb3, 1000);
        line("110201", feb3, 5000);
        line("1101", QDate(2026, 2, 20), 300);   // after today: not in the balance

        // Day 31 falls on the last day of February, April has no budget of 4101.
        InsertRow(db, "ACPR2", {{"SBJ_NO", "6101"}, {"PR2_DA", 31}});
        // Day 5 has already passed in February when today is the 10th, so this account first
        // counts in March and its 999 for February never shows.
        InsertRow(db, "ACPR2", {{"SBJ_NO", "4101"}, {"PR2_DA", 5}});
        // The departments of an account are added up: 200 and 50 make 250 for February. 6101 is a
        // debit account, so its budget lowers the funds; 4101 is a credit account and raises them.
        budget("6101", "A0", {{"02", 200}, {"03", 300}, {"04", 400}});
        budget("6101", "B0", {{"02", 50}});
        budget("4101", "A0", {{"02", 999}, {"03", 700}});

        // Of the three one-off amounts only this one lies between today and the end date of 30
        // April. The other two check the limits on either side.
        InsertRow(db, "ACPR3", {{"PR3_DA", QDate(2026, 3, 5)}, {"ITEM", 1}, {"DSP_NAME", QStringLiteral("增资")}, {"JRAMT", 10000}});
        InsertRow(db, "ACPR3", {{"PR3_DA", QDate(2026, 1, 5)}, {"ITEM", 1}, {"DSP_NAME", QStringLiteral("过去")}, {"JRAMT", 1}});
        InsertRow(db, "ACPR3", {{"PR3_DA", QDate(2026, 5, 1)}, {"ITEM", 1}, {"DSP_NAME", QStringLiteral("以后")}, {"JRAMT", 2}});

        // Receivables: an opening bill partly collected, one due typed without
        // separators, one settled, one due after the end (typed with separators,
        // which as text would sort before the end date).
        InsertRow(db, "ACREC", {{"SBJ_AB", QStringLiteral("大同")}, {"JRN_NO", "A0001"}, {"CSH_NO", "INV001"},
                                {"SBJ_NO", "1144"}, {"JRAMT", 800}, {"DUE_DA", QDate(2026, 3, 5)}, {"R16", "2026/03/05"}});
        // Set against the opening bill of 800, this leaves 500. The bill is typed in small letters
        // here and in capitals there, and the two must still be taken as one.
        line("1144", feb3, -300, itemText(QStringLiteral("大同"), "inv001", "2026/03/05"));
        line("1144", feb3, 200, itemText(QStringLiteral("声宝"), "INV002", "20260420"), "R0002");
        // This line and the next cancel out, so INV003 must give no row at all, not a row of 0.
        line("1144", feb3, 100, itemText(QStringLiteral("声宝"), "INV003", "2026/03/01"));
        line("1144", feb3, -100, itemText(QStringLiteral("声宝"), "INV003", "2026/03/01"));
        line("1144", feb3, 90, itemText(QStringLiteral("大同"), "INV004", "2026/05/20"));
        // A payable is open with a negative amount and goes into the forecast with that sign.
        line("2143", feb3, -600, itemText(QStringLiteral("中钢"), "PUR01", "2026/02/28"), "P0001");

        const QDate due(2026, 3, 31);
        // The two notes share number and due date but must stay two rows, 500 in and 400 out;
        // netted by number they would give 100.
        addNoteRec("T100", 500, feb3, due);
        addNotePay("T100", 400, feb3, due);
        // The last three notes must not appear: one has DEL_FLAG set, one has a STATUS of 1, and
        // one falls due after the end date.
        addNoteRec("T200", 70, feb3, due, {{"DEL_FLAG", true}});
        addNoteRec("T300", 80, feb3, due, {{"STATUS", 1}});
        addNotePay("T400", 90, feb3, QDate(2026, 6, 1));
    }
    void cleanup() { closeBooks(); }

    void forecastRowsInDateOrderWithRunningBalance_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("balances");
        // Kind 1 adds up the leaf accounts under each main account, kind 2 lists them singly. The
        // last column runs on: 1000, then 6000 with the bank.
        QTest::newRow("总帐: one row per main account")
            << 1 << QStringList{QStringLiteral("2026/02/10|期末实际金额|科目1101|1,000.00|1,000.00"),
                                QStringLiteral("2026/02/10|期末实际金额|科目1102|5,000.00|6,000.00")};
        // The empty bank 110202 gives no row.
        QTest::newRow("明细帐: leaf accounts with a balance")
            << 2 << QStringList{QStringLiteral("2026/02/10|期末实际金额|科目1101|1,000.00|1,000.00"),
                                QStringLiteral("2026/02/10|期末实际金额|科目110201|5,000.00|6,000.00")};
    }
    void forecastRowsInDateOrderWithRunningBalance()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, balances);
        // A table without a database behind it, which takes the printed rows.
        Table printed(nullptr, QString());
        // The three values are the end date, the kind and the day taken as today.
        BuildFundsForecast(printed, {QDate(2026, 4, 30), kind, QDate(2026, 2, 10)});
        // The running balance goes on from 6000: less 250 is 5750, less 600 is 5150, and so on to
        // 15950. Within one date budgets come before one-off amounts, and those before open items.
        // The budget of 4101 for April is missing and still gives a row, with 0.
        const QStringList expected = balances + QStringList{
            QStringLiteral("2026/02/28|预算增减|薪资支出|-250.00|5,750.00"),
            QStringLiteral("2026/02/28|应付帐款:P0001|中钢 PUR01|-600.00|5,150.00"),
            QStringLiteral("2026/03/05|预算增减|销货收入|700.00|5,850.00"),
            QStringLiteral("2026/03/05|不定期资金增减|增资|10,000.00|15,850.00"),
            QStringLiteral("2026/03/05|应收帐款:A0001|大同 INV001|500.00|16,350.00"),
            QStringLiteral("2026/03/31|预算增减|薪资支出|-300.00|16,050.00"),
            QStringLiteral("2026/03/31|票据T100|大同|500.00|16,550.00"),
            QStringLiteral("2026/03/31|票据T100|中钢|-400.00|16,150.00"),
            QStringLiteral("2026/04/05|预算增减|销货收入|0.00|16,150.00"),
            QStringLiteral("2026/04/20|应收帐款:R0002|声宝 INV002|200.00|16,350.00"),
            QStringLiteral("2026/04/30|预算增减|薪资支出|-400.00|15,950.00")};
        QCOMPARE(dump(printed), expected);
        // The year has budgets, so a single month without one counts 0 and raises no message.
        QVERIFY(port->messages.isEmpty());
    }

    // A main account whose balance is nil still shows with 总帐; an end date
    // before today keeps the balances and what falls due by then.
    void endBeforeTodayListsBalancesAndWhatIsAlreadyDue()
    {
        DeleteRows(db, "ACPR1", Cond::eq("SBJ4_NO", "1101"));
        InsertRow(db, "ACPR1", {{"SBJ4_NO", "1141"}});
        Table printed(nullptr, QString());
        BuildFundsForecast(printed, {QDate(2026, 2, 1), 1, QDate(2026, 2, 10)});
        // Nothing open is due by 1 February, so only the balances are left. The one-off amount of
        // 5 January is not brought back in, though it lies before the end date.
        QCOMPARE(dump(printed), (QStringList{QStringLiteral("2026/02/10|期末实际金额|科目1102|5,000.00|5,000.00"),
                                             QStringLiteral("2026/02/10|期末实际金额|科目1141|0.00|5,000.00")}));
    }

    // A forecast month in a year without budgets counts 0 and says so.
    void missingBudgetYearCountsNothingAndSaysSo()
    {
        // Leaves 4101 on day 5 as the only budget. From 20 December to 10 January that day comes
        // up once, on 5 January 2027.
        DeleteRows(db, "ACPR2", Cond::eq("SBJ_NO", "6101"));
        const QList<ForecastMovement> rows = GatherFundsForecast({QDate(2027, 1, 10), 1, QDate(2026, 12, 20)});
        QStringList budgets;
        for (const ForecastMovement& m : rows)
            if (m.source == QStringLiteral("预算增减"))
                budgets << m.date + "|" + QString::number(m.amount);
        // The gathered rows hold the date as eight digits without separators; the separators
        // belong to the printed form.
        QCOMPARE(budgets, QStringList{"20270105|0"});
        QCOMPARE(port->messages.size(), 1);
        QCOMPARE(port->messages[0].first, QStringLiteral("2027 年预算档不存在"));
    }

    void forecastDateTakesTheSeparator_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("gregorian") << false << "20260305" << "2026/03/05";
        // This text has eight characters, just like 20260305, so the length alone cannot decide; a
        // text with separators must pass unchanged.
        QTest::newRow("typed with separators") << false << "2026/3/5" << "2026/3/5";
        QTest::newRow("taiwan three-digit year") << true << "1150305" << "115/03/05";
        // Five digits are first filled up to six with a blank in front, so that month and day are
        // always the last four.
        QTest::newRow("taiwan padded to six") << true << "90305" << " 9/03/05";
    }
    void forecastDateTakesTheSeparator()
    {
        QFETCH(bool, roc);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // A global setting. Each row sets it, true or false, so none depends on what the row
        // before left behind.
        UseRocYear = roc;
        QCOMPARE(FormatForecastDate(text), shown);
    }

    // --- the settings ------------------------------------------------------

    void budgetDayMustLieWithinAMonth_data()
    {
        QTest::addColumn<QString>("day");
        // The expected message; an empty one means that the input is accepted.
        QTest::addColumn<QString>("refusal");
        QTest::newRow("empty") << "" << QStringLiteral("月发生日 必须输入!");
        QTest::newRow("zero") << "0" << QStringLiteral("月发生日 应在 1 - 31间");
        QTest::newRow("32") << "32" << QStringLiteral("月发生日 应在 1 - 31间");
        QTest::newRow("31") << "31" << QString();
        QTest::newRow("duplicate account") << "5" << QStringLiteral("会计科目 6101 已经存在, 不能重复! ");
    }
    void budgetDayMustLieWithinAMonth()
    {
        QFETCH(QString, day);
        QFETCH(QString, refusal);
        // An empty condition matches every row, so the budget days from init() are gone and 6101
        // is free to be entered, except in the row that puts it back.
        DeleteRows(db, "ACPR2", Cond());
        if (QTest::currentDataTag() == QByteArray("duplicate account"))
            InsertRow(db, "ACPR2", {{"SBJ_NO", "6101"}, {"PR2_DA", 1}});
        BudgetFundsEntryController c;
        c.Create();
        QVERIFY(c.New());
        QCOMPARE(c.Buffer().field("PR2_DA").asInteger(), 1);
        // The local variable from QFETCH hides the member function of the same name, hence this->.
        // A message that begins with 会计 is expected here at the account; for the other rows the
        // account must pass and the day is tried below.
        QCOMPARE(this->refusal([&] { c.DS().table()->field("SBJ_NO").setText("6101"); }),
                 refusal.startsWith(QStringLiteral("会计")) ? refusal : QString());
        if (refusal.startsWith(QStringLiteral("会计")))
            return;
        QCOMPARE(this->refusal([&] { c.DS().table()->field("PR2_DA").setText(day); }), refusal);
    }

    // A main account the chart lacks opens the picker; leaving it keeps the
    // text and ends the input without a message.
    void unknownMainAccountOpensThePicker()
    {
        QStringList asked;
        std::optional<QString> answer;
        // The answer is held by reference, so the test can change it between two inputs. At first
        // it is empty, which stands for leaving the picker.
        Pickers.pickAccount = [&](const QString& start, bool) { asked << start; return answer; };
        AvailableFundsEntryController c;
        c.Create();
        QVERIFY(c.New());
        QCOMPARE(refusal([&] { c.DS().table()->field("SBJ4_NO").setText("9999"); }), QStringLiteral("(silent)"));
        answer = QStringLiteral("1141");
        QCOMPARE(refusal([&] { c.DS().table()->field("SBJ4_NO").setText("9998"); }), QString());
        // The picker was asked once for each unknown number and got the typed text to start from.
        QCOMPARE(asked, (QStringList{"9999", "9998"}));
        QCOMPARE(c.Buffer().field("SBJ4_NAME").asString().trimmed(), QStringLiteral("科目1141"));
        // 1101 is already set up by init(). It is a valid account, so the refusal comes from the
        // duplicate and not from the picker.
        QCOMPARE(refusal([&] { c.DS().table()->field("SBJ4_NO").setText("1101"); }),
                 QStringLiteral("总帐科目 1101 已经存在, 不能重复! "));
        // The hook is global and refers to locals of this test, so it must be taken out before
        // they go.
        Pickers.pickAccount = nullptr;
        // The name comes from the first account at or after the number when it is under it.
        QCOMPARE(AvailableFundsEntryController::MainAccountName("1102"), QStringLiteral("科目1102"));
        // No account begins with 1103, so the next one found belongs to another main account and
        // its name must not be used.
        QCOMPARE(AvailableFundsEntryController::MainAccountName("1103"), QString());
    }

    // Rows of one date are numbered on from the highest, not into a gap.
    void oneOffAmountsOfADateNumberOnFromTheHighest()
    {
        DeleteRows(db, "ACPR3", Cond());
        OneOffFundsEntryController c;
        c.Create();
        const auto add = [&](const QString& what) {
            QVERIFY(c.New());
            c.DS().table()->field("PR3_DA").setText("2026/03/05");
            c.DS().table()->field("DSP_NAME").setText(what);
            // The amount is rounded to two decimals, with the half going away from zero: -12.345
            // is stored as -12.35.
            c.DS().table()->field("JRAMT").setText("-12.345");
            QVERIFY(c.Save());
        };
        add("a");
        add("b");
        // Goes back to "a", which has item 1, so that the delete leaves a gap in front of "b" with
        // item 2.
        c.First();
        port->answer(1);
        QVERIFY(c.Delete());
        add("c");
        const ResultSet rs = Query(db, "ACPR3").orderBy("ITEM").exec();
        QCOMPARE(rs.size(), 2);
        // "b" keeps its 2 and "c" gets 3. Numbering by the count of rows would have given "c" a
        // second 2.
        QCOMPARE(rs.number(0, "ITEM"), 2.0);
        QCOMPARE(rs.number(1, "ITEM"), 3.0);
        QCOMPARE(rs.number(1, "JRAMT"), -12.35);
        QVERIFY(c.New());
        QCOMPARE(refusal([&] { c.DS().table()->field("PR3_DA").setText(""); }), QStringLiteral("发生日期 必须输入!"));
    }
};

// The controllers are driven without any window, so an application object without GUI is enough.
QTEST_GUILESS_MAIN(TstFundsForecast)
#include "tst_fundsforecast.moc"
