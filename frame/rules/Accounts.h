#pragma once
// Account services every subsystem shares: the form of account numbers, their
// masks, the validity check of a typed account with its class rules,
// completion of a typed beginning, the parent and leaf tests, and the
// classification of accounts by the role accounts of the accounting
// parameters, the asset classes and the control accounts (which decides how a
// voucher line is keyed for open items and stock).
//
// An account number has 4 to 10 columns: a four-digit main account, then up
// to six characters of sub-account. Account B is a sub-account of A when B is
// longer and begins with A; in key order every account is followed directly
// by its sub-accounts.
#include "frame/rules/EditMasks.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

class Field;
class Table;

constexpr int kMainAccountLength = 4;
constexpr int kAccountNoLength = 10;

// ---- account numbers

// Numbers of four characters or fewer unchanged; longer ones as the main
// account, a point and the sub-account part (110102 shows as 1101.02).
QString FormatAccountNo(const QString& account);
// The stored number of a text typed or shown with the account mask: blanks
// around and the mask's point after the main account are dropped.
QString AccountNoFromText(const QString& text);

// What is wrong with a typed account number.
enum class AccountNoFault {
    None,
    MainMissing,   // fewer than four characters
    TooLong,       // more than ten columns
    BadMain,       // the main account is not four digits
    BadChars,      // a blank or control character in the sub-account part
};
AccountNoFault CheckAccountNoText(const QString& account);
inline bool IsValidAccountNo(const QString& account) { return CheckAccountNoText(account) == AccountNoFault::None; }

// Masks: top level "9999;0;_" shown 4 wide, otherwise "9999.cccccc;0;_"
// shown 11 wide (the point is shown, not stored).
QString AccountEditMask(bool topLevel);
int AccountDisplayWidth(bool topLevel);
int AccountEditMaxLength(bool topLevel);   // 4 or 11
void SetAccountFieldMask(const Field& field, bool topLevel = false);
// The columns of the account number a field given an account mask holds
// (kMainAccountLength or kAccountNoLength); 0 for any other field.
int AccountFieldColumns(const Field& field);
// An edit takes the same masks through SetAccountEditMask
// (frame/ui/windows/DbcsEdit.h): the sub-account characters may be any
// non-blank character; EditMaskText reads the number without the point.
// The account number such an edit holds; empty when none is typed.
template <class Edit>
QString AccountEditText(const Edit& edit)
{
    return AccountNoFromText(EditMaskText(edit));
}

// ---- checks on the chart of the open year

// True when the account may be used. kind 0 only checks that it exists (a
// parent only with allowParent); 1 requires a profit-and-loss account (class
// "4" or above), else "%s 非预算科目"; 2 a balance-sheet account (class 1 to
// 3), else "%s 非固定资产负债科目". With a category given and kind not 0 the
// account itself is not looked up. Messages are shown only with showMessage.
bool CheckAccount(const QString& account, const QString& categoryNo, const QString& classNo, int kind,
                  bool showMessage, bool allowParent);
// Completes a typed beginning to the one account it can only mean; true when
// completed (the callback then runs with the chart positioned on it).
bool CompleteAccountNo(QString& account, const std::function<void(Table&)>& callback = {});
// True when the account that follows the given one in ACSBJ begins with it.
bool HasChildAccounts(const QString& account);
// On an open chart (ACSBJ or a table of its numbers in SBJ_NO order): true
// when the account following the given one is not one of its sub-accounts.
// The table keeps its position.
bool IsLeafAccount(const QString& account, Table& chart);
// The account itself, or the sub-account that directly follows it (one level
// down). The table keeps its position.
QString FirstSubAccount(const QString& account, Table& chart);
// The account after `account` in number order when its number is longer and
// begins with it, else `account` itself: one account ahead only.
QString LastDescendantAccount(const QString& account);

// ---- role accounts of the accounting parameters

// The 17 account fields of ACCPAR are ParamAccountFields (AppConstants.h):
// position 10 and 11 receivables and payables, 12 input tax, 13 output tax,
// 14 and 15 notes.
// The cached codes ("-1" for an empty field; the "SBJ_" fields cut to their
// main account) and the cost accounts of the asset classes; read on first use.
const QStringList& ParamAccountCodes();
const QStringList& AssetClassAccounts();
// Reads both lists again from the open year.
void LoadParamAccounts();
// Forgets both lists (a voucher entry window, a change of year, the end).
void DiscardParamAccounts();
bool ParamAccountsLoaded();

// The role of an account: the position (0-16) of the accounting parameter
// account it begins with (ParamAccountFields order), else an asset-class
// account, a control account of ACC12 or an ordinary one.
enum LineRole : int {
    RolePurchases = 0,
    RolePurchaseReturns = 1,
    RolePurchaseAllowances = 2,
    RoleSales = 3,
    RoleSalesReturns = 4,
    RoleSalesAllowances = 5,
    RoleMerchandise = 6,
    RoleMaterialPurchases = 7,
    RoleMaterialReturns = 8,
    RoleMaterialAllowances = 9,
    RoleReceivables = 10,
    RolePayables = 11,
    RoleInputTax = 12,
    RoleOutputTax = 13,
    RoleNotesReceivable = 14,
    RoleNotesPayable = 15,
    RoleRawMaterials = 16,
    RoleAsset = 88,
    RoleControl = 99,
    RoleOrdinary = -1,
};

// The open-item kind of a voucher line, which decides its keys: a partner
// line takes the partner (DSP_NAME columns 1-8) in KEY_RP, so that its bills
// group by partner; a stock line takes the item (columns 1-18) in KEY_PRD,
// so that its quantities group by item. Every other kind takes the time in
// KEY_RP and in KEY_PRD a stamp that groups with no other line. The values
// are the ones earlier releases used.
enum OpenItemClass : int {
    OpenItemPartner = 66,   // receivables and payables
    OpenItemStock = 77,     // purchases, sales, stock and materials (roles 0-8 and 16)
    OpenItemControl = 2,    // a control account (only asked for with checkControl)
    OpenItemAsset = 1,      // an asset-class account, debit
    OpenItemRegister = 0,   // tax on its register's side, notes, material allowances
    OpenItemNone = -1,      // any other line, an asset-class credit, tax on the other side
};

OpenItemClass OpenItemKind(const QString& account, bool checkControl, double amount);
// The role of the parameter account the account begins with; else
// RoleAsset for an asset-class account; else with checkControl RoleControl
// for a control account; else RoleOrdinary.
LineRole ParamAccountKind(const QString& account, bool checkControl);
// Fills KEY_RP and KEY_PRD of a voucher line in edit from its kind; gives the kind.
OpenItemClass SetOpenItemKeys(Table& line, bool checkControl);
// The same keys for a line not in a table (written through the voucher service).
struct OpenItemKeys {
    OpenItemClass kind = OpenItemNone;
    QString keyRp;
    QString keyPrd;
};
OpenItemKeys OpenItemKeysOf(const QString& account, double amount, const QString& description, bool checkControl);
// True when ACC12 of the open year lists the account.
bool IsControlAccount(const QString& account);

// ---- business-tax code lists of AppConstants.h (the text before " :" is the stored code)

void LoadTaxTypeItems(QStringList& list);
void LoadOutputFormatItems(QStringList& list);
void LoadInputFormatItems(QStringList& list);
void LoadDeductionItems(QStringList& list);
// The text, in capitals, is exactly one of the letter-of-credit kinds E, O, S.
bool IsLcKindCode(const QString& text);

} // namespace qw
