#pragma once
// Item ledgers: every opening item and voucher line of the accounts kept by
// tracked item (a customer, vendor or employee of a control account, a
// product or material of a stock, purchase or sales account) gathered into
// the work table "_T_C12" keyed by account and item, with the item's name;
// and the partner ledger "_T_C12PRJ_" of the tracked-item lists.
#include "frame/data/Query.h"
#include "frame/data/Table.h"

#include <QDate>
#include <QString>

namespace qw {

// Build kinds: 0 customers, 1 vendors, 2 employees, 3 materials, 4 products,
// 5 all items, 6 control items, 8 all stock items, 9 all stock items with
// their opening quantities; 7 gathers nothing.
enum ItemLedgerKind : int {
    IlCustomers = 0, IlVendors = 1, IlEmployees = 2, IlMaterials = 3, IlProducts = 4, IlAllItems = 5,
    IlControlItems = 6, IlAllStock = 8, IlAllStockWithQty = 9,
};

// The columns of "_T_C12", for the builder and every report that reads it.
namespace itemrows {
inline const QString kTable = QStringLiteral("_T_C12");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kKeyRp = QStringLiteral("KEY_RP");   // the item: a partner's abbreviation or a stock number
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kSbjAb = QStringLiteral("SBJ_AB");   // the item's name, else its key
inline const QString kDolNo = QStringLiteral("DOL_NO");   // the account's currency
inline const QString kJrnDa = QStringLiteral("JRN_DA");   // openings: 31 December of the year before
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kRate = QStringLiteral("RATE");
inline const QString kForAmt = QStringLiteral("FOR_AMT");
inline const QString kForceDc = QStringLiteral("FORCE_DC");
inline const QString kId2Flag = QStringLiteral("ID2_FLAG");   // 2 to 4 control kinds, 5 material, 6 product
inline const QString kMcount = QStringLiteral("MCount");
inline const QString kMprice = QStringLiteral("MPrice");
inline const QString kRemark = QStringLiteral("REMARK");
inline const QString kMonNo = QStringLiteral("MON_NO");
inline const QString kUnit = QStringLiteral("UNIT");
inline const QString kDateIndex = QStringLiteral("TempTb1");   // SBJ_NO;JRN_DA
} // namespace itemrows

// Defines, creates and fills "_T_C12" in the private work database through
// `table` and leaves it open on its primary index (SBJ_NO;KEY_RP;JRN_NO;ITEM;
// the index "TempTb1" is SBJ_NO;JRN_DA). `filter` limits every source by its
// SBJ_NO (the report's account range); an empty first or last key leaves
// that end open; lines dated after `date` are left out. Shows progress.
void BuildItemLedger(Table& table, int kind, const QString& firstKey, const Cond& filter, const QString& lastKey,
                     const QDate& date);

// Queries of the open item ledger. With a key the table must be on its
// primary index; with an empty key (all items of the account) on "TempTb1".
// Amount of the account and item before the date; foreign amount in `foreign`.
double ItemBalanceBefore(Table& table, const QString& account, const QString& key, const QDate& date,
                         double& foreign);
// Debit (side 1) or credit (side 2, positive) from 1 January of the open year
// to before the date; foreign amount in `foreign`.
double ItemYearAmount(Table& table, const QString& account, const QString& key, int side, const QDate& date,
                      double& foreign);
// Amount and quantity (`qty`) before the date.
double ItemQtyBefore(Table& table, const QString& account, const QString& key, const QDate& date, double& qty);
// Debit or credit amount and quantity from 1 January of the open year to before the date.
double ItemYearQty(Table& table, const QString& account, const QString& key, int side, const QDate& date,
                   double& qty);

namespace partnerledgerrows {
inline const QString kTable = QStringLiteral("_T_C12PRJ_");
inline const QString kSbjAb = QStringLiteral("SBJ_AB");   // the partner's abbreviation
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");   // the partner's number
inline const QString kJrnDa = QStringLiteral("JRN_DA");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kId2Flag = QStringLiteral("ID2_FLAG");
inline const QString kDolNo = QStringLiteral("DOL_NO");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kRate = QStringLiteral("RATE");
inline const QString kForAmt = QStringLiteral("FOR_AMT");
inline const QString kForceDc = QStringLiteral("FORCE_DC");
} // namespace partnerledgerrows

// Defines, creates and fills "_T_C12PRJ_" (primary SBJ_AB;JRN_NO;ITEM) with
// the opening items and the lines up to `date` of the partners of one kind:
// 2 customers, 3 vendors, 4 employees.
void BuildProjectItemLedger(Table& table, const QString& firstKey, const QString& lastKey, const Cond& filter,
                            const QDate& date, int kind);

} // namespace qw
