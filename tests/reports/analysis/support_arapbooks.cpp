/*
 * Fills a test data folder with the receivable and payable year that the report tests read.
 * MakeBooks writes the reference rows straight into the tables, then sends the movements through
 * VoucherWriter, which needs those rows in place. dsp packs partner, bill and remark into one
 * description, and post turns a single amount into a two-line voucher against cash. The returned
 * numbers collect in Books::vouchers, where tests pick them by position.
 */
#include "support_arapbooks.h"

#include "frame/rules/Accounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace arapbooks {

namespace {

// Widths count double-byte columns, so 华南 takes 4 of the 8 and gets 4 blanks. The tests expect
// BillKeyOf to cut at the same 8 and 9 columns, so the paddings must stay in step with it.
QString dsp(const char* who, const char* bill, const char* remark)
{
    return DbcsPadRight(QString::fromUtf8(who), 8) + DbcsPadRight(QString::fromUtf8(bill), 9) + QString::fromUtf8(remark);
}

// An ordinary line is offset by cash of the opposite sign: -1000 on 114401 puts +1000 on 1101. A
// red-ink line of +100 shows as -100 debit in the statement, so its cash line takes the same
// stored sign, +100.
QString post(const QDate& date, const QString& account, double amount, const QString& description, bool red = false)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}, {"CLSFLD", true}});
    VoucherLineData a;
    a.fields = VoucherLine::fromRecord({{"SBJ_NO", account}, {"JRAMT", amount}, {"DSP_NAME", description}, {"FORCE_DC", red}});
    VoucherLineData cash;
    cash.fields = VoucherLine::fromRecord({{"SBJ_NO", "1101"}, {"JRAMT", red ? amount : -amount}, {"DSP_NAME", QStringLiteral("现金")}});
    v.lines = {a, cash};
    return VoucherWriter(0).saveNew(v).number;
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
    } accounts[] = {{"1101", "现金", "11", true},
                    {"1144", "应收帐款", "11", true},
                    {"114401", "应收帐款-内销", "11", true},
                    {"114402", "应收帐款-外销", "11", true},
                    {"2143", "应付帐款", "21", false}};
    for (const auto& a : accounts)
        InsertRow(db, "ACSBJ", {{"SBJ_NO", a.no}, {"SBJ_NAME", QString::fromUtf8(a.name)}, {"MID_NO", a.mid},
                                {"IS_DEBIT", a.debit}});
    InsertRow(db, "ACMID", {{"MID_NO", "11"}, {"MID_NAME", QStringLiteral("流动资产")}, {"BIG_NO", "1"}});
    InsertRow(db, "ACMID", {{"MID_NO", "21"}, {"MID_NAME", QStringLiteral("流动负债")}, {"BIG_NO", "2"}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "RMB"}, {"DOL_NAME", QStringLiteral("人民币")}, {"RATE", 1.0}});
    InsertRow(db, "ACDOL", {{"DOL_NO", "USD"}, {"DOL_NAME", QStringLiteral("美元")}, {"RATE", 6.5}});
    // The parameter row is inserted only when the update touched no row, so an existing one is not
    // doubled.
    if (Update(db, "ACCPAR").set("SBJ_1144", "1144").set("SBJ_2143", "2143").exec() == 0)
        InsertRow(db, "ACCPAR", {{"SBJ_1144", "1144"}, {"SBJ_2143", "2143"}});
    // The lines get their open-bill keys from the role accounts just set.
    DiscardParamAccounts();
    InsertRow(db, "IVCUS", {{"CUS_NO", "C001"}, {"CUS_AB", QStringLiteral("华南")}, {"CUS_NAME", QStringLiteral("华南贸易有限公司")},
                            {"CONTRACT", QStringLiteral("王五")}, {"TEL1", "02-12345678"}});
    InsertRow(db, "IVCUS", {{"CUS_NO", "C002"}, {"CUS_AB", "ACME"}, {"CUS_NAME", "ACME Ltd."}});
    InsertRow(db, "IVVDR", {{"VDR_NO", "V001"}, {"VDR_AB", QStringLiteral("大同")}, {"VDR_NAME", QStringLiteral("大同公司")}});
    // The opening line bypasses post, so partner and bill go in as fields instead of a
    // description, and its number is not in vouchers.
    InsertRow(db, "ACREC", {{"SBJ_AB", QStringLiteral("华南")}, {"JRN_NO", "251201001"}, {"CSH_NO", "A001"},
                            {"SBJ_NO", "114401"}, {"JRAMT", 1000.0}, {"R16", QStringLiteral("期初")}});

    // Add new vouchers at the end: tests use fixed indexes, such as v[9] for the first payable,
    // whatever the dates.
    auto& v = b->vouchers;
    v << post({2026, 1, 20}, "114401", 2000, dsp("华南", "A002", "销货"));
    v << post({2026, 2, 10}, "114401", -1000, dsp("华南", "A001", "收款"));
    v << post({2026, 3, 5}, "114401", -500, dsp("华南", "A002", "部分收款"));
    v << post({2026, 3, 20}, "114402", 800, dsp("ACME", "B001", "外销"));
    v << post({2026, 4, 10}, "114401", 100, dsp("ACME", "B001", "折让冲红"), true);
    v << post({2026, 4, 15}, "114401", 300, dsp("ACME", "B002", "销货"));
    v << post({2026, 4, 25}, "114401", 200, dsp("ACME", "A001", "销货"));
    v << post({2026, 4, 28}, "114401", 70, dsp("华南东", "C001", "销货"));
    v << post({2026, 5, 5}, "114401", 999, dsp("华南", "A003", "销货"));
    v << post({2026, 2, 1}, "2143", -600, dsp("大同", "P001", "进货"));
    v << post({2026, 3, 1}, "2143", 200, dsp("大同", "P001", "付款"));
    return b;
}

} // namespace arapbooks
