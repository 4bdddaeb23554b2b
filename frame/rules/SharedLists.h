#pragma once
// Services many windows share that belong to no one table's window: the code
// lists of departments, categories, classes and currencies for combo boxes,
// the base-currency tests, existence tests, the open-bill work table that the
// receivable and payable reports and the year-end build from opening items
// and voucher lines, the clearing of opening items, and the drill-down from
// a report line to its voucher.
#include "frame/data/Table.h"

#include <QString>
#include <QStringList>
#include <functional>

namespace qw {

// ---- code lists: items "code name<TAB>code", shown as text, stored as code

QString CodeListItem(const QString& code, const QString& name);
// The stored code of an item (the text after the tab; the whole item without one).
QString CodeOfListItem(const QString& item);
// What a combo box shows of an item: the text before the tab.
QString ShownListItem(const QString& item);
// The code of a text chosen or typed in such a combo box: an item's code, the
// code in front of a shown item "code name", or the text itself.
QString CodeOfComboText(const QString& text);
// The shown text of the item of a code; the code itself when no item has it.
QString ShownTextOfCode(const QStringList& items, const QString& code);

// Each clears the list and adds one item per row, in key order.
void LoadDepartmentItems(QStringList& list);      // DEPART: DEP_NO, DEP_NAME
void LoadMidClassItems(QStringList& list);        // ACMID: MID_NO, MID_NAME
void LoadBigClassItems(QStringList& list);        // ACBIG: BIG_NO, BIG_NAME
void LoadForeignCurrencyItems(QStringList& list); // ACDOL rows whose RATE is not 1

// Combo texts: "(综合本位币)" then "%3s %s" per currency; "(所有部门)" then
// "%-2s %s" per department.
QStringList CurrencyComboItems();
QStringList DepartmentComboItems();
// ACDOL has the currency and its RATE is exactly 1.
bool IsBaseCurrency(const QString& currency);
// DOL_NO of the first currency (key order) whose RATE is 1; empty when none.
QString GetBaseCurrency();

bool ProjectExists(const QString& code);    // ACPRJ has PRJ_NO = code
bool MidClassExists(const QString& code);   // ACMID has MID_NO = code

// ---- open bills

// Prepares the open-bill table object (nothing when it is already open). With
// create it becomes the work table "T_RP" in TempDB, holding every opening
// item of the receivables (ACREC) or payables (ACPAY) for the partner
// "ALLSBJAB", else those of the one partner. In every case it is opened in
// the order of T_RP2 (partner and bill, letter case ignored).
void StartOpenBillTables(Table& openBills, bool create, bool receivable, const QString& partner);
// Appends and posts one open bill made from a voucher line (fields of ACJRM):
// description columns 1-8 the partner, 9-17 the bill number, 18-27 the due
// date, 18-40 the due date with the remark.
void AddOpenBillLine(Table& openBills, Table& line);
// The parts of such a description, trailing blanks cut.
struct OpenBillParts {
    QString partner;   // columns 1-8
    QString bill;      // 9-17
    QString due;       // 18-27
    QString remark;    // 18-40
};
OpenBillParts SplitOpenBillDescription(const QString& description);
// Empties the opening items ACREC and ACPAY of the open year.
void ClearOpeningItems();
bool CanClearOpenings();

// ---- drill-down

using VoucherOpener = std::function<void(const QString& voucherNo)>;
// The voucher subsystem hands over its two entry windows' modal openers.
void SetVoucherEntryOpeners(VoucherOpener signedAmountEntry, VoucherOpener debitCreditEntry);
// Opens the voucher modally in the entry window the user works with.
void OpenVoucherByNumber(const QString& voucherNo);
// True when the entry window the user works with has handed over its opener.
bool VoucherEntryAvailable();

} // namespace qw
