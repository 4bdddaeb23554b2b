// The monthly depreciation run over cases worked out by hand, the months it
// must leave alone (skipped assets, months already in a voucher), the
// clearing of a month and the continuation of a fully depreciated asset.
#include "assets/Depreciation.h"
#include "assets/DepreciationVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "support_assetbooks.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QtTest>

using namespace qw;

// Checks the monthly run, the transfer to vouchers, the clearing of a month and the continuation
// of an asset against amounts computed by hand. Each test stores assets with addAsset, whose map
// overrides default fields, calls the depreciation functions and reads back the month columns and
// voucher numbers. The Command functions and ContinueDepreciation ask before they act, so an
// answer is queued on the port first. The refusal helper gives the text of a refused call, or an
// empty string when it went through.
class TstDepreciation : public assettest::AssetCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeYear(); }

    // Every case: an asset of 1200 with salvage 120 and a one-year life
    // acquired on 10 January unless the row says otherwise; the month
    // column after the run.
    void monthColumnAfterTheRun_data()
    {
        // Fields that differ from the default asset; an empty map is the default itself.
        QTest::addColumn<QVariantMap>("asset");
        // 1 is straight line, 2 is declining.
        QTest::addColumn<int>("method");
        QTest::addColumn<bool>("fixTl");
        QTest::addColumn<bool>("simple");
        QTest::addColumn<int>("month");
        // A zero can be written by the run or be an untouched column; the rows that preset an
        // amount tell the two apart.
        QTest::addColumn<double>("expected");
        using M = QVariantMap;
        // (1200 - 120) / 12 remaining months.
        QTest::newRow("straight line, month of acquisition") << M{} << 1 << false << false << 1 << 90.0;
        // January stored: 990 over the 11 months left.
        QTest::newRow("straight line, second month") << M{{"D_AMT01", 90.0}} << 1 << false << false << 2 << 90.0;
        // Acquired July 2024 for five years, 18 months before the year:
        // month 19 of 60, 42 left, (60000 - 6000 - 16200) / 42.
        QTest::newRow("straight line, mid-life")
            << M{{"GAIN_DA", QDate(2024, 7, 1)}, {"C_YEAR", 5}, {"O_AMT", 60000.0}, {"P_AMT", 6000.0}, {"D_AMT00", 16200.0}}
            << 1 << false << false << 1 << 900.0;
        // March 2025, one year: February 2026 is month 12 and takes what is left.
        QTest::newRow("straight line, last month of the life")
            << M{{"GAIN_DA", QDate(2025, 3, 1)}, {"D_AMT00", 895.0}, {"D_AMT01", 90.0}} << 1 << false << false << 2
            << 95.0;
        // The twelve months from March 2025 end with February 2026. The preset 33.0 in March
        // becomes 0, so a month past the life is written, not skipped.
        QTest::newRow("straight line, after the life")
            << M{{"GAIN_DA", QDate(2025, 3, 1)}, {"D_AMT00", 895.0}, {"D_AMT01", 90.0}, {"D_AMT02", 95.0},
                 {"D_AMT03", 33.0}}
            << 1 << false << false << 3 << 0.0;
        // The skipped month keeps whatever it held.
        QTest::newRow("FIX_TL skips the month of acquisition") << M{{"D_AMT01", 7.0}} << 1 << true << false << 1 << 7.0;
        // Counted from February: 12 months remain.
        QTest::newRow("FIX_TL, the month after") << M{} << 1 << true << false << 2 << 90.0;
        // 12000 * 200 / 1000 = 2400 a year, or 200 a month. The salvage is not deducted first;
        // that would give 180.
        QTest::newRow("declining, 200 per thousand of 12000")
            << M{{"O_AMT", 12000.0}, {"P_AMT", 1200.0}, {"RATE", 200.0}} << 2 << false << false << 1 << 200.0;
        // Past the salvage, down to the book value of 50 and no further.
        QTest::newRow("declining stops at the book value")
            << M{{"O_AMT", 12000.0}, {"P_AMT", 1200.0}, {"RATE", 20000.0}, {"D_AMT00", 11950.0}} << 2 << false << false
            << 1 << 50.0;
        // The whole life counts, not the months left: (1200 - 120) / 12 = 90. The 630 stored is
        // seven months, June to December 2025, so 450 remains and nothing is capped.
        QTest::newRow("simple, the same amount every month")
            << M{{"GAIN_DA", QDate(2025, 6, 1)}, {"D_AMT00", 630.0}} << 1 << false << true << 1 << 90.0;
        // 900 / 12 = 75, but only 50 is left.
        QTest::newRow("simple, capped by what is left")
            << M{{"O_AMT", 1000.0}, {"P_AMT", 100.0}, {"D_AMT00", 850.0}, {"GAIN_DA", QDate(2025, 1, 1)}} << 1 << false
            << true << 1 << 50.0;
        // Method 2 wins over the simple flag: 12000 * 200 / 1000 / 12 = 200, where the simple way
        // would give (12000 - 120) / 12 = 990.
        QTest::newRow("simple under the declining method declines")
            << M{{"O_AMT", 12000.0}, {"RATE", 200.0}} << 2 << false << true << 1 << 200.0;
        // The asset still has 1080 to depreciate, but a write-off in February leaves nothing for
        // March.
        QTest::newRow("written off in an earlier month") << M{{"CAN_DA", QDate(2026, 2, 15)}} << 1 << false << false << 3
                                                         << 0.0;
        // 900 over the 10 months from March.
        QTest::newRow("written off within the month")
            << M{{"CAN_DA", QDate(2026, 3, 15)}, {"D_AMT01", 90.0}, {"D_AMT02", 90.0}} << 1 << false << false << 3 << 90.0;
        // The preset 5.0 survives: a scrapped asset is skipped, not written as 0.
        QTest::newRow("scrapped, whatever the date") << M{{"STATUS", "2"}, {"D_AMT01", 5.0}} << 1 << false << false << 1
                                                     << 5.0;
        QTest::newRow("sold") << M{{"STATUS", "3"}} << 1 << false << false << 1 << 0.0;
        QTest::newRow("idle is depreciated") << M{{"STATUS", "1"}} << 1 << false << false << 1 << 90.0;
        QTest::newRow("other asset is depreciated") << M{{"STATUS", "4"}} << 1 << false << false << 1 << 90.0;
        // Having a class is not enough: without accounts in it the asset gets no depreciation,
        // just like one whose class is not found.
        QTest::newRow("class without accounts") << M{{"SBJ_NO", "1402"}} << 1 << false << false << 1 << 0.0;
        QTest::newRow("no class at all") << M{{"SBJ_NO", "9999"}} << 1 << false << false << 1 << 0.0;
        // An asset acquired in May has not begun its life in March.
        QTest::newRow("acquired after the month") << M{{"GAIN_DA", QDate(2026, 5, 1)}} << 1 << false << false << 3 << 0.0;
    }
    void monthColumnAfterTheRun()
    {
        QFETCH(QVariantMap, asset);
        QFETCH(int, method);
        QFETCH(bool, fixTl);
        QFETCH(bool, simple);
        QFETCH(int, month);
        QFETCH(double, expected);
        // FIX_TL reaches the run through the stored parameters and not as an argument, so it must
        // be set before the run.
        setParams(method, fixTl);
        addAsset("F1", asset);
        RunDepreciation(month, simple, method);
        // this-> is needed because the fetched int month hides the helper of that name.
        QCOMPARE(this->month("F1", month), expected);
    }

    void theSameMonthRunTwiceGivesTheSameAmounts()
    {
        // 1000 / 12 = 83.333 and (777 - 7) / 36 = 21.388, rounded to 83.33 and 21.39.
        addAsset("F1", {{"O_AMT", 1000.0}, {"P_AMT", 0.0}});
        addAsset("F2", {{"O_AMT", 777.0}, {"P_AMT", 7.0}, {"C_YEAR", 3}});
        RunDepreciation(1, false, 1);
        const double a = month("F1", 1), b = month("F2", 1);
        QCOMPARE(a, 83.33);
        QCOMPARE(b, 21.39);
        // The second run must leave January's own amount out of what was already taken; counting
        // it would give F1 (1000 - 83.33) / 12 = 76.39.
        RunDepreciation(1, false, 1);
        QCOMPARE(month("F1", 1), a);
        QCOMPARE(month("F2", 1), b);
    }

    // A month in a voucher is the books' now: a run leaves it, the clearing
    // refuses it and names it, until its voucher is deleted.
    void aTransferredMonthStaysUntilItsVoucherIsGone()
    {
        addAsset("F1");
        addAsset("F2");
        RunDepreciation(1, false, 1);
        // Only F1 is booked.
        Update(db, "FXFIX").set("STATUS", "4").where(Cond::eq("FIX_NO", "F2")).exec();
        // F2 now has status 4, which the run depreciates but the transfer leaves out, hence a
        // count of 1.
        QCOMPARE(TransferDepreciation(1, true, QString()).count, 1);
        const QString voucher = voucherOf("F1", 1);
        QVERIFY(!voucher.isEmpty());
        // There is no where clause, so both assets now cost 2400. Recalculated, F1 would get 190
        // as F2 does; staying at 90 proves it was left alone.
        Update(db, "FXFIX").set("O_AMT", 2400.0).exec();

        port->clear();
        port->answer(1);
        QVERIFY(RunDepreciationCommand(1, false, 1));
        QCOMPARE(month("F1", 1), 90.0);      // kept
        QCOMPARE(month("F2", 1), 190.0);     // (2400 - 120) / 12
        QVERIFY(port->lastMessage().contains("当月折旧已传输至凭证, 未重新提列 1 笔: F1-00"));

        port->answer(1);
        // The refusal does not undo the rest of the clearing: F2 goes to 0 in the same call that
        // names F1.
        const QString msg = refusal([] { ClearDepreciationCommand(1); });
        QCOMPARE(msg, QString("当月折旧已传输至凭证, 不能清除 1 笔: F1-00\n请先删除其凭证."));
        QCOMPARE(month("F1", 1), 90.0);
        QCOMPARE(voucherOf("F1", 1), voucher);
        QCOMPARE(month("F2", 1), 0.0);       // the others are cleared
        QCOMPARE(count("ACJRN"), 1);

        // With the voucher gone the same command passes, and afterwards F1 has neither the amount
        // nor the voucher number.
        VoucherWriter().remove(voucher);
        port->answer(1);
        QCOMPARE(refusal([] { ClearDepreciationCommand(1); }), QString());
        QCOMPARE(month("F1", 1), 0.0);
        QCOMPARE(voucherOf("F1", 1), QString());
    }

    // The number of a voucher deleted since counts as no voucher: the run
    // writes the month again and opens it for a transfer.
    void aRunOverAStaleVoucherNumberReopensTheMonth()
    {
        // No voucher is stored under this number, so it does not protect the 10.0 from being
        // replaced.
        addAsset("F1", {{"D_AMT01", 10.0}, {"JRN_NO01", "A60131001"}});
        const DepreciationRunResult r = RunDepreciation(1, false, 1);
        QCOMPARE(r.keptTransferred, QStringList());
        QCOMPARE(month("F1", 1), 90.0);
        QCOMPARE(voucherOf("F1", 1), QString());
    }

    void simpleWithoutALifeWritesNothingAndSaysSo()
    {
        // The simple way divides by the life, and a life of 0 gives no divisor, so F1 keeps its
        // 3.0. F2 still gets 1080 / 12 = 90: one such asset does not stop the batch.
        addAsset("F1", {{"C_YEAR", 0}, {"D_AMT01", 3.0}});
        addAsset("F2");
        port->answer(1);
        QVERIFY(RunDepreciationCommand(1, true, 1));
        QCOMPARE(month("F1", 1), 3.0);
        QCOMPARE(month("F2", 1), 90.0);
        QVERIFY(port->lastMessage().contains("换算耐用年数为 0, 无法以简易法提列 1 笔: F1-00"));
    }

    void aClosedMonthIsNeitherRunNorCleared()
    {
        addAsset("F1", {{"D_AMT01", 4.0}});
        // The closing covers January up to and including its last day; February stays open.
        ClosingDate = QDate(2026, 1, 31);
        // The functions beneath the Command ones refuse by themselves, so the rule holds without
        // any question being asked.
        QCOMPARE(refusal([] { RunDepreciation(1, false, 1); }), QString("错误: 日期 2026/01/31 前之资料已关帐,不可更改!"));
        QCOMPARE(refusal([] { ClearDepreciationMonth(1); }), QString("错误: 日期 2026/01/31 前之资料已关帐,不可更改!"));
        QCOMPARE(month("F1", 1), 4.0);
        RunDepreciation(2, false, 1);
        // January's 4.0 counts as taken: 1200 - 120 - 4 = 1076 over the 11 months left, 97.82
        // after rounding.
        QCOMPARE(month("F1", 2), RoundAmount(2, 1076.0 / 11));
    }

    void theRunShowsItsCount()
    {
        addAsset("F1");
        // A scrapped asset is not even counted, so three assets give 2 counted and 1 written.
        addAsset("F2", {{"STATUS", "2"}});
        addAsset("F3", {{"SBJ_NO", "1402"}});   // counted, then left by its class
        const DepreciationRunResult r = RunDepreciation(1, false, 1);
        QCOMPARE(r.counted, 2);
        QCOMPARE(r.written, 1);
        // A heading, then one line for each counted asset, so F3 has its line although nothing is
        // written for it.
        QCOMPARE(port->progressLines, (QStringList{"批次提列折旧中, 请稍待...", "提列中, 第 1 笔", "提列中, 第 2 笔"}));
    }

    // Fully depreciated with improvements: the continuation starts a
    // one-year life on the salvage, which holds the improvements already.
    void continuationOfAFullyDepreciatedAsset()
    {
        // Nothing is left to take: 1000 + 200 - 120 - 1000 - 80 = 0. C_YEAR and O_YEAR differ, so
        // the new acquisition date shows which of them is used.
        addAsset("F1", {{"O_AMT", 1000.0}, {"F_AMT", 200.0}, {"P_AMT", 120.0}, {"D_AMT00", 1000.0}, {"D_AMT01", 80.0},
                        {"C_YEAR", 3}, {"O_YEAR", 5}, {"GAIN_DA", QDate(2020, 2, 29)}, {"REMARK", "旧机"},
                        {"JRN_NO01", "A60131001"}});
        port->answer(1);
        QVERIFY(ContinueDepreciation("F1", "00", 1));
        QCOMPARE(port->messages.last().first, QString("是否确定续提折旧?"));
        const ResultSet rs = Query(db, "FXFIX").where(Cond::eq("FIX_NO", "F1") && Cond::eq("FIX_ENO", "01")).exec();
        QCOMPARE(rs.size(), 1);
        // The old date plus the C_YEAR of 3, not the O_YEAR of 5; 2023 has no 29 February, so the
        // date falls on the 28th.
        QCOMPARE(rs.value(0, "GAIN_DA").toDate(), QDate(2023, 2, 28));
        for (const char* f : {"O_YEAR", "N_YEAR", "C_YEAR"})
            QCOMPARE(rs.value(0, f).toInt(), 1);
        // The old salvage becomes the new cost; adding F_AMT once more would give 320.
        QCOMPARE(rs.number(0, "O_AMT"), 120.0);
        // Under method 1 the new salvage comes to half the new cost, 120 / 2.
        QCOMPARE(rs.number(0, "P_AMT"), 60.0);
        QCOMPARE(rs.number(0, "F_AMT"), 0.0);
        QCOMPARE(rs.text(0, "REMARK"), QString("旧机"));
        QCOMPARE(rs.text(0, "FIX_NAME"), QString("资产F1"));
        QCOMPARE(rs.text(0, "USERNAME"), QString("CLERK"));
        // Accumulated amounts and voucher numbers start empty; carried over, they would make the
        // new entry look depreciated and booked.
        QCOMPARE(rs.number(0, "D_AMT00") + rs.number(0, "D_AMT01"), 0.0);
        QCOMPARE(rs.text(0, "JRN_NO01"), QString());

        // Entry 01 exists now, so continuing 00 again is refused and the table stays at two rows.
        port->answer(1);
        QCOMPARE(refusal([] { ContinueDepreciation("F1", "00", 1); }), QString("已续提过, 无法续提!"));
        QCOMPARE(count("FXFIX"), 2);
    }

    void continuationUnderTheDecliningMethodKeepsATenth()
    {
        // 1000 - 100 - 900 = 0, so the asset may be continued: its salvage of 100 becomes the
        // cost, and a tenth of that, 10, the new salvage.
        addAsset("F1", {{"O_AMT", 1000.0}, {"P_AMT", 100.0}, {"D_AMT00", 900.0}});
        port->answer(1);
        QVERIFY(ContinueDepreciation("F1", "00", 2));
        QCOMPARE(assetValue("F1", "P_AMT", "01").toDouble(), 10.0);
    }

    void continuationRefusals_data()
    {
        QTest::addColumn<QVariantMap>("asset");
        QTest::addColumn<QString>("message");
        using M = QVariantMap;
        // 1080 - 1079.99 = 0.01: a single hundredth left is enough to refuse.
        QTest::newRow("0.01 left") << M{{"D_AMT00", 1079.99}} << "未提金额不等于０, 无法续提!";
        // This row and the next two are fully depreciated at 1080, so the refusal comes from the
        // class or the status and not from an amount left.
        QTest::newRow("listed asset") << M{{"SBJ_NO", "0000000"}, {"D_AMT00", 1080.0}} << "条件不符, 无法续提折旧!";
        QTest::newRow("class without accounts") << M{{"SBJ_NO", "1402"}, {"D_AMT00", 1080.0}} << "条件不符, 无法续提折旧!";
        QTest::newRow("scrapped") << M{{"STATUS", "2"}, {"D_AMT00", 1080.0}} << "条件不符, 无法续提折旧!";
        // 0.1 + 0.2 in binary leaves a remainder that is no amount.
        QTest::newRow("binary noise is nothing left")
            << M{{"O_AMT", 0.3}, {"P_AMT", 0.0}, {"D_AMT01", 0.1}, {"D_AMT02", 0.2}} << "";
    }
    void continuationRefusals()
    {
        QFETCH(QVariantMap, asset);
        QFETCH(QString, message);
        // Gives class 0000000 its accounts, so the listed asset is refused for its class number
        // and not for missing accounts.
        InsertRow(db, "FXCLA", {{"SBJ_NO1", "0000000"}, {"SBJ_NO2", "1409"}, {"SBJ_NO3", "6110"}});
        addAsset("F1", asset);
        port->answer(1);
        QCOMPARE(refusal([] { ContinueDepreciation("F1", "00", 1); }), message);
        // An empty message means the continuation added its row; a refusal leaves the original
        // alone.
        QCOMPARE(count("FXFIX"), message.isEmpty() ? 2 : 1);
    }
};

// No widgets are used, so a QCoreApplication is enough; questions and messages go through the
// port.
QTEST_GUILESS_MAIN(TstDepreciation)
#include "tst_depreciation.moc"
