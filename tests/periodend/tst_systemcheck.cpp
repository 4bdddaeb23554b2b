// The system check over small hand-spoiled books: each finding once, with
// its count, its repair, and books that agree afterwards.
#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "periodend/SystemCheck.h"
#include "vouchers/ledger/VoucherWriter.h"
#include "support_periodbooks.h"

#include <QtTest>

using namespace qw;
using namespace periodtest;
using bookstest::ledgerDifferences;

// QtTest calls init and cleanup around each data row but keeps one object, so members outlast a
// row. init sets `no` afresh and openRegisters overwrites its four entries of `vouchers`. A test
// then spoils rows directly in the tables, past the voucher writer, runs one part of SystemCheck
// and compares the texts in ERRREP and the value of errors() with what it expects.
class TstSystemCheck : public PeriodCase {
    Q_OBJECT
    QString no;   // the voucher of 5 March

    // Returns the messages in the order the query yields them, without sorting, so an expected
    // list has to follow the order in which the check writes. ERRREP must be emptied beforehand,
    // or earlier entries are compared too.
    QStringList findings()
    {
        QStringList out;
        const ResultSet rs = Query(db, "ERRREP").select({"ERR_MESS"}).exec();
        for (int i = 0; i < rs.size(); ++i)
            out << rs.text(i, "ERR_MESS");
        return out;
    }
    // The filter is the account alone. Both vouchers of init have a line on 110101, so a question
    // about one voucher's line needs the JRN_NO condition as well, as in the queries that use
    // `line`.
    QVariant lineValue(const QString& account, const QString& field)
    {
        return Query(db, "ACJRM").select({field}).where(Cond::eq("SBJ_NO", account)).scalar();
    }
    // An empty department leaves out the DEP_NO condition, as the account totals in ACSBJ need. A
    // missing row gives a null value and thus 0.0, so an expected 0 does not prove that the row
    // exists.
    double total(const QString& table, const QString& account, const QString& dep, const QString& field)
    {
        Cond c = Cond::eq("SBJ_NO", account);
        if (!dep.isEmpty())
            c &= Cond::eq("DEP_NO", dep);
        return Query(db, table).select({field}).where(c).scalar().toDouble();
    }

    // Amounts are signed, debit positive and credit negative, so the lines of a balanced voucher
    // add up to 0. `dsp` becomes DSP_NAME, where the register checks look for the note or invoice,
    // so its byte layout matters.
    struct Posted {
        QString account;
        double amount;
        QString dsp;
    };
    // Saves through VoucherWriter, which assigns the number. Callers keep the returned number
    // because register rows and expected messages must quote it. The lines all go to department
    // A0.
    QString postWith(const QDate& date, const std::vector<Posted>& lines)
    {
        VoucherData v;
        v.header = VoucherHeader::fromRecord({{"JRN_DA", date}});
        for (const Posted& l : lines) {
            VoucherLineData d;
            d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"DEP_NO", "A0"}, {"JRAMT", l.amount}, {"DSP_NAME", l.dsp}});
            v.lines.push_back(d);
        }
        return VoucherWriter().saveNew(v).number;
    }

    // The notes and tax accounts with one received note (华南行), one issued
    // note (东方贸易), one input and one output invoice, registers and lines
    // agreeing; the output tax is booked on a sub-account.
    QMap<QString, QString> vouchers;   // "%R" "%P" "%I" "%O" → numbers
    // The order is fixed: accounts, their roles in ACCPAR, the vouchers, and last the register
    // rows, which quote the voucher numbers. Role 2264 is given to the main account while the
    // voucher uses 226401 below it, so the check has to find tax lines on sub-accounts too.
    void openRegisters()
    {
        bookstest::addAccount(db, "1141", "11", true);
        bookstest::addAccount(db, "2141", "21", false);
        bookstest::addAccount(db, "1273", "11", true);
        bookstest::addAccount(db, "2264", "21", false);
        bookstest::addAccount(db, "226401", "21", false);
        Update(db, "ACCPAR").set("SBJ_1141", "1141").set("SBJ_2141", "2141").set("SBJ4_1273", "1273")
            .set("SBJ4_2264", "2264").exec();
        // ACCPAR was changed directly in the table, so parameter accounts read earlier are
        // discarded before anything is posted or checked with the new roles.
        DiscardParamAccounts();
        // The customer field is 8 bytes wide. Three double-byte characters take 6, DbcsFit adds
        // two blanks, and the ticket starts at byte 9.
        vouchers["%R"] = postWith(QDate(2026, 3, 10), {{"1141", 500, DbcsFit("华南行", 8) + "NR00000001"}, {"4101", -500, ""}});
        // Here the vendor's four double-byte characters fill the 8 bytes by themselves, so the
        // ticket follows without fitting.
        vouchers["%P"] = postWith(QDate(2026, 3, 12), {{"6101", 300, ""}, {"2141", -300, "东方贸易NP00000001"}});
        // 1000 net and 50 tax against 1050 paid: the tax is 5 per cent. TAXIN below repeats the
        // 1000 as STOT and the 50 as TAX.
        vouchers["%I"] = postWith(QDate(2026, 3, 15), {{"6101", 1000, ""}, {"1273", 50, inputLine("1", "12345678")},
                                                     {"110101", -1050, ""}});
        // 2100 received less 2000 revenue and 100 tax leaves 0, again at 5 per cent, matching the
        // TAXOU row.
        vouchers["%O"] = postWith(QDate(2026, 3, 16), {{"110101", 2100, ""}, {"4101", -2000, ""},
                                                     {"226401", -100, outputLine("应")}});
        // Amount, date, customer and voucher number repeat the posted line, which is what makes
        // the register sound. With STATUS 0 the note is open and its 500 counts towards the
        // register total held against account 1141.
        InsertRow(db, "CKREC", {{"TICKET", "NR00000001"}, {"TIC_AMT", 500.0}, {"REC0_DA", QDate(2026, 3, 10)},
                                {"REC0_NO", vouchers["%R"]}, {"CUS_AB", "华南行"}, {"STATUS", 0}});
        InsertRow(db, "CKPAY", {{"TICKET", "NP00000001"}, {"TIC_AMT", 300.0}, {"PAY0_DA", QDate(2026, 3, 12)},
                                {"PAY0_NO", vouchers["%P"]}, {"VDR_AB", "东方贸易"}, {"STATUS", 0}});
        InsertRow(db, "TAXIN", {{"TAX_NO", "AB12345678"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2026, 3, 15)},
                                {"TAXTYPE", "1"}, {"SBJ_AB", "华南行"}, {"UNICODE", "12345678"}, {"STOT", 1000.0},
                                {"TAX", 50.0}, {"JRN_NO", vouchers["%I"]}});
        InsertRow(db, "TAXOU", {{"TAX_NO", "CD87654321"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2026, 3, 16)},
                                {"TAXTYPE", "1"}, {"SBJ_AB", "东方贸易"}, {"UNICODE", "87654321"}, {"STOT", 2000.0},
                                {"TAX", 100.0}, {"JRN_NO", vouchers["%O"]}});
    }
    // Builds the 30 bytes of an input tax line: invoice number 10, tax word 2, format 1, partner
    // 8, right-aligned number field 8, closing letter 1. The format is therefore byte 13. For
    // format 2 the tests put the invoice total into the number field instead.
    static QString inputLine(const QString& format, const QString& unicode)
    {
        return "AB12345678" + QStringLiteral("应") + format + DbcsFit("华南行", 8) + DbcsPadLeft(unicode, 8) + "Y";
    }
    // The same 30 bytes for a sale: 10 + 2 + 1 + 8 + 8 and a closing blank. The format is fixed at
    // 1, and the word varies so that a voided sale can be written.
    static QString outputLine(const QString& word)
    {
        return "CD87654321" + word + "1" + QStringLiteral("东方贸易") + "87654321 ";
    }
    // Puts the real voucher numbers in place of the markers. Call it after the spoiling, since %2
    // and %3 are set there; entries survive from earlier rows, so a case that expects %2 must set
    // it itself. Voucher numbers contain no percent sign, so the order of the replacements does
    // not matter.
    QStringList expand(const QStringList& expected)
    {
        QStringList out;
        for (QString e : expected) {
            for (auto it = vouchers.cbegin(); it != vouchers.cend(); ++it)
                e.replace(it.key(), it.value());
            out << e;
        }
        return out;
    }
    // Orders by the key of the register, TICKET for the CK tables and TAX_NO for the others, and
    // takes the first value. That names a definite row even if a test adds more.
    QString registerText(const QString& table, const QString& field)
    {
        return Query(db, table).select({field}).orderBy(table.startsWith("CK") ? "TICKET" : "TAX_NO").scalar().toString();
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        // The voucher the tests spoil: 40 debit on cash, 40 credit on revenue.
        no = post(QDate(2026, 3, 5), {{"110101", 40}, {"4101", -40}});
        // A second, sound voucher that must stay out of the findings. It also gives 110101 a
        // credit of 10 in March beside the debit of 40.
        post(QDate(2026, 3, 6), {{"6101", 10}, {"110101", -10, 0, false}});
    }
    void cleanup() { closeYear(); }

    // `spoil` picks the damage in the switch of voucherChecks, 0 leaving the books alone, and
    // `check` picks CheckBalance (1) or CheckConsistency (2). A new row needs its own case number
    // there.
    void voucherChecks_data()
    {
        QTest::addColumn<int>("spoil");
        QTest::addColumn<int>("check");
        QTest::addColumn<QStringList>("expected");   // "%1" the voucher number
        QTest::addColumn<int>("counted");
        QTest::newRow("sound books, check 1") << 0 << 1 << QStringList() << 0;
        QTest::newRow("sound books, check 2") << 0 << 2 << QStringList() << 0;
        // 41 debit against 40 credit; the message ends with the difference, 1.
        QTest::newRow("unbalanced") << 1 << 1 << QStringList{"错误：%1 借贷不平衡 1"} << 1;
        // 40.001 against 40 differs by 0.001, less than the decimals kept, so it must not be
        // reported.
        QTest::newRow("difference beyond the decimals") << 2 << 1 << QStringList() << 0;
        QTest::newRow("header without lines") << 3 << 1 << QStringList{"错误：260305999 没有分录存在!"} << 1;
        // A seven-digit number breaks the numbering and the header has no lines either. The two
        // findings are independent and both count.
        QTest::newRow("bad number") << 4 << 1 << QStringList{"错误：2603051 凭证编号错误!", "错误：2603051 没有分录存在!"} << 2;
        // An empty summary account is filled in, whereas the next row's filled but different one
        // is reported and left as it is.
        QTest::newRow("summary account empty") << 5 << 2 << QStringList{"错误：%1 总帐明细帐科目不一致! 已订正"} << 1;
        QTest::newRow("summary account other") << 6 << 2 << QStringList{"错误：%1 总帐明细帐科目不一致! 不处理..."} << 1;
        QTest::newRow("line date") << 7 << 2 << QStringList{"错误：%1 日期不正确! 已订正."} << 1;
        QTest::newRow("line without header") << 8 << 2 << QStringList{"错误：260305998 有分录无单头! 删除..."} << 1;
        // The digits for the month are 99, so no date can be read from the number. Two messages
        // are expected for one voucher, the second saying that nothing was done.
        QTest::newRow("unreadable number") << 9 << 2
                                           << QStringList{"错误：269905001 日期不正确!", "错误：269905001 日期不正确! 不处理..."} << 2;
        QTest::newRow("foreign opening") << 10 << 2 << QStringList{"错误：外币期初1102"} << 1;
    }
    void voucherChecks()
    {
        QFETCH(int, spoil);
        QFETCH(int, check);
        QFETCH(QStringList, expected);
        QFETCH(int, counted);
        // Holds the voucher number as posted. After case 9 has renumbered the voucher this
        // condition matches nothing, so that case is verified by its new number.
        const Cond line = Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101");
        switch (spoil) {
        case 1: Update(db, "ACJRM").set("JRAMT", 41.0).where(line).exec(); break;
        case 2: Update(db, "ACJRM").set("JRAMT", 40.001).where(line).exec(); break;
        // The number fits the header's date, 5 March 2026, so that the missing lines are the only
        // finding.
        case 3: InsertRow(db, "ACJRN", {{"JRN_NO", "260305999"}, {"JRN_DA", QDate(2026, 3, 5)}}); break;
        case 4: InsertRow(db, "ACJRN", {{"JRN_NO", "2603051"}, {"JRN_DA", QDate(2026, 3, 5)}}); break;
        case 5: Update(db, "ACJRM").set("SBJ4_NO", "").where(line).exec(); break;
        case 6: Update(db, "ACJRM").set("SBJ4_NO", "1201").where(line).exec(); break;
        case 7: Update(db, "ACJRM").set("JRN_DA", QDate(2026, 4, 1)).where(line).exec(); break;
        case 8:
            // Date and summary account are right for this line, which leaves the missing header as
            // its only fault.
            InsertRow(db, "ACJRM", {{"JRN_NO", "260305998"}, {"ITEM", 1}, {"JRN_DA", QDate(2026, 3, 5)},
                                    {"SBJ_NO", "6101"}, {"SBJ4_NO", "6101"}, {"DSP_NAME", QStringLiteral("栖梧商行")}});
            break;
        case 9:
            // The header and the cash line move to the new number first, and the delete then takes
            // what is left under the old one, the revenue line. Deleting first would remove the
            // cash line as well.
            Update(db, "ACJRN").set("JRN_NO", "269905001").where(Cond::eq("JRN_NO", no)).exec();
            Update(db, "ACJRM").set("JRN_NO", "269905001").where(line).exec();
            DeleteRows(db, "ACJRM", Cond::eq("JRN_NO", no));
            break;
        // 1102 is kept in foreign currency. It gets an opening of 300 in book currency with no
        // foreign amount set beside it.
        case 10: Update(db, "ACSBJ").set("ND_AMT00", 300.0).where(Cond::eq("SBJ_NO", "1102")).exec(); break;
        }
        // The empty condition matches all rows, so findings() below sees this check's messages
        // alone.
        DeleteRows(db, "ERRREP", Cond());
        SystemCheck c;
        // True means the check ran to its end, with or without findings; false is what a cancelled
        // check returns.
        QVERIFY(check == 1 ? c.CheckBalance() : c.CheckConsistency());
        QStringList want;
        for (const QString& e : expected)
            want << QString(e).replace("%1", no);
        QCOMPARE(findings(), want);
        // The count is compared apart from the texts because in the register checks the two can
        // differ.
        QCOMPARE(c.errors(), counted);

        // The repairs.
        if (spoil == 5)
            QCOMPARE(lineValue("110101", "SBJ4_NO").toString(), QString("1101"));
        // The foreign summary account must still stand, as the message says it was not handled.
        if (spoil == 6)
            QCOMPARE(Query(db, "ACJRM").select({"SBJ4_NO"}).where(line).scalar().toString(), QString("1201"));
        // The date is taken back from the header, 5 March, in place of the 1 April written above.
        if (spoil == 7)
            QCOMPARE(Query(db, "ACJRM").select({"JRN_DA"}).where(line).scalar().toDate(), QDate(2026, 3, 5));
        if (spoil == 8) {
            // The orphan line must be gone from the ledger. Where ACJRM has a change log, the
            // deleted line must be found there, so the repair leaves a trace.
            QVERIFY(!Query(db, "ACJRM").where(Cond::eq("JRN_NO", "260305998")).exists());
            if (ChangeLogExists("ACJRM"))
                QVERIFY(Query(db, ChangeLogName("ACJRM")).where(Cond::eq("JRN_NO", "260305998")).exists());
        }
        if (spoil == 9)   // never moved out of the open year
            QCOMPARE(Query(db, "ACJRM").select({"JRN_DA"}).where(Cond::eq("JRN_NO", "269905001")).scalar().toDate(),
                     QDate(2026, 3, 5));
    }

    // The voucher is spoiled first so that an uncancelled check would count 1. With the cancel set
    // beforehand the check returns false and counts nothing.
    void cancelEndsTheCheck()
    {
        Update(db, "ACJRM").set("JRAMT", 41.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        port->cancelProgress = true;
        SystemCheck c;
        QVERIFY(!c.CheckBalance());
        QCOMPARE(c.errors(), 0);
    }

    void recomputationRebuildsTheTotals()
    {
        // Totals altered by hand: an account month, an opening, an account
        // without lines, and the revenue line moved to department B0, which
        // has no row of its own.
        Update(db, "ACSBJ").set("ND_AMT03", 999.0).set("ND_AMT00", 7.0).where(Cond::eq("SBJ_NO", "110101")).exec();
        // No line was posted to 2101, so the correct total for May is 0.
        Update(db, "ACSBJ").set("NC_AMT05", 12.0).where(Cond::eq("SBJ_NO", "2101")).exec();
        // Moving the line makes two department totals wrong at once: A0 keeps 40 it no longer has,
        // and B0 lacks 40.
        Update(db, "ACJRM").set("DEP_NO", "B0").where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "4101")).exec();
        // Two department rows that point to nothing: an unknown department, then an unknown
        // account.
        InsertRow(db, "ACBGM", {{"SBJ_NO", "6101"}, {"DEP_NO", "ZZ"}});
        InsertRow(db, "ACBGM", {{"SBJ_NO", "9999"}, {"DEP_NO", "A0"}});
        // Proves that the damage is visible to ledgerDifferences, without which the empty result
        // after the repair would say nothing.
        QVERIFY(!ledgerDifferences(db).isEmpty());
        DeleteRows(db, "ERRREP", Cond());

        SystemCheck c;
        c.RecomputeTotals();
        // Rows without department or account come first, then account totals, then department
        // totals. For 110101 the 999 becomes 40, since the 10 of 6 March stands on the credit
        // side.
        QCOMPARE(findings(), (QStringList{
                                 "错误：预算部门 ZZ 不存在",
                                 "错误：预算科目 9999 不存在",
                                 "错误：03 月份 110101 借方999 错误更正为 40",
                                 "错误：05 月份 2101 贷方12 错误更正为 0",
                                 "错误：03 月份 4101A0 金额 40 错误C更正为 0",
                                 "错误：03 月份 4101B0 金额 0 错误C更正为 40",
                             }));
        QCOMPARE(c.errors(), 6);
        QCOMPARE(ledgerDifferences(db), QString());
        // The altered opening of 7 stays: no voucher line explains an opening, so the
        // recomputation has nothing to derive it from.
        QCOMPARE(total("ACSBJ", "110101", {}, "ND_AMT00"), 7.0);
        // The row for B0 did not exist before, so this also shows that it was created.
        QCOMPARE(total("ACBGM", "4101", "B0", "TRU_C03"), 40.0);

        // A second run must find nothing, which includes the two department rows reported as
        // pointing to nothing by the first.
        SystemCheck again;
        again.RecomputeTotals();
        QCOMPARE(again.errors(), 0);
    }

    void redInkLowersItsSide()
    {
        post(QDate(2026, 3, 7), {{"6101", 100}, {"110101", -100}});
        // Sign and FORCE_DC change together, so the net effect is kept: 6101 stands at 10 debit
        // less -100 credit, which is 110, the same as 10 + 100 before. The date serves as the key
        // because the number was not kept.
        Update(db, "ACJRM").set("FORCE_DC", true).set("JRAMT", -100.0).where(Cond::eq("SBJ_NO", "6101") && Cond::eq("JRN_DA", QDate(2026, 3, 7))).exec();
        Update(db, "ACJRM").set("FORCE_DC", true).set("JRAMT", 100.0).where(Cond::eq("SBJ_NO", "110101") && Cond::eq("JRN_DA", QDate(2026, 3, 7))).exec();
        SystemCheck c;
        c.RecomputeTotals();
        // 6101: debit 10 on the 6th; the red-ink line of the 7th counts on
        // the credit side, lowering it by 100.
        QCOMPARE(total("ACSBJ", "6101", {}, "ND_AMT03"), 10.0);
        QCOMPARE(total("ACSBJ", "6101", {}, "NC_AMT03"), -100.0);
        QCOMPARE(ledgerDifferences(db), QString());
    }

    // The closing "no errors" text is itself a row in ERRREP. It depends on the year's totals
    // agreeing, not on the absence of findings: a wrong customer gives one finding followed by
    // that text. It does not add to the count.
    void notesCheck_data()
    {
        QTest::addColumn<int>("spoil");
        QTest::addColumn<QStringList>("expected");   // %R %P the note vouchers, %2 a second one
        QTest::addColumn<int>("counted");
        const QString clean = "票据核算完毕, 无错误!";
        QTest::newRow("sound registers") << 0 << QStringList{clean} << 0;
        // An empty voucher number in the register is filled in silently, so neither a finding nor
        // a count results.
        QTest::newRow("receipt voucher number repaired") << 1 << QStringList{clean} << 0;
        // One wrong amount shows twice, at the line (500 against 501) and in the year's totals.
        QTest::newRow("amount") << 2
                                << QStringList{"错误：Ｂ %R NR00000001 500 501", "错误：2026 应收票据 凭证: 500 票据档: 501"} << 2;
        // 500.004 equals 500 at the decimals kept.
        QTest::newRow("amount within the decimals") << 3 << QStringList{clean} << 0;
        QTest::newRow("customer") << 4 << QStringList{"错误：Ｃ %R NR00000001 华南行 华北行", clean} << 1;
        QTest::newRow("deleted note") << 5
                                      << QStringList{"错误：Ｄ %R NR00000001", "错误：2026 应收票据 凭证: 500 票据档: 0"} << 2;
        // The added note of 80 has STATUS 1 and so stays out of the register total; 500 still
        // meets 500.
        QTest::newRow("note without lines") << 6 << QStringList{"错误：Ｅ NR00000002 不存在凭证档", clean} << 1;
        // The ledger gives 200 opening + 500 - 200 = 500. The collected note no longer counts in
        // the register, which leaves the 500 of the first.
        QTest::newRow("earlier year's note collected") << 7 << QStringList{clean} << 0;
        // The same postings, but the note still stands as open: the register gives 500 + 200 = 700
        // against 500.
        QTest::newRow("collected but open") << 8
                                            << QStringList{"错误：Ｆ %2 NR00000003 状态有误",
                                                           "错误：2026 应收票据 凭证: 500 票据档: 700"} << 2;
        // 450 credited against a note of 500 leaves 50 in the ledger while the register still
        // shows 500.
        QTest::newRow("second line of another amount")
            << 9
            << QStringList{"错误：Ｆ %2 NR00000001 状态有误", "错误：Ｂ %2 NR00000001 -450 500", "错误：Ｌ NR00000001 金额错误",
                           "错误：2026 应收票据 凭证: 50 票据档: 500"}
            << 4;
        // Two credits of 300 make 600 against 300. The warning is counted here, so three messages
        // give 3.
        QTest::newRow("issued note credited twice")
            << 10
            << QStringList{"警告：ｇ NP00000001 在凭证档有 2 分录", "错误：Ｉ NP00000001 金额错误",
                           "错误：2026 应付票据 凭证: 600 票据档: 300"}
            << 3;
        // A paid note leaves the register total, giving 0, while the ledger still owes 300 because
        // no payment was posted.
        QTest::newRow("paid without voucher") << 11
                                              << QStringList{"错误：ｉ NP00000001 状态有误",
                                                             "错误：2026 应付票据 凭证: 300 票据档: 0"} << 2;
        QTest::newRow("vendor") << 12 << QStringList{"错误：ｃ %P NP00000001 东方贸易 西方贸易", clean} << 1;
        // 500 - 250 - 250 = 0 in the ledger against an open 500. Both halves are reported for
        // status and amount, and with the warning and the totals that makes 6.
        QTest::newRow("collected in two halves while open")
            << 13
            << QStringList{"错误：Ｆ %2 NR00000001 状态有误", "错误：Ｂ %2 NR00000001 -250 500",
                           "错误：Ｆ %3 NR00000001 状态有误", "错误：Ｂ %3 NR00000001 -250 500",
                           "警告：Ｇ NR00000001 在凭证档有 3 分录", "错误：2026 应收票据 凭证: 0 票据档: 500"}
            << 6;
    }
    void notesCheck()
    {
        QFETCH(int, spoil);
        QFETCH(QStringList, expected);
        QFETCH(int, counted);
        openRegisters();
        const Cond received = Cond::eq("TICKET", "NR00000001");
        const Cond issued = Cond::eq("TICKET", "NP00000001");
        switch (spoil) {
        case 1: Update(db, "CKREC").set("REC0_NO", "").where(received).exec(); break;
        case 2: Update(db, "CKREC").set("TIC_AMT", 501.0).where(received).exec(); break;
        case 3: Update(db, "CKREC").set("TIC_AMT", 500.004).where(received).exec(); break;
        case 4: Update(db, "CKREC").set("CUS_AB", "华北行").where(received).exec(); break;
        case 5: Update(db, "CKREC").set("DEL_FLAG", true).where(received).exec(); break;
        case 6:
            InsertRow(db, "CKREC", {{"TICKET", "NR00000002"}, {"TIC_AMT", 80.0}, {"REC0_DA", QDate(2026, 4, 1)},
                                    {"CUS_AB", "华南行"}, {"STATUS", 1}});
            break;
        case 7:
        case 8:
            InsertRow(db, "CKREC", {{"TICKET", "NR00000003"}, {"TIC_AMT", 200.0}, {"REC0_DA", QDate(2025, 12, 1)},
                                    {"CUS_AB", "华南行"}, {"STATUS", spoil == 7 ? 1 : 0}});
            // The note dates from 2025 and has no receipt voucher this year, so its 200 has to be
            // in the opening. Without it the ledger would end at 300 instead of 500.
            Update(db, "ACSBJ").set("ND_AMT00", 200.0).where(Cond::eq("SBJ_NO", "1141")).exec();
            vouchers["%2"] = postWith(QDate(2026, 3, 20), {{"110101", 200, ""}, {"1141", -200, DbcsFit("华南行", 8) + "NR00000003"}});
            break;
        case 9:
            vouchers["%2"] = postWith(QDate(2026, 3, 20), {{"110101", 450, ""}, {"1141", -450, DbcsFit("华南行", 8) + "NR00000001"}});
            break;
        case 10:
            vouchers["%2"] = postWith(QDate(2026, 3, 20), {{"6101", 300, ""}, {"2141", -300, "东方贸易NP00000001"}});
            break;
        case 11: Update(db, "CKPAY").set("STATUS", 1).where(issued).exec(); break;
        case 12: Update(db, "CKPAY").set("VDR_AB", "西方贸易").where(issued).exec(); break;
        case 13:
            vouchers["%2"] = postWith(QDate(2026, 3, 20), {{"110101", 250, ""}, {"1141", -250, DbcsFit("华南行", 8) + "NR00000001"}});
            vouchers["%3"] = postWith(QDate(2026, 3, 21), {{"110101", 250, ""}, {"1141", -250, DbcsFit("华南行", 8) + "NR00000001"}});
            break;
        }
        DeleteRows(db, "ERRREP", Cond());
        SystemCheck c;
        c.CheckNotes();
        // The markers are resolved here and not in the data function, because the vouchers are
        // posted in this very row.
        QCOMPARE(findings(), expand(expected));
        QCOMPARE(c.errors(), counted);
        if (spoil == 1)
            QCOMPARE(registerText("CKREC", "REC0_NO"), vouchers["%R"]);
        // The row was inserted without REC1_NO; the check must find the collecting voucher and
        // enter its number.
        if (spoil == 7)
            QCOMPARE(Query(db, "CKREC").select({"REC1_NO"}).where(Cond::eq("TICKET", "NR00000003")).scalar().toString(),
                     vouchers["%2"]);
    }

    // As with the notes, the closing text depends on the totals. Warnings differ among themselves:
    // the one for a date that disagrees is not counted, the one for tax that does not fit the net
    // amount is.
    void invoiceCheck_data()
    {
        QTest::addColumn<int>("spoil");
        QTest::addColumn<QStringList>("expected");   // %I %O the invoice vouchers, %2 a second one
        QTest::addColumn<int>("counted");
        const QString clean = "发票核算完毕, 无错误!";
        QTest::newRow("sound registers") << 0 << QStringList{clean} << 0;
        QTest::newRow("voucher number repaired") << 1 << QStringList{clean} << 0;
        // 51 disagrees with the line's 50, does not fit 1000 at 5 per cent, and upsets the totals:
        // three findings.
        QTest::newRow("tax amount") << 2
                                    << QStringList{"错误：Ａ %I AB12345678 50 51", "警告：Ｊ AB12345678 51 1000",
                                                   "错误：2026 进项发票 凭证: 50 发票档: 51"} << 3;
        QTest::newRow("tax within the decimals") << 3 << QStringList{clean} << 0;
        // The tax word in the line stands for kind 1, while the register says 3.
        QTest::newRow("tax kind") << 4 << QStringList{"错误：Ｂ %I AB12345678 1 3", clean} << 1;
        QTest::newRow("partner") << 5 << QStringList{"错误：Ｄ %I AB12345678 华南行 华北行", clean} << 1;
        QTest::newRow("other date") << 6 << QStringList{"警告：Ｉ AB12345678 与凭证日期不一致", clean} << 0;
        // The message joins number and format, AB12345678 and 1. The second row has no tax amount,
        // so the totals still agree.
        QTest::newRow("number twice") << 7
                                      << QStringList{"错误：Ｌ AB123456781 重覆", "警告：Ｉ AB12345678 与凭证日期不一致", clean} << 1;
        // For format 2 the number field holds the total, 1000 + 50 = 1050; the next row writes
        // 1060 and is reported.
        QTest::newRow("total in the line") << 8 << QStringList{clean} << 0;
        QTest::newRow("other total in the line") << 9 << QStringList{"错误：Ｆ %I AB12345678 1050 1060", clean} << 1;
        // The text breaks off after the tax word, so byte 13 is the first half of a partner
        // character and not a format. The line cannot be matched to the invoice, yet its 50 stays
        // on the account and the totals agree.
        QTest::newRow("format on a double-byte character") << 10
                                                            << QStringList{"错误：Ｉ AB12345678 不存在凭证档", clean} << 1;
        QTest::newRow("two tax lines") << 11
                                       << QStringList{"错误：Ｈ AB12345678 在凭证档有 2 分录",
                                                      "错误：2026 进项发票 凭证: 100 发票档: 50"} << 2;
        QTest::newRow("output tax amount") << 12
                                           << QStringList{"错误：ａ %O CD87654321 100 90", "警告：ｊ CD87654321 90 2000",
                                                          "错误：2026 销项发票 凭证: 100 发票档: 90"} << 3;
        // The void word stands for kind 4, which a register row of kind 1 contradicts.
        QTest::newRow("void word on a sale") << 13
                                             << QStringList{"错误：ｂ %O CD87654321 4", "错误：ｂ %O CD87654321 4 1", clean} << 2;
        QTest::newRow("sale without invoice row") << 14 << QStringList{"错误：2026 销项发票 凭证: 100 发票档: 0"} << 1;
    }
    void invoiceCheck()
    {
        QFETCH(int, spoil);
        QFETCH(QStringList, expected);
        QFETCH(int, counted);
        openRegisters();
        const Cond in = Cond::eq("TAX_NO", "AB12345678");
        const Cond inLine = Cond::eq("SBJ_NO", "1273");
        switch (spoil) {
        case 1: Update(db, "TAXIN").set("JRN_NO", "").where(in).exec(); break;
        case 2: Update(db, "TAXIN").set("TAX", 51.0).where(in).exec(); break;
        case 3: Update(db, "TAXIN").set("TAX", 50.004).where(in).exec(); break;
        case 4: Update(db, "TAXIN").set("TAXTYPE", "3").where(in).exec(); break;
        case 5: Update(db, "TAXIN").set("SBJ_AB", "华北行").where(in).exec(); break;
        case 6: Update(db, "TAXIN").set("TAX_DA", QDate(2026, 3, 16)).where(in).exec(); break;
        case 7:
            // A second row with the same number and format but another date, without tax or
            // voucher number.
            InsertRow(db, "TAXIN", {{"TAX_NO", "AB12345678"}, {"FORMAT", "1"}, {"TAX_DA", QDate(2026, 3, 20)},
                                    {"TAXTYPE", "4"}, {"SBJ_AB", "华南行"}});
            break;
        case 8:
        case 9:
            Update(db, "TAXIN").set("FORMAT", "2").where(in).exec();
            Update(db, "ACJRM").set("DSP_NAME", inputLine("2", spoil == 8 ? "1050" : "1060")).where(inLine).exec();
            break;
        case 10: Update(db, "ACJRM").set("DSP_NAME", "AB12345678" + QStringLiteral("应华南行")).where(inLine).exec(); break;
        case 11:
            vouchers["%2"] = postWith(QDate(2026, 3, 15), {{"1273", 50, inputLine("1", "12345678")}, {"110101", -50, ""}});
            break;
        case 12: Update(db, "TAXOU").set("TAX", 90.0).exec(); break;
        case 13:
            Update(db, "ACJRM").set("DSP_NAME", outputLine(QStringLiteral("废"))).where(Cond::eq("SBJ_NO", "226401")).exec();
            break;
        case 14: DeleteRows(db, "TAXOU", Cond()); break;
        }
        DeleteRows(db, "ERRREP", Cond());
        SystemCheck c;
        c.CheckInvoices();
        QCOMPARE(findings(), expand(expected));
        QCOMPARE(c.errors(), counted);
        if (spoil == 1)
            QCOMPARE(registerText("TAXIN", "JRN_NO"), vouchers["%I"]);
        if (spoil == 10)   // the format is told, the check goes on
            QVERIFY(port->saw("格式错误: " + DbcsPadRight("AB12345678" + QStringLiteral("应华南行"), 30) + " - 13"));
    }

    void registerFindingsCountInTheRun()
    {
        openRegisters();
        Update(db, "CKREC").set("TIC_AMT", 501.0).exec();
        Update(db, "TAXOU").set("TAX", 90.0).exec();
        // The switches follow the order balance, consistency, totals, notes, invoices. The wrong
        // note amount gives 2 findings and the wrong output tax 3, as in the tables above.
        QCOMPARE(RunSystemCheck({false, false, false, true, true}), 5);
        QVERIFY(port->saw("凭证检查完毕, 共 5 笔错误!"));
    }

    void runShowsTheSummary()
    {
        // With no check chosen the run still closes with its summary.
        RunSystemCheck({false, false, false, false, false});
        QVERIFY(port->saw("凭证检查完毕, 无错误!"));
        Update(db, "ACJRM").set("JRAMT", 41.0).where(Cond::eq("JRN_NO", no) && Cond::eq("SBJ_NO", "110101")).exec();
        // Check 1 finds the voucher, check 3 the account and department totals.
        QCOMPARE(RunSystemCheck({true, true, true, false, false}), 3);
        QVERIFY(port->saw("凭证检查完毕, 共 3 笔错误!"));
    }
};

// Creates a QCoreApplication alone, so nothing run from here may need widgets or a screen.
QTEST_GUILESS_MAIN(TstSystemCheck)
#include "tst_systemcheck.moc"
