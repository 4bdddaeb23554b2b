// Letters of credit as worked by hand: the borrowing letters, the closing
// rule as repayments come and go, the refusals that keep the register whole,
// renumbering, the credit-line report's remaining lines and the borrowing
// report's outstanding amounts with their bank and grand totals.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "support_notefixture.h"
#include "treasury/CreditLines.h"
#include "treasury/LcReports.h"
#include "treasury/LettersOfCredit.h"

#include <QtTest>

using namespace qw;
using namespace notetest;

namespace {

// Checks the letter-of-credit rules below the windows, by calling the controllers and report
// builders directly. Small helpers write letters, borrowings and repayments straight into the
// tables, so a test can set up states without passing through the controllers' own checks. The
// report tests then flatten a work table into one string per row and compare the complete list, so
// that a missing, extra or misplaced row fails as surely as a wrong amount. Amounts are turned
// into text with two decimals, and a null amount into an empty string, which keeps it apart from a
// real 0.00.
QString cell(Table& t, const QString& f)
{
    const Field fd = t.field(f);
    if (fd.dataType() == FieldType::Float)
        return fd.isNull() ? QString() : QString::number(fd.asFloat(), 'f', 2);
    return fd.asString().trimmed();
}

QStringList dumpLettersofcredit(Table& t, const QStringList& fields)
{
    // The walk starts from the first record whatever the cursor was on, and leaves the table at
    // its end. An empty table gives an empty list.
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (const QString& f : fields)
            cells << cell(t, f);
        out << cells.join('|');
    }
    return out;
}

} // namespace

// The helpers stand above the slots section on purpose: Qt Test runs private slots as tests, and
// plain private methods are left alone. Each test starts from the two banks entered by init and
// adds its own letters.
class TstLettersOfCredit : public NoteCase {
    Q_OBJECT

    void letter(const QString& lci, const QString& bank, const QDate& opened, const QString& k1, double a1,
                const QString& k2 = QString(), double a2 = 0, const QVariantMap& extra = {})
    {
        // LCC_NO is cut from the last two characters of the letter number, so "L1" gives "L1"
        // again; the borrowing report's expected rows therefore show the same text in both
        // columns.
        QVariantMap m{{"LCI_NO", lci}, {"BNK_NO", bank}, {"LC1_DA", opened}, {"LCC_NO", lci.right(2)},
                      {"LC1_RAT", k1}, {"LC1_AMT", a1}, {"LC2_RAT", k2}, {"LC2_AMT", a2}, {"POS", false}};
        // Extra values go in last and replace a default with the same key: {"POS", true} turns the
        // open letter built above into a closed one.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            m.insert(it.key(), it.value());
        InsertRow(db, "ACLC1", m);
    }
    void borrow(const QString& lci, int item, const QString& t, const QString& kind, const QDate& lent, const QDate& due,
                double amount, const QVariantMap& extra = {})
    {
        QVariantMap m{{"LCI_NO", lci}, {"ITEM", item}, {"T_FLAG", t}, {"R_FLAG", kind}, {"LC2_DA", lent},
                      {"DUE_DA", due}, {"LC2_AMT", amount}};
        // Optional columns such as LC22_AMT or a deposit of the borrowing's own are added here,
        // and would override the standard ones on the same key.
        for (auto it = extra.cbegin(); it != extra.cend(); ++it)
            m.insert(it.key(), it.value());
        InsertRow(db, "ACLC2", m);
    }
    void repay(const QString& lci, int item, const QString& t, const QString& kind, const QDate& d, double amount)
    {
        InsertRow(db, "ACLC3", {{"LCI_NO", lci}, {"ITEM", item}, {"T_FLAG", t}, {"R_FLAG", kind}, {"LC3_DA", d},
                                {"LC3_AMT", amount}});
    }
    bool closed(const QString& lci)
    {
        // Reads the flag from the stored row rather than from a controller, so a check passes only
        // when the closing was really written.
        return Query(db, "ACLC1").select({"POS"}).where(Cond::eq("LCI_NO", lci)).scalar().toBool();
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        // B1 carries the lines used by the credit-line report: 10000 for S, 5000 for E and 0 for
        // O. B2 has no amounts and serves as the second bank, for the bank totals and for the row
        // count after a refused delete.
        InsertRow(db, "ACRAT", {{"BNK_NO", "B1"}, {"BNK_NAME", QStringLiteral("第一银行")}, {"DOL_NO", "USD"},
                                {"LCS_AMT", 10000}, {"LCE_AMT", 5000}, {"LCO_AMT", 0}});
        InsertRow(db, "ACRAT", {{"BNK_NO", "B2"}, {"BNK_NAME", QStringLiteral("华南银行")}, {"DOL_NO", "NTD"}});
    }
    void cleanup() { closeBooks(); }

    void trancheLetterFollowsTheHighest_data()
    {
        QTest::addColumn<QStringList>("used");
        QTest::addColumn<QString>("next");
        QTest::newRow("first") << QStringList{} << "A";
        // The next letter comes after the highest one used, so the gap at B is not filled again.
        QTest::newRow("after a gap") << QStringList{"A", "C"} << "D";
        QTest::newRow("Y gives Z") << QStringList{"Y"} << "Z";
        // Z is the ceiling: there is no letter after it, and the result stays Z instead of running
        // on into other characters.
        QTest::newRow("past Z stays Z") << QStringList{"A", "Z"} << "Z";
        QTest::newRow("lower case is no letter") << QStringList{"b"} << "A";
    }
    void trancheLetterFollowsTheHighest()
    {
        QFETCH(QStringList, used);
        QFETCH(QString, next);
        letter("L1", "B1", QDate(2026, 1, 10), "S", 100);
        for (int i = 0; i < used.size(); ++i)
            borrow("L1", i + 1, used[i], "S", QDate(2026, 1, 10), QDate(2026, 2, 10), 10);
        QCOMPARE(NextTrancheLetter("L1"), next);
    }

    // Repayments of 0.1 and 0.2 against 0.3 opened close the letter although
    // their binary sum is not 0.3; deleting one opens it again; paying more
    // warns and leaves it open. Kinds typed in lower case are kept upper case.
    void repaymentsCloseAndReopenTheLetter()
    {
        // The opened amount is the sum of both kinds, 0.25 + 0.05 = 0.30, although the repayments
        // below are all of kind S. Closing therefore compares totals for the letter, not for one
        // kind.
        letter("L1", "B1", QDate(2026, 1, 10), "S", 0.25, "E", 0.05);
        // With false the controller works on repayments: its rows land in ACLC3, as the queries
        // below show.
        LcMovementController c(false, "L1");
        c.Create();
        // Enters values as field text, the way a user types them, and saves through the
        // controller, because the closing rule runs there and not on rows inserted directly.
        const auto add = [&](double amount) {
            QVERIFY(c.New());
            c.DS().table()->field("T_FLAG").setText("A");
            c.DS().table()->field("R_FLAG").setText("s");
            c.DS().table()->field("LC3_AMT").setText(QString::number(amount));
            QVERIFY(c.Save());
        };
        add(0.1);
        QVERIFY(!closed("L1"));
        add(0.2);
        QVERIFY(closed("L1"));
        // The second repayment was given ITEM 2 by the controller, since the test never sets it.
        QCOMPARE(Query(db, "ACLC3").select({"R_FLAG"}).where(Cond::eq("ITEM", 2)).scalar().toString().trimmed(), QString("S"));
        // Answers the delete question with yes; it has to be queued before Delete asks.
        port->answer(1);
        QVERIFY(c.Delete());
        QVERIFY(!closed("L1"));
        QVERIFY(!port->saw(QStringLiteral("警告：还款超过开状金额!")));
        // One of the small repayments is left at this point, so 0.5 more brings the total to at
        // least 0.6 against 0.3 opened.
        add(0.5);
        QVERIFY(port->saw(QStringLiteral("警告：还款超过开状金额!")));
        QVERIFY(!closed("L1"));
        // The warning does not block saving: the overpayment is stored beside the remaining
        // repayment.
        QCOMPARE(Query(db, "ACLC3").count().scalar().toInt(), 2);
    }

    void deletesThatWouldOrphanRecordsAreRefused()
    {
        letter("L1", "B1", QDate(2026, 1, 10), "S", 100);
        borrow("L1", 1, "A", "S", QDate(2026, 1, 10), QDate(2026, 2, 10), 10);
        LcEntryController letters;
        letters.Create();
        // The borrowing row alone is enough to hold the letter. The message is compared in full,
        // including its two trailing blanks.
        QCOMPARE(refusal([&] { letters.Delete(); }), QStringLiteral("错误：此记录有借还款记录，不能删除  "));
        CreditLineEntryController lines;
        lines.Create();
        // Moves to B1, the bank that the letter names; B2 has no letters and would not meet this
        // refusal.
        lines.First();
        QCOMPARE(refusal([&] { lines.Delete(); }), QStringLiteral("错误：此银行已有 L/C 记录，不能删除  "));
        // A refusal must leave the tables as they were: one letter and both banks.
        QCOMPARE(Query(db, "ACLC1").count().scalar().toInt(), 1);
        QCOMPARE(Query(db, "ACRAT").count().scalar().toInt(), 2);
    }

    void renumberingMovesTheLetterWithItsRows()
    {
        letter("L1", "B1", QDate(2026, 1, 10), "S", 100);
        letter("L2", "B1", QDate(2026, 1, 10), "S", 100);
        borrow("L1", 1, "A", "S", QDate(2026, 1, 10), QDate(2026, 2, 10), 10);
        repay("L1", 1, "A", "S", QDate(2026, 2, 1), 10);
        LcEntryController c;
        c.Create();
        c.First();
        // Plays the part of the number prompt. It offers one number to the check it is handed and
        // returns it only if that check accepts; otherwise it returns nothing, as a cancelled
        // prompt would.
        const auto to = [](const QString& n) {
            return [n](const QString&, const std::function<bool(const QString&)>& ok) -> std::optional<QString> {
                return ok(n) ? std::optional<QString>(n) : std::nullopt;
            };
        };
        QVERIFY(!c.RenumberCurrent(to("L2")));   // held by another letter
        QVERIFY(c.RenumberCurrent(to("L9")));
        // The number links the three tables, so a rename that missed one would cut the borrowings
        // or repayments off from their letter.
        for (const char* t : {"ACLC1", "ACLC2", "ACLC3"}) {
            QVERIFY(!Query(db, t).where(Cond::eq("LCI_NO", "L1")).exists());
            QVERIFY(Query(db, t).where(Cond::eq("LCI_NO", "L9")).exists());
        }
        // The controller has to stay on the renamed letter rather than on its old number or a
        // neighbour.
        QCOMPARE(c.CurrentLetter(), QString("L9"));
    }

    void creditLineReportGivesTheRemainingLines_data()
    {
        QTest::addColumn<bool>("closedToo");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("rows");
        // L1 opened on S and E; a repayment of kind O frees the O line (0).
        QTest::newRow("open letters")
            << false << QString()
            << QStringList{"B1|E|L1|2026-01-10|2000.00||0.00|3000.00|1", "B1|O|L1||0.00|2026-02-01|500.00|500.00|2",
                           "B1|S|L1|2026-01-10|3000.00||0.00|7000.00|3", "B1|S|L1||0.00|2026-02-05|1000.00|8000.00|3"};
        // With L2 included, S runs 10000 - 3000 = 7000, - 4000 = 3000, + 1000 = 4000, + 4000 =
        // 8000. One kind means one group, so the last column is 1 in every row.
        QTest::newRow("closed letters too, one kind")
            << true << QString("S")
            << QStringList{"B1|S|L1|2026-01-10|3000.00||0.00|7000.00|1", "B1|S|L2|2026-01-20|4000.00||0.00|3000.00|1",
                           "B1|S|L1||0.00|2026-02-05|1000.00|4000.00|1", "B1|S|L2||0.00|2026-02-06|4000.00|8000.00|1"};
    }
    void creditLineReportGivesTheRemainingLines()
    {
        QFETCH(bool, closedToo);
        QFETCH(QString, kind);
        QFETCH(QStringList, rows);
        letter("L1", "B1", QDate(2026, 1, 10), "S", 3000, "E", 2000);
        letter("L2", "B1", QDate(2026, 1, 20), "S", 4000, QString(), 0, {{"POS", true}});
        repay("L1", 1, "A", "O", QDate(2026, 2, 1), 500);
        repay("L1", 2, "A", "S", QDate(2026, 2, 5), 1000);
        // If this row were counted under S, the balances after it would be 77 higher.
        repay("L1", 3, "A", "s", QDate(2026, 2, 5), 77);   // lower case: no kind
        repay("L2", 1, "A", "S", QDate(2026, 2, 6), 4000);
        // Work tables without a database or a name; the builder fills them and nothing is written
        // back to the books.
        Table master(nullptr, QString());
        Table detail(nullptr, QString());
        BuildCreditLineReport(master, detail, {QString(), kind, closedToo});
        QCOMPARE(dumpLettersofcredit(detail, {"BNK_NO", "R_FLAG", "LCI_NO", "LC1_DA", "LC2_AMT", "LC3_DA", "LC3_AMT", "BAL_AMT", "IOnly"}), rows);
        // The first master row belongs to the first group: E when every kind is reported, S when
        // the report is limited to S.
        QCOMPARE(dumpLettersofcredit(master, {"BNK_NAME", "RV_FLAG"}).first(),
                 QStringLiteral("第一银行|") + LcKindName(closedToo ? "S" : "E"));
    }

    // Exact repayment left out, overpayment listed, the letter's deposit on
    // its borrowing due last, foreign borrowings in the foreign total at
    // their local amounts, a borrowing due before the range never listed.
    void borrowingReportTotalsOutstandingAmountsByBank()
    {
        letter("L1", "B1", QDate(2026, 1, 5), "S", 9000, QString(), 0,
               {{"LONG_DA", QDate(2026, 1, 5)}, {"LONG_AMT", 800}});
        // Repaid in full by the 1000 below, so nothing is outstanding and the row disappears, even
        // though its due date is in range.
        borrow("L1", 1, "A", "S", QDate(2026, 1, 10), QDate(2026, 3, 10), 1000);
        borrow("L1", 2, "B", "E", QDate(2026, 1, 15), QDate(2026, 3, 20), 2000);
        // The repayment of 400 exceeds this 300. The row stays and counts as -100, so the bank's
        // local total is 1500 - 100 = 1400.
        borrow("L1", 3, "C", "S", QDate(2026, 1, 16), QDate(2026, 3, 25), 300);
        // The listed amount is LC22_AMT, 100 in USD, while the foreign total takes the 3000 from
        // LC2_AMT. It is the last due of the letter's borrowings, so the letter's deposit of 800
        // appears on this row.
        borrow("L1", 4, "D", "O", QDate(2026, 1, 17), QDate(2026, 3, 28), 3000, {{"LC22_AMT", 100}});
        repay("L1", 1, "A", "S", QDate(2026, 2, 1), 1000);
        repay("L1", 2, "B", "E", QDate(2026, 2, 2), 500);
        repay("L1", 3, "C", "S", QDate(2026, 2, 3), 400);
        // It shares ITEM 4 with the borrowing on D, yet that row must still show 0.00 repaid: the
        // item number alone does not tie a repayment to a borrowing.
        repay("L1", 4, "X", "S", QDate(2026, 2, 4), 999);   // names no borrowing
        letter("L2", "B2", QDate(2026, 1, 6), "E", 5000);
        // Here the deposit is held by the borrowing itself and not by the letter, and it is listed
        // and totalled in the same way.
        borrow("L2", 1, "A", "E", QDate(2026, 1, 20), QDate(2026, 3, 15), 700,
               {{"LONG_DA", QDate(2026, 3, 1)}, {"LONG_AMT", 50}});
        borrow("L2", 2, "B", "E", QDate(2026, 1, 21), QDate(2026, 2, 20), 900);
        Table work(nullptr, QString());
        BuildLcBorrowingReport(work, {QString(), QDate(2026, 3, 1), QDate(2026, 3, 31), 1});
        // Rows run by bank and then by due date, with a heading marked NONE before each bank's
        // loans and a total marked TOT after them. The grand total adds the two banks: 1400 + 700
        // = 2100 local, 3000 + 0 = 3000 foreign, 800 + 50 = 850 in deposits.
        const QStringList expected{
            QStringLiteral("银行:B1|第一银行|||||0.00||0.00||0.00|NONE"),
            "20260320|L1|L1|20260115|E||2000.00|20260202|500.00||0.00|",
            "20260325|L1|L1|20260116|S||300.00|20260203|400.00||0.00|",
            "20260328|L1|L1|20260117|O|USD|100.00||0.00|20260105|800.00|",
            QStringLiteral("【合计】|||||台币|1400.00|外币|3000.00|定存|800.00|TOT"),
            QStringLiteral("银行:B2|华南银行|||||0.00||0.00||0.00|NONE"),
            "20260315|L2|L2|20260120|E||700.00||0.00|20260301|50.00|",
            QStringLiteral("【合计】|||||台币|700.00|外币|0.00|定存|50.00|TOT"),
            QStringLiteral("【总计】|||||台币|2100.00|外币|3000.00|定存|850.00|TOT")};
        QCOMPARE(dumpLettersofcredit(work, {"DUE_DA", "LCI_NO", "LCC_NO", "LC2_DA", "R_FLAG", "DOL_NO", "LC2_AMT", "LC3_DA", "LC3_AMT",
                             "LONG_DA", "LONG_AMT", "FLAG"}),
                 expected);
    }
};

// No widget is used here, so a core application without a GUI is enough and the test can run
// without a display.
QTEST_GUILESS_MAIN(TstLettersOfCredit)
#include "tst_lettersofcredit.moc"
