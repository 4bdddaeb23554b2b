// The staged voucher of a foreign receipt or payment: lines, exchange
// differences and rounding worked by hand, the refusals, the posting into
// the books, and a failure part-way that leaves nothing behind.
#include "support_forexfixture.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "treasury/ForexVouchers.h"
#include "vouchers/StagedPosting.h"

#include <QtTest>

using namespace qw;
using namespace forextest;

// Each test stores a register row with addMovement and, where needed, the items it settles with
// addLine, then has GenerateForexVoucher turn the row into a staged voucher: a header in TACJRN
// and lines in TACJRM. Two tests go on to post the staged voucher into the books and check the
// ledger. The refusals and the forced failure look at the staged tables instead, which must stay
// empty. Amounts are signed, debits positive and credits negative, so a balanced voucher sums to
// zero.
class TstForexVouchers : public ForexCase {
    Q_OBJECT

    ForexRegisterRow row(const QDate& date)
    {
        // Finds the row by its date alone and takes the first hit, so a test must keep one row per
        // date. The row is read afresh at each call, which is how a changed posted mark becomes
        // visible.
        const ResultSet rs = Query(db, "ACFIO").where(Cond::eq("FIO_DA", date)).exec();
        return ForexRegisterRow::read("USD-01", date, rs.number(0, "ITEM"));
    }
    QString generate(const QDate& date)
    {
        // Generation asks before it writes, so the consent is queued first. A call that runs into
        // a further question needs its own answer queued as well.
        port->answer(1);
        return GenerateForexVoucher(row(date));
    }
    int stagedCount() { return count("TACJRN"); }

private Q_SLOTS:
    void init() { openForexBooks(); }
    void cleanup() { closeBooks(); }

    // Receivables booked at 30 and 31 settled by a deposit at 30.5: a gain
    // on the first, a loss on the second.
    void aReceiptSettlingItemsAtTwoRatesBooksGainAndLoss()
    {
        const QString r1 = addMovement({QDate(2026, 2, 10), 0, 1000, 30.5});
        // The deposit is worth 1000 x 30.5 = 30500, the items 600 x 30 = 18000 and 400 x 31 =
        // 12400. The gain is 600 x 0.5 = 300 and the loss 400 x 0.5 = 200, so 30500 - 300 + 200 -
        // 18000 - 12400 = 0.
        addLine(false, r1, "1144", 600, 30, QStringLiteral("大同"), QStringLiteral("大同 INV-1"));
        addLine(false, r1, "1144", 400, 31, QStringLiteral("大同"), QStringLiteral("大同 INV-2"));
        const QString n = generate(QDate(2026, 2, 10));
        QVERIFY(!n.isEmpty());
        QVERIFY(port->saw(QStringLiteral("产生凭证 ") + n + QStringLiteral(" 成功")));
        // Cells are account, amount, description, rate, foreign amount and a mark that is 1 on the
        // settled items. Gains go to 7102 as credits, losses to 7302 as debits.
        const QStringList expected{
            QStringLiteral("110203|30500.00|大同") + QString::asprintf("%11.2f%8.4f", 1000.0, 30.5) + "|0.0000|0.00|0",
            QStringLiteral("7102|-300.00|") + ForexExchangeText(600, 30.5, 30) + "|0.0000|0.00|0",
            QStringLiteral("7302|200.00|") + ForexExchangeText(400, 30.5, 31) + "|0.0000|0.00|0",
            QStringLiteral("1144|-18000.00|大同 INV-1|30.0000|-600.00|1"),
            QStringLiteral("1144|-12400.00|大同 INV-2|31.0000|-400.00|1"),
        };
        QCOMPARE(stagedLines(n), expected);
        const ResultSet h = Query(db, "TACJRN").where(Cond::eq("JRN_NO", n)).exec();
        QCOMPARE(h.text(0, "USERNAME").trimmed(), QStringLiteral("外币汇率转入"));
        QCOMPARE(h.text(0, "ADJUST"), QStringLiteral("X"));
        // Line numbers start at 10. The failure test further down counts on this when it picks the
        // line to break.
        QCOMPARE(Query(db, "TACJRM").where(Cond::eq("JRN_NO", n)).min("ITEM", "M").scalar().toInt(), 10);
        QVERIFY(row(QDate(2026, 2, 10)).posted);

        // Posted through the staged posting, the books balance and agree.
        const StagedPostingResult r = PostTransferVouchers([](bool, bool*) { return true; });
        // One voucher written; the sums that follow read ACJRM, the posted lines, and no longer
        // the staged ones.
        QCOMPARE(r.written, 1);
        QCOMPARE(ledgerCheck(), QString());
        QCOMPARE(Query(db, "ACJRM").where(Cond::eq("SBJ_NO", "110203")).sum("JRAMT").scalar().toDouble(), 30500.0);
        QCOMPARE(Query(db, "ACJRM").where(Cond::eq("SBJ_NO", "1144")).sum("FOR_AMT").scalar().toDouble(), -1000.0);
    }

    // Allowance and bank deduction go to the charges account at the advice rate.
    void aReceiptWithAllowanceAndDeductionStillBalances()
    {
        // Deposit, allowance and deduction together cover the item: 950 + 30 + 20 = 1000.
        const QString r1 = addMovement({QDate(2026, 2, 11), 0, 950, 30.5},
                                       {{"DSC_AMT", 30.0}, {"DSCREASON", QStringLiteral("折让")},
                                        {"BNK_AMT", 20.0}, {"BNKREASON", QStringLiteral("扣款")}});
        addLine(false, r1, "1144", 1000, 30.25);
        const QString n = generate(QDate(2026, 2, 11));
        const QStringList lines = stagedLines(n);
        // The five are the deposit, two charges, a gain and the item. The charges are 30 x 30.5 =
        // 915 and 20 x 30.5 = 610; the gain is 1000 x 0.25 = 250.
        QCOMPARE(lines.size(), 5);
        QVERIFY(lines[1].startsWith(QStringLiteral("6149|915.00|折让")));
        QVERIFY(lines[2].startsWith(QStringLiteral("6149|610.00|扣款")));
        QCOMPARE(Query(db, "TACJRM").where(Cond::eq("JRN_NO", n)).sum("JRAMT").scalar().toDouble(), 0.0);
    }

    void aReceiptThatDoesNotAddUpIsRefused()
    {
        const QString r1 = addMovement({QDate(2026, 2, 12), 0, 1000, 30.5});
        // 900 settled against 1000 received. The refusal quotes both figures, the settled one
        // first.
        addLine(false, r1, "1144", 900, 30);
        QCOMPARE(refusal([&] { GenerateForexVoucher(row(QDate(2026, 2, 12))); }),
                 QStringLiteral("错误：应收金额 900 1000"));
        QCOMPARE(stagedCount(), 0);
    }

    void aPaymentWithInterestAndChargeBalancesAfterRounding()
    {
        // A payment is valued at the stored moving average, E_RATE, so it is set directly here and
        // the movement's own rate stays 0. NT_AMT is a charge in base currency, paid from the
        // account in SBJ_1102.
        const QString r1 = addMovement({QDate(2026, 3, 10), 1000, 0, 0},
                                       {{"E_RATE", 31.2345}, {"NT_AMT", 150.0}, {"SBJ_1102", "110201"}});
        // The first argument picks the side: true here for an item being paid, false in the
        // receipt tests.
        addLine(true, r1, "2143", 900, 31, QStringLiteral("中钢"));
        const QString n = generate(QDate(2026, 3, 10));
        // interest (1000 - 900) x 31.2345 = 3123.45 -> 3123; loss 0.2345 x 900
        // = 211.05 -> 211; bank 31234.5 -> 31235; one unit left over.
        const QStringList lines = stagedLines(n);
        QCOMPARE(lines.size(), 7);
        QCOMPARE(lines[0], QStringLiteral("2143|27900.00|货款|31.0000|900.00|1"));
        QCOMPARE(lines[1], QStringLiteral("7301|3123.00|(1000-900)*31.2345|0.0000|0.00|0"));
        QCOMPARE(lines[2], QStringLiteral("6149|150.00|手续费|0.0000|0.00|0"));
        // The charge is a pair of its own, 150 against -150, and has no part in the rounding
        // difference.
        QCOMPARE(lines[3], QStringLiteral("110201|-150.00|手续费|0.0000|0.00|0"));
        QCOMPARE(lines[4], QStringLiteral("7302|211.00|") + ForexExchangeText(900, 31.2345, 31) + "|0.0000|0.00|0");
        QCOMPARE(lines[5], QStringLiteral("110203|-31235.00|1000*31.2345|0.0000|0.00|0"));
        // The rounded lines give 27900 + 3123 + 211 - 31235 = -1, so a closing debit of 1 brings
        // the voucher to zero.
        QCOMPARE(lines[6], QStringLiteral("7302|1.00|汇兑尾差|0.0000|0.00|0"));
        const StagedPostingResult r = PostTransferVouchers([](bool, bool*) { return true; });
        QCOMPARE(r.written, 1);
        QCOMPARE(ledgerCheck(), QString());
    }

    void refusalsWriteNothing_data()
    {
        QTest::addColumn<double>("out");
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("avgRate");
        QTest::addColumn<QString>("message");
        // With neither side filled the row is treated as a receipt, and it is the deposit that
        // gets refused.
        QTest::newRow("no deposit") << 0.0 << 0.0 << 0.0 << QStringLiteral("错误：存入不可为０");
        QTest::newRow("no moving average") << 100.0 << 0.0 << 0.0 << QStringLiteral("错误：条件不符 (例如未计算移动平均汇率)");
    }
    void refusalsWriteNothing()
    {
        QFETCH(double, out);
        QFETCH(double, in);
        QFETCH(double, avgRate);
        QFETCH(QString, message);
        // The movement has a rate of 30 in both rows, so the second refusal can only come from the
        // moving average being 0.
        addMovement({QDate(2026, 4, 1), out, in, 30}, {{"E_RATE", avgRate}});
        QCOMPARE(refusal([&] { GenerateForexVoucher(row(QDate(2026, 4, 1))); }), message);
        QCOMPARE(stagedCount(), 0);
    }

    void aMissingTransferAccountIsNamed()
    {
        Update(db, "QE7PAR").set("SBJ_7102", QString()).exec();
        // 30.5 against an item at 30 makes a gain of 500, which needs the very account just
        // blanked.
        const QString r1 = addMovement({QDate(2026, 2, 10), 0, 1000, 30.5});
        addLine(false, r1, "1144", 1000, 30);
        port->answer(1);
        QCOMPARE(refusal([&] { GenerateForexVoucher(row(QDate(2026, 2, 10))); }),
                 QStringLiteral("错误: 尚未设定兑换收入科目 (外币传输科目设定), 无法产生凭证!"));
        QCOMPARE(stagedCount(), 0);
    }

    void aVoucherDatedInAClosedPeriodIsRefused()
    {
        // Set after the books are open. The voucher would carry the movement's date, 10 February,
        // which lies before this closing date.
        ClosingDate = QDate(2026, 2, 28);
        const QString r1 = addMovement({QDate(2026, 2, 10), 0, 1000, 30});
        addLine(false, r1, "1144", 1000, 30);
        QVERIFY(refusal([&] { GenerateForexVoucher(row(QDate(2026, 2, 10))); }).contains(QStringLiteral("已关帐")));
        QCOMPARE(stagedCount(), 0);
    }

    void aSecondGenerationAsksAndTakesANewNumber()
    {
        const QString r1 = addMovement({QDate(2026, 2, 10), 0, 1000, 30});
        addLine(false, r1, "1144", 1000, 30);
        const QString first = generate(QDate(2026, 2, 10));
        // Declines the warning about a row already transferred: the call returns an empty number
        // and the staged count stays at 1.
        port->answer(2);
        QCOMPARE(GenerateForexVoucher(row(QDate(2026, 2, 10))), QString());
        QVERIFY(port->saw(QStringLiteral("警告：已传输过, 是否仍要再产生一张暂存凭证?")));
        QCOMPARE(stagedCount(), 1);
        // Two answers this time, one for that warning and one for the usual question before a
        // voucher is made.
        port->answer(1);
        port->answer(1);
        const QString second = GenerateForexVoucher(row(QDate(2026, 2, 10)));
        QVERIFY(!second.isEmpty());
        QVERIFY(second != first);
        QCOMPARE(stagedCount(), 2);
    }

    // A line that cannot be written undoes the header, the lines before it
    // and the register row's mark.
    void aFailurePartWayLeavesNoStagedVoucher()
    {
        const QString r1 = addMovement({QDate(2026, 2, 10), 0, 1000, 30.5});
        addLine(false, r1, "1144", 600, 30);
        addLine(false, r1, "1144", 400, 31);
        // Item 12 is the third line, as numbering starts at 10. The header and two lines have been
        // written by then, so there is something to undo.
        db->exec(QStringLiteral("CREATE TRIGGER fail_line BEFORE INSERT ON TACJRM WHEN NEW.ITEM = 12 "
                                "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        bool failed = false;
        // The database error comes out as an exception, not as a refusal message, so it is caught
        // here and the stored state is examined afterwards.
        try {
            generate(QDate(2026, 2, 10));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        QCOMPARE(stagedCount(), 0);
        QCOMPARE(count("TACJRM"), 0);
        // The row is read again from the database, so this shows the stored mark was undone and
        // not merely a copy in memory.
        QVERIFY(!row(QDate(2026, 2, 10)).posted);
    }
};

QTEST_GUILESS_MAIN(TstForexVouchers)
#include "tst_forexvouchers.moc"
