// Writing vouchers: numbers, line numbers, postings, change logs and line
// items, each voucher all or nothing.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "support_ledgerfixture.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QSqlQuery>
#include <QtTest>
#include <limits>
#include <malloc.h>

using namespace qw;
using namespace ledgertest;

namespace {

double col(const std::shared_ptr<Database>& db, const QString& table, const Cond& where, const QString& field)
{
    return Query(db, table).sum(Expr::field(field), "T").where(where).scalar().toDouble();
}

int count(const std::shared_ptr<Database>& db, const QString& table, const Cond& where = Cond())
{
    return Query(db, table).count().where(where).scalar().toInt();
}

// Everything the ledger and numbering keep, to see that a failed save changed nothing.
QString snapshot(const std::shared_ptr<Database>& db)
{
    return tableRows(db, {"ACJRN", "ACJRM", "ACJRMA", "ACSBJ", "ACBGM", "SYSPARM", "L_ACJRN", "L_ACJRM"});
}

} // namespace

class TstVoucherWriter : public LedgerCase {
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        openYear();
        makeChart(db);
        setOpening(db, "110101", 1000, 0);
        setOpening(db, "4101", 0, 250);
        UseRocYear = false;
    }
    void cleanup()
    {
        UseRocYear = false;
        closeYear();
    }

    void postChangeAndDeleteKeepTheTotalsRight()
    {
        CurrentUserName = "ALICE";
        const QString v1 = post(QDate(2026, 3, 10), {{"110101", "A0", 100}, {"4101", "A1", -100}});
        const QString v2 = post(QDate(2026, 3, 20), {{"110101", "A0", 30, true}, {"4101", "A1", -30, true}});
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "110101"), "ND_AMT03"), 70.0);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "4101"), "NC_AMT03"), 70.0);

        // Only the department of a line changes: the amount moves between
        // department rows and the account row stays as it was.
        CurrentUserName = "BOB";
        VoucherWriter w;
        VoucherData d = w.load(v1);
        QCOMPARE(int(d.lines.size()), 2);
        const double nd03 = col(db, "ACSBJ", Cond::eq("SBJ_NO", "110101"), "ND_AMT03");
        d.lines[0].fields.department = "B0";
        w.saveChanged(d);
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "110101"), "ND_AMT03"), nd03);
        QCOMPARE(col(db, "ACBGM", Cond::eq("SBJ_NO", "110101") && Cond::eq("DEP_NO", "B0"), "TRU_D03"), 100.0);
        QCOMPARE(col(db, "ACBGM", Cond::eq("SBJ_NO", "110101") && Cond::eq("DEP_NO", "A0"), "TRU_D03"), -30.0);

        // A new date moves every line to its month; a line goes, another comes.
        d = w.load(v1);
        d.header.date = QDate(2026, 4, 5);
        d.lines.erase(d.lines.begin() + 1);
        d.lines.push_back(voucher(QDate(), {{"2101", "", -60}}).lines[0]);
        d.lines.push_back(voucher(QDate(), {{"4101", "A1", -40}}).lines[0]);
        w.saveChanged(d);
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "110101"), "ND_AMT03"), -30.0);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "110101"), "ND_AMT04"), 100.0);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "2101"), "NC_AMT04"), 60.0);
        QCOMPARE(count(db, "ACJRM", Cond::eq("JRN_NO", v1) && Cond::eq("JRN_DA", QDate(2026, 4, 5))), 3);

        const auto stored = GetVoucherLines(v2);
        QCOMPARE(int(stored.size()), 2);
        QCOMPARE(stored[0].account, QString("110101"));
        QCOMPARE(stored[0].amount, 30.0);
        QCOMPARE(stored[1].amount, -30.0);
        QCOMPARE(stored[1].date, QDate(2026, 3, 20));
        w.remove(v2);
        QVERIFY(GetVoucherLines(v2).empty());
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(count(db, "ACJRM", Cond::eq("JRN_NO", v2)), 0);
        QCOMPARE(count(db, "ACJRN", Cond::eq("JRN_NO", v2)), 0);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "110101"), "ND_AMT03"), 0.0);
        // Openings are never posted.
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "110101"), "ND_AMT00"), 1000.0);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "4101"), "NC_AMT00"), 250.0);

        // Change logs: the old header and the old versions of the lines the
        // saves touched, under the user who had saved the voucher before.
        QCOMPARE(count(db, "L_ACJRN", Cond::eq("JRN_NO", v1) && Cond::eq("LOG_FLAG", false)), 2);
        QCOMPARE(count(db, "L_ACJRN", Cond::eq("JRN_NO", v2) && Cond::eq("LOG_FLAG", true)), 1);
        QCOMPARE(count(db, "L_ACJRM", Cond::eq("JRN_NO", v1) && Cond::eq("LOG_FLAG", false)), 2);   // dept, then date
        QCOMPARE(count(db, "L_ACJRM", Cond::eq("JRN_NO", v1) && Cond::eq("LOG_FLAG", true)), 1);
        QCOMPARE(count(db, "L_ACJRM", Cond::eq("JRN_NO", v2) && Cond::eq("LOG_FLAG", true)), 2);
        QCOMPARE(count(db, "L_ACJRM", Cond::eq("JRN_NO", v2) && Cond::eq("USERNAME", "ALICE")), 2);
        QCOMPARE(count(db, "L_ACJRM", Cond::eq("JRN_NO", v1) && Cond::eq("USERNAME", "ALICE")), 1);   // first change
        QCOMPARE(count(db, "L_ACJRM", Cond::eq("JRN_NO", v1) && Cond::eq("USERNAME", "BOB")), 2);     // second change
        QCOMPARE(Query(db, "ACJRN").select({"USERNAME"}).where(Cond::eq("JRN_NO", v1)).scalar().toString(), QString("BOB"));
    }

    void numbersOfTheDay_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QStringList>("proposed");
        QTest::addColumn<QStringList>("expected");     // numbers given
        QTest::addColumn<QStringList>("renumbered");   // proposed numbers replaced
        QTest::addColumn<QList<int>>("monthSeqs");
        QTest::newRow("first of the day") << false << QDate(2026, 3, 7) << QStringList{""} << QStringList{"260307001"}
                                          << QStringList{""} << QList<int>{1};
        QTest::newRow("two workstations propose one number")
            << false << QDate(2026, 3, 7) << QStringList{"260307001", "260307001"}
            << QStringList{"260307001", "260307002"} << QStringList{"", "260307001"} << QList<int>{1, 2};
        QTest::newRow("a free proposal stands") << false << QDate(2026, 3, 7) << QStringList{"", "260307005", ""}
                                                << QStringList{"260307001", "260307005", "260307006"}
                                                << QStringList{"", "", ""} << QList<int>{1, 2, 3};
        QTest::newRow("proposal of another day") << false << QDate(2026, 3, 7) << QStringList{"260308001"}
                                                 << QStringList{"260307001"} << QStringList{"260308001"}
                                                 << QList<int>{1};
        QTest::newRow("republic year") << true << QDate(2026, 12, 11) << QStringList{"", ""}
                                       << QStringList{"B51211001", "B51211002"} << QStringList{"", ""}
                                       << QList<int>{1, 2};
    }
    void numbersOfTheDay()
    {
        QFETCH(bool, roc);
        QFETCH(QDate, date);
        QFETCH(QStringList, proposed);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, renumbered);
        QFETCH(QList<int>, monthSeqs);
        UseRocYear = roc;
        // Another month's counter is not touched.
        post(QDate(2026, date.month() == 1 ? 2 : 1, 15), {{"6101", "A0", 1}, {"2101", "A0", -1}});
        for (int i = 0; i < proposed.size(); ++i) {
            VoucherData v = voucher(date, {{"6101", "A0", 5}, {"2101", "A0", -5}});
            v.header.number = proposed[i];
            const VoucherNumber no = VoucherWriter().saveNew(v);
            QCOMPARE(no.number, expected[i]);
            QCOMPARE(no.proposed, renumbered[i]);
            QCOMPARE(no.monthSeq, monthSeqs[i]);
            QCOMPARE(Query(db, "ACJRN").select({"MON_NO"}).where(Cond::eq("JRN_NO", no.number)).scalar().toInt(),
                     monthSeqs[i]);
            QCOMPARE(count(db, "ACJRM", Cond::eq("JRN_NO", no.number)), 2);
        }
        QCOMPARE(Query(db, "SYSPARM").select({QStringLiteral("MON_NO%1").arg(date.month())}).scalar().toInt(),
                 monthSeqs.last());
    }

    void numberIsTakenOnlyUnderTheSaveLock()
    {
        QVERIFY_THROWS_EXCEPTION(EDbError, TakeVoucherNumber(db, QDate(2026, 3, 7)));
        SaveLock lock(db, "ACJRN");
        QCOMPARE(TakeVoucherNumber(db, QDate(2026, 3, 7)).number, QString("260307001"));
    }

    void lineNumbers_data()
    {
        QTest::addColumn<QList<double>>("items");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("new voucher") << QList<double>{0, 0, 0} << QList<double>{110, 120, 130};
        QTest::newRow("one between") << QList<double>{10, 0, 20} << QList<double>{10, 15, 20};
        QTest::newRow("two between") << QList<double>{10, 0, 0, 20} << QList<double>{10, 12.5, 15, 20};
        QTest::newRow("after the last") << QList<double>{10, 20, 0, 0} << QList<double>{10, 20, 30, 40};
        QTest::newRow("before the first") << QList<double>{0, 110} << QList<double>{55, 110};
    }
    void lineNumbers()
    {
        QFETCH(QList<double>, items);
        QFETCH(QList<double>, expected);
        std::vector<double> v(items.begin(), items.end());
        NumberLineItems(v);
        QCOMPARE(QList<double>(v.begin(), v.end()), expected);
    }

    // A line numbered 0 or below stops the numbering; its number is shown
    // with two places, as the message has always read.
    void lineNumberBelowOneIsRefused_data()
    {
        QTest::addColumn<QList<double>>("items");
        QTest::addColumn<QString>("message");
        QTest::newRow("negative, then a new line") << QList<double>{-5, 0} << "设置 ACJRM Item时出现错误: -5.00";
        QTest::newRow("a half below zero") << QList<double>{10, -2.5} << "设置 ACJRM Item时出现错误: -2.50";
    }
    void lineNumberBelowOneIsRefused()
    {
        QFETCH(QList<double>, items);
        QFETCH(QString, message);
        std::vector<double> v(items.begin(), items.end());
        QString thrown;
        try {
            NumberLineItems(v);
        } catch (const EAppErr& e) {
            thrown = e.message();
        }
        QCOMPARE(thrown, message);
    }

    void insertedLineKeepsTheOthersNumbers()
    {
        const QString no = post(QDate(2026, 5, 2), {{"6101", "A0", 10}, {"6101", "A0", 20}, {"2101", "A0", -30}});
        VoucherWriter w;
        VoucherData d = w.load(no);
        d.lines.erase(d.lines.begin() + 2);   // 130 goes
        d.lines.insert(d.lines.begin() + 1, voucher(QDate(), {{"2101", "B0", -30}}).lines[0]);
        w.saveChanged(d);
        const ResultSet rs = Query(db, "ACJRM").select({"ITEM", "SBJ_NO", "DEP_NO"}).where(Cond::eq("JRN_NO", no))
                                 .orderBy("ITEM").exec();
        QCOMPARE(rs.size(), 3);
        QCOMPARE(rs.number(0, "ITEM"), 110.0);
        QCOMPARE(rs.number(1, "ITEM"), 115.0);
        QCOMPARE(rs.text(1, "DEP_NO"), QString("B0"));
        QCOMPARE(rs.number(2, "ITEM"), 120.0);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A stored voucher of lines 110, 120, 130 is changed: the lines kept (by
    // number) and the new ones (0) in the order shown. A new line never takes
    // the number of a deleted one and stays between its shown neighbours.
    void linesAddedInAnEdit_data()
    {
        QTest::addColumn<QList<double>>("shown");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("last deleted, one added") << QList<double>{110, 120, 0} << QList<double>{110, 120, 140};
        QTest::newRow("last two deleted, two added")
            << QList<double>{110, 0, 0} << QList<double>{110, 140, 150};
        QTest::newRow("middle deleted, one inserted there")
            << QList<double>{110, 0, 130} << QList<double>{110, 125, 130};
        QTest::newRow("first deleted, one before the rest")
            << QList<double>{0, 120, 130} << QList<double>{115, 120, 130};
        QTest::newRow("none deleted, one inserted") << QList<double>{110, 0, 120, 130}
                                                    << QList<double>{110, 115, 120, 130};
    }
    void linesAddedInAnEdit()
    {
        QFETCH(QList<double>, shown);
        QFETCH(QList<double>, expected);
        const QString no = post(QDate(2026, 5, 2), {{"6101", "A0", 10}, {"6101", "A0", 20}, {"2101", "A0", -30}});
        VoucherWriter w;
        const VoucherData stored = w.load(no);
        VoucherData d = stored;
        d.lines.clear();
        double total = 0;
        for (double item : shown) {
            VoucherLineData l = item != 0 ? stored.lines[size_t((item - 110) / 10)]
                                          : voucher(QDate(), {{"6101", "B0", 1}}).lines[0];
            total += l.fields.amount;
            d.lines.push_back(l);
        }
        d.lines.push_back(voucher(QDate(), {{"2101", "B0", -total}}).lines[0]);   // keeps it balanced
        expected << expected.last() + 10;
        w.saveChanged(d);
        const ResultSet rs = Query(db, "ACJRM").select({"ITEM"}).where(Cond::eq("JRN_NO", no)).orderBy("ITEM").exec();
        QList<double> got;
        for (int i = 0; i < rs.size(); ++i)
            got << rs.number(i, "ITEM");
        QCOMPARE(got, expected);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    void aFailedSaveWritesNothing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("new voucher, second line fails") << "new";
        QTest::newRow("changed voucher, a late line fails") << "change";
        QTest::newRow("date outside the year") << "year";
    }
    void aFailedSaveWritesNothing()
    {
        QFETCH(QString, how);
        const QString existing = post(QDate(2026, 6, 1), {{"6101", "A0", 10}, {"2101", "A0", -10}});
        const QString before = snapshot(db);
        VoucherWriter w;
        if (how == "new") {
            VoucherData v = voucher(QDate(2026, 6, 2), {{"6101", "A0", 7}, {"2101", "A0", -7}});
            v.lines[0].fields.item = 200.0;
            v.lines[1].fields.item = 200.0;   // the same line twice: the key refuses it
            QVERIFY_THROWS_EXCEPTION(EDbError, w.saveNew(v));
        } else if (how == "change") {
            VoucherData d = w.load(existing);
            d.lines[0].fields.amount = 12.0;
            d.lines.push_back(voucher(QDate(), {{"2101", "A0", -1}}).lines[0]);
            d.lines.push_back(voucher(QDate(), {{"2101", "A0", -1}}).lines[0]);
            d.lines[2].fields.item = 300.0;
            d.lines[3].fields.item = 300.0;
            QVERIFY_THROWS_EXCEPTION(EDbError, w.saveChanged(d));
        } else {
            VoucherData v = voucher(QDate(2027, 1, 2), {{"6101", "A0", 7}, {"2101", "A0", -7}});
            QVERIFY_THROWS_EXCEPTION(EAppErr, w.saveNew(v));
        }
        QCOMPARE(snapshot(db), before);
        QCOMPARE(db->transactionDepth(), 0);
        // And the next save goes through normally.
        post(QDate(2026, 6, 2), {{"6101", "A0", 7}, {"2101", "A0", -7}});
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // One writer saving many vouchers keeps its statements: a voucher that
    // fails half-way leaves nothing behind, alone or inside a batch, and the
    // same writer goes on with the next one.
    void sameWriterGoesOnAfterAFailedVoucher_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::newRow("each voucher its own transaction") << false;
        QTest::newRow("inside one batch transaction") << true;
    }
    void sameWriterGoesOnAfterAFailedVoucher()
    {
        QFETCH(bool, batch);
        VoucherWriter w;
        std::unique_ptr<Transaction> tx;
        if (batch)
            tx = std::make_unique<Transaction>(db);
        VoucherData first = voucher(QDate(2026, 6, 1), {{"6101", "A0", 10}, {"2101", "A0", -10}});
        w.saveNew(first);
        VoucherData bad = voucher(QDate(2026, 6, 1), {{"6101", "B0", 7}, {"2101", "B0", -7}, {"6101", "B0", 1}, {"2101", "B0", -1}});
        bad.lines[2].fields.item = 200.0;
        bad.lines[3].fields.item = 200.0;   // the fourth line breaks the key after three were written and posted
        QVERIFY_THROWS_EXCEPTION(EDbError, w.saveNew(bad));
        QCOMPARE(db->transactionDepth(), batch ? 1 : 0);
        VoucherData next = voucher(QDate(2026, 6, 1), {{"6101", "A0", 5}, {"2101", "B0", -5}});
        const VoucherNumber no = w.saveNew(next);
        if (tx)
            tx->commit();
        QCOMPARE(db->transactionDepth(), 0);
        QCOMPARE(no.number, QString("260601002"));   // the failed voucher's number was given back
        QCOMPARE(count(db, "ACJRN"), 2);
        QCOMPARE(count(db, "ACJRM"), 4);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "6101"), "ND_AMT06"), 15.0);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "2101"), "NC_AMT06"), 15.0);
        QCOMPARE(col(db, "ACBGM", Cond::eq("SBJ_NO", "6101") && Cond::eq("DEP_NO", "B0"), "TRU_D06"), 0.0);
        QCOMPARE(col(db, "ACBGM", Cond::eq("SBJ_NO", "2101") && Cond::eq("DEP_NO", "B0"), "TRU_C06"), 5.0);
        QCOMPARE(Query(db, "SYSPARM").select({"MON_NO6"}).scalar().toInt(), 2);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A batch's later vouchers take what the chart said for its earlier
    // ones, but only while nothing else has written: a chart changed inside
    // the batch is asked again, so a new parent or a deleted account is
    // refused as in a save of its own.
    void chartChangedInsideABatchIsAskedAgain_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("account became a parent") << "child" << "会计科目 6101 非明细科目!";
        QTest::newRow("account deleted") << "delete" << "会计科目 6101 不存在!";
    }
    void chartChangedInsideABatchIsAskedAgain()
    {
        QFETCH(QString, change);
        QFETCH(QString, refusal);
        VoucherWriter w;
        Transaction tx(db);
        VoucherData first = voucher(QDate(2026, 6, 1), {{"6101", "A0", 10}, {"2101", "A0", -10}});
        w.saveNew(first);
        if (change == "child")
            InsertRow(db, "ACSBJ", {{"SBJ_NO", "610101"}, {"SBJ_NAME", "new child"}});
        else
            DeleteRows(db, "ACSBJ", Cond::eq("SBJ_NO", "6101"));
        VoucherData second = voucher(QDate(2026, 6, 2), {{"6101", "A0", 5}, {"2101", "A0", -5}});
        try {
            w.saveNew(second);
            QFAIL("the changed account was taken");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), refusal);
        }
        // An account the chart still has as it was goes on being taken.
        VoucherData third = voucher(QDate(2026, 6, 3), {{"2101", "A0", 5}, {"4101", "A0", -5}});
        w.saveNew(third);
        tx.commit();
        QCOMPARE(count(db, "ACJRN"), 2);
    }

    // A batch raises each month's counter many times: what a level rolled
    // back took is given again, a look inside the batch sees what it took,
    // and after the commit the stored counters go on from the last number given.
    void monthCountersOfABatchFollowItsLevels_data()
    {
        QTest::addColumn<bool>("commit");
        QTest::newRow("batch committed") << true;
        QTest::newRow("batch rolled back") << false;
    }
    void monthCountersOfABatchFollowItsLevels()
    {
        QFETCH(bool, commit);
        VoucherWriter w;
        post(QDate(2026, 6, 1), {{"6101", "A0", 1}, {"2101", "A0", -1}});   // June's counter stands at 1
        const auto save = [&](const QDate& d) {
            VoucherData v = voucher(d, {{"6101", "A0", 2}, {"2101", "A0", -2}});
            return w.saveNew(v).monthSeq;
        };
        {
            Transaction batch(db);
            QCOMPARE(save(QDate(2026, 6, 2)), 2);
            QCOMPARE(save(QDate(2026, 6, 3)), 3);
            {
                Transaction inner(db);
                QCOMPARE(save(QDate(2026, 6, 4)), 4);
                QCOMPARE(save(QDate(2026, 7, 1)), 1);   // July's first raise, inside the level rolled back
            }
            QCOMPARE(NextMonthSeq(db, false, QDate(2026, 6, 5)), 4);
            QCOMPARE(NextMonthSeq(db, false, QDate(2026, 7, 5)), 1);
            QCOMPARE(save(QDate(2026, 6, 5)), 4);
            QCOMPARE(save(QDate(2026, 7, 2)), 1);
            QCOMPARE(save(QDate(2026, 7, 3)), 2);
            if (commit)
                batch.commit();
        }
        const auto stored = [&](int month) {
            return Query(db, "SYSPARM").select({QString("MON_NO%1").arg(month)}).scalar().toInt();
        };
        QCOMPARE(stored(6), commit ? 4 : 1);
        QCOMPARE(stored(7), commit ? 2 : 0);
        QCOMPARE(count(db, "ACJRN"), commit ? 6 : 1);
        QCOMPARE(save(QDate(2026, 6, 9)), commit ? 5 : 2);
        QCOMPARE(save(QDate(2026, 7, 9)), commit ? 3 : 1);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // Fields a voucher does not give are stored as the empty values of
    // their types, which the conditions on empty fields find.
    void fieldsNotGivenAreStoredEmpty()
    {
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 8, 3)}});
        v.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", "6101"}, {"JRAMT", 4.0}}), {}});
        v.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", "2101"}, {"JRAMT", -4.0}}), {}});
        const QString no = VoucherWriter().saveNew(v).number;
        const Cond lines = Cond::eq("JRN_NO", no);
        QCOMPARE(count(db, "ACJRM", lines && Cond::isEmpty("DEP_NO") && Cond::isEmpty("PRJ_NO") && Cond::isEmpty("KEY_RP")
                                        && Cond::isEmpty("REMARK") && Cond::isEmpty("FORCE_DC") && Cond::isEmpty("RATE")),
                 2);
        QCOMPARE(count(db, "ACJRN", lines && Cond::isEmpty("ADJUST") && Cond::isEmpty("B_JRN_NO") && Cond::isEmpty("B_FLAG")
                                        && Cond::isEmpty("PIECES") && Cond::isEmpty("CLSFLD")),
                 1);
        QCOMPARE(count(db, "ACJRM", lines && Cond::eq("SBJ4_NO", "6101")), 1);
        QCOMPARE(col(db, "ACBGM", Cond::eq("SBJ_NO", "6101") && Cond::eq("DEP_NO", ""), "TRU_D08"), 4.0);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A field given to one voucher's lines and header is not carried into
    // the next voucher's, whether in the same transaction or not, and
    // whatever the number of lines the two have.
    void fieldsGivenOnceDoNotStayForTheNext_data()
    {
        QTest::addColumn<bool>("batch");
        QTest::addColumn<int>("firstLines");
        QTest::newRow("same line count") << false << 2;
        QTest::newRow("same line count, one transaction") << true << 2;
        QTest::newRow("more lines before") << false << 4;
        QTest::newRow("more lines before, one transaction") << true << 4;
    }
    void fieldsGivenOnceDoNotStayForTheNext()
    {
        QFETCH(bool, batch);
        QFETCH(int, firstLines);
        std::unique_ptr<Transaction> tx;
        if (batch)
            tx = std::make_unique<Transaction>(db);
        VoucherWriter w;
        const auto save = [&](int lines, bool filled) {
            VoucherData v;
            v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 8, 3)}});
            if (filled)
                v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 8, 3)}, {"ADJUST", "Y"}, {"PIECES", 3}, {"B_JRN_NO", "X"}});
            for (int i = 0; i < lines; ++i) {
                QVariantMap f{{"SBJ_NO", i % 2 ? "2101" : "6101"}, {"JRAMT", i % 2 ? -4.0 : 4.0}};
                if (filled)
                    f.insert({{"PRJ_NO", "P1"}, {"REMARK", "R"}, {"KEY_RP", "K"}, {"RATE", 1.5}, {"FORCE_DC", true}});
                v.lines.push_back({VoucherLine::fromRecord(f), {}});
            }
            return w.saveNew(v).number;
        };
        for (int round = 0; round < 2; ++round) {
            const QString filled = save(firstLines, true);
            const QString bare = save(2, false);
            QCOMPARE(count(db, "ACJRM", Cond::eq("JRN_NO", filled) && Cond::eq("PRJ_NO", "P1") && Cond::eq("RATE", 1.5)),
                     firstLines);
            const Cond lines = Cond::eq("JRN_NO", bare);
            QCOMPARE(count(db, "ACJRM", lines && Cond::isEmpty("PRJ_NO") && Cond::isEmpty("KEY_RP") && Cond::isEmpty("REMARK")
                                            && Cond::isEmpty("FORCE_DC") && Cond::isEmpty("RATE")),
                     2);
            QCOMPARE(count(db, "ACJRN", lines && Cond::isEmpty("ADJUST") && Cond::isEmpty("B_JRN_NO") && Cond::isEmpty("PIECES")),
                     1);
        }
        if (tx)
            tx->commit();
        QCOMPARE(ledgerDifferences(db), QString());
    }

    void userItemsFollowTheLinesAccount()
    {
        VoucherData v = voucher(QDate(2026, 7, 1), {{"110102", "A0", 50}, {"110101", "A0", -50}});
        v.lines[0].items = VoucherLineItems::fromRecord({{"I_NAME01", "合同甲"}, {"I_NAME04", 12.5}, {"I_NAME05", QDate(2026, 7, 3)}});
        v.lines[1].items = VoucherLineItems::fromRecord({{"I_NAME01", "不存"}});   // its account has no user items
        VoucherWriter w;
        const QString no = w.saveNew(v).number;
        const ResultSet rs = Query(db, "ACJRMA").where(Cond::eq("JRN_NO", no)).exec();
        QCOMPARE(rs.size(), 1);
        QCOMPARE(rs.text(0, "SBJ_NO"), QString("110102"));
        QCOMPARE(rs.text(0, "I_NAME01"), QString("合同甲"));
        QCOMPARE(rs.number(0, "I_NAME04"), 12.5);
        QCOMPARE(rs.value(0, "I_NAME05").toDate(), QDate(2026, 7, 3));
        QCOMPARE(rs.text(0, "USERNAME"), QString("CLERK"));

        // Saved again without items: they stay; moved to an account without items: they go, logged.
        VoucherData d = w.load(no);
        d.lines[0].items.clear();
        d.lines[0].fields.remark = "改";
        w.saveChanged(d);
        QCOMPARE(count(db, "ACJRMA", Cond::eq("JRN_NO", no)), 1);
        d = w.load(no);
        d.lines[0].fields.account = "6101";
        w.saveChanged(d);
        QCOMPARE(count(db, "ACJRMA", Cond::eq("JRN_NO", no)), 0);
        QCOMPARE(count(db, "L_ACJRMA", Cond::eq("JRN_NO", no) && Cond::eq("I_NAME01", "合同甲")), 1);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    void everySaveClearsThePrintMark()
    {
        const QString no = post(QDate(2026, 8, 8), {{"6101", "A0", 3}, {"2101", "A0", -3}});
        Update(db, "ACJRN").set("PRN_OK", true).set("B_JRN_NO", "260808009").set("LOCKFLD", true)
            .where(Cond::eq("JRN_NO", no)).exec();
        VoucherWriter w;
        VoucherData d = w.load(no);
        d.header.remark = "复核";
        w.saveChanged(d);
        const ResultSet rs = Query(db, "ACJRN").where(Cond::eq("JRN_NO", no)).exec();
        QCOMPARE(rs.value(0, "PRN_OK").toBool(), false);
        QCOMPARE(rs.value(0, "B_FLAG").toBool(), true);
        QCOMPARE(rs.value(0, "LOCKFLD").toBool(), true);   // the window's record lock is its own
        QCOMPARE(rs.text(0, "REMARK"), QString("复核"));
    }

    // Every writer goes through the service, so it refuses what would
    // corrupt the books before anything is locked or written.
    void badInputIsRefusedBeforeAnythingIsWritten_data()
    {
        QTest::addColumn<QString>("account");
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("counter");
        QTest::addColumn<QVariant>("date");
        QTest::addColumn<QString>("message");
        const QVariant june(QDate(2026, 6, 3));
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("account missing from the chart") << "9999" << 5.0 << -5.0 << june << QString("会计科目 9999 不存在!");
        QTest::newRow("parent account") << "1101" << 5.0 << -5.0 << june << QString("会计科目 1101 非明细科目!");
        QTest::newRow("debits and credits differ") << "6101" << 5.0 << -4.0 << june
                                                   << QString("借贷不平衡，无法存档: 借贷相差 1.00");
        QTest::newRow("infinite amount") << "6101" << inf << -5.0 << june << QString("错误: 科目 6101 的 JRAMT 不是有效的数值!");
        QTest::newRow("NaN amount") << "6101" << nan << -5.0 << june << QString("错误: 科目 6101 的 JRAMT 不是有效的数值!");
        QTest::newRow("amount beyond the column") << "6101" << 1e20 << -1e20 << june
                                                  << QString("错误: 科目 6101 的金额 1e+20 超出金额栏位的范围!");
        QTest::newRow("no such day") << "6101" << 5.0 << -5.0 << QVariant(QString("2026/02/30"))
                                     << QString("凭证日期 2026/02/30 不是有效的日期!");
    }
    void badInputIsRefusedBeforeAnythingIsWritten()
    {
        QFETCH(QString, account);
        QFETCH(double, amount);
        QFETCH(double, counter);
        QFETCH(QVariant, date);
        QFETCH(QString, message);
        const QString existing = post(QDate(2026, 6, 1), {{"6101", "A0", 10}, {"2101", "A0", -10}});
        const QString before = snapshot(db);
        VoucherWriter w;
        VoucherData v = voucher(QDate(), {{account, "A0", amount}, {"2101", "A0", counter}});
        QVariantMap header = v.header.toRecord();
        header["JRN_DA"] = date;
        v.header = VoucherHeader::fromRecord(header);
        try {
            w.saveNew(v);
            QFAIL("a new voucher was saved");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), message);
        }
        // The same lines put into a stored voucher.
        VoucherData d = w.load(existing);
        header = d.header.toRecord();
        header["JRN_DA"] = date;
        d.header = VoucherHeader::fromRecord(header);
        d.lines[0].fields.account = account;
        d.lines[0].fields.amount = amount;
        d.lines[1].fields.amount = counter;
        try {
            w.saveChanged(d);
            QFAIL("a changed voucher was saved");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), message);
        }
        QCOMPARE(snapshot(db), before);
        QCOMPARE(db->transactionDepth(), 0);
        // Inside a batch's transaction: the refused save takes back only its own
        // level (no number, no month sequence), and the batch goes on.
        {
            Transaction batch(db);
            try {
                w.saveNew(v);
                QFAIL("a new voucher was saved in a batch");
            } catch (const EAppErr& e) {
                QCOMPARE(e.message(), message);
            }
            QCOMPARE(snapshot(db), before);
            VoucherData good = voucher(QDate(2026, 6, 1), {{"6101", "A0", 3}, {"2101", "A0", -3}});
            const VoucherNumber no = w.saveNew(good);
            QCOMPARE(no.number, QString(existing).replace(QRegularExpression("001$"), "002"));
            QCOMPARE(no.monthSeq, 2);
        }
        QCOMPARE(snapshot(db), before);
        QVERIFY(port->messages.isEmpty());
    }

    // An amount handed over as text must be a number: "abc" used to be
    // stored as 0 and the voucher saved unbalanced in effect.
    void amountTextsThatAreNoNumberAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("letters") << "abc";
        QTest::newRow("NaN") << "NaN";
        QTest::newRow("infinity") << "inf";
        QTest::newRow("digits and letters") << "5abc";
        QTest::newRow("beyond a double") << "1e999";
    }
    void amountTextsThatAreNoNumberAreRefused()
    {
        QFETCH(QString, text);
        const QString before = snapshot(db);
        VoucherWriter w;
        for (const char* field : {"JRAMT", "FOR_AMT"}) {
            VoucherData v = voucher(QDate(2026, 6, 3), {{"6101", "A0", 0}, {"2101", "A0", 0}});
            QVariantMap line = v.lines[0].fields.toRecord();
            line[field] = text;
            v.lines[0].fields = VoucherLine::fromRecord(line);
            try {
                w.saveNew(v);
                QFAIL("a voucher with an amount that is no number was saved");
            } catch (const EAppErr& e) {
                QCOMPARE(e.message(), QStringLiteral("错误: 科目 6101 的 %1 不是有效的数值!").arg(field));
            }
        }
        QCOMPARE(snapshot(db), before);
        // A number written as text is taken.
        VoucherData good = voucher(QDate(2026, 6, 3), {{"6101", "A0", 0}, {"2101", "A0", -5}});
        QVariantMap line = good.lines[0].fields.toRecord();
        line["JRAMT"] = QStringLiteral(" 5 ");
        good.lines[0].fields = VoucherLine::fromRecord(line);
        const VoucherNumber no = w.saveNew(good);
        QCOMPARE(Query(db, "ACJRM").select({"JRAMT"}).where(Cond::eq("JRN_NO", no.number) && Cond::eq("SBJ_NO", "6101")).scalar().toDouble(), 5.0);
    }

    // A long voucher's accounts are looked up in groups: the refusal names the
    // first bad line's account wherever its group stands, and a voucher of
    // several full groups saves with every line posted.
    void accountsOfALongVoucherAreCheckedInGroups_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("bad");   // the line given a bad account; -1 none
        QTest::addColumn<QString>("account");
        QTest::addColumn<QString>("message");
        QTest::newRow("20 lines, all good") << 20 << -1 << "" << "";
        QTest::newRow("34 lines, all good") << 34 << -1 << "" << "";
        QTest::newRow("missing, second group") << 20 << 17 << "9999" << "会计科目 9999 不存在!";
        QTest::newRow("parent, third group") << 34 << 33 << "1101" << "会计科目 1101 非明细科目!";
        QTest::newRow("missing, last of a full group") << 32 << 31 << "9999" << "会计科目 9999 不存在!";
    }
    void accountsOfALongVoucherAreCheckedInGroups()
    {
        QFETCH(int, lines);
        QFETCH(int, bad);
        QFETCH(QString, account);
        QFETCH(QString, message);
        std::vector<L> ls;
        for (int i = 0; i < lines; ++i)
            ls.push_back({i % 2 ? "2101" : (i % 4 ? "6101" : "110102"), "A0", i % 2 ? -1.0 : 1.0});
        VoucherData v = voucher(QDate(2026, 6, 8), ls);
        if (bad >= 0)
            v.lines[size_t(bad)].fields.account = account;
        VoucherWriter w;
        const QString before = snapshot(db);
        if (bad >= 0) {
            try {
                w.saveNew(v);
                QFAIL("a voucher with a bad account was saved");
            } catch (const EAppErr& e) {
                QCOMPARE(e.message(), message);
            }
            QCOMPARE(snapshot(db), before);
            return;
        }
        const QString no = w.saveNew(v).number;
        QCOMPARE(count(db, "ACJRM", Cond::eq("JRN_NO", no)), lines);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "2101"), "NC_AMT06"), double(lines / 2));
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // The server connection goes between two saves, or in the middle of
    // one: the save that meets it says the connection was lost, and the
    // saves after it go through whole on a new connection. Nothing made for
    // the old connection (table structures, compiled statements) may be used
    // once a new one replaced it: freed memory is spoilt at once here, so such
    // a use fails every time instead of now and then.
    void savesGoOnAfterALostConnection_data()
    {
        QTest::addColumn<bool>("insideASave");
        QTest::newRow("between saves") << false;
        QTest::newRow("inside a save") << true;
    }
    void savesGoOnAfterALostConnection()
    {
        QFETCH(bool, insideASave);
        if (!db->onServer())
            QSKIP("a data file has no connection to lose");
        mallopt(M_PERTURB, 0xa5);
        struct Unspoil {
            ~Unspoil() { mallopt(M_PERTURB, 0); }
        } unspoil;
        // What every save runs, compiled and kept for this year.
        post(QDate(2026, 4, 1), {{"6101", "A0", 10}, {"2101", "A0", -10}});
        const auto cut = [this] {
            QSqlQuery who = db->exec("SELECT pg_backend_pid()");
            const qint64 pid = who.next() ? who.value(0).toLongLong() : 0;
            who.finish();
            root->rootDb()->exec("SELECT pg_terminate_backend(?)", {pid}).finish();
        };
        VoucherWriter w;
        if (insideASave) {
            try {
                Transaction save(w.database());
                VoucherData v = voucher(QDate(2026, 4, 2), {{"6101", "A0", 20}, {"2101", "A0", -20}});
                w.saveNew(v);
                cut();
                save.commit();
                QFAIL("saved without its connection");
            } catch (const EDbError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("连线已中断")), qPrintable(e.message()));
            }
        } else {
            cut();
        }
        int saved = 1;
        for (int i = 0; i < 3; ++i) {
            VoucherData v = voucher(QDate(2026, 4, 3 + i), {{"6101", "A0", 30}, {"2101", "B0", -30}, {"6101", "B0", 1}, {"4101", "", -1}});
            try {
                w.saveNew(v);
                ++saved;
            } catch (const QwError& e) {
                // Only the first save after the cut may meet it, and says so.
                QVERIFY2(i == 0 && !insideASave && e.message().contains(QStringLiteral("连线已中断")), qPrintable(e.message()));
            }
        }
        QVERIFY(saved >= 3);
        QCOMPARE(count(db, "ACJRN"), saved);
        QCOMPARE(count(db, "ACJRM"), 2 + 4 * (saved - 1));
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // A line that got a non-finite amount from outside the writer (an old
    // import, a damaged row): the ledger check shows it, and the voucher can
    // still be deleted.
    void voucherWithANonFiniteAmountIsShownAndCanBeDeleted()
    {
        const QString no = post(QDate(2026, 7, 1), {{"6101", "A0", 10}, {"2101", "A0", -10}});
        QCOMPARE(ledgerDifferences(db), QString());
        // As if an infinite amount had been written and posted.
        const double inf = std::numeric_limits<double>::infinity();
        Update(db, "ACJRM").set("JRAMT", inf).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "6101")).exec();
        Update(db, "ACSBJ").set("ND_AMT07", inf).where(Cond::eq("SBJ_NO", "6101")).exec();
        Update(db, "ACBGM").set("TRU_D07", inf).where(Cond::eq("SBJ_NO", "6101") && Cond::eq("DEP_NO", "A0")).exec();
        QVERIFY(ledgerDifferences(db).contains("6101"));
        VoucherWriter().remove(no);
        QCOMPARE(count(db, "ACJRN", Cond::eq("JRN_NO", no)), 0);
        QCOMPARE(count(db, "ACJRM", Cond::eq("JRN_NO", no)), 0);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "2101"), "NC_AMT07"), 0.0);
        // The poisoned total stays visible to the check.
        QVERIFY(ledgerDifferences(db).contains("6101"));
    }

    // An approved voucher stays, whoever asks the write service to delete
    // it: nothing is taken out of the totals or logged; once its approval
    // is withdrawn it goes. (The mark is set directly, so the unapproved
    // totals are not compared here.)
    void approvedVoucherIsNotDeleted()
    {
        const QString no = post(QDate(2026, 7, 1), {{"6101", "A0", 10}, {"2101", "A0", -10}});
        Update(db, "ACJRN").set("CLSFLD", true).where(Cond::eq("JRN_NO", no)).exec();
        const QString log = ChangeLogName("ACJRM");
        QVERIFY(db->hasTable(log));
        const int logged = count(db, log);
        try {
            VoucherWriter().remove(no);
            QFAIL("an approved voucher was deleted");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), QString("错误: 该张凭证已审核,不可删除!"));
        }
        QCOMPARE(count(db, "ACJRM", Cond::eq("JRN_NO", no)), 2);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "6101"), "ND_AMT07"), 10.0);
        QCOMPARE(count(db, log), logged);

        Update(db, "ACJRN").set("CLSFLD", false).where(Cond::eq("JRN_NO", no)).exec();
        VoucherWriter().remove(no);
        QCOMPARE(count(db, "ACJRN", Cond::eq("JRN_NO", no)), 0);
        QCOMPARE(col(db, "ACSBJ", Cond::eq("SBJ_NO", "6101"), "ND_AMT07"), 0.0);
    }
};

QTEST_GUILESS_MAIN(TstVoucherWriter)
#include "tst_voucherwriter.moc"
