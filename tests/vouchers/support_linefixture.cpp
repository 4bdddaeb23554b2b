/*
 * Sets up the year that the voucher-line tests run on and posts vouchers into it. openRoleYear
 * opens a fresh data root, has makeRoleChart fill it and sets the decimals globals. lineBuffer and
 * postVoucher come after that, since neither is handed a database and both work on the year that
 * is open.
 */
#include "support_linefixture.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "vouchers/ledger/VoucherWriter.h"

using namespace qw;

namespace linetest {

void LineCase::openRoleYear()
{
    // Comes first because it sets db, which makeRoleChart fills.
    openYear();
    makeRoleChart(db);
    AmountDecimals = 2;
    PriceDecimals = 2;
    QuantityDecimals = 0;
}

void LineCase::closeRoleYear()
{
    // The parameter accounts are held outside the fixture, so closing the year alone would leave
    // this chart's accounts to a later case.
    DiscardParamAccounts();
    closeYear();
}

TablePtr lineBuffer(const QList<QPair<QString, QVariant>>& fields)
{
    TablePtr src = OpenTable("ACJRM");
    TablePtr lines = NewTable("TMPACJRM", TempDatabase());
    CopyToWorkTable(*src, *lines, 0);
    CloseTable(src);
    lines->append();
    for (const auto& [name, value] : fields)
        lines->setValue(name, value);
    // Posted before the move, so that the appended row is stored and the caller gets the table
    // standing on it.
    lines->post();
    lines->first();
    return lines;
}

void makeRoleChart(const std::shared_ptr<Database>& db)
{
    for (const auto& [mid, big] : QList<QPair<QString, QString>>{
             {"11", "1"}, {"12", "1"}, {"13", "1"}, {"14", "1"}, {"21", "2"}, {"22", "2"}, {"41", "4"}, {"52", "5"},
             {"61", "6"}})
        InsertRow(db, "ACMID", {{"MID_NO", mid}, {"BIG_NO", big}});
    const QList<QPair<QString, QString>> accounts = {
        {"1101", "11"}, {"1141", "11"}, {"1144", "11"}, {"1200", "12"}, {"1273", "12"}, {"1301", "13"},
        {"1421", "14"}, {"2141", "21"}, {"2143", "21"}, {"2191", "21"}, {"2264", "22"}, {"4101", "41"},
        {"4102", "41"}, {"5201", "52"}, {"5203", "52"}, {"6101", "61"}};
    // The side follows the first digit of the class: 1141 in class 11 is a debit account, 2141 in
    // class 21 a credit one. Sales returns 4102 thus count as credit side too, like 4101.
    for (const auto& [no, mid] : accounts)
        InsertRow(db, "ACSBJ", {{"SBJ_NO", no}, {"SBJ_NAME", QStringLiteral("科目") + no}, {"MID_NO", mid},
                                {"IS_DEBIT", mid.startsWith('1') || mid.startsWith('5') || mid.startsWith('6')},
                                {"IS_DEF", no == QLatin1String("6101")}});
    // Points each role at an account inserted above; the roles set to "" have no account in this
    // chart. An update adds no row, so the fresh year must already hold its ACCPAR row.
    Update(db, "ACCPAR")
        .set("SBJ4_5201", "5201").set("SBJ4_5203", "5203").set("SBJ4_5204", "").set("SBJ4_4101", "4101")
        .set("SBJ4_4102", "4102").set("SBJ4_4104", "").set("SBJ_1200", "1200").set("SBJ4_5301", "")
        .set("SBJ4_5303", "").set("SBJ4_5304", "").set("SBJ_1144", "1144").set("SBJ_2143", "2143")
        .set("SBJ4_1273", "1273").set("SBJ4_2264", "2264").set("SBJ_1141", "1141").set("SBJ_2141", "2141")
        .set("SBJ4_1301", "1301")
        .exec();
    InsertRow(db, "FXCLA", {{"SBJ_NO1", "1421"}});
    InsertRow(db, "ACC12", {{"SBJ_NO", "2191"}, {"ID1_NO", 8}, {"ID1_NAME", QStringLiteral("客户")},
                            {"ID2_FLAG", "2"}, {"ID2_NO", 12}, {"ID2_NAME", QStringLiteral("合约")},
                            {"ID3_NO", 20}, {"ID3_NAME", QStringLiteral("说明")}});
    InsertRow(db, "DEPART", {{"DEP_NO", "A0"}, {"DEP_NAME", QStringLiteral("总务部")}});
    InsertRow(db, "DEPART", {{"DEP_NO", "B0"}, {"DEP_NAME", QStringLiteral("业务部")}});
    InsertRow(db, "ACPRJ", {{"PRJ_NO", "P1"}, {"PRJ_NAME", QStringLiteral("新厂")}});
    InsertRow(db, "IVCUS", {{"CUS_NO", "C001"}, {"CUS_AB", "ABC"}, {"CUS_NAME", "ABC Trading"}});
    // Unlike C001, this customer has only the short name CUS_AB and no CUS_NAME.
    InsertRow(db, "IVCUS", {{"CUS_NO", "C002"}, {"CUS_AB", QStringLiteral("华新电子")}});
    InsertRow(db, "IVVDR", {{"VDR_NO", "V001"}, {"VDR_AB", QStringLiteral("大同")}});
    InsertRow(db, "ACPRD", {{"PRD_NO", "P-100"}, {"DESP1", QStringLiteral("螺丝")}});
    InsertRow(db, "ACPRD", {{"PRD_NO", "KIT-1"}, {"DESP1", QStringLiteral("组合包")}, {"IS_ASM", true}});
    InsertRow(db, "ACMAT", {{"MAT_NO", "M-7"}, {"DESP1", QStringLiteral("钢板")}});
}

QString postVoucher(const QDate& date, const std::vector<Line>& lines)
{
    VoucherData v;
    v.header = VoucherHeader::fromRecord({{"JRN_DA", date}});
    for (const Line& l : lines) {
        VoucherLineData d;
        const OpenItemClass kind = OpenItemKind(l.account, true, l.amount);
        // RATE is derived: 3000 with 100 foreign gives 30, and no foreign amount gives 0 instead
        // of a division by zero. Amount and foreign need the same sign for a positive rate. The
        // description goes into KEY_RP or KEY_PRD only when the account and the sign of the amount
        // make the line that kind of open item; otherwise the key gets its fixed filler.
        d.fields = VoucherLine::fromRecord({{"SBJ_NO", l.account}, {"DEP_NO", l.dept}, {"JRAMT", l.amount}, {"FORCE_DC", l.red},
                    {"DSP_NAME", l.dsp}, {"FOR_AMT", l.foreign},
                    {"RATE", l.foreign != 0 ? l.amount / l.foreign : 0.0},
                    {"KEY_RP", kind == OpenItemPartner ? DbcsLeft(l.dsp, 8) : QStringLiteral("12:00:00")},
                    {"KEY_PRD", kind == OpenItemStock ? DbcsLeft(l.dsp, 18) : QStringLiteral("*stamp")}});
        v.lines.push_back(d);
    }
    return VoucherWriter().saveNew(v).number;
}

} // namespace linetest
