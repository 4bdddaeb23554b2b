#pragma once
// 统一发票明细表: the invoice rows of a date range from the output- and
// input-tax files, the line store the fixed-column layouts write into, and
// the standard booklet pages (one page per booklet of 50 numbers).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <optional>

namespace qw {

// One invoice row of the list (SBJINV).
struct InvoiceRow {
    QString jrnNo;
    double item = 0;   // ITEM as stored: a line put between two is numbered 12.5
    QDate date;
    QString dspName;
    QString invoice;   // track and eight digits
    QString taxForm;
    QString taxType;   // 应 零 免 废 空
    QString sbjAb;
    QString unicode;
    double stot = 0;
    double tax = 0;
    bool updated = false;   // the description was edited
    QString shownDsp;       // the line's description as read, which a write-back writes over
};

// The printed lines and the new-sheet marks ("NEW" in Flag).
class InvoiceListText {
public:
    // 100 columns would cut the form's track field at column 89.
    static constexpr int MaxColumns = 120;
    explicit InvoiceListText(int width = MaxColumns) : m_width(width) {}
    int Width() const { return m_width; }
    // Overwrites from `column` on (both counted from 0, columns by display
    // width); missing lines are added, "\r\n" only makes the line exist.
    void WriteText(int line, int column, const QString& text);
    void MarkNewPage(int line) { SetFlag(line, QStringLiteral("NEW")); }
    void SetFlag(int line, const QString& flag);
    // Replaces a whole line.
    void SetLine(int line, const QString& text);
    int LineCount() const { return lines.size(); }
    const QStringList& Lines() const { return lines; }
    const QStringList& Flags() const { return flags; }

private:
    void ensure(int line);
    QStringList lines;
    QStringList flags;
    int m_width;
};

// The kind word of a tax-file code "1".."5" in the list: "免" for a code that
// is no number, empty for any other number.
QString InvoiceKindWord(const QString& code);
// The code of a tax-kind word; a word in no kind comes back unchanged.
QString TaxKindCode(const QString& word);

// Invoices of one format in a date range from TAXOU (output) or TAXIN, in
// invoice-number order (output) or date order (input), as list rows numbered
// "1000", "1001", ...; two-part summary entries are left out and their
// amount is the invoice total.
QVector<InvoiceRow> CollectTaxFileRows(bool output, const QString& format, const QDate& first, const QDate& last);

// Invoices of one format in a date range from the tax lines of the vouchers
// (the output- or input-tax account of the parameters and its sub-accounts),
// read from the tax description: output credit (or zero) lines, input debit
// lines not marked "N". Three-part formats take the sales amount from the tax
// file; a missing invoice is told and gets 0.
QVector<InvoiceRow> CollectVoucherRows(bool output, const QString& format, const QDate& first, const QDate& last);

// Writes edited descriptions back: for each updated row the voucher line
// (through the voucher write service) and, found by the description's number
// and format, the invoice's number, format and kind in the tax file, both in
// one transaction per row. A row whose line is gone is skipped; a missing
// invoice's line is still written, and the missing invoices are told in one
// message once every row is stored. A failure stops the run saying how many
// rows were stored before it. Gives the lines written.
int WriteBackSummaries(bool output, const QVector<InvoiceRow>& rows);

struct BlankBooklets {
    int month = 0;
    int count = 0;
    QString firstNo;
};

struct BookletSettings {
    QString format = QStringLiteral("1");   // "1", "2", "5"
    QDate first, last;                      // the list's date range
    BlankBooklets blank1, blank2;
    QString companyUnicode, companyName, taxNum;
    int decimals = 2;
    // Sales without tax of a two-part invoice from the tax file; none: the 105 rule.
    std::function<std::optional<qint64>(const QString& invoice)> salesWithoutTax;
};

// Why the settings cannot give pages (a blank booklet row with a count and
// a month outside 1-12, a negative count); empty when they can.
QString CheckBookletSettings(const BookletSettings& s);

// The standard booklet pages of output rows (taken in invoice-number order;
// numbers not of 10 characters are left out), then the blank booklets and
// the totals of all booklets.
void BuildBookletPages(const QVector<InvoiceRow>& rows, const BookletSettings& s, InvoiceListText& out);

// The pages of the official form printed in advance ("发票明细表用套表列印"):
// 89 lines a booklet, slots double-spaced, header fields in full width; the
// blank booklets on standard headers.
void BuildFormPages(const QVector<InvoiceRow>& rows, const BookletSettings& s, InvoiceListText& out);

// Full-width digits and letters (upper-cased), two blanks for anything else;
// the separator between characters.
QString FullWidthText(const QString& text, const QString& separator = QString());

// A summary entry of a two-part cash register (TAXOU, format "4", ADD_FLAG).
struct CashRegisterEntry {
    QString machNo;
    QDate date;
    QString taxNo, taxEnd;
    double stot = 0;
    double voidAmt = 0;   // the exempt sales of the entry
    QString canNo;        // voided numbers, comma-separated
};
// The summary entries of the range by machine, date and number.
QVector<CashRegisterEntry> CollectCashRegisterEntries(const QDate& first, const QDate& last);
// One sheet per machine and month, a line per day (1 to 31), the footer, the
// sheet's totals and, on the last sheet, those of the period.
void BuildCashRegisterPages(const QVector<CashRegisterEntry>& entries, const BookletSettings& s, InvoiceListText& out);

// The conditions of one list.
struct InvoiceListConditions {
    QString side = QStringLiteral("O");     // "O" output, "I" input
    QString format = QStringLiteral("1");   // "1", "2", "5", "4"
    QDate first, last;
    BlankBooklets blank1, blank2;
    bool fromTaxFiles = false;              // "报表以进销项税额为主"
};

// 进项税额统计表: invoices by tax up to 500 and above (blocks), purchases and
// expenses ("Y") or fixed assets ("F") by position 30 of the description.
struct InputStatistics {
    bool ran = false;
    // 0, 1: up to 500, "Y" and "F"; 2, 3: above 500, "Y" and "F".
    int pieces[4] = {0, 0, 0, 0};
    double stot[4] = {0, 0, 0, 0};
    double tax[4] = {0, 0, 0, 0};
};
InputStatistics ComputeInputStatistics(const QVector<InvoiceRow>& rows);
// "凭证类别:" of the statistics: the name of the format.
QString InputFormatName(const QString& format);

// One list's lines. Refuses with a message, before anything is built, when
// tax management is off, a condition is out of range, or the list asked for
// is not in this version; an empty list when there is nothing to show. The
// input side gives no lines but its statistics in *input.
// With the vouchers as source, editSummaries is offered the rows (when there
// are any) and gives the number it wrote back; the rows are then collected again.
using SummaryEditor = std::function<int(QVector<InvoiceRow>& rows, bool output)>;
InvoiceListText BuildInvoiceDetailList(const InvoiceListConditions& c, InputStatistics* input = nullptr,
                                       const SummaryEditor& editSummaries = {});

} // namespace qw
