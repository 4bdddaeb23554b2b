#pragma once
// The voucher line searches (seven kinds, into the work table "_TACJRM") and
// the book-style line queries (journal, cash book, detail ledger, general
// ledger, project, into "_ACJRMQ") of the line query dialogs, the totals of
// an account over the period, and the correction of a stored line's
// description. Every kind reads the lines of the open year between the start
// and the end date, both included, through the voucher-number key range or
// an account index, never the whole year.
#include <QDate>
#include <QString>

namespace qw {

class Table;

enum LineSearchKind {
    SearchAmount,          // 固定金额查询: JRAMT equals the amount (signed)
    SearchStockDocument,   // 进销存单据查询: DSP_NAME from character 9 on is the number
    SearchAccountAmount,   // 科目＋金额查询: the account's lines within an amount band
    SearchPurchaseInvoice, // 进货发票查询: input-tax lines whose description starts with it
    SearchSalesInvoice,    // 销货发票查询: output-tax lines, likewise
    SearchNoteReceivable,  // 应收票据查询: notes-receivable lines, note number at character 9
    SearchNotePayable,     // 应付票据查询: notes payable, likewise
};

struct LineSearch {
    int kind = SearchAmount;
    QString text;              // number, invoice or note; the account of kind 2
    double amount = 0;         // kind 0; kind 2 the lower bound
    double upperAmount = 0;    // kind 2
    QDate from, to;
};

// The words of the result window's caption by kind ("金额" ...).
QString LineSearchWord(int kind);
inline const QString LineSearchWorkTable = QStringLiteral("_TACJRM");
// Rebuilds "_TACJRM" (the layout of the staged lines) with the matching lines
// in the order read and opens it on its first row, JRAMT shown with thousand
// separators and the amount decimals; gives the row count.
int FindVoucherLines(Table& work, const LineSearch& search);

enum LedgerQueryKind { BookJournal, BookCash, BookDetail, BookGeneral, BookProject };

struct LedgerQuery {
    int kind = BookJournal;
    QString value;   // the account (detail), main account (general) or project
    QDate from, to;
};

inline const QString LedgerQueryWorkTable = QStringLiteral("_ACJRMQ");
// Its columns, for the query that fills it and the window that shows it.
namespace ledgerqueryrows {
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kItem = QStringLiteral("ITEM");
inline const QString kJrnDa = QStringLiteral("JRN_DA");
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kDepNo = QStringLiteral("DEP_NO");
inline const QString kPrjName = QStringLiteral("PRJ_NAME");
inline const QString kForceDc = QStringLiteral("FORCE_DC");
} // namespace ledgerqueryrows
// The lines of the kind in voucher and line order, with the account's and
// project's names; opens the work table on its first row, JRAMT shown as in
// FindVoucherLines; gives the row count.
int FindLedgerLines(Table& work, const LedgerQuery& query);
// The rows of one voucher in a work table of FindLedgerLines made again from
// the voucher as now stored: lines no longer stored leave it, the others
// show as stored, each in its place.
void ShowLedgerVoucherAsStored(Table& work, const LedgerQuery& query, const QString& voucherNo);
// The window caption of the kind: "日记帐", "现金簿", "%s  明细分类帐" and
// "%s  总分类帐" with the name of the first account at or after the value, "专案".
QString LedgerQueryCaption(const LedgerQuery& query);

struct LedgerTotals {
    double opening = 0, debit = 0, credit = 0, balance = 0;
};
// Opening before the start date, debit and credit of the period and the
// balance on the side of the first account at or after the value (a credit
// account shows its opening turned): detail and general ledger only.
LedgerTotals LedgerQueryTotals(const LedgerQuery& query);
// "期初金额: ...\n\r借方金额: ...\n\r贷方金额: ...\n\r余额: ..." with the amounts right-aligned.
QString LedgerTotalsText(const LedgerTotals& totals);

// Writes a new description into the stored line (number, item) over the
// description `shown` in the list (nothing written when they are the same):
// refused (a message, kind 1) when the voucher is approved or dated on or
// before the closing date; ERecordGone when the voucher or line is gone,
// EEditConflict when the description or the approval is no longer as shown
// (another user saved meanwhile), nothing written. The line's old version
// goes to the change log and its open-item keys are made again. Amounts and
// totals are not touched.
void ChangeLineDescription(const QString& voucherNo, double item, const QString& shown, const QString& description);

} // namespace qw
