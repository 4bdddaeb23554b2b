/*
 * Rebuilds a balanced set of opening books, so that checks of control accounts and open bills have
 * known figures to find. MakeOpeningBooks works in one transaction: it empties the listed tables
 * and their change logs, writes categories and accounts, points two ACCPAR roles at 1144 and 2143,
 * and ends with the items and bills that explain the accounts' amounts. AddControlItem and AddBill
 * write one row each, so a test can add to the books afterwards.
 */
#include "support_openings.h"

#include "frame/data/Query.h"
#include "support_chart.h"

using namespace qw;

namespace openingtest {

// A table that has to start empty must be listed here. ACCPAR is not, because its role fields are
// updated in place.
QStringList OpeningBookTables()
{
    return {"ACSBJ", "ACMID", "ACC12", "LYC12", "ACREC", "ACPAY", "ACBGM", "DEPART", "ERRREP", "IVCUS", "IVVDR"};
}

void AddControlItem(const std::shared_ptr<Database>& db, const QString& account, const QString& jrnNo, int item,
                    double amount, bool redInk)
{
    InsertRow(db, "LYC12", {{"SBJ_NO", account}, {"JRN_NO", jrnNo}, {"ITEM", item}, {"JRAMT", amount},
                            {"FORCE_DC", redInk}, {"DSP_NAME", QStringLiteral("期初 %1").arg(item)}});
}

void AddBill(const std::shared_ptr<Database>& db, const QString& table, const QString& partner, const QString& bill,
             const QString& account, double amount, bool redInk, double foreign)
{
    // Every bill gets the same JRN_NO, so bills are told apart by partner and CSH_NO.
    InsertRow(db, table, {{"SBJ_AB", partner}, {"CSH_NO", bill}, {"SBJ_NO", account}, {"JRAMT", amount},
                          {"FORCE_DC", redInk}, {"FOR_AMT", foreign}, {"JRN_NO", "251231001"}});
}

void MakeOpeningBooks(const std::shared_ptr<Database>& db)
{
    using qwtest::AddAccount;
    // One commit: the books are made afresh for every test.
    Transaction tx(db);
    for (const QString& t : OpeningBookTables()) {
        DeleteRows(db, t, Cond());
        // The change log is emptied only where the table has one.
        if (db->hasTable("L_" + t))
            DeleteRows(db, "L_" + t, Cond());
    }
    qwtest::AddCategories(db);
    // The local opening amount comes first and the foreign one second; accounts that need flags or
    // a currency spell out their map instead.
    const auto debit = [](double n, double f = 0) { return QVariantMap{{"ND_AMT00", n}, {"FD_AMT00", f}}; };
    const auto credit = [](double n, double f = 0) { return QVariantMap{{"NC_AMT00", n}, {"FC_AMT00", f}}; };
    AddAccount(db, "1101", "现金", "11", true, debit(1000));
    AddAccount(db, "1141", "其他应收款", "11", true, {{"ND_AMT00", 300.0}, {"IS_C12", true}});
    AddAccount(db, "1144", "应收帐款", "11");
    AddAccount(db, "114401", "应收帐款-甲", "11", true, {{"ND_AMT00", 500.0}, {"FD_AMT00", 100.0}, {"IS_FOR", true},
                                                          {"DOL_NO", "USD"}});
    AddAccount(db, "114402", "应收帐款-乙", "11", true, debit(200));
    AddAccount(db, "114409", "备抵呆帐", "11", false, credit(20));
    AddAccount(db, "2143", "应付帐款", "21", false, {{"NC_AMT00", 800.0}, {"FC_AMT00", 40.0}, {"IS_FOR", true},
                                                     {"DOL_NO", "USD"}});
    AddAccount(db, "2181", "其他应付款", "21", false, {{"NC_AMT00", 500.0}, {"IS_C12", true}});
    AddAccount(db, "3101", "资本", "31", false, credit(680));
    AddAccount(db, "4101", "销货收入", "41", false);
    Update(db, "ACCPAR").set("SBJ_1144", "1144").set("SBJ_2143", "2143").exec();

    InsertRow(db, "ACC12", {{"SBJ_NO", "1141"}, {"ID1_NO", 12}, {"ID1_NAME", "票据号码"}, {"ID2_NO", 10},
                            {"ID3_NO", 18}});
    InsertRow(db, "ACC12", {{"SBJ_NO", "2181"}, {"ID1_NO", 8}, {"ID1_NAME", "厂商简称"}, {"ID2_FLAG", "3"},
                            {"ID2_NO", 12}, {"ID3_NO", 20}});
    AddControlItem(db, "1141", "251231001", 1, 100);
    AddControlItem(db, "1141", "251231002", 2, 250);
    AddControlItem(db, "1141", "251231003", 3, 50, true);
    AddControlItem(db, "2181", "251231004", 1, -300);
    AddControlItem(db, "2181", "251231005", 2, -200);

    // The bills of 114402 come to 250 - 50 + 20 = 220 against its opening 200. The extra 20 stands
    // against the 20 of 114409, so the figures agree for the group but not for that account alone.
    AddBill(db, "ACREC", "甲公司", "R001", "114401", 500, false, 100);
    AddBill(db, "ACREC", "乙公司", "R002", "114402", 250);
    AddBill(db, "ACREC", "乙公司", "R003", "114402", 50, true);
    AddBill(db, "ACREC", "丙公司", "R004", "114402", 20);
    // Red ink turns the stored sign round: P003's -100 counts as +100, which gives -500 - 400 +
    // 100 = -800.
    AddBill(db, "ACPAY", "大同", "P001", "2143", -500, false, -40);
    AddBill(db, "ACPAY", "东元", "P002", "2143", -400);
    AddBill(db, "ACPAY", "东元", "P003", "2143", -100, true);
    tx.commit();
}

} // namespace openingtest
