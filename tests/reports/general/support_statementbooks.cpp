/*
 * Builds a year of books for statements that group accounts by category and class. MakeBooks
 * writes classes, categories, accounts with openings and departments straight into the tables,
 * then posts approved vouchers through VoucherWriter. Each account points to its category and each
 * category to its class, which is how an amount finds its place in a statement. Debits are
 * positive and credits negative, and the lines of each voucher add up to zero.
 */
#include "support_statementbooks.h"

#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace statementbooks {

namespace {

// One voucher line; dept is given on the income and expense lines and left empty on the balance
// sheet side.
struct LineStatementbooks {
    QString account;
    double amount = 0;
    QString dept;
};

// Approves every voucher it saves and drops the number, so tests have to find vouchers by date or
// account.
void postStatementbooks(const QDate& date, const QList<LineStatementbooks>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"CLSFLD", true}});
    for (const LineStatementbooks& l : lines) {
        VoucherLineData d;
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"JRAMT", l.amount}, {"DEP_NO", l.dept}});
        v.lines.push_back(d);
    }
    VoucherWriter().saveNew(v);
}

} // namespace

// The loop is off by default because its voucher adds 110 to cash and sales and would change the
// figures worked out for the plain year.
std::unique_ptr<Books> MakeBooks(bool withLoop)
{
    auto b = std::make_unique<Books>();
    b->root = std::make_unique<qwtest::TestDataRoot>();
    b->port = std::make_unique<qwtest::TestPort>();
    MainlandMode = true;
    AmountDecimals = 2;
    const auto db = b->root->yearDb();
    InsertRow(db, "ACBIG", {{"BIG_NO", "9"}, {"BIG_NAME", QStringLiteral("所得税")}, {"BIG_ENAME", "Income Tax"}});
    const struct {
        const char* no;
        const char* name;
        const char* ename;
        const char* big;
    } cats[] = {{"11", "流动资产", "Current Assets", "1"},   {"21", "流动负债", "Current Liabilities", "2"},
                {"31", "股本", "Capital", "3"},               {"41", "营业收入", "Sales", "4"},
                {"51", "营业成本", "Cost of Sales", "5"},     {"61", "营业费用", "Operating Expenses", "6"},
                {"71", "营业外收入", "Other Income", "7"},    {"81", "营业外支出", "Other Expenses", "8"},
                {"91", "所得税", "Income Tax", "9"}};
    // MID_NO starts with the digit of its class, but the link that counts is BIG_NO, so both have
    // to be kept in step.
    for (const auto& c : cats)
        InsertRow(db, "ACMID", {{"MID_NO", c.no}, {"MID_NAME", QString::fromUtf8(c.name)}, {"MID_ENAME", c.ename},
                                {"BIG_NO", c.big}});
    // Openings must balance: 10000 + 2000 debit against 200 + 1800 + 10000 credit. 1139 is a
    // credit account within the assets, so it lowers them to 11800.
    const struct {
        const char* no;
        const char* name;
        const char* ename;
        const char* mid;
        bool debit;
        double od, oc;
    } chart[] = {
        {"1101", "现金", "Cash", "11", true, 10000, 0},
        {"1131", "应收帐款", "Receivables", "11", true, 2000, 0},
        {"1139", "备抵坏帐", "Allowance", "11", false, 0, 200},
        {"2101", "应付帐款", "Payables", "21", false, 0, 1800},
        {"3101", "股本", "Share Capital", "31", false, 0, 10000},
        {"4101", "销货收入", "Sales Revenue", "41", false, 0, 0},
        {"4102", "销货退回", "Sales Returns", "41", true, 0, 0},
        {"5101", "销货成本", "Cost of Goods Sold", "51", true, 0, 0},
        {"610101", "薪资支出", "Salaries", "61", true, 0, 0},
        {"610102", "租金支出", "Rent", "61", true, 0, 0},
        {"7101", "利息收入", "Interest Income", "71", false, 0, 0},
        {"8101", "利息支出", "Interest Expense", "81", true, 0, 0},
        {"9101", "所得税", "Income Tax", "91", true, 0, 0},
    };
    for (const auto& a : chart)
        InsertRow(db, "ACSBJ", {{"SBJ_NO", a.no}, {"SBJ_NAME", QString::fromUtf8(a.name)}, {"SBJ_ENAME", a.ename},
                                {"MID_NO", a.mid}, {"IS_DEBIT", a.debit}, {"ND_AMT00", a.od}, {"NC_AMT00", a.oc}});
    InsertRow(db, "DEPART", {{"DEP_NO", "A"}, {"DEP_NAME", QStringLiteral("总公司")}});
    InsertRow(db, "DEPART", {{"DEP_NO", "A1"}, {"DEP_NAME", QStringLiteral("业务部")}, {"UP_DEP", "A"}});
    InsertRow(db, "DEPART", {{"DEP_NO", "B"}, {"DEP_NAME", QStringLiteral("门市")}});
    InsertRow(db, "ACTAX", {{"PRE_TAX", 900.0}});
    Update(db, "ACCPAR").set("SBJ_3219", "321901").exec();
    // The update changes nothing when ACCPAR has no row, so in that case one is inserted with the
    // same value.
    if (!Query(db, "ACCPAR").exists())
        InsertRow(db, "ACCPAR", {{"SBJ_3219", "321901"}});

    // Through April the plain year earns 7800 sales − 3200 cost − 1100 expenses + 150 − 50 − 600
    // tax = 3000. Cash ends at 12000 and receivables at 3600; less the allowance of 200 that is
    // 15400, equal to 2400 payables + 10000 capital + 3000 profit. A changed amount shifts all of
    // these.
    postStatementbooks({2026, 1, 15}, {{"1101", 5000}, {"4101", -5000, "A1"}});
    postStatementbooks({2026, 2, 10}, {{"1131", 3000}, {"4101", -3000, "A"}});
    // A return is a debit within the sales category, so it takes 400 off sales: 8000 becomes 7600
    // at the end of February.
    postStatementbooks({2026, 2, 20}, {{"4102", 400, "A1"}, {"1131", -400}});
    postStatementbooks({2026, 3, 5}, {{"5101", 3200, "A1"}, {"1101", -3200}});
    postStatementbooks({2026, 3, 18}, {{"610101", 800, "A"}, {"1101", -800}});
    postStatementbooks({2026, 3, 25}, {{"610102", 300, "A1"}, {"1101", -300}});
    postStatementbooks({2026, 4, 10}, {{"1101", 150}, {"7101", -150, "B"}});
    postStatementbooks({2026, 4, 12}, {{"8101", 50, "B"}, {"1101", -50}});
    // The tax line has no department, so the departments' results add up to 3600: 1100 for A1,
    // 2200 for A itself and 300 for B. The 600 of tax makes up the difference to 3000.
    postStatementbooks({2026, 4, 20}, {{"9101", 600}, {"2101", -600}});
    postStatementbooks({2026, 4, 25}, {{"1101", 1000}, {"1131", -1000}});
    postStatementbooks({2026, 4, 28}, {{"1101", 200}, {"4101", -200, "B"}});
    if (withLoop) {
        // Going up from X leads to Y and back to X, so a walk that ends just at a department
        // without a superior would never finish. The different sales, 100 and 10, show which of
        // the two was counted, and whether one was counted twice.
        InsertRow(db, "DEPART", {{"DEP_NO", "X"}, {"DEP_NAME", QStringLiteral("甲")}, {"UP_DEP", "Y"}});
        InsertRow(db, "DEPART", {{"DEP_NO", "Y"}, {"DEP_NAME", QStringLiteral("乙")}, {"UP_DEP", "X"}});
        postStatementbooks({2026, 5, 5}, {{"1101", 110}, {"4101", -100, "X"}, {"4101", -10, "Y"}});
    }
    return b;
}

} // namespace statementbooks
