/*
 * Collects the invoices of a period and lays them out as text pages: booklets of 50 numbers,
 * pre-printed forms or cash register sheets. BuildInvoiceDetailList checks the conditions, takes
 * the rows from the tax register or from voucher descriptions, and hands them to one of the page
 * builders; for input invoices it yields statistics instead of pages. The builders write into a
 * shared InvoiceListText and pass a running line number from one page to the next.
 * WriteBackSummaries goes the other way and stores edited descriptions in the vouchers and the tax
 * register.
 */
#include "tax/InvoiceDetail.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppConstants.h"
#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/Query.h"
#include "tax/MediaFiling.h"
#include "vouchers/ledger/VoucherPolicy.h"
#include "vouchers/ledger/VoucherWriter.h"

#include <algorithm>
#include <functional>

namespace qw {

namespace {

// Both marks are eight columns wide, the width of the buyer number they replace in a three-part
// row.
const QString kBlankMark = QStringLiteral("以下空白");
const QString kVoidMark = QStringLiteral("作  废  ");
// Ordered by kind code: code 1 is the first word. InvoiceKindWord relies on this order.
const QStringList kKindWords = {QStringLiteral("应"), QStringLiteral("零"), QStringLiteral("免"),
                                QStringLiteral("废"), QStringLiteral("空")};

QString blanks(int n) { return QString(qMax(0, n), QLatin1Char(' ')); }

// The slot of an invoice number: its last two digits, 0 when they are none.
int slotOf(const QString& invoice)
{
    // "AB12345678" gives 78. The test for n >= 0 is there because a pair such as "-5" also
    // converts to a number.
    bool ok = false;
    const int n = invoice.right(2).toInt(&ok);
    return ok && n >= 0 ? n : 0;
}

QString amount(double x, int dec, bool thousands) { return FormatAmount(dec, thousands, false, x); }

// The kind column under "应零免": a mark under the invoice's own kind, so that
// the column says what the heading asks.
QString kindColumn(const QString& kind)
{
    // Each result is six columns wide, with the star at column 0, 2 or 4 under the matching
    // heading character. Any kind other than the first two lands under exempt.
    if (kind == QStringLiteral("应"))
        return QStringLiteral("*     ");
    if (kind == QStringLiteral("零"))
        return QStringLiteral("  *   ");
    return QStringLiteral("    * ");
}

// Totals of one booklet or of the whole run. Void slots are counted without an amount. For
// two-part invoices taxableSales includes the tax and withoutTax holds the net part; tax is summed
// for three-part ones only.
struct Counts {
    int taxable = 0, zero = 0, exempt = 0, voids = 0;
    double tax = 0, taxableSales = 0, zeroSales = 0, exemptSales = 0, withoutTax = 0;
    // The slots of a booklet that are not blank; callers subtract it from 50 per booklet to get
    // the blank count.
    int used() const { return taxable + zero + exempt + voids; }
    void add(const Counts& o)
    {
        taxable += o.taxable; zero += o.zero; exempt += o.exempt; voids += o.voids;
        tax += o.tax; taxableSales += o.taxableSales; zeroSales += o.zeroSales;
        exemptSales += o.exemptSales; withoutTax += o.withoutTax;
    }
};

// One page row: a left slot and the slot 25 numbers later.
struct Half {
    // Texts ready for print; halfText brings them to their column widths. A default one prints as
    // blanks, which is how a right half that was not reached stays empty.
    QString num, inv, amt, type, tax, note;
};

QString totalsLine(const QString& word, const Counts& c, int blank, bool threePart, int dec)
{
    // With a four-column word the five counts end under the dashes drawn by statisticsHeading.
    // Another width of word would shift the whole line.
    QString s = word + QString::asprintf("%5d%4d%4d%4d%4d", c.taxable, c.zero, c.exempt, c.voids, blank);
    if (threePart) {
        s += PadLeft(amount(c.tax, dec, true), 13) + PadLeft(amount(c.taxableSales, dec, true), 14)
             + PadLeft(amount(c.zeroSales, dec, true), 14) + PadLeft(amount(c.exemptSales, dec, true), 13);
    } else {
        // The tax of two-part invoices is not summed but derived: a total of 1050 with 1000 net
        // prints 50.
        s += PadLeft(amount(c.taxableSales, dec, true), 13) + PadLeft(amount(c.withoutTax, dec, true), 10)
             + PadLeft(amount(c.taxableSales - c.withoutTax, dec, true), 9)
             + PadLeft(amount(c.zeroSales, dec, true), 11) + PadLeft(amount(c.exemptSales, dec, true), 11);
    }
    return s;
}

// The rows with a full ten-character number, in number order.
QVector<InvoiceRow> bookletRows(QVector<InvoiceRow> rows)
{
    rows.erase(std::remove_if(rows.begin(), rows.end(), [](const InvoiceRow& r) { return r.invoice.size() != 10; }),
               rows.end());
    // walkBooklet moves through the rows once and forward, so it needs number order. The stable
    // sort leaves rows with equal numbers in the order they were collected.
    std::stable_sort(rows.begin(), rows.end(), [](const InvoiceRow& a, const InvoiceRow& b) { return a.invoice < b.invoice; });
    return rows;
}

// The first number of the booklet after `no` (50 numbers on).
QString nextBookletNo(const QString& no)
{
    bool ok = false;
    const qint64 n = no.right(8).toLongLong(&ok);
    // The digits are filled up to eight, so "AB00000050" becomes "AB00000100". A number whose last
    // eight characters are not digits counts as 0 and leads to 50.
    return no.left(2) + QString::asprintf("%.8lld", (ok ? n : 0) + 50);
}

enum class Slot { Written, Void, Blank };

// Fills the 50 slots of the booklet from slot `b` with the rows of track
// `prefix` from rows[idx] on: an invoice stands on its slot (or the slot
// after it), a "废" one or a skipped number is void. Only this booklet's
// numbers fill its slots: the first slot no invoice of the track reaches is
// blank and closes the booklet. `fill(slot, row, kind)` takes each slot (the
// row only for Written); idx ends past the rows used.
template <class Fill>
void walkBooklet(const QVector<InvoiceRow>& rows, qsizetype& idx, int b, const QString& prefix, Fill fill)
{
    // With numbers 03, 04 and 06 in the lower booklet, slots 0 to 2 and 5 are void, 3, 4 and 6 are
    // written, and 7 is blank and ends the walk: 7 used, 43 blank.
    for (int i = b; i <= b + 49; ++i) {
        const bool any = idx < rows.size();
        const int num = any ? slotOf(rows[idx].invoice) : 0;
        const QString rowPrefix = any ? rows[idx].invoice.left(8) : QString();
        // The second test serves a repeated number: its first row takes slot i, the next one still
        // has i as its number and is put on slot i + 1. The callers choose b from the row at idx,
        // so that row is reached in every walk and their loops move on.
        if (any && rowPrefix == prefix && (num == i || num == i - 1)) {
            const InvoiceRow& r = rows[idx];
            if (r.taxType == QStringLiteral("废"))
                fill(i, nullptr, Slot::Void);
            else
                fill(i, &r, Slot::Written);
            ++idx;
        } else if (!any || rowPrefix != prefix || num > b + 49) {
            // A number above b + 49 with the same prefix belongs to the upper half of the hundred;
            // it closes this booklet and opens the next one, starting at slot 50.
            fill(i, nullptr, Slot::Blank);
            break;
        } else {
            // idx stays where it is, since the waiting row belongs to a later slot.
            fill(i, nullptr, Slot::Void);
        }
    }
}

class BookletWriter {
public:
    // The emptiness test is needed because contains() is true for an empty text, so an empty
    // format would otherwise pass as three-part. Settings and output are held by reference and
    // have to outlive the writer.
    BookletWriter(const BookletSettings& s, InvoiceListText& out)
        : s(s), out(out), threePart(QStringLiteral("15").contains(s.format.left(1)) && !s.format.isEmpty())
    {
    }

    // Takes ten lines, L to L + 9; the slot rows begin at L + 10, and the callers count on that
    // distance.
    void header(int L, const QString& invoice, const QDate& date)
    {
        // Formats other than 1 and 2 get the cash register title. As with threePart, the empty
        // format needs its own test.
        const bool cash = !QStringLiteral("12").contains(s.format.left(1)) || s.format.isEmpty();
        const QString kind = threePart ? QStringLiteral("三") : QStringLiteral("二");
        if (cash)
            out.WriteText(L, 21, QStringLiteral("营业人使用") + kind + QStringLiteral("联式收银机统一发票明细表"));
        else
            out.WriteText(L, 24, QStringLiteral("营业人使用") + kind + QStringLiteral("联式统一发票明细表"));
        out.MarkNewPage(L);
        // A period inside one month prints that month, a longer one its first and last month. The
        // longer text starts two columns further left.
        const bool oneMonth = s.first.year() == s.last.year() && s.first.month() == s.last.month();
        const QString months = oneMonth ? QString::number(s.first.month())
                                        : QString::number(s.first.month()) + QStringLiteral("  ")
                                              + QString::number(s.last.month());
        // The year is counted from 1911, so 2024 prints as 113.
        out.WriteText(L + 1, oneMonth ? 28 : 26,
                      QStringLiteral("中华民国 ") + QString::number(date.year() - 1911) + QStringLiteral(" 年 ") + months
                          + QStringLiteral(" 月份"));
        out.WriteText(L + 2, 0, QStringLiteral("统一编号：") + s.companyUnicode);
        out.WriteText(L + 3, 0, QStringLiteral("营业人名称：") + s.companyName);
        out.WriteText(L + 4, 0, QStringLiteral("税籍编号：") + s.taxNum);
        // The same eight characters are the prefix by which walkBooklet decides whether a row
        // belongs to the booklet.
        out.WriteText(L + 4, 55, QStringLiteral("发票字轨/前六码：") + invoice.left(8));
        out.WriteText(L + 5, 0, blanks(80));
        out.WriteText(L + 6, 0, QStringLiteral("末                   应零免              末                   应零免"));
        if (threePart) {
            out.WriteText(L + 7, 0, QStringLiteral("二 买 受 人            税                二 买 受 人            税"));
            out.WriteText(L + 8, 0, QStringLiteral("位 统一编号   销售额 税率税  税 额 备注  位 统一编号   销售额 税率税  税 额 备注"));
        } else {
            out.WriteText(L + 7, 0, QStringLiteral("二                     税                二                     税"));
            out.WriteText(L + 8, 0, QStringLiteral("位 发 票 总 计 金 额 税率税  备      注  位 发 票 总 计 金 额 税率税  备      注"));
        }
        out.WriteText(L + 9, 0, blanks(80));
    }

    // Seven lines, D to D + 6, with the totals expected on D + 7. The two column layouts here have
    // to agree with the widths in totalsLine.
    void statisticsHeading(int D)
    {
        out.WriteText(D, 0, blanks(80));
        out.WriteText(D + 1, 10, QStringLiteral("发票使用分数             销   售   额   及   税   额   计   算"));
        out.WriteText(D + 2, 7, QStringLiteral("------------------   ---------------------------------------------------"));
        if (threePart) {
            out.WriteText(D + 3, 7, QStringLiteral("应  零  免  作  空        应           税          零 税 率     免    税"));
            out.WriteText(D + 4, 11, QStringLiteral("税") + blanks(15) + QStringLiteral("------------------------"));
            out.WriteText(D + 5, 7, QStringLiteral("税  率  税  废  白     税    额    销  售  额      销 售 额     销 售 额"));
            out.WriteText(D + 6, 7, QStringLiteral("--  --  --  --  --   ---------- -------------  ------------  -----------"));
        } else {
            out.WriteText(D + 3, 7, QStringLiteral("应  零  免  作  空          应           税          零 税 率   免    税"));
            out.WriteText(D + 4, 11, QStringLiteral("税") + blanks(15) + QStringLiteral("-----------------------------"));
            out.WriteText(D + 5, 7, QStringLiteral("税  率  税  废  白   发票总金额  销 售 额   税  额   销 售 额   销 售 额"));
            out.WriteText(D + 6, 7, QStringLiteral("--  --  --  --  --   ---------- --------- -------- ---------- ----------"));
        }
    }

    QString halfText(const Half& h) const
    {
        // A three-part half is 34 columns wide, a two-part half 41. rowText adds a gap of 7 to the
        // narrower one, so the right half begins at column 41 in both layouts.
        if (threePart)
            return DbcsFit(h.num, 3) + DbcsFit(h.inv, 8) + DbcsFit(h.amt, 9) + QLatin1Char(' ') + DbcsFit(h.type, 6)
                   + DbcsFit(h.tax, 7);
        return DbcsFit(h.num, 3) + DbcsFit(h.amt, 17) + QLatin1Char(' ') + DbcsFit(h.type, 6) + QStringLiteral("  ")
               + DbcsFit(h.note, 12);
    }

    QString rowText(const Half& left, const Half& right) const
    {
        return halfText(left) + (threePart ? blanks(7) : QString()) + halfText(right);
    }

    // A void or blank slot shows its number and the mark, placed where the buyer number or the
    // amount would stand.
    Half mark(int slot, const QString& m) const
    {
        Half h;
        h.num = QString::asprintf("%.2d ", slot);
        if (threePart)
            h.inv = m;
        else
            h.amt = blanks(8) + m;
        return h;
    }

    // The two-part row has no columns for a buyer number or tax; it shows the amount and the
    // buyer's short name as a note instead.
    Half written(int slot, const InvoiceRow& r) const
    {
        Half h;
        h.num = QString::asprintf("%.2d ", slot);
        h.type = kindColumn(r.taxType);
        if (threePart) {
            h.inv = r.unicode;
            h.amt = PadLeft(amount(r.stot, s.decimals, false), 9);
            h.tax = PadLeft(amount(r.tax, s.decimals, false), 7);
        } else {
            h.amt = blanks(8) + PadLeft(amount(r.stot, s.decimals, false), 9);
            h.note = r.sbjAb;
        }
        return h;
    }

    // Adds one written invoice to the totals. Void slots do not come through here; the walk's
    // callback counts them itself.
    void count(const InvoiceRow& r, Counts& c) const
    {
        if (r.taxType == QStringLiteral("应")) {
            ++c.taxable;
            c.taxableSales += r.stot;
            if (threePart) {
                c.tax += r.tax;
            } else {
                // The net sales of a two-part invoice come from the lookup when it finds the
                // number, else they are worked out from the total at 5 percent tax: 1000 * 100 /
                // 105 = 952.38, rounded to 952.
                std::optional<qint64> base;
                if (s.salesWithoutTax)
                    base = s.salesWithoutTax(r.invoice);
                c.withoutTax += double(base ? *base : RoundWholeHalfEven(r.stot * 100.0 / 105.0));
            }
        } else if (r.taxType == QStringLiteral("零")) {
            ++c.zero;
            c.zeroSales += r.stot;
        } else {
            ++c.exempt;
            c.exemptSales += r.stot;
        }
    }

    // The list and the form number the unused booklets alike and mark their
    // first slot blank; `rest` writes the remainder of one from `at` and moves `at` past it.
    void forEachBlankBooklet(int& at, const std::function<void()>& rest)
    {
        for (const BlankBooklets& row : {s.blank1, s.blank2}) {
            QString no = row.firstNo;
            for (int k = 0; k < row.count; ++k) {
                // The callback moves the very variable that `at` refers to, so each turn finds its
                // new starting line here. A callback that left it unchanged would put all unused
                // booklets on top of each other.
                header(at, no, QDate(s.first.year(), row.month, 1));
                // L + 10 is the first slot row. One marked line stands for the whole booklet, its
                // two digits taken from the booklet's first number.
                out.WriteText(at + 10, 0, no.right(2) + blanks(8) + kBlankMark);
                rest();
                no = nextBookletNo(no);
            }
        }
    }

    // The pre-printed form: header fields in full-width characters, one slot
    // row every other line, the right half at column 57.
    void formHeader(int S, const QString& invoice, const QDate& date)
    {
        // WriteText only creates the line for this text and writes nothing into it; the form code
        // uses it to reserve lines.
        out.WriteText(S, 0, QStringLiteral("\r\n"));
        out.MarkNewPage(S);
        const bool wide = s.format == QLatin1String("1") || s.format == QLatin1String("5");
        // The month is formatted to two places and FullWidthText turns a leading blank into two,
        // so March and December both take four columns.
        out.WriteText(S + 4, wide ? 55 : 53,
                      FullWidthText(QString::number(date.year() - 1911)) + blanks(8)
                          + FullWidthText(QString::asprintf("%2d", date.month())));
        out.WriteText(S + 6, 11, FullWidthText(s.companyUnicode, QStringLiteral("  ")));
        out.WriteText(S + 8, 12, s.companyName);
        out.WriteText(S + 10, 11, FullWidthText(s.taxNum, QStringLiteral(" ")));
        const QString sp = QStringLiteral(" ");
        // Prints the prefix in groups: "AB12345678" gives AB, 123 and 456 in full-width characters
        // with blanks between them. The last two digits are left to the slot rows.
        out.WriteText(S + 10, 89, FullWidthText(invoice.mid(0, 2), sp) + sp + FullWidthText(invoice.mid(2, 3), sp) + sp
                                      + FullWidthText(invoice.mid(5, 3), sp));
        out.WriteText(S + 15, 0, QStringLiteral("\r\n"));
    }

    QString formCounts(const Counts& c, int blank) const
    {
        // The widths follow the boxes of the form, not those of totalsLine, and for three-part
        // invoices the sales stand before the tax here, the reverse of totalsLine.
        QString t = QString::asprintf("%9d%6d%5d%7d%6d", c.taxable, c.zero, c.exempt, c.voids, blank);
        if (threePart)
            return t + PadLeft(amount(c.taxableSales, s.decimals, false), 12) + PadLeft(amount(c.tax, s.decimals, false), 12)
                   + blanks(26) + PadLeft(amount(c.zeroSales, s.decimals, false), 10)
                   + PadLeft(amount(c.exemptSales, s.decimals, false), 10);
        return t + PadLeft(amount(c.taxableSales, s.decimals, false), 12)
               + PadLeft(amount(c.withoutTax, s.decimals, false), 12)
               + PadLeft(amount(c.taxableSales - c.withoutTax, s.decimals, false), 13)
               + PadLeft(amount(c.zeroSales, s.decimals, false), 17) + PadLeft(amount(c.exemptSales, s.decimals, false), 13);
    }

    // One half of a form row; empty when the slot was not reached.
    QString formHalf(int slot, bool left, const InvoiceRow* r, int mark) const
    {
        const QString num = left ? QString::asprintf("%.2d", slot) : QString::asprintf("%2d", slot);
        // 0 means a written slot and needs r; 1 is blank and 2 is void, and for these r is not
        // touched and may be null.
        if (mark != 0) {
            const QString m = mark == 1 ? kBlankMark : kVoidMark;
            if (threePart)
                return num + QStringLiteral("  ") + m;
            return num + (mark == 1 ? blanks(17) : blanks(19)) + m;
        }
        const QString amt = PadLeft(amount(r->stot, s.decimals, false), 15);
        if (threePart)
            return num + QStringLiteral("  ") + DbcsFit(r->unicode, 8) + amt + QStringLiteral("  ") + kindColumn(r->taxType)
                   + PadLeft(amount(r->tax, s.decimals, false), 9);
        return num + blanks(10) + amt + QStringLiteral("  ") + kindColumn(r->taxType) + QStringLiteral("  ") + r->sbjAb;
    }

    void runForm(const QVector<InvoiceRow>& all)
    {
        const QVector<InvoiceRow> rows = bookletRows(all);
        // Starts with the unused booklets so that the grand total covers them: with two of them,
        // one used booklet and 7 used slots, it shows 50 * 3 - 7 = 143 blank.
        int booklets = qMax(0, s.blank1.count) + qMax(0, s.blank2.count);
        Counts grand;
        int S = 0;
        qsizetype idx = 0;
        // Each turn prints one booklet and moves idx past its rows through walkBooklet.
        while (idx < rows.size()) {
            const InvoiceRow& cur = rows[idx];
            StepProgress(cur.invoice + QStringLiteral(" 整理中..."));
            formHeader(S, cur.invoice, cur.date);
            const QString prefix = cur.invoice.left(8);
            // A hundred numbers with the same prefix make two booklets, 00 to 49 and 50 to 99; the
            // first waiting row tells which one this is.
            const int b = slotOf(cur.invoice) < 50 ? 0 : 50;
            Counts c;
            // Slots behind the first blank one are not visited and keep their empty text, which
            // the loop below leaves unprinted.
            QStringList halves(50);
            walkBooklet(rows, idx, b, prefix, [&](int i, const InvoiceRow* r, Slot kind) {
                const bool left = i < b + 25;
                if (kind == Slot::Written) {
                    halves[i - b] = formHalf(i, left, r, 0);
                    countForm(*r, c);
                } else {
                    halves[i - b] = formHalf(i, left, nullptr, kind == Slot::Blank ? 1 : 2);
                    if (kind == Slot::Void)
                        ++c.voids;
                }
            });
            for (int r = 0; r < 25; ++r) {
                // The 25 rows stand on every other line from S + 16 to S + 64. Each shows slot r
                // on the left and slot r + 25 on the right.
                const int line = S + 16 + 2 * r;
                out.WriteText(line + 1, 0, QStringLiteral("\r\n"));
                if (!halves[r].isEmpty())
                    out.WriteText(line, 0, halves[r]);
                if (!halves[r + 25].isEmpty())
                    out.WriteText(line, 57, halves[r + 25]);
            }
            ++booklets;
            grand.add(c);
            out.WriteText(S + 71, 0, formCounts(c, 50 - c.used()));
            // The walk has already moved idx, so this is true on the last used booklet, the one
            // that carries the grand total. The count in booklets has to be raised before this
            // line.
            const bool last = idx >= rows.size();
            out.WriteText(S + 73, 0, last ? formCounts(grand, 50 * booklets - grand.used()) : blanks(7));
            // The fixed length of a form; the totals at S + 71 and S + 73 lie inside it.
            S += 89;
        }
        if (booklets == 0)
            return;
        forEachBlankBooklet(S, [&] {
            // The fixed zero line stands 65 lines below the heading, and the next unused booklet
            // starts 83 lines below it.
            const int T = S + 10 + 55;
            out.WriteText(T, 0,
                          threePart ? QString::asprintf("%10d%5d%5d%5d%5d%12d%12d", 0, 0, 0, 0, 50, 0, 0) + blanks(36)
                                          + QString::asprintf("%10d%10d", 0, 0)
                                    : QString::asprintf("%10d%5d%5d%5d%5d", 0, 0, 0, 0, 50) + blanks(24) + blanks(36)
                                          + QString::asprintf("%10d%10d", 0, 0));
            out.WriteText(T + 17, 0, QStringLiteral("\r\n"));
            S = T + 18;
        });
    }

    // The form counts by kind; the two-part sales without tax always by the 105 rule.
    void countForm(const InvoiceRow& r, Counts& c) const
    {
        if (r.taxType == QStringLiteral("应")) {
            ++c.taxable;
            c.taxableSales += r.stot;
            // Does not ask salesWithoutTax, so for the same two-part invoice the form's net amount
            // can differ from the one count gives.
            if (threePart)
                c.tax += r.tax;
            else
                c.withoutTax += double(RoundWholeHalfEven(r.stot * 100.0 / 105.0));
        } else if (r.taxType == QStringLiteral("零")) {
            ++c.zero;
            c.zeroSales += r.stot;
        } else {
            ++c.exempt;
            c.exemptSales += r.stot;
        }
    }

    // The plain paper layout. It walks the booklets as runForm does, but a page is only as long as
    // its rows, and the grand total follows after the unused booklets.
    void run(const QVector<InvoiceRow>& all)
    {
        const QVector<InvoiceRow> rows = bookletRows(all);
        int booklets = qMax(0, s.blank1.count) + qMax(0, s.blank2.count);
        Counts grand;
        int L = 0;
        qsizetype idx = 0;
        while (idx < rows.size()) {
            const InvoiceRow& cur = rows[idx];
            StepProgress(cur.invoice + QStringLiteral(" 整理中..."));
            const int b = slotOf(cur.invoice) < 50 ? 0 : 50;
            header(L, cur.invoice, cur.date);
            const QString prefix = cur.invoice.left(8);
            QVector<std::pair<Half, Half>> page;
            Counts c;
            walkBooklet(rows, idx, b, prefix, [&](int i, const InvoiceRow* r, Slot kind) {
                Half h;
                if (kind == Slot::Written) {
                    h = written(i, *r);
                    count(*r, c);
                } else {
                    h = mark(i, kind == Slot::Blank ? kBlankMark : kVoidMark);
                    if (kind == Slot::Void)
                        ++c.voids;
                }
                // Slots arrive in rising order, so all 25 left halves exist before the first right
                // one is set. In the lower booklet, slot 30 goes beside slot 5 in row 5.
                if (i < b + 25)
                    page.append({h, Half()});
                else
                    page[i - b - 25].second = h;
            });
            // Follows the ten heading lines. A full booklet takes 10 + 25 + 8 = 43 lines; one that
            // ends in its left half is shorter.
            int line = L + 10;
            for (const auto& [left, right] : page)
                out.WriteText(line++, 0, rowText(left, right));
            statisticsHeading(line);
            out.WriteText(line + 7, 0, totalsLine(QStringLiteral("合计"), c, 50 - c.used(), threePart, s.decimals));
            L = line + 8;
            ++booklets;
            grand.add(c);
        }
        // Without rows and unused booklets nothing is written, not even a total of zeros.
        if (booklets == 0)
            return;
        forEachBlankBooklet(L, [&] {
            // One slot row at L + 10, seven heading lines from L + 11 and the totals at L + 18
            // make up the 19 lines of an unused booklet.
            statisticsHeading(L + 11);
            QString t = QStringLiteral("合计") + QString::asprintf("%5d%4d%4d%4d%4d", 0, 0, 0, 0, 50);
            t += threePart ? QString::asprintf("%13d%14d%14d%13d", 0, 0, 0, 0)
                           : QString::asprintf("%13d", 0) + blanks(19) + QString::asprintf("%11d%11d", 0, 0);
            out.WriteText(L + 18, 0, t);
            L += 19;
        });
        out.WriteText(L, 0, QStringLiteral("第1-") + QString::number(booklets) + QStringLiteral("本累计"));
        // Every booklet, used or not, counts for 50 slots, and those neither written nor void are
        // reported as blank.
        out.WriteText(L + 1, 0, totalsLine(QStringLiteral("总计"), grand, 50 * booklets - grand.used(), threePart,
                                           s.decimals));
    }

private:
    const BookletSettings& s;
    InvoiceListText& out;
    const bool threePart;
};

} // namespace

void InvoiceListText::ensure(int line)
{
    // Lines and flags grow together, so an index good for one is good for the other.
    while (lines.size() <= line) {
        lines.append(QString());
        flags.append(QString());
    }
}

// Lays text over a line and keeps what stands on both sides of it: "xy" at column 2 of "ABCDEFGH"
// gives "ABxyEFGH". A negative position is ignored, and "\r\n" just makes sure that the line
// exists.
void InvoiceListText::WriteText(int line, int column, const QString& text)
{
    if (line < 0 || column < 0)
        return;
    ensure(line);
    if (text == QLatin1String("\r\n"))
        return;
    const QString old = lines[line];
    const int w = DbcsWidth(text);
    // A wide character cut by either edge of the new text gives way to blanks,
    // so that what follows keeps its columns.
    QString head = DbcsPadRight(DbcsLeft(old, column), column);
    // What remains to the right is measured in columns, here 8 - 2 - 2 = 4. If the cut falls
    // inside a wide character, the padding on the left makes up for the lost column.
    const int restWidth = qMax(0, DbcsWidth(old) - column - w);
    QString rest = restWidth > 0 ? DbcsPadLeft(DbcsRight(old, restWidth), restWidth) : QString();
    lines[line] = DbcsLeft(head + text + rest, m_width);
}

void InvoiceListText::SetFlag(int line, const QString& flag)
{
    ensure(line);
    flags[line] = flag;
}

// Replaces the whole line, unlike WriteText, but is held to the same width. The line's flag stays
// as it is.
void InvoiceListText::SetLine(int line, const QString& text)
{
    ensure(line);
    lines[line] = DbcsLeft(text, m_width);
}

QString InvoiceKindWord(const QString& code)
{
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    // A code that is not a number counts as exempt, while a number outside 1 to 5 gives an empty
    // word.
    if (!ok)
        return kKindWords[2];
    return n >= 1 && n <= 5 ? kKindWords[n - 1] : QString();
}

QString TaxKindCode(const QString& word)
{
    const QString w = word.trimmed();
    // An empty text is contained in any name and would match the first one, so it is handed back
    // before the search.
    if (w.isEmpty())
        return word;
    // The code is the position of the first name containing the word, counted from 1. A word found
    // in none of them is returned unchanged.
    for (int i = 0; i < TaxKindNames.size(); ++i)
        if (TaxKindNames[i].contains(w))
            return QString::number(i + 1);
    return word;
}

QVector<InvoiceRow> CollectTaxFileRows(bool output, const QString& format, const QDate& first, const QDate& last)
{
    QVector<InvoiceRow> rows;
    // The input register names the fields read here as the output one does.
    const ResultSet rs = Query(DataDatabase().get(), output ? taxou::kTable : taxin::kTable)
                             .where(Cond::eq(taxou::kFormat, format)
                                    && Cond::between(taxou::kTaxDa, first, last))
                             .orderBy(output ? taxou::kTaxNo : taxou::kTaxDa)
                             .orderBy(output ? taxou::kTaxDa : taxou::kTaxNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        // Two-part rows with this flag set stay out of the list.
        if (format == QLatin1String("2") && rs.value(i, taxou::kAddFlag).toBool())
            continue;
        InvoiceRow r;
        // These rows have no voucher behind them, so numbers are made up: 1000 and item 1 for the
        // first row, 1001 and item 2 for the second.
        r.jrnNo = QString::number(1000 + rows.size());
        r.item = int(rows.size()) + 1;
        r.date = rs.value(i, taxou::kTaxDa).toDate();
        r.invoice = rs.text(i, taxou::kTaxNo).trimmed();
        r.taxForm = format;
        r.taxType = InvoiceKindWord(rs.text(i, taxou::kTaxtype));
        r.sbjAb = rs.text(i, taxou::kSbjAb);
        r.unicode = rs.text(i, taxou::kUnicode);
        const double stot = rs.number(i, taxou::kStot);
        const double tax = rs.number(i, taxou::kTax);
        // The register keeps sales and tax apart, but a two-part list shows the total: 1000 and 50
        // become 1050. For the other formats both amounts are kept.
        if (format == QLatin1String("2")) {
            r.stot = stot + tax;
        } else {
            r.stot = stot;
            r.tax = tax;
        }
        // The 29 blanks put the code on column 30, where ComputeInputStatistics looks for its
        // flag. Voucher descriptions have it on the same column.
        if (!output)
            r.dspName = blanks(29) + rs.text(i, taxin::kDiscNo).trimmed();
        rows.append(r);
    }
    return rows;
}

namespace {

// The sales amount of an invoice in the tax file; told and 0 when missing.
double invoiceAmountFromFile(bool output, const QString& invoice, const QString& format)
{
    const QVariant v = Query(DataDatabase().get(), output ? taxou::kTable : taxin::kTable)
                           .select({taxou::kStot})
                           .where(Cond::eq(taxou::kTaxNo, invoice) && Cond::eq(taxou::kFormat, format))
                           .limit(1)
                           .scalar();
    // The row stays in the list with an amount of 0; the message names the invoice number followed
    // by its format.
    if (!v.isValid()) {
        ShowMsg(invoice + format + QStringLiteral(" 不存在发票档"), 2);
        return 0;
    }
    return v.toDouble();
}

} // namespace

QVector<InvoiceRow> CollectVoucherRows(bool output, const QString& format, const QDate& first, const QDate& last)
{
    QVector<InvoiceRow> rows;
    // The prefix of the tax account, one parameter for output and another for input; its
    // sub-accounts are found by the same prefix.
    const QString account = Query(DataDatabase().get(), accpar::kTable)
                                .select({output ? accpar::kSbj42264 : accpar::kSbj41273})
                                .limit(1)
                                .scalar()
                                .toString()
                                .trimmed();
    // An empty prefix would not narrow the voucher lines to any account, so the list stays empty
    // when none is set.
    if (account.isEmpty())
        return rows;
    // Every sub-account's lines of the range count, not only those met before
    // the first line of an earlier sub-account dated after the range.
    const ResultSet rs = Query(DataDatabase().get(), acjrm::kTable)
                             .select({acjrm::kJrnNo, acjrm::kItem, acjrm::kJrnDa,
                                      acjrm::kDspName, acjrm::kJramt})
                             .where(Cond::startsWith(acjrm::kSbjNo, account)
                                    && Cond::between(acjrm::kJrnDa, first, last))
                             .orderBy(acjrm::kSbjNo)
                             .orderBy(acjrm::kJrnDa)
                             .orderBy(acjrm::kJrnNo)
                             .orderBy(acjrm::kItem)
                             .exec();
    const bool threePart = format == QLatin1String("1") || format == QLatin1String("5");
    for (int i = 0; i < rs.size(); ++i) {
        // The description is a fixed record, columns counted from 1: number 1 to 10, kind 11 and
        // 12, format 13, short name 14 to 21, buyer number or total 22 to 29, flag 30. A Chinese
        // character takes two columns, so it has to be cut by width and not by character.
        const QString d = rs.text(i, acjrm::kDspName);
        const double amt = rs.number(i, acjrm::kJramt);
        StepProgress(rs.value(i, acjrm::kJrnDa).toDate().toString(QStringLiteral("yyyy/MM/dd"))
                     + QStringLiteral("整理中..."));
        if (DbcsMid(d, 13, 1) != format)
            continue;
        // Output tax is expected as a negative amount and input tax as a positive one; lines of
        // the other sign are left out, as are input lines flagged N. An amount of 0 passes on both
        // sides.
        if (output ? amt > 0 : (DbcsMid(d, 30, 1) == QLatin1String("N") || amt < 0))
            continue;
        InvoiceRow r;
        r.jrnNo = rs.text(i, acjrm::kJrnNo);
        r.item = rs.number(i, acjrm::kItem);
        r.date = rs.value(i, acjrm::kJrnDa).toDate();
        r.dspName = d;
        // The text as read. An edit goes into dspName, and WriteBackSummaries hands both to the
        // writer so that a line changed meanwhile can be told from this one.
        r.shownDsp = d;
        r.invoice = DbcsMid(d, 1, 10);
        r.taxForm = format;
        r.taxType = DbcsMid(d, 11, 2);
        r.sbjAb = DbcsMid(d, 14, 8);
        // Three-part records hold the buyer number in columns 22 to 29, so the sales amount has to
        // come from the tax register. Two-part records hold the total itself there, and one that
        // is not a number counts as 0.
        if (threePart) {
            r.unicode = DbcsMid(d, 22, 8);
            r.stot = invoiceAmountFromFile(output, r.invoice, format);
            // The voucher amount is the tax; for output its sign is turned, so -50 becomes 50.
            if (r.taxType == QStringLiteral("应"))
                r.tax = output ? -amt : amt;
        } else {
            bool ok = false;
            const qint64 total = DbcsMid(d, 22, 8).trimmed().toLongLong(&ok);
            r.stot = ok ? double(total) : 0;
        }
        rows.append(r);
    }
    return rows;
}

// Stores the edited descriptions, each row in a transaction of its own, and returns how many were
// stored. Refused and changed lines are skipped and reported at the end; any other failure ends
// the run, with the rows before it kept.
int WriteBackSummaries(bool output, const QVector<InvoiceRow>& rows)
{
    const QString file = output ? taxou::kTable : taxin::kTable;   // both name the fields written here alike
    VoucherWriter writer;
    const auto db = writer.database();
    int written = 0;
    // Missing invoices and rows not written back, told once every row is
    // stored: a box waiting inside a row's save would hold every
    // workstation's saves.
    QStringList notes;
    const auto told = [&notes](const QString& text) {
        return notes.isEmpty() ? text : text + QLatin1Char('\n') + notes.join(QLatin1Char('\n'));
    };
    try {
        // Its scope ends with the try block, so the notes at the end are shown after it is gone.
        const ProgressShown shown(QStringLiteral("摘要回写中..."));
        int step = 0;
        for (const InvoiceRow& r : rows) {
            if (!r.updated)
                continue;
            StepProgress(QStringLiteral("摘要回写中... 第 %1 笔").arg(++step));
            // Number and format are cut from the edited text and not from the row's fields, so an
            // edited number leads to the register entry of the new number.
            const QString no = DbcsMid(r.dspName, 1, 10);
            const QString format = DbcsMid(r.dspName, 13, 1);
            // A continue before the commit leaves this transaction uncommitted, which ends the
            // attempt for this row alone.
            Transaction tx(db);
            // Written only over the line as the window showed it; one
            // another user changed, deleted or approved meanwhile keeps
            // what is stored, and is told with the rest.
            const QString approval = VoucherRefusal(
                VoucherAlteration::Change,
                Query(db, acjrn::kTable).select({acjrn::kClsfld}).where(Cond::eq(acjrn::kJrnNo, r.jrnNo)).scalar());
            const QString line = QStringLiteral("凭证 %1 分录 %2").arg(r.jrnNo.trimmed(), QString::number(r.item));
            if (!approval.isEmpty()) {
                notes << QStringLiteral("%1: %2").arg(line, approval);
                continue;
            }
            try {
                writer.setLineDescription(r.jrnNo, r.item, r.shownDsp, r.dspName);
            } catch (const ERecordGone& e) {
                notes << e.message();
                continue;
            } catch (const EEditConflict& e) {
                notes << QStringLiteral("%1: %2").arg(line, e.message());
                continue;
            }
            const Cond key = Cond::eq(taxou::kTaxNo, no) && Cond::eq(taxou::kFormat, format);
            // An invoice missing from the register does not hold back the voucher line: the
            // description is stored, the row is counted and the gap is noted.
            const bool known = Query(db, file).where(key).exists();
            if (known) {
                Update u(db, file);
                u.set(taxou::kTaxNo, no);
                u.set(taxou::kFormat, format);
                // The other two fields are set to the values the entry was found by, so the kind
                // code is what the edit brings into the register.
                u.set(taxou::kTaxtype, TaxKindCode(DbcsMid(r.dspName, 11, 2)));
                u.where(key);
                u.exec();
            }
            tx.commit();
            // Counted after the commit, because the failure message below reports this number as
            // already stored.
            ++written;
            if (!known)
                notes << no + format + QStringLiteral(" 不存在发票档");
        }
    } catch (const ESilentAbort&) {
        // Passed on untouched, without the added text; it has to be caught ahead of the general
        // handler below.
        throw;
    } catch (const std::exception& e) {
        // Each row is stored on its own: those before the failure stay.
        const QString stored = written > 0 ? QStringLiteral("之前已回写的 %1 笔摘要已存入").arg(written)
                                           : QStringLiteral("没有摘要已回写存入");
        const QString said = QStringLiteral("摘要回写中断 (%1): ").arg(stored);
        // The failure goes on with the stored count and the notes gathered so far in its message.
        // An ESaveCut or EAppErr keeps its kind; the rest becomes an EDbError.
        if (const auto* cut = dynamic_cast<const ESaveCut*>(&e))
            throw cut->told(told(said + cut->message()));
        if (const auto* user = dynamic_cast<const EAppErr*>(&e))
            throw EAppErr(told(said + user->message()), user->detail());
        if (const auto* q = dynamic_cast<const QwError*>(&e))
            throw EDbError(told(said + q->message()), q->detail());
        throw EDbError(told(said + QString::fromUtf8(e.what())));
    }
    if (!notes.isEmpty())
        ShowMsg(notes.join(QLatin1Char('\n')), 2);
    return written;
}

QString FullWidthText(const QString& text, const QString& separator)
{
    QStringList parts;
    // Digits and letters move to their full-width forms, so "7" becomes U+FF17 and "b" becomes
    // U+FF22. Anything else becomes two blanks, the width of one such character, which keeps the
    // following ones in place.
    for (const QChar ch : text.toUpper()) {
        const ushort u = ch.unicode();
        if (u >= '0' && u <= '9')
            parts << QChar(0xFF10 + (u - '0'));
        else if (u >= 'A' && u <= 'Z')
            parts << QChar(0xFF21 + (u - 'A'));
        else
            parts << QStringLiteral("  ");
    }
    return parts.join(separator);
}

QVector<CashRegisterEntry> CollectCashRegisterEntries(const QDate& first, const QDate& last)
{
    QVector<CashRegisterEntry> entries;
    // BuildCashRegisterPages groups neighbouring entries by machine and month and steps through
    // the days in order, so it depends on this sorting.
    const ResultSet rs = Query(DataDatabase().get(), taxou::kTable)
                             .where(Cond::eq(taxou::kFormat, QStringLiteral("4"))
                                    && Cond::between(taxou::kTaxDa, first, last)
                                    && Cond::eq(taxou::kAddFlag, true))
                             .orderBy(taxou::kMachNo)
                             .orderBy(taxou::kTaxDa)
                             .orderBy(taxou::kTaxNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        CashRegisterEntry e;
        e.machNo = rs.text(i, taxou::kMachNo).trimmed();
        e.date = rs.value(i, taxou::kTaxDa).toDate();
        e.taxNo = rs.text(i, taxou::kTaxNo).trimmed();
        StepProgress(e.taxNo + QStringLiteral(" 整理中..."));
        e.taxEnd = rs.text(i, taxou::kTaxEnd);
        e.stot = rs.number(i, taxou::kStot);
        e.voidAmt = rs.number(i, taxou::kVoidAmt);
        e.canNo = rs.text(i, taxou::kCanNo).trimmed();
        entries.append(e);
    }
    return entries;
}

void BuildCashRegisterPages(const QVector<CashRegisterEntry>& entries, const BookletSettings& s, InvoiceListText& out)
{
    const auto money = [&](double x, bool thousands) { return FormatAmount(s.decimals, thousands, false, x); };
    const QString rule = QStringLiteral("  ") + QString(53, QLatin1Char('-'));
    double periodTotal = 0, periodExempt = 0;
    int line = 0;
    qsizetype i = 0;
    // One turn prints one sheet, for one machine in one month: ten heading lines, the days, and a
    // foot of fourteen lines.
    while (i < entries.size()) {
        const CashRegisterEntry& head = entries[i];
        const int S = line;
        out.WriteText(S, 0, QStringLiteral("\r\n"));
        out.WriteText(S + 1, 22, QStringLiteral("营业人使用二联式收银机统一发票明细表"));
        out.WriteText(S + 2, 28, QStringLiteral("中华民国 ") + QString::number(head.date.year() - 1911) + QStringLiteral(" 年 ")
                                     + QString::number(head.date.month()) + QStringLiteral(" 月份"));
        out.WriteText(S + 3, 0, QStringLiteral("统一编号：") + FullWidthText(s.companyUnicode));
        out.WriteText(S + 4, 0, QStringLiteral("营业人名称：") + s.companyName);
        out.WriteText(S + 5, 0, QStringLiteral("税籍编号：") + FullWidthText(s.taxNum));
        out.WriteText(S + 5, 47, QStringLiteral("收银机编号：") + head.machNo + QStringLiteral("  发票字轨：") + head.taxNo.left(2));
        out.WriteText(S + 6, 0, blanks(80));
        out.WriteText(S + 7, 0, QStringLiteral("开立") + blanks(26) + QStringLiteral("应    税"));
        out.WriteText(S + 8, 0, QStringLiteral("日期   开立发票起讫号码      发票总金额    免税销售额 误开作废发票号码"));
        out.WriteText(S + 9, 0, blanks(80));
        line = S + 10;

        // The sheet: this machine's entries of this month.
        qsizetype end = i;
        // end is the first entry behind the sheet; both the day loop and the next turn rely on it.
        while (end < entries.size() && entries[end].machNo == head.machNo
               && entries[end].date.year() == head.date.year() && entries[end].date.month() == head.date.month())
            ++end;
        int voids = 0;
        double total = 0, exempt = 0;
        qsizetype k = i;
        // Prints 31 days whatever the month. A day without entries takes one line, a day with
        // several takes one line for each, so the foot has no fixed position.
        for (int d = 1; d <= 31; ++d) {
            out.WriteText(line, 1, QString::asprintf("%.2d", d));
            // The bound is tested first because k can stand behind the last entry.
            if (k >= end || entries[k].date.day() != d) {
                ++line;
                continue;
            }
            while (k < end && entries[k].date.day() == d) {
                const CashRegisterEntry& e = entries[k];
                // voidAmt is printed under the exempt sales heading and summed as exempt below.
                out.WriteText(line, 6, e.taxNo.right(8) + QStringLiteral("～") + e.taxEnd + PadLeft(money(e.stot, true), 15)
                                           + PadLeft(money(e.voidAmt, true), 14) + QLatin1Char(' ') + e.canNo);
                ++line;
                // The void numbers are a list separated by commas, so "12,15,18" counts as 1 + 2 =
                // 3; an empty text adds none.
                if (!e.canNo.isEmpty())
                    voids += 1 + int(e.canNo.count(QLatin1Char(',')));
                total += e.stot;
                exempt += e.voidAmt;
                ++k;
            }
        }
        i = end;

        const int F = line;
        out.WriteText(F, 0, blanks(24) + QStringLiteral("┳") + blanks(54));
        out.WriteText(F + 1, 24, QStringLiteral("   作  废  分  数 ：") + QString::asprintf("%5d", voids));
        out.WriteText(F + 2, 24, QStringLiteral("  空白发票起讫号码：") + blanks(10) + QStringLiteral("号～") + blanks(10)
                                     + QStringLiteral("号共") + blanks(5) + QStringLiteral("分"));
        out.WriteText(F + 3, 24, rule);
        out.WriteText(F + 4, 24, QStringLiteral("          销   售   额   及   税   额   计   算"));
        out.WriteText(F + 5, 24, rule);
        out.WriteText(F + 6, 24, QStringLiteral("   ＼ 区分        应                税         免    税"));
        out.WriteText(F + 7, 24, QStringLiteral("     ＼     发票总金额   销 售 额   税    额   销 售 额"));
        out.WriteText(F + 8, 24, QStringLiteral("  项目 ＼   ---------- ---------- ---------- ----------"));
        out.WriteText(F + 9, 24, QStringLiteral("  本表合计：") + PadLeft(money(total, false), 10) + blanks(22)
                                     + PadLeft(money(exempt, false), 11));
        out.WriteText(F + 10, 24, rule);
        out.WriteText(F + 11, 1, QStringLiteral("申报日期：  年  月  日   本期总计："));
        periodTotal += total;
        periodExempt += exempt;
        // i has already been moved to the next sheet, so the period totals, which run across all
        // machines and months, appear on the last sheet alone.
        if (i >= entries.size())
            out.WriteText(F + 11, 36, PadLeft(money(periodTotal, false), 10) + blanks(22) + PadLeft(money(periodExempt, false), 11));
        out.WriteText(F + 12, 0, blanks(24) + QStringLiteral("┻") + blanks(54));
        out.WriteText(F + 13, 1, QStringLiteral("稽徵机关编号页次：     本表为本期(月)二联式收银机发票明细表共     张之第    张"));
        line = F + 14;
    }
}

// Returns the message for the first wrong setting, or an empty text when both rows will do.
QString CheckBookletSettings(const BookletSettings& s)
{
    for (const BlankBooklets* b : {&s.blank1, &s.blank2}) {
        if (b->count < 0)
            return QStringLiteral("空白本数不可小于0!");
        // The month matters only when there are booklets to print, because their heading date is
        // built from it. An unused row may leave it at 0.
        if (b->count > 0 && (b->month < 1 || b->month > 12))
            return QStringLiteral("空白本数的月份须在1至12之间!");
    }
    return QString();
}

// The rows may come in any order; the writer sorts them and leaves out those without a
// ten-character number.
void BuildBookletPages(const QVector<InvoiceRow>& rows, const BookletSettings& s, InvoiceListText& out)
{
    BookletWriter(s, out).run(rows);
}

// The same booklets as BuildBookletPages, placed for the pre-printed form.
void BuildFormPages(const QVector<InvoiceRow>& rows, const BookletSettings& s, InvoiceListText& out)
{
    BookletWriter(s, out).runForm(rows);
}

namespace {
struct ProgressWindow {
    ProgressWindow() { ShowProgress(QStringLiteral("资料整理中．．．")); }
    ~ProgressWindow() { HideProgress(); }
};
} // namespace

InputStatistics ComputeInputStatistics(const QVector<InvoiceRow>& rows)
{
    InputStatistics st;
    st.ran = true;
    for (const InvoiceRow& r : rows) {
        // Padded to 30 columns so that a short description yields a blank flag, and a row without
        // Y or F is then left out of the statistics.
        const QString flag = DbcsMid(DbcsPadRight(r.dspName, 30), 30, 1);
        // The index joins two choices: 0 or 2 for tax up to 500 or above it, plus 1 for the flag
        // F. A tax of 620 with F goes to 3, and exactly 500 with Y goes to 0.
        int k = r.tax > 500 ? 2 : 0;
        if (flag == QLatin1String("F"))
            ++k;
        else if (flag != QLatin1String("Y"))
            continue;
        ++st.pieces[k];
        st.stot[k] += r.stot;
        st.tax[k] += r.tax;
    }
    return st;
}

QString InputFormatName(const QString& format)
{
    if (format == QLatin1String("1"))
        return QStringLiteral("三联式发票");
    if (format == QLatin1String("2"))
        return QStringLiteral("二联式发票");
    if (format == QLatin1String("5"))
        return QStringLiteral("三联式收银发票");
    // Format 4 and any unknown format end here.
    return QStringLiteral("二联式收银发票");
}

InvoiceListText BuildInvoiceDetailList(const InvoiceListConditions& c, InputStatistics* input,
                                       const SummaryEditor& editSummaries)
{
    const ResultSet par = Query(DataDatabase().get(), accpar::kTable)
                              .select({accpar::kTaxOn, accpar::kLine2on})
                              .limit(1)
                              .exec();
    if (par.isEmpty() || !par.value(0, 0).toBool())
        ShowMsg(QStringLiteral("进销项税额没设定要做管理!"), 1);
    // Chooses the pre-printed form for formats 1 and 2 further down. It is the second selected
    // field, read by position.
    const bool formPages = par.value(0, 1).toBool();
    if (c.side != QLatin1String("O") && c.side != QLatin1String("I"))
        ShowMsg(QStringLiteral("发票种类只能是 I 或 O!"), 1);
    // The length is tested as well because contains() looks for a part of the text and would
    // accept "12" or an empty format.
    if (c.format.size() != 1 || !QStringLiteral("1245").contains(c.format))
        ShowMsg(QStringLiteral("发票形式只能是 1, 2, 4 或 5!"), 1);
    if (!c.first.isValid() || !c.last.isValid() || c.first > c.last)
        ShowMsg(QStringLiteral("日期区间不正确!"), 1);

    BookletSettings s;
    s.format = c.format;
    s.first = c.first;
    s.last = c.last;
    s.blank1 = c.blank1;
    s.blank2 = c.blank2;
    s.decimals = AmountDecimals;
    // Checked before any rows are read or offered for editing, so a wrong month does not cost the
    // user that work.
    const QString bad = CheckBookletSettings(s);
    if (!bad.isEmpty())
        ShowMsg(bad, 1);

    const bool output = c.side == QLatin1String("O");
    // The rows of the list; from the vouchers the summaries may be edited first.
    const auto collect = [&](bool out) {
        // Rows of the tax register are not offered for editing, since their voucher numbers are
        // made up.
        if (c.fromTaxFiles)
            return CollectTaxFileRows(out, c.format, c.first, c.last);
        QVector<InvoiceRow> rows = CollectVoucherRows(out, c.format, c.first, c.last);
        if (!rows.isEmpty() && editSummaries) {
            editSummaries(rows, out);
            // As stored now: what was written back, and what another user
            // changed meanwhile in its place.
            if (std::any_of(rows.cbegin(), rows.cend(), [](const InvoiceRow& r) { return r.updated; }))
                rows = CollectVoucherRows(out, c.format, c.first, c.last);
        }
        return rows;
    };
    // The input side has no pages: the result goes through the input pointer, which may be null,
    // and the returned list is empty.
    if (!output) {
        ProgressWindow progress;
        const InputStatistics st = ComputeInputStatistics(collect(false));
        if (input)
            *input = st;
        return InvoiceListText();
    }

    const MediaCompany co = LoadMediaCompany();
    s.companyUnicode = co.unicode;
    s.companyName = co.name.isEmpty() ? CompanyName : co.name;
    s.taxNum = co.taxNum.trimmed();
    // The register holds sales without tax, which is the net amount a two-part invoice needs. When
    // the number is missing, the empty result makes BookletWriter::count work it out from the
    // total.
    s.salesWithoutTax = [](const QString& no) -> std::optional<qint64> {
        const QVariant v = Query(DataDatabase().get(), taxou::kTable)
                               .select({taxou::kStot})
                               .where(Cond::eq(taxou::kTaxNo, no))
                               .limit(1)
                               .scalar();
        if (!v.isValid())
            return std::nullopt;
        return RoundWholeHalfEven(v.toDouble());
    };

    InvoiceListText out;
    // Shown from here to either return or an exception, and therefore also while summaries are
    // being edited in collect.
    ProgressWindow progress;
    // Cash register sheets are built from the tax register even when vouchers were chosen as the
    // source, and they print no unused booklets.
    if (c.format == QLatin1String("4")) {
        BuildCashRegisterPages(CollectCashRegisterEntries(c.first, c.last), s, out);
        return out;
    }
    // Forms printed in advance take the tax file's rows whatever the source.
    if (formPages && !c.fromTaxFiles && (c.format == QLatin1String("1") || c.format == QLatin1String("2"))) {
        BuildFormPages(CollectTaxFileRows(true, c.format, c.first, c.last), s, out);
        return out;
    }
    // With the form setting on, formats 1 and 2 get here only when the tax files were chosen as
    // the source; they are then printed in the plain booklet layout.
    const QVector<InvoiceRow> rows = formPages && (c.format == QLatin1String("1") || c.format == QLatin1String("2"))
                                         ? CollectTaxFileRows(true, c.format, c.first, c.last)
                                         : collect(true);
    BuildBookletPages(rows, s, out);
    return out;
}

} // namespace qw
