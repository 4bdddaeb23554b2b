// The voucher maintenance tools on a small year worked out by hand: the gap
// list, renumbering, date corrections, account replacement and batch
// deletion; after each the stored totals equal their recomputation, and a
// failure half-way leaves every voucher whole.
#include "frame/rules/AppErrors.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "support_voucherfixture.h"
#include "vouchers/VoucherMaintenance.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// A voucher of two lines on department A0 under the number asked for.
QString save(const QString& number, const QString& debit, double amount, const QString& kind = "O",
             const QVariantMap& items = {}, bool approved = false)
{
    // A number reads as two digits of year, two of month, two of day and a three-digit sequence:
    // 260301003 is the third of 1 March. The year is fixed at 2026, so a number has to begin with
    // 26 or its date would disagree with it.
    const QDate date(2026, number.mid(2, 2).toInt(), number.mid(4, 2).toInt());
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_NO", number}, {"JRN_DA", date}, {"ADJUST", kind}, {"CLSFLD", approved}});
    VoucherLineData a, b;
    a.fields = VoucherLine::fromRecord({{"SBJ_NO", debit}, {"JRAMT", amount}, {"DEP_NO", "A0"}});
    // Only the first line receives items, so a voucher saved with I_NAME01 has two rows in ACJRM
    // but one in ACJRMA.
    a.items = VoucherLineItems::fromRecord(items);
    // The second line takes the opposite amount on 2101, which makes the voucher balance: 50 on
    // the debit account gives -50 here.
    b.fields = VoucherLine::fromRecord({{"SBJ_NO", "2101"}, {"JRAMT", -amount}, {"DEP_NO", "A0"}});
    v.lines = {a, b};
    // Returns the number as the writer stored it, so callers can check that the one they asked for
    // was kept.
    return VoucherWriter().saveNew(v).number;
}

// Counts rows by voucher number in whichever table is named; 0 in ACJRN, ACJRM and ACJRMA together
// shows that a voucher has gone entirely.
int count(const std::shared_ptr<Database>& db, const QString& table, const QString& number)
{
    return Query(db, table).count().where(Cond::eq("JRN_NO", number)).scalar().toInt();
}

} // namespace

// Qt Test runs init and cleanup around each test, and around each row of a data-driven one, so a
// test may use any number without meeting vouchers of the one before.
class TstVoucherMaintenance : public VoucherCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openBooks(); }
    void cleanup() { closeYear(); }

    // The first voucher counts from sequence 0 of its own day; a new day
    // starts again at 1; a month starts a new row of the grid.
    void gapsOfTheYear()
    {
        // 1 March stores 3, 4 and 7, which leaves 1, 2, 5 and 6 open. 2 March lacks 1, 5 March
        // lacks 1 to 3 and 1 April lacks 1 and 2, ten gaps in all. Nothing is expected after a
        // day's highest number.
        for (const char* no : {"260301003", "260301004", "260301007", "260302002", "260305004", "260401003"})
            QCOMPARE(save(QString::fromLatin1(no), "6101", 10), QString::fromLatin1(no));
        const QStringList gaps = FindVoucherGaps();
        QCOMPARE(gaps, QStringList({"260301001", "260301002", "260301005", "260301006", "260302001", "260305001",
                                    "260305002", "260305003", "260401001", "260401002"}));
        const QList<QStringList> rows = VoucherGapRows(gaps);
        // March's eight gaps take two rows, five and three; the first row mixes 1 and 2 March.
        // April begins its own row although the second still has room.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].size(), 5);
        QCOMPARE(rows[1], QStringList({"260305001", "260305002", "260305003"}));
        QCOMPARE(rows[2], QStringList({"260401001", "260401002"}));
        // No gaps still gives one empty row, not an empty list.
        QCOMPARE(VoucherGapRows({}), QList<QStringList>({QStringList()}));
        Table work(nullptr, QString());
        QCOMPARE(BuildVoucherGapTable(work, rows), 3);
        work.first();
        // The grid's columns count from 00, so NO04 is the fifth cell of the first row.
        QCOMPARE(work.field("NO04").asString(), QString("260302001"));
    }

    void renumberWithinTheDate()
    {
        const QString no = save("260301003", "110102", 50, "O", {{"I_NAME01", "abc"}});
        // Read before renumbering, because the month number has to survive the change of JRN_NO
        // and is compared again below.
        const int monNo = Query(db, "ACJRN").select({"MON_NO"}).where(Cond::eq("JRN_NO", no)).scalar().toInt();
        // Occupies sequence 005, which the refusal further down needs as its taken target.
        save("260301005", "6101", 10);
        QCOMPARE(RenumberVoucher(no, "007"), QString("260301007"));
        QCOMPARE(count(db, "ACJRN", no), 0);
        QCOMPARE(count(db, "ACJRM", "260301007"), 2);
        QCOMPARE(count(db, "ACJRMA", "260301007"), 1);
        QCOMPARE(Query(db, "ACJRN").select({"MON_NO"}).where(Cond::eq("JRN_NO", "260301007")).scalar().toInt(), monNo);
        QCOMPARE(ledgerDifferences(db), QString());
        // Renumbering a voucher to the number it already has is no error: it returns an empty
        // string, whereas a taken target or a missing source throws.
        QCOMPARE(RenumberVoucher("260301007", "007"), QString());
        QVERIFY_THROWS_EXCEPTION(EAppErr, RenumberVoucher("260301007", "005"));
        QVERIFY_THROWS_EXCEPTION(EAppErr, RenumberVoucher("260301009", "010"));
    }

    void renumberMessages()
    {
        save("260301003", "6101", 10);
        save("260301005", "6101", 10);
        try {
            RenumberVoucher("260301003", "005");
            QFAIL("renumbered onto a stored voucher");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), QStringLiteral("替换后之凭证号码已存在  "));
        }
        try {
            // 006 is free, so the missing source is the only reason left for the refusal.
            RenumberVoucher("260301004", "006");
            QFAIL("renumbered a missing voucher");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), QStringLiteral("欲替换之凭证号码不存在  "));
        }
    }

    void dateCorrections_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("newNumber");
        QTest::addColumn<bool>("acrossYears");
        // No row's target day holds a voucher yet, so the moved one takes sequence 001 there.
        QTest::newRow("another day") << QDate(2026, 3, 20) << "260320001" << false;
        QTest::newRow("another month") << QDate(2026, 5, 2) << "260502001" << false;
        QTest::newRow("next year") << QDate(2027, 1, 15) << "270115001" << true;
    }
    void dateCorrections()
    {
        QFETCH(QDate, date);
        QFETCH(QString, newNumber);
        QFETCH(bool, acrossYears);
        // The 2027 books are opened for every row, also those that stay in 2026, so that both
        // ledgers can be recomputed at the end.
        const QString dir = root->addYear(2027);
        const auto next = Database::open(dir);
        bookstest::addCommonChart(next);
        const QString no = save("260305001", "110102", 80, "O", {{"I_NAME01", "abc"}});
        const DateCorrection c = CorrectVoucherDate(no, date);
        QCOMPARE(c.oldNumber, no);
        QCOMPARE(c.newNumber, newNumber);
        QCOMPARE(c.acrossYears, acrossYears);
        QCOMPARE(count(db, "ACJRN", no), 0);
        QCOMPARE(count(db, "ACJRM", no), 0);
        QCOMPARE(count(db, "ACJRMA", no), 0);
        const auto target = acrossYears ? next : db;
        QCOMPARE(count(target, "ACJRM", newNumber), 2);
        QCOMPARE(count(target, "ACJRMA", newNumber), 1);
        QCOMPARE(Query(target, "ACJRM").select({"JRN_DA"}).where(Cond::eq("JRN_NO", newNumber)).scalar().toDate(), date);
        // The totals follow the month only when it changes.
        QCOMPARE(monthTotal(db, "110102", 3, true), date.month() == 3 && !acrossYears ? 80.0 : 0.0);
        QCOMPARE(monthTotal(target, "110102", date.month(), true), 80.0);
        // The last argument picks the side: false reads the credit total, which is kept positive,
        // so the line of -80 shows as 80.
        QCOMPARE(deptTotal(target, "2101", "A0", date.month(), false), 80.0);
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(ledgerDifferences(next), QString());
    }

    void dateCorrectionRefusals()
    {
        const QString no = save("260305001", "6101", 80);
        try {
            // The voucher's own date is refused as an error, unlike renumbering to the same
            // number, which returns quietly.
            CorrectVoucherDate(no, QDate(2026, 3, 5));
            QFAIL("moved to its own date");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), QStringLiteral("更正后之凭证日期不正确或未开帐  "));
        }
        // No year folder 2028.
        QVERIFY_THROWS_EXCEPTION(EAppErr, CorrectVoucherDate(no, QDate(2028, 1, 2)));
        try {
            CorrectVoucherDate("260305009", QDate(2026, 3, 6));
            QFAIL("moved a missing voucher");
        } catch (const EAppErr& e) {
            QCOMPARE(e.message(), QStringLiteral("欲更正之凭证号码不存在  "));
        }
        QCOMPARE(count(db, "ACJRM", no), 2);
    }

    // The next year lacks the voucher's expense account: posting there fails
    // half-way, and neither year keeps any part of the move.
    void failedMoveLeavesTheVoucherWhole()
    {
        const auto next = Database::open(root->addYear(2027));
        bookstest::addCommonChart(next);
        // 2101 is the account of the credit line; the voucher's other account, 6101, is not
        // removed from the 2027 chart.
        DeleteRows(next, "ACSBJ", Cond::eq("SBJ_NO", "2101"));
        const QString no = save("260305001", "6101", 80);
        QVERIFY_THROWS_EXCEPTION(EAppErr, CorrectVoucherDate(no, QDate(2027, 2, 1)));
        QCOMPARE(count(db, "ACJRM", no), 2);
        QCOMPARE(count(db, "ACJRN", no), 1);
        QCOMPARE(rowCount(next, "ACJRN"), 0);
        QCOMPARE(rowCount(next, "ACJRM"), 0);
        QCOMPARE(monthTotal(db, "6101", 3, true), 80.0);
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(ledgerDifferences(next), QString());
    }

    // Months 3 to 5: lines and totals of February and June stay on the old account.
    void replaceOverAMonthRange()
    {
        // March and 31 May lie on the edges of the range, February and June just outside it, so an
        // error of one month at either end shows up.
        for (const char* no : {"260210001", "260310001", "260531001", "260601001"})
            save(QString::fromLatin1(no), "6101", 100);
        // Budgets are set for one month inside the range and one outside, to show that the budget
        // moves by month as the totals do.
        Update(db, "ACBGM").set("BGR_AMT03", 500.0).set("BGR_AMT06", 600.0)
            .where(Cond::eq("SBJ_NO", "6101") && Cond::eq("DEP_NO", "A0")).exec();
        QCOMPARE(ReplaceVoucherAccount("6101", "6102", 3, 5), 2);
        QCOMPARE(Query(db, "ACJRM").count().where(Cond::eq("SBJ_NO", "6102")).scalar().toInt(), 2);
        // SBJ4_NO has to follow SBJ_NO. The amount 100 selects the debit line, since the other
        // line holds -100.
        QCOMPARE(Query(db, "ACJRM").select({"SBJ4_NO"}).where(Cond::eq("JRN_NO", "260310001") && Cond::eq("JRAMT", 100.0)).scalar().toString(), QString("6102"));
        for (int m : {3, 5}) {
            QCOMPARE(monthTotal(db, "6102", m, true), 100.0);
            QCOMPARE(monthTotal(db, "6101", m, true), 0.0);
            QCOMPARE(deptTotal(db, "6102", "A0", m, true), 100.0);
        }
        for (int m : {2, 6})
            QCOMPARE(monthTotal(db, "6101", m, true), 100.0);
        const auto budget = [&](const QString& a, const char* col) {
            return Query(db, "ACBGM").select({QString::fromLatin1(col)})
                .where(Cond::eq("SBJ_NO", a) && Cond::eq("DEP_NO", "A0")).scalar().toDouble();
        };
        QCOMPARE(budget("6102", "BGR_AMT03"), 500.0);
        QCOMPARE(budget("6101", "BGR_AMT03"), 0.0);
        QCOMPARE(budget("6101", "BGR_AMT06"), 600.0);
        QCOMPARE(ledgerDifferences(db), QString());
        // Replacing an account by itself changes nothing and reports 0 instead of throwing.
        QCOMPARE(ReplaceVoucherAccount("6101", "6101", 1, 12), 0);
    }

    // A parent or missing account would hold lines without totals: refused.
    void replaceRefusesParentAndMissingAccounts_data()
    {
        QTest::addColumn<QString>("account");
        // 1101 stands above 110102, the account these tests post to.
        QTest::newRow("parent") << "1101";
        QTest::newRow("missing") << "9999";
    }
    void replaceRefusesParentAndMissingAccounts()
    {
        QFETCH(QString, account);
        save("260310001", "6101", 100);
        QVERIFY_THROWS_EXCEPTION(EAppErr, ReplaceVoucherAccount("6101", account, 1, 12));
        QCOMPARE(Query(db, "ACJRM").count().where(Cond::eq("SBJ_NO", "6101")).scalar().toInt(), 1);
        QCOMPARE(monthTotal(db, "6101", 3, true), 100.0);
    }

    // Exactly the kind typed, and only unapproved vouchers.
    void batchDeletion()
    {
        const QString a = save("260301001", "110102", 10, "X", {{"I_NAME01", "abc"}});
        // Of the four vouchers only the first qualifies: this one is approved, the next has a
        // small x and the last is of kind O.
        const QString b = save("260301002", "6101", 20, "X", {}, true);
        const QString c = save("260301003", "6101", 30, "x");
        const QString d = save("260301004", "6101", 40, "O");
        // Blanks around the typed kind are ignored, but case is not.
        QCOMPARE(DeleteVouchersByKind(" X "), 1);
        QCOMPARE(count(db, "ACJRN", a), 0);
        QCOMPARE(count(db, "ACJRM", a), 0);
        QCOMPARE(count(db, "ACJRMA", a), 0);
        for (const QString& kept : {b, c, d})
            QCOMPARE(count(db, "ACJRM", kept), 2);
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(DeleteVouchersByKind("Z"), 0);
    }

    void cancelledDeletionKeepsTheRest()
    {
        save("260301001", "6101", 10, "X");
        save("260301002", "6101", 20, "X");
        // Set before the call, so the deletion is cancelled before the first voucher goes: 0 are
        // reported and both headers remain.
        port->cancelProgress = true;
        QCOMPARE(DeleteVouchersByKind("X"), 0);
        QCOMPARE(rowCount(db, "ACJRN"), 2);
    }
};

// The class is declared in a .cpp file, so the moc output must be included after it; without that
// its meta-object code would be missing at link time.
QTEST_MAIN(TstVoucherMaintenance)
#include "tst_vouchermaintenance.moc"
