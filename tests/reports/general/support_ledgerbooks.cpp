/*
 * Fills a test year's database with accounts, master data and vouchers for the ledger reports.
 * Master data is inserted straight into the tables, while vouchers go through VoucherWriter, which
 * gives them their numbers. MakeBooks has to come first; AddCashBooks then extends its year, and
 * AddJuneReceipts posts to account 100101, which AddCashBooks creates. Amounts carry their side in
 * the sign, debit positive and credit negative, so the lines of each voucher add up to zero.
 */
#include "support_ledgerbooks.h"

#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace ledgerbooks {

namespace {

// One voucher line in short form. Fields left out of a braced list keep their defaults, so a plain
// line needs just an account and an amount.
struct Line {
    QString account;
    double amount = 0;
    // A red line keeps the sign of its side but counts the other way in the balance: 6101 with 100
    // in red takes 100 off that account's debit balance.
    bool red = false;
    QString dsp;
    double foreign = 0;
    QString dept;
};

// Saves one voucher and returns the number the writer gave it, so that tests can name the voucher
// without knowing how numbers are formed.
QString post(const QDate& date, bool approved, const QList<Line>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"CLSFLD", approved}});
    for (const Line& l : lines) {
        VoucherLineData d;
        // The rate is worked back from the two amounts: 650 for 100 in foreign currency gives 6.5,
        // the rate ACDOL holds for USD. A line without a foreign amount gets 0, which also avoids
        // dividing by zero.
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"JRAMT", l.amount}, {"FORCE_DC", l.red}, {"DSP_NAME", l.dsp},
                    {"FOR_AMT", l.foreign}, {"RATE", l.foreign != 0 ? l.amount / l.foreign : 0.0},
                    {"DEP_NO", l.dept}});
        v.lines.push_back(d);
    }
    return VoucherWriter().saveNew(v).number;
}

} // namespace

std::unique_ptr<Books> MakeBooks()
{
    auto b = std::make_unique<Books>();
    b->root = std::make_unique<qwtest::TestDataRoot>();
    b->port = std::make_unique<qwtest::TestPort>();
    // These are global settings that outlive the returned Books; a test that needs other values
    // has to set them after this call.
    MainlandMode = true;
    AmountDecimals = 2;
    const auto db = b->root->yearDb();
    // The columns od and oc are the debit and credit openings. They must stay in balance: 1000 +
    // 5000 + 400 + 800 = 7200 against 2000 + 5200. Parent 1102 has 0 of its own, as the 5000
    // stands on 110201.
    const struct {
        const char* no;
        const char* name;
        bool debit;
        const char* currency;
        double od, oc;
    } chart[] = {
        {"1101", "现金", true, "", 1000, 0},         {"1102", "银行存款", true, "", 0, 0},
        {"110201", "工商银行", true, "", 5000, 0},   {"110202", "建设银行", true, "", 0, 0},
        {"1103", "外币存款", true, "USD", 0, 0},     {"1131", "应收帐款", true, "", 400, 0},
        {"1201", "库存商品", true, "", 800, 0},      {"1301", "预付帐款", true, "", 0, 0},
        {"2101", "应付帐款", false, "", 0, 2000},    {"3101", "实收资本", false, "", 0, 5200},
        {"4101", "销售收入", false, "", 0, 0},       {"4102", "其他收入", false, "", 0, 0},
        {"6101", "管理费用", true, "", 0, 0},
    };
    for (const auto& a : chart)
        InsertRow(db, "ACSBJ", {{"SBJ_NO", QString::fromUtf8(a.no)}, {"SBJ_NAME", QString::fromUtf8(a.name)},
                                {"IS_DEBIT", a.debit}, {"DOL_NO", QString::fromUtf8(a.currency)},
                                {"IS_FOR", *a.currency != 0}, {"ND_AMT00", a.od}, {"NC_AMT00", a.oc}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "RMB"}, {"DOL_NAME", QStringLiteral("人民币")}, {"RATE", 1.0}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", QStringLiteral("美元")}, {"RATE", 6.5}});
    InsertRow(db, "ACC12", {{"SBJ_NO", "1131"}, {"ID2_FLAG", "2"}});
    InsertRow(db, "IVCUS", {{"CUS_NO", "C001"}, {"CUS_AB", "ABC"}, {"CUS_NAME", QStringLiteral("甲公司")}});
    // This open item backs the 400 opening of 1131, so the two amounts have to change together.
    // DSP_NAME is the customer's short name fitted to 8 with the document number after it, the
    // same form the 1131 lines below use.
    InsertRow(db, "LYC12", {{"SBJ_NO", "1131"}, {"JRN_NO", "251231001"}, {"ITEM", 1.0},
                            {"DSP_NAME", DbcsFit("ABC", 8) + "B001"}, {"JRAMT", 400.0}});

    // Department A1 lies below A; B stands apart.
    InsertRow(db, "DEPART", {{"DEP_NO", "A"}, {"DEP_NAME", QStringLiteral("总部")}});
    InsertRow(db, "DEPART", {{"DEP_NO", "A1"}, {"DEP_NAME", QStringLiteral("总务")}, {"UP_DEP", "A"}});
    InsertRow(db, "DEPART", {{"DEP_NO", "B"}, {"DEP_NAME", QStringLiteral("门市")}});

    // The order of posting fixes the list: index 0 holds V1 and index 10 holds V11. Add new
    // vouchers at the end, or tests that pick by index get another one.
    b->vouchers << post({2026, 1, 10}, true, {{"1101", 300}, {"4101", -300}});
    b->vouchers << post({2026, 2, 5}, true, {{"110201", 1000}, {"4101", -1000}});
    b->vouchers << post({2026, 3, 3}, true, {{"6101", 200, false, QStringLiteral("办公用品"), 0, "A1"}, {"1101", -200, false, QStringLiteral("办公用品")}});
    b->vouchers << post({2026, 3, 3}, false, {{"6101", 50}, {"110202", -50}});
    b->vouchers << post({2026, 3, 10}, true, {{"1103", 650, false, QString(), 100}, {"4101", -650}});
    b->vouchers << post({2026, 3, 12}, true, {{"1131", 700, false, DbcsFit("ABC", 8) + "INV01"}, {"4102", -700}});
    // In red, this takes 100 off cash: 1101 stands at 1000 + 300 − 200 − 100 = 1000 after it.
    b->vouchers << post({2026, 3, 20}, true, {{"1101", 100, true, QStringLiteral("冲销")}, {"4101", -100, true}});
    // No IVCUS row is made for XYZ, unlike ABC, so this line names a customer without master data.
    b->vouchers << post({2026, 4, 2}, true, {{"110201", 300}, {"1131", -300, false, DbcsFit("XYZ", 8) + "R01"}});
    b->vouchers << post({2026, 4, 15}, true, {{"2101", 500}, {"110201", -500}});
    // This and the next voucher are dated before most of the others but posted after them, so
    // number order and date order differ.
    b->vouchers << post({2026, 1, 20}, true, {{"1301", 100}, {"6101", -100, false, QString(), 0, "B"}});
    b->vouchers << post({2026, 2, 20}, true, {{"6101", 100, false, QString(), 0, "A"}, {"1301", -100}});
    return b;
}

// Returns the numbers of C0 to C8 at indexes 0 to 8 and leaves books.vouchers as it was. Call it
// once per year, since a second call would insert the same accounts again.
QStringList AddCashBooks(Books& books)
{
    const auto db = books.root->yearDb();
    const struct {
        const char* no;
        const char* name;
        const char* english;
        bool debit;
        bool cash;
    } chart[] = {
        {"1001", "库存现金", "Cash on hand", true, true},   {"100101", "总部现金", "", true, false},
        {"100102", "零用金", "Petty cash", true, false},     {"1141", "其他应收款", "Other receivables", true, false},
        {"114101", "员工借款", "", true, false},             {"114102", "暂收款", "Temporary receipts", false, false},
    };
    for (const auto& a : chart)
        InsertRow(db, "ACSBJ", {{"SBJ_NO", QString::fromUtf8(a.no)}, {"SBJ_NAME", QString::fromUtf8(a.name)},
                                {"SBJ_ENAME", QString::fromUtf8(a.english)}, {"IS_DEBIT", a.debit},
                                {"IS_CASH", a.cash}});
    // MakeBooks creates 1101 without the cash flag, so its row must already exist for this update
    // to find.
    Update(db, "ACSBJ").set("IS_CASH", true).where(Cond::eq("SBJ_NO", "1101")).exec();
    Update(db, "ACCPAR").set("SBJ_1101", "1001").set("SBJ_1105", "100102").exec();

    QStringList v;
    v << post({2026, 2, 10}, true, {{"114101", 400}, {"114102", -150}, {"4101", -250}});
    v << post({2026, 1, 15}, true, {{"100101", 2000, false, QStringLiteral("股东投入"), 0, "A"}, {"3101", -2000}});
    v << post({2026, 4, 20}, true, {{"100102", 500, false, QStringLiteral("拨零用金")}, {"100101", -500, false, QStringLiteral("拨零用金")}});
    v << post({2026, 5, 6}, true, {{"100101", 800, false, QStringLiteral("收现"), 0, "A1"},
                                   {"4101", -500, false, QStringLiteral("销货收入")},
                                   {"4102", -300, false, QStringLiteral("利息收入")}});
    v << post({2026, 5, 6}, true, {{"6101", 120, false, QStringLiteral("邮费"), 0, "B"}, {"100102", -120, false, QStringLiteral("邮费")}});
    // Both sides are cash accounts, so total cash stays the same while each account moves by 300.
    v << post({2026, 5, 8}, true, {{"100101", -300, false, QStringLiteral("补零用金")}, {"100102", 300, false, QStringLiteral("补零用金")}});
    // The red credit puts 100 back into petty cash: 500 − 120 + 300 + 100 + 50 = 830 at the end of
    // May.
    v << post({2026, 5, 12}, true, {{"6101", 100, true, QStringLiteral("冲销多付")}, {"100102", -100, true, QStringLiteral("冲销多付")}});
    // Though not approved, this voucher is part of the 1950 given for 100101: 2000 − 500 + 800 −
    // 300 − 200 + 150.
    v << post({2026, 5, 15}, false, {{"6101", 200, false, QStringLiteral("差旅费")}, {"100101", -200, false, QStringLiteral("差旅费")}});
    v << post({2026, 5, 20}, true, {{"100101", 150, false, QStringLiteral("门市收现"), 0, "B"},
                                    {"100102", 50, false, QStringLiteral("零用收现")},
                                    {"4101", -200, false, QStringLiteral("现销")}});
    return v;
}

void AddJuneReceipts()
{
    for (int i = 0; i < 60; ++i) {
        const QString text = QStringLiteral("收现%1").arg(i + 1);
        VoucherData v;
        // The day runs from 1 to 28 and starts over, so the texts don't follow the dates: 收现29
        // falls on 1 June again. The last four receipts give 1 to 4 June a third one each.
        v.header = VoucherHeader::fromRecord({{"JRN_DA", QDate(2026, 6, 1 + i % 28)}, {"CLSFLD", true}});
        VoucherLineData a, b;
        a.fields = VoucherLine::fromRecord({{"SBJ_NO", "100101"}, {"JRAMT", 10.0}, {"DSP_NAME", text}});
        b.fields = VoucherLine::fromRecord({{"SBJ_NO", "4101"}, {"JRAMT", -10.0}, {"DSP_NAME", text}});
        v.lines = {a, b};
        VoucherWriter().saveNew(v);
    }
}

} // namespace ledgerbooks
