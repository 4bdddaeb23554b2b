// The asset reports over one register worked out by hand: openings, months
// of the year, a salvage, an improvement, assets written off before, on and
// after the end of May, a status "4" asset and two accounts.
#include "assets/AssetReports.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support_assetbooks.h"

#include <QtTest>

using namespace qw;

// Lets AssetRanges be stored in a QVariant, which the data column and QFETCH in
// rangesSelectByValue need.
Q_DECLARE_METATYPE(qw::AssetRanges)

namespace {

// Puts the opening in D_AMT00 and the same amount in each month from 1 to upTo. The month is
// padded to two digits, so 5 becomes D_AMT05; with upTo 0 only the opening is set.
QVariantMap months(double opening, double each, int upTo)
{
    QVariantMap m{{"D_AMT00", opening}};
    for (int i = 1; i <= upTo; ++i)
        m.insert(QStringLiteral("D_AMT%1").arg(i, 2, 10, QLatin1Char('0')), each);
    return m;
}

// Where both maps have a key, the value in more wins. base is taken by value, so the caller's map
// is not changed.
QVariantMap with(QVariantMap base, const QVariantMap& more)
{
    for (auto it = more.cbegin(); it != more.cend(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Every row of an open table as "f1|f2|..." with numbers as plain figures.
QStringList rowsOf(Table& t, const QStringList& fields)
{
    QStringList out;
    // Walks the table's own cursor and leaves it at the end, so a caller that wants a current row
    // must move it again.
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (const QString& f : fields) {
            const QVariant v = t.field(f).value();
            // Two fixed decimals make amounts comparable as text. Other types use their own text
            // form, so a date reads 2026-04-30 and a missing one is empty; trimming removes the
            // padding of fixed-width columns.
            cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 2) : v.toString().trimmed());
        }
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

} // namespace

// Each test fills the register, runs one report builder into a fresh in-memory table and compares
// the rows as text. Most share the six assets of addRegister, whose write-off dates lie on either
// side of a month's end, so that one register shows where each report draws its line. The expected
// figures are worked out by hand, and a change to any asset there alters the totals of many tests.
class TstAssetReports : public assettest::AssetCase {
    Q_OBJECT

    // F1 1200 (salvage 120) with 90 a month Jan-May; F2 6000 + 600 improved,
    // salvage 600, opening 1800, 100 a month Jan-Jun; F3 written off 30 April;
    // F4 (1402) written off 31 May; F5 (1402) written off 1 June; F6 status "4".
    void addRegister()
    {
        addAsset("F1", months(0, 90, 5));
        // Depreciation runs to June, one month past the May reports, so a report that adds up too
        // many months shows 100 too much here. The opening plus five months is 1800 + 500 = 2300.
        addAsset("F2", with(months(1800, 100, 6), {{"DEP_NO", "A1"}, {"O_AMT", 6000.0}, {"F_AMT", 600.0},
                                                   {"P_AMT", 600.0}, {"GAIN_DA", QDate(2024, 7, 1)}, {"C_YEAR", 5}}));
        // 700 + 4 x 25 = 800 depreciated out of 1000, so 200 is left.
        addAsset("F3", with(months(700, 25, 4), {{"O_AMT", 1000.0}, {"P_AMT", 0.0}, {"STATUS", "2"},
                                                 {"CAN_DA", QDate(2026, 4, 30)}, {"SER_NO", "S-3"}}));
        // 100 + 5 x 10 = 150 depreciated; 500 - 50 - 150 = 300 is left after the salvage. The date
        // is the last day of May, the edge case for a report on May.
        addAsset("F4", with(months(100, 10, 5), {{"SBJ_NO", "1402"}, {"DEP_NO", "B0"}, {"O_AMT", 500.0},
                                                 {"P_AMT", 50.0}, {"STATUS", "3"}, {"CAN_DA", QDate(2026, 5, 31)}}));
        // 200 + 5 x 20 = 300 depreciated, 500 left. Written off one day after F4, it must still be
        // present wherever May is the month asked for.
        addAsset("F5", with(months(200, 20, 5), {{"SBJ_NO", "1402"}, {"DEP_NO", "B0"}, {"O_AMT", 800.0},
                                                 {"P_AMT", 0.0}, {"STATUS", "2"}, {"CAN_DA", QDate(2026, 6, 1)}}));
        addAsset("F6", {{"O_AMT", 300.0}, {"P_AMT", 0.0}, {"STATUS", "4"}, {"GAIN_DA", QDate(2025, 3, 1)}});
    }

    QStringList catalogue(const AssetCatalogueOptions& o, QStringList* accounts = nullptr)
    {
        auto master = std::make_unique<Table>(nullptr, QString());
        auto rows = std::make_unique<Table>(nullptr, QString());
        AssetCatalogueBuilder b(*master, *rows);
        b.build(o);
        if (accounts)
            *accounts = rowsOf(*master, {"SBJ_NO", "SBJ_NAME"});
        // The rows are read across all accounts; a range still set on the table would hide those
        // outside it.
        rows->cancelRange();
        return rowsOf(*rows, {"SBJ_NO", "IndexITEM", "FIX_NAME", "DEP_NAME", "O_AMT", "F_AMT", "P_AMT", "OP_AMT",
                              "D_AMT", "L_STOT", "UL_STOT", "IPage", "FLAG"});
    }

    QStringList depreciation(bool yearly, int month, bool classTotals)
    {
        auto rows = std::make_unique<Table>(nullptr, QString());
        // The builder is told at construction whether it makes the yearly or the monthly report;
        // month and class totals are given for each build.
        DepreciationReportBuilder(*rows, yearly).build({month, classTotals});
        return rowsOf(*rows, {"FIX_NAME", "O_AMT", "P_AMT", "Old_AMT", "New_AMT", "Sum_AMT", "Leave_AMT", "FLAG"});
    }

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeYear(); }

    void catalogueToMay()
    {
        addRegister();
        AssetCatalogueOptions o;
        o.month = 5;
        QStringList accounts;
        // For F2 the depreciable amount is 6000 - 600 = 5400, without the improvement, while the
        // net value includes it: 6000 + 600 - 2300 = 4300. The running number goes on through the
        // total rows and from one account to the next, so 1402 starts at 5.
        const QStringList rows = catalogue(o, &accounts);
        QStringList numbers;
        for (const QString& a : accounts)
            numbers << a.section('|', 0, 0);
        QCOMPARE(numbers, (QStringList{"1401", "1402"}));
        // F3 (30 April) and F4 (31 May) are gone; F5 (1 June) stays; the
        // net value keeps the salvage in.
        QCOMPARE(rows, (QStringList{
                           "1401|1|资产F1|部门A0|1200.00|0.00|120.00|1080.00|450.00|450.00|750.00|0|",
                           "1401|2|资产F6|部门A0|300.00|0.00|0.00|300.00|0.00|0.00|300.00|0|",
                           "1401|3|资产F2|部门A1|6000.00|600.00|600.00|5400.00|500.00|2300.00|4300.00|0|",
                           "1401|4|【合    计】||7500.00|600.00|720.00|6780.00|950.00|2750.00|5350.00|0|TOT",
                           "1402|5|资产F5|部门B0|800.00|0.00|0.00|800.00|100.00|300.00|500.00|1|",
                           "1402|6|【合    计】||800.00|0.00|0.00|800.00|100.00|300.00|500.00|0|TOT",
                       }));
    }

    void catalogueSortsByDateAndTakesZeroAsOne()
    {
        addRegister();
        AssetCatalogueOptions o;
        o.month = 5;
        o.sort = 2;
        QStringList names;
        // The first three rows are the assets of 1401; the fourth is its total.
        for (const QString& r : catalogue(o).mid(0, 3))
            names << r.section(QLatin1Char('|'), 2, 2);
        // F6 was acquired in 2025, F1 in 2026, within department A0.
        QCOMPARE(names, (QStringList{"资产F6", "资产F1", "资产F2"}));
        // 0 is treated as 1, the order by number within a department: F1 before F6 in A0, then F2
        // in A1.
        o.sort = 0;
        names.clear();
        for (const QString& r : catalogue(o).mid(0, 3))
            names << r.section(QLatin1Char('|'), 2, 2);
        QCOMPARE(names, (QStringList{"资产F1", "资产F6", "资产F2"}));
    }

    // A fully depreciated asset without salvage and without depreciation this
    // year is left out; with a salvage it stays.
    void catalogueLeavesOutWhatCannotBeDepreciated()
    {
        addAsset("G1", {{"O_AMT", 1000.0}, {"P_AMT", 0.0}, {"D_AMT00", 1000.0}});
        addAsset("G2", {{"O_AMT", 1000.0}, {"P_AMT", 100.0}, {"D_AMT00", 900.0}});
        // Also down to nothing, 990 + 10 = 1000, but the 10 falls in this year, so unlike G1 it
        // must stay.
        addAsset("G3", {{"O_AMT", 1000.0}, {"P_AMT", 0.0}, {"D_AMT00", 990.0}, {"D_AMT02", 10.0}});
        AssetCatalogueOptions o;
        o.month = 3;
        // Three assets and the account total. With the option on, G1 drops out and three rows
        // remain.
        QCOMPARE(catalogue(o).size(), 4);
        o.skipUndepreciable = true;
        const QStringList rows = catalogue(o);
        QCOMPARE(rows.size(), 3);
        QVERIFY(rows.at(0).contains("资产G2"));
        QVERIFY(rows.at(1).contains("资产G3"));
    }

    // The chart and the departments lack F7's account and department: the
    // asset is still listed, under its number with empty names. The listed
    // class "0000000" is left out.
    void catalogueKeepsAssetsOfMissingAccounts()
    {
        addAsset("F7", with(months(0, 5, 5), {{"SBJ_NO", "1499"}, {"DEP_NO", "ZZ"}, {"O_AMT", 100.0}, {"P_AMT", 0.0}}));
        addAsset("F8", {{"SBJ_NO", "0000000"}});
        AssetCatalogueOptions o;
        o.month = 5;
        QStringList accounts;
        const QStringList rows = catalogue(o, &accounts);
        QCOMPARE(accounts, QStringList{"1499|"});
        QCOMPARE(rows.first(), QStringLiteral("1499|1|资产F7||100.00|0.00|0.00|100.00|25.00|25.00|75.00|0|"));
        // F7 and the total of its account. F8 adds neither a row nor an account.
        QCOMPARE(rows.size(), 2);
    }

    void rangesSelectByValue_data()
    {
        QTest::addColumn<AssetRanges>("ranges");
        QTest::addColumn<QStringList>("assets");
        // The order is assets, departments, accounts, each as a lower and an upper bound. An empty
        // string leaves that side open.
        const auto r = [](QString a1, QString a2, QString d1, QString d2, QString s1, QString s2) {
            return AssetRanges{a1, a2, d1, d2, s1, s2};
        };
        // The rows come in report order, by account, then department, then number: F3 is in A0, F2
        // in A1, and F4 belongs to 1402.
        QTest::newRow("assets") << r("F2", "F4", "", "", "", "") << QStringList{"F3", "F2", "F4"};
        QTest::newRow("departments") << r("", "", "A1", "B0", "", "") << QStringList{"F2", "F4", "F5"};
        QTest::newRow("accounts") << r("", "", "", "", "1402", "1402") << QStringList{"F4", "F5"};
        // A quote is a character like any other: nothing matches, nothing fails.
        QTest::newRow("quote") << r("F1' or '1'='1", "F1' or '1'='1", "", "", "", "") << QStringList{};
        // "F5'" sorts after F5 and before F6, so with no upper bound only F6 is left.
        QTest::newRow("quote as lower bound") << r("F5'", "", "", "", "", "") << QStringList{"F6"};
    }
    void rangesSelectByValue()
    {
        QFETCH(AssetRanges, ranges);
        QFETCH(QStringList, assets);
        addRegister();
        auto rows = std::make_unique<Table>(nullptr, QString());
        AssetListBuilder(*rows).build(ranges);
        QStringList got;
        for (const QString& r : rowsOf(*rows, {"FIX_NO"}))
            got << r;
        // The list leaves F6 (status 4) out: the last case reads the register itself.
        if (QString(QTest::currentDataTag()) == QLatin1String("quote as lower bound")) {
            // Uses the same range condition straight on the register, so that F6 can be seen. The
            // list's own result is discarded first.
            const ResultSet rs = Query(db, "FXFIX").select({"FIX_NO"}).where(AssetRangeCond(ranges)).exec();
            got.clear();
            for (int i = 0; i < rs.size(); ++i)
                got << rs.text(i, "FIX_NO").trimmed();
        }
        QCOMPARE(got, assets);
    }

    void assetListNetsTheSalvageAndLeavesOutStatusFour()
    {
        addRegister();
        auto rows = std::make_unique<Table>(nullptr, QString());
        // Empty ranges select everything. All months held are counted, not just those up to May:
        // F2 gives 6000 + 600 - 600 - 2400 = 3600. F1 gives 1200 - 120 - 450 = 630.
        AssetListBuilder(*rows).build({});
        QCOMPARE(rowsOf(*rows, {"FIX_NO", "FIX_ENO", "GAIN_DA", "Leave_AMT", "Status", "CAN_DA"}),
                 (QStringList{"F1|00|2026-01-10|630.00|0:使用中|", "F3|00|2026-01-10|200.00|2:报  废|2026-04-30",
                              "F2|00|2024-07-01|3600.00|0:使用中|", "F4|00|2026-01-10|300.00|3:出  售|2026-05-31",
                              "F5|00|2026-01-10|500.00|2:报  废|2026-06-01"}));
    }

    void statusTexts_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << "0" << "0:使用中";
        QTest::newRow("1") << "1" << "1:闲  置";
        QTest::newRow("4") << "4" << "其他资产";
        // Text that is no number, or none at all, is read as status 0.
        QTest::newRow("not a number") << "x" << "0:使用中";
        QTest::newRow("empty") << "" << "0:使用中";
    }
    void statusTexts()
    {
        QFETCH(QString, status);
        QFETCH(QString, text);
        QCOMPARE(AssetStatusReportText(status), text);
    }

    void monthlyReportForMay()
    {
        // F1 shows 4 x 90 = 360 before May and 90 for May, with 1200 - 120 - 360 = 720 remaining.
        // F4, written off on 31 May, is still listed, while F3 left with April. The total row
        // keeps cost and salvage at 0 here.
        addRegister();
        // Only this month is left out of the remaining value.
        QCOMPARE(depreciation(false, 5, false),
                 (QStringList{"资产F1|1200.00|120.00|360.00|90.00|450.00|720.00|",
                              "资产F6|300.00|0.00|0.00|0.00|0.00|300.00|",
                              "资产F2|6000.00|600.00|2200.00|100.00|2300.00|3800.00|",
                              "资产F4|500.00|50.00|140.00|10.00|150.00|310.00|",
                              "资产F5|800.00|0.00|280.00|20.00|300.00|520.00|",
                              "【总    计】|0.00|0.00|2980.00|220.00|3200.00|5650.00|TOT"}));
    }

    void monthlyReportWithClassTotals()
    {
        addRegister();
        const QStringList rows = depreciation(false, 5, true);
        // Five assets, a subtotal for each of the two accounts, and the grand total.
        QCOMPARE(rows.size(), 8);
        // The sum of F1, F6 and F2: 360 + 0 + 2200 = 2560 before May, and 720 + 300 + 3800 = 4820
        // remaining.
        QCOMPARE(rows.at(3), QStringLiteral("【小    计】|0.00|0.00|2560.00|190.00|2750.00|4820.00|TOT"));
        QCOMPARE(rows.at(4).section('|', 0, 0), QStringLiteral("资产F4"));
        QCOMPARE(rows.at(6), QStringLiteral("【小    计】|0.00|0.00|420.00|30.00|450.00|830.00|TOT"));
        QCOMPARE(rows.at(7), QStringLiteral("【总    计】|0.00|0.00|2980.00|220.00|3200.00|5650.00|TOT"));
    }

    // The split is now between the opening and this year's months, and the remaining value takes
    // off both: for F2, 6000 + 600 - 600 - 1800 - 500 = 3700. Unlike in the monthly report, the
    // total rows also add up cost and salvage.
    void yearlyReportToMay()
    {
        addRegister();
        QCOMPARE(depreciation(true, 5, true),
                 (QStringList{"资产F1|1200.00|120.00|0.00|450.00|450.00|630.00|",
                              "资产F6|300.00|0.00|0.00|0.00|0.00|300.00|",
                              "资产F2|6000.00|600.00|1800.00|500.00|2300.00|3700.00|",
                              "【小    计】|7500.00|720.00|1800.00|950.00|2750.00|4630.00|TOT",
                              "资产F4|500.00|50.00|100.00|50.00|150.00|300.00|",
                              "资产F5|800.00|0.00|200.00|100.00|300.00|500.00|",
                              "【小    计】|1300.00|50.00|300.00|150.00|450.00|800.00|TOT",
                              "【总    计】|8800.00|770.00|2100.00|1100.00|3200.00|5430.00|TOT"}));
    }

    // F4 (31 May) and F3 (30 April) against the first day of the month.
    void writtenOffAssetsLeaveTheReportsAfterTheirMonth_data()
    {
        QTest::addColumn<bool>("yearly");
        QTest::addColumn<int>("month");
        QTest::addColumn<QStringList>("assets");
        QTest::newRow("monthly April") << false << 4 << QStringList{"F1", "F3", "F6", "F2", "F4", "F5"};
        // An asset leaves once its write-off date lies before the first of the month: 30 April is
        // before 1 May, so F3 goes, while F4 stays until June.
        QTest::newRow("monthly May") << false << 5 << QStringList{"F1", "F6", "F2", "F4", "F5"};
        QTest::newRow("monthly June") << false << 6 << QStringList{"F1", "F6", "F2", "F5"};
        // The yearly report uses the first day of the chosen month too, not of the year. F5,
        // written off on 1 June itself, is therefore still listed.
        QTest::newRow("yearly to June") << true << 6 << QStringList{"F1", "F6", "F2", "F5"};
        QTest::newRow("yearly to July") << true << 7 << QStringList{"F1", "F6", "F2"};
    }
    void writtenOffAssetsLeaveTheReportsAfterTheirMonth()
    {
        QFETCH(bool, yearly);
        QFETCH(int, month);
        QFETCH(QStringList, assets);
        addRegister();
        QStringList got;
        // Total rows are skipped, and the two characters in front of the number are cut off the
        // name: 资产F1 becomes F1.
        for (const QString& r : depreciation(yearly, month, false))
            if (!r.endsWith("TOT"))
                got << r.section('|', 0, 0).mid(2);
        QCOMPARE(got, assets);
    }

    void periodTitlesFollowTheMonth()
    {
        // The month is padded to two digits and the year is that of the open books. The yearly
        // titles do not depend on the month.
        QCOMPARE(DepreciationReportBuilder::periodTitles(false, 5), (QStringList{"2026/05前折旧", "2026/05月折旧"}));
        QCOMPARE(DepreciationReportBuilder::periodTitles(true, 5), (QStringList{"2026期初折旧", "2026本年折旧"}));
    }

    void writeOffList()
    {
        addRegister();
        auto rows = std::make_unique<Table>(nullptr, QString());
        // The total row sums the three assets: 800 + 150 + 300 = 1250 depreciated and 200 + 300 +
        // 500 = 1000 left.
        WriteOffListBuilder(*rows).build(QDate(2026, 12, 31));
        QCOMPARE(rowsOf(*rows, {"CAN_DA", "FIX_NO", "O_AMT", "P_AMT", "Sum_AMT", "Leave_AMT", "Status", "SER_NO", "FLAG"}),
                 (QStringList{"2026-04-30|F3|1000.00|0.00|800.00|200.00|2:报  废|S-3|",
                              "2026-05-31|F4|500.00|50.00|150.00|300.00|3:出  售||",
                              "2026-06-01|F5|800.00|0.00|300.00|500.00|2:报  废||",
                              "||2300.00|50.00|1250.00|1000.00|||TOT"}));
        // Builds into the same table again, so the earlier four rows must be gone. The cut-off day
        // is included: F3, F4 and the total make three.
        WriteOffListBuilder(*rows).build(QDate(2026, 5, 31));
        QCOMPARE(rows->recordCount(), 3);
        // Before any write-off: no rows and no total.
        WriteOffListBuilder(*rows).build(QDate(2026, 4, 29));
        QCOMPARE(rows->recordCount(), 0);
    }
};

// The builders work on tables alone, so the tests run without a GUI application.
QTEST_GUILESS_MAIN(TstAssetReports)
#include "tst_assetreports.moc"
