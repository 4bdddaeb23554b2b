/*
 * Builds one 2026 company that serves two groups of reports, those on control accounts and those
 * on projects. MakeBooks lays down accounts, categories, currencies and the code layouts of 2181
 * and 1181, then writes an opening line and posts the 2181 movements, keeping their numbers. The
 * second half adds three projects with openings, vouchers and budgets. Both halves post through
 * postControlbooks into the same ledger, so an added voucher can change the account totals of
 * either group.
 */
#include "support_controlbooks.h"

#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace controlbooks {

namespace {

// The defaults let a plain cash line be written as just account and amount; project, description,
// red ink and foreign amount are given only where a report needs them.
struct LineControlbooks {
    QString account;
    double amount = 0;
    QString project;
    QString dsp;
    bool red = false;
    double foreign = 0;
};

// Takes complete vouchers and adds no counter line. Ordinary ones sum to zero, while a red-ink
// line is paired with cash of the same sign, such as +100 on 2181 with +100 on 1101.
QString postControlbooks(const QDate& date, const QList<LineControlbooks>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"CLSFLD", true}});
    for (const LineControlbooks& l : lines) {
        VoucherLineData d;
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"JRAMT", l.amount}, {"PRJ_NO", l.project}, {"DSP_NAME", l.dsp},
                    {"FORCE_DC", l.red},   {"FOR_AMT", l.foreign}});
        // The rate is set only on lines with a foreign amount. It does not tie the two amounts
        // together: -300 at 6.5 would be -1950, yet the line is booked at -2000, so neither figure
        // can be worked out from the other.
        if (l.foreign != 0)
            d.fields.rate = 6.5;
        v.lines.push_back(d);
    }
    return VoucherWriter(0).saveNew(v).number;
}

// The paddings repeat the code widths 8 and 12 given for 2181 in ACC12 below; a change to one
// needs the other, or partner and bill are cut at the wrong column.
QString dspControlbooks(const char* who, const char* bill, const char* remark)
{
    return DbcsPadRight(QString::fromUtf8(who), 8) + DbcsPadRight(QString::fromUtf8(bill), 12) + QString::fromUtf8(remark);
}

} // namespace

std::unique_ptr<Books> MakeBooks()
{
    auto b = std::make_unique<Books>();
    b->root = std::make_unique<qwtest::TestDataRoot>(2026);
    b->port = std::make_unique<qwtest::TestPort>();
    MainlandMode = true;
    AmountDecimals = 2;
    const auto db = b->root->yearDb();

    const struct {
        const char* no;
        const char* name;
        const char* mid;
        bool debit;
        const char* dol;
    } accounts[] = {{"1101", "现金", "11", true, ""},          {"1181", "暂付款", "11", true, ""},
                    {"2181", "其他应付款", "21", false, "USD"}, {"4101", "销货收入", "41", false, ""},
                    {"5101", "销货成本", "51", true, ""},       {"6101", "营业费用", "61", true, ""},
                    {"610101", "薪资支出", "61", true, ""},     {"610102", "租金支出", "61", true, ""}};
    // IS_C12 follows from the account number ending in 81, which picks out 1181 and 2181. A new
    // account with that ending would be flagged as well.
    for (const auto& a : accounts)
        InsertRow(db, "ACSBJ", {{"SBJ_NO", a.no}, {"SBJ_NAME", QString::fromUtf8(a.name)}, {"MID_NO", a.mid},
                                {"IS_DEBIT", a.debit}, {"DOL_NO", a.dol}, {"IS_C12", QString(a.no).endsWith("81")}});
    const struct {
        const char* no;
        const char* name;
        const char* big;
    } cats[] = {{"11", "流动资产", "1"}, {"21", "流动负债", "2"}, {"41", "营业收入", "4"},
                {"51", "营业成本", "5"}, {"61", "营业费用", "6"}};
    for (const auto& c : cats)
        InsertRow(db, "ACMID", {{"MID_NO", c.no}, {"MID_NAME", QString::fromUtf8(c.name)}, {"BIG_NO", c.big}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "RMB"}, {"DOL_NAME", QStringLiteral("人民币")}, {"RATE", 1.0}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", QStringLiteral("美元")}, {"RATE", 6.5}});
    InsertRow(db, "ACC12", {{"SBJ_NO", "2181"}, {"ID1_NO", 8}, {"ID1_NAME", QStringLiteral("客户")}, {"ID2_FLAG", "2"},
                            {"ID2_NO", 12}, {"ID2_NAME", QStringLiteral("单号")}, {"ID3_NO", 20},
                            {"ID3_NAME", QStringLiteral("备注")}});
    // The widths here are 10 and 10, so the 1181 description further down is typed out with its
    // blanks: K-01 and six, ABC and seven.
    InsertRow(db, "ACC12", {{"SBJ_NO", "1181"}, {"ID1_NO", 10}, {"ID1_NAME", QStringLiteral("合同")}, {"ID2_FLAG", "0"},
                            {"ID2_NO", 10}, {"ID2_NAME", QStringLiteral("品名")}, {"ID3_NO", 20},
                            {"ID3_NAME", QStringLiteral("说明")}});
    InsertRow(db, "IVCUS", {{"CUS_NO", "C001"}, {"CUS_AB", QStringLiteral("华南")}});
    InsertRow(db, "IVCUS", {{"CUS_NO", "C002"}, {"CUS_AB", "ACME"}});
    InsertRow(db, "IVCUS", {{"CUS_NO", "C003"}, {"CUS_AB", "ZERO"}});
    // The opening line is written straight to LYC12 and has no voucher, so vouchers starts with
    // the line of 10 January.
    InsertRow(db, "LYC12", {{"SBJ_NO", "2181"}, {"JRN_NO", "000000001"}, {"ITEM", 1},
                            {"DSP_NAME", dspControlbooks("华南", "INV-001", "期初")}, {"JRAMT", -1000.0}, {"RATE", 6.5},
                            {"FOR_AMT", -150.0}});

    auto& v = b->vouchers;
    v << postControlbooks({2026, 1, 10}, {{"2181", -2000, "", dspControlbooks("华南", "INV-002", "销货"), false, -300}, {"1101", 2000}});
    v << postControlbooks({2026, 2, 5}, {{"2181", 1000, "", dspControlbooks("华南", "INV-001", "收款"), false, 150}, {"1101", -1000}});
    v << postControlbooks({2026, 2, 20}, {{"2181", 500, "", dspControlbooks("华南", "INV-002", "部分收款"), false, 75}, {"1101", -500}});
    v << postControlbooks({2026, 3, 1}, {{"2181", -800, "", dspControlbooks("ACME", "INV-101", "销货"), false, -120}, {"1101", 800}});
    v << postControlbooks({2026, 3, 15}, {{"2181", 100, "", dspControlbooks("ACME", "INV-101", "折让冲红"), true, 15}, {"1101", 100}});
    // The two ZERO vouchers carry -300 and +300 on different bills: the partner's balance comes to
    // 0 while both bills stay open.
    v << postControlbooks({2026, 4, 1}, {{"2181", -300, "", dspControlbooks("ZERO", "INV-201", "")}, {"1101", 300}});
    v << postControlbooks({2026, 4, 2}, {{"2181", 300, "", dspControlbooks("ZERO", "INV-202", "")}, {"1101", -300}});
    v << postControlbooks({2026, 5, 10}, {{"2181", 800, "", dspControlbooks("ACME", "INV-101", "收款"), false, 120}, {"1101", -800}});
    // The returned number is dropped on purpose, since vouchers holds 2181 entries only.
    postControlbooks({2026, 1, 20}, {{"1181", 250, "", "K-01      ABC       ", false, 0}, {"1101", -250}});

    InsertRow(db, "ACPRJ", {{"PRJ_NO", "P01"}, {"PRJ_NAME", QStringLiteral("甲工程")}});
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "P02"}, {"PRJ_NAME", QStringLiteral("乙工程")}});
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "P03"}, {"PRJ_NAME", QStringLiteral("丙工程")}});
    // The P01 openings share one number, so item must differ from call to call.
    const auto opening = [&db](int item, const char* account, double amount, bool red) {
        InsertRow(db, "APRJM", {{"PRJ_NO", "P01"}, {"JRN_NO", "000000001"}, {"ITEM", item}, {"SBJ_NO", account},
                                {"JRAMT", amount}, {"FORCE_DC", red}, {"DSP_NAME", QStringLiteral("期初")}});
    };
    opening(1, "4101", -1000, false);
    opening(2, "5101", 600, false);
    opening(3, "610101", 50, true);
    // Only the income or cost line names the project; the cash line leaves it empty, so a
    // project's figures hold no cash.
    postControlbooks({2026, 1, 15}, {{"1101", 5000}, {"4101", -5000, "P01", "销货"}});
    postControlbooks({2026, 2, 10}, {{"5101", 3000, "P01", "成本"}, {"1101", -3000}});
    postControlbooks({2026, 3, 5}, {{"610101", 800, "P01", "薪资"}, {"1101", -800}});
    postControlbooks({2026, 3, 20}, {{"610102", 300, "P01", "租金"}, {"1101", -300}});
    postControlbooks({2026, 4, 1}, {{"5101", 200, "P01", "冲红", true}, {"1101", 200}});
    postControlbooks({2026, 2, 15}, {{"1101", 1200}, {"4101", -1200, "P02", "销货"}});
    postControlbooks({2026, 2, 16}, {{"5101", 700, "P02", "成本"}, {"1101", -700}});
    // The counter is captured by reference and runs on across both projects, from 1 to 6. The two
    // P01 budgets for 5101 thus stay separate rows, 3500 and 500, which add up to 4000.
    int item = 0;
    const auto budget = [&db, &item](const char* project, const char* account, double amount) {
        InsertRow(db, "APREM", {{"PRJ_NO", project}, {"JRN_DA", QDate(2026, 1, 1)}, {"ITEM", ++item},
                                {"SBJ_NO", account}, {"JRAMT", amount}});
    };
    budget("P01", "4101", -6000);
    budget("P01", "5101", 3500);
    budget("P01", "5101", 500);
    budget("P01", "610102", 400);
    // The budgets do not mirror the bookings: P02 has 100 budgeted on 610101 with nothing booked,
    // while P01 has 800 booked there without a budget.
    budget("P02", "4101", -1000);
    budget("P02", "610101", 100);
    return b;
}

} // namespace controlbooks
