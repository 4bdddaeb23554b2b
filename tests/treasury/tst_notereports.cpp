// The note reports as worked by hand: payment slips line by line in
// display columns, ageing periods at their bounds, the funds estimate from
// monthly totals, the due-date tracking list and the detail lists with their
// day and grand totals.
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support_notefixture.h"
#include "treasury/NoteAgeing.h"
#include "treasury/NoteReports.h"
#include "treasury/PaymentSlips.h"

#include <QtTest>

using namespace qw;
using namespace notetest;

namespace {

// Rows of a work table as "field=value|..." texts of the fields named.
QStringList dumpNotereports(Table& t, const QStringList& fields)
{
    QStringList out;
    // Moves the table's own cursor and leaves it past the last row; callers go to first() or
    // last() before reading fields again.
    for (t.first(); !t.eof(); t.next()) {
        QStringList cells;
        for (const QString& f : fields) {
            const Field fd = t.field(f);
            // A null amount becomes an empty cell while a stored zero becomes 0.00, so the
            // expected rows can tell them apart.
            if (fd.dataType() == FieldType::Float)
                cells << (fd.isNull() ? QString() : QString::number(fd.asFloat(), 'f', 2));
            else if (fd.dataType() == FieldType::DateTime || fd.dataType() == FieldType::Date)
                cells << fd.asDate().toString("yyyy-MM-dd");
            else
                cells << fd.asString().trimmed();
        }
        out << cells.join('|');
    }
    return out;
}

} // namespace

// Each test stores a few notes, runs one report builder and compares the result with figures
// worked by hand. Most builders fill a work table, which dumpNotereports() turns into one text per
// row; ageing and funds return plain structures. Notes that must not count are mostly named X and
// carry amounts of their own, so a wrong selection shows up in the totals.
class TstNoteReports : public NoteCase {
    Q_OBJECT

    void setBankParameter(const QString& account) { Update(db, "ACCPAR").set("SBJ_1102", account).exec(); }

private Q_SLOTS:
    void init()
    {
        openBooks();
        // Main bank account of the books. The ageing list and the funds estimate take their bank
        // accounts from it.
        setBankParameter("1102");
        // A second vendor, for the slips that must change with the payee.
        InsertRow(db, "IVVDR", {{"VDR_NO", "V00002"}, {"VDR_AB", QStringLiteral("台塑")}, {"VDR_NAME", QStringLiteral("台塑公司")}});
        // The head of each payment slip prints these company details; they are kept in the company
        // database, not in the year's.
        Update(root->companyDb(), "SYSPAR")
            .set("CMPNAME", QStringLiteral("栖梧示范公司")).set("TEL", "02-1234").set("FAX", "02-5678")
            .set("ADDR", QStringLiteral("台北市")).exec();
    }
    void cleanup() { closeBooks(); }

    // --- payment slips ---------------------------------------------------

    void writeTextCountsDisplayColumnsAndNeverSplitsACharacter_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("pads to the column") << "" << 3 << "ab" << "   ab";
        // Two wide characters take columns 0-3, so column 4 follows directly without padding.
        QTest::newRow("after Chinese") << "中文" << 4 << "x" << "中文x";
        QTest::newRow("overwrites, keeps the rest") << "abcdef" << 1 << "XY" << "aXYdef";
        // Column 1 is the right half of 中. The whole character goes and a blank takes its left
        // half.
        QTest::newRow("cuts a wide character at the start") << "中文字" << 1 << "x" << " x文字";
        // Columns 0-2 are written, which takes 中 and the left half of 文; the right half of 文 turns
        // into a blank.
        QTest::newRow("cuts a wide character at the end") << "中文字" << 0 << "xyz" << "xyz 字";
        // One wide character replaces the two narrow ones in columns 2 and 3.
        QTest::newRow("wide over narrow") << "abcdef" << 2 << "中" << "ab中ef";
    }
    void writeTextCountsDisplayColumnsAndNeverSplitsACharacter()
    {
        QFETCH(QString, before);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, after);
        SlipText t;
        // The first write sets up the line, the second is the one under test.
        t.WriteText(0, 0, before);
        t.WriteText(0, column, text);
        QCOMPARE(t.line(0), after);
    }

    // Seven cheques of one vendor and one of another: two slips for the
    // first (six lines, then one and five empty), a third slip on a new page.
    void slipsBreakAfterSixChequesAndTwoSlipsAPage()
    {
        // Q001 to Q007 for 1,000 to 7,000, due on 1 to 7 March, all for the fixture's usual
        // vendor.
        for (int i = 1; i <= 7; ++i)
            addNotePay(QString("Q%1").arg(i, 3, 10, QChar('0')), 1000 * i, QDate(2026, 1, 5), QDate(2026, 3, i));
        addNotePay("Q008", 50, QDate(2026, 1, 5), QDate(2026, 4, 1), {{"VDR_NO", "V00002"}, {"VDR_AB", QStringLiteral("台塑")}});
        // Inside the number range but flagged as deleted, so it must not be collected.
        addNotePay("Q009", 60, QDate(2026, 1, 5), QDate(2026, 4, 1), {{"DEL_FLAG", true}});
        // Lies just past the upper bound Q099.
        addNotePay("Q100", 70, QDate(2026, 1, 5), QDate(2026, 4, 1));
        SlipText t;
        const QList<SlipCheque> cheques = CollectSlipCheques("Q001", "Q099");
        // Seven cheques of one vendor and Q008 of the other.
        QCOMPARE(cheques.size(), 8);
        QCOMPARE(WritePaymentSlips(t, cheques, QDate(2026, 5, 6)), 3);
        QCOMPARE(t.lineCount(), 25 + 24 + 25);
        // The index of the last line of each slip, not only of each page.
        QCOMPARE(t.pageEnds(), QList<int>({24, 48, 73}));
        // Only the line that opens the third slip asks for a new page.
        for (int i = 0; i < t.lineCount(); ++i)
            QCOMPARE(t.newPage(i), i == 49);
        QCOMPARE(t.line(0), QString(33, ' ') + QStringLiteral("付 款 签 回 单"));
        // Padding goes by display width: the company name has six characters but fills 12 of its
        // 60 columns.
        QCOMPARE(t.line(1), QStringLiteral("寄件人：") + DbcsPadRight(QStringLiteral("栖梧示范公司"), 60) + "  Tel:"
                                + DbcsPadRight("02-1234", 20) + " Fax:" + DbcsPadRight("02-5678", 20));
        QCOMPARE(t.line(2), QStringLiteral("地  址：") + DbcsPadRight(QStringLiteral("台北市"), 60) + QStringLiteral("列印日：2026/05/06"));
        QCOMPARE(t.line(8), QString("======== ======================== ========== ========== ============ ============="));
        // Slips in vendor order (by the text of the abbreviation).
        const bool taisuFirst = QString::compare(QStringLiteral("台塑"), QStringLiteral("中钢")) < 0;
        // Where the single-cheque slip starts: at 0 if its vendor sorts first, else after the two
        // slips of the other vendor, 25 + 24 = 49.
        const int one = taisuFirst ? 0 : 49;
        QCOMPARE(t.line(one + 4), QStringLiteral("受款人：台塑     V00002 公司台鉴"));
        QCOMPARE(t.line(one + 9), QStringLiteral("1102.02 ") + DbcsPadRight(QStringLiteral("科目110202"), 24)
                                      + " " + DbcsPadRight("Q008", 10) + " 2026/04/01 " + QString("50.00").rightJustified(12));
        // The five unused cheque lines are written as empty lines, so a slip keeps its length.
        for (int l = 10; l <= 14; ++l)
            QCOMPARE(t.line(one + l), QString());
        // The vendor with seven cheques: six on its first slip, one on the next.
        const int first = taisuFirst ? 25 : 0, second = taisuFirst ? 49 : 25;
        QVERIFY(t.line(first + 14).contains("Q006"));
        QVERIFY(t.line(second + 9).contains("Q007"));
        // With its thousands separator the amount has eight characters, so four blanks fill the 12
        // columns.
        QVERIFY(t.line(second + 9).endsWith("    7,000.00"));
        for (int l = 10; l <= 14; ++l)
            QCOMPARE(t.line(second + l), QString());
        QCOMPARE(t.line(first + 16), QString(9, ' ') + QStringLiteral("退 货 明 细") + QString(21, ' ') + QStringLiteral("其  他"));
    }

    // Three vendors with one cheque each: two slips on page 1 (the first with
    // an extra empty line), the third on page 2; the Taiwan calendar head.
    void threeSingleChequesAndTheTaiwanHead()
    {
        // Switches the slips to the Taiwan calendar and with it to the other column heading
        // compared below.
        UseRocYear = true;
        addNotePay("Q001", 10, QDate(2026, 1, 5), QDate(2026, 3, 1));
        // The abbreviations B and A run against the cheque numbers, so the order of the slips
        // shows which of the two decides.
        addNotePay("Q002", 20, QDate(2026, 1, 5), QDate(2026, 3, 1), {{"VDR_NO", "V00002"}, {"VDR_AB", "B"}});
        addNotePay("Q003", 30, QDate(2026, 1, 5), QDate(2026, 3, 1), {{"VDR_NO", "V00003"}, {"VDR_AB", "A"}});
        Table work(nullptr, QString());
        // Collects and writes in one call; the result is the number of slips, not of rows.
        QCOMPARE(BuildPaymentSlips(work, "Q001", "Q003", QDate(2026, 5, 6)), 3);
        const QStringList rows = dumpNotereports(work, {"DATA", "NEWFLAG"});
        // 25 + 24 + 25 lines, as each vendor gets a slip of full length even for one cheque.
        QCOMPARE(rows.size(), 74);
        QCOMPARE(rows[49], QStringLiteral("付 款 签 回 单|NEW"));   // trimmed by dumpNotereports
        // The extra line that makes the first slip of a page one line longer: no text and no page
        // flag.
        QCOMPARE(rows[24], QString("|"));
        QVERIFY(rows[2].contains(QStringLiteral(" 列印日：")));
        QCOMPARE(rows[7].section('|', 0, 0),
                 QStringLiteral("科目代号  科   目   名   称       支票号码   到 期 日     票据金额   签收人(盖 章)"));
        // A comes first although its cheque Q003 has the highest number.
        QVERIFY(rows[4].startsWith(QStringLiteral("受款人：A ")));
        QVERIFY(rows[25 + 4].startsWith(QStringLiteral("受款人：B ")));
        // An empty "to" reads nothing.
        QCOMPARE(BuildPaymentSlips(work, "Q001", "", QDate(2026, 5, 6)), 0);
        // The 74 rows of the earlier call are gone too: the table is emptied even when there is
        // nothing to write.
        QVERIFY(work.isEmpty());
    }

    // --- ageing ------------------------------------------------------------

    void ageBuckets_data()
    {
        // Days from the base date to the due date; overdue notes are negative and share period 0
        // with those due that day.
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("bucket");
        // Both ends of each inner period are listed, such as 8 and 14 for period 2, so a bound
        // moved by one day is caught.
        for (auto [d, b] : QList<QPair<int, int>>{{-30, 0}, {0, 0}, {1, 1}, {7, 1}, {8, 2}, {14, 2}, {15, 3}, {30, 3},
                                                  {31, 4}, {45, 4}, {46, 5}, {60, 5}, {61, 6}, {90, 6}, {91, 7}, {400, 7}})
            QTest::newRow(qPrintable(QString::number(d))) << d << b;
    }
    void ageBuckets()
    {
        QFETCH(int, days);
        QFETCH(int, bucket);
        QCOMPARE(NoteAgeBucket(days), bucket);
    }

    // Each receivable amount is a different power of two, so a sum tells exactly which notes went
    // into it.
    void ageingOfAnAccountAndOfTheMainAccount()
    {
        const QDate b(2026, 3, 1);
        addNoteRec("R1", 1, QDate(2026, 1, 1), b);                      // due today
        addNoteRec("R2", 2, QDate(2026, 1, 1), QDate(2026, 2, 20));     // overdue
        addNoteRec("R3", 4, QDate(2026, 1, 1), b.addDays(7));
        addNoteRec("R4", 8, QDate(2026, 1, 1), b.addDays(8));
        addNoteRec("R5", 16, QDate(2026, 1, 1), b.addDays(90));
        addNoteRec("R6", 32, QDate(2026, 1, 1), b.addDays(91));
        // X1 and X2 fall due within the first seven days but are deleted or no longer open. Either
        // would add its 64 or 128 to period 1.
        addNoteRec("X1", 64, QDate(2026, 1, 1), b.addDays(3), {{"DEL_FLAG", true}});
        addNoteRec("X2", 128, QDate(2026, 1, 1), b.addDays(3), {{"STATUS", 4}});
        // Held at the other bank, so it may appear only in the figures of the main account.
        addNoteRec("R7", 256, QDate(2026, 1, 1), b.addDays(3), {{"SBJ_NO", "110202"}});
        addNotePay("P1", 500, QDate(2026, 1, 1), b.addDays(14), {{"SBJ_NO", "110201"}});
        addNotePay("P2", 700, QDate(2026, 1, 1), b.addDays(15));   // bank 110202
        // A payable with status 1 is left out as well; its 900 would show in period 3.
        addNotePay("X3", 900, QDate(2026, 1, 1), b.addDays(15), {{"STATUS", 1}});

        // The main account comes first, followed by its two sub-accounts.
        const QList<AgeingAccount> accounts = AgeingAccounts();
        QCOMPARE(accounts.size(), 3);
        QCOMPARE(accounts[0].account, QString("1102"));
        QCOMPARE(accounts[0].name, QString("银行存款总帐"));
        QCOMPARE(accounts[2].account, QString("110202"));

        const NoteAges one = AnalyseNoteAges("110201", b);
        // Period 0 counts R1, due on the base date, and R2, already overdue. R3 at 7 days and R4
        // at 8 fall on either side of a bound, as do R5 at 90 and R6 at 91.
        QCOMPARE(QList<int>(one.receivable.count.begin(), one.receivable.count.end()), QList<int>({2, 1, 1, 0, 0, 0, 1, 1}));
        QCOMPARE(QList<double>(one.receivable.amount.begin(), one.receivable.amount.end()),
                 QList<double>({3, 4, 8, 0, 0, 0, 16, 32}));
        QCOMPARE(one.receivable.totalCount(), 6);
        // 1 + 2 + 4 + 8 + 16 + 32; a figure above 63 would mean that an excluded note or R7 had
        // slipped in.
        QCOMPARE(one.receivable.totalAmount(), 63.0);
        // Only P1, due in 14 days; P2 belongs to bank 110202.
        QCOMPARE(QList<int>(one.payable.count.begin(), one.payable.count.end()), QList<int>({0, 0, 1, 0, 0, 0, 0, 0}));
        // The main account gathers the notes of its sub-accounts, so R3 and R7 meet in period 1: 4
        // + 256 = 260.
        const NoteAges all = AnalyseNoteAges("1102", b);
        QCOMPARE(all.receivable.count[1], 2);
        QCOMPARE(all.receivable.amount[1], 260.0);
        QCOMPARE(all.payable.count[3], 1);
        // P1 and P2 together, 500 + 700, without the 900 of X3.
        QCOMPARE(all.payable.totalAmount(), 1200.0);
    }

    // Cash and bank through the base date's month from the monthly totals;
    // notes due on or before the base date.
    void fundsEstimate()
    {
        // Debit totals add and credit totals subtract, from column 00 up to the base month. For
        // March that is 1000 - 200 + 500 = 1300; the 9999 of month 04 is still to come.
        Update(db, "ACSBJ").set("ND_AMT00", 1000).set("NC_AMT02", 200).set("ND_AMT03", 500).set("ND_AMT04", 9999)
            .where(Cond::eq("SBJ_NO", "1101")).exec();
        Update(db, "ACSBJ").set("ND_AMT00", 5000).set("NC_AMT01", 1000).where(Cond::eq("SBJ_NO", "110201")).exec();
        // Month 12 alone, so this account adds nothing to the March figure and 777 to the one for
        // December.
        Update(db, "ACSBJ").set("ND_AMT12", 777).where(Cond::eq("SBJ_NO", "110202")).exec();
        addNoteRec("R1", 100, QDate(2026, 1, 1), QDate(2026, 2, 1));    // overdue: counts
        addNoteRec("R2", 200, QDate(2026, 1, 1), QDate(2026, 3, 15));   // on the base date
        addNoteRec("R3", 400, QDate(2026, 1, 1), QDate(2026, 3, 16));   // later
        // Due in time but with status 1, so it no longer counts as money to come.
        addNoteRec("X1", 800, QDate(2026, 1, 1), QDate(2026, 3, 1), {{"STATUS", 1}});
        addNotePay("P1", 50, QDate(2026, 1, 1), QDate(2026, 3, 10));
        addNotePay("X2", 90, QDate(2026, 1, 1), QDate(2026, 3, 10), {{"DEL_FLAG", true}});
        const FundsEstimate m = EstimateFunds(QDate(2026, 3, 15));
        QCOMPARE(m.cash, 1300.0);
        QCOMPARE(m.bank, 4000.0);
        // R1 and R2; R3 falls due one day after the base date.
        QCOMPARE(m.receivable, 300.0);
        QCOMPARE(m.payable, 50.0);
        // Payable notes are taken off: 1300 + 4000 + 300 - 50.
        QCOMPARE(m.total(), 5550.0);
        const FundsEstimate d = EstimateFunds(QDate(2026, 12, 31));
        QCOMPARE(d.cash, 1000.0 - 200 + 500 + 9999);
        // Both bank accounts count now: 5000 - 1000 + 777.
        QCOMPARE(d.bank, 4777.0);
        // By the end of December R3 is due as well, 100 + 200 + 400.
        QCOMPARE(d.receivable, 700.0);
        // Without a bank parameter account the bank balance is 0.
        setBankParameter("");
        QCOMPARE(EstimateFunds(QDate(2026, 3, 15)).bank, 0.0);
        QCOMPARE(AgeingAccounts().size(), 1);
        // An empty account does not restrict the selection: R1, R2 and R3 are counted, X1 with
        // status 1 is not.
        QCOMPARE(AnalyseNoteAges("", QDate(2026, 3, 15)).receivable.totalCount(), 3);
    }

    // --- due-date tracking ---------------------------------------------------

    void dueDateTracking()
    {
        // Stored before R1 though due later, so the expected order cannot come from the order of
        // entry.
        addNoteRec("R2", 200, QDate(2026, 1, 3), QDate(2026, 3, 20), {{"REC0_NO", "150103001"}});
        addNoteRec("R1", 100, QDate(2026, 1, 2), QDate(2026, 3, 5));
        addNoteRec("R3", 300, QDate(2026, 1, 2), QDate(2026, 4, 1));          // the day after the range
        // Due within the range but no longer open; its 400 would show in the total.
        addNoteRec("X1", 400, QDate(2026, 1, 2), QDate(2026, 3, 6), {{"STATUS", 3}});
        addNotePay("P1", 50, QDate(2026, 1, 4), QDate(2026, 3, 31));          // the last day
        const QDate today(2026, 3, 10);
        Table work(nullptr, QString());
        const QStringList fields{"DUE_DA", "CUS_AB", "TICKET", "TIC_AMT1", "TIC_AMT2", "REC_NO", "REC0_DA", "REC0_NO", "DLY_DAY", "FLAG"};
        // The fourth value picks the sides: 3 lists both here, 2 further down only the payable
        // note. The last one is the day from which the delay is counted.
        BuildDueDateTracking(work, {QDate(2026, 3, 1), QDate(2026, 3, 31), QString(), 3, today});
        // The delay is today less the due date: 10 March less 5 March gives 5, and the note of 20
        // March gives -10. Receivable and payable amounts have a column each, with a stored zero
        // in the other.
        QCOMPARE(dumpNotereports(work, fields),
                 QStringList({QStringLiteral("2026-03-05|大同|R1|100.00|0.00|RR1|2026-01-02||5|"),
                              QStringLiteral("2026-03-20|大同|R2|200.00|0.00|RR2|2026-01-03|150103001|-10|"),
                              QStringLiteral("2026-03-31|中钢|P1|0.00|50.00|PP1|2026-01-04||-21|"),
                              QStringLiteral("|【合 计】||300.00|50.00||||0|TOT")}));
        // Shown: a note row hides its empty side, the total row its age.
        work.first();
        // The stored zero is shown as nothing, so only the display text is empty.
        QCOMPARE(work.field("TIC_AMT2").displayText(), QString());
        QCOMPARE(work.field("TIC_AMT1").displayText(), QString("100.00"));
        QCOMPARE(work.field("DLY_DAY").displayText(), QString("5"));
        work.last();
        // The total row stores a delay of 0, which would mean nothing to the reader and is
        // therefore hidden.
        QCOMPARE(work.field("DLY_DAY").displayText(), QString());
        QCOMPARE(work.field("TIC_AMT2").displayText(), QString("50.00"));
        BuildDueDateTracking(work, {QDate(2026, 3, 1), QDate(2026, 3, 31), QString(), 2, today});
        // The payable note and the total row; the table was refilled, not added to.
        QCOMPARE(work.recordCount(), 2);
        BuildDueDateTracking(work, {QDate(2026, 3, 1), QDate(2026, 3, 31), "110202", 1, today});
        // No receivable is held at this bank, and without notes there is no total row either.
        QVERIFY(work.isEmpty());
        QCOMPARE(DueTrackingCondition(QDate(2026, 3, 1), QDate(2026, 3, 31)), QString("票到期日:2026-03-01 至 2026-03-31"));
    }

    // --- detail lists --------------------------------------------------------

    void receivableDetailByDueDateWithDayTotals()
    {
        // R1 and R2 fall due on the same day but were received a day apart, which settles their
        // order in the list: R2 first.
        addNoteRec("R1", 100, QDate(2026, 1, 2), QDate(2026, 3, 5));
        addNoteRec("R2", 200, QDate(2026, 1, 1), QDate(2026, 3, 5));
        addNoteRec("R3", 300, QDate(2026, 1, 2), QDate(2026, 3, 9), {{"SBJ_NO", "9999"}});   // bank not in the chart
        addNoteRec("R4", 400, QDate(2026, 1, 2), QDate(2026, 3, 31));
        addNoteRec("R5", 500, QDate(2026, 1, 2), QDate(2026, 4, 1));
        addNoteRec("X1", 600, QDate(2026, 1, 2), QDate(2026, 3, 9), {{"DEL_FLAG", true}});
        // Sort order, side and state stay at their defaults; the condition text at the end names
        // them as open notes by due date.
        NoteDetailOptions o;
        o.dueFrom = QDate(2026, 3, 1);
        o.dueTo = QDate(2026, 3, 31);
        Table work(nullptr, QString());
        BuildNoteDetailList(work, o);
        const QString r = QStringLiteral("科目110201");
        // Total rows reuse the text columns for their labels and the count. A day's total follows
        // its last note, as 200 + 100 = 300 for 5 March, and the last row adds up the four notes
        // to 1000. The unknown bank leaves its name empty but the note is still listed.
        QCOMPARE(dumpNotereports(work, {"REC0_DA", "TICKET", "DUE_DA", "SBJ_NO", "CUS_AB", "TIC_AMT", "FLAG"}),
                 QStringList({"2026-01-01|R2|2026-03-05|" + r + "|大同|200.00|",
                              "2026-01-02|R1|2026-03-05|" + r + "|大同|100.00|",
                              "本日票数：|2  张|2026-03-05||本日合计：|300.00|TOT",
                              "2026-01-02|R3|2026-03-09||大同|300.00|",
                              "本日票数：|1  张|2026-03-09||本日合计：|300.00|TOT",
                              "2026-01-02|R4|2026-03-31|" + r + "|大同|400.00|",
                              "本日票数：|1  张|2026-03-31||本日合计：|400.00|TOT",
                              "总票数：|4  张|||票面总金额：|1000.00|TOT"}));
        work.last();
        // Read without the trimming of the dump: the count is right-aligned in six places,
        // followed by two blanks.
        QCOMPARE(work.field("TICKET").asString(), QString("     4  张"));
        QCOMPARE(NoteDetailCondition(o), QString("票到期日:2026-03-01至2026-03-31    票据状态:未兑    排序方式:票到期日"));
    }

    // The sort order also decides which bounds apply, so a row fills in only those its order uses.
    void receivableDetailSelections_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("partner");
        QTest::addColumn<QString>("bank");
        QTest::addColumn<QStringList>("tickets");
        // With no lower bound the list starts at the first number; B2 itself is included.
        QTest::newRow("number, to only") << 1 << "" << "B2" << "" << "" << QStringList{"A1", "B1", "B2"};
        QTest::newRow("number, neither") << 1 << "" << "" << "" << "" << QStringList{"A1", "B1", "B2", "C1"};
        QTest::newRow("number range") << 1 << "B1" << "B9" << "" << "" << QStringList{"B1", "B2"};
        QTest::newRow("customer") << 3 << "" << "" << "C00002" << "" << QStringList{"B2"};
        // By customer number: C00000 of C1 comes first and C00002 of B2 last.
        QTest::newRow("every customer") << 3 << "" << "" << "" << "" << QStringList{"C1", "A1", "B1", "B2"};
        // By account number, 1102 before 110201 before 110202. Within the last bank B2 comes first
        // because it falls due on 1 March and B1 on 9 March.
        QTest::newRow("bank order") << 4 << "" << "" << "" << "" << QStringList{"C1", "A1", "B2", "B1"};
        QTest::newRow("one bank") << 4 << "" << "" << "" << "110202" << QStringList{"B2", "B1"};
        // Vouchers 1, 2 and 3 set the order. C1 was received in March and is outside the dates.
        QTest::newRow("receipt date, by voucher") << 5 << "" << "" << "" << "" << QStringList{"B1", "A1", "B2"};
    }
    void receivableDetailSelections()
    {
        QFETCH(int, sort);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, partner);
        QFETCH(QString, bank);
        QFETCH(QStringList, tickets);
        addNoteRec("A1", 1, QDate(2026, 2, 1), QDate(2026, 3, 5), {{"REC0_NO", "2"}});
        addNoteRec("B1", 2, QDate(2026, 2, 2), QDate(2026, 3, 9), {{"SBJ_NO", "110202"}, {"REC0_NO", "1"}});
        addNoteRec("B2", 3, QDate(2026, 2, 3), QDate(2026, 3, 1),
                   {{"SBJ_NO", "110202"}, {"CUS_NO", "C00002"}, {"CUS_AB", QStringLiteral("声宝")}, {"REC0_NO", "3"}});
        addNoteRec("C1", 4, QDate(2026, 3, 3), QDate(2026, 2, 1), {{"CUS_NO", "C00000"}, {"SBJ_NO", "1102"}});
        NoteDetailOptions o;
        o.sort = sort;
        o.ticketFrom = from;
        o.ticketTo = to;
        o.partner = partner;
        o.bank = bank;
        // The February range is set in each row, yet C1, received on 3 March, is expected in the
        // open lists of orders 1, 3 and 4; only order 5 drops it.
        o.dateFrom = QDate(2026, 2, 1);
        o.dateTo = QDate(2026, 2, 28);
        Table work(nullptr, QString());
        BuildNoteDetailList(work, o);
        QStringList got;
        for (work.first(); !work.eof(); work.next())
            if (work.field("FLAG").asString().trimmed().isEmpty())
                got << work.field("TICKET").asString().trimmed();
        QCOMPARE(got, tickets);
        work.last();
        // The count in the last row must agree with the number of notes listed, in the same
        // six-place form.
        QCOMPARE(work.field("TICKET").asString(), QString::asprintf("%6d  张", int(tickets.size())));
        if (sort != 2)
            QVERIFY(NoteDetailCondition(o).startsWith("收票日期:2026-02-01至2026-02-28"));
    }

    // One note for each state, each with its voucher number in a different field; the list has to
    // bring the one that fits the state into the single column PAY_NO.
    void payableDetailStatesAndVouchers()
    {
        addNotePay("P1", 100, QDate(2026, 1, 2), QDate(2026, 3, 5), {{"PAY0_NO", "V0"}});
        addNotePay("P2", 200, QDate(2026, 1, 3), QDate(2026, 3, 6), {{"STATUS", 1}, {"PAY1_NO", "V1"}});
        addNotePay("P3", 300, QDate(2026, 1, 4), QDate(2026, 3, 7), {{"STATUS", 3}, {"PAY3_NO", "V3"}});
        NoteDetailOptions o;
        o.side = NoteSide::Payable;
        o.sort = 1;
        o.dateFrom = QDate(2026, 1, 1);
        o.dateTo = QDate(2026, 1, 31);
        Table work(nullptr, QString());
        const QStringList fields{"PAY0_DA", "TICKET", "DUE_DA", "SBJ_NO", "VDR_AB", "STATUS", "TIC_AMT", "PAY_NO", "FLAG"};
        const QString bank = QStringLiteral("科目110202");
        // The position in the choice list is not the status itself: item 2 stands for returned
        // notes, whose status is 3.
        for (auto [item, row] : QList<QPair<int, QString>>{
                 {0, "2026-01-02|P1|2026-03-05|" + bank + "|中钢|未  兑|100.00|V0|"},
                 {1, "2026-01-03|P2|2026-03-06|" + bank + "|中钢|已  兑|200.00|V1|"},
                 {2, "2026-01-04|P3|2026-03-07|" + bank + "|中钢|退  票|300.00|V3|"}}) {
            o.state = NoteDetailStateOfItem(NoteSide::Payable, item);
            // The way back from state to item must land on the same item, or a window would show a
            // different choice from the one applied.
            QCOMPARE(NoteDetailItemOfState(NoteSide::Payable, o.state), item);
            BuildNoteDetailList(work, o);
            // Sorted by number there are no day totals, just the note and one total row, whose
            // amount is taken from the seventh cell of the expected note row.
            QCOMPARE(dumpNotereports(work, fields),
                     QStringList({row, QStringLiteral("总共票数：|1 张|||票面总金额：||%1||TOT").arg(row.section('|', 6, 6))}));
        }
        // The options still hold the state of the last pass, hence 退票 in the text.
        QCOMPARE(NoteDetailCondition(o), QString("开票日期:2026-01-01至2026-01-31    票据状态:退票    排序方式:票据号码"));
    }
};

// Reports are checked in their work tables and never drawn, so no GUI application is started.
QTEST_GUILESS_MAIN(TstNoteReports)
#include "tst_notereports.moc"
