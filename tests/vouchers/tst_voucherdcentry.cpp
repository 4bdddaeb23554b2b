// The debit and credit voucher window's controller without a screen: the two
// amount columns and red ink, the totals, the line tools, foreign amounts,
// the control-items dialog after every account, and the save.
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_voucherfixture.h"
#include "vouchers/VoucherDebitCreditController.h"

#include <QtTest>

using namespace qw;
using namespace vouchertest;

// These tests type into the current line of a new voucher and read back its fields and the
// controller's totals. A line holds one signed amount, JRAMT, whose sign tells the side, positive
// for debit and negative for credit, while FORCE_DC marks red ink, which makes the line count
// negatively on that side. DEBIT and CREDIT are the same amount spread over two columns, and the
// tests check that both views and the totals agree after every kind of entry. Each test starts
// from the controller and the voucher dated 15 March 2026 that init() prepares, and cleanup()
// takes them down again.
class TstVoucherDcEntry : public VoucherCase {
    Q_OBJECT
    std::unique_ptr<VoucherDebitCreditController> c;
    int itemsAsked = 0;

    Table& line() { return c->Lines(); }
    double col(const char* f) { return line().field(f).asFloat(); }
    // A line with its account, as the grid takes it.
    void newLine(const QString& account)
    {
        // A fresh line that has no account yet is used as it is. Otherwise a line is appended, so
        // the first call in a test fills the line the new voucher already has, and no blank line
        // is left in front.
        if (line().state() != Table::State::Insert || !line().field("SBJ_NO").asString().isEmpty())
            c->AppendLine();
        type(*c, "SBJ_NO", account);
    }

private Q_SLOTS:
    void init()
    {
        // The window keeps its columns whatever the user's setting says
        // (openBooks sets the signed-amount entry).
        openBooks();
        c = std::make_unique<VoucherDebitCreditController>();
        // The empty answer stands for a user who picks nothing, so no test waits for a dialog.
        c->pickAccount = [](const QString&) { return std::optional<QString>(); };
        itemsAsked = 0;
        // The signal is merely counted here. A test that wants the control items calls
        // EditLineItems() itself.
        connect(c.get(), &VoucherEntryController::lineItemsRequested, this, [this] { ++itemsAsked; });
        // Create() comes before NewVoucher(), and the pickers and the signal are connected before
        // both. The fixed date puts the amounts into month 3, where the tests look for them.
        c->Create();
        QVERIFY(c->NewVoucher());
        setDate(*c, QDate(2026, 3, 15));
    }
    void cleanup()
    {
        // The controller works on the books, so it goes before the year is closed.
        c.reset();
        closeYear();
    }

    void columnsGiveTheSignedAmount_data()
    {
        QTest::addColumn<QString>("first");      // "column=value" typed first, or empty
        QTest::addColumn<QString>("second");     // then this
        QTest::addColumn<double>("debit");
        QTest::addColumn<double>("credit");
        QTest::addColumn<double>("jramt");
        QTest::addColumn<bool>("red");
        QTest::addColumn<double>("debitTotal");
        QTest::addColumn<double>("creditTotal");
        QTest::newRow("debit") << "" << "DEBIT=800" << 800.0 << 0.0 << 800.0 << false << 800.0 << 0.0;
        // A debit of -500 keeps JRAMT at +500, because the sign of JRAMT names the side. The red
        // flag is what turns the debit total to -500.
        QTest::newRow("negative debit is red ink") << "" << "DEBIT=-500" << -500.0 << 0.0 << 500.0 << true << -500.0 << 0.0;
        QTest::newRow("credit") << "" << "CREDIT=300" << 0.0 << 300.0 << -300.0 << false << 0.0 << 300.0;
        QTest::newRow("credit over a debit") << "DEBIT=300" << "CREDIT=300" << 0.0 << 300.0 << -300.0 << false << 0.0
                                             << 300.0;
        // The credit typed second empties the debit of 50, so the debit total falls back to 0. The
        // line stays on the credit side with JRAMT -70, and the red flag makes it count -70 there.
        QTest::newRow("red credit") << "DEBIT=50" << "CREDIT=-70" << 0.0 << -70.0 << -70.0 << true << 0.0 << -70.0;
        QTest::newRow("zero over a debit") << "DEBIT=300" << "DEBIT=0" << 0.0 << 0.0 << 0.0 << false << 0.0 << 0.0;
    }
    void columnsGiveTheSignedAmount()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        newLine("6101");
        // An empty step is skipped, so a row can type once or twice. "CREDIT=-70" is cut at the
        // equals sign into the column CREDIT and the text -70.
        for (const QString& step : {first, second}) {
            if (step.isEmpty())
                continue;
            type(*c, step.section('=', 0, 0), step.section('=', 1));
        }
        QTEST(col("DEBIT"), "debit");
        QTEST(col("CREDIT"), "credit");
        QTEST(col("JRAMT"), "jramt");
        QTEST(line().field("FORCE_DC").asBoolean(), "red");
        QTEST(c->DebitTotal(), "debitTotal");
        QTEST(c->CreditTotal(), "creditTotal");
        // The cells show magnitudes.
        const double d = col("DEBIT");
        // A debit of -500 has to read like one of 500, without a minus sign. Zero is left out,
        // since what an empty amount shows depends on the account's side, which
        // zeroLineShowsZeroOnItsNaturalSide() covers.
        if (d != 0)
            QCOMPARE(line().field("DEBIT").displayText(), FormatAmount(2, true, false, std::fabs(d)));
    }

    void columnTextsThatAreNoNumberAreRefused_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        for (const char* column : {"DEBIT", "CREDIT"})
            for (const char* text : {"abc", "NaN", "inf"})
                QTest::addRow("%s %s", column, text) << QString(column) << QString(text);
    }
    void columnTextsThatAreNoNumberAreRefused()
    {
        QFETCH(QString, column);
        QFETCH(QString, text);
        newLine("6101");
        // A good amount is typed first, so the test can tell a refused text that leaves the cell
        // alone from one that sets it to 0.
        type(*c, column, "120");
        QVERIFY(!runs([&] { type(*c, column, text); }));
        QVERIFY(port->saw(QStringLiteral("错误: %1 不是有效的数字!").arg(text)));
        QCOMPARE(col(qPrintable(column)), 120.0);
        // In the credit column 120 is held as JRAMT -120, hence the absolute value. The sum of the
        // two totals serves both columns in the same way, as one of them is 0.
        QCOMPARE(std::fabs(col("JRAMT")), 120.0);
        QCOMPARE(c->DebitTotal() + c->CreditTotal(), 120.0);
    }

    void lineTools()
    {
        newLine("6101");
        type(*c, "DEBIT", "400");
        // Changing the sign moves the amount across: debit 400 becomes credit 400, and JRAMT goes
        // from 400 to -400.
        c->ChangeSign();
        QCOMPARE(col("DEBIT"), 0.0);
        QCOMPARE(col("CREDIT"), 400.0);
        QCOMPARE(col("JRAMT"), -400.0);
        // Red ink keeps the line on the credit side with JRAMT still on that side, but it now
        // counts -400 in the credit total.
        c->ToggleRedInk();
        QCOMPARE(col("CREDIT"), -400.0);
        QVERIFY(line().field("FORCE_DC").asBoolean());
        QCOMPARE(c->CreditTotal(), -400.0);
        // F10 leaves a line that has an amount alone ...
        c->AutoBalance();
        QCOMPARE(col("CREDIT"), -400.0);
        // ... and balances on an empty one.
        newLine("2101");
        // The totals stand at debit 0 and credit -400 here. An ordinary credit of 400 brings the
        // credit total to 0, so the line is balanced without a second red entry.
        c->AutoBalance();
        QCOMPARE(col("DEBIT"), 0.0);
        QCOMPARE(col("CREDIT"), 400.0);
        QCOMPARE(c->DebitTotal(), 0.0);
        QCOMPARE(c->CreditTotal(), 0.0);
    }

    void foreignAmountAndRateFillTheDebit()
    {
        newLine("1102");
        QVERIFY(c->ForeignLayout());
        // With a rate of 0 the foreign amount yields no amount yet. Once the rate is typed, 100 *
        // 31.5 gives 3150, and being positive it lands in the debit column.
        type(*c, "RATE", "0");
        type(*c, "FOR_AMT", "100");
        QCOMPARE(col("JRAMT"), 0.0);
        type(*c, "RATE", "31.5");
        QCOMPARE(col("DEBIT"), 3150.0);
        QCOMPARE(col("CREDIT"), 0.0);
        QCOMPARE(col("JRAMT"), 3150.0);
        QCOMPARE(c->DebitTotal(), 3150.0);
        // An amount typed takes the month's rate when there is none.
        newLine("1102");
        // This goes the other way round: the rate is fetched and the foreign amount worked out,
        // 1000 / 31.5 = 31.746, rounded to 31.75. It carries the sign of JRAMT, so a credit gives
        // a negative one.
        type(*c, "CREDIT", "1000");
        QCOMPARE(col("RATE"), 31.5);
        QCOMPARE(col("FOR_AMT"), -31.75);
    }

    void zeroLineShowsZeroOnItsNaturalSide()
    {
        // 2101 belongs to the credit side and 6101 to the debit side. A line without an amount
        // shows 0.00 there and leaves the other cell blank, so the user sees where the amount is
        // expected.
        newLine("2101");
        QCOMPARE(line().field("CREDIT").displayText(), QString("0.00"));
        QCOMPARE(line().field("DEBIT").displayText(), QString());
        newLine("6101");
        QCOMPARE(line().field("DEBIT").displayText(), QString("0.00"));
        QCOMPARE(line().field("CREDIT").displayText(), QString());
    }

    void everyAccountIsFollowedByItsControlItems()
    {
        int shown = 0;
        // This stands in for the dialog: it writes two fields straight into the line, hands back a
        // signed amount of its own and returns true as if confirmed.
        c->controlItemsDialog = [&](ControlItemsRequest& r) {
            ++shown;
            r.line->setValue("DEP_NO", "B0");
            r.line->setValue("DSP_NAME", QStringLiteral("差旅"));
            r.amount = -250.0;
            return true;
        };
        newLine("6101");
        QCOMPARE(itemsAsked, 1);
        c->EditLineItems();
        QCOMPARE(shown, 1);
        // The dialog's amount goes into the credit column of a line without one.
        QCOMPARE(col("CREDIT"), 250.0);
        QCOMPARE(col("JRAMT"), -250.0);
        QCOMPARE(line().field("DEP_NO").asString(), QString("B0"));
        QCOMPARE(c->ControlSummaryText(line()), QStringLiteral("-B0-差旅"));
        newLine("6102");
        QCOMPARE(itemsAsked, 2);
        // The debit of 250 balances the credit that came from the dialog, otherwise the save would
        // be refused.
        type(*c, "DEBIT", "250");
        QVERIFY(c->Save());
        const ResultSet l = Query(db, "ACJRM").orderBy("ITEM").exec();
        QCOMPARE(l.size(), 2);
        QCOMPARE(l.text(0, "DEP_NO"), QString("B0"));
        QCOMPARE(l.number(0, "JRAMT"), -250.0);
        QCOMPARE(deptTotal(db, "6101", "B0", 3, false), 250.0);
        QCOMPARE(ledgerDifferences(db), QString());
        // Browsing shows the stored lines in the two columns.
        Table& stored = c->StoredLines();
        // The stored lines hold the signed JRAMT of -250. vCredit and vDebit spread it over two
        // columns again, as the entry line does.
        stored.first();
        QCOMPARE(stored.field("vCredit").asFloat(), 250.0);
        QCOMPARE(stored.field("vDebit").asFloat(), 0.0);
    }

    void saveRefusalsAndDroppedLines()
    {
        newLine("6101");
        type(*c, "DEBIT", "100");
        newLine("2101");
        type(*c, "CREDIT", "90");
        // 100 against 90 is refused, and the voucher stays open: the same line is corrected to 100
        // further down and the save goes through.
        QVERIFY(!runs([&] { c->Save(); }));
        QVERIFY(port->saw(QStringLiteral("借贷不平衡，无法存挡  ")));
        QCOMPARE(port->messages.last().second, 2);
        QCOMPARE(rowCount(db, "ACJRN"), 0);
        type(*c, "CREDIT", "100");
        // A line with neither account nor remark is dropped silently.
        c->AppendLine();
        QVERIFY(c->Save());
        QCOMPARE(rowCount(db, "ACJRM"), 2);
        // A control account's line needs its description.
        Update(db, "ACCPAR").set("SBJ_1144", "1201").exec();
        // The setting was changed directly in the table behind the controller's back, so the
        // accounts read from it are discarded before the next voucher uses them.
        DiscardParamAccounts();
        QVERIFY(c->NewVoucher());
        newLine("1201");
        // The refusal comes as soon as the line is posted, before any save.
        QVERIFY(!runs([&] { line().post(); }));
        QVERIFY(port->saw(QStringLiteral("管制科目输入不完整")));
    }

    void offsetLinesFillTheColumns()
    {
        // An open bill chosen in a dialog: the first into the current line, the next appended.
        Table bill(TempDatabase().get(), QStringLiteral("TBILL"));
        // The first three text columns are 8, 9 and 23 wide, together the 40 characters of a
        // line's description.
        PrepareWorkTable(bill, QStringLiteral("TBILL"),
                         {{"SBJ_AB", FieldType::String, 8}, {"CSH_NO", FieldType::String, 9},
                          {"R16", FieldType::String, 23}, {"JRAMT", FieldType::Float, 0, 2},
                          {"FORCE_DC", FieldType::Boolean}, {"RATE", FieldType::Float, 0, 4},
                          {"FOR_AMT", FieldType::Float, 0, 2}, {"DSP_NAME", FieldType::String, 40}});
        bill.open();
        bill.append();
        bill.setValue("SBJ_AB", "ABC");
        bill.setValue("CSH_NO", "B001");
        bill.setValue("R16", "2026/04/30");
        bill.setValue("JRAMT", 600.0);
        bill.post();
        bill.append();
        bill.setValue("SBJ_AB", "ABC");
        bill.setValue("CSH_NO", "B002");
        bill.setValue("JRAMT", 100.0);
        bill.setValue("FORCE_DC", true);
        bill.post();
        newLine("6101");
        // After the two appends the table stands on the last bill, and AddControlLine() takes the
        // record the table stands on.
        bill.first();
        c->AddControlLine(bill, 0, 1);
        QCOMPARE(col("CREDIT"), 600.0);
        // "ABC" is padded to 8, "B001" to 9 and the date to 23, giving the 40 characters. The
        // positive bill of 600 is settled from the opposite side, as a credit.
        QCOMPARE(line().field("DSP_NAME").asString(), QStringLiteral("ABC     B001     2026/04/30").leftJustified(40));
        bill.next();
        // The position 0 filled the current line, while the large one puts this bill on a new line
        // at the end.
        c->AddControlLine(bill, 999999, 1);
        // The red bill (counting -100) is settled by an ordinary debit of 100.
        line().last();
        QCOMPARE(col("DEBIT"), 100.0);
        QCOMPARE(col("JRAMT"), 100.0);
        QVERIFY(!line().field("FORCE_DC").asBoolean());
        QCOMPARE(c->DebitTotal(), 100.0);
        QCOMPARE(c->CreditTotal(), 600.0);
        bill.close();
    }
};

QTEST_GUILESS_MAIN(TstVoucherDcEntry)
#include "tst_voucherdcentry.moc"
