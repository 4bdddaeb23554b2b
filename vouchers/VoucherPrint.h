#pragma once
// What the four voucher print layouts ("记帐凭证", R2 to R5) compute without a
// screen: the print work table of one voucher or of a batch, the rows a line
// gives by its account's role, the carried totals per page, the cell texts
// and the print marks of ACJRN.
#include "frame/data/FieldDefs.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qw {

class Table;

// The layout chosen by JRN_PRN: 1 gives 3, 2 gives 4, 3 gives 5, anything else 2.
int VoucherLayoutOf(int jrnPrn);
// JRN_PRN and LINEON of the open year's accounting parameters.
int VoucherPrintFormat();
bool VoucherPreprintedForm();

// "_JrmPrn" for a batch, "_JrmPrn2" .. "_JrmPrn5" for a single voucher.
QString VoucherPrintTableName(bool batch, int layout);
QList<FieldDef> VoucherPrintFields(int layout);
// The print table's columns, for its builder and the print layouts. It
// names what it copies from the lines and the chart as they do; the line
// counter, the currency and rate and the row mark are the wide layouts' only.
namespace voucherprintrows {
inline const QString kJrnNo = QStringLiteral("JRN_NO");
inline const QString kItemno = QStringLiteral("ITEMNO");   // the line's counter on its first row
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kJramt = QStringLiteral("JRAMT");
inline const QString kDepNo = QStringLiteral("DEP_NO");
inline const QString kPrjNo = QStringLiteral("PRJ_NO");
inline const QString kForceDc = QStringLiteral("FORCE_DC");
inline const QString kDolNo = QStringLiteral("DOL_NO");
inline const QString kRate = QStringLiteral("RATE");
inline const QString kFlag = QStringLiteral("Flag");   // "1" a line's last row before another, "2" no foreign amount
} // namespace voucherprintrows

// The role of an account for the R4/R5 line texts.
enum class VoucherLineRole { Ordinary, Receivable, Payable, NotesReceivable, NotesPayable, Control, Product, Material };

struct ControlCodes {
    int id1 = 0, id2 = 0, id3 = 0;
    QString name1, name2, name3;
};

// The role accounts of the accounting parameters and the control accounts,
// read once per layout.
class VoucherRoles {
public:
    void load();   // from the open year
    VoucherLineRole roleOf(const QString& account, ControlCodes* codes = nullptr) const;

    QString receivable, payable, notesReceivable, notesPayable;   // SBJ_1144, SBJ_2143, SBJ_1141, SBJ_2141
    QStringList products, materials;                              // non-empty prefixes
    QHash<QString, ControlCodes> controls;                        // ACC12 by account
};

// The texts of one line's rows: R4 parts 1 to 4; R5 parts 1 to 3 and the
// two pieces of the account text.
struct LineTexts {
    QString part[4];
    QString account1, account2;
};
LineTexts SplitLineText(VoucherLineRole role, const ControlCodes& codes, const QString& text);
LineTexts SplitLineTextR5(VoucherLineRole role, const ControlCodes& codes, const QString& text,
                          const QString& accountName);

// The filter of the batch print: not yet printed (or printed too), the
// voucher date (or the creation date) between from and to, both included.
struct VoucherBatchFilter {
    QDate from, to;
    bool byCreationDate = false;
    bool includePrinted = false;
};

// Builds the print work table of a layout into `work` (left open on its first
// row). One voucher, or every voucher the filter accepts in number order with
// the progress window (a cancel stops collecting). `voucherEnds` gets the
// record number of each voucher's last row (a forced page end in a batch).
// Gives the number of rows.
// `printed` gets the stored header row of each voucher as it was read for
// the table, which its print mark compares with (SetVouchersPrinted).
using PrintedVouchers = QHash<QString, QVariantMap>;
int BuildVoucherPrintTable(Table& work, int layout, const QString& number, QList<int>* voucherEnds = nullptr,
                           PrintedVouchers* printed = nullptr);
int BuildVoucherBatchTable(Table& work, int layout, const VoucherBatchFilter& filter, QList<int>* voucherEnds,
                           PrintedVouchers* printed = nullptr);

// Running totals of each page and the page numbers within a voucher, from the
// rows of the print table and the record numbers that end the pages.
struct VoucherPages {
    QList<double> debit, credit;
    QList<int> rows, pageNo;            // per page, 0-based
    QHash<QString, int> pageCount;      // per voucher
    QStringList voucherOfPage;          // the voucher of each page
};
VoucherPages CalcVoucherPageTotals(Table& work, int layout, const QList<int>& pageEnds);

// The debit and credit texts of a row (the red-ink sign on its own side).
QString VoucherDebitText(int layout, double amount, bool redInk, const QString& flag, const QString& account,
                         bool foreign);
QString VoucherCreditText(int layout, double amount, bool redInk, bool foreign);

// Sets PRN_OK of a voucher when not set; true when it was written. With
// `asPrinted` (its header row as read) only while the voucher is still
// stored as it was printed: ERecordGone or EEditConflict otherwise, nothing
// written.
bool SetVoucherPrinted(const QString& number, const QVariantMap* asPrinted = nullptr);
// The print marks of a print job's vouchers, each written only over the
// voucher as its rows were read (`printed`); gives those marked. One another
// user changed or deleted since is left unmarked, and named in `told`.
QStringList SetVouchersPrinted(const QStringList& numbers, const PrintedVouchers& printed, QStringList* told);
// The vouchers of the table whose pages lie all within [fromPage, toPage], in
// table order.
QStringList VouchersOnPages(const VoucherPages& pages, int fromPage, int toPage);

// The distinct vouchers of this workstation's last batch table, in order.
QStringList LastBatchVouchers();
// Clears PRN_OK of the vouchers (those missing or unmarked are skipped) and
// drops their rows from the batch table; gives how many were cleared.
int ResetPrintMarks(const QStringList& numbers);

} // namespace qw
