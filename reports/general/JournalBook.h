#pragma once
// The journal book ("日记簿"): every voucher line of a period in voucher and
// line order, one row per line with its account's name, its description and
// its amount in the debit or the credit column, optionally closed by daily
// totals and a period total. Work table "_F3C".
//
// A line counts as every ledger counts it (LineAmountsOf): red ink stays in
// its column with the opposite sign, so that the period's debit and credit
// agree on sound books.
//
//   JournalBookBuilder b(work);
//   b.build(options);             // work open on its first row
//
// Also here, for the books that list voucher lines: the day and period sums
// of their total rows and the display rule of their amount columns.
#include "frame/data/WorkTableLayout.h"

#include <QDate>
#include <QString>

namespace qw {

class Field;
class Table;

struct JournalBookOptions {
    QDate begin, end;
    QString accountFrom, accountTo;   // compared as text; either may be empty
    bool includeUnapproved = true;    // "包含未审核凭证"
    bool dayTotals = true;            // "每日金额合计"
    bool periodTotal = true;          // "本期金额合计"

    // Both dates today's month and day in the open year; all three checks on.
    static JournalBookOptions defaults(const QDate& today);
    bool operator==(const JournalBookOptions&) const = default;
};

// The work table's columns as layout() declares them, for the code that
// writes and reads its rows.
namespace journalrows {
inline const QString kJrnNo = QStringLiteral("JRN_NO");   // the voucher as shown, or a date
inline const QString kJrnNobak = QStringLiteral("JRN_NOBak");   // the voucher number
inline const QString kSbjNo = QStringLiteral("SBJ_NO");
inline const QString kSbjName = QStringLiteral("SBJ_NAME");
inline const QString kDspName = QStringLiteral("DSP_NAME");
inline const QString kDebit = QStringLiteral("DEBIT");
inline const QString kCredit = QStringLiteral("CREDIT");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace journalrows

class JournalBookBuilder {
public:
    explicit JournalBookBuilder(Table& work, QString name = QStringLiteral("_F3C"));

    // Rebuilds the work table and leaves it open on its first row. Shows
    // progress; EAppErr for a period outside the open year.
    void build(const JournalBookOptions& options);
    // Debit and credit of the period (what the period total shows).
    double periodDebit() const { return m_debit; }
    double periodCredit() const { return m_credit; }
    int lineRows() const { return m_lines; }

    // The work table's columns: what the builder writes and the window shows.
    static const WorkTableLayout& layout();

private:
    Table& m_work;
    QString m_name;
    double m_debit = 0, m_credit = 0;
    int m_lines = 0;
};

// Debit and credit sums of a day and of the period.
struct BookSums {
    double dayDebit = 0, dayCredit = 0;
    double debit = 0, credit = 0;
    void add(double d, double c)
    {
        dayDebit += d;
        dayCredit += c;
        debit += d;
        credit += c;
    }
    void newDay() { dayDebit = dayCredit = 0; }
    bool dayEmpty() const;   // both day sums round to zero
};

// The display of a pair of amount columns of a book: on a line row the
// amount of the line's column even when 0 (`sideField` is written for lines
// on its side; the other column is then 0), blank otherwise; on a total row
// ("TOT") each amount only when not 0. Amounts with the company's decimals.
void SetBookAmountFormats(Table& work, const QString& sideField, const QString& otherField);
// The same for one column of the pair: `side` for the line's side.
void SetBookAmountFormat(const Field& field, const QString& otherField, bool side);

} // namespace qw
