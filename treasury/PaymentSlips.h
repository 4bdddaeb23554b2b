#pragma once
// 付款签回单: the letter that goes to a vendor with its cheques, written
// line by line into a work table of display lines (_F4I6): one slip per
// vendor and six cheques, a vendor with more getting further slips, "NEW" on
// the title line of every second slip so that a page holds two.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

class Table;
struct FieldDef;

// The lines of the document in memory. Columns count display columns
// (ASCII one, Chinese two); a wide character cut by a write is replaced
// with blanks, never split.
class SlipText {
public:
    // Writes `text` into line `line` from column `column` (0-based), the line
    // padded with blanks up to there, overwriting what stands; "\r\n" marks
    // a page end after the line instead.
    void WriteText(int line, int column, const QString& text);
    void SetNewPage(int line);

    int lineCount() const { return int(m_lines.size()); }
    QString line(int i) const { return m_lines.value(i); }
    bool newPage(int i) const { return m_newPage.value(i); }
    QList<int> pageEnds() const { return m_pageEnds; }

private:
    void ensure(int line);
    QStringList m_lines;
    QList<bool> m_newPage;
    QList<int> m_pageEnds;
};

struct SlipCheque {
    QString account, vendorNo, vendorAb, ticket;
    QDate due;
    double amount = 0;
};
// The not voided cheques of CKPAY from `from` to `to` (compared as texts),
// by vendor abbreviation (letter case ignored), then cheque number.
QList<SlipCheque> CollectSlipCheques(const QString& from, const QString& to);

// DATA (one printed line), NEWFLAG ("NEW" where a page starts), FLAG.
// The work table and its columns, named once for the builder and the print.
namespace paymentsliprows {
inline const QString kTable = QStringLiteral("_F4I6");
inline const QString kData = QStringLiteral("DATA");
inline const QString kNewflag = QStringLiteral("NEWFLAG");
inline const QString kFlag = QStringLiteral("FLAG");
} // namespace paymentsliprows
QList<FieldDef> PaymentSlipFields();
// Writes the slips of the range into `text`; gives the number of slips.
int WritePaymentSlips(SlipText& text, const QList<SlipCheque>& cheques, const QDate& today);
// The slips of the range into the work table _F4I6 (made afresh, left open on
// its first row); gives the number of slips, 0 when no cheque is in range.
int BuildPaymentSlips(Table& work, const QString& from, const QString& to, const QDate& today = QDate::currentDate());

} // namespace qw
