// The receivable and payable query, statement, balance list, ageing and
// rankings over a small year worked out by hand (support_arapbooks.h), and the
// comparison with a fixture outside folder.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ArApReports.h"
#include "reports/analysis/stockcost/OuterInventory.h"
#include "support/OuterTradeTables.h"
#include "support/TableRows.h"
#include "support_arapbooks.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using qwtest::rows;

namespace {

// The order fixes how the expected strings read, since rows joins the fields of a record with a
// bar in this order.
const QStringList kStatement = {"SBJ_NO", "SBJ_AB", "CSH_NO", "BAL_FLAG", "DEBIT", "CREDIT", "IS_DEBIT", "BAL_AMT", "Flag"};
const QStringList kAgeing = {"SBJ_NO", "SBJ_AB", "AMT90", "AMT60", "AMT30", "AMT00", "AMTMM", "COUNT", "FLAG"};
// The last day that counts: the bill of 25 April is in, voucher [8] of 5 May is out.
const QDate kCutoff(2026, 4, 30);

} // namespace

// The books are built once and shared, so a test that adds rows or switches a global must undo it
// before it can fail. Tests build into the one work table, and a new build replaces the rows of
// the one before.
class TstArApReports : public QObject {
    Q_OBJECT
    std::unique_ptr<arapbooks::Books> books;
    TablePtr work;

    // An empty partner means all partners; the payable side uses the same options with receivable
    // set to false.
    ArApStatementOptions statement(bool receivable = true, const QString& partner = QString())
    {
        ArApStatementOptions o;
        o.receivable = receivable;
        o.cutoff = kCutoff;
        o.partner = partner;
        return o;
    }
    // Ageing counts back from the same day the statement is cut off at, which lets the two reports
    // be compared.
    ArApAgeingOptions ageing(bool receivable = true, const QString& partner = QString())
    {
        ArApAgeingOptions o;
        o.receivable = receivable;
        o.reference = kCutoff;
        o.partner = partner;
        return o;
    }

private Q_SLOTS:
    void initTestCase()
    {
        books = arapbooks::MakeBooks();
        work = std::make_unique<Table>(nullptr, QString());
    }
    // The work table goes before the books, in reverse order of their making.
    void cleanupTestCase()
    {
        work.reset();
        books.reset();
    }
    // Qt Test calls this before each test function, so whatever one test left in the port does not
    // reach the next.
    void init() { books->port->clear(); }

    // 华南东 fills six columns and two blanks complete the eight. Counting characters instead would
    // take "华南东  A00" as the partner.
    void descriptionsAreCutByDoubleByteColumns()
    {
        const BillKey k = BillKeyOf(QStringLiteral("华南东  A002     部分收款"));
        QCOMPARE(k.partner, QStringLiteral("华南东"));
        QCOMPARE(k.bill, QStringLiteral("A002"));
        QCOMPARE(k.remark, QStringLiteral("部分收款"));
        // These accounts come from the ACCPAR row that MakeBooks set, so they also show that the
        // roles are read back.
        QCOMPARE(ArApMainAccount(true), QStringLiteral("1144"));
        QCOMPARE(ArApMainAccount(false), QStringLiteral("2143"));
    }

    void queryListsTheAccountsLinesWithTheirTotal()
    {
        const auto& v = books->vouchers;
        ArApQueryOptions o{true, QDate(2026, 3, 5), QDate(2026, 4, 28), QString()};
        BuildArApQuery(*work, o);
        const QStringList got = rows(*work, {"JRN_DA", "JRN_NO", "SBJ_NO", "SBJ_NAME", "JRAMT", "FLAG"});
        // Vouchers [2] to [7] fall in the period, which makes six lines plus the total. The dates
        // of the first and last line are the limits themselves.
        QCOMPARE(got.size(), 7);   // both ends of the period, the sub-account, the total
        QCOMPARE(got.at(0), "2026-03-05|" + v[2] + "|1144.01|应收帐款-内销|-500.00|");
        QCOMPARE(got.at(1), "2026-03-20|" + v[3] + "|1144.02|应收帐款-外销|800.00|");
        QCOMPARE(got.at(5), "2026-04-28|" + v[7] + "|1144.01|应收帐款-内销|70.00|");
        work->last();
        QCOMPARE(work->field("JRN_DA").asString(), QStringLiteral("【合 计】"));
        // The red-ink line counts by its stored sign.
        QCOMPARE(work->field("DSP_NAME").asString(), QStringLiteral("借:      1,470.00 贷:        500.00"));
        // Debits are 800 + 100 + 300 + 200 + 70 = 1470, less 500 credit. The statement takes the
        // red 100 the other way, so the two reports differ by design of the expected figures.
        QCOMPARE(work->field("SBJ_NAME").asString(), QStringLiteral("余额:        970.00"));
        QVERIFY(work->field("JRN_NO").asString().isEmpty());

        // One partner, exactly: 华南东 is another partner.
        o = {true, QDate(2026, 1, 1), kCutoff, QStringLiteral("华南")};
        BuildArApQuery(*work, o);
        // The last entry is the total row, whose number and amount are empty. The opening 1000 is
        // not among the lines, so the balance is 2000 - 1000 - 500 = 500.
        QCOMPARE(rows(*work, {"JRN_NO", "JRAMT"}),
                 (QStringList{v[0] + "|2000.00", v[1] + "|-1000.00", v[2] + "|-500.00", "|"}));
        work->last();
        QCOMPARE(work->field("SBJ_NAME").asString(), QStringLiteral("余额:        500.00"));
        // The single character begins both 华南 and 华南东, so a match by prefix would wrongly find
        // lines here.
        o.partner = QStringLiteral("华");
        BuildArApQuery(*work, o);
        QCOMPARE(work->recordCount(), 0);   // no line, no total

        // Payables on their own account.
        o = {false, QDate(2026, 1, 1), kCutoff, QString()};
        BuildArApQuery(*work, o);
        QCOMPARE(rows(*work, {"JRN_NO", "JRAMT"}).first(), v[9] + "|-600.00");
        work->last();
        // Debit less credit, 200 - 600, so a payable balance is negative in the query.
        QCOMPARE(work->field("SBJ_NAME").asString(), QStringLiteral("余额:       -400.00"));
    }

    // The running balance starts again with each partner. 华南's A001 is missing because 1000 - 1000
    // leaves nothing open, and ACME's red-ink 100 appears as -100 debit, taking 1000 down to 900.
    void statementOfAllPartners()
    {
        BuildArApStatement(*work, statement());
        QCOMPARE(rows(*work, kStatement),
                 (QStringList{"C002|ACME|A001||200.00||借|200.00|", "C002|ACME|B001||800.00||借|1000.00|",
                              "C002|ACME|B001||-100.00||借|900.00|", "C002|ACME|B002||300.00||借|1200.00|",
                              "||【小 计】||1200.00|0.00|借|1200.00|TOT",
                              "C001|华南|A002||2000.00||借|2000.00|", "C001|华南|A002|||500.00|借|1500.00|",
                              "||【小 计】||2000.00|500.00|借|1500.00|TOT",
                              "|华南东|C001||70.00||借|70.00|", "||【小 计】||70.00|0.00|借|70.00|TOT",
                              "||【总 计】||3270.00|500.00|借|2770.00|TOT"}));
    }

    void statementWithSettledBills()
    {
        ArApStatementOptions o = statement(true, QStringLiteral("华南"));
        // Settled bills join the running balance: the opening 1000 is cleared by voucher [1],
        // which leaves 平 and an empty amount. The subtotal grows by 1000 on both sides while the
        // balance stays 1500.
        o.printSettled = true;
        BuildArApStatement(*work, o);
        // Only the exact partner, no grand total; its settled A001 has the star.
        QCOMPARE(rows(*work, {"JRN_NO", "CSH_NO", "BAL_FLAG", "DEBIT", "CREDIT", "IS_DEBIT", "BAL_AMT"}),
                 (QStringList{"251201001|A001|★|1000.00||借|1000.00", books->vouchers[1] + "|A001|★||1000.00|平|",
                              books->vouchers[0] + "|A002||2000.00||借|2000.00",
                              books->vouchers[2] + "|A002|||500.00|借|1500.00", "|【小 计】||3000.00|1500.00|借|1500.00"}));
        // Of all partners: the number is open under ACME, so no star; before ACME's bill it has one.
        o.partner.clear();
        BuildArApStatement(*work, o);
        QCOMPARE(rows(*work, {"SBJ_AB", "CSH_NO", "BAL_FLAG"}).filter(QStringLiteral("华南|A001")),
                 (QStringList{"华南|A001|", "华南|A001|"}));
        // One day before ACME's A001 of 25 April, so the number is no longer open under another
        // partner.
        o.cutoff = QDate(2026, 4, 24);
        BuildArApStatement(*work, o);
        QCOMPARE(rows(*work, {"SBJ_AB", "CSH_NO", "BAL_FLAG"}).filter(QStringLiteral("华南|A001")),
                 (QStringList{"华南|A001|★", "华南|A001|★"}));
    }

    void payableStatementAndBalanceList()
    {
        // The stored -600 shows as 600 credit, and the balance is a positive 400 with 贷 giving its
        // side.
        BuildArApStatement(*work, statement(false));
        QCOMPARE(rows(*work, kStatement),
                 (QStringList{"V001|大同|P001|||600.00|贷|600.00|", "V001|大同|P001||200.00||贷|400.00|",
                              "||【小 计】||200.00|600.00|贷|400.00|TOT",
                              "||【总 计】||200.00|600.00|贷|400.00|TOT"}));
        BuildArApBalanceList(*work, statement());
        QCOMPARE(rows(*work, {"JRN_Name", "Remark", "DEBIT", "CREDIT", "BAL_AMT", "FLAG"}),
                 (QStringList{"ACME|ACME Ltd.|1200.00|0.00|1200.00|", "华南|华南贸易有限公司|2000.00|500.00|1500.00|",
                              "华南东||70.00|0.00|70.00|", "【总 计】||3270.00|500.00|2770.00|TOT"}));
        // One partner listed: no total.
        BuildArApBalanceList(*work, statement(false));
        // Unlike the statement, the list has no column for the side here, so the same payable
        // balance shows as -400.
        QCOMPARE(rows(*work, {"JRN_Name", "BAL_AMT"}), QStringList{"大同|-400.00"});
    }

    void ageingAgreesWithTheStatement()
    {
        QString error;
        // A bill ages from its date with its open amount. 华南's A002 of 20 January is 100 days old
        // and puts 1500 in AMT90; ACME's B001 is 41 days old and puts 800 - 100 = 700 in AMT30.
        // The settled A001 of 华南 adds neither amount nor count.
        QVERIFY(BuildArApAgeing(*work, ageing(), &error));
        QCOMPARE(rows(*work, kAgeing),
                 (QStringList{"C002|ACME|0.00|0.00|700.00|500.00|500.00|3.00|", "C001|华南|1500.00|0.00|0.00|0.00|0.00|1.00|",
                              "|华南东|0.00|0.00|0.00|70.00|70.00|1.00|",
                              "【合 计】||1500.00|0.00|700.00|570.00|570.00|5.00|TOT"}));
        // Each partner's ages add up to its statement balance at the same date.
        QHash<QString, double> aged;
        // The ages are kept aside first, because the balance list is built into the same table.
        // AMTMM is left out of the sum: ACME's 700 + 500 already make its 1200, and a further 500
        // would be counted twice.
        for (work->first(); !work->eof(); work->next())
            aged[work->field("SBJ_AB").asString()] = work->field("AMT90").asFloat() + work->field("AMT60").asFloat()
                                                      + work->field("AMT30").asFloat() + work->field("AMT00").asFloat();
        BuildArApBalanceList(*work, statement());
        for (work->first(); !work->eof(); work->next())
            if (work->field("FLAG").asString().isEmpty())
                QCOMPARE(aged.value(work->field("JRN_Name").asString()), work->field("BAL_AMT").asFloat());

        // Payables age positive; one partner exactly.
        QVERIFY(BuildArApAgeing(*work, ageing(false, QStringLiteral("大同"))));
        // P001 was billed on 1 February, 88 days before the reference, so the open 400 falls in
        // AMT60.
        QCOMPARE(rows(*work, kAgeing), (QStringList{"V001|大同|0.00|400.00|0.00|0.00|0.00|1.00|",
                                                    "【合 计】||0.00|400.00|0.00|0.00|0.00|1.00|TOT"}));
        QVERIFY(BuildArApAgeing(*work, ageing(true, QStringLiteral("华南"))));
        // One partner line and the total; 华南东 would make a third if the name were matched by its
        // beginning.
        QCOMPARE(work->recordCount(), 2);
    }

    // Brackets run from 0, the oldest, to 3. The lower limit belongs to the older bracket: 90 days
    // gives 0, 89 gives 1, 60 gives 1, 59 gives 2. A date after the reference gives a negative age
    // and counts as the youngest.
    void ageBrackets_data()
    {
        QTest::addColumn<QDate>("billDate");
        QTest::addColumn<int>("bracket");
        QTest::newRow("90 days") << QDate(2026, 1, 30) << 0;
        QTest::newRow("89 days") << QDate(2026, 1, 31) << 1;
        QTest::newRow("60 days") << QDate(2026, 3, 1) << 1;
        QTest::newRow("59 days") << QDate(2026, 3, 2) << 2;
        QTest::newRow("30 days") << QDate(2026, 3, 31) << 2;
        QTest::newRow("29 days") << QDate(2026, 4, 1) << 3;
        QTest::newRow("same day") << kCutoff << 3;
        QTest::newRow("future") << QDate(2026, 5, 20) << 3;
    }
    void ageBrackets()
    {
        QFETCH(QDate, billDate);
        QFETCH(int, bracket);
        QCOMPARE(AgeBracket(int(billDate.daysTo(kCutoff))), bracket);
        // The date is read back from a voucher number of that day.
        QCOMPARE(VoucherNumberDate(billDate.toString("yyMMdd") + "001"), billDate);
    }

    // Both calendars start from the same nine-character form. In Taiwan years 99 is 99 + 1911 =
    // 2010, and 115, which is 2026, is written B5 to keep to two characters. Unreadable text or
    // month 13 gives an invalid date.
    void voucherNumberDates_data()
    {
        QTest::addColumn<bool>("taiwan");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QDate>("date");
        QTest::newRow("gregorian") << false << "260131002" << QDate(2026, 1, 31);
        QTest::newRow("no date") << false << "OPEN-1" << QDate();
        QTest::newRow("bad month") << false << "261301001" << QDate();
        QTest::newRow("taiwan 99") << true << "991231001" << QDate(2010, 12, 31);
        QTest::newRow("taiwan 115") << true << "B50430001" << QDate(2026, 4, 30);
        QTest::newRow("taiwan bad") << true << "??0430001" << QDate();
    }
    void voucherNumberDates()
    {
        QFETCH(bool, taiwan);
        QFETCH(QString, number);
        QFETCH(QDate, date);
        // The switch is global and goes back to false before the comparison, because a failing
        // QCOMPARE leaves the function at once and later tests would run with Taiwan years.
        UseRocYear = taiwan;
        const QDate got = VoucherNumberDate(number);
        UseRocYear = false;
        QCOMPARE(got, date);
    }

    void ageingStopsWithAnErrorRowOnAnUnreadableNumber()
    {
        auto db = DataDatabase().get();
        InsertRow(db, "ACREC", {{"SBJ_AB", "ACME"}, {"JRN_NO", "OPEN-1"}, {"CSH_NO", "Z001"}, {"SBJ_NO", "114401"},
                                {"JRAMT", 50.0}});
        QString error;
        const bool complete = BuildArApAgeing(*work, ageing(), &error);
        // The extra row is deleted before the first check, since a failed check returns early and
        // would leave it in the shared books.
        DeleteRows(db, "ACREC", Cond::eq("JRN_NO", "OPEN-1"));
        // A number without a date stops the ageing: the call returns false, the message goes to
        // error, and one ERR row is all the table holds.
        QVERIFY(!complete);
        QCOMPARE(error, QStringLiteral("OPEN-1 日期格式错误"));
        // No total that would pass for a complete report.
        QCOMPARE(rows(*work, {"SBJ_AB", "FLAG", "REMARK"}), QStringList{"ACME|ERR|OPEN-1 日期格式错误"});
    }

    void rankingsOrderAndNumber()
    {
        RankingOptions o;
        o.from = QDate(2026, 1, 1);
        o.to = kCutoff;
        o.top = 2;
        BuildPartnerRanking(*work, o);
        // The opening 1000 does not count as turnover, so 华南 has 2000 debit. ACME's 1400 includes
        // the red-ink 100 by its stored sign, where the statement deducts it. A limit of 2 drops
        // 华南东. ACME has a record without telephone and shows empty brackets.
        QCOMPARE(rows(*work, {"SORT", "SBJ_AB", "CONTRACT", "TEL1", "FAX", "D_AMT", "C_AMT", "Flag"}),
                 (QStringList{"1.00|华南|王五|(02-)12345678|()|2000.00|1500.00|TOT",
                              "2.00|ACME||()|()|1400.00|0.00|TOT"}));
        o.top = 100;
        o.detail = true;
        BuildPartnerRanking(*work, o);
        const QStringList got = rows(*work, {"SORT", "SBJ_AB", "CONTRACT", "TEL1", "D_AMT", "C_AMT"});
        // Detail lines follow their partner with no rank or name, and reuse the contact fields:
        // CONTRACT holds the voucher number, TEL1 the bill.
        QCOMPARE(got.mid(0, 4), (QStringList{"1.00|华南|王五|(02-)12345678|2000.00|1500.00",
                                             "||" + books->vouchers[0] + "|A002|2000.00|",
                                             "||" + books->vouchers[1] + "|A001||1000.00",
                                             "||" + books->vouchers[2] + "|A002||500.00"}));
        // No partner record: no contacts.
        QCOMPARE(got.mid(got.size() - 2), (QStringList{"3.00|华南东|||70.00|0.00", "||" + books->vouchers[7] + "|C001|70.00|"}));
        // Zero means no partners, not no limit.
        o.top = 0;
        BuildPartnerRanking(*work, o);
        QCOMPARE(work->recordCount(), 0);
        // Vendors by their credit turnover; equal amounts by abbreviation.
        o = RankingOptions();
        // The options were made anew above, so the limit of 0 and the detail switch do not carry
        // over to the vendors.
        o.customers = false;
        o.from = QDate(2026, 1, 1);
        o.to = kCutoff;
        BuildPartnerRanking(*work, o);
        QCOMPARE(rows(*work, {"SORT", "SBJ_AB", "D_AMT", "C_AMT"}), QStringList{"1.00|大同|200.00|600.00"});
    }

    void comparisonWithTheOutsideSystem()
    {
        QTemporaryDir dir;
        const QString folder = OuterYearFolder(dir.path(), 2026);
        qwtest::OuterTradeYear outside;
        int item = 0;
        // A bill's open amount outside is amt less recd, so A002 with 2000 and 500 leaves 1500, as
        // in the books. The counter gives the bills distinct items.
        const auto bill = [&](const char* no, QDate da, double amt, double recd, const char* cusNo, const QString& cusAb) {
            outside.receivables.append({no, ++item, da, amt, recd, 1.0, cusNo, cusAb});
        };
        bill("A002", QDate(2026, 1, 20), 2000, 500, "C001", QStringLiteral("华南"));   // equal: not listed
        bill("B001", QDate(2026, 3, 20), 800, 0, "C002", "ACME");                      // differs: 800 against 700
        bill("A001", QDate(2025, 12, 1), 1000, 900, "C001", QStringLiteral("华南"));   // settled in the books, 100 open
        // 华南东's C001 is held, settled, under two other partners: no match.
        bill("C001", QDate(2026, 2, 1), 50, 50, "C003", QStringLiteral("大同"));
        bill("C001", QDate(2026, 2, 2), 60, 60, "C004", QStringLiteral("光华"));
        bill("X009", QDate(2026, 4, 2), 450, 0, "C002", "ACME");                       // outside only
        bill("X010", QDate(2026, 5, 2), 10, 0, "C002", "ACME");                        // after the cut-off
        // The tables are written before the reader is made on their folder, and the folder lasts
        // only as long as dir.
        outside.write(folder);
        ParadoxOuterInventory outer(folder);
        OuterCompareOptions o;
        o.cutoff = kCutoff;
        QStringList notes;
        BuildOuterBillComparison(*work, outer, o, &notes);
        // Sorted so that the check does not depend on the order in which the notes come up.
        notes.sort();
        QCOMPARE(notes, (QStringList{"客户不一至: A001", "客户不一至: C001", "库存系统单号重复: C001"}));
        const QStringList fields = {"JRN_NO", "SBJ_NO", "SBJ_AB", "CSH_NO", "AMT_AC", "AMT_OU", "BAL_FLAG"};
        const auto& v = books->vouchers;
        // ACME's A001 is taken as 华南's bill of that number (the only one), 200 against 100.
        QCOMPARE(rows(*work, fields),
                 (QStringList{v[6] + "||ACME|A001|200.00|100.00|", v[3] + "||ACME|B001|800.00|800.00|",
                              v[4] + "||ACME|B001|100.00||", "|C002|ACME|X009|0.00|450.00|*"}));
        // Both switches add rows: bookOnly brings bills the outside folder lacks, and settled
        // those already cleared in the books.
        o.bookOnly = true;
        o.settled = true;
        BuildOuterBillComparison(*work, outer, o);
        const QStringList got = rows(*work, fields);
        QVERIFY(got.contains("251201001||华南|A001|1000.00|100.00|"));   // settled in the books
        QVERIFY(got.contains(v[5] + "||ACME|B002|300.00|0.00|*"));         // only in the books
        // C001 exists outside, but twice and under other partners, so 华南东's bill is treated as
        // held in the books only.
        QVERIFY(got.contains(v[7] + "||华南东|C001|70.00|0.00|*"));
        QCOMPARE(got.last(), QStringLiteral("|C002|ACME|X009|0.00|450.00|*"));
        QVERIFY(!got.join('\n').contains("X010"));
    }
};

// The moc output is included after the class because a class with Q_OBJECT declared in a source
// file needs it in that same file.
QTEST_MAIN(TstArApReports)
#include "tst_arapreports.moc"
