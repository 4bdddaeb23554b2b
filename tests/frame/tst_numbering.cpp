// Voucher numbers and month sequences, partner codes, next numbers, row keys,
// detail line numbers and the business-number check.
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "support/TestDataRoot.h"
#include "support/TestPort.h"

#include <QProcess>
#include <QSet>
#include <QtTest>

using namespace qw;

namespace {

// JRN_NO is nine wide because a voucher number is six characters of date and three of sequence, as
// in 261211001. MON_NO holds the month sequence taken together with the number.
TableDef voucherDef()
{
    TableDef d;
    d.name = QStringLiteral("TJRN");
    d.fields = {{"JRN_NO", FieldType::String, 9}, {"JRN_DA", FieldType::Date}, {"MON_NO", FieldType::Integer}};
    d.primaryKey = {"JRN_NO"};
    return d;
}

// One table serves two cases: partnerCodes() fills only CUS_NO, while nextNumbers() counts up the
// fractional ITEM and the whole SEQ, within a GRP or over all rows.
TableDef partnerDef()
{
    TableDef d;
    d.name = QStringLiteral("TCUS");
    d.fields = {{"CUS_NO", FieldType::String, 10}, {"GRP", FieldType::String, 4}, {"ITEM", FieldType::Float},
                {"SEQ", FieldType::Integer}};
    d.primaryKey = {"CUS_NO"};
    return d;
}

// Turns an expected EAppErr into its text, so that a case can compare the wording. A call that
// returns normally gives an empty string; other exception types pass through and fail the case.
QString appErr(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const EAppErr& e) {
        return e.message();
    }
    return QString();
}

// Reads the counter column of the month, MON_NO3 for March, from the first SYSPARM record. An
// empty table counts as 0, which is the state init() leaves. With year 0 the cases read the
// counter that 2026 dates move; 2027 is asked for by its number.
int monthCounter(int month, int year = 0)
{
    TablePtr t = OpenTable("SYSPARM", QString(), year);
    t->first();
    return t->eof() ? 0 : int(t->field(QStringLiteral("MON_NO%1").arg(month)).asInteger());
}

// The helper program is found through QW_TEST_BIN_DIR. If the variable is unset the path becomes
// /qw_numberworker, the process does not start, and waitForFinished() returns false in the cases
// that use it.
QString worker()
{
    return qEnvironmentVariable("QW_TEST_BIN_DIR") + QStringLiteral("/qw_numberworker");
}

} // namespace

// The cases share one data root, its year database and one open voucher table. Rows are put in
// through the database, not through jrn, and the numbering functions must still see them through
// jrn. Qt Test runs init() and cleanup() around every data row, so each row has its own empty
// tables and default globals.
class TstNumbering : public QObject {
    Q_OBJECT
    std::unique_ptr<qwtest::TestDataRoot> root;
    std::shared_ptr<Database> db;
    std::unique_ptr<Table> jrn;

    // MON_NO stays unset here, since the cases that use this helper look only at the voucher
    // number.
    void addVoucher(const QString& no)
    {
        InsertRow(db, "TJRN", {{"JRN_NO", no}});
    }

private Q_SLOTS:
    // One data root for all; every case starts from empty tables.
    void initTestCase()
    {
        // The order matters: the database comes from the root, and TJRN must exist before jrn can
        // be opened on it.
        root = std::make_unique<qwtest::TestDataRoot>();
        db = root->yearDb();
        db->createTable(voucherDef());
        db->createTable(partnerDef());
        jrn = std::make_unique<Table>(db, "TJRN");
        jrn->open();
    }
    void init()
    {
        // SYSPARM is emptied too, because the month counters in it would otherwise carry over and
        // shift the expected sequences.
        for (const char* t : {"TJRN", "TCUS", "SYSPARM"})
            db->emptyTable(t);
    }
    void cleanup()
    {
        // The globals are put back here and not at the end of a case, because a failing QCOMPARE
        // returns from the case at once while cleanup() still runs.
        UseRocYear = false;
        CurrentUserRecNo = 0;
    }
    void cleanupTestCase()
    {
        // Released in the reverse of the order of creation: the table uses the database, and the
        // database lies in the root's folder.
        jrn.reset();
        db.reset();
        root.reset();
    }

    void nextVoucherNo_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("expected");
        const QDate d(2026, 12, 11);
        QTest::newRow("first of the day") << false << QStringList() << d << "261211001";
        QTest::newRow("second") << false << QStringList{"261211001"} << d << "261211002";
        // The number after the highest is taken; the gap from 002 to 006 is not filled.
        QTest::newRow("after the highest") << false << QStringList{"261211001", "261211007"} << d << "261211008";
        // Only numbers with the same six date characters count, so the 005 of the day before and
        // the 001 of the day after leave this day at 001.
        QTest::newRow("neighbour days") << false << QStringList{"261210005", "261212001"} << d << "261211001";
        // Both odd numbers sort above 261211005 but do not end in three digits. They must be
        // passed over and not end the search, which gives 005 + 1 = 006.
        QTest::newRow("sequence not a number")
            << false << QStringList{"261211005", "26121100A", "2612119ZZ"} << d << "261211006";
        // Republic years are the Gregorian year less 1911: 2026 gives 115. Two characters hold it
        // by writing the tens as a letter, with 10 as A and 11 as B, so 115 becomes B5.
        QTest::newRow("republic calendar") << true << QStringList() << d << "B51211001";
        QTest::newRow("republic 2010") << true << QStringList{"991231004"} << QDate(2010, 12, 31) << "991231005";
        // 2010 is year 99 and still fits two digits; 2011 is year 100 and becomes A0. The stored
        // 99 number belongs to another day, so the sequence starts again at 001.
        QTest::newRow("republic 2011") << true << QStringList{"991231004"} << QDate(2011, 1, 1) << "A00101001";
        // Stores 261211001 to 261211123, zero-filled to three digits, so that the next sequence
        // has to be read as a whole three-digit number.
        QStringList day;
        for (int i = 1; i <= 123; ++i)
            day << QStringLiteral("261211%1").arg(i, 3, 10, QLatin1Char('0'));
        QTest::newRow("124th of the day") << false << day << d << "261211124";
    }
    void nextVoucherNo()
    {
        QFETCH(bool, roc);
        QFETCH(QStringList, existing);
        QFETCH(QDate, date);
        QFETCH(QString, expected);
        UseRocYear = roc;
        for (const QString& no : existing)
            addVoucher(no);
        // Starts at -1 so that the 1 compared below proves the call wrote it. SYSPARM is empty, so
        // 1 is the first month sequence.
        int seq = -1;
        QCOMPARE(NextVoucherNo(jrn.get(), "JRN_NO", 0, date, &seq), expected);
        QCOMPARE(seq, 1);
        // Every number handed out must pass the check under the same calendar setting it was made
        // with.
        QVERIFY(IsValidVoucherNo(expected));
    }

    void voucherNumberLimits()
    {
        // Without a table the result is an empty string and no error, unlike the missing date
        // further down, which throws.
        QCOMPARE(NextVoucherNo(nullptr, "JRN_NO", 0, QDate(2026, 1, 1)), QString());
        // A Transaction left without commit is undone, so the 999 rows must be committed before
        // the next number is asked for.
        Transaction tx(db);
        for (int i = 1; i <= 999; ++i)
            addVoucher(QStringLiteral("260105%1").arg(i, 3, 10, QLatin1Char('0')));
        tx.commit();
        // Three digits end at 999, so the full day is refused with a message naming the date. The
        // limit belongs to the day: 6 January still starts at 001.
        QCOMPARE(appErr([&] { NextVoucherNo(jrn.get(), "JRN_NO", 0, QDate(2026, 1, 5)); }),
                 QStringLiteral("错误: 日期 2026/01/05 之凭证已满 999 笔, 不能再编号!"));
        QCOMPARE(NextVoucherNo(jrn.get(), "JRN_NO", 0, QDate(2026, 1, 6)), QStringLiteral("260106001"));
        // An invalid date has no six characters to build the number from and must end in an
        // EAppErr.
        QVERIFY(!appErr([&] { NextVoucherNo(jrn.get(), "JRN_NO", 0, QDate()); }).isEmpty());
        UseRocYear = true;   // the year 260 of the republic has no two-character code
        QVERIFY(!appErr([&] { NextVoucherNo(jrn.get(), "JRN_NO", 0, QDate(2171, 1, 1)); }).isEmpty());
    }

    // The stored counter is the last month sequence taken, and looking returns that plus 1. The
    // flag of NextMonthSeq() decides whether the counter moves. NextVoucherNo() offers the same
    // choice in its third argument: 1 only reports the sequence, 2 also takes it.
    void monthSequences()
    {
        const QDate d(2026, 3, 15);
        QCOMPARE(NextMonthSeq(false, d), 1);   // a month without entries starts at 1
        QCOMPARE(NextMonthSeq(false, d), 1);   // looking takes nothing
        QCOMPARE(NextMonthSeq(true, d), 1);
        QCOMPARE(NextMonthSeq(true, d), 2);
        QCOMPARE(NextMonthSeq(false, d), 3);
        // Two of the five calls took a number, so the counter stands at 2 although the last look
        // returned 3. April has its own column and is still 0.
        QCOMPARE(monthCounter(3), 2);
        QCOMPARE(monthCounter(4), 0);

        int seq = 0;
        // Reports 2 + 1 = 3 and leaves the counter at 2, so the same 3 can be handed out again
        // below.
        NextVoucherNo(jrn.get(), "JRN_NO", 1, d, &seq);
        QCOMPARE(seq, 3);
        QCOMPARE(monthCounter(3), 2);
        // Taking the month sequence needs the save's transaction around it.
        QVERIFY_THROWS_EXCEPTION(EDbError, NextVoucherNo(jrn.get(), "JRN_NO", 2, d, &seq));
        // The refused call must fail before it moves the counter.
        QCOMPARE(monthCounter(3), 2);
        {
            // Inside the block the counter goes to 3 and the voucher row is added; both belong to
            // this transaction. If the counter were kept apart from it, a failed save would leave
            // a hole in the month's sequences.
            Transaction tx(db);
            QCOMPARE(NextVoucherNo(jrn.get(), "JRN_NO", 2, d, &seq), QStringLiteral("260315001"));
            QCOMPARE(seq, 3);
            InsertRow(db, "TJRN", {{"JRN_NO", "260315001"}, {"MON_NO", seq}});
            // Left without commit: the number and the month sequence go back together.
        }
        QCOMPARE(monthCounter(3), 2);
        QVERIFY(!Query(db, "TJRN").where(Cond::eq("JRN_NO", "260315001")).exists());

        // The counter of the date's own year folder.
        root->addYear(2027);
        // March 2027 begins at 1 although March 2026 already stands at 2, so the year of the date
        // picks the counter. The year has to be added first, because its counter is kept there.
        QCOMPARE(NextMonthSeq(true, QDate(2027, 3, 1)), 1);
        QCOMPARE(monthCounter(3, 2027), 1);
        QCOMPARE(monthCounter(3), 2);
    }

    // Two processes each save 40 vouchers for the same day. Any number read by both before one of
    // them saves would show up as a missing row or a repeated month sequence.
    void twoWorkstationsNeverShareANumber()
    {
        const QStringList args{"vouchers", root->root(), root->companyDir(), root->yearDir(), "2026", "40",
                               "2026-05-20"};
        QProcess a, b;
        // start() returns without waiting for the process to end, so both workers overlap. Waiting
        // for the first before starting the second would remove the competition being tested.
        a.start(worker(), args);
        b.start(worker(), args);
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        // The exit codes are checked before the rows, so a failing worker is reported with its own
        // output and not as a wrong row count.
        QVERIFY2(a.exitCode() == 0, a.readAllStandardOutput().constData());
        QVERIFY2(b.exitCode() == 0, b.readAllStandardOutput().constData());
        const ResultSet rs = Query(db, "TJRN").orderBy("JRN_NO").exec();
        QCOMPARE(rs.size(), 80);
        QSet<int> seqs;
        for (int i = 0; i < rs.size(); ++i) {
            // Sorted by number, the rows must run from 260520001 to 260520080 without a gap; i
            // counts from 0, hence i + 1.
            QCOMPARE(rs.text(i, "JRN_NO"), QStringLiteral("260520%1").arg(i + 1, 3, 10, QLatin1Char('0')));
            seqs.insert(rs.value(i, "MON_NO").toInt());
        }
        QCOMPARE(seqs.size(), 80);
        // 80 different sequences with 80 as the highest: counted from 1, none was skipped or given
        // twice. The stored counter must agree with that highest value.
        QCOMPARE(*std::max_element(seqs.begin(), seqs.end()), 80);
        QCOMPARE(monthCounter(5), 80);
    }

    // Two checks are compared side by side. The opening check is the stricter one: it also refuses
    // years after the open one, here 2026, and a sequence that is not all digits.
    void voucherNumberChecks_data()
    {
        QTest::addColumn<bool>("roc");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("validOpening");
        QTest::newRow("plain") << false << "261211001" << true << true;
        QTest::newRow("eight characters") << false << "26121100" << false << false;
        QTest::newRow("month 13") << false << "261311001" << false << false;
        // The six date characters must form a real day: 2026 has no 29 February, while 2024 in the
        // next row has one.
        QTest::newRow("no leap day") << false << "260229001" << false << false;
        QTest::newRow("leap day") << false << "240229001" << true << true;
        QTest::newRow("after the open year") << false << "271211001" << true << false;
        QTest::newRow("all zero") << false << "000000001" << false << false;
        // The plain check looks at the date part and lets 0A1 pass as a sequence; the opening
        // check does not.
        QTest::newRow("sequence not a number") << false << "2612110A1" << true << false;
        // The same text is wrong here and right in the next row, so the result depends on
        // UseRocYear and not on the text alone.
        QTest::newRow("letter year, gregorian") << false << "B51211001" << false << false;
        QTest::newRow("letter year, republic") << true << "B51211001" << true << true;
        QTest::newRow("republic 2011") << true << "A00101001" << true << true;
        // B6 is year 116, which is 2027 and so after the open year.
        QTest::newRow("republic after open year") << true << "B61211001" << true << false;
        QTest::newRow("republic 2010") << true << "991231001" << true << true;
    }
    void voucherNumberChecks()
    {
        QFETCH(bool, roc);
        QFETCH(QString, text);
        UseRocYear = roc;
        QTEST(IsValidVoucherNo(text), "valid");
        QTEST(IsValidOpeningVoucherNo(text), "validOpening");
    }

    // A partner code is a prefix of two places and a four-digit sequence. The next one follows the
    // highest sequence stored under the same prefix.
    void partnerCodes()
    {
        Table cus(db, "TCUS");
        cus.open();
        QCOMPARE(NextPartnerCode("AB", cus, true), QStringLiteral("AB0001"));
        for (int i = 1; i <= 12; ++i)
            InsertRow(db, "TCUS", {{"CUS_NO", QStringLiteral("AB%1").arg(i, 4, 10, QLatin1Char('0'))}});
        InsertRow(db, "TCUS", {{"CUS_NO", "ABXY01"}});   // not numbered: passed over
        InsertRow(db, "TCUS", {{"CUS_NO", "AC0050"}});
        // 0012 is the highest under AB, so 0013 follows. ABXY01 has letters where the digits
        // belong, and AC0050 has another prefix.
        QCOMPARE(NextPartnerCode("AB", cus, true), QStringLiteral("AB0013"));
        // Only the first two places of a longer prefix count, so ABC continues AB. A single letter
        // is too short and gives an empty string.
        QCOMPARE(NextPartnerCode("ABC", cus, true), QStringLiteral("AB0013"));
        QCOMPARE(NextPartnerCode("A", cus, true), QString());
        // A Chinese character takes both places of the prefix, so the second one is dropped. In
        // the next prefix the A leaves one place, too few for the character after it, and no code
        // is made.
        QCOMPARE(NextPartnerCode(QStringLiteral("台北"), cus, true), QStringLiteral("台0001"));
        QCOMPARE(NextPartnerCode(QStringLiteral("A台"), cus, true), QString());
        InsertRow(db, "TCUS", {{"CUS_NO", "AC9999"}});
        QCOMPARE(appErr([&] { NextPartnerCode("AC", cus, true); }),
                 QStringLiteral("错误: 代号 AC 之流水号已满 9999, 不能再自动编号!"));
    }

    // The next number is the highest value plus 1, and 1 when no row matches. The group field and
    // the last argument narrow the rows; an empty field name or a null value takes them all.
    void nextNumbers()
    {
        Table cus(db, "TCUS");
        cus.open();
        QCOMPARE(NextNumberFloat(&cus, QString(), "ITEM"), 1.0);
        QCOMPARE(NextNumberInt(&cus, QString(), "SEQ"), 1);
        // A missing table is reported as -1, which no caller can take for the first number, 1.
        QCOMPARE(NextNumberFloat(nullptr, QString(), "ITEM"), -1.0);
        InsertRow(db, "TCUS", {{"CUS_NO", "1"}, {"GRP", "A"}, {"ITEM", 12.5}, {"SEQ", 7}});
        InsertRow(db, "TCUS", {{"CUS_NO", "2"}, {"GRP", "B"}, {"ITEM", 40.0}, {"SEQ", 9}});
        // Group A holds only 12.5, so the fraction is kept: 12.5 + 1 = 13.5. With a null group
        // value the 40 of group B counts as well and gives 41.
        QCOMPARE(NextNumberFloat(&cus, "GRP", "ITEM", "A"), 13.5);
        QCOMPARE(NextNumberFloat(&cus, "GRP", "ITEM", QVariant()), 41.0);
        QCOMPARE(NextNumberFloat(&cus, "GRP", "ITEM", "C"), 1.0);
        QCOMPARE(NextNumberInt(&cus, "GRP", "SEQ", "A"), 8);
        QCOMPARE(NextNumberInt(&cus, QString(), "SEQ"), 10);
    }

    // An ITEM of 0 marks a line without a number. Lines that have one keep it, and new lines get
    // values that preserve the order of the rows.
    void numberDetailItems_data()
    {
        QTest::addColumn<QList<double>>("items");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("one between") << QList<double>{10, 0, 20} << QList<double>{10, 15, 20};
        // A run between two numbers is halved from its end: 15 lies midway between 10 and 20, then
        // 12.5 midway between 10 and 15.
        QTest::newRow("two between") << QList<double>{10, 0, 0, 20} << QList<double>{10, 12.5, 15, 20};
        // With no number at all, counting starts at 110 in steps of 10. After an existing last
        // number the steps are also 10, as the next row shows.
        QTest::newRow("new voucher") << QList<double>{0, 0, 0} << QList<double>{110, 120, 130};
        QTest::newRow("after the last") << QList<double>{10, 20, 0, 0} << QList<double>{10, 20, 30, 40};
        // Before the first number the lower bound is 0: 50 / 2 = 25, then 25 / 2 = 12.5.
        QTest::newRow("before the first") << QList<double>{0, 0, 50} << QList<double>{12.5, 25, 50};
        QTest::newRow("several runs") << QList<double>{0, 10, 0, 20, 0}
                                      << QList<double>{5, 10, 15, 20, 30};
        QTest::newRow("nothing new") << QList<double>{10, 20} << QList<double>{10, 20};
        QTest::newRow("empty") << QList<double>{} << QList<double>{};
    }
    void numberDetailItems()
    {
        QFETCH(QList<double>, items);
        QFETCH(QList<double>, expected);
        TablePtr buf = NewTable("TMPLINES", TempDatabase());
        // The fields of the work table must be laid down before it is opened.
        PrepareWorkTable(*buf, "TMPLINES", {{"JRN_NO", FieldType::String, 9}, {"ITEM", FieldType::Float}});
        buf->open();
        for (double item : items) {
            buf->append();
            buf->setValue("ITEM", item);
            buf->post();
        }
        NumberDetailItems(*buf);
        QList<double> got;
        for (buf->first(); !buf->eof(); buf->next())
            got << buf->field("ITEM").asFloat();
        // The doubles can be compared exactly, because halves such as 12.5 have an exact binary
        // form.
        QCOMPARE(got, expected);
    }

    // Numbers on both sides of 0 put the row between them at 0, which is no
    // number: the error names the table, shows the number with two places
    // and stops the numbering.
    void detailItemLeftAtZeroIsReported()
    {
        qwtest::TestPort port;
        TablePtr buf = NewTable("TMPLINES", TempDatabase());
        PrepareWorkTable(*buf, "TMPLINES", {{"JRN_NO", FieldType::String, 9}, {"ITEM", FieldType::Float}});
        buf->open();
        // The middle line would get (-10 + 10) / 2 = 0, the very value that marks a line without a
        // number.
        for (double item : {-10.0, 0.0, 10.0}) {
            buf->append();
            buf->setValue("ITEM", item);
            buf->post();
        }
        QString thrown;
        try {
            NumberDetailItems(*buf);
        } catch (const EAppErr& e) {
            thrown = e.message();
        }
        QCOMPARE(thrown, QStringLiteral("设置 TMPLINES Item时出现错误: 0.00"));
        // The error reaches the caller as an exception only; nothing is shown to the user on the
        // way.
        QVERIFY(port.messages.isEmpty());
    }

    void rowKeys()
    {
        CurrentUserRecNo = 3;
        QSet<QString> seen;
        // The clock hardly moves during this loop, so time alone cannot keep the keys apart. Each
        // must also be ten visible ASCII characters without a blank.
        for (int i = 0; i < 300; ++i) {
            const QString k = NewUniqueKey();
            QCOMPARE(k.size(), 10);
            for (const QChar c : k)
                QVERIFY(c.unicode() > 32 && c.unicode() < 127);
            seen.insert(k);
        }
        QCOMPARE(seen.size(), 300);   // all within the same second or two
        // Year digit + user + 47, month + 47, day + 47, then the milliseconds.
        QCOMPARE(MakeUniqueKey({QDate(2024, 1, 10), 0x1234}, 1), QStringLiteral("409") + "0001234");
        // 6 + 3 + 47 = 56 is '8', 12 + 47 = 59 is ';' and 31 + 47 = 78 is 'N'. The last
        // millisecond of a day, 86399999, is 5265bff in hex, so seven digits are enough for any
        // time of day.
        QCOMPARE(MakeUniqueKey({QDate(2026, 12, 31), 86399999}, 3), QStringLiteral("8;N5265bff"));
        // 9 + 200 + 47 = 256 would leave ASCII, so a high user number must be brought back into
        // range.
        QCOMPARE(MakeUniqueKey({QDate(2029, 1, 1), 0}, 200).at(0).unicode() < 127, true);

        // Two processes at once never make the same key.
        const QStringList args{"keys", root->root(), root->companyDir(), "400"};
        QProcess a, b;
        a.start(worker(), args);
        b.start(worker(), args);
        QVERIFY(a.waitForFinished(120000));
        QVERIFY(b.waitForFinished(120000));
        // Keys contain no character below 33, so a line break cannot be part of one. The empty
        // piece after the last line break is skipped.
        const QStringList ka = QString::fromLatin1(a.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QStringList kb = QString::fromLatin1(b.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(ka.size(), 400);
        QCOMPARE(kb.size(), 400);
        QSet<QString> all(ka.begin(), ka.end());
        all.unite(QSet<QString>(kb.begin(), kb.end()));
        // Each list was found to hold 400 keys, so a union of 800 rules out repeats within a
        // process as well as between the two.
        QCOMPARE(all.size(), 800);
    }

    // Only the lower bound is checked. A busy machine may stretch the wait, and an upper bound
    // would then fail by chance.
    void ticks()
    {
        const qint64 t0 = TickCountMs();
        BusyWaitMs(15);
        QVERIFY(TickCountMs() - t0 >= 15);
    }

    // The eight digits are weighted 1, 2, 1, 2, 1, 2, 4, 1 and the digits of each product are
    // added. 22099131 gives 2 + 4 + 0 + 9 + 9 + 2 + 3 + 1 = 30 and passes; with 2 as the last
    // digit the sum is 31.
    void businessNumbers_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("weighted sum 30") << "22099131" << true;
        QTest::newRow("last digit off") << "22099132" << false;
        // A seventh digit of 7 gives 7 * 4 = 28 and 2 + 8 = 10, for which a second sum, higher by
        // 1, is accepted: 59 fails, but 60 passes. In the next row neither 58 nor 59 does.
        QTest::newRow("seventh digit 7, sum + 1") << "49786977" << true;
        QTest::newRow("seventh digit 7, neither") << "49786976" << false;
        QTest::newRow("seven digits") << "2209913" << false;
        QTest::newRow("nine digits") << "220991310" << false;
        QTest::newRow("letter") << "2209913A" << false;
        QTest::newRow("empty") << "" << false;
    }
    void businessNumbers()
    {
        QFETCH(QString, text);
        QTEST(CheckBusinessNo(text), "valid");
    }
};

QTEST_GUILESS_MAIN(TstNumbering)
#include "tst_numbering.moc"
