// The control-account query, statement and balance list and the item ledger
// over a small year whose figures are worked out by hand (see
// support_controlbooks.h).
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ControlAccountReports.h"
#include "support/TableRows.h"
#include "support_controlbooks.h"

#include <QtTest>

using namespace qw;
using qwtest::rows;

namespace {

// The column order behind the expected strings, which join the fields with bars. In "
// |ACME|INV-101||800.00|贷|800.00|" the status is a blank, the debit is empty and so is the flag at
// the end; subtotal and total rows end in TOT.
const QStringList kControlStatement = {"STATUS", "DSP1", "DSP2", "DEBIT", "CREDIT", "IS_DEBIT", "LeaveAmt", "FLAG"};

} // namespace

// Calls the report builders directly, without a window, and compares the rows they leave in one
// shared work table. Each test fills an options struct, often starting from statement(), runs a
// builder and reads the table before the next build replaces its contents. Refusals are seen in
// three places: the false result, the emptied table and the message caught by the books' port.
// init() clears that port, so the message counts belong to one test.
class TstControlReports : public QObject {
    Q_OBJECT
    std::unique_ptr<controlbooks::Books> books;
    // Shared by the tests, so a builder must clear what an earlier one left. The record counts
    // after a second build in the same test depend on this.
    TablePtr work;

    // The common start of the statement tests. What is not set here keeps its default, which means
    // each partner, settled lines left out and no currency chosen.
    ControlStatementOptions statement()
    {
        ControlStatementOptions o;
        o.account = "2181";
        o.cutoff = QDate(2026, 4, 30);
        return o;
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = controlbooks::MakeBooks();
        work = std::make_unique<Table>(nullptr, QString());
    }
    void cleanupTestCase()
    {
        // The table is released before the books, the reverse of the order in which they were
        // made.
        work.reset();
        books.reset();
    }
    void init() { books->port->clear(); }

    void descriptionsAreCutByColumns()
    {
        // The widths count columns, not characters, and a Chinese character takes two. 华南 with
        // four blanks fills the 8 columns of the first code, and INV-002 with five blanks the 12
        // of the second. Both keep their padding, so a caller that compares codes has to trim
        // them.
        const DescriptionCodes c = CutDescription(QStringLiteral("华南    INV-002     销货"), 8, 12, 20);
        QCOMPARE(c.code1, QStringLiteral("华南    "));
        QCOMPARE(c.code2, QStringLiteral("INV-002     "));
        QCOMPARE(c.code3.trimmed(), QStringLiteral("销货"));
        // A text shorter than the first width and a third width of 0 must give an empty code and
        // not read past the end.
        QVERIFY(CutDescription("ABC", 8, 12, 0).code3.isEmpty());
        // An amount that rounds to 0.00 counts as balanced, while one cent below zero is already a
        // credit.
        QCOMPARE(BalanceSide(0.004), QStringLiteral("平"));
        QCOMPARE(BalanceSide(-0.01), QStringLiteral("贷"));
    }

    void queryListsThePeriodsLinesOfOnePartnerOrAll()
    {
        ControlQueryOptions o{"2181", QDate(2026, 1, 10), QDate(2026, 3, 1), QStringLiteral("华南")};
        BuildControlQuery(*work, o);
        // The voucher numbers are taken from the fixture rather than written out, so the expected
        // rows do not depend on how they are numbered.
        const auto& v = books->vouchers;
        QCOMPARE(rows(*work, {"JRN_NO", "JRN_NOBak", "JRN_DA", "DSP1", "DSP2", "DSP3", "JRAMT"}),
                 (QStringList{v[0] + "|" + v[0] + "|2026-01-10|华南|INV-002|销货|-2000.00",
                              v[1] + "|" + v[1] + "|2026-02-05|华南|INV-001|收款|1000.00",
                              v[2] + "|" + v[2] + "|2026-02-20|华南|INV-002|部分收款|500.00"}));
        o.partner.clear();
        BuildControlQuery(*work, o);
        // An empty partner means no restriction, which adds one more line to the three above.
        QCOMPARE(work->recordCount(), 4);   // both ends of the period, the opening item left out
        o.partner = QStringLiteral("华");  // the whole abbreviation must match
        BuildControlQuery(*work, o);
        QCOMPARE(work->recordCount(), 0);
    }

    void statementWithoutAndWithSettledLines()
    {
        ControlStatementOptions o = statement();
        QVERIFY(BuildControlStatement(*work, o));
        // The balance is shown without a sign and its side stands in IS_DEBIT. A negative debit
        // raises a credit balance: 800.00 less -100.00 is 900.00. Settlement goes by document and
        // not by partner: ZERO nets to nothing, but over two different numbers, so its lines stay,
        // while the matching INV-001 pair of 华南 is left out. A balanced line has an empty balance,
        // its subtotal 0.00.
        QCOMPARE(rows(*work, kControlStatement),
                 (QStringList{" |ACME|INV-101||800.00|贷|800.00|", " |ACME|INV-101|-100.00||贷|900.00|",
                              "||【小 计】|-100.00|800.00|贷|900.00|TOT",
                              " |ZERO|INV-201||300.00|贷|300.00|", " |ZERO|INV-202|300.00||平||",
                              "||【小 计】|300.00|300.00|平|0.00|TOT",
                              " |华南|INV-002||2000.00|贷|2000.00|", " |华南|INV-002|500.00||贷|1500.00|",
                              "||【小 计】|500.00|2000.00|贷|1500.00|TOT",
                              "||【总 计】|700.00|3100.00|贷|2400.00|TOT"}));
        o.printSettled = true;
        QVERIFY(BuildControlStatement(*work, o));
        const QStringList got = rows(*work, kControlStatement);
        // The blocks of ACME and ZERO fill the first six rows and are skipped. The settled pair
        // now appears with a star and adds 1,000.00 to both the debit and the credit totals, so
        // the closing balance of 2,400.00 must not move.
        QCOMPARE(got.mid(6, 5), (QStringList{"★|华南|INV-001||1000.00|贷|1000.00|", "★|华南|INV-001|1000.00||平||",
                                             " |华南|INV-002||2000.00|贷|2000.00|", " |华南|INV-002|500.00||贷|1500.00|",
                                             "||【小 计】|1500.00|3000.00|贷|1500.00|TOT"}));
        QCOMPARE(got.last(), QStringLiteral("||【总 计】|1700.00|4100.00|贷|2400.00|TOT"));
        // One partner: its block and the total.
        o.partner = "ACME";
        QVERIFY(BuildControlStatement(*work, o));
        QCOMPARE(rows(*work, {"DSP2", "DEBIT", "CREDIT", "LeaveAmt"}).last(), QStringLiteral("【总 计】|-100.00|800.00|900.00"));
    }

    void statementInTheAccountsForeignCurrency()
    {
        ControlStatementOptions o = statement();
        o.currencyChosen = true;
        o.currency = "USD";
        QVERIFY(BuildControlStatement(*work, o));
        // The foreign columns run on their own: 120.00 less -15.00 is 135.00. The ZERO lines carry
        // no foreign amount and stay as blank rows, yet their subtotal shows 0.00. The total is
        // -15.00 + 75.00 = 60.00 against 420.00, leaving 360.00.
        QCOMPARE(rows(*work, {"DSP1", "WDEBIT", "WCREDIT", "WLeaveAmt", "RATE"}),
                 (QStringList{"ACME||120.00|120.00|6.50", "ACME|-15.00||135.00|6.50", "|-15.00|120.00|135.00|",
                              "ZERO||||", "ZERO||||", "|0.00|0.00|0.00|",
                              "华南||300.00|300.00|6.50", "华南|75.00||225.00|6.50", "|75.00|300.00|225.00|",
                              "|60.00|420.00|360.00|"}));
        // The local currency is not the account's: said, not an empty table alone.
        o.currency.clear();
        // currencyChosen is still true, and with it an empty code stands for the local currency,
        // unlike the default where no currency was chosen.
        QVERIFY(!BuildControlStatement(*work, o));
        QCOMPARE(work->recordCount(), 0);
        QCOMPARE(books->port->messages.size(), 1);
        QVERIFY(books->port->lastMessage().contains(QStringLiteral("本位币")));
    }

    void balanceListAndItsRefusal()
    {
        ControlStatementOptions o = statement();
        QVERIFY(BuildControlBalanceList(*work, o));
        // ZERO has no balance and gets no row, but the total still counts its 300.00 on each side:
        // -100.00 + 500.00 + 300.00 = 700.00. The total is therefore not the sum of the rows
        // listed.
        QCOMPARE(rows(*work, {"JRN_Name", "DEBIT", "CREDIT", "IS_DEBIT", "LeaveAmt", "FLAG"}),
                 (QStringList{"ACME|-100.00|800.00|贷|900.00|", "华南|500.00|2000.00|贷|1500.00|",
                              "【总 计】|700.00|3100.00|贷|2400.00|TOT"}));
        o.account = "1181";
        QVERIFY(!BuildControlBalanceList(*work, o));
        // The table held the list just built, so a count of 0 shows that the refusal empties it
        // and leaves no rows of the former account.
        QCOMPARE(work->recordCount(), 0);
        QCOMPARE(books->port->messages.size(), 1);
        QCOMPARE(books->port->lastMessage(), QStringLiteral("管制科目识别类型不在【厂商,客户,员工之间】,不能进行核算!"));
    }

    // The account refused by the balance list is accepted by the statement. Its lines form one
    // block, with a single subtotal that equals the total.
    void kindZeroStatementHasOneRunningBalance()
    {
        ControlStatementOptions o = statement();
        o.account = "1181";
        QVERIFY(BuildControlStatement(*work, o));
        QCOMPARE(rows(*work, {"DSP1", "DSP2", "DEBIT", "IS_DEBIT", "LeaveAmt", "FLAG"}),
                 (QStringList{"K-01|ABC|250.00|借|250.00|", "|【小 计】|250.00|借|250.00|TOT",
                              "|【总 计】|250.00|借|250.00|TOT"}));
    }

    void itemLedgerBlocksAndTheirTotal()
    {
        ItemLedgerOptions o;
        o.cutoff = QDate(2026, 4, 30);
        BuildItemLedgerDetail(*work, o);
        const QStringList got = rows(*work, {"SBJ_AB", "PRJ_NO", "SBJ_NO", "DEBIT", "CREDIT", "IS_DEBIT", "BAL_AMT", "Flag"});
        // ACME and ZERO have two lines and a subtotal each, 华南 has four lines and a subtotal, and
        // the total makes twelve. The settled INV-001 pair is included here, so the totals equal
        // those of the statement with printSettled set.
        QCOMPARE(got.size(), 3 + 3 + 5 + 1);
        QCOMPARE(got.mid(0, 3), (QStringList{"ACME|C002|2181||800.00|贷|800.00|", "ACME|C002|2181|-100.00||贷|900.00|",
                                             "【小 计】|||-100.00|800.00|贷|900.00|TOT"}));
        QCOMPARE(got.mid(6), (QStringList{"华南|C001|2181||1000.00|贷|1000.00|", "华南|C001|2181||2000.00|贷|3000.00|",
                                          "华南|C001|2181|1000.00||贷|2000.00|", "华南|C001|2181|500.00||贷|1500.00|",
                                          "【小 计】|||1500.00|3000.00|贷|1500.00|TOT",
                                          "【总 计】|||1700.00|4100.00|贷|2400.00|TOT"}));
        // One partner: no total.
        o.partnerFrom = o.partnerTo = "ZERO";
        BuildItemLedgerDetail(*work, o);
        // Equal bounds select the one partner, so both ends of the range are inclusive. The last
        // row is then the subtotal.
        QCOMPARE(rows(*work, {"SBJ_AB", "IS_DEBIT", "BAL_AMT"}).last(), QStringLiteral("【小 计】|平|0.00"));
        QCOMPARE(work->recordCount(), 3);
        // The local currency keeps only accounts without a currency.
        o.partnerFrom.clear();
        o.partnerTo.clear();
        o.currencyChosen = true;
        BuildItemLedgerDetail(*work, o);
        QCOMPARE(work->recordCount(), 0);
        o.currency = "USD";
        BuildItemLedgerDetail(*work, o);
        // The full twelve rows return, the ZERO lines without a foreign amount among them. The
        // currency thus selects accounts and not single lines.
        QCOMPARE(work->recordCount(), 12);
    }
};

// The moc output is included after this line because the class with Q_OBJECT is declared in this
// source file and not in a header.
QTEST_MAIN(TstControlReports)
#include "tst_controlreports.moc"
