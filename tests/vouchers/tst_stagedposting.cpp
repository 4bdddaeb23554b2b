// Posting the staged vouchers of the inventory system into the books: what
// is written, what stays staged, and runs that are cut off or meet another
// workstation.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/data/UseLocks.h"
#include "support_voucherfixture.h"
#include "vouchers/StagedPosting.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace qw;
using namespace vouchertest;

namespace {

// The program is found through QW_TEST_BIN_DIR. With the variable unset the path is just
// /qw_stagedposter, so the tests that start another process depend on it being set.
QString poster() { return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_stagedposter"); }
QString worker() { return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_voucherworker"); }

// One voucher line to stage. The amount is signed: a balanced voucher sums to zero, with a red-ink
// line counted the other way round, so 100, 40 in red ink and -60 give 100 - 40 - 60 = 0.
struct Line {
    QString account;
    double amount;
    bool redInk = false;
    QString dept = QStringLiteral("A0");
};

// Writes one header to TACJRN and a TACJRM row for each line, without balancing or checking
// anything, so tests can stage faulty vouchers as well. With items empty the lines are numbered 1,
// 2, 3; otherwise items must have at least as many entries as lines. The remark is "R" plus the
// staged number, which postedNumber() relies on later. It opens no transaction of its own, so a
// caller staging many vouchers wraps the calls in one.
void stage(const std::shared_ptr<Database>& db, const QString& no, const QDate& date, const QList<Line>& lines,
           const QList<double>& items = {})
{
    InsertRow(db, "TACJRN", {{"JRN_NO", no}, {"JRN_DA", date}, {"ADJUST", "X"}, {"REMARK", "R" + no},
                             {"USERNAME", QStringLiteral("进销存")}, {"CRE_DA", QDate(2026, 1, 1)}, {"POS", false}});
    // RATE and FOR_AMT carry more decimals than the books keep, so that a posted line shows
    // whether rounding took place.
    for (int i = 0; i < lines.size(); ++i)
        InsertRow(db, "TACJRM", {{"JRN_NO", no}, {"ITEM", items.isEmpty() ? double(i + 1) : items[i]},
                                 {"JRN_DA", date}, {"SBJ_NO", lines[i].account}, {"DEP_NO", lines[i].dept},
                                 {"DSP_NAME", "D" + no}, {"JRAMT", lines[i].amount}, {"FORCE_DC", lines[i].redInk},
                                 {"RATE", 1.234567}, {"FOR_AMT", 1.005}});
}

// The staged number is stored as given and need not belong to a staged voucher. The receivable
// flag decides the table the tests look in after posting: CKREC when true, CKPAY when false.
void stageNote(const std::shared_ptr<Database>& db, const QString& ticket, const QString& stagedNo, const QDate& date,
               bool receivable = true)
{
    InsertRow(db, "TTICKET", {{"TICKET", ticket}, {"RP_FLAG", receivable}, {"TIC_AMT", 500.0}, {"SBJ_NO", "1141"},
                              {"RECPAY0_DA", date}, {"RECPAY0_NO", stagedNo}, {"DUE_DA", date.addMonths(2)},
                              {"CUSVDR_NO", "C001"}, {"CUSVDR_AB", QStringLiteral("客户一")}, {"RECPAY_NO", "RP" + ticket},
                              {"POS", false}});
}

// An output invoice is expected in TAXOU after posting, an input one in TAXIN. An empty staged
// number makes an invoice that belongs to no voucher.
void stageInvoice(const std::shared_ptr<Database>& db, const QString& taxNo, const QString& stagedNo, const QDate& date,
                  bool output = true)
{
    InsertRow(db, "TACTAX", {{"TAX_NO", taxNo}, {"FORMAT", "1"}, {"TAX_DA", date}, {"IS_2300", output},
                             {"SBJ_NO", "C001"}, {"SBJ_AB", QStringLiteral("客户一")}, {"UNICODE", "12345675"},
                             {"TAXTYPE", "1"}, {"STOT", 1000.0}, {"TAX", 50.0}, {"DISC_NO", "1"}, {"JRN_NO", stagedNo},
                             {"POS", false}});
}

void setZeroRate(const std::shared_ptr<Database>& db, bool on)
{
    // The update has no condition. The insert runs only when the update reports no row changed, so
    // an existing ACCPAR row is reused and a second one is not added.
    if (Update(db, "ACCPAR").set("TAX00_ON", on).exec() == 0)
        InsertRow(db, "ACCPAR", {{"TAX00_ON", on}});
}

// Values come back trimmed and sorted by the field itself, duplicates kept. Expected lists
// therefore have to be written in sorted order, and a number held by two lines appears twice.
QStringList column(const std::shared_ptr<Database>& db, const QString& table, const QString& field,
                   const Cond& where = Cond())
{
    QStringList out;
    const ResultSet rs = Query(db, table).select({field}).where(where).orderBy(field).exec();
    for (int i = 0; i < rs.size(); ++i)
        out << rs.text(i, field).trimmed();
    return out;
}

// The posted number is given by the books, so a voucher is traced by its remark instead: staged
// 260106001 is looked up as R260106001. This only works while remarks are unique within the books
// searched.
QString postedNumber(const std::shared_ptr<Database>& db, const QString& remark)
{
    return Query(db, "ACJRN").select({"JRN_NO"}).where(Cond::eq("REMARK", remark)).scalar().toString();
}

// Stands in for the user at the posting dialog: the callback fills in the printed answer and
// returns true to go on. Its first argument, the zero-rate choice, is ignored here; the zero-rate
// test passes its own callback to look at it.
StagedPostingResult postAll(bool printed = false)
{
    return PostTransferVouchers([printed](bool, bool* p) {
        *p = printed;
        return true;
    });
}

} // namespace

// Each test starts from freshly opened 2026 books in db and a second set for 2025 in db2025. Tests
// that need no staged rows from the common set stage their own instead of calling stageFixture().
class TstStagedPosting : public VoucherCase {
    Q_OBJECT

    std::shared_ptr<Database> db2025;

    // The hand-worked staged rows: S1 balanced with a note and an invoice,
    // S2 balanced only through its red-ink line, S3 without lines (a note),
    // S4 dated in 2025 (books there, an input invoice), S5 dated in 2024 (no
    // folder, a note), S6 unbalanced (an invoice), S7 a missing account,
    // S8 a parent account; a note of no staged voucher and an invoice
    // without a voucher; a note and an invoice already in the books.
    void stageFixture()
    {
        // The two lines have different departments, so the invoice of this voucher can show that
        // it takes A0 from the first line and not B0 from the second.
        stage(db, "260105001", QDate(2026, 1, 5), {{"6101", 100}, {"2101", -100, false, "B0"}});
        // 100 - 40 - 60 = 0 only if the red-ink line is subtracted; added, it would leave 80 and
        // the voucher would be refused. The item numbers 10, 11, 12 are valid but uneven, which
        // makes the renumbering to 10, 20, 30 visible.
        stage(db, "260106001", QDate(2026, 1, 6), {{"6101", 100}, {"6101", 40, true}, {"2101", -60}}, {10, 11, 12});
        stage(db, "260107001", QDate(2026, 1, 7), {});
        stage(db, "250301001", QDate(2025, 3, 1), {{"6101", 50}, {"2101", -50}});
        stage(db, "240301001", QDate(2024, 3, 1), {{"6101", 70}, {"2101", -70}});
        // 100 - 90 leaves 10.00, the difference the error text has to name.
        stage(db, "260108001", QDate(2026, 1, 8), {{"6101", 100}, {"2101", -90}});
        stage(db, "260109001", QDate(2026, 1, 9), {{"9999", 10}, {"2101", -10}});
        stage(db, "260110001", QDate(2026, 1, 10), {{"1101", 10}, {"2101", -10}});
        stageNote(db, "T1", "260105001", QDate(2026, 1, 5));
        stageNote(db, "T3", "260107001", QDate(2026, 1, 7), false);
        stageNote(db, "T5", "240301001", QDate(2024, 3, 1));
        stageNote(db, "T9", "269999001", QDate(2026, 1, 9));
        stageNote(db, "TDUP", "260106001", QDate(2026, 1, 6));
        // The ticket is already in the books under another voucher number, while its staged note
        // belongs to S2, which does post. The run therefore meets the duplicate instead of leaving
        // the note behind with a refused voucher.
        InsertRow(db, "CKREC", {{"TICKET", "TDUP"}, {"REC0_NO", "260101001"}, {"TIC_AMT", 1.0}});
        stageInvoice(db, "AB00000001", "260105001", QDate(2026, 1, 5));
        stageInvoice(db, "AB00000004", "250301001", QDate(2025, 3, 1), false);
        stageInvoice(db, "AB00000006", "260108001", QDate(2026, 1, 8));
        stageInvoice(db, "AB00000099", "", QDate(2026, 1, 20));
        stageInvoice(db, "AB00000002", "260106001", QDate(2026, 1, 6));
        // The same arrangement for an invoice: S2 posts, and its invoice number is already in
        // TAXOU with a different voucher number.
        InsertRow(db, "TAXOU", {{"TAX_NO", "AB00000002"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2026, 1, 6)},
                                {"JRN_NO", "260101002"}});
    }

private Q_SLOTS:
    // openBooks() has to come first, since the 2025 folder is added under the root it sets up. The
    // 2025 books get their own chart of accounts, because S4 is posted there and its accounts are
    // looked up in that year.
    void init()
    {
        openBooks();
        root->addYear(2025);
        db2025 = Database::open(root->companyDir() + "YEAR2025/");
        bookstest::addCommonChart(db2025);
    }
    // The 2025 handle is given up before the fixture closes its books, so this object no longer
    // holds a database of the company folder at that point.
    void cleanup()
    {
        db2025.reset();
        closeYear();
    }

    // Of the eight staged headers S1, S2 and S4 are written. S3 has no lines, so it yields no
    // voucher, yet its header goes and its note is posted. S5 to S8 stay: 3 + 1 + 4 = 8.
    void theFixtureLeavesExactlyTheExpectedBooksAndStagedRows()
    {
        stageFixture();
        const StagedPostingResult r = postAll(true);
        QVERIFY(r.ran);
        QCOMPARE(r.written, 3);
        QVERIFY(port->saw(QStringLiteral("正式转成会计凭证共 3 张.")));
        QVERIFY(port->saw(QStringLiteral("有跨年度之凭证! 又没做年度结转. 不处理.")));

        // S1, S2 in 2026; S4 in 2025.
        QCOMPARE(column(db, "ACJRN", "REMARK"), QStringList({"R260105001", "R260106001"}));
        QCOMPARE(column(db2025, "ACJRN", "REMARK"), QStringList({"R250301001"}));
        const QString s1 = postedNumber(db, "R260105001");
        const QString s2 = postedNumber(db, "R260106001");
        const QString s4 = postedNumber(db2025, "R250301001");
        QCOMPARE(s1, QString("260105001"));
        QCOMPARE(s4, QString("250301001"));
        const ResultSet h = Query(db, "ACJRN").where(Cond::eq("JRN_NO", s2)).exec();
        QCOMPARE(h.text(0, "USERNAME").trimmed(), QStringLiteral("进销存"));
        // The staged row has 1 January 2026 as its creation date; the posted voucher is expected
        // to carry the day of the run instead.
        QCOMPARE(h.value(0, "CRE_DA").toDate(), QDate::currentDate());
        // This is the answer postAll(true) gave in the dialog.
        QCOMPARE(h.value(0, "PRN_OK").toBool(), true);
        QCOMPARE(h.text(0, "ADJUST"), QString("X"));
        // S2 is the second voucher of January 2026 after S1. S4 goes into the 2025 books and takes
        // no number in this sequence.
        QCOMPARE(h.value(0, "MON_NO").toInt(), 2);
        // Lines renumbered 10, 20, 30, the main account kept, rate and foreign amount rounded.
        const ResultSet l = Query(db, "ACJRM").where(Cond::eq("JRN_NO", s2)).orderBy("ITEM").exec();
        QCOMPARE(l.size(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(l.number(i, "ITEM"), 10.0 * (i + 1));
            QCOMPARE(l.text(i, "SBJ4_NO"), l.text(i, "SBJ_NO").left(4));
            // 1.234567 rounded to four decimals.
            QCOMPARE(l.number(i, "RATE"), 1.2346);
        }
        // Index 1 is the line renumbered from 11 to 20, the red-ink one, so the flag has stayed
        // with its line.
        QCOMPARE(l.value(1, "FORCE_DC").toBool(), true);
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(ledgerDifferences(db2025), QString());
        QCOMPARE(monthTotal(db, "6101", 1, true), 160.0);   // 100 + 100 - 40 red ink
        QCOMPARE(monthTotal(db2025, "6101", 3, true), 50.0);

        // Notes and invoices carry the posted numbers; S3's note has no voucher.
        QCOMPARE(Query(db, "CKREC").select({"REC0_NO"}).where(Cond::eq("TICKET", "T1")).scalar().toString(), s1);
        QCOMPARE(Query(db, "CKPAY").select({"USERNAME"}).where(Cond::eq("TICKET", "T3")).scalar().toString(),
                 QStringLiteral("付款单转凭证"));
        QCOMPARE(Query(db, "CKPAY").select({"PAY0_NO"}).where(Cond::eq("TICKET", "T3")).scalar().toString(), QString());
        // The row held 260101001 before the run. The duplicate is reported as an error further
        // down, but the number read back is that of the newly posted voucher.
        QCOMPARE(Query(db, "CKREC").select({"REC0_NO"}).where(Cond::eq("TICKET", "TDUP")).scalar().toString(), s2);
        const ResultSet ou = Query(db, "TAXOU").where(Cond::eq("TAX_NO", "AB00000001")).exec();
        QCOMPARE(ou.text(0, "JRN_NO"), s1);
        QCOMPARE(ou.text(0, "DEP_NO"), QString("A0"));   // the staged voucher's first line
        QCOMPARE(ou.text(0, "USERNAME"), QStringLiteral("出货单转凭证"));
        QCOMPARE(Query(db2025, "TAXIN").select({"JRN_NO"}).where(Cond::eq("TAX_NO", "AB00000004")).scalar().toString(), s4);
        QCOMPARE(Query(db, "TAXOU").select({"JRN_NO"}).where(Cond::eq("TAX_NO", "AB00000002")).scalar().toString(), s2);

        // Everything not posted is still staged, unmarked; the posted rows are gone.
        QCOMPARE(column(db, "TACJRN", "JRN_NO"), QStringList({"240301001", "260108001", "260109001", "260110001"}));
        QCOMPARE(column(db, "TACJRN", "JRN_NO", Cond::eq("POS", true)), QStringList());
        // Two lines each for S5 to S8; a refused voucher keeps its lines as well as its header.
        QCOMPARE(column(db, "TACJRM", "JRN_NO"), QStringList({"240301001", "240301001", "260108001", "260108001",
                                                              "260109001", "260109001", "260110001", "260110001"}));
        // T5 waits together with S5, and T9 names a voucher that is not staged at all.
        QCOMPARE(column(db, "TTICKET", "TICKET"), QStringList({"T5", "T9"}));
        // The first belongs to the refused S6. The second has no voucher and stays because the
        // zero-rate choice is not on in this test.
        QCOMPARE(column(db, "TACTAX", "TAX_NO"), QStringList({"AB00000006", "AB00000099"}));
        QVERIFY(!Query(db, "TAXOU").where(Cond::eq("TAX_NO", "AB00000006")).exists());

        // Errors: the three refused vouchers and the two duplicates.
        const QStringList errors = column(db, "ERRREP", "ERR_MESS");
        // S5 is not among them: a voucher whose year has no folder is announced by a message and
        // adds no ERRREP row.
        QCOMPARE(errors.size(), 5);
        QCOMPARE(r.errors, 5);
        const QString all = errors.join('\n');
        QVERIFY2(all.contains("260108001") && all.contains(QStringLiteral("借贷相差 10.00")), qPrintable(all));
        QVERIFY(all.contains("260109001"));
        QVERIFY(all.contains("260110001"));
        QVERIFY(errors.contains(QStringLiteral("错误：凭证 ") + s2 + QStringLiteral(" 传输支票号码 TDUP重覆")));
        QVERIFY(errors.contains(QStringLiteral("错误：凭证 ") + s2 + QStringLiteral(" 发票号码 AB00000002 重覆")));
    }

    // The staged voucher of a year whose folder appears later posts then, with its note.
    void whatWaitedPostsOnALaterRun()
    {
        // The first run leaves S5 to S8. Adding the 2024 books frees S5 and the corrected line
        // frees S6, while S7 and S8 keep their bad accounts, so the second run writes exactly two.
        stageFixture();
        postAll();
        root->addYear(2024);
        auto db2024 = Database::open(root->companyDir() + "YEAR2024/");
        bookstest::addCommonChart(db2024);
        // Replaces the -90 line by one of -100, which balances the voucher: 100 - 100 = 0.
        DeleteRows(db, "TACJRM", Cond::eq("JRN_NO", "260108001") && Cond::eq("SBJ_NO", "2101"));
        InsertRow(db, "TACJRM", {{"JRN_NO", "260108001"}, {"ITEM", 2.0}, {"JRN_DA", QDate(2026, 1, 8)},
                                 {"SBJ_NO", "2101"}, {"JRAMT", -100.0}});
        // Drops the messages of the first run before the second one starts.
        port->clear();
        const StagedPostingResult r = postAll();
        QCOMPARE(r.written, 2);
        QCOMPARE(column(db2024, "ACJRN", "REMARK"), QStringList({"R240301001"}));
        QCOMPARE(Query(db2024, "CKREC").select({"REC0_NO"}).where(Cond::eq("TICKET", "T5")).scalar().toString(),
                 postedNumber(db2024, "R240301001"));
        QCOMPARE(Query(db, "TAXOU").select({"JRN_NO"}).where(Cond::eq("TAX_NO", "AB00000006")).scalar().toString(),
                 postedNumber(db, "R260108001"));
        QCOMPARE(column(db, "TACJRN", "JRN_NO"), QStringList({"260109001", "260110001"}));
        QCOMPARE(ledgerDifferences(db2024), QString());
        QCOMPARE(ledgerDifferences(db), QString());
    }

    void zeroRateChoicePostsUnlinkedInvoicesAndZeroRateRecords_data()
    {
        QTest::addColumn<bool>("zeroRate");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void zeroRateChoicePostsUnlinkedInvoicesAndZeroRateRecords()
    {
        QFETCH(bool, zeroRate);
        setZeroRate(db, zeroRate);
        // The invoice has no voucher to post it, so only the zero-rate choice can move it into the
        // books.
        stageInvoice(db, "AB00000099", "", QDate(2026, 1, 20));
        // The first department now, made after the books were opened, is the invoice's.
        InsertRow(db, "DEPART", {{"DEP_NO", "00"}, {"DEP_NAME", QStringLiteral("总部")}});
        // Staged in TTAX00 and expected in TAX00 after the run.
        InsertRow(db, "TTAX00", {{"FORMAT", "2"}, {"TAX_NO", "ZR00000001"}, {"TAX_DA", QDate(2026, 2, 1)},
                                 {"STOT", 900.0}, {"DOC_NO", "EXP1"}, {"JRN_NO", "X"}, {"POS", false}});
        // Starts as the opposite of the expected value, so the later comparison can only hold if
        // the callback was really called and given the right choice.
        bool shownZeroRate = !zeroRate;
        const StagedPostingResult r = PostTransferVouchers([&](bool z, bool* p) {
            shownZeroRate = z;
            *p = false;
            return true;
        });
        if (!zeroRate) {
            // Nothing staged but those: nothing to post while the choice is off.
            QVERIFY(!r.ran);
            QVERIFY(port->saw(QStringLiteral("无任何进销存凭证可供过帐!")));
            QCOMPARE(Query(db, "TTAX00").count().scalar().toInt(), 1);
            return;
        }
        QVERIFY(r.ran);
        QCOMPARE(shownZeroRate, true);
        const ResultSet ou = Query(db, "TAXOU").where(Cond::eq("TAX_NO", "AB00000099")).exec();
        QCOMPARE(ou.size(), 1);
        // With no voucher there is no first line to take a department from. Department 00 was
        // added last and is still the one chosen.
        QCOMPARE(ou.text(0, "DEP_NO"), QString("00"));
        QCOMPARE(ou.text(0, "JRN_NO"), QString());
        const ResultSet z = Query(db, "TAX00").where(Cond::eq("TAX_NO", "ZR00000001")).exec();
        QCOMPARE(z.size(), 1);
        QCOMPARE(z.text(0, "DOC_NO"), QString("EXP1"));
        QCOMPARE(z.number(0, "STOT"), 900.0);
        QCOMPARE(z.text(0, "USERNAME"), QStringLiteral("系统结转"));
        QCOMPARE(Query(db, "TTAX00").count().scalar().toInt(), 0);
        QCOMPARE(Query(db, "TACTAX").count().scalar().toInt(), 0);
    }

    // A callback returning false stands for the cancelled dialog. The run must then report that it
    // did not run and leave all eight staged headers in place.
    void cancelledDialogWritesNothing()
    {
        stageFixture();
        const StagedPostingResult r = PostTransferVouchers([](bool, bool*) { return false; });
        QVERIFY(!r.ran);
        QCOMPARE(Query(db, "ACJRN").count().scalar().toInt(), 0);
        QCOMPARE(Query(db, "TACJRN").count().scalar().toInt(), 8);
    }

    // A run cut off after writing a voucher into another year's folder but
    // before marking its staged header: the next run finds the voucher there.
    void aVoucherWrittenIntoAnotherYearBeforeItsMarkIsNotWrittenAgain()
    {
        // The staged voucher and the one written by hand below have the same date, accounts and
        // amounts, as if a run had already posted it.
        stage(db, "250301001", QDate(2025, 3, 1), {{"6101", 50}, {"2101", -50}});
        QString number;
        {
            // The inner block ends the writer and its lock before postAll() starts, as the end of
            // the interrupted run would.
            VoucherWriter w(2025);
            VoucherData v;
            v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2025, 3, 1)}, {"REMARK", "R250301001"}});
            v.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", "6101"}, {"JRAMT", 50.0}}), {}});
            v.lines.push_back({VoucherLine::fromRecord({{"SBJ_NO", "2101"}, {"JRAMT", -50.0}}), {}});
            // The lock is taken before the number is assigned. The voucher and its TACPOS row are
            // both written before the one commit, so the books never hold the voucher without the
            // row that tells where it came from.
            SaveLock lock(w.database(), "ACJRN");
            number = w.saveNew(v).number;
            // SRC_YEAR and SRC_NO identify the staged voucher in its own year, and JRN_NO is the
            // number it got in the 2025 books. The next run can recognise the voucher by this row.
            InsertRow(w.database(), "TACPOS", {{"SRC_YEAR", 2026}, {"SRC_NO", "250301001"}, {"JRN_NO", number}});
            lock.commit();
        }
        const StagedPostingResult r = postAll();
        // Nothing is written a second time, but the run finishes the rest: the TACPOS row is used
        // up and the staged header is removed.
        QCOMPARE(r.written, 0);
        QCOMPARE(Query(db2025, "ACJRN").count().scalar().toInt(), 1);
        QCOMPARE(Query(db2025, "TACPOS").count().scalar().toInt(), 0);
        QCOMPARE(Query(db, "TACJRN").count().scalar().toInt(), 0);
        QCOMPARE(ledgerDifferences(db2025), QString());
    }

    // A window holds the staged tables by a shared lock. While one is held, in this process or
    // another, posting must be turned away before it writes anything; once it is released, the
    // same run goes through.
    void aStagedWindowOrAnotherRunKeepsTheRunOut()
    {
        stageFixture();
        auto held = TableUseLock::tryShared(DataDatabase().dir(), StagedTablesUse);
        QVERIFY(held);
        QVERIFY(!runs([] { postAll(); }));
        QVERIFY(port->saw(StagedInUseByWindow));
        QCOMPARE(Query(db, "ACJRN").count().scalar().toInt(), 0);
        // Released here so that the next refusal can only come from the other process.
        held.reset();

        // The same against another workstation's window.
        QProcess holder;
        holder.start(poster(), {"hold", root->root(), "2026"});
        QVERIFY(holder.waitForReadyRead(20000));
        // Waiting for this word makes sure the other process has its lock before posting is tried;
        // otherwise the run could slip in first.
        QVERIFY(holder.readAllStandardOutput().contains("HOLDING"));
        QVERIFY(!runs([] { postAll(); }));
        // The holder is told to finish and is waited for, so its lock is gone before the last run,
        // which then writes the usual three vouchers.
        holder.write("GO\n");
        QVERIFY(holder.waitForFinished(20000));
        QCOMPARE(postAll().written, 3);
    }

    // Killed half-way, then run again: every balanced staged voucher is in
    // the books once, and the totals agree with the lines.
    void aRunKilledHalfWayIsFinishedByTheNext()
    {
        constexpr int kVouchers = 400;
        {
            // Staged as one batch: a commit for each row took most of the test's time.
            Transaction staging(db);
            for (int i = 0; i < kVouchers; ++i) {
                // Days go no higher than 28, so the date exists in every month, February included:
                // i = 27 gives 28 April, i = 29 gives 2 June.
                const QDate d(2026, 1 + i % 12, 1 + i % 28);
                // The number is padded to eight digits, so i = 7 becomes X00000007. It also makes
                // each remark unique, which the check for duplicates further down needs.
                stage(db, QString("X%1").arg(i, 8, 10, QChar('0')), d, {{"6101", 10.0 + i}, {"2101", -(10.0 + i)}});
                stageNote(db, QString("N%1").arg(i), QString("X%1").arg(i, 8, 10, QChar('0')), d);
            }
            staging.commit();
        }
        QProcess p;
        p.start(poster(), {"post", root->root(), "2026"});
        QVERIFY(p.waitForStarted());
        QByteArray out;
        // Reads until the progress text for the 40th voucher appears, which places the kill in the
        // middle of the work. The loop also ends when no output comes for 30 seconds or the
        // process stops; the check on the count then shows whether the run was really cut off.
        while (!out.contains(QStringLiteral("第 40 笔").toUtf8()) && p.waitForReadyRead(30000))
            out += p.readAllStandardOutput();
        p.kill();
        QVERIFY(p.waitForFinished(10000));
        const int before = Query(db, "ACJRN").count().scalar().toInt();
        // Zero would mean the kill came before any voucher was written, and 400 that the run had
        // finished; either way the test would prove nothing.
        QVERIFY2(before > 0 && before < kVouchers, qPrintable(QString::number(before)));

        const StagedPostingResult r = postAll();
        // The second run may count only what the first had not written. With 45 already in the
        // books, for example, it has to report 355.
        QCOMPARE(r.written + before, kVouchers);
        QCOMPARE(Query(db, "ACJRN").count().scalar().toInt(), kVouchers);
        // removeDuplicates() returns how many entries it took out, so zero means no staged voucher
        // was posted twice.
        QCOMPARE(column(db, "ACJRN", "REMARK").removeDuplicates(), 0);
        QCOMPARE(Query(db, "ACJRM").count().scalar().toInt(), 2 * kVouchers);
        QCOMPARE(ledgerDifferences(db), QString());
        QCOMPARE(Query(db, "TACJRN").count().scalar().toInt(), 0);
        // The notes of vouchers posted by the killed run carry their numbers.
        const ResultSet notes = Query(db, "CKREC").select({"REC0_NO"}).exec();
        QCOMPARE(notes.size(), kVouchers);
        for (int i = 0; i < notes.size(); ++i)
            QVERIFY(Query(db, "ACJRN").where(Cond::eq("JRN_NO", notes.text(i, "REC0_NO"))).exists());
    }

    // The other process saves 150 vouchers into the same books while this one posts 200. Both draw
    // on the same number sequences, so all 350 must arrive without either side failing or reusing
    // a number.
    void postingBesideAnotherWorkstationsVoucherSavesGivesNoNumberTwice()
    {
        constexpr int kVouchers = 200;
        {
            Transaction staging(db);
            for (int i = 0; i < kVouchers; ++i)
                stage(db, QString("Y%1").arg(i, 8, 10, QChar('0')), QDate(2026, 5, 1 + i % 3), {{"6101", 5}, {"2101", -5}});
            staging.commit();
        }
        QProcess w;
        // Started without waiting for it to finish, so that its saves overlap with the posting
        // below.
        w.start(worker(), {"write", root->root(), "2026", "150", "7"});
        QVERIFY(w.waitForStarted());
        const StagedPostingResult r = postAll();
        QVERIFY(w.waitForFinished(120000));
        QVERIFY2(w.exitCode() == 0, w.readAllStandardOutput().constData());
        QCOMPARE(r.written, kVouchers);
        QCOMPARE(Query(db, "ACJRN").count().scalar().toInt(), kVouchers + 150);
        // Month sequences: none twice within a month.
        const ResultSet seqs = Query(db, "ACJRN").select({"JRN_DA", "MON_NO"}).exec();
        // The sequence starts anew each month, so the key holds both, such as 5/12. A number used
        // twice in one month would collapse into one entry and leave the set smaller than the
        // result.
        QSet<QString> seen;
        for (int i = 0; i < seqs.size(); ++i)
            seen.insert(QString("%1/%2").arg(seqs.value(i, "JRN_DA").toDate().month()).arg(seqs.value(i, "MON_NO").toInt()));
        QCOMPARE(seen.size(), seqs.size());
        QCOMPARE(ledgerDifferences(db), QString());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// after it for the test slots to be found.
QTEST_MAIN(TstStagedPosting)
#include "tst_stagedposting.moc"
