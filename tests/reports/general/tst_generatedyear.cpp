// A generated year (random balanced vouchers of four lines over many accounts
// and departments, some in red ink, some unapproved) saved through the
// voucher write service, then some approved and some withdrawn from approval
// one by one and in a batch: the trial balance, the detail ledger and the general
// ledger must equal sums made here from the generated lines alone, for whole
// and broken months.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/general/DetailLedger.h"
#include "reports/general/GeneralLedger.h"
#include "reports/general/TrialBalance.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"
#include "vouchers/VoucherStatus.h"
#include "vouchers/ledger/VoucherWriter.h"
#include "vouchers/support_books.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>

using namespace qw;

namespace {

// One voucher line as the test remembers it, beside what the service stored. The sign of the
// amount chooses the side, positive for debit and negative for credit. Red ink keeps the side but
// turns the effect round: an amount of -50 in red lowers the credit sum by 50 and raises the
// balance by 50.
struct GenLine {
    QDate date;
    QString account;
    double amount = 0;
    bool red = false;
    // First the state given at saving; initTestCase() overwrites it with the final state once the
    // approvals have been changed.
    bool approved = true;
    QString number;
};

constexpr int kVouchers = 400;

// Thirty accounts, six under each of the main accounts 1101 to 1105: 0 gives 110101, 7 gives
// 110202 and 29 gives 110506.
QString accountOf(int i) { return QStringLiteral("%1%2").arg(1101 + i / 6).arg(i % 6 + 1, 2, 10, QLatin1Char('0')); }

// Debit minus credit of a line: red ink counts against its own side.
double effect(const GenLine& l) { return l.red ? -l.amount : l.amount; }

} // namespace

// initTestCase() saves the random vouchers and keeps a copy of each line in `lines`, then changes
// some approvals in the books and in the copy alike. From there on the data stay as they are: each
// test builds one report into a work table, works out the same figures from `lines` through
// sums(), and compares. Nothing expected is read back from the books, so an error in the write
// service shows as well as one in a report.
class TstGeneratedYear : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::unique_ptr<qwtest::TestPort> port;
    // Kept in the order of saving, which is also date order. The detail ledger test relies on this
    // for its running balance, so the list must not be sorted otherwise.
    std::vector<GenLine> lines;
    TablePtr work, master, rows;

    // Debit and credit of the period per account prefix, and the balance before it.
    struct Sums {
        double debit = 0, credit = 0, before = 0;
    };
    // The prefix decides the level: "1101" gathers its six sub-accounts, "110101" is one account.
    // Both bounds belong to the period.
    Sums sums(const QString& prefix, const QDate& b, const QDate& e, bool approvedOnly) const
    {
        Sums s;
        for (const GenLine& l : lines) {
            if (!l.account.startsWith(prefix))
                continue;
            if (l.date < b) {
                // Approval is not asked here: the opening counts unapproved lines even when
                // approvedOnly is set, and that option limits the movements of the period alone.
                // The reports are expected to do the same.
                s.before += effect(l);
            } else if (l.date <= e && (l.approved || !approvedOnly)) {
                (l.amount > 0 ? s.debit : s.credit) += l.amount > 0 ? effect(l) : -effect(l);
            }
        }
        return s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        root = std::make_unique<qwtest::TestDataRoot>();
        port = std::make_unique<qwtest::TestPort>();
        MainlandMode = true;
        AmountDecimals = 2;
        const auto db = root->yearDb();
        for (int i = 0; i < 30; ++i) {
            // The main account is inserted ahead of the first of its six sub-accounts, which makes
            // 5 + 30 = 35 accounts in the chart.
            if (i % 6 == 0)
                InsertRow(db, "ACSBJ", {{"SBJ_NO", accountOf(i).left(4)}, {"IS_DEBIT", true}});
            InsertRow(db, "ACSBJ", {{"SBJ_NO", accountOf(i)}, {"IS_DEBIT", true}});
        }
        // The fixed seed gives the same vouchers in each run, so a failure can be repeated. One
        // more draw, or draws in another order, changes all data after it.
        QRandomGenerator rng(19);
        VoucherWriter w;
        for (int v = 0; v < kVouchers; ++v) {
            VoucherData d;
            // Integer division spreads 400 vouchers over 365 days: voucher 0 falls on 1 January
            // and voucher 399 on day 364 after it, 31 December. The step is below one day, so no
            // date stays without a voucher.
            const QDate date = QDate(2026, 1, 1).addDays(v * 365 / kVouchers);
            const bool approved = v % 7 != 3;
            d.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"CLSFLD", approved}});
            // Two pairs of lines; now and then a pair in red ink, both its lines, so the voucher stays balanced.
            std::vector<GenLine> mine;
            for (int pair = 0; pair < 2; ++pair) {
                // Whole cents from 0.01 to 9,999.99, which fits the two decimals set above.
                const double x = double(rng.bounded(1, 1000000)) / 100;
                const bool red = pair == 1 && v % 11 == 5;
                mine.push_back({date, accountOf(int(rng.bounded(30))), x, red, approved, QString()});
                mine.push_back({date, accountOf(int(rng.bounded(30))), -x, red, approved, QString()});
            }
            for (const GenLine& l : mine)
                d.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"DEP_NO", QString::number(v % 3)}, {"JRAMT", l.amount},
                                    {"FORCE_DC", l.red}}),
                                   {}});
            // The number is known only after saving. It goes into the copies because the approval
            // changes and the detail ledger comparison find their vouchers by it.
            const QString no = w.saveNew(d).number;
            for (GenLine& l : mine) {
                l.number = no;
                lines.push_back(l);
            }
        }
        // Approval changes after saving: every fourth unapproved voucher in one
        // batch, every ninth approved one withdrawn and some approved again.
        DeleteRows(root->companyDb(), "VGPASS", Cond::eq("USER_NAME", CurrentUserName));
        // The rights row is put in place before the approval calls below, with every position of
        // both strings set. Any earlier row of the user was deleted first, so one row remains.
        InsertRow(root->companyDb(), "VGPASS",
                  {{"USER_NAME", CurrentUserName}, {"PRIGHTS", QString(250, '1')}, {"RIGHTS1", QString(250, '1')}});
        // The four lines of a voucher share a number and fall together into one entry. The map
        // runs in the order of the numbers, so the choice by position below is the same in each
        // run.
        QMap<QString, bool> approval;
        for (const GenLine& l : lines)
            approval.insert(l.number, l.approved);
        QStringList batch;
        int n = 0;
        for (auto it = approval.begin(); it != approval.end(); ++it, ++n) {
            // The position counts all vouchers, approved or not. One goes into the batch when it
            // is unapproved and its position is a multiple of four.
            if (!it.value() && n % 4 == 0) {
                batch << it.key();
                it.value() = true;
            } else if (it.value() && n % 9 == 0) {
                // The second argument is the state the voucher has, the third the state it is to
                // get; the approval further down passes them the other way round.
                QVERIFY(SetVoucherApproval(it.key(), true, false));
                it.value() = false;
                // Among the multiples of nine these are the even ones: an approved voucher at
                // position 18 is withdrawn and approved again, one at position 9 stays withdrawn.
                if (n % 2 == 0) {
                    QVERIFY(SetVoucherApproval(it.key(), false, true));
                    it.value() = true;
                }
            }
        }
        // With an empty batch the comparison below would be 0 against 0 and prove nothing.
        QVERIFY(!batch.isEmpty());
        QCOMPARE(ApproveVouchers(batch), int(batch.size()));
        // The copies take over the final state; without this the approved-only figures would be
        // expected from the flags at saving.
        for (GenLine& l : lines)
            l.approved = approval.value(l.number);
        QCOMPARE(bookstest::unapprovedDifferences(db), QString());
        work = std::make_unique<Table>(nullptr, QString());
        master = std::make_unique<Table>(nullptr, QString());
        rows = std::make_unique<Table>(nullptr, QString());
    }
    void cleanupTestCase()
    {
        work.reset();
        master.reset();
        rows.reset();
        port.reset();
        root.reset();
    }

    void trialBalanceEqualsTheLines_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("approvedOnly");
        QTest::newRow("the year") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << false;
        QTest::newRow("the year, approved only") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << true;
        // Both ends lie inside a month, so the figures cannot be made up of whole month totals.
        QTest::newRow("broken months") << QDate(2026, 3, 10) << QDate(2026, 8, 20) << false;
        QTest::newRow("broken months, approved only") << QDate(2026, 3, 10) << QDate(2026, 8, 20) << true;
        // A single voucher falls on this day, number 181 in the loop: 181 * 365 / 400 is 165 days
        // after 1 January.
        QTest::newRow("one day, approved only") << QDate(2026, 6, 15) << QDate(2026, 6, 15) << true;
    }
    void trialBalanceEqualsTheLines()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(bool, approvedOnly);
        TrialBalanceOptions o;
        o.begin = begin;
        o.end = end;
        o.level = 7;
        o.includeUnapproved = !approvedOnly;
        TrialBalanceBuilder(*work, "_F3F2").build(o);
        int listed = 0;
        for (work->first(); !work->eof(); work->next()) {
            const QString acc = work->field("SBJ_NO").asString().trimmed();
            if (acc.isEmpty())
                continue;
            ++listed;
            const Sums s = sums(acc, begin, end, approvedOnly);
            // The balance is taken as debit less credit, so it does not matter on which side the
            // report shows it. The closing below is read in the same way.
            const double opening = work->field("L_JRAMT").asFloat() - work->field("L_DRAMT").asFloat();
            const double closing = work->field("Y_JRAMT").asFloat() - work->field("Y_DRAMT").asFloat();
            // Half a cent: enough for the rounding of summed doubles, while a difference of one
            // cent still fails.
            QVERIFY2(std::fabs(opening - s.before) < 0.005, qPrintable(acc));
            QVERIFY2(std::fabs(work->field("M_JRAMT").asFloat() - s.debit) < 0.005, qPrintable(acc));
            QVERIFY2(std::fabs(work->field("M_DRAMT").asFloat() - s.credit) < 0.005, qPrintable(acc));
            QVERIFY2(std::fabs(closing - (s.before + s.debit - s.credit)) < 0.005, qPrintable(acc));
        }
        // Each account of the chart, 30 and their 5 main accounts. Without this count an empty
        // table would pass the loop above.
        QCOMPARE(listed, 35);
    }

    // The busiest account's ledger: every line once, in order, each balance the running sum.
    void detailLedgerEqualsTheLines()
    {
        QHash<QString, int> count;
        for (const GenLine& l : lines)
            ++count[l.account];
        QString busiest;
        // On a tie the winner depends on the order of the hash, which may change between runs. The
        // expected rows are made for whichever account was chosen, so the result does not.
        for (auto it = count.cbegin(); it != count.cend(); ++it)
            if (busiest.isEmpty() || it.value() > count[busiest])
                busiest = it.key();
        DetailLedgerOptions o = DetailLedgerOptions::defaults(QDate(2026, 1, 1));
        o.begin = QDate(2026, 4, 1);
        o.end = QDate(2026, 9, 30);
        o.accountFrom = o.accountTo = busiest;
        DetailLedgerBuilder(*master, *rows).build(o);

        QStringList expected, got;
        double running = sums(busiest, o.begin, o.end, false).before;
        for (const GenLine& l : lines) {
            if (l.account != busiest || l.date < o.begin || l.date > o.end)
                continue;
            running += effect(l);
            expected << QStringLiteral("%1 %2").arg(l.number).arg(running, 0, 'f', 2);
        }
        rows->setRange({busiest}, {busiest});
        for (rows->first(); !rows->eof(); rows->next()) {
            // The opening row has no voucher number and the totals are marked TOT; what remains is
            // one row per voucher line.
            if (rows->field("JRN_NOBak").asString().isEmpty() || rows->field("FLAG").asString().trimmed() == "TOT")
                continue;
            const double shown = rows->field("L_JRAMT").asFloat();
            // The balance is stored without its sign and F_DeBit names the side: 120.00 with "贷"
            // is -120.00 here.
            const double balance = rows->field("F_DeBit").asString() == QStringLiteral("贷") ? -shown : shown;
            got << QStringLiteral("%1 %2").arg(rows->field("JRN_NOBak").asString()).arg(balance, 0, 'f', 2);
        }
        rows->cancelRange();
        QVERIFY(expected.size() > 20);
        QCOMPARE(got, expected);
    }

    // Each main account's month rows: the month's debit and credit and the balance after it.
    void generalLedgerEqualsTheLines_data()
    {
        QTest::addColumn<QDate>("begin");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<bool>("approvedOnly");
        QTest::newRow("the year") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << false;
        QTest::newRow("the year, approved only") << QDate(2026, 1, 1) << QDate(2026, 12, 31) << true;
        QTest::newRow("broken months") << QDate(2026, 2, 10) << QDate(2026, 7, 20) << false;
        QTest::newRow("whole months from March") << QDate(2026, 3, 1) << QDate(2026, 10, 31) << false;
    }
    void generalLedgerEqualsTheLines()
    {
        QFETCH(QDate, begin);
        QFETCH(QDate, end);
        QFETCH(bool, approvedOnly);
        GeneralLedgerOptions o = GeneralLedgerOptions::defaults(QDate(2026, 1, 1));
        o.begin = begin;
        o.end = end;
        o.level = 1;
        o.includeUnapproved = !approvedOnly;
        // The tables change places against the detail ledger: this builder takes the one read
        // below first.
        GeneralLedgerBuilder(*rows, *master).build(o);
        for (int main = 1101; main <= 1105; ++main) {
            const QString group = QString::number(main);
            QStringList expected, got;
            double balance = sums(group, begin, end, false).before;
            // Counting month numbers works because both dates lie in the same year.
            for (int m = begin.month(); m <= end.month(); ++m) {
                // The first and last month are cut to the period: for 10 February to 20 July,
                // February starts on the 10th and July ends on the 20th.
                const QDate from = std::max(begin, QDate(2026, m, 1));
                const QDate to = std::min(end, QDate(2026, m, QDate(2026, m, 1).daysInMonth()));
                const bool hasLines = std::any_of(lines.begin(), lines.end(), [&](const GenLine& l) {
                    return l.account.startsWith(group) && l.date >= from && l.date <= to && (l.approved || !approvedOnly);
                });
                // A month without lines is expected to have no row. The test asks for lines and
                // not for a zero sum, as lines that cancel out still give one.
                if (!hasLines)
                    continue;
                const Sums s = sums(group, from, to, approvedOnly);
                balance += s.debit - s.credit;
                expected << QStringLiteral("%1 %2 %3 %4").arg(m).arg(s.debit, 0, 'f', 2).arg(s.credit, 0, 'f', 2)
                                .arg(balance, 0, 'f', 2);
            }
            rows->setRange({group}, {group});
            for (rows->first(); !rows->eof(); rows->next()) {
                if (rows->field("DSP_NAME").asString().trimmed() != QString::fromUtf8(kGlMonthCaption))
                    continue;
                const double shown = rows->field("L_JRAMT").asFloat();
                const double bal = rows->field("F_DeBit").asString() == QStringLiteral("贷") ? -shown : shown;
                got << QStringLiteral("%1 %2 %3 %4")
                           .arg(rows->field("Month").asString().left(2).toInt())
                           .arg(rows->field("C_JRAMT").asFloat(), 0, 'f', 2)
                           .arg(rows->field("D_JRAMT").asFloat(), 0, 'f', 2)
                           .arg(bal, 0, 'f', 2);
            }
            rows->cancelRange();
            // The shortest period above spans six months, so fewer than five rows would mean that
            // the generated data no longer cover the accounts.
            QVERIFY2(expected.size() >= 5, qPrintable(group));
            QCOMPARE(got, expected);
        }
    }
};

QTEST_GUILESS_MAIN(TstGeneratedYear)
#include "tst_generatedyear.moc"
