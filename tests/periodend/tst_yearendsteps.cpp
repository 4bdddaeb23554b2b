// What is still open at year end, carried into the next year as worked out
// by hand: open bills, control-account items, a foreign account's moving
// average, notes by status, letters of credit and their bank lines; and the
// fields copied by their place in a layout.
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "periodend/YearEndCarry.h"
#include "periodend/YearEndMasters.h"
#include "periodend/YearEndOpenItems.h"
#include "support/TableProbe.h"
#include "support_periodbooks.h"

#include <QtTest>

using namespace qw;
using namespace periodtest;

// Checks the year-end carry by filling the books of 2026 by hand, running the carry into 2027 and
// comparing the rows found there with literal text. QtTest calls init before each test slot and
// cleanup after it, so a test begins with newly opened books and voucher numbers starting again at
// 1. The tests write to the old year through db, call carry, then read through next, which carry
// leaves open on the new folder. Many call carry twice with rows put into next in between, to show
// what a repeated run replaces, removes or leaves alone.
class TstYearEndSteps : public PeriodCase {
    Q_OBJECT

    std::shared_ptr<Database> next;
    // Goes into JRN_NO, so the order of the line calls in a test fixes the voucher numbers its
    // expected rows name.
    int lineNo = 0;

    // A voucher line as the ledger keeps it; the carry reads nothing else of it.
    void line(const QString& account, const QDate& date, const QString& dsp, double amount, bool red = false)
    {
        ++lineNo;
        // The first call of a test gives voucher 260000001, the second 260000002. ITEM stays 1
        // because no two calls share a voucher, and SBJ4_NO is cut from the account, 114401 giving
        // 1144.
        InsertRow(db, "ACJRM", {{"JRN_NO", QString::asprintf("26%07d", lineNo)}, {"ITEM", 1}, {"JRN_DA", date},
                                {"SBJ_NO", account}, {"SBJ4_NO", account.left(4)}, {"DSP_NAME", dsp},
                                {"JRAMT", amount}, {"FORCE_DC", red}, {"DEP_NO", "A0"}});
    }
    static QString bill(const QString& partner, const QString& number, const QString& remark = QString())
    {
        // The description has fixed columns: partner in 8 bytes, bill number in 9, and the remark
        // from byte 17 on. A three-character partner takes 6 bytes in a double-byte code and is
        // filled up to 8, so the number still starts in its own column.
        return DbcsFit(partner, 8) + DbcsFit(number, 9) + remark;
    }
    // The steps as the run gives them, the next year made or brought up to date.
    void carry()
    {
        const QString folder = YearDataDir("CO000001", 2027);
        // The handle from an earlier carry is dropped first, so this fixture does not hold the
        // next year's database open while its folder is made or updated.
        next.reset();
        const NextYearFolder f = CreateNextYearDir(2027, root->yearDir(), folder);
        {
            // The steps work on f.folder, and the block ends before FinishNextYearDir so that the
            // books opened here are released by then. Only afterwards is the finished folder
            // opened for the checks.
            YearEndBooks b{db, Database::open(f.folder), 2026};
            RunYearEndSteps(b, f.existed, ReadYearEndSwitches(db));
        }
        FinishNextYearDir(f, folder);
        next = Database::open(folder);
    }
    QStringList rows(const QString& table, const QStringList& fields, const QStringList& order)
    {
        // Turns each record into one string, its cells joined by a bar in the order of the fields
        // asked for. Callers pass sort fields that make the order definite, since the lists are
        // compared position by position.
        QStringList out;
        Query q(next, table);
        q.select(fields);
        for (const QString& o : order)
            q.orderBy(o);
        q.forEach([&](const QVariantList& r) {
            QStringList cells;
            // Doubles are printed with six significant digits, so 500.0 reads 500 but 1234567.0
            // would read 1.23457e+06; amounts in the tests are kept short. Booleans read true or
            // false, and an empty or null text gives an empty cell.
            for (const QVariant& v : r)
                cells << (v.typeId() == QMetaType::Double ? QString::number(v.toDouble()) : v.toString().trimmed());
            out << cells.join('|');
        });
        return out;
    }
    QStringList errors()
    {
        QStringList out;
        // No sort is given, so the messages come in the order the table returns them, and the test
        // that uses this compares that order too.
        Query(db, "ERRREP").select({"ERR_MESS"}).forEach([&](const QVariantList& r) { out << r.at(0).toString(); });
        return out;
    }

private Q_SLOTS:
    void init()
    {
        openBooks();
        lineNo = 0;
        // The tests rely on these accounts: 114401 takes the bills, 2191 and 4191 are given
        // control settings, and 2999 stays without any.
        bookstest::addAccount(db, "114401", "11", true);
        bookstest::addAccount(db, "2191", "21", false);
        bookstest::addAccount(db, "2999", "21", false);
        bookstest::addAccount(db, "4191", "41", false);
        // Ties account 114401 to SBJ_1144 in the parameters; the bills posted to that account are
        // the ones later expected in ACREC.
        Update(db, "ACCPAR").set("SBJ_1144", "114401").set("RP_ON", true).set("SBJ_3211", "3211").set("SBJ_3218", "3218").exec();
    }
    void cleanup()
    {
        // Let go before closeYear, so no handle of this fixture on the next year outlives the
        // books.
        next.reset();
        closeYear();
    }

    void positionalCopiesFollowTheLayouts()
    {
        // Guards copies that address fields by index: a field inserted into or moved within a
        // layout would silently shift them, and here the names at those indexes no longer match
        // the listed ones.
        for (const PositionalCopy& c : YearEndPositionalCopies()) {
            const TableDef& def = qwtest::declaredTable(c.table);
            // A count of zero or less means up to the end of the layout, less dropLast. With 20
            // fields, first 2 and dropLast 3 the count is 15, covering indexes 2 to 16.
            const int count = c.count > 0 ? c.count : int(def.fields.size()) - c.first - c.dropLast;
            QStringList layout;
            for (int i = c.first; i < c.first + count; ++i)
                layout << def.fields.at(i).name;
            QVERIFY2(layout == c.fields, qPrintable(c.table + ": " + layout.join(' ')));
        }
    }

    void openBillsKeepEveryLineOfTheBillsStillOpen()
    {
        const QDate d(2026, 4, 1);
        // Paid in full, partly paid, and an opening bill settled only after rounding.
        line("114401", d, bill("客户甲", "INV001", "2026/05/01 首批"), 1000);
        // 1000 less 1000 leaves nothing, so neither line of INV001 may appear in the next year.
        line("114401", d.addDays(9), bill("客户甲", "INV001"), -1000);
        line("114401", d, bill("客户甲", "INV002", "2026/06/30 二批"), 500);
        line("114401", d.addDays(20), bill("客户甲", "inv002"), -200);   // letter case of the bill ignored
        InsertRow(db, "ACREC", {{"SBJ_AB", "客户乙"}, {"CSH_NO", "INV009"}, {"JRAMT", 100.004}, {"SBJ_NO", "114401"}});
        // 100.004 less 100 leaves 0.004, which is zero at two decimals, so the opening bill counts
        // as settled.
        line("114401", d, bill("客户乙", "INV009"), -100);
        // A red-ink line turns its sign: 300 and a red 300 settle each other.
        line("114401", d, bill("客户丙", "INV010"), 300);
        line("114401", d, bill("客户丙", "INV010"), 300, true);
        carry();
        // INV002 is open by 300, yet it is carried as its two lines, 500 and -200, with the number
        // spelled as on the line and the remark in R16, not as one net amount.
        QCOMPARE(rows("ACREC", {"SBJ_AB", "CSH_NO", "JRAMT", "R16", "USERNAME"}, {"ITEM"}),
                 (QStringList{"客户甲|INV002|500|2026/06/30 二批|年度结转", "客户甲|inv002|-200||年度结转"}));
        QCOMPARE(rows("ACPAY", {"SBJ_AB"}, {"ITEM"}), QStringList());
        // Rebuilt on every run: a bill typed into the next year goes.
        InsertRow(next, "ACREC", {{"SBJ_AB", "手工"}, {"CSH_NO", "X"}, {"JRAMT", 1.0}});
        carry();
        // Still two rows: the typed bill is gone and the carried lines have not been doubled.
        QCOMPARE(rows("ACREC", {"SBJ_AB"}, {"ITEM"}).size(), 2);
    }

    void controlItemsOfBalanceSheetControlAccountsOnly()
    {
        // Both accounts get a control setting, so what separates them in the result is the account
        // itself: the items of 4191 stay behind although its ACC12 row is carried.
        InsertRow(db, "ACC12", {{"SBJ_NO", "2191"}, {"ID1_NO", 6}, {"ID2_FLAG", "0"}, {"ID1_NAME", "单号"}});
        InsertRow(db, "ACC12", {{"SBJ_NO", "4191"}, {"ID1_NO", 6}, {"ID2_FLAG", "0"}});
        const QDate d(2026, 3, 1);
        line("2191", d, "X00001 settled", -300);
        line("2191", d, "X00001 paid", 300);
        line("2191", d, "X00002 open", -500);
        // The red line counts as +200 against the -500, leaving X00002 open at -300. It is still
        // carried as stored, -200 with FORCE_DC set.
        line("2191", d, "X00002 red", -200, true);
        line("2191", d, "X00004 rounding", -0.004);
        line("4191", d, "Y00001 income", -70);
        InsertRow(db, "LYC12", {{"SBJ_NO", "2191"}, {"JRN_NO", "OPEN"}, {"ITEM", 1}, {"DSP_NAME", "X00003 opening"},
                                {"JRAMT", -50.0}});
        carry();
        // Items typed into the next year: of an account without control they stay.
        InsertRow(next, "LYC12", {{"SBJ_NO", "2999"}, {"JRN_NO", "N1"}, {"ITEM", 1}, {"DSP_NAME", "自有"},
                                  {"JRAMT", 9.0}, {"USERNAME", "CLERK"}});
        // Unlike the typed item of 2999, this one belongs to an account with a control setting,
        // and the next run removes it.
        InsertRow(next, "LYC12", {{"SBJ_NO", "4191"}, {"JRN_NO", "N2"}, {"ITEM", 1}, {"DSP_NAME", "Y"}, {"JRAMT", 1.0}});
        carry();
        // Vouchers 260000003 and 260000004 are the third and fourth line calls above. Carried
        // items have B_FLAG set, while the typed one keeps its own user name and a false flag.
        QCOMPARE(rows("LYC12", {"SBJ_NO", "JRN_NO", "DSP_NAME", "JRAMT", "FORCE_DC", "B_FLAG", "USERNAME"},
                      {"SBJ_NO", "JRN_NO"}),
                 (QStringList{"2191|260000003|X00002 open|-500|false|true|",
                              "2191|260000004|X00002 red|-200|true|true|",
                              "2191|OPEN|X00003 opening|-50|false|true|",
                              "2999|N1|自有|9|false|false|CLERK"}));
        QCOMPARE(rows("ACC12", {"SBJ_NO", "ID1_NAME", "USERNAME"}, {"SBJ_NO"}),
                 (QStringList{"2191|单号|年度结转", "4191||年度结转"}));
    }

    void openingItemSharingAVoucherLineKeepsBoth()
    {
        InsertRow(db, "ACC12", {{"SBJ_NO", "2191"}, {"ID1_NO", 6}, {"ID2_FLAG", "0"}});
        line("2191", QDate(2026, 3, 1), "X00005 line", -10);
        // Has the same account, voucher number and ITEM as the line just posted, which gets
        // 260000001 as the first of the test. Copying both unchanged would give two rows with one
        // key.
        InsertRow(db, "LYC12", {{"SBJ_NO", "2191"}, {"JRN_NO", "260000001"}, {"ITEM", 1},
                                {"DSP_NAME", "X00005 opening"}, {"JRAMT", -20.0}});
        carry();
        // The opening item keeps ITEM 1 and the voucher line moves to 2, so both amounts survive.
        QCOMPARE(rows("LYC12", {"JRN_NO", "ITEM", "JRAMT"}, {"ITEM"}),
                 (QStringList{"260000001|1|-20", "260000001|2|-10"}));
        // Kept before the second run, which must arrive at the same numbering and not move the
        // items on again.
        const QStringList first = rows("LYC12", {"JRN_NO", "ITEM", "JRAMT"}, {"ITEM"});
        carry();
        QCOMPARE(rows("LYC12", {"JRN_NO", "ITEM", "JRAMT"}, {"ITEM"}), first);
    }

    void foreignAccountOpensAtItsMovingAverage()
    {
        InsertRow(db, "ACFOR", {{"FOR_NO", "F1"}, {"FOR_NAME", "美元户"}, {"DOL_NO", "USD"}, {"AMT", 100.0},
                                {"RATE", 30.0}, {"SBJ_1102", "1102"}});
        InsertRow(db, "ACFOR", {{"FOR_NO", "F2"}, {"FOR_NAME", "欧元户"}, {"DOL_NO", "EUR"}, {"AMT", 5.0}, {"RATE", 7.5}});
        // 100 at 30, 100 in at 32: average 31; 50 and 150 out empty it; 10 in at 33.
        const QList<std::tuple<QDate, double, double, double>> moves = {
            {QDate(2026, 3, 1), 0, 100, 32}, {QDate(2026, 5, 1), 50, 0, 0},
            {QDate(2026, 6, 1), 150, 0, 0},  {QDate(2026, 7, 1), 0, 10, 33}};
        int item = 0;
        // The tuple holds the outgoing amount before the incoming one, and ITEM runs from 1 to 4
        // in date order.
        for (const auto& [date, out, in, rate] : moves)
            InsertRow(db, "ACFIO", {{"FOR_NO", "F1"}, {"FIO_DA", date}, {"ITEM", ++item}, {"O_AMT", out},
                                    {"I_AMT", in}, {"RATE", rate}});
        carry();
        YearEndBooks b{db, next, 2026};   // the rate alone
        // Once the balance has reached zero the old average of 31 must have no weight: the 10
        // bought at 33 give exactly 33.
        QCOMPARE(ForeignAccountYearEnd(b, "F1").rate, 33.0);
        // F2 has no movements, so it opens with the amount and rate it already had, 5 at 7.5.
        QCOMPARE(rows("ACFOR", {"FOR_NO", "FOR_NAME", "AMT", "RATE", "SBJ_1102", "USERNAME"}, {"FOR_NO"}),
                 (QStringList{"F1|美元户|10|33|1102|年度结转", "F2|欧元户|5|7.5||年度结转"}));
    }

    void notesByStatus()
    {
        // Only T1 is to be carried: T2 fails by its status 4, T3 by its DEL_FLAG although its
        // status is 0.
        const QList<std::tuple<QString, int, bool>> notes = {{"T1", 0, false}, {"T2", 4, false}, {"T3", 0, true}};
        for (const auto& [t, status, voided] : notes) {
            InsertRow(db, "CKREC", {{"TICKET", t}, {"TIC_AMT", 100.0}, {"CUS_AB", "客户甲"}, {"STATUS", status},
                                    {"DEL_FLAG", voided}, {"SBJ_NO", "1141"}});
            InsertRow(db, "CKREM", {{"TICKET", t}, {"ITEM", 1}, {"ISU_NO", "S" + t}, {"TOTAL", 100.0}});
        }
        InsertRow(db, "CKPAY", {{"TICKET", "P1"}, {"ITEM", 3}, {"TIC_AMT", 70.0}, {"VDR_AB", "厂商"}, {"STATUS", 0}});
        InsertRow(db, "CKPAY", {{"TICKET", "P2"}, {"TIC_AMT", 70.0}, {"STATUS", 1}});
        carry();
        // An earlier run had carried the discounted note.
        InsertRow(next, "CKREC", {{"TICKET", "T2"}, {"STATUS", 0}});
        InsertRow(next, "CKREM", {{"TICKET", "T2"}, {"ITEM", 1}});
        carry();
        // T2 was put into the next year by hand and must be gone after the second run, together
        // with its CKREM row, while T1 is there just once.
        QCOMPARE(rows("CKREC", {"TICKET", "TIC_AMT", "CUS_AB", "STATUS", "USERNAME"}, {"TICKET"}),
                 QStringList{"T1|100|客户甲|0|年度结转"});
        QCOMPARE(rows("CKREM", {"TICKET", "ISU_NO"}, {"TICKET"}), QStringList{"T1|ST1"});
        // P1 had ITEM 3 in the old year and starts the new one with 0; P2 with status 1 is not
        // carried.
        QCOMPARE(rows("CKPAY", {"TICKET", "TIC_AMT", "VDR_AB", "ITEM"}, {"TICKET"}), QStringList{"P1|70|厂商|0"});
    }

    void lettersOfCreditSettledOpenAndOverRepaid()
    {
        InsertRow(db, "ACRAT", {{"BNK_NO", "B1"}, {"BNK_NAME", "一银"}, {"LCS_AMT", 5000.0}});
        const QList<std::tuple<QString, QString, double, QList<double>>> letters = {
            {"L1", "B1", 1000, {600, 400}},   // repaid exactly
            {"L2", "B1", 1000, {400}},        // open
            {"L3", "B1", 100, {150}},         // over-repaid
            {"L4", "B9", 100.004, {100}},     // settled after rounding; its bank has no line
        };
        for (const auto& [no, bank, amount, repayments] : letters) {
            InsertRow(db, "ACLC1", {{"LCI_NO", no}, {"BNK_NO", bank}, {"LC1_DA", QDate(2026, 2, 1)}, {"LC1_AMT", amount}});
            InsertRow(db, "ACLC2", {{"LCI_NO", no}, {"ITEM", 1}, {"LC2_AMT", amount}});
            int item = 0;
            for (double r : repayments)
                InsertRow(db, "ACLC3", {{"LCI_NO", no}, {"ITEM", ++item}, {"LC3_DA", QDate(2026, 6, 1)}, {"LC3_AMT", r}});
        }
        // A repayment whose letter does not exist in ACLC1, there to produce the last of the
        // expected messages.
        InsertRow(db, "ACLC3", {{"LCI_NO", "LX"}, {"ITEM", 1}, {"LC3_DA", QDate(2026, 7, 1)}, {"LC3_AMT", 5.0}});
        carry();
        // An earlier run had carried L1.
        InsertRow(next, "ACLC1", {{"LCI_NO", "L1"}, {"LC1_AMT", 1000.0}});
        InsertRow(next, "ACLC3", {{"LCI_NO", "L1"}, {"ITEM", 1}, {"LC3_AMT", 600.0}});
        // The first run has already reported its errors; clearing them leaves only those of the
        // second run to compare.
        DeleteRows(db, "ERRREP", Cond());
        carry();
        // Of the four letters only L2, with 600 still to repay, goes on, and its ACLC2 and ACLC3
        // rows follow it. The rows of L1 placed in the next year are removed again.
        QCOMPARE(rows("ACLC1", {"LCI_NO", "POS", "USERNAME"}, {"LCI_NO"}), QStringList{"L2|false|系统结转"});
        QCOMPARE(rows("ACLC2", {"LCI_NO", "LC2_AMT", "USERNAME"}, {"LCI_NO"}), QStringList{"L2|1000|系统结转"});
        QCOMPARE(rows("ACLC3", {"LCI_NO", "LC3_AMT"}, {"LCI_NO"}), QStringList{"L2|400"});
        QCOMPARE(rows("ACRAT", {"BNK_NO", "BNK_NAME", "LCS_AMT", "USERNAME"}, {"BNK_NO"}),
                 QStringList{"B1|一银|5000|系统结转"});
        // Counted in the old year's books: the carry also writes back there, setting POS on two of
        // the four letters.
        QCOMPARE(Query(db, "ACLC1").select({"LCI_NO"}).where(Cond::eq("POS", true)).orderBy("LCI_NO").exec().size(), 2);
        // L3 is reported with 150 repaid against 100. Bank B9 is named twice, once with letter L4
        // and once alone, and DbcsFit pads the numbers to the widths used in the messages.
        QCOMPARE(errors(), (QStringList{"L3 还款金额大于开状金额 150 100",
                                        DbcsFit("L4", 14) + " " + DbcsFit("B9", 4) + " 不存在银行额度档",
                                        DbcsFit("B9", 4) + " 不存在银行额度档", DbcsFit("LX", 14) + " 不存在开状档"}));
    }

    void assetsWithTheirDepreciationAndSoldOnesRemoved()
    {
        InsertRow(db, "FXCLA", {{"SBJ_NO1", "1501"}, {"SBJ_NO2", "1502"}, {"SBJ_NO3", "6105"}});
        QVariantMap a1{{"FIX_NO", "A1"}, {"FIX_ENO", "01"}, {"FIX_NAME", "车床"}, {"STATUS", "0"}, {"O_AMT", 1200.0},
                       {"D_AMT00", 100.0}, {"JRN_NO01", "X"}};
        // Twelve months of 10 on top of the opening 100 give the 220 expected as the next year's
        // D_AMT00.
        for (int m = 1; m <= 12; ++m)
            a1.insert(QString::asprintf("D_AMT%02d", m), 10.0);
        InsertRow(db, "FXFIX", a1);
        InsertRow(db, "FXFIX", {{"FIX_NO", "A2"}, {"FIX_ENO", "01"}, {"STATUS", "3"}, {"D_AMT00", 50.0}});
        InsertRow(db, "FXFIXR", {{"FIX_NO", "R1"}, {"FIX_NAME", "桌子"}, {"STATUS", "1"}, {"O_AMT", 30.0}});
        InsertRow(db, "FXFIXR", {{"FIX_NO", "R2"}, {"STATUS", "2"}});
        carry();
        // An earlier run had carried the asset sold since, and the scrapped one.
        InsertRow(next, "FXFIX", {{"FIX_NO", "A2"}, {"FIX_ENO", "01"}});
        InsertRow(next, "FXFIXR", {{"FIX_NO", "R2"}});
        carry();
        QCOMPARE(rows("FXCLA", {"SBJ_NO1", "SBJ_NO2", "SBJ_NO3", "USERNAME"}, {"SBJ_NO1"}),
                 QStringList{"1501|1502|6105|年度结转"});
        // The months start again at zero and the voucher number of the first month is emptied. A2
        // with status 3 is absent, even though its row had been put into the next year.
        QCOMPARE(rows("FXFIX", {"FIX_NO", "FIX_NAME", "O_AMT", "D_AMT00", "D_AMT01", "JRN_NO01", "USERNAME"}, {"FIX_NO"}),
                 QStringList{"A1|车床|1200|220|0||年度结转"});
        QCOMPARE(rows("FXFIXR", {"FIX_NO", "FIX_NAME", "STATUS", "O_AMT"}, {"FIX_NO"}), QStringList{"R1|桌子|1|30"});
    }

    void partnersAndCommonEntriesTheNextYearLacks()
    {
        // Run once on books without these records, so that the next year exists and can be given
        // rows of its own before the run under test.
        carry();
        InsertRow(db, "IVCUS", {{"CUS_NO", "C1"}, {"CUS_AB", "新客户"}, {"ADDR_3", "三楼"}, {"ACC_PRE", 5.0}});
        InsertRow(db, "IVCUS", {{"CUS_NO", "C2"}, {"CUS_AB", "老客户"}});
        // The number differs from C2 but the abbreviation is the same, and that is enough to keep
        // C2 from being carried.
        InsertRow(next, "IVCUS", {{"CUS_NO", "C9"}, {"CUS_AB", "老客户"}});   // same abbreviation
        InsertRow(db, "IVVDR", {{"VDR_NO", "V1"}, {"VDR_AB", "厂商"}});
        InsertRow(db, "CPBEMP", {{"EMP_NO", "E1"}, {"EMP_NAME", "张三"}, {"ADDR2", "二号"}});
        InsertRow(db, "ACMON", {{"JRN_NO", "M1"}, {"REMARK", "房租"}});
        InsertRow(db, "ACMOM", {{"JRN_NO", "M1"}, {"ITEM", 1}, {"SBJ_NO", "6101"}, {"JRAMT", 10.0}});
        InsertRow(db, "ACMOM", {{"JRN_NO", "M1"}, {"ITEM", 2}, {"SBJ_NO", "110101"}, {"JRAMT", -10.0}});
        InsertRow(db, "ACMON", {{"JRN_NO", "M2"}, {"REMARK", "旧的"}});
        InsertRow(next, "ACMON", {{"JRN_NO", "M2"}, {"REMARK", "下年改过"}});
        carry();
        // C9 keeps its empty user name, which shows the run left it untouched; C1 is added with
        // the carry's own name.
        QCOMPARE(rows("IVCUS", {"CUS_NO", "CUS_AB", "ADDR_3", "ACC_PRE", "USERNAME"}, {"CUS_NO"}),
                 (QStringList{"C1|新客户|三楼|5|系统结转", "C9|老客户||0|"}));
        QCOMPARE(rows("IVVDR", {"VDR_NO", "USERNAME"}, {"VDR_NO"}), QStringList{"V1|系统结转"});
        QCOMPARE(rows("CPBEMP", {"EMP_NO", "ADDR2"}, {"EMP_NO"}), QStringList{"E1|二号"});
        // M2 exists in both years and keeps the remark changed in the next one; only the missing
        // M1 is added, with both of its lines.
        QCOMPARE(rows("ACMON", {"JRN_NO", "REMARK", "USERNAME"}, {"JRN_NO"}),
                 (QStringList{"M1|房租|系统结转", "M2|下年改过|"}));
        QCOMPARE(rows("ACMOM", {"JRN_NO", "ITEM", "JRAMT"}, {"JRN_NO", "ITEM"}), (QStringList{"M1|1|10", "M1|2|-10"}));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the generated
// moc code has to be included after it.
QTEST_MAIN(TstYearEndSteps)
#include "tst_yearendsteps.moc"
