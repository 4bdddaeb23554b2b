/*
 * Builds two years of books, 2026 open and 2025 to compare with, for the comparative statements.
 * MakeBooks first gives both year databases their accounts, categories and departments through
 * chart, then posts the vouchers, and last sets the 2026 budgets. postComparebooks picks the year
 * from the voucher date, so callers only give dates and lines. The amounts are chosen to close:
 * 2026 ends with a profit of 2800 and 2025 with 1900.
 */
#include "support_comparebooks.h"

#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/ledger/LedgerSources.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace comparebooks {

namespace {

// One voucher line: debits are positive, credits negative, and dept stays empty on lines that
// belong to no department.
struct Line {
    QString account;
    double amount = 0;
    QString dept;
};

// Saves the lines as they come, without adding a counter line, so the caller must pass amounts
// that sum to zero.
void postComparebooks(const QDate& date, const QList<Line>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"CLSFLD", true}});
    for (const Line& l : lines) {
        VoucherLineData d;
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"JRAMT", l.amount}, {"DEP_NO", l.dept}});
        v.lines.push_back(d);
    }
    // The open year is passed as 0 and another year by its number, so a 2025 date lands in the
    // 2025 books. CurrentYear must already be 2026 here.
    VoucherWriter(date.year() == CurrentYear ? 0 : date.year()).saveNew(v);
}

// Runs once for each year database; open tells which of the one-year accounts to include.
void chart(const std::shared_ptr<Database>& db, bool open)
{
    InsertRow(db, "ACBIG", {{"BIG_NO", "9"}, {"BIG_NAME", QStringLiteral("所得税")}});
    const struct {
        const char* no;
        const char* name;
        const char* big;
    } cats[] = {{"11", "流动资产", "1"},   {"21", "流动负债", "2"},   {"31", "股本", "3"},
                {"41", "营业收入", "4"},   {"51", "营业成本", "5"},   {"61", "营业费用", "6"},
                {"71", "营业外收入", "7"}, {"81", "营业外支出", "8"}, {"91", "所得税", "9"}};
    for (const auto& c : cats)
        InsertRow(db, "ACMID", {{"MID_NO", c.no}, {"MID_NAME", QString::fromUtf8(c.name)}, {"BIG_NO", c.big}});
    const struct {
        const char* no;
        const char* name;
        const char* mid;
        bool debit;
        double od, oc;
        int only;   // 0 both years, 1 the open year, 2 the comparison year
    } accounts[] = {
        {"1101", "现金", "11", true, 10000, 0, 0},       {"2101", "应付帐款", "21", false, 0, 2000, 0},
        {"3101", "股本", "31", false, 0, 8000, 0},        {"4101", "销货收入", "41", false, 0, 0, 0},
        {"4102", "销货退回", "41", true, 0, 0, 0},        {"4103", "其他销货", "41", false, 0, 0, 2},
        {"5101", "销货成本", "51", true, 0, 0, 0},        {"610101", "薪资支出", "61", true, 0, 0, 0},
        {"610102", "租金支出", "61", true, 0, 0, 1},      {"7101", "利息收入", "71", false, 0, 0, 0},
        {"8101", "利息支出", "81", true, 0, 0, 0},        {"9101", "所得税", "91", true, 0, 0, 0},
    };
    // With open true, 610102 (only 1) goes in and 4103 (only 2) is skipped; with open false it is
    // the reverse. The openings agree in both years: 10000 debit against 2000 + 8000 credit.
    for (const auto& a : accounts)
        if (a.only == 0 || a.only == (open ? 1 : 2))
            InsertRow(db, "ACSBJ", {{"SBJ_NO", a.no}, {"SBJ_NAME", QString::fromUtf8(a.name)}, {"MID_NO", a.mid},
                                    {"IS_DEBIT", a.debit}, {"ND_AMT00", a.od}, {"NC_AMT00", a.oc}});
    InsertRow(db, "DEPART", {{"DEP_NO", "A"}, {"DEP_NAME", QStringLiteral("总公司")}});
    InsertRow(db, "DEPART", {{"DEP_NO", "A1"}, {"DEP_NAME", QStringLiteral("业务部")}, {"UP_DEP", "A"}});
    InsertRow(db, "DEPART", {{"DEP_NO", "B"}, {"DEP_NAME", QStringLiteral("门市")}});
}

// The month is padded to two digits, so 3 gives column BGR_AMT03. This updates rows and inserts
// none; the account and department pairs budgeted below all have a 2026 voucher line posted
// before.
void budget(const std::shared_ptr<Database>& db, const char* account, const char* dept, int month, double amount)
{
    const QString col = QStringLiteral("BGR_AMT%1").arg(month, 2, 10, QLatin1Char('0'));
    Update(db, "ACBGM").set(col, amount).where(Cond::eq("SBJ_NO", account) && Cond::eq("DEP_NO", dept)).exec();
}

} // namespace

std::unique_ptr<Books> MakeBooks()
{
    auto b = std::make_unique<Books>();
    b->root = std::make_unique<qwtest::TestDataRoot>(2026);
    b->port = std::make_unique<qwtest::TestPort>();
    MainlandMode = true;
    AmountDecimals = 2;
    // The second year has to exist before chart can fill its database and before the 2025 vouchers
    // are saved.
    b->root->addYear(2025);
    chart(b->root->yearDb(), true);
    chart(qw::ledger::YearDbOf(2025), false);

    postComparebooks({2026, 1, 15}, {{"1101", 5000}, {"4101", -5000, "A1"}});
    postComparebooks({2026, 2, 10}, {{"1101", 3000}, {"4101", -3000, "B"}});
    postComparebooks({2026, 2, 20}, {{"4102", 400, "A1"}, {"1101", -400}});
    postComparebooks({2026, 3, 5}, {{"5101", 3200, "A1"}, {"1101", -3200}});
    postComparebooks({2026, 3, 18}, {{"610101", 800, "A"}, {"1101", -800}});
    postComparebooks({2026, 3, 25}, {{"610102", 300, "A1"}, {"1101", -300}});
    postComparebooks({2026, 4, 10}, {{"1101", 150}, {"7101", -150, "B"}});
    postComparebooks({2026, 4, 12}, {{"8101", 50, "B"}, {"1101", -50}});
    postComparebooks({2026, 4, 20}, {{"9101", 600}, {"2101", -600}});

    postComparebooks({2025, 1, 20}, {{"1101", 4000}, {"4101", -4000, "A1"}});
    postComparebooks({2025, 2, 15}, {{"1101", 1000}, {"4103", -1000, "A1"}});
    postComparebooks({2025, 3, 10}, {{"5101", 2500, "A1"}, {"1101", -2500}});
    postComparebooks({2025, 3, 20}, {{"610101", 500, "A"}, {"1101", -500}});
    postComparebooks({2025, 6, 10}, {{"8101", 100, "B"}, {"1101", -100}});

    // Budgets go into the open year only. Revenue is budgeted as a positive 4000, although its
    // voucher lines are stored negative.
    const auto db = b->root->yearDb();
    budget(db, "4101", "A1", 1, 4000);
    budget(db, "4101", "B", 2, 2000);
    budget(db, "5101", "A1", 3, 3000);
    budget(db, "610101", "A", 3, 1000);
    budget(db, "7101", "B", 4, 200);
    return b;
}

} // namespace comparebooks
