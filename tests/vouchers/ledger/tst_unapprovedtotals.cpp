// The month totals of unapproved vouchers kept beside the posted ones: right
// after every path that changes a line or a voucher's approval, rebuilt by
// the system check, filled once in a year file an upgrade gave the table,
// and the approved-only trial balance read from them.
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "periodend/SystemCheck.h"
#include "reports/general/TrialBalance.h"
#include "support_ledgerfixture.h"
#include "vouchers/VoucherStatus.h"
#include "vouchers/ledger/UnapprovedTotals.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QtTest>
#include <cmath>
#include <functional>

using namespace qw;
using namespace ledgertest;

namespace {

using Action = std::function<void(const QString& u1, const QString& u2, const QString& p1)>;

// Goes through the line's record map and back, so a row of the test can name any field by its
// column and fromRecord turns the value into the typed member. The index is not checked: the
// voucher must have that line.
void setLine(VoucherData& d, int line, const char* field, const QVariant& value)
{
    QVariantMap row = d.lines[size_t(line)].fields.toRecord();
    row.insert(QString::fromLatin1(field), value);
    d.lines[size_t(line)].fields = VoucherLine::fromRecord(row);
}

// Loads the stored voucher, lets the callback alter it in memory and saves it through the same
// writer, as an editing window would. The result must still balance, or the save is refused.
void edit(const QString& no, const std::function<void(VoucherData&)>& change)
{
    VoucherWriter w;
    VoucherData d = w.load(no);
    change(d);
    w.saveChanged(d);
}

// Debit and credit of approved vouchers' lines of one account from b to e, from the lines.
QPair<double, double> approvedFromLines(const std::shared_ptr<Database>& db, const QString& account, const QDate& b,
                                        const QDate& e)
{
    // The approval mark is on the header, not on the line, so the approved numbers are gathered
    // before the lines are read.
    QSet<QString> approved;
    Query(db, "ACJRN").select({"JRN_NO", "CLSFLD"}).forEach([&](const QVariantList& r) {
        if (r.at(1).toBool())
            approved.insert(r.at(0).toString());
    });
    double d = 0, c = 0;
    Query(db, "ACJRM").select({"JRN_NO", "SBJ_NO", "JRN_DA", "JRAMT", "FORCE_DC"}).forEach([&](const QVariantList& r) {
        const QDate date = r.at(2).toDate();
        // The account is matched as a prefix, so a parent takes in its children: 1101 counts the
        // lines of 110101 and 110102. Both end dates belong to the period.
        if (!approved.contains(r.at(0).toString()) || !r.at(1).toString().startsWith(account) || date < b || date > e)
            return;
        // The sign of the stored amount picks the side, and FORCE_DC makes it count negatively
        // there. 100 adds 100 to the debits; 30 with FORCE_DC adds -30 to the debits, not 30 to
        // the credits; -30 with FORCE_DC adds -30 to the credits.
        const double a = r.at(3).toDouble(), v = r.at(4).toBool() ? -a : a;
        (a > 0 ? d : c) += a > 0 ? v : -v;
    });
    return {d, c};
}

} // namespace

// QtTest runs init and cleanup around each data row, so every action starts from a newly opened
// year and damage done by one row cannot reach the next.
class TstUnapprovedTotals : public LedgerCase {
    Q_OBJECT

    void grantApproval()
    {
        // Any row the user already has goes first, so that the full rights below are the only ones
        // found.
        DeleteRows(root->companyDb(), "VGPASS", Cond::eq("USER_NAME", CurrentUserName));
        InsertRow(root->companyDb(), "VGPASS",
                  {{"USER_NAME", CurrentUserName}, {"PRIGHTS", QString(250, '1')}, {"RIGHTS1", QString(250, '1')}});
    }
    QString postApproved(const QDate& date, const std::vector<L>& lines)
    {
        VoucherData v = voucher(date, lines);
        // Marked before the first save, so this voucher becomes approved without passing through
        // SetVoucherApproval.
        v.header.approved = true;
        return VoucherWriter().saveNew(v).number;
    }
    // The approved-only trial balance of every account against the lines.
    void compareTrialBalance(const QDate& b, const QDate& e)
    {
        Table work(nullptr, QString());
        TrialBalanceOptions o;
        o.begin = b;
        o.end = e;
        o.level = 7;
        o.includeUnapproved = false;
        TrialBalanceBuilder(work, "_F3F2").build(o);
        int listed = 0;
        for (work.first(); !work.eof(); work.next()) {
            const QString acc = work.field("SBJ_NO").asString().trimmed();
            if (acc.isEmpty())
                continue;
            ++listed;
            const auto [d, c] = approvedFromLines(db, acc, b, e);
            // Sums of doubles are compared to within half a cent. A failure here leaves only this
            // helper; the calling test runs on, though it is already marked failed.
            QVERIFY2(std::fabs(work.field("M_JRAMT").asFloat() - d) < 0.005, qPrintable(acc));
            QVERIFY2(std::fabs(work.field("M_DRAMT").asFloat() - c) < 0.005, qPrintable(acc));
        }
        // Without this an empty report would pass, since the loop would have compared nothing.
        QVERIFY(listed > 0);
    }

private Q_SLOTS:
    void init()
    {
        openYear();
        makeChart(db);
        grantApproval();
    }
    void cleanup() { closeYear(); }

    void keptRightAfterEveryPath_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("posted") << Action([](auto&, auto&, auto&) {});
        // The second argument is the approval the caller last saw, the third the one it wants; a
        // stale second argument is refused, as the row "approved twice" shows.
        QTest::newRow("approved") << Action([](const QString& u1, auto&, auto&) { QVERIFY(SetVoucherApproval(u1, false, true)); });
        QTest::newRow("approval withdrawn")
            << Action([](auto&, auto&, const QString& p1) { QVERIFY(SetVoucherApproval(p1, true, false)); });
        QTest::newRow("approved twice") << Action([](const QString& u1, auto&, auto&) {
            // The second from a dialog that showed it unapproved: refused.
            QVERIFY(SetVoucherApproval(u1, false, true));
            QVERIFY_THROWS_EXCEPTION(EEditConflict, SetVoucherApproval(u1, false, true));
        });
        QTest::newRow("batch approval")
            << Action([](const QString& u1, const QString& u2, auto&) { QCOMPARE(ApproveVouchers({u1, u2}), 2); });
        QTest::newRow("amount edited") << Action([](const QString& u1, auto&, auto&) {
            edit(u1, [](VoucherData& d) {
                // Both lines change together, 250 against -250, to keep the voucher balanced.
                setLine(d, 0, "JRAMT", 250.0);
                setLine(d, 1, "JRAMT", -250.0);
            });
        });
        QTest::newRow("account edited")
            << Action([](const QString& u1, auto&, auto&) { edit(u1, [](VoucherData& d) { setLine(d, 0, "SBJ_NO", "110102"); }); });
        QTest::newRow("department edited")
            << Action([](const QString& u1, auto&, auto&) { edit(u1, [](VoucherData& d) { setLine(d, 1, "DEP_NO", "B0"); }); });
        QTest::newRow("moved to another month by an edit") << Action([](const QString& u1, auto&, auto&) {
            edit(u1, [](VoucherData& d) { d.header.date = QDate(2026, 5, 2); });
        });
        QTest::newRow("line added and line deleted") << Action([](auto&, const QString& u2, auto&) {
            edit(u2, [](VoucherData& d) {
                d.lines.erase(d.lines.begin());
                // Takes the place of the erased 110101 line with the same 30 and the same
                // FORCE_DC, so the voucher still sums to zero while the amount changes account.
                d.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", "6101"}, {"DEP_NO", "A0"}, {"JRAMT", 30.0}, {"FORCE_DC", true}}), {}});
            });
        });
        // Approval arrives here through saveChanged, so the edit itself has to take the voucher's
        // amounts out of the unapproved totals.
        QTest::newRow("approved by an edit") << Action([](const QString& u1, auto&, auto&) {
            edit(u1, [](VoucherData& d) { d.header.approved = true; });
        });
        // u1 is unapproved; the writer refuses to delete an approved voucher.
        QTest::newRow("deleted") << Action([](const QString& u1, auto&, auto&) { VoucherWriter().remove(u1); });
        QTest::newRow("moved to another date")
            << Action([](const QString& u1, auto&, auto&) { VoucherWriter().moveToDate(u1, QDate(2026, 7, 9)); });
        // 110101 stands in all three vouchers, so approved and unapproved amounts have to move
        // alike.
        QTest::newRow("account replaced") << Action([](auto&, auto&, auto&) {
            QVERIFY(VoucherWriter().replaceAccount("110101", "110102", 1, 12) > 0);
        });
        QTest::newRow("totals damaged, system check 3") << Action([](auto&, auto&, auto&) {
            auto db = DataDatabase().get();
            // There is no condition, so the wrong amount lands in every row of the table.
            Update(db, "ACJRU").set("UN_D03", 12345.0).exec();
            // No voucher here has a line on 1201, so a recompute that only rewrote the accounts
            // found in the lines would leave this 7 standing.
            InsertRow(db, "ACJRU", {{"SBJ_NO", "1201"}, {"DEP_NO", "A0"}, {"UN_C09", 7.0}});
            SystemCheck().RecomputeTotals();
        });
    }
    void keptRightAfterEveryPath()
    {
        QFETCH(Action, action);
        // With u2 this gives 110101 in A0 an unapproved March debit of 100 - 30 = 70. The 40 of p1
        // is approved and must stay out of the unapproved totals.
        const QString u1 = post(QDate(2026, 3, 10), {{"110101", "A0", 100}, {"4101", "A1", -100}});
        const QString u2 = post(QDate(2026, 3, 20), {{"110101", "A0", 30, true}, {"4101", "A1", -30, true},
                                                     {"6101", "B0", 12.5}, {"2101", "", -12.5}});
        const QString p1 = postApproved(QDate(2026, 4, 1), {{"110101", "B0", 40}, {"2101", "", -40}});
        // Checked before the action, so that a later difference can be put down to the action.
        QCOMPARE(bookstest::unapprovedDifferences(db), QString());
        action(u1, u2, p1);
        // A failed QVERIFY inside the action returns only from the lambda, so the failure has to
        // be asked for here.
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ledgerDifferences(db), QString());
        compareTrialBalance(QDate(2026, 1, 1), QDate(2026, 12, 31));
        // Begins and ends inside a month, which whole month totals alone cannot answer. After the
        // batch approval, u1 of 10 March falls outside and u2 of 20 March inside.
        compareTrialBalance(QDate(2026, 3, 15), QDate(2026, 7, 5));
    }

    // An older year file gets the table from the upgrade: its first reader
    // fills it from the lines, whatever was posted into it meanwhile.
    void upgradedYearIsFilledOnce()
    {
        QVERIFY(!db->awaitsRebuild("ACJRU"));   // a new year file starts filled
        post(QDate(2026, 2, 3), {{"110101", "A0", 70}, {"4101", "A1", -70}});
        postApproved(QDate(2026, 2, 4), {{"110101", "A0", 5}, {"4101", "A1", -5}});
        // Dropping the table and upgrading from the catalogue puts the year in the state of an
        // older file: the table is there but still waits to be filled.
        db->dropTable("ACJRU");
        db->upgradeFromCatalogue();
        QVERIFY(db->awaitsRebuild("ACJRU"));
        // Posted while the table waits: the later fill must count these 9 once, neither missing
        // them nor adding them twice.
        post(QDate(2026, 2, 5), {{"6101", "B0", 9}, {"2101", "", -9}});
        compareTrialBalance(QDate(2026, 1, 1), QDate(2026, 12, 31));
        // Asked straight after the trial balance, so it is that reader, not the comparison below,
        // that is shown to have done the filling.
        QVERIFY(!db->awaitsRebuild("ACJRU"));
        QCOMPARE(bookstest::unapprovedDifferences(db), QString());
    }
};

QTEST_MAIN(TstUnapprovedTotals)
#include "tst_unapprovedtotals.moc"
