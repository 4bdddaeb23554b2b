// The work tables of the quantity-amount detail and general ledgers over a
// small stock year whose figures are worked out by hand (support_stockbooks.h).
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/QuantityLedgers.h"
#include "support_stockbooks.h"

#include <QtTest>
#include <functional>

using namespace qw;

namespace {

// Joins the named fields of every row, in the order of the list given. A field left off that list
// is not compared at all and needs a check of its own. The table is left at eof.
QStringList shownRowsQuantityledgers(Table& t, const QStringList& fields)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next()) {
        QStringList row;
        for (const QString& f : fields)
            row << t.field(f).displayText();
        out << row.join('|');
    }
    return out;
}

// The field names run against the ledger's sides: CrCount, CrPrice and C_JRAMT hold the debit
// figures, where receipts go, and the De and D_ fields hold the credit figures for issues. The
// receipt of 10 February therefore stands in CrCount, and the three Lev and L_ fields give the
// balance after it.
const QStringList kDetailFields{"JRN_DA", "Remark", "CrCount", "CrPrice", "C_JRAMT", "DeCount", "DePrice", "D_JRAMT",
                                "LevCount", "LevPrice", "L_JRAMT", "F_DeBit", "FLAG"};
// The general ledger has no price for the movements, only for the balance. SBJ_NAME is filled on
// the first row of a group and empty on the rest.
const QStringList kGeneralFields{"SBJ_NOBak", "SBJ_NAME", "Month", "DSP_NAME", "CrCount", "C_JRAMT", "DeCount",
                                 "D_JRAMT", "LevCount", "LevPrice", "L_JRAMT", "F_DeBit", "FLAG"};

// The two leading blanks and the spacing inside the brackets are part of the captions and are
// compared exactly. The general ledger writes its own captions without either, as 【期初余额】.
const QString kOpenQuantityledgers = QStringLiteral("  【期 初 余 额】");
const QString kMonthQuantityledgers = QStringLiteral("  【本 月 合 计】");
const QString kPeriodQuantityledgers = QStringLiteral("  【本 期 合 计】");
const QString kYearQuantityledgers = QStringLiteral("  【本 年 累 计】");

// Starting in February puts January's receipt into the opening balance, 10 + 5 = 15 pieces, and
// lets the year total differ from the period total. Options not set here keep their defaults,
// under which unapproved vouchers count.
QtyDetailLedgerOptions febToApril()
{
    QtyDetailLedgerOptions o;
    o.begin = QDate(2026, 2, 1);
    o.end = QDate(2026, 4, 30);
    return o;
}

// With byItem a group is an account and item, such as 1211-M1; without it the group is the account
// alone, such as 1211.
QtyGeneralLedgerOptions generalFebToApril(bool byItem)
{
    QtyGeneralLedgerOptions o;
    o.begin = QDate(2026, 2, 1);
    o.end = QDate(2026, 4, 30);
    o.byItem = byItem;
    return o;
}

using DetailSetupQuantityledgers = std::function<void(QtyDetailLedgerOptions&)>;

// The rows of one group of a built detail ledger.
QStringList groupRows(Table& master, Table& rows, const QString& group)
{
    // ShowQtyGroupRows works from the current master record, so the group must be found first. A
    // group that is not listed gives an empty list, which the option tests use to expect its
    // absence.
    if (!master.findKey({group}))
        return {};
    ShowQtyGroupRows(master, rows);
    return shownRowsQuantityledgers(rows, kDetailFields);
}

// Returns the group keys in table order and leaves the master at eof. A caller has to use findKey
// again before it reads a master field.
QStringList masterKeys(Table& master)
{
    QStringList out;
    for (master.first(); !master.eof(); master.next())
        out << master.field("SBJ_NO").asString();
    return out;
}

// M1 in 1211 over February to April, every voucher.
const QStringList kM1 = {
    "2026-02-01|" + kOpenQuantityledgers + "|||||||15|100.000|1,500.00|借|TOT",
    "2026-02-10||10|110.000|1,100.00||||25|104.000|2,600.00|借|",
    "2026-02-20|||||6|105.000|630.00|19|103.684|1,970.00|借|",
    "2026-02-28|" + kMonthQuantityledgers + "|10||1,100.00|6||630.00|19|103.684|1,970.00|借|TOT",
    // Red ink lowers the debit column and the balance by its quantity.
    "2026-03-18||-2|110.000|-220.00||||17|102.941|1,750.00|借|",
    "2026-03-31|" + kMonthQuantityledgers + "|-2||-220.00||||17|102.941|1,750.00|借|TOT",
    "2026-04-20|||||5|100.000|500.00|12|104.167|1,250.00|借|",
    "2026-04-30|" + kMonthQuantityledgers + "||||5||500.00|12|104.167|1,250.00|借|TOT",
    "2026-04-30|" + kPeriodQuantityledgers + "|8||880.00|11||1,130.00|12|104.167|1,250.00|借|TOT",
    // January's receipt joins the year.
    "2026-04-30|" + kYearQuantityledgers + "|13||1,380.00|11||1,130.00|12|104.167|1,250.00|借|TOT",
};

} // namespace

// Lets a data column hold a function, so that each data row can carry the change it makes to the
// options.
Q_DECLARE_METATYPE(DetailSetupQuantityledgers)

class TstQuantityLedgers : public QObject {
    Q_OBJECT
    std::unique_ptr<stockbooks::Books> books;
    // The detail builder fills master and rows together, one master record per group with its
    // lines in rows. The general ledger needs just one table. All three are shared, and each test
    // that reads them builds them first, so the tests do not depend on their order.
    TablePtr master, rows, general;

private Q_SLOTS:
    // The books are made once, and the tests below only read them. A test that posted a voucher
    // would shift the balances expected by the others.
    void initTestCase()
    {
        books = stockbooks::MakeStockBooks();
        master = std::make_unique<Table>(nullptr, QString());
        rows = std::make_unique<Table>(nullptr, QString());
        general = std::make_unique<Table>(nullptr, QString());
    }
    void cleanupTestCase()
    {
        // The work tables are released before the books, the reverse of the order in which they
        // were made.
        master.reset();
        rows.reset();
        general.reset();
        books.reset();
    }

    void detailGroupsAndTheirRows()
    {
        QtyDetailLedgerBuilder(*master, *rows).build(febToApril());
        // M2 has neither opening nor line; M1 under 1212 gets no master opening.
        QCOMPARE(masterKeys(*master), (QStringList{"1211-M1", "1212-M1", "1243-P1"}));
        // Needed again because masterKeys has run the master to its end.
        QVERIFY(master->findKey({"1211-M1"}));
        QCOMPARE(master->field("SBJ_NAME").asString(), QStringLiteral("原材料-M1"));
        // SBJ_NAME joins the account name to the item code, while SBJ_AB gives the full key and
        // then the account name with the item name.
        QCOMPARE(master->field("SBJ_AB").asString(), QStringLiteral("(1211-M1) 原材料-钢板"));
        QCOMPARE(master->field("UNIT").asString(), QStringLiteral("张"));
        // The balance price is amount over quantity after each line. 15 pieces at 1,500 plus 10 at
        // 1,100 give 25 at 2,600, so 104.000; the issue of 6 at 630 leaves 19 at 1,970, so
        // 103.684. The period total adds the lines from February to April, 10 − 2 = 8 in and 6 + 5
        // = 11 out, and the year adds January's 5 to make 13.
        QCOMPARE(groupRows(*master, *rows, "1211-M1"), kM1);
        // Products take the unit-price decimals.
        QCOMPARE(groupRows(*master, *rows, "1243-P1"),
                 (QStringList{"2026-02-01|" + kOpenQuantityledgers + "|||||||5|300.00|1,500.00|借|TOT",
                              "2026-03-05||3|300.00|900.00||||8|300.00|2,400.00|借|",
                              "2026-03-31|" + kMonthQuantityledgers + "|3||900.00||||8|300.00|2,400.00|借|TOT",
                              "2026-04-08|||||4|300.00|1,200.00|4|300.00|1,200.00|借|",
                              "2026-04-30|" + kMonthQuantityledgers + "||||4||1,200.00|4|300.00|1,200.00|借|TOT",
                              "2026-04-30|" + kPeriodQuantityledgers + "|3||900.00|4||1,200.00|4|300.00|1,200.00|借|TOT",
                              "2026-04-30|" + kYearQuantityledgers + "|3||900.00|4||1,200.00|4|300.00|1,200.00|借|TOT"}));
        // With no opening balance the first row is blank and marked 平, neither debit nor credit.
        // Month totals appear only for months with lines, here March alone, while the period and
        // year totals carry the end date of the ledger, 30 April.
        QCOMPARE(groupRows(*master, *rows, "1212-M1"),
                 (QStringList{"2026-02-01|" + kOpenQuantityledgers + "||||||||||平|TOT",
                              "2026-03-25||3|100.000|300.00||||3|100.000|300.00|借|",
                              "2026-03-31|" + kMonthQuantityledgers + "|3||300.00||||3|100.000|300.00|借|TOT",
                              "2026-04-30|" + kPeriodQuantityledgers + "|3||300.00||||3|100.000|300.00|借|TOT",
                              "2026-04-30|" + kYearQuantityledgers + "|3||300.00||||3|100.000|300.00|借|TOT"}));
        // A line row keeps its voucher and shortened number for the drill-down.
        QVERIFY(master->findKey({"1211-M1"}));
        // The rows table was last set to 1212-M1 and must be turned back to the group just found.
        // The step after it relies on the table standing on the opening row, so that next()
        // reaches the line of 10 February, the second voucher.
        ShowQtyGroupRows(*master, *rows);
        rows->next();
        QCOMPARE(rows->field("JRN_NOBak").asString(), books->vouchers.at(1));
        // JRN_NOBak keeps the voucher number whole for looking it up. JRN_NO is the text for
        // display, with a blank after the sixth character.
        QCOMPARE(rows->field("JRN_NO").asString(), books->vouchers.at(1).left(6) + " " + books->vouchers.at(1).mid(6));
        QCOMPARE(rows->field("SBJ_NAME").asString(), QStringLiteral("原材料-M1"));
        // The opening row stands for no voucher and has no account name, unlike the line rows.
        rows->first();
        QVERIFY(rows->field("SBJ_NAME").asString().isEmpty());
    }

    // Each data row names one change to the February to April options, the groups that must remain
    // and the rows of 1211-M1. Expected rows are picked from kM1 by index, so a row added there
    // shifts the picks here.
    void detailOptions_data()
    {
        QTest::addColumn<DetailSetupQuantityledgers>("setup");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QStringList>("m1");   // rows of 1211-M1 (empty: not listed)
        // The issue of 20 April is the unapproved voucher. Without it April has no line and no
        // month total, the first six rows of kM1 stay as they are, and the closing totals show 6
        // issued and 17 left instead of 11 and 12.
        QTest::newRow("unapproved left out") << DetailSetupQuantityledgers([](QtyDetailLedgerOptions& o) { o.includeUnapproved = false; })
            << QStringList{"1211-M1", "1212-M1", "1243-P1"}
            << (kM1.mid(0, 6) + QStringList{
                   "2026-04-30|" + kPeriodQuantityledgers + "|8||880.00|6||630.00|17|102.941|1,750.00|借|TOT",
                   "2026-04-30|" + kYearQuantityledgers + "|13||1,380.00|6||630.00|17|102.941|1,750.00|借|TOT"});
        // itemKind 1 takes materials and 2 takes products. The default takes both, as the three
        // groups of the other rows show.
        QTest::newRow("materials only") << DetailSetupQuantityledgers([](QtyDetailLedgerOptions& o) { o.itemKind = 1; })
            << QStringList{"1211-M1", "1212-M1"} << kM1;
        // The product kind lists no material, not even one with an opening.
        QTest::newRow("products only") << DetailSetupQuantityledgers([](QtyDetailLedgerOptions& o) { o.itemKind = 2; })
            << QStringList{"1243-P1"} << QStringList();
        // The range is on the account, so M1 is still listed under 1212 but its group under 1211
        // is gone.
        QTest::newRow("account range") << DetailSetupQuantityledgers([](QtyDetailLedgerOptions& o) { o.accountFrom = o.accountTo = "1212"; })
            << QStringList{"1212-M1"} << QStringList();
        // Indexes 3, 5 and 7 of kM1 are the month totals. Dropping them changes no balance, and
        // the period and year totals still close the group.
        QTest::newRow("no month totals") << DetailSetupQuantityledgers([](QtyDetailLedgerOptions& o) { o.monthTotals = false; })
            << QStringList{"1211-M1", "1212-M1", "1243-P1"}
            << QStringList{kM1.at(0), kM1.at(1), kM1.at(2), kM1.at(4), kM1.at(6), kM1.at(8), kM1.at(9)};
        // Both totals off: the year total still closes a group with lines.
        QTest::newRow("no month or period totals")
            << DetailSetupQuantityledgers([](QtyDetailLedgerOptions& o) { o.monthTotals = o.periodTotal = false; })
            << QStringList{"1211-M1", "1212-M1", "1243-P1"}
            << QStringList{kM1.at(0), kM1.at(1), kM1.at(2), kM1.at(4), kM1.at(6), kM1.at(9)};
        // From 1 January the year total is the period total.
        QTest::newRow("from 1 January, one month") << DetailSetupQuantityledgers([](QtyDetailLedgerOptions& o) {
                // The opening is now the balance brought into the year, 10 pieces at 1,000, and
                // January's receipt becomes a line. 1212-M1 drops out because its first movement
                // is in March. Both closing totals are written even though their figures are
                // equal.
                o.begin = QDate(2026, 1, 1);
                o.end = QDate(2026, 1, 31);
            })
            << QStringList{"1211-M1", "1243-P1"}
            << QStringList{"2026-01-01|" + kOpenQuantityledgers + "|||||||10|100.000|1,000.00|借|TOT",
                           "2026-01-15||5|100.000|500.00||||15|100.000|1,500.00|借|",
                           "2026-01-31|" + kMonthQuantityledgers + "|5||500.00||||15|100.000|1,500.00|借|TOT",
                           "2026-01-31|" + kPeriodQuantityledgers + "|5||500.00||||15|100.000|1,500.00|借|TOT",
                           "2026-01-31|" + kYearQuantityledgers + "|5||500.00||||15|100.000|1,500.00|借|TOT"};
        // A month without lines: the opening row alone, every voucher counted in it.
        QTest::newRow("opening alone") << DetailSetupQuantityledgers([](QtyDetailLedgerOptions& o) {
                // The opening equals the closing balance of April, 12 pieces at 1,250. With no
                // lines there are no month, period or year totals. 1212-M1 is listed here because
                // its March receipt has become an opening balance.
                o.begin = QDate(2026, 5, 1);
                o.end = QDate(2026, 5, 31);
            })
            << QStringList{"1211-M1", "1212-M1", "1243-P1"}
            << QStringList{"2026-05-01|" + kOpenQuantityledgers + "|||||||12|104.167|1,250.00|借|TOT"};
        // M2 has neither an opening nor a line, so a range holding it alone gives no group at all.
        QTest::newRow("item range") << DetailSetupQuantityledgers([](QtyDetailLedgerOptions& o) {
                o.itemKind = 1;
                o.itemFrom = o.itemTo = "M2";
            })
            << QStringList() << QStringList();
    }
    void detailOptions()
    {
        QFETCH(DetailSetupQuantityledgers, setup);
        QFETCH(QStringList, groups);
        QFETCH(QStringList, m1);
        // The options start afresh for every data row, so one setup cannot carry over into the
        // next.
        QtyDetailLedgerOptions o = febToApril();
        setup(o);
        QtyDetailLedgerBuilder b(*master, *rows);
        b.build(o);
        QCOMPARE(masterKeys(*master), groups);
        // groups() must agree with the number of master records. The builder is a named object
        // here because the count is read after the build.
        QCOMPARE(b.groups(), groups.size());
        QCOMPARE(groupRows(*master, *rows, "1211-M1"), m1);
    }

    // Each group has an opening row, then a period row and a year row per month. The first month
    // is written even without movement, as February is for 1243-P1; later months appear only when
    // they have lines. The year rows reach back to January: 5 + 10 = 15 pieces and 500 + 1,100 =
    // 1,600 for M1 in February. TOT marks the last row of the group.
    void generalByItem()
    {
        QtyGeneralLedgerBuilder(*general).build(generalFebToApril(true));
        QCOMPARE(shownRowsQuantityledgers(*general, kGeneralFields), (QStringList{
            "1211-M1|原材料-M1|02月|【期初余额】|||||15|100.000|1,500.00|借|",
            "1211-M1||02月|【本期合计】|10|1,100.00|6|630.00|19|103.684|1,970.00|借|",
            "1211-M1||02月|【本年累计】|15|1,600.00|6|630.00|19|103.684|1,970.00|借|",
            "1211-M1||03月|【本期合计】|-2|-220.00|||17|102.941|1,750.00|借|",
            "1211-M1||03月|【本年累计】|13|1,380.00|6|630.00|17|102.941|1,750.00|借|",
            "1211-M1||04月|【本期合计】|||5|500.00|12|104.167|1,250.00|借|",
            "1211-M1||04月|【本年累计】|13|1,380.00|11|1,130.00|12|104.167|1,250.00|借|TOT",
            // Every item the ledger holds is listed, even with nothing to show.
            "1211-M2|原材料-M2|02月|【期初余额】||||||||平|",
            "1211-M2||02月|【本期合计】||||||||平|",
            "1211-M2||02月|【本年累计】||||||||平|TOT",
            "1212-M1|外购材料-M1|02月|【期初余额】||||||||平|",
            "1212-M1||02月|【本期合计】||||||||平|",
            "1212-M1||02月|【本年累计】||||||||平|",
            "1212-M1||03月|【本期合计】|3|300.00|||3|100.000|300.00|借|",
            "1212-M1||03月|【本年累计】|3|300.00|||3|100.000|300.00|借|TOT",
            "1243-P1|库存商品-P1|02月|【期初余额】|||||5|300.00|1,500.00|借|",
            "1243-P1||02月|【本期合计】|||||5|300.00|1,500.00|借|",
            "1243-P1||02月|【本年累计】|||||5|300.00|1,500.00|借|",
            "1243-P1||03月|【本期合计】|3|900.00|||8|300.00|2,400.00|借|",
            "1243-P1||03月|【本年累计】|3|900.00|||8|300.00|2,400.00|借|",
            "1243-P1||04月|【本期合计】|||4|1,200.00|4|300.00|1,200.00|借|",
            "1243-P1||04月|【本年累计】|3|900.00|4|1,200.00|4|300.00|1,200.00|借|TOT"}));
        // PRJ_AB holds the item code alone, and ID2_FLAG 6 marks a product, the flag that gives
        // two price decimals in priceTexts. Neither is among the compared fields, so they are
        // checked here.
        QVERIFY(general->findKey({"1243-P1", 1}));
        QCOMPARE(general->field("PRJ_AB").asString(), QStringLiteral("P1"));
        QCOMPARE(general->field("ID2_FLAG").asString(), QStringLiteral("6"));
        QCOMPARE(general->field("SUNIT").asString(), QStringLiteral("件"));
    }

    // By account the key loses its item part and the items are added together. M2 has no figures,
    // so 1211 shows those of M1. With the year rows off, TOT moves to the last period row.
    void generalByAccount()
    {
        QtyGeneralLedgerOptions o = generalFebToApril(false);
        o.yearTotals = false;
        o.includeUnapproved = false;
        o.accountFrom = o.accountTo = "1211";
        QtyGeneralLedgerBuilder(*general).build(o);
        // Each period row holds its own month only; April has no approved line.
        QCOMPARE(shownRowsQuantityledgers(*general, kGeneralFields), (QStringList{
            "1211|原材料|02月|【期初余额】|||||15|100.000|1,500.00|借|",
            "1211||02月|【本期合计】|10|1,100.00|6|630.00|19|103.684|1,970.00|借|",
            "1211||03月|【本期合计】|-2|-220.00|||17|102.941|1,750.00|借|TOT"}));
        QVERIFY(general->findKey({"1211", 1}));
        // A row by account has no item, and PRJ_AB must be empty to say so.
        QVERIFY(general->field("PRJ_AB").asString().isEmpty());
    }

    // The general ledger's period and year rows are the detail ledger's month
    // and year totals of the same account and item.
    void generalAgreesWithDetail()
    {
        // Both ledgers are built with the same dates and their default options; a difference in
        // either would make the totals disagree for no fault of the builders.
        QtyGeneralLedgerBuilder(*general).build(generalFebToApril(true));
        QtyDetailLedgerBuilder(*master, *rows).build(febToApril());
        int compared = 0;
        // The walk goes by the groups of the detail ledger. 1211-M2, which only the general ledger
        // lists, is therefore not compared.
        for (master->first(); !master->eof(); master->next()) {
            const QString group = master->field("SBJ_NO").asString();
            ShowQtyGroupRows(*master, *rows);
            QStringList months, year;
            for (rows->first(); !rows->eof(); rows->next()) {
                const QString r = rows->field("Remark").asString();
                // Movements and balance amount only: the date, the price and the balance quantity
                // are left out of the comparison.
                const QString figures = QStringList{rows->field("CrCount").displayText(), rows->field("C_JRAMT").displayText(),
                                                    rows->field("DeCount").displayText(), rows->field("D_JRAMT").displayText(),
                                                    rows->field("L_JRAMT").displayText()}.join('|');
                if (r == kMonthQuantityledgers)
                    months << figures;
                else if (r == kYearQuantityledgers)
                    year << figures;
            }
            QStringList gMonths, gYear;
            QString lastYear;
            for (general->first(); !general->eof(); general->next()) {
                if (general->field("SBJ_NOBak").asString() != group)
                    continue;
                const QString caption = general->field("DSP_NAME").asString();
                const QString figures = QStringList{general->field("CrCount").displayText(), general->field("C_JRAMT").displayText(),
                                                    general->field("DeCount").displayText(), general->field("D_JRAMT").displayText(),
                                                    general->field("L_JRAMT").displayText()}.join('|');
                // The general ledger writes February for 1212-M1 and 1243-P1 although nothing
                // moved, while the detail ledger gives no month total there. Period rows with no
                // movement are skipped so that both lists hold the same months.
                const bool empty = general->field("CrCount").asFloat() == 0 && general->field("DeCount").asFloat() == 0
                                && general->field("C_JRAMT").asFloat() == 0 && general->field("D_JRAMT").asFloat() == 0;
                if (caption == QStringLiteral("【本期合计】") && !empty)
                    gMonths << figures;
                // The general ledger has a year row for each month listed, the detail ledger just
                // one at the end. Keeping the last one met gives the final figures, for 1211-M1 13
                // in and 11 out, and relies on the months being in order.
                if (caption == QStringLiteral("【本年累计】"))
                    lastYear = figures;
            }
            gYear << lastYear;
            QCOMPARE(gMonths, months);
            QCOMPARE(gYear, year);
            ++compared;
        }
        // Without the count, an empty master would skip the loop and the test would pass with
        // nothing compared.
        QCOMPARE(compared, 3);
    }

    // The drill-down takes the dates from the general ledger's options and the account and item
    // from its current row. 1243-P1 becomes account 1243 at both ends of the range, item P1 and
    // itemKind 2 for a product.
    void drillDownSelection()
    {
        const QtyGeneralLedgerOptions g = generalFebToApril(true);
        QtyGeneralLedgerBuilder(*general).build(g);
        QVERIFY(general->findKey({"1243-P1", 3}));
        QtyDetailLedgerOptions d = QtyDetailForGeneralRow(g, *general, QtyDetailLedgerOptions());
        QCOMPARE(d.begin, g.begin);
        QCOMPARE(d.end, g.end);
        QCOMPARE(d.itemKind, 2);
        QCOMPARE(d.accountFrom, QStringLiteral("1243"));
        QCOMPARE(d.accountTo, QStringLiteral("1243"));
        QCOMPARE(d.itemFrom, QStringLiteral("P1"));
        QtyGeneralLedgerBuilder(*general).build(generalFebToApril(false));
        QVERIFY(general->findKey({"1211", 2}));
        // g still says byItem, although the table has just been rebuilt by account. The result has
        // no item and itemKind 0, so the choice follows the row and not the option.
        d = QtyDetailForGeneralRow(g, *general, QtyDetailLedgerOptions());
        QCOMPARE(d.itemKind, 0);
        QVERIFY(d.itemFrom.isEmpty());
        QCOMPARE(d.accountFrom, QStringLiteral("1211"));
    }

    // The flag picks the decimals: "6" rounds 1234.5678 to two places, 1,234.57, and "5" to three,
    // 1,234.568. An empty flag falls back to the material's three. The test sets no decimals
    // itself, so it depends on those in force after initTestCase.
    void priceTexts_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("text");
        QTest::newRow("product") << 1234.5678 << "6" << "1,234.57";
        QTest::newRow("material") << 1234.5678 << "5" << "1,234.568";
        QTest::newRow("unknown kind as material") << 0.5 << "" << "0.500";
    }
    void priceTexts()
    {
        QFETCH(double, price);
        QFETCH(QString, flag);
        QFETCH(QString, text);
        QCOMPARE(QtyPriceText(price, flag), text);
    }
};

// The tests need only a QCoreApplication. The moc include below belongs here because the Q_OBJECT
// class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstQuantityLedgers)
#include "tst_quantityledgers.moc"
