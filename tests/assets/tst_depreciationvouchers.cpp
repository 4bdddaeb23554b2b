// The transfer of a month's depreciation into posted vouchers: the split of
// an amount over department shares, per-asset and combined vouchers worked
// out by hand, the books equal to their lines, and a failure after the
// voucher leaving neither the voucher nor the marks.
#include "assets/DepreciationVouchers.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support_assetbooks.h"

#include <QtTest>

using namespace qw;

namespace {

// Fails the transfer at the n-th time a progress line comes up.
class FailingPort : public qwtest::TestPort {
public:
    // Compared with the progress line as a whole, so a line for another asset number neither fails
    // nor counts.
    QString failOn;
    // Counts matching lines from 1. The default 0 does not fail the run: the first match takes it
    // to -1, past the zero that throws.
    int failAt = 0;
    void progressLine(const QString& text) override
    {
        // The base port gets the line first, so it has seen the failing line too when the
        // exception leaves.
        TestPort::progressLine(text);
        // The text is tested before the count goes down, so other progress lines leave failAt
        // alone. After the throw the count stands at 0 and the next match makes it -1, so the same
        // port lets a rerun through.
        if (text == failOn && --failAt == 0)
            throw EAppErr(QStringLiteral("磁盘已满"));
    }
};

// One voucher line, cut down to what the tests compare. linesOf and the expected lists fill it by
// position, so the order of the fields matters.
struct LineRow {
    QString account;
    QString department;
    // Signed: a debit is positive and a credit negative, so the lines of a whole voucher add up to
    // zero.
    double amount;
    QString description;
};

} // namespace

class TstDepreciationVouchers : public assettest::AssetCase {
    Q_OBJECT

    QList<LineRow> linesOf(const QString& number)
    {
        QList<LineRow> out;
        // Sorted by ITEM because compareLines matches by position; the order of the lines on the
        // voucher is part of what is tested.
        const ResultSet rs = Query(db, "ACJRM").where(Cond::eq("JRN_NO", number)).orderBy("ITEM").exec();
        for (int i = 0; i < rs.size(); ++i)
            out.append({rs.text(i, "SBJ_NO"), rs.text(i, "DEP_NO"), rs.number(i, "JRAMT"), rs.text(i, "DSP_NAME")});
        return out;
    }
    QList<double> itemsOf(const QString& number)
    {
        QList<double> out;
        const ResultSet rs = Query(db, "ACJRM").select({"ITEM"}).where(Cond::eq("JRN_NO", number)).orderBy("ITEM").exec();
        for (int i = 0; i < rs.size(); ++i)
            out << rs.number(i, "ITEM");
        return out;
    }
    // Gives an asset its department shares, one FXFIM row each. Nothing here checks that the
    // percents make 100; the caller sees to that.
    void split(const QString& fixNo, const QList<QPair<QString, int>>& shares)
    {
        for (const auto& [dep, percent] : shares)
            InsertRow(db, "FXFIM", {{"FIX_NO", fixNo}, {"DEP_NO", dep}, {"PERCENT", percent}});
    }
    static void compareLines(const QList<LineRow>& got, const QList<LineRow>& want)
    {
        // A failed check returns from this helper at once, so a voucher with too few lines does
        // not reach got[i] below. The return ends the helper, not the test that called it.
        QCOMPARE(got.size(), want.size());
        for (int i = 0; i < want.size(); ++i) {
            QCOMPARE(got[i].account, want[i].account);
            QCOMPARE(got[i].department, want[i].department);
            QCOMPARE(got[i].amount, want[i].amount);
            QCOMPARE(got[i].description, want[i].description);
        }
    }

private Q_SLOTS:
    // Runs before each test and each data row, so vouchers, marks and voucher numbers do not carry
    // over from one row to the next.
    void init() { openBooks(); }
    void cleanup() { closeYear(); }

    void splitByShares_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QList<double>>("percents");
        QTest::addColumn<QList<double>>("parts");
        // 166.665 and 66.666 round up: the parts make 333.34, the last gives back 0.01.
        QTest::newRow("50/30/20 of 333.33") << 333.33 << QList<double>{50, 30, 20} << QList<double>{166.67, 100.00, 66.66};
        // 60 and 40 come out exactly and already add up to 100, so the last part has no difference
        // to take.
        QTest::newRow("even") << 100.0 << QList<double>{60, 40} << QList<double>{60, 40};
        // Half of 0.01 is 0.005 and rounds up to 0.01. That uses up the amount, and the last share
        // is left with 0.
        QTest::newRow("a cent in halves") << 0.01 << QList<double>{50, 50} << QList<double>{0.01, 0.0};
        QTest::newRow("thirds") << 100.0 << QList<double>{33, 33, 34} << QList<double>{33, 33, 34};
        // A negative amount keeps its sign in each part: -10 at 30 percent is -3, and -7 remains.
        QTest::newRow("a credit") << -10.0 << QList<double>{30, 70} << QList<double>{-3, -7};
    }
    void splitByShares()
    {
        QFETCH(double, amount);
        QFETCH(QList<double>, percents);
        QFETCH(QList<double>, parts);
        const std::vector<double> got = SplitByShares(amount, std::vector<double>(percents.begin(), percents.end()), 2);
        QCOMPARE(QList<double>(got.begin(), got.end()), parts);
    }

    void perAssetVoucherOfASplitAsset()
    {
        addAsset("F1", {{"D_AMT03", 333.33}});
        split("F1", {{"A0", 50}, {"A1", 30}, {"B0", 20}});
        // Month 3, one voucher per asset, no description typed; the lines then carry the asset's
        // key as their text.
        const DepreciationTransferResult r = TransferDepreciation(3, false, QString());
        QCOMPARE(r.count, 1);
        QCOMPARE(r.vouchers.size(), 1);
        const QString no = r.vouchers.first();
        const QString key = QStringLiteral("F1         00");
        // The expense is split and the credit is not: 333.33 at 50, 30 and 20 percent gives
        // 166.67, 100.00 and the remaining 66.66, while 1409 gets the full -333.33 under the
        // asset's own department A0.
        compareLines(linesOf(no), {{"6110", "A0", 166.67, key}, {"6110", "A1", 100.00, key}, {"6110", "B0", 66.66, key},
                                   {"1409", "A0", -333.33, key}});
        // Lines are numbered in steps of ten, credit line included.
        QCOMPARE(itemsOf(no), (QList<double>{10, 20, 30, 40}));
        const ResultSet h = Query(db, "ACJRN").where(Cond::eq("JRN_NO", no)).exec();
        // The voucher bears the last day of the month transferred; the day of the run goes into
        // CRE_DA.
        QCOMPARE(h.value(0, "JRN_DA").toDate(), QDate(2026, 3, 31));
        QCOMPARE(h.text(0, "ADJUST"), QString("X"));
        QCOMPARE(h.text(0, "USERNAME"), QString("固定资产转入"));
        QCOMPARE(h.value(0, "CRE_DA").toDate(), QDate::currentDate());
        QVERIFY(h.value(0, "MON_NO").toInt() > 0);
        QCOMPARE(voucherOf("F1", 3), no);
        // An empty text means the ledger totals agree with the voucher lines.
        QCOMPARE(bookstest::ledgerDifferences(db), QString());
        // Every line is in the monthly totals at once.
        QCOMPARE(Query(db, "ACBGM").sum("TRU_D03", "T").where(Cond::eq("SBJ_NO", "6110")).scalar().toDouble(), 333.33);
        // The credit column holds the figure without its sign: the line of -333.33 shows up here
        // as 333.33.
        QCOMPARE(Query(db, "ACSBJ").select({"NC_AMT03"}).where(Cond::eq("SBJ_NO", "1409")).scalar().toDouble(), 333.33);
    }

    // Two assets share lines by account and department, in the order the
    // pairs first come up; an "other asset" and a month without an amount
    // or already booked stay out.
    void combinedVoucherOfTheMonth()
    {
        addAsset("F1", {{"D_AMT03", 333.33}});
        split("F1", {{"A0", 50}, {"A1", 30}, {"B0", 20}});
        addAsset("F2", {{"D_AMT03", 100.0}});
        addAsset("F3", {{"D_AMT03", 50.0}, {"DEP_NO", "B0"}});
        // F4 has an amount in the month, but status 4 keeps it out of the combined voucher. The
        // per-asset run further down does take it.
        addAsset("F4", {{"D_AMT03", 100.0}, {"STATUS", "4"}});
        addAsset("F5");
        // F6 has an amount and no mark, and differs by its account 1402. It gets no voucher here,
        // and the later per-asset run, whose count of 1 is F4, leaves it out as well.
        addAsset("F6", {{"D_AMT03", 10.0}, {"SBJ_NO", "1402"}});
        // The command asks for confirmation, so the answer has to be waiting before the call.
        // TransferDepreciation, called directly in other tests, needs none.
        port->answer(1);
        QVERIFY(TransferDepreciationCommand(3, true, QString()));
        // The 3 counts the assets transferred, F1 to F3, not vouchers; there is just one voucher.
        QCOMPARE(port->lastMessage(), QString("共传输至凭证计 3 笔."));
        QCOMPARE(count("ACJRN"), 1);
        const QString no = voucherOf("F1", 3);
        const QString dsp = QStringLiteral("固定资产合并传输 3 笔");
        // A0 is 166.67 of F1 plus 100 of F2, B0 is 66.66 of F1 plus 50 of F3. The credits go by
        // the assets' own departments: 333.33 + 100 under A0 and 50 under B0. Both sides make
        // 483.33.
        compareLines(linesOf(no), {{"6110", "A0", 266.67, dsp}, {"6110", "A1", 100.00, dsp}, {"6110", "B0", 116.66, dsp},
                                   {"1409", "A0", -433.33, dsp}, {"1409", "B0", -50.00, dsp}});
        QCOMPARE(voucherOf("F2", 3), no);
        QCOMPARE(voucherOf("F3", 3), no);
        for (const char* f : {"F4", "F5", "F6"})
            QCOMPARE(voucherOf(f, 3), QString());
        QCOMPARE(bookstest::ledgerDifferences(db), QString());

        // Nothing left for a combined voucher; the other asset has its own.
        port->answer(1);
        // F1 to F3 are marked by now and F4 does not qualify, so the command returns false with a
        // message and writes no voucher.
        QVERIFY(!TransferDepreciationCommand(3, true, QString()));
        QCOMPARE(port->lastMessage(), QString("条件不符,无法传输!"));
        const DepreciationTransferResult r = TransferDepreciation(3, false, QString());
        QCOMPARE(r.count, 1);
        QCOMPARE(voucherOf("F4", 3), r.vouchers.first());
        QCOMPARE(count("ACJRN"), 2);
    }

    void combinedVoucherWithATypedDescription()
    {
        addAsset("F1", {{"D_AMT02", 90.0}});
        const DepreciationTransferResult r = TransferDepreciation(2, true, QStringLiteral("二月折旧"));
        // A typed description replaces the text with the asset count that the combined voucher
        // gets otherwise.
        QCOMPARE(linesOf(r.vouchers.first()).first().description, QString("二月折旧"));
        QCOMPARE(Query(db, "ACJRN").select({"JRN_DA"}).scalar().toDate(), QDate(2026, 2, 28));
    }

    // The marks belong to the voucher's transaction: a failure while they
    // are written takes the voucher back out of the books.
    void aFailureAfterTheCombinedVoucherLeavesNothing()
    {
        addAsset("F1", {{"D_AMT03", 90.0}});
        addAsset("F2", {{"D_AMT03", 60.0}});
        // The old port is destroyed before the new one is built. A single reset with the new
        // object would build it while the old one was still there.
        port.reset();
        // The port member owns the object; this pointer only serves to set the fields that the
        // base type lacks, and it dangles after the next reset.
        auto* failing = new FailingPort;
        port.reset(failing);
        failing->failOn = QStringLiteral("合并中..., 第 2 笔");
        failing->failAt = 2;   // the walk counts first, the marks count again
        QCOMPARE(refusal([] { TransferDepreciation(3, true, QString()); }), QString("磁盘已满"));
        QCOMPARE(count("ACJRN"), 0);
        QCOMPARE(count("ACJRM"), 0);
        QCOMPARE(voucherOf("F1", 3), QString());
        QCOMPARE(voucherOf("F2", 3), QString());
        // Besides the voucher, the account totals must be back at zero, since posting adds to them
        // at once.
        QCOMPARE(Query(db, "ACSBJ").sum("ND_AMT03", "T").scalar().toDouble(), 0.0);
        QCOMPARE(bookstest::ledgerDifferences(db), QString());
        // The number was not used up either.
        port.reset();
        port = std::make_unique<qwtest::TestPort>();
        // Both assets are still open after the failure, so the rerun takes the two of them.
        QCOMPARE(TransferDepreciation(3, true, QString()).count, 2);
        QCOMPARE(bookstest::ledgerDifferences(db), QString());
    }

    void aFailureAfterTheSecondAssetVoucherKeepsTheFirst()
    {
        addAsset("F1", {{"D_AMT03", 90.0}});
        addAsset("F2", {{"D_AMT03", 60.0}});
        port.reset();
        auto* failing = new FailingPort;
        port.reset(failing);
        failing->failOn = QStringLiteral("合并中..., 第 2 笔");
        // In the per-asset run the line for the second asset fails at its first showing, when F1
        // already has its voucher.
        failing->failAt = 1;
        QCOMPARE(refusal([] { TransferDepreciation(3, false, QString()); }), QString("磁盘已满"));
        // Each asset's voucher stands by itself: F1 keeps voucher, lines and mark, while F2 has
        // none and stays open for another run. The combined transfer above loses everything
        // instead.
        QCOMPARE(count("ACJRN"), 1);
        const QString first = voucherOf("F1", 3);
        QVERIFY(!first.isEmpty());
        QCOMPARE(linesOf(first).size(), 2);
        QCOMPARE(voucherOf("F2", 3), QString());
        QCOMPARE(bookstest::ledgerDifferences(db), QString());
    }

    void aClosedMonthIsNotTransferred()
    {
        addAsset("F1", {{"D_AMT03", 90.0}});
        // The closing date itself counts as closed. A voucher dated March 31 is refused with
        // closing on the 31st and goes through with closing on the 30th.
        ClosingDate = QDate(2026, 3, 31);
        QCOMPARE(refusal([] { TransferDepreciation(3, true, QString()); }),
                 QString("错误: 日期 2026/03/31 前之资料已关帐,不可更改!"));
        QCOMPARE(count("ACJRN"), 0);
        ClosingDate = QDate(2026, 3, 30);
        QCOMPARE(TransferDepreciation(3, true, QString()).count, 1);
    }

    // A month marked with a voucher that was deleted since is open again.
    void aDeletedVoucherLeavesTheMonthToTransfer()
    {
        // The mark names a voucher that has no row in ACJRN. The transfer must look the voucher up
        // and not stop at a filled JRN_NO03.
        addAsset("F1", {{"D_AMT03", 90.0}, {"JRN_NO03", "A60331009"}});
        const DepreciationTransferResult r = TransferDepreciation(3, false, QString());
        QCOMPARE(r.count, 1);
        QCOMPARE(voucherOf("F1", 3), r.vouchers.first());
    }

    // A voucher per asset, all dated the month's end: more assets than the
    // day has numbers left is refused before the first voucher (it once
    // failed at the 1000th, and again on every rerun); the combined
    // transfer needs one number and goes through.
    void perAssetTransferNeedsTheDaysNumbers_data()
    {
        QTest::addColumn<int>("assets");
        QTest::addColumn<QString>("highestTaken");   // a voucher of May 31 already there
        QTest::addColumn<int>("left");
        QTest::newRow("1200 assets on a day without vouchers") << 1200 << "" << 999;
        // With 990 taken, the numbers 991 to 999 remain, nine for ten assets; the next row needs
        // exactly the nine and passes.
        QTest::newRow("ten assets, 990 numbers taken") << 10 << "260531990" << 9;
        QTest::newRow("nine assets, 990 numbers taken") << 9 << "260531990" << 9;
    }
    void perAssetTransferNeedsTheDaysNumbers()
    {
        QFETCH(int, assets);
        QFETCH(QString, highestTaken);
        QFETCH(int, left);
        {
            Transaction t(db);
            // The numbers are padded to four digits, F0000 to F1199, so sorting them as text keeps
            // their numeric order.
            for (int i = 0; i < assets; ++i)
                addAsset(QStringLiteral("F%1").arg(i, 4, 10, QLatin1Char('0')), {{"D_AMT05", 10.0}});
            if (!highestTaken.isEmpty())
                InsertRow(db, "ACJRN", {{"JRN_NO", highestTaken}, {"JRN_DA", QDate(2026, 5, 31)}});
            t.commit();
        }
        // Taken after the setup, so a voucher inserted there as the highest number is already in
        // the count.
        const int before = count("ACJRN");
        // Only the row with nine assets ends here; the other two go on to the refusal.
        if (assets <= left) {
            QCOMPARE(TransferDepreciation(5, false, QString()).count, assets);
            QCOMPARE(count("ACJRN"), before + assets);
            return;
        }
        QCOMPARE(refusal([] { TransferDepreciation(5, false, QString()); }),
                 QStringLiteral("错误: 日期 2026/05/31 之凭证编号只剩 %1 个可用, 本作业需 %2 张凭证, 未写入任何凭证; "
                                "请改用合并传输 (是否合并成一张凭证)")
                     .arg(left)
                     .arg(assets));
        QCOMPARE(count("ACJRN"), before);
        QCOMPARE(count("ACJRM"), 0);
        // All assets must still be unmarked. A run that stopped at the last free number would have
        // marked some of them.
        QCOMPARE(Query(db, "FXFIX").count().where(Cond::isEmpty("JRN_NO05")).scalar().toInt(), assets);
        QCOMPARE(Query(db, "ACSBJ").sum("ND_AMT05", "T").scalar().toDouble(), 0.0);

        // The same assets on the same day now need a single number, so the refused month can still
        // be booked without changing the data.
        const DepreciationTransferResult r = TransferDepreciation(5, true, QString());
        QCOMPARE(r.count, assets);
        QCOMPARE(r.vouchers.size(), 1);
        QCOMPARE(count("ACJRN"), before + 1);
        QCOMPARE(Query(db, "FXFIX").count().where(Cond::eq("JRN_NO05", r.vouchers.first())).scalar().toInt(), assets);
        QCOMPARE(Query(db, "ACBGM").sum("TRU_D05", "T").where(Cond::eq("SBJ_NO", "6110")).scalar().toDouble(), 10.0 * assets);
        QCOMPARE(bookstest::ledgerDifferences(db), QString());
    }

    void combinedWorkTablesHoldTheLinesAndAssets()
    {
        addAsset("F1", {{"D_AMT04", 40.0}});
        addAsset("F2", {{"D_AMT04", 0.0}});
        addAsset("F3", {{"D_AMT04", 20.0}});
        TransferDepreciation(4, true, QString());
        // The combined run leaves its work tables in the temporary database, where they can still
        // be read after the call.
        const auto work = TempDatabase().get();
        const ResultSet batch = Query(work, "_FXBAT").orderBy("ITEM").exec();
        // F1 and F3 share account and department, so 40 + 20 makes one debit of 60 and one credit
        // of -60.
        QCOMPARE(batch.size(), 2);
        QCOMPARE(batch.text(0, "SBJ_NO"), QString("6110"));
        QCOMPARE(batch.number(0, "JRAMT"), 60.0);
        QCOMPARE(batch.number(1, "JRAMT"), -60.0);
        const ResultSet recs = Query(work, "_XFREC").exec();
        QCOMPARE(recs.size(), 2);
        // RECNO is the asset's place in the walk, not a running number of those taken: F2 has no
        // amount and is left out, yet F3 is still number 3.
        QCOMPARE(recs.value(0, "RECNO").toInt(), 1);
        QCOMPARE(recs.value(1, "RECNO").toInt(), 3);
    }
};

// Runs without a GUI application, so no display is needed. The moc file comes after it because the
// class with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(TstDepreciationVouchers)
#include "tst_depreciationvouchers.moc"
