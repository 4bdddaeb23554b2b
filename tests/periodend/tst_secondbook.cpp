// The vouchers of the second book: copy, replacement, reruns, refusals, and
// B's totals against their recomputation.
#include "support_secondbook.h"

#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "periodend/SecondBook.h"
#include "support/WorkerProcess.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTest>

using namespace qw;
using namespace secondbooktest;

namespace {

// Reads one value and does not add rows up, so the condition has to single out one row; for ACBGM
// that takes the account and the department together.
double column(const std::shared_ptr<Database>& d, const QString& table, const Cond& where, const QString& field)
{
    return Query(d, table).select({field}).where(where).scalar().toDouble();
}

} // namespace

// Posts vouchers in book A, lets SyncVouchers() copy them into B and checks both sides. A's header
// carries the link: B_JRN_NO holds the number of the copy and is empty until there is one, and
// B_FLAG asks for a replacement after a change in A. A copy is recognised in B by TransferUserName
// in its header. Two tests start a worker process on the same books and therefore let go of the
// databases first and open them again afterwards.
class TestSecondBook : public TwoBooksCase {
    Q_OBJECT

private slots:
    void init() { openBooks(); }
    void cleanup() { closeBooks(); }

    void unusableBook_data()
    {
        QTest::addColumn<QString>("cmpNo");
        QTest::addColumn<bool>("dropYear");
        QTest::newRow("no company named") << QString() << false;
        QTest::newRow("company not in the list") << QStringLiteral("009") << false;
        QTest::newRow("no year folder") << QStringLiteral("002") << true;
    }
    void unusableBook()
    {
        QFETCH(QString, cmpNo);
        QFETCH(bool, dropYear);
        // SYSPAR in the company's database names the company that keeps the second book; the first
        // two rows spoil this setting, the third leaves it valid.
        Update(root->companyDb(), "SYSPAR").set("CMP_NO", cmpNo).exec();
        if (dropYear) {
            // The test's own pointer and the hold that Database keeps on the folder both have to
            // go before the data file is removed; Windows, for one, may refuse to delete an open
            // file.
            bdb.reset();
            Database::release(bYearDir());
            QVERIFY(QFile::remove(bYearDir() + Database::dataFileName()));
        }
        post(QDate(2026, 1, 5), {{"6101", "A0", 100}, {"2101", "", -100}});
        SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        QCOMPARE(port->lastMessage(), QStringLiteral("无Ｂ帐公司或年度错误!"));
        // One message alone: no count of copied vouchers follows the refusal.
        QCOMPARE(port->messages.size(), 1);
    }

    // B keeps a voucher of its own on the same day, so the copy takes B's
    // next number and month sequence, not A's.
    void copyChangeReplaceRerun()
    {
        const QString own = post(QDate(2026, 1, 5), {{"6101", "B0", 7}, {"2101", "", -7}}, QString(), bdb);
        const QString v1 = post(QDate(2026, 1, 5), {{"6101", "A0", 100}, {"2101", "", -100}});
        // In the middle of the range but of kind "O", which is not copied; its B_JRN_NO has to
        // stay empty.
        const QString aOnly = post(QDate(2026, 1, 8), {{"6101", "A0", 5}, {"2101", "", -5}}, "O");
        const QString v3 = post(QDate(2026, 1, 31), {{"4101", "", -30}, {"1201", "B0", 30, false}});
        const QString feb = post(QDate(2026, 2, 1), {{"6101", "A0", 9}, {"2101", "", -9}});
        // Remembered to show that copying moves B's month counter and not A's.
        const int aSeq = Query(db, "SYSPARM").select({"MON_NO1"}).scalar().toInt();

        SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        // v1 and v3: aOnly is left out by its kind and feb by its date.
        QCOMPARE(port->lastMessage(), QStringLiteral("记帐完毕, 共 2 笔"));
        QCOMPARE(own, QStringLiteral("260105001"));
        // B's own voucher already has 260105001, so the copy gets the next number of that day. 31
        // January is still free in B and starts at 001.
        QCOMPARE(aHeader(v1, "B_JRN_NO").toString(), QStringLiteral("260105002"));
        QCOMPARE(aHeader(v3, "B_JRN_NO").toString(), QStringLiteral("260131001"));
        QCOMPARE(aHeader(aOnly, "B_JRN_NO").toString(), QString());
        QCOMPARE(aHeader(feb, "B_JRN_NO").toString(), QString());
        const Cond copy = Cond::eq("JRN_NO", "260105002");
        // This name is what allows a later run to replace the copy; see
        // replacementNeedsTransferCopy().
        QCOMPARE(Query(bdb, "ACJRN").select({"USERNAME"}).where(copy).scalar().toString(), TransferUserName);
        QCOMPARE(Query(bdb, "ACJRN").select({"MON_NO"}).where(copy).scalar().toInt(), 2);
        QCOMPARE(Query(bdb, "ACJRN").select({"REMARK"}).where(copy).scalar().toString(), QStringLiteral("R"));
        QCOMPARE(Query(db, "SYSPARM").select({"MON_NO1"}).scalar().toInt(), aSeq);
        // B's own voucher and the two copies make 3.
        QCOMPARE(Query(bdb, "SYSPARM").select({"MON_NO1"}).scalar().toInt(), 3);
        QCOMPARE(count(bdb, "ACJRM", copy), 2);
        QCOMPARE(Query(bdb, "ACJRM").select({"SBJ4_NO"}).where(copy && Cond::eq("SBJ_NO", "6101")).scalar().toString(),
                 QStringLiteral("6101"));
        // By hand: 6101 debit 7 + 100; 2101 credit 7 + 100; A0 of 6101 100.
        QCOMPARE(column(bdb, "ACSBJ", Cond::eq("SBJ_NO", "6101"), "ND_AMT01"), 107.0);
        QCOMPARE(column(bdb, "ACSBJ", Cond::eq("SBJ_NO", "2101"), "NC_AMT01"), 107.0);
        QCOMPARE(column(bdb, "ACBGM", Cond::eq("SBJ_NO", "6101") && Cond::eq("DEP_NO", "A0"), "TRU_D01"), 100.0);
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());

        // Changed in A: replaced under the same number, old totals out, new in.
        change(v1, {{"6101", "A0", 80}, {"6101", "B0", 20}, {"2101", "", -100}});
        // The change in A sets the flag, and with it SyncVouchers() takes up a voucher that
        // already has its copy.
        QCOMPARE(aHeader(v1, "B_FLAG").toBool(), true);
        SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        QCOMPARE(port->lastMessage(), QStringLiteral("记帐完毕, 共 1 笔"));
        QCOMPARE(aHeader(v1, "B_FLAG").toBool(), false);
        QCOMPARE(aHeader(v1, "B_JRN_NO").toString(), QStringLiteral("260105002"));
        // Still B's own voucher and two copies: the replacement adds none.
        QCOMPARE(count(bdb, "ACJRN"), 3);
        QCOMPARE(count(bdb, "ACJRM", copy), 3);
        QCOMPARE(Query(bdb, "ACJRN").select({"USERNAME"}).where(copy).scalar().toString(), TransferUserName);
        QCOMPARE(Query(bdb, "ACJRN").select({"MON_NO"}).where(copy).scalar().toInt(), 2);
        // 7 + 80 + 20 is again 107, so this total cannot show whether the lines were replaced. The
        // departments can: A0 drops from 100 to 80, and B0 rises from 7 to 27.
        QCOMPARE(column(bdb, "ACSBJ", Cond::eq("SBJ_NO", "6101"), "ND_AMT01"), 107.0);
        QCOMPARE(column(bdb, "ACBGM", Cond::eq("SBJ_NO", "6101") && Cond::eq("DEP_NO", "A0"), "TRU_D01"), 80.0);
        QCOMPARE(column(bdb, "ACBGM", Cond::eq("SBJ_NO", "6101") && Cond::eq("DEP_NO", "B0"), "TRU_D01"), 27.0);
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());

        // Nothing left to do.
        SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        QCOMPARE(port->lastMessage(), QStringLiteral("无任何资料可供记帐"));
        QCOMPARE(count(bdb, "ACJRN"), 3);
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());
        QVERIFY(errorRows().isEmpty());
    }

    void missingAccountWaitsForIt()
    {
        // Added to A alone, so the voucher can be posted there but has no account to go to in B.
        bookstest::addAccount(db, "6102", "61", true);
        const QString v = post(QDate(2026, 1, 6), {{"6102", "A0", 40}, {"2101", "", -40}});
        const QString w = post(QDate(2026, 1, 7), {{"6101", "A0", 10}, {"2101", "", -10}});
        const auto r = SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        // The failing voucher comes first by date, so this also shows that a failure does not stop
        // the ones after it.
        QCOMPARE(r.transferred, 1);
        QCOMPARE(r.failed, 1);
        // Without a number the voucher still counts as not copied, and the next run tries it again
        // without any further mark.
        QCOMPARE(aHeader(v, "B_JRN_NO").toString(), QString());
        QVERIFY(!aHeader(w, "B_JRN_NO").toString().isEmpty());
        QCOMPARE(errorRows(), QStringList{QStringLiteral("凭证 %1: 会计科目不存在6102").arg(v)});
        QCOMPARE(count(bdb, "ACJRN"), 1);
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());

        bookstest::addAccount(bdb, "6102", "61", true);
        SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        QCOMPARE(port->lastMessage(), QStringLiteral("记帐完毕, 共 1 笔"));
        // The failed attempt used up no number: the copy is the first of 6 January.
        QCOMPARE(aHeader(v, "B_JRN_NO").toString(), QStringLiteral("260106001"));
        QCOMPARE(column(bdb, "ACSBJ", Cond::eq("SBJ_NO", "6102"), "ND_AMT01"), 40.0);
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());
    }

    // A copy that B has made its own is not replaced; A keeps asking.
    void replacementNeedsTransferCopy_data()
    {
        QTest::addColumn<bool>("deleteCopy");
        QTest::newRow("signed by a user in B") << false;
        QTest::newRow("deleted in B") << true;
    }
    // Once B has signed or deleted the copy, replacing it would undo B's own decision. The run
    // reports the voucher with B's number and leaves B's totals as they are.
    void replacementNeedsTransferCopy()
    {
        QFETCH(bool, deleteCopy);
        const QString v = post(QDate(2026, 1, 5), {{"6101", "A0", 100}, {"2101", "", -100}});
        SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        const QString bNo = aHeader(v, "B_JRN_NO").toString();
        if (deleteCopy)
            VoucherWriter(bdb, 2026).remove(bNo);
        else
            Update(bdb, "ACJRN").set("USERNAME", "BCLERK").where(Cond::eq("JRN_NO", bNo)).exec();
        change(v, {{"6101", "A0", 60}, {"2101", "", -60}});
        const auto r = SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        QCOMPARE(r.failed, 1);
        QCOMPARE(port->lastMessage(), QStringLiteral("无任何资料可供记帐"));
        // The flag stays set because nothing was replaced, so later runs report the voucher again.
        QCOMPARE(aHeader(v, "B_FLAG").toBool(), true);
        QCOMPARE(errorRows().size(), 1);
        QVERIFY(errorRows().first().contains(bNo));
        // A's new 60 must not arrive in either case: the deleted copy leaves 0, the signed one its
        // old 100.
        QCOMPARE(column(bdb, "ACSBJ", Cond::eq("SBJ_NO", "6101"), "ND_AMT01"), deleteCopy ? 0.0 : 100.0);
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());
    }

    // The range runs from the date code of the first day to the last voucher
    // dated on the last day, both days included.
    void rangeEnds_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("taken");
        QTest::newRow("whole January") << QDate(2026, 1, 1) << QDate(2026, 1, 31) << 3;
        QTest::newRow("single first day") << QDate(2026, 1, 1) << QDate(2026, 1, 1) << 1;
        QTest::newRow("single last day") << QDate(2026, 1, 31) << QDate(2026, 1, 31) << 1;
        // Begins the day after the first voucher and ends the day before the last one of January,
        // so 15 January alone is left.
        QTest::newRow("days between") << QDate(2026, 1, 2) << QDate(2026, 1, 30) << 1;
        QTest::newRow("no voucher") << QDate(2026, 3, 1) << QDate(2026, 3, 31) << 0;
    }
    void rangeEnds()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(int, taken);
        post(QDate(2026, 1, 1), {{"6101", "A0", 1}, {"2101", "", -1}});
        post(QDate(2026, 1, 15), {{"6101", "A0", 2}, {"2101", "", -2}});
        post(QDate(2026, 1, 31), {{"6101", "A0", 3}, {"2101", "", -3}});
        // The day after January's end lies in none of the ranges; it would be counted if the upper
        // end reached too far.
        post(QDate(2026, 2, 1), {{"6101", "A0", 4}, {"2101", "", -4}});
        SyncVouchers(from, to);
        QCOMPARE(count(bdb, "ACJRN"), taken);
        QCOMPARE(port->lastMessage(), taken == 0 ? QStringLiteral("无任何资料可供记帐")
                                                 : QStringLiteral("记帐完毕, 共 %1 笔").arg(taken));
    }

    // A worker process dies inside a transfer, at the stage given; the
    // next run leaves one B voucher per A voucher and B's totals right.
    void killedTransferRerun_data()
    {
        QTest::addColumn<QString>("stage");
        QTest::addColumn<int>("killAt");
        // The worker dies at the second voucher: the first is complete in both books, the second
        // in neither.
        QTest::newRow("both written, none committed") << QStringLiteral("written") << 2;
        // The gap between the two commits: B has the second voucher while A does not know its
        // number. The next run has to find that copy and link it, not write another.
        QTest::newRow("B committed, A not") << QStringLiteral("bcommitted") << 2;
        QTest::newRow("B committed on the first voucher") << QStringLiteral("bcommitted") << 1;
        QTest::newRow("B committed, a twin follows") << QStringLiteral("bcommitted") << 4;
    }
    void killedTransferRerun()
    {
        QFETCH(QString, stage);
        QFETCH(int, killAt);
        QStringList numbers;
        for (int i = 1; i <= 4; ++i)
            numbers << post(QDate(2026, 1, 5), {{"6101", "A0", 10.0 * i}, {"2101", "", -10.0 * i}});
        // A fifth, equal to the fourth: never taken for the fourth's copy.
        numbers << post(QDate(2026, 1, 5), {{"6101", "A0", 40}, {"2101", "", -40}});
        // Releases the books for the worker; they are opened again after its end, so the counts
        // below read what it really committed.
        Database::releaseAll();
        QProcess p;
        p.start(qwtest::WorkerProgram("qw_secondbookworker"),
                {"run", "kill", root->root(), "2026", stage, QString::number(killAt)});
        QVERIFY(p.waitForFinished(60000));
        // The expected end of a worker killed at its stage; any other code means that it did not
        // die there and the case proves nothing.
        QVERIFY2(p.exitCode() == 9, p.readAllStandardOutput() + p.readAllStandardError());
        db = root->yearDb();
        bdb = Database::open(bYearDir());
        // Killed before the commit, the voucher at killAt is missing: 2 - 1 = 1. Killed after it,
        // that voucher is there: 2, 1 or 4.
        QCOMPARE(count(bdb, "ACJRN"), stage == QLatin1String("written") ? killAt - 1 : killAt);

        SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        QCOMPARE(count(bdb, "ACJRN"), 5);
        QSet<QString> bNumbers;
        for (const QString& n : numbers) {
            const QString b = aHeader(n, "B_JRN_NO").toString();
            QVERIFY(!b.isEmpty());
            bNumbers.insert(b);
            // Linking a copy found in B has to leave the voucher settled, with no replacement
            // asked for.
            QCOMPARE(aHeader(n, "B_FLAG").toBool(), false);
        }
        // A set drops duplicates, so five entries mean that no two vouchers in A point to the same
        // copy, the equal fourth and fifth included.
        QCOMPARE(bNumbers.size(), 5);
        // 10 + 20 + 30 + 40 + 40. A voucher copied twice would raise the sum, a lost one lower it.
        QCOMPARE(column(bdb, "ACSBJ", Cond::eq("SBJ_NO", "6101"), "ND_AMT01"), 140.0);
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());
    }

    // Another workstation saves vouchers in B while the batch copies: no
    // number and no month sequence twice.
    void secondWorkstationInB()
    {
        for (int i = 1; i <= 30; ++i)
            post(QDate(2026, 1, 9), {{"6101", "A0", double(i)}, {"2101", "", -double(i)}});
        Database::releaseAll();
        QProcess p;
        p.start(qwtest::WorkerProgram("qw_secondbookworker"), {"run", "bsave", root->root(), "2026", "30"});
        QByteArray out;
        // The worker reports READY and then waits for GO. Both sides have their databases open by
        // then, so the saving and the copying overlap instead of one finishing while the other
        // still starts.
        QVERIFY(qwtest::WaitForWorker(p, out, "READY"));
        db = root->yearDb();
        bdb = Database::open(bYearDir());
        p.write("GO\n");
        const auto r = SyncVouchers(QDate(2026, 1, 1), QDate(2026, 1, 31));
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(r.transferred, 30);
        // 30 copies and 30 vouchers saved by the worker; none may be lost when both sides write at
        // once.
        QCOMPARE(count(bdb, "ACJRN"), 60);
        const ResultSet seq = Query(bdb, "ACJRN").select({"MON_NO"}).distinct().exec();
        // 60 vouchers with 60 different sequences, and a counter that stands at 60: no sequence
        // was given out twice and the counter did not run ahead.
        QCOMPARE(seq.size(), 60);
        QCOMPARE(Query(bdb, "SYSPARM").select({"MON_NO1"}).scalar().toInt(), 60);
        QCOMPARE(bookstest::ledgerDifferences(bdb), QString());
    }
};

// Runs on a QCoreApplication, without a graphical platform; the event loop and QProcess need no
// more.
QTEST_GUILESS_MAIN(TestSecondBook)
#include "tst_secondbook.moc"
