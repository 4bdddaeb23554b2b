// The media filing: whole records worked out by hand from the record layout
// (every case of the number fields, amounts, marks and rounding, under both
// calendars and Taiwan years from 100), refusals of what cannot be written,
// and whole runs: serials across output and input, re-creating and
// appending without duplicates, the register row, the moved files and the
// read-back sums.
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "support_taxbooks.h"
#include "tax/DeliverySlip.h"
#include "tax/MediaFiling.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

using namespace qw;
using namespace taxtest;

namespace {

// The record builders take the company from here and not from the books. The numbers recur inside
// kHead and the expected strings below, so a change here has to be carried into those literals
// too.
MediaCompany company() { return {QStringLiteral("12345675"), QStringLiteral("351234567"), QStringLiteral("栖梧"), QStringLiteral("E")}; }

// Nine characters of registration number and seven of serial make 16. With the two-character code
// before it, the period starts at offset 18 of a record.
const QString kHead = QStringLiteral("3512345670000001");   // registration number and serial 1
// The 30 characters a void or blank record has after its invoice number: twelve zeros for the
// amount, D in place of the tax type, ten zeros for the tax, a blank deduction mark and six
// blanks. The two closing marks are added by each row.
const QString kZeros = QStringLiteral("000000000000D0000000000 ") + QString(6, ' ');

QStringList recordsOf(const QString& path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty list as an empty one, so a test that
    // expects no records has to check separately that the file exists.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    // The split leaves an empty piece after the last LF, which the loop drops. Latin-1 turns each
    // byte into one character, so lengths and offsets in the strings are those in the file.
    QStringList out;
    // Every record ends in CR LF; a record without its CR keeps what it has, so it compares unequal.
    for (const QByteArray& r : all.split('\n'))
        if (!r.isEmpty())
            out << QString::fromLatin1(r.endsWith('\r') ? r.chopped(1) : r + "<no CR>");
    return out;
}

} // namespace

// QtTest pairs a test with the function of the same name ending in _data and calls init and
// cleanup around each data row. Rows therefore start on newly opened books and cannot lean on what
// an earlier row wrote.
class TstMediaFiling : public TaxCase {
    Q_OBJECT

    QString work;

    // Puts the company into SYSPAR of the company database, and with withCounty its county into
    // TXPATCH of the books. SYSPAR may already have a row, so it is updated or inserted as needed;
    // TXPATCH is inserted without such a check, so call this once per test.
    void setCompany(bool withCounty)
    {
        const auto co = root->companyDb();
        const QVariantMap sys{{"UNICODE", "12345675"}, {"TAXNUM", "351234567"}, {"CMPNAME", QStringLiteral("栖梧公司")}};
        if (Query(co, "SYSPAR").exists()) {
            Update u(co, "SYSPAR");
            for (auto it = sys.cbegin(); it != sys.cend(); ++it)
                u.set(it.key(), it.value());
            u.exec();
        } else {
            InsertRow(co, "SYSPAR", sys);
        }
        if (withCounty)
            InsertRow(db, "TXPATCH", {{"CITY", "E"}});
    }

    // March 2026 (Taiwan year 115, code "B5"), worked out by hand below.
    void march()
    {
        setCompany(true);
        // The tax is not given and comes out as 50 in the expected record, 5 percent of 1000. Rows
        // that need another tax override it, as the zero-rate invoice does with TAX 0.
        addInvoice(true, "AB00000001", "1", QDate(2026, 3, 2), 1000);
        // Format 2 without a buyer number: its record has a blank buyer, the amount 1000 + 50 =
        // 1050 and a tax of zero.
        addInvoice(true, "AB00000002", "2", QDate(2026, 3, 3), 1000, {{"UNICODE", ""}});
        // Dated one day after the run's end, so it must be absent from the expected records.
        addInvoice(true, "AB00000003", "1", QDate(2026, 4, 1), 1000);
        addInvoice(true, "IJ00000001", "1", QDate(2026, 3, 5), 8000, {{"TAXTYPE", "2"}, {"TAX", 0}, {"BY_SEA_N", 2}});
        // The negative amount cannot be written. This invoice is the one counted in leftOut, and
        // it makes a March run show a note, which takes up a queued answer.
        addInvoice(true, "KL00000001", "1", QDate(2026, 3, 6), -100);
        // The customs detail of IJ00000001, carrying the same format, number and date as the
        // invoice. The .T02 record takes its class, certificate number and date from here.
        InsertRow(db, "TAX00", {{"FORMAT", "1"}, {"TAX_NO", "IJ00000001"}, {"TAX_DA", QDate(2026, 3, 5)},
                                {"OU_TYPE", "1"}, {"CSH_CLA", "G5"}, {"CSH_NO1", "AB98123456789C"},
                                {"CSH_DA", QDate(2026, 3, 6)}, {"STOT", 8000}});
        addInvoice(false, "CD00000001", "1", QDate(2026, 3, 10), 2000);
        // For input the declared YYMM decides over the date. This February invoice declared for
        // 202603 is filed in March, with its own month B502 in the record, while the next one,
        // dated in March but declared for 202604, stays out.
        addInvoice(false, "CD00000002", "1", QDate(2026, 2, 25), 400, {{"YYMM", "202603"}});
        addInvoice(false, "CD00000003", "1", QDate(2026, 3, 12), 500, {{"YYMM", "202604"}});
    }

    QStringList expectedMarch(int firstSerial = 1)
    {
        // Builds one record around its serial: with firstSerial 1, n = 4 gives 0000004. The period
        // is passed in because the last record has a different one from the rest.
        const auto rec = [&](int n, const QString& code, const QString& period, const QString& rest) {
            return code + "351234567" + QStringLiteral("%1").arg(firstSerial + n - 1, 7, 10, QLatin1Char('0')) + period + rest;
        };
        const QString six(6, ' ');
        // Output comes before input, and within output format 1 comes before format 2. That is why
        // IJ00000001 precedes AB00000002 although its number sorts later. The serial runs on from
        // output into input without restarting.
        return {rec(1, "31", "B503", "0459525712345675AB00000001000000001000" "1" "0000000050" " " + six + "  "),
                rec(2, "31", "B503", "0459525712345675IJ00000001000000008000" "2" "0000000000" " " + six + " 2"),
                rec(3, "32", "B503", "        12345675AB00000002000000001050" "1" "0000000000" " " + six + "  "),
                rec(4, "21", "B503", "1234567504595257CD00000001000000002000" "1" "0000000100" "1" + six + "  "),
                rec(5, "21", "B502", "1234567504595257CD00000002000000000400" "1" "0000000020" "1" + six + "  ")};
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        // The closing slash matters, since the tests form paths by appending the file name
        // directly to work.
        work = root->root() + "work/";
        LocalWorkDir = work;
    }
    void cleanup()
    {
        // These are globals that outlive a test. A failed check returns from the test at once,
        // perhaps with UseRocYear still true, so the reset belongs here and not at the end of the
        // tests.
        LocalWorkDir.clear();
        UseRocYear = false;
        closeBooks();
    }

    void records_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("output");
        QTest::addColumn<QDate>("runEnd");
        QTest::addColumn<QString>("expected");
        // Western 2009 is Taiwan year 98, 2011 is year 100. The two dates lie on either side of
        // the point where the year no longer fits two digits.
        const QDate y98(2009, 3, 31);
        const QDate y100(2011, 5, 31);
        const QString six(6, ' ');
        // Makes a plain taxable invoice of March 2009 and lays the extra fields over it. Because
        // insert replaces an existing key, a row can also override a default such as the date or
        // the partner number.
        const auto inv = [](const QString& no, const QString& format, double stot, double tax, const QVariantMap& extra = {}) {
            QVariantMap m{{"TAX_NO", no}, {"FORMAT", format}, {"TAX_DA", QDate(2009, 3, 5)}, {"TAXTYPE", "1"},
                          {"UNICODE", "04595257"}, {"STOT", stot}, {"TAX", tax}};
            for (auto it = extra.cbegin(); it != extra.cend(); ++it)
                m.insert(it.key(), it.value());
            return m;
        };
        // On output the partner's number comes first and the company's second; on input records
        // the two change places. The lengths add up as 2 + 16 + 4 + 8 + 8 + 10 + 12 + 1 + 10 + 1 +
        // 6 + 2 = 80.
        QTest::newRow("output taxable") << inv("AB00000001", "1", 1000, 50) << true << y98
            << "31" + kHead + "9803" "0459525712345675AB00000001" "000000001000" "1" "0000000050" " " + six + "  ";
        QTest::newRow("output format 2 carries its tax") << inv("AB00000002", "2", 1000, 50, {{"UNICODE", ""}}) << true << y98
            << "32" + kHead + "9803" "        12345675AB00000002" "000000001050" "1" "0000000000" " " + six + "  ";
        // A void invoice loses more than its amounts: the buyer number and the customs mark 1
        // given in the row must not reach the record either.
        QTest::newRow("output void single") << inv("AB00000003", "1", 300, 15, {{"TAXTYPE", "4"}, {"BY_SEA_N", 1}}) << true << y98
            << "31" + kHead + "9803" "        12345675AB00000003" + kZeros + "  ";
        // The last number of the range, 00000050, takes the buyer's place and A marks the summary.
        // The 300 and 15 in the row are dropped, because tax type 5 is written like a void one.
        QTest::newRow("output blank summary") << inv("AB00000010", "1", 300, 15, {{"TAXTYPE", "5"}, {"ADD_FLAG", true}, {"TAX_END", "00000050"}})
            << true << y98 << "31" + kHead + "9803" "0000005012345675AB00000010" + kZeros + "A ";
        // The deduction code Y would normally give 1, but for a void invoice the mark stays blank,
        // as does the seller's number.
        QTest::newRow("input void") << inv("CD00000001", "1", 300, 15, {{"TAXTYPE", "4"}, {"DISC_NO", "Y"}}) << false << y98
            << "21" + kHead + "9803" "12345675        CD00000001" + kZeros + "  ";
        // The certificate number has 14 characters and fills the last four places of the seller
        // field and the ten of the invoice number. Neither 04595257 nor CD00000002 shows up in the
        // record.
        QTest::newRow("input customs certificate")
            << inv("CD00000002", "8", 2000, 100, {{"FMT8_NO", "AA12345678901B"}, {"DISC_NO", "Y"}}) << false << y98
            << "28" + kHead + "9803" "12345675    AA12345678901B" "000000002000" "1" "0000000100" "1" + six + "  ";
        // Unlike the blank summary above, this one keeps its amount, its tax and its tax type, and
        // still has the range end in the buyer's place.
        QTest::newRow("output summary") << inv("EF00000001", "5", 5000, 250, {{"ADD_FLAG", true}, {"TAX_END", "00000099"}})
            << true << y98 << "35" + kHead + "9803" "0000009912345675EF00000001" "000000005000" "1" "0000000250" " " + six + "A ";
        // Pairs of the stored deduction code and the mark in the record. An empty code must give a
        // blank, because a missing character would shift the rest of the record.
        const QList<QPair<QString, QString>> codes{{"Y", "1"}, {"F", "2"}, {"N", "3"}, {"G", "4"}, {"", " "}};
        for (const auto& [disc, digit] : codes)
            QTest::addRow("input deduction '%s'", qPrintable(disc)) << inv("GH00000001", "1", 100, 5, {{"DISC_NO", disc}}) << false << y98
                << "21" + kHead + "9803" "1234567504595257GH00000001" "000000000100" "1" "0000000005" + digit + six + "  ";
        // The customs mark is the last character of the record and is copied for zero-rate output,
        // here with both of its values.
        for (int sea : {1, 2})
            QTest::addRow("customs mark %d", sea) << inv("IJ00000001", "1", 8000, 0, {{"TAXTYPE", "2"}, {"BY_SEA_N", sea}}) << true << y98
                << "31" + kHead + "9803" "0459525712345675IJ00000001" "000000008000" "2" "0000000000" " " + six + " " + QString::number(sea);
        // BY_SEA_N is set on an input invoice and must leave the last place blank.
        QTest::newRow("input customs mark ignored") << inv("IJ00000002", "1", 800, 40, {{"BY_SEA_N", 2}, {"DISC_NO", "N"}}) << false << y98
            << "21" + kHead + "9803" "1234567504595257IJ00000002" "000000000800" "1" "0000000040" "3" + six + "  ";
        // 1000.5 becomes 1000 and 50.5 becomes 50, the even neighbours. Rounding halves up would
        // give 1001 and 51.
        QTest::newRow("halves to even") << inv("MN00000001", "1", 1000.5, 50.5) << true << y98
            << "31" + kHead + "9803" "0459525712345675MN00000001" "000000001000" "1" "0000000050" " " + six + "  ";
        // The counterpart where the even neighbour lies above: 1001.5 becomes 1002 and 49.5
        // becomes 50. Cutting off the fraction would pass the row before this one but fail here.
        QTest::newRow("halves to even upwards") << inv("MN00000002", "1", 1001.5, 49.5) << true << y98
            << "31" + kHead + "9803" "0459525712345675MN00000002" "000000001002" "1" "0000000050" " " + six + "  ";
        // The sum 100.25 + 5.25 = 105.5 is rounded to 106. Rounding the parts first would give 100
        // + 5 = 105, so the order of adding and rounding shows in the result.
        QTest::newRow("input format 2 sum rounds once") << inv("MN00000003", "2", 100.25, 5.25, {{"DISC_NO", "Y"}}) << false << y98
            << "22" + kHead + "9803" "1234567504595257MN00000003" "000000000106" "1" "0000000000" "1" + six + "  ";
        // Amount and tax stay in their own fields, 100 and 5, in contrast to format 2, where they
        // are added together.
        QTest::newRow("input format 7 with tax on top") << inv("MN00000004", "7", 100, 5, {{"TAX_WH", true}, {"DISC_NO", "Y"}}) << false << y98
            << "27" + kHead + "9803" "1234567504595257MN00000004" "000000000100" "1" "0000000005" "1" + six + "  ";
        QTest::newRow("declared period takes its own date")
            << inv("OP00000001", "1", 100, 5, {{"YYMM", "9802"}, {"TAX_DA", QDate(2009, 2, 20)}, {"DISC_NO", "Y"}}) << false << y98
            << "21" + kHead + "9802" "1234567504595257OP00000001" "000000000100" "1" "0000000005" "1" + six + "  ";
        // The invoice is still dated March 2009, yet the period is A005: without a declared period
        // it comes from the end of the run. Year 100 is written as A0, the letter standing for ten
        // tens.
        QTest::newRow("year 100") << inv("AB00000001", "1", 1000, 50) << true << y100
            << "31" + kHead + "A005" "0459525712345675AB00000001" "000000001000" "1" "0000000050" " " + six + "  ";
        // Year 115 has eleven tens, hence B, then the 5, then month 12.
        QTest::newRow("year 115") << inv("AB00000001", "1", 1000, 50) << true << QDate(2026, 12, 31)
            << "31" + kHead + "B512" "0459525712345675AB00000001" "000000001000" "1" "0000000050" " " + six + "  ";
    }

    void records()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, output);
        QFETCH(QDate, runEnd);
        QFETCH(QString, expected);
        // Checks the hand-written string first, so that a miscounted blank in a data row is
        // reported as such and not as a fault of the builder.
        QCOMPARE(expected.size(), 80);
        // The record must be the same under both calendars. The period is always in Taiwan years,
        // whatever UseRocYear says.
        for (bool roc : {true, false}) {
            UseRocYear = roc;
            QString problem;
            const QByteArray rec = BuildMediaRecord(MediaInvoiceOf(row), output, company(), 1, runEnd, &problem);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            // MediaRecordBytes includes the closing CR LF: 80 characters and 2 bytes.
            QCOMPARE(rec.size(), MediaRecordBytes);
            QCOMPARE(QString::fromLatin1(rec), expected + "\r\n");
        }
    }

    void refusedRecords_data()
    {
        QTest::addColumn<QVariantMap>("row");
        QTest::addColumn<bool>("output");
        const QVariantMap base{{"TAX_NO", "AB00000001"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2009, 3, 5)}, {"TAXTYPE", "1"},
                               {"UNICODE", "04595257"}, {"STOT", 1000}, {"TAX", 50}};
        // Copies the valid base row and changes one field, so a refusal can only come from that
        // field.
        const auto with = [&](const QString& k, const QVariant& v) { QVariantMap m = base; m.insert(k, v); return m; };
        QTest::newRow("negative amount") << with("STOT", -1000) << true;
        QTest::newRow("negative tax") << with("TAX", -50) << false;
        // 1e12 is the smallest amount with 13 digits, one more than the field holds. The next row
        // does the same for the ten-digit tax field with 1e10.
        QTest::newRow("amount of 13 digits") << with("STOT", 1e12) << true;
        QTest::newRow("tax of 11 digits") << with("TAX", 1e10) << true;
        QTest::newRow("long invoice number") << with("TAX_NO", "AB000000011") << true;
        // This number has exactly ten characters, so a check of the length alone would let it
        // through; the last character does not fit into one byte.
        QTest::newRow("wide invoice number") << with("TAX_NO", QStringLiteral("AB0000000一")) << true;
        QTest::newRow("long partner number") << with("UNICODE", "045952571") << true;
        QTest::newRow("wide partner number") << with("UNICODE", QStringLiteral("0459525一")) << false;
    }

    void refusedRecords()
    {
        QFETCH(QVariantMap, row);
        QFETCH(bool, output);
        QString problem;
        QVERIFY(BuildMediaRecord(MediaInvoiceOf(row), output, company(), 1, QDate(2009, 3, 31), &problem).isEmpty());
        // A refusal gives back an empty record and a text that opens with the invoice number, so
        // the user can tell which invoice is meant.
        QVERIFY2(problem.startsWith(row.value("TAX_NO").toString()), qPrintable(problem));
    }

    void doubtfulFieldsAreToldAndWritten()
    {
        // Three doubtful fields in one row: a format of 9, a tax type of 6 and a partner number of
        // four characters. Each has to be told separately, and none may keep the record from being
        // written at its full length.
        QVariantMap row{{"TAX_NO", "AB00000001"}, {"FORMAT", "9"}, {"TAX_DA", QDate(2009, 3, 5)}, {"TAXTYPE", "6"},
                        {"UNICODE", "0459"}, {"STOT", 10}, {"TAX", 0}};
        QCOMPARE(BuildMediaRecord(MediaInvoiceOf(row), true, company(), 1, QDate(2009, 3, 31), nullptr).size(), 82);
        QVERIFY(port->saw(QStringLiteral("AB00000001 销项发票格式不正确")));
        QVERIFY(port->saw(QStringLiteral("AB00000001 销项发票课税别不正确")));
        QVERIFY(port->saw(QStringLiteral("AB00000001 统一编号不正确")));
    }

    void zeroRateRecords_data()
    {
        QTest::addColumn<QDate>("runEnd");
        QTest::addColumn<bool>("withDetail");
        QTest::addColumn<QString>("expected");
        // The record holds two periods, that of the filing and that of the invoice, with the year
        // in three plain digits, 098, and not in the letter form of the media record. The date at
        // the end, 0980306, is 6 March of year 98.
        QTest::newRow("year 98") << QDate(2009, 3, 31) << true
            << "12345675E351234567" "09803" "09803" "IJ00000001" "04595257" "1" "2" "G5" "AB98123456789C" "000000008000" "0980306";
        // Without a customs detail its four fields are filled with blanks of the same width: 1, 2,
        // 14 and 7. The customs mark 2 stays, as it comes from the invoice itself.
        QTest::newRow("no detail") << QDate(2009, 3, 31) << false
            << "12345675E351234567" "09803" "09803" "IJ00000001" "04595257" " " "2" "  " + QString(14, ' ') + "000000008000" + QString(7, ' ');
        // Filing in January of year 100 changes the first period to 10001, while the second stays
        // at the invoice's 09803.
        QTest::newRow("filed in year 100") << QDate(2011, 1, 31) << true
            << "12345675E351234567" "10001" "09803" "IJ00000001" "04595257" "1" "2" "G5" "AB98123456789C" "000000008000" "0980306";
    }

    void zeroRateRecords()
    {
        QFETCH(QDate, runEnd);
        QFETCH(bool, withDetail);
        QFETCH(QString, expected);
        // The half in 8000.5 checks the rounding to even here as well: the record must show 8000.
        MediaInvoice inv = MediaInvoiceOf({{"TAX_NO", "IJ00000001"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2009, 3, 5)},
                                           {"TAXTYPE", "2"}, {"UNICODE", "04595257"}, {"STOT", 8000.5}, {"BY_SEA_N", 2}});
        // Left as constructed when the row has no detail, which is how the builder is told that
        // there is none.
        MediaInvoice detail;
        if (withDetail)
            detail = MediaInvoiceOf({{"OU_TYPE", "1"}, {"CSH_CLA", "G5"}, {"CSH_NO1", "AB98123456789C"},
                                     {"CSH_DA", QDate(2009, 3, 6)}});
        for (bool roc : {true, false}) {
            UseRocYear = roc;
            QCOMPARE(QString::fromLatin1(BuildZeroRateRecord(inv, detail, company(), runEnd, nullptr)), expected + "\r\n");
        }
    }

    void runRecreateAndAppend()
    {
        march();
        const QDate from(2026, 3, 1), to(2026, 3, 31);
        // X takes output and input together, and the empty folder leaves the files in the work
        // folder. Their name is made of month and day of both ends of the run, so 1 to 31 March
        // gives 03010331.
        MediaRunResult r = WriteMediaFiles(QString(), 'X', from, to);
        const QString path = work + "03010331.TAX";
        QCOMPARE(r.mediaPath, path);
        QCOMPARE(recordsOf(path), expectedMarch());
        // The negative invoice is told by its number during the run and counted in the closing
        // message. It takes no serial, so the five written records are numbered without a gap.
        QCOMPARE(r.leftOut, 1);
        QVERIFY(port->saw(QStringLiteral("KL00000001 金额为负数,不予申报")));
        QCOMPARE(port->lastMessage(), QStringLiteral("共有 1 笔资料不符媒体申报格式,未写入申报档"));
        const QStringList zero = recordsOf(work + "03010331.T02");
        QCOMPARE(zero, QStringList{"12345675E351234567" "11503" "11503" "IJ00000001" "04595257" "12G5AB98123456789C"
                                   "000000008000" "1150306"});
        const ResultSet reg = Query(db, "COMP_TAX").exec();
        QCOMPARE(reg.size(), 1);
        QCOMPARE(reg.text(0, "UNICODE"), QStringLiteral("12345675"));
        QCOMPARE(reg.text(0, "TYPE"), QStringLiteral("X"));
        QCOMPARE(reg.value(0, "PIECE").toInt(), 1);

        // Re-created by the question's default answer.
        port->clear();
        // No answer is queued, so the default applies. The comparison after it shows that the old
        // records were replaced and the serials began again at 1.
        r = WriteMediaFiles(QString(), 'X', from, to);
        QVERIFY(port->saw(QStringLiteral("媒体申报档已存在,是否重新建档?")));
        QCOMPARE(recordsOf(path), expectedMarch());
        QCOMPARE(recordsOf(work + "03010331.T02").size(), 1);

        // Appended: nothing already filed is written again; a new invoice continues the serial.
        addInvoice(false, "CD00000004", "1", QDate(2026, 3, 20), 100);
        // Answers must be queued before the call, because the run asks while it is working. Answer
        // 2 leads to appending, where the default answer above led to re-creating.
        port->answer(2);
        port->answer(2);
        r = WriteMediaFiles(QString(), 'X', from, to);
        QCOMPARE(r.records, 1);
        // Five records were found in the file and left as they are; the new invoice is the one
        // record added, with serial 0000006.
        QCOMPARE(r.kept, 5);
        QStringList expected = expectedMarch();
        expected << "21351234567" "0000006" "B503" "1234567504595257CD00000004000000000100" "1" "0000000005" "1" + QString(6, ' ') + "  ";
        QCOMPARE(recordsOf(path), expected);
        QCOMPARE(recordsOf(work + "03010331.T02").size(), 1);
        // Three runs of the same period still leave one register row, since a repeated run must
        // not add another.
        QCOMPARE(Query(db, "COMP_TAX").count().scalar().toInt(), 1);

        const MediaSummary s = ReadMediaSummary(path);
        // The first index is the format less one. The second is 0 for the taxable amount, 1 for
        // its tax and 2 for the zero-rate amount.
        QCOMPARE(s.output[0][0], 1000.0);
        QCOMPARE(s.output[0][1], 50.0);
        QCOMPARE(s.output[0][2], 8000.0);
        QCOMPARE(s.output[1][0], 1000.0);   // 1050 with its tax inside
        QCOMPARE(s.output[1][1], 50.0);
        // The input sums include the appended invoice: 2000 + 400 + 100 = 2500, and for the tax
        // 100 + 20 + 5 = 125.
        QCOMPARE(s.input[0][0], 2500.0);
        QCOMPARE(s.input[0][1], 125.0);
        QCOMPARE(s.lines, 6);
    }

    void inputOnlyAndOutputOnly()
    {
        march();
        WriteMediaFiles(QString(), 'I', QDate(2026, 3, 1), QDate(2026, 3, 31));
        // The serial starts at offset 11, after two characters of code and nine of registration
        // number. With output left out, the two input records are numbered 1 and 2 and not 4 and
        // 5.
        QCOMPARE(recordsOf(work + "03010331.TAX"), (QStringList{expectedMarch()[3].replace(11, 7, "0000001"),
                                                                expectedMarch()[4].replace(11, 7, "0000002")}));
        // An input run has no zero-rate sales but still creates the .T02 file. The existence check
        // is needed because recordsOf would also give an empty list for a missing file.
        QVERIFY(QFile::exists(work + "03010331.T02"));
        QCOMPARE(recordsOf(work + "03010331.T02").size(), 0);
        // Run over the same period, so it meets the file just written and by default re-creates
        // it. The input records must be gone afterwards and the register must show type O.
        WriteMediaFiles(QString(), 'O', QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(recordsOf(work + "03010331.TAX"), expectedMarch().mid(0, 3));
        QCOMPARE(Query(db, "COMP_TAX").select({"TYPE"}).scalar().toString(), QStringLiteral("O"));
    }

    void movedToTheChosenFolder()
    {
        march();
        const QString target = root->root() + "disk";
        QDir().mkpath(target);
        const MediaRunResult r = WriteMediaFiles(target, 'X', QDate(2026, 3, 1), QDate(2026, 3, 31));
        // In the chosen folder the files are named after the company's number, .TXT and .T02, and
        // no longer after the period.
        QCOMPARE(QDir::cleanPath(r.mediaPath), QDir::cleanPath(target + "/12345675.TXT"));
        QCOMPARE(recordsOf(r.mediaPath), expectedMarch());
        QCOMPARE(recordsOf(target + "/12345675.T02").size(), 1);
        // The files are moved, not copied: the work folder must not keep a second set.
        QVERIFY(!QFile::exists(work + "03010331.TAX"));
        QVERIFY(!QFile::exists(work + "03010331.T02"));

        // A folder that cannot be reached: the files stay in the work folder, the run is registered.
        DeleteRows(db, "COMP_TAX", Cond());
        port->clear();
        const MediaRunResult r2 = WriteMediaFiles(root->root() + "nodisk", 'X', QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY(port->saw(root->root() + "nodisk" + QStringLiteral(" 磁碟机磁片错误, 是否继续再试?")));
        QCOMPARE(r2.mediaPath, work + "03010331.TAX");
        QVERIFY(QFile::exists(work + "03010331.TAX"));
        QCOMPARE(Query(db, "COMP_TAX").count().scalar().toInt(), 1);
    }

    // A folder typed with "\" (with or without the last one): the files go
    // into that folder, and the delivery slip typed with the same folder
    // finds them there. One that is no full path, a leading "\" too, lies
    // under the data root whatever folder the program was started from.
    void folderTypedWithBackslashes_data()
    {
        QTest::addColumn<QString>("typed");   // "<root>" the data root
        QTest::addColumn<QString>("folder");  // under the data root
        QTest::newRow("full path, last one a backslash") << "<root>disk\\" << "disk";
        QTest::newRow("relative") << "media\\march" << "media/march";
        QTest::newRow("leading backslash, last one too") << "\\media\\april\\" << "media/april";
    }
    void folderTypedWithBackslashes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, folder);
        march();
        const QString rootPath = root->root();
        typed.replace("<root>", rootPath);
        const QString target = rootPath + folder;
        // The folder is made beforehand, so the run has no reason to ask whether to create it.
        QDir().mkpath(target);
        QTemporaryDir startedAt;
        const QString startFolder = QDir::currentPath();
        // Declared after startedAt and therefore run before it is destroyed: the process has left
        // the temporary folder by the time that folder is deleted, even when a check fails.
        const auto back = qScopeGuard([&] { QDir::setCurrent(startFolder); });
        QVERIFY(QDir::setCurrent(startedAt.path()));
        const MediaRunResult r = WriteMediaFiles(typed, 'X', QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(QDir::cleanPath(r.mediaPath), QDir::cleanPath(target + "/12345675.TXT"));
        QCOMPARE(recordsOf(target + "/12345675.TXT"), expectedMarch());
        QVERIFY(QFile::exists(target + "/12345675.T02"));
        // The slip gets the folder exactly as typed. Its line at index 18 starts with the
        // company's number if the slip found the moved files there.
        const QStringList slip = MakeDeliverySlip({{"DRIVE", typed}}, QStringLiteral("联络人"));
        QCOMPARE(slip.size(), SlipPageLines);
        QVERIFY2(slip.at(18).trimmed().startsWith("12345675 "), qPrintable(slip.at(18)));
        // A relative path resolved against the current folder would have left something here.
        QCOMPARE(QDir(startedAt.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The unified number names the files in the chosen folder: one that is
    // not eight letters or digits is refused before anything is written or
    // removed, in the folder or outside it ("../x" and an absolute path
    // once wrote beside the folder and removed what was there).
    void unifiedNumberNamingTheFiles_data()
    {
        QTest::addColumn<QString>("number");   // "<abs>" an absolute path of eight characters
        QTest::addColumn<QString>("outside");  // a file the number's name would land on, relative to the root
        QTest::addColumn<bool>("accepted");
        QTest::newRow("leads out of the folder") << "../x" << "x" << false;
        QTest::newRow("absolute path") << "<abs>" << "" << false;
        QTest::newRow("two letters") << "ab" << "" << false;
        QTest::newRow("seven digits") << "1234567" << "" << false;
        QTest::newRow("eight digits") << "12345678" << "" << true;
        QTest::newRow("eight letters and digits") << "AB12cd34" << "" << true;
    }
    void unifiedNumberNamingTheFiles()
    {
        QFETCH(QString, number);
        QFETCH(QString, outside);
        QFETCH(bool, accepted);
        march();
        // Short enough to have passed the old length check: "/tmp/" and three characters of this process.
        const QString abs = "/tmp/" + QString::number(QCoreApplication::applicationPid() % 46656, 36).rightJustified(3, '0');
        // 46656 is 36 cubed, so the remainder never needs more than three digits in base 36; a
        // remainder of 1 becomes 001. With the five characters of the folder that makes eight.
        if (number == "<abs>")
            number = abs;
        // Has to follow march(), which sets the number back to 12345675.
        Update(root->companyDb(), "SYSPAR").set("UNICODE", number).exec();
        const QString target = root->root() + "disk/";
        QDir().mkpath(target);
        QStringList kept;
        // Puts files where "../x" seen from disk/ would lead, at x.TXT and x.T02 under the root.
        // Their content is compared after the runs to show they were neither overwritten nor
        // removed.
        if (!outside.isEmpty())
            for (const char* ext : {".TXT", ".T02"}) {
                QFile f(root->root() + outside + ext);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write("kept");
                kept << f.fileName();
            }
        // Run once without a folder and once with one: a bad number must be refused in both cases,
        // even though files staying in the work folder are not named after it.
        const QString text = refusal([] { WriteMediaFiles(QString(), 'X', QDate(2026, 3, 1), QDate(2026, 3, 31)); });
        const QString moved = refusal([&] { WriteMediaFiles(target, 'X', QDate(2026, 3, 1), QDate(2026, 3, 31)); });
        // The result is noted and the files removed before the check, because a failing QVERIFY
        // returns at once and would leave them behind in the shared temporary folder.
        const bool wroteAbs = QFile::exists(abs + ".TXT") || QFile::exists(abs + ".T02");
        QFile::remove(abs + ".TXT");
        QFile::remove(abs + ".T02");
        QVERIFY(!wroteAbs);
        for (const QString& k : kept) {
            QFile f(k);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("kept"));
        }
        if (accepted) {
            QCOMPARE(text, QString());
            QCOMPARE(moved, QString());
            QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name), (QStringList{number + ".T02", number + ".TXT"}));
            // Compares the number of records and not their text, since the records now hold the
            // changed company number and expectedMarch() holds 12345675.
            QCOMPARE(recordsOf(target + number + ".TXT").size(), expectedMarch().size());
            return;
        }
        const QString wanted = QStringLiteral("公司统一编号 \"%1\" 不正确 (须为 8 位英文字母或数字),请至系统参数设定").arg(number);
        // The line break belongs to the comparison: a second line follows that says where to set
        // the number.
        QVERIFY2(text.startsWith(wanted + "\n"), qPrintable(text));
        QCOMPARE(moved, text);
        QVERIFY(QDir(target).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
        QVERIFY(!QFile::exists(work + "03010331.TAX"));
        QVERIFY(!QFile::exists(work + "03010331.T02"));
        QCOMPARE(Query(db, "COMP_TAX").count().scalar().toInt(), 0);
    }

    // A folder typed into the dialog that is not there yet: made when the
    // user says so and the files go there; else the files stay in the work
    // folder and the run says where. Typed without a full path, the
    // questions name the folder under the data root it stands for.
    void typedFolderEndsInAFileOrAMessage_data()
    {
        QTest::addColumn<QString>("typed");   // "<root>" the data root
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("moved");
        // The first answer goes to the note on the negative invoice.
        QTest::newRow("made when asked") << "<root>媒体/三月" << QList<int>{1, 1} << true;
        // The 2 after the first answer declines to make the folder, so the files stay where they
        // were written.
        QTest::newRow("not made") << "<root>媒体/三月" << QList<int>{1, 2, 2} << false;
        QTest::newRow("relative, made when asked") << "媒体\\三月" << QList<int>{1, 1} << true;
        QTest::newRow("relative, not made") << "媒体\\三月\\" << QList<int>{1, 2, 2} << false;
    }
    void typedFolderEndsInAFileOrAMessage()
    {
        QFETCH(QString, typed);
        QFETCH(QList<int>, answers);
        QFETCH(bool, moved);
        march();
        // The folder in full, the same for the four rows. The question has to show this path even
        // when the typed one was relative or ended in a backslash.
        const QString target = root->root() + "媒体/三月";
        typed.replace("<root>", root->root());
        for (int a : answers)
            port->answer(a);
        const MediaRunResult r = WriteMediaFiles(typed, 'X', QDate(2026, 3, 1), QDate(2026, 3, 31));
        QVERIFY(port->saw(target + QStringLiteral(" 不存在, 是否建立此目录?")));
        // The run counts as done in both cases; a folder that was declined does not undo the
        // filing.
        QVERIFY(r.done);
        if (moved) {
            QCOMPARE(QDir::cleanPath(r.mediaPath), QDir::cleanPath(target + "/12345675.TXT"));
            QCOMPARE(recordsOf(r.mediaPath), expectedMarch());
            QVERIFY(QFile::exists(target + "/12345675.T02"));
            QVERIFY(!QFile::exists(work + "03010331.TAX"));
        } else {
            QVERIFY(!QFileInfo::exists(target));
            QCOMPARE(r.mediaPath, work + "03010331.TAX");
            QCOMPARE(recordsOf(r.mediaPath), expectedMarch());
            QVERIFY(port->saw(QStringLiteral("媒体申报档未能存入 %1, 留在 %2")
                                  .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(r.mediaPath))));
        }
    }

    // What stops the run names the place where it is put right, as the
    // program shows it: the delivery slip's menu entry is turned off, so the
    // tool box; the company's number, the company settings' field.
    void missingSettingsStopTheRun_data()
    {
        QTest::addColumn<bool>("county");
        QTest::addColumn<QString>("unicode");
        QTest::addColumn<QString>("message");
        // The company number is valid here, so the missing county is what stops the run. The rows
        // below have the county and a bad number instead.
        QTest::newRow("county missing") << false << "12345675"
                                        << QStringLiteral("请至G 媒体档案递送单输入销售人县市别\n「媒体档案递送单」由工具盒开启 "
                                                          "(系统 → 工具盒; 工具盒上按右键, 在「工具盒设定」中加入)");
        QTest::newRow("company number missing")
            << true << "" << QStringLiteral("公司统一编号 \"\" 不正确 (须为 8 位英文字母或数字),请至系统参数设定\n请至 系统 → 参数设定 → 公司资料建档, 于「纳税人识别号」设定");
        QTest::newRow("company number too long")
            << true << "123456789"
            << QStringLiteral("公司统一编号 \"123456789\" 不正确 (须为 8 位英文字母或数字),请至系统参数设定\n请至 系统 → 参数设定 → 公司资料建档, 于「纳税人识别号」设定");
    }
    void missingSettingsStopTheRun()
    {
        QFETCH(bool, county);
        QFETCH(QString, unicode);
        QFETCH(QString, message);
        setCompany(county);
        Update(root->companyDb(), "SYSPAR").set("UNICODE", unicode).exec();
        // cleanup() does not reset MainlandMode, so the guard restores it, also when a check
        // returns early. The expected texts name the menus as shown in this mode.
        const bool mainland = MainlandMode;
        MainlandMode = true;
        auto back = qScopeGuard([mainland] { MainlandMode = mainland; });
        QCOMPARE(refusal([] { WriteMediaFiles(QString(), 'X', QDate(2026, 3, 1), QDate(2026, 3, 31)); }), message);
        QVERIFY(!QFile::exists(work + "03010331.TAX"));
        // The refusal comes before the register is touched, so a stopped run leaves no row.
        QCOMPARE(Query(db, "COMP_TAX").count().scalar().toInt(), 0);
    }

    void readBackSkipsBadLines()
    {
        QDir().mkpath(work);
        const QString path = work + "check.TAX";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        const QString six(6, ' ');
        // Seven lines, of which the first, second and last are counted. The others have, in this
        // order, a wrong length, two unknown codes (29 and 37) and an unknown tax type 9.
        const QStringList lines{
            "31" + kHead + "9803" "0459525712345675AB00000001" "000000001050" "1" "0000000000" " " + six + "  ",
            "33" + kHead + "9803" "0459525712345675AB00000002" "000000000200" "3" "0000000000" " " + six + "  ",
            "31" + kHead + "9803" "0459525712345675AB00000003" + kZeros + "   ",   // 81 characters
            "29" + kHead + "9803" "1234567504595257AB00000004" "000000000300" "1" "0000000015" "1" + six + "  ",
            "37" + kHead + "9803" "0459525712345675AB00000005" "000000000300" "1" "0000000015" " " + six + "  ",
            "31" + kHead + "9803" "0459525712345675AB00000006" "000000000300" "9" "0000000015" " " + six + "  ",
            "31" + kHead + "9803" "        12345675AB00000007" + kZeros + "  "};
        for (const QString& l : lines)
            f.write(l.toLatin1() + "\r\n");
        // Closing writes out what is still buffered; the summary opens the file again by its path.
        f.close();
        const MediaSummary s = ReadMediaSummary(path);
        // The first line has 1050 and a tax of zero, so the tax is taken out of the amount: 1050 /
        // 1.05 = 1000, leaving 50.
        QCOMPARE(s.output[0][0], 1000.0);
        QCOMPARE(s.output[0][1], 50.0);
        QCOMPARE(s.output[2][3], 200.0);
        // The void line counts as read although it adds nothing to the sums.
        QCOMPARE(s.lines, 3);
        QStringList told;
        for (const auto& m : port->messages)
            told << m.first;
        // One message for each skipped line, in file order, so a bad line neither ends the reading
        // nor hides a later one.
        QCOMPARE(told, (QStringList{QStringLiteral("媒体申报档长度错误"), QStringLiteral("媒体申报档格式错误"),
                                    QStringLiteral("媒体申报档格式错误"), QStringLiteral("媒体申报档课税别错误")}));
    }
};

// The class with Q_OBJECT is declared in this .cpp and not in a header, so the moc file has to be
// included at the end.
QTEST_MAIN(TstMediaFiling)
#include "tst_mediafiling.moc"
