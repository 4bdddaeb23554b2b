// The uniform-invoice detail list: the byte-column line store, the rows taken
// from the tax files, and the standard booklet pages worked out by hand.
#include "frame/rules/DbcsText.h"
#include "support_taxbooks.h"
#include "frame/data/Query.h"
#include "frame/ui/print/TPreviewFm.h"
#include "frame/ui/print/TReportFm.h"
#include "support/PdfReadBack.h"
#include "tax/InvoiceDetail.h"
#include "tax/ui/TF4I1RDFm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>

#include <QtTest>

using namespace qw;
using namespace taxtest;

namespace {

// "AB12345600 应 1000" separated by ';' (tax 5% of the amount).
QVector<InvoiceRow> rowsOf(const QString& spec)
{
    // Each item needs at least an invoice and a kind, since p[1] is read without a check. Party,
    // unified number and date are the same on every row, so a test's expected lines differ only by
    // slot, kind and amount.
    QVector<InvoiceRow> rows;
    for (const QString& item : spec.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QStringList p = item.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        InvoiceRow r;
        r.invoice = p[0];
        r.taxType = p[1];
        // Without a third word the amount is 1000, which gives the 50.00 tax seen in the expected
        // lines.
        r.stot = p.size() > 2 ? p[2].toDouble() : 1000;
        // The 5% is put on every kind, zero-rated and exempt rows included. That is why their
        // expected data lines still print 50.00.
        r.tax = r.stot * 0.05;
        r.unicode = QStringLiteral("12345675");
        r.sbjAb = QStringLiteral("大同");
        r.date = QDate(2026, 3, 5);
        rows.append(r);
    }
    return rows;
}

// Settings for March 2026. The blank booklets and the salesWithoutTax callback keep their
// defaults, so a test that needs them sets them on the returned copy.
BookletSettings settings(const QString& format)
{
    BookletSettings s;
    s.format = format;
    s.first = QDate(2026, 3, 1);
    s.last = QDate(2026, 3, 31);
    s.companyUnicode = QStringLiteral("04595257");
    s.companyName = QStringLiteral("栖梧公司");
    s.taxNum = QStringLiteral("351234567");
    return s;
}

// The pages of a list: the data lines between each header and its statistics
// heading, and the totals lines ("合计" of each page, then "第1-", "总计").
struct Pages {
    QStringList data;     // the data lines of each page joined by '|'
    QStringList totals;
};
// Finds pages by the "NEW" flag, so Flags() has to hold an entry for every line. The totals come
// out as one count line per page first and the closing lines after them, which is the order the
// expected lists use.
Pages pagesOf(const InvoiceListText& t)
{
    Pages p;
    const QStringList& lines = t.Lines();
    for (int i = 0; i < lines.size(); ++i) {
        if (t.Flags()[i] != QLatin1String("NEW"))
            continue;
        QStringList data;
        // Data starts ten lines below the flagged line and runs to the first blank one. With three
        // data lines these are 10 to 12, the blank is 13 and the count line is 13 + 7 = 20.
        int j = i + 10;
        while (j < lines.size() && !lines[j].trimmed().isEmpty())
            data << lines[j++].trimmed();
        p.data << data.join(QLatin1Char('|'));
        p.totals << lines[j + 7];
    }
    // The closing lines belong to the whole list and not to a page, so they are picked by their
    // text in a second pass.
    for (const QString& l : lines)
        if (l.startsWith(QStringLiteral("第1-")) || l.startsWith(QStringLiteral("总计")))
            p.totals << l;
    return p;
}

// Three-part halves as printed: written slots of 1000 and 50 taxable.
QString W(int slot) { return QString::asprintf("%.2d 12345675  1000.00 *       50.00", slot); }
// A void half is 2 digits, a blank, 8 columns of text and 23 blanks: 34 columns, the same as a
// written half. The right half therefore starts at the same column whatever stands on the left.
QString V(int slot) { return QString::asprintf("%.2d ", slot) + QStringLiteral("作  废  ") + QString(23, ' '); }
QString B(int slot) { return QString::asprintf("%.2d ", slot) + QStringLiteral("以下空白") + QString(23, ' '); }
// Joins the halves with the 7 blanks printed between them. The result is trimmed because pagesOf
// trims what it reads, so the trailing blanks of V and B don't matter on the outer side.
QString row(const QString& left, const QString& right = {})
{
    return (right.isEmpty() ? left : left + QString(7, ' ') + right).trimmed();
}
// The five counts in print order: taxable, zero-rated, exempt, void, blank. On one booklet page
// they add up to 50, for example 3 + 0 + 0 + 1 + 46.
QString counts(const QString& word, int t, int z, int e, int v, int b)
{
    return word + QString::asprintf("%5d%4d%4d%4d%4d", t, z, e, v, b);
}

} // namespace

// Qt Test runs init and cleanup around every test function and every data row, so a test sees only
// the invoices and vouchers it adds itself.
class TstInvoiceDetail : public TaxCase {
    Q_OBJECT

private Q_SLOTS:
    void init() { openBooks(); }
    // A helper, not a test: Qt Test runs only slots without parameters. Tests that go through the
    // dialog call it first, because the dialog refuses to work while TAX_ON is off.
    void taxOn(bool on)
    {
        Update u(db, "ACCPAR");
        u.set("TAX_ON", on);
        u.exec();
    }
    void cleanup() { closeBooks(); }

    // Columns are counted in bytes of the double-byte text, so a wide character takes two. Each
    // row writes one text over another and gives the line that must result.
    void writeTextKeepsColumns_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("after");
        QTest::newRow("past the end") << "AB" << 4 << QStringLiteral("税") << QStringLiteral("AB  税");
        // 统 and 一 fill columns 0 to 3, so XY at column 4 replaces exactly 编 and nothing after it
        // moves.
        QTest::newRow("inside, rest stays") << QStringLiteral("统一编号：123") << 4 << "XY" << QStringLiteral("统一XY号：123");
        // Column 1 is the second half of 统. The character can't be kept in half, so its first
        // column turns into a blank.
        QTest::newRow("cuts a wide character at the left") << QStringLiteral("统一编号") << 1 << "x"
                                                          << QStringLiteral(" x一编号");
        // The text covers columns 2 to 4, which is 一 and the first half of 编. The left-over column
        // 5 becomes a blank, so 号 stays at column 6.
        QTest::newRow("cuts a wide character at the right") << QStringLiteral("统一编号") << 2 << "abc"
                                                           << QStringLiteral("统abc 号");
        // 作 fills columns 118 and 119 and is kept. 废 would begin at column 120 and is dropped as a
        // whole.
        QTest::newRow("never beyond the line") << "" << 118 << QStringLiteral("作废") << QString(118, ' ') + QStringLiteral("作");
    }
    void writeTextKeepsColumns()
    {
        QFETCH(QString, before);
        QFETCH(int, column);
        QFETCH(QString, text);
        QFETCH(QString, after);
        InvoiceListText t;
        t.WriteText(2, 0, before);
        t.WriteText(2, column, text);
        QCOMPARE(t.LineCount(), 3);
        QCOMPARE(t.Lines()[0], QString());
        QCOMPARE(t.Lines()[2], after);
        // A text of line ends only still creates its line, but leaves it empty: neither the line
        // end nor the blanks up to column 3 are stored.
        t.WriteText(5, 3, QStringLiteral("\r\n"));
        QCOMPARE(t.LineCount(), 6);
        QCOMPARE(t.Lines()[5], QString());
    }

    void bookletPages_data()
    {
        // A booklet is 50 numbers, 00 to 49 or 50 to 99, placed by the last two digits of the
        // invoice. The left half of a page holds the first 25 slots and the right half the other
        // 25.
        QTest::addColumn<QString>("rows");
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QStringList>("totals");

        // The first slot after the last used number carries the blank marker and the slots behind
        // it print nothing. They still count: 50 - 3 written - 1 void = 46 blank.
        QTest::newRow("void in the middle")
            << QStringLiteral("AB12345600 应;AB12345601 应;AB12345602 废;AB12345603 应")
            << QStringList{QStringList{row(W(0)), row(W(1)), row(V(2)), row(W(3)), row(B(4))}.join('|')}
            << QStringList{counts("合计", 3, 0, 0, 1, 46), QStringLiteral("第1-1本累计"), counts("总计", 3, 0, 0, 1, 46)};

        // Numbers skipped before the first written one count as void. Starting at 57, slots 50 to
        // 56 are the 7 voids and 58 to 99 the 42 blanks.
        QStringList late;
        for (int i = 50; i <= 56; ++i)
            late << row(V(i));
        late << row(W(57)) << row(B(58));
        QTest::newRow("booklet starting late") << QStringLiteral("AB12345657 应") << QStringList{late.join('|')}
                                               << QStringList{counts("合计", 1, 0, 0, 7, 42), QStringLiteral("第1-1本累计"),
                                                              counts("总计", 1, 0, 0, 7, 42)};

        // The later number is given first, so the pages must come out in number order. In the
        // first booklet 00 to 47 are void, 48 is written and 49 is blank; in the second 50 and 51
        // are void, 52 is written and 47 are blank.
        QStringList first, second;
        for (int i = 0; i < 25; ++i)
            first << row(V(i), i == 23 ? W(48) : i == 24 ? B(49) : V(i + 25));
        second << row(V(50)) << row(V(51)) << row(W(52)) << row(B(53));
        QTest::newRow("two booklets across 49/50")
            << QStringLiteral("AB12345652 应;AB12345648 应") << QStringList{first.join('|'), second.join('|')}
            << QStringList{counts("合计", 1, 0, 0, 48, 1), counts("合计", 1, 0, 0, 2, 47), QStringLiteral("第1-2本累计"),
                           counts("总计", 2, 0, 0, 50, 48)};

        // A repeated number takes the next free slot, so 00 and 01 are both written. The third one
        // opens a new page, and the slots left on the first page, 02 to 49, become 48 voids with
        // no blank marker.
        QStringList third;
        for (int i = 0; i < 25; ++i)
            third << row(i == 0 ? W(0) : i == 1 ? W(1) : V(i), V(i + 25));
        QTest::newRow("number repeated twice, then a third time")
            << QStringLiteral("AB12345600 应;AB12345600 应;AB12345600 应")
            << QStringList{third.join('|'), row(W(0)) + '|' + row(B(1))}
            << QStringList{counts("合计", 2, 0, 0, 48, 0), counts("合计", 1, 0, 0, 0, 49), QStringLiteral("第1-2本累计"),
                           counts("总计", 3, 0, 0, 48, 49)};

        // A change of prefix starts a new page even though 00 and 01 would follow each other. On
        // the AC page slot 00 is then a skipped number, so it counts as void.
        QTest::newRow("two prefixes on consecutive numbers")
            << QStringLiteral("AB12345600 应;AC12345601 应")
            << QStringList{row(W(0)) + '|' + row(B(1)), row(V(0)) + '|' + row(W(1)) + '|' + row(B(2))}
            << QStringList{counts("合计", 1, 0, 0, 0, 49), counts("合计", 1, 0, 0, 1, 48), QStringLiteral("第1-2本累计"),
                           counts("总计", 2, 0, 0, 1, 97)};

        // The star's column shows the kind. 免 and 空 share the last column and the exempt count,
        // which is why that count is 2. AB1234560 has only nine characters and takes no slot.
        QTest::newRow("kinds counted apart, short numbers left out")
            << QStringLiteral("AB12345600 零;AB12345601 免;AB12345602 空;AB1234560 应")
            << QStringList{QStringList{row(QStringLiteral("00 12345675  1000.00   *     50.00")),
                                       row(QStringLiteral("01 12345675  1000.00     *   50.00")),
                                       row(QStringLiteral("02 12345675  1000.00     *   50.00")), row(B(3))}
                               .join('|')}
            << QStringList{counts("合计", 0, 1, 2, 0, 47), QStringLiteral("第1-1本累计"), counts("总计", 0, 1, 2, 0, 47)};
    }
    void bookletPages()
    {
        QFETCH(QString, rows);
        QFETCH(QStringList, data);
        QFETCH(QStringList, totals);
        InvoiceListText t;
        BuildBookletPages(rowsOf(rows), settings("1"), t);
        const Pages p = pagesOf(t);
        QCOMPARE(p.data, data);
        // The sizes are compared first because the loop below indexes both lists by the expected
        // one.
        QCOMPARE(p.totals.size(), totals.size());
        // Only the start of each totals line is compared, as the expected text holds the counts
        // without the amounts. Whole lines are checked in threePartPageWholeLines.
        for (int i = 0; i < totals.size(); ++i)
            QVERIFY2(p.totals[i].startsWith(totals[i]), qPrintable(p.totals[i]));
        // A line longer than the store's limit would mean that a column was computed wrongly
        // somewhere on the page.
        for (const QString& l : t.Lines())
            QVERIFY(DbcsWidth(l) <= InvoiceListText::MaxColumns);
    }

    void threePartPageWholeLines()
    {
        InvoiceListText t;
        BuildBookletPages(rowsOf(QStringLiteral("AB12345600 应;AB12345601 零 2000")), settings("1"), t);
        const QStringList& l = t.Lines();
        QCOMPARE(t.Flags()[0], QStringLiteral("NEW"));
        QCOMPARE(l[0], QString(24, ' ') + QStringLiteral("营业人使用三联式统一发票明细表"));
        // The heading uses the Republic of China year: 2026 - 1911 = 115.
        QCOMPARE(l[1], QString(28, ' ') + QStringLiteral("中华民国 115 年 3 月份"));
        // The label with its nine digits takes 10 + 9 = 19 columns, and the second field starts at
        // column 55.
        QCOMPARE(l[4], QStringLiteral("税籍编号：351234567") + QString(55 - 19, ' ') + QStringLiteral("发票字轨/前六码：AB123456"));
        // The line is padded to both halves and the gap even when the right half is empty: 34 + 41
        // = 75 columns.
        QCOMPARE(l[10], QStringLiteral("00 12345675  1000.00 *       50.00") + QString(41, ' '));
        QCOMPARE(l[11], QStringLiteral("01 12345675  2000.00   *    100.00") + QString(41, ' '));
        QCOMPARE(l[12], QStringLiteral("02 以下空白") + QString(64, ' '));
        // After the counts come the tax and then the taxable, zero-rated and exempt amounts. The
        // tax is 50.00 and not 150.00: the 100.00 printed on the zero-rated line is left out of
        // the sum.
        QCOMPARE(l[20], QStringLiteral("合计    1   1   0   0  48        50.00      1,000.00      2,000.00         0.00"));
        QCOMPARE(l[21], QStringLiteral("第1-1本累计"));
        QCOMPARE(l[22], QStringLiteral("总计    1   1   0   0  48        50.00      1,000.00      2,000.00         0.00"));
    }

    void twoPartSalesWithoutTax()
    {
        // 1050 from the tax file's 990; 2100 by the 105 rule gives 2000.
        BookletSettings s = settings("2");
        // A period of two months puts both month numbers in the heading.
        s.first = QDate(2026, 3, 1);
        s.last = QDate(2026, 4, 30);
        // Returning nullopt means the tax file has no amount for this number, and the builder then
        // works it out from the gross amount: 2100 * 100 / 105 = 2000.
        s.salesWithoutTax = [](const QString& no) -> std::optional<qint64> {
            if (no == QLatin1String("AB12345600"))
                return 990;
            return std::nullopt;
        };
        InvoiceListText t;
        BuildBookletPages(rowsOf(QStringLiteral("AB12345600 应 1050;AB12345601 应 2100")), s, t);
        const QStringList& l = t.Lines();
        QCOMPARE(l[0], QString(24, ' ') + QStringLiteral("营业人使用二联式统一发票明细表"));
        QCOMPARE(l[1], QString(26, ' ') + QStringLiteral("中华民国 115 年 3  4 月份"));
        // A two-part line prints the gross amount and the party's short name where a three-part
        // line has the unified number and the tax.
        QCOMPARE(l[10], QStringLiteral("00           1050.00 *       大同        ") + QString(41, ' '));
        QCOMPARE(l[12], QStringLiteral("02         以下空白") + QString(22 + 41, ' '));
        // Gross 1050 + 2100 = 3,150, net 990 + 2000 = 2,990, and the tax is their difference, 160.
        QCOMPARE(l[20], QStringLiteral("合计    2   0   0   0  48     3,150.00  2,990.00   160.00       0.00       0.00"));
    }

    void blankBooklets()
    {
        BookletSettings s = settings("1");
        // Month, number of booklets and first invoice number. Two booklets from 00 cover 00 to 49
        // and 50 to 99.
        s.blank1 = {4, 2, QStringLiteral("AB12345600")};
        InvoiceListText t;
        BuildBookletPages({}, s, t);
        const QStringList& l = t.Lines();
        // The heading takes its month from the period of the settings, not from the 4 of the blank
        // booklet.
        QCOMPARE(l[1], QString(28, ' ') + QStringLiteral("中华民国 115 年 3 月份"));
        QCOMPARE(l[10], QStringLiteral("00        以下空白"));
        QCOMPARE(l[18], QStringLiteral("合计    0   0   0   0  50            0             0             0            0"));
        QVERIFY(l[23].endsWith(QStringLiteral("发票字轨/前六码：AB123456")));
        QCOMPARE(l[29], QStringLiteral("50        以下空白"));
        QCOMPARE(l[38], QStringLiteral("第1-2本累计"));
        QVERIFY(l[39].startsWith(counts("总计", 0, 0, 0, 0, 100)));
        QCOMPARE(t.Flags()[19], QStringLiteral("NEW"));

        // The month is checked only when blank booklets are asked for: 13 is refused with two
        // booklets and accepted with none.
        s.blank1.month = 13;
        QVERIFY(!CheckBookletSettings(s).isEmpty());
        s.blank1.count = 0;
        QVERIFY(CheckBookletSettings(s).isEmpty());
    }

    void rowsFromTheTaxFile()
    {
        // Of these five only the first two qualify. The others are a summary entry, one dated
        // after the range and one of another format.
        addInvoice(true, "AB12345601", "2", QDate(2026, 3, 9), 1000, {{"TAXTYPE", "2"}});
        addInvoice(true, "AB12345600", "2", QDate(2026, 3, 8), 2000, {{"TAXTYPE", "X"}});
        addInvoice(true, "AB12345602", "2", QDate(2026, 3, 8), 500, {{"ADD_FLAG", true}});
        addInvoice(true, "AB12345603", "2", QDate(2026, 4, 1), 500);
        addInvoice(true, "AB12345604", "1", QDate(2026, 3, 1), 500);
        const QVector<InvoiceRow> r = CollectTaxFileRows(true, "2", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].invoice, QStringLiteral("AB12345600"));
        // The numbers from 1000 up follow the order of the result, not that of insertion:
        // AB12345600 was added second and still gets the first one.
        QCOMPARE(r[0].jrnNo, QStringLiteral("1000"));
        QCOMPARE(r[0].taxType, QStringLiteral("免"));
        // For the two-part format the tax is part of the amount, 2000 + 100, and the row's own tax
        // is zero.
        QCOMPARE(r[0].stot, 2100.0);
        QCOMPARE(r[0].tax, 0.0);
        QCOMPARE(r[1].jrnNo, QStringLiteral("1001"));
        QCOMPARE(r[1].taxType, QStringLiteral("零"));

        addInvoice(false, "CD00000001", "1", QDate(2026, 3, 2), 800, {{"DISC_NO", "F"}});
        const QVector<InvoiceRow> in = CollectTaxFileRows(false, "1", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(in.size(), 1);
        // The mark sits at byte 29, the place it has in a voucher description: 10 invoice, 2 kind,
        // 1 format, 8 party and 8 unified number come before it. Rows from both sources can then
        // be read the same way.
        QCOMPARE(in[0].dspName, QString(29, ' ') + 'F');
        QCOMPARE(in[0].tax, 40.0);
        QCOMPARE(TaxKindCode(QStringLiteral("零")), QStringLiteral("2"));
        // A kind without a code of its own is passed through unchanged.
        QCOMPARE(TaxKindCode(QStringLiteral("X")), QStringLiteral("X"));
    }

    // Output keeps credit and zero lines, input debit lines not marked "N";
    // three-part sales come from the tax file, others from the description.
    void rowsFromTheVouchers()
    {
        // Padded to the 8 columns the party has in the description. Fields are cut by position, so
        // a shorter name would shift everything after it.
        const QString party = QStringLiteral("大同    ");
        addInvoice(true, "AB12345600", "1", QDate(2026, 3, 5), 1000);
        addVoucher(QDate(2026, 3, 5), "2264", 50, "AB12345600" + QStringLiteral("应") + "1" + party + "04595257");
        addVoucher(QDate(2026, 3, 6), "2264", 30, "AB12345601" + QStringLiteral("应") + "1" + party + "04595257");
        addVoucher(QDate(2026, 3, 7), "2264", -20, "AB12345602" + QStringLiteral("应") + "1" + party + "04595257");
        addVoucher(QDate(2026, 3, 7), "2264", 0, "AB12345603" + QStringLiteral("零") + "1" + party + "04595257");
        addVoucher(QDate(2026, 4, 1), "2264", 10, "AB12345604" + QStringLiteral("应") + "1" + party + "04595257");
        // In a two-part description the 8 columns after the party hold the gross amount,
        // right-aligned, instead of a unified number.
        addVoucher(QDate(2026, 3, 8), "2264", 50, "AB22222200" + QStringLiteral("应") + "2" + party + "    1050");

        const QVector<InvoiceRow> out = CollectVoucherRows(true, "1", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QStringList got;
        for (const InvoiceRow& r : out)
            got << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(r.invoice, r.taxType, r.unicode).arg(r.stot).arg(r.tax).arg(r.sbjAb);
        // The tax is the voucher line's amount, while the sales amount comes from the tax file.
        // AB12345601 and AB12345603 have no invoice there, so they stay in the list with 0 and
        // each raises a message.
        QCOMPARE(got, (QStringList{"AB12345600 应 04595257 1000 50 " + party, "AB12345601 应 04595257 0 30 " + party,
                                   "AB12345603 零 04595257 0 0 " + party}));
        QCOMPARE(port->messages.size(), 2);   // the two-part line has no invoice either, but is not looked up
        // The message names the invoice number followed directly by the format, here 1.
        QCOMPARE(port->messages[0].first, QStringLiteral("AB123456011 不存在发票档"));
        QCOMPARE(port->messages[1].first, QStringLiteral("AB123456031 不存在发票档"));

        const QVector<InvoiceRow> two = CollectVoucherRows(true, "2", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(two.size(), 1);
        QCOMPARE(two[0].stot, 1050.0);
        // The 50 posted on the voucher isn't taken over: a two-part row has its tax inside the
        // 1050.
        QCOMPARE(two[0].tax, 0.0);
        QVERIFY(two[0].unicode.isEmpty());

        addInvoice(false, "CD00000001", "1", QDate(2026, 3, 2), 800);
        // Only the first of the three stays: the second is marked N and the third has the opposite
        // sign.
        addVoucher(QDate(2026, 3, 2), "1273", 40, "CD00000001" + QStringLiteral("应") + "1" + party + "04595257Y");
        addVoucher(QDate(2026, 3, 3), "1273", 40, "CD00000002" + QStringLiteral("应") + "1" + party + "04595257N");
        addVoucher(QDate(2026, 3, 4), "1273", -40, "CD00000003" + QStringLiteral("应") + "1" + party + "04595257Y");
        const QVector<InvoiceRow> in = CollectVoucherRows(false, "1", QDate(2026, 3, 1), QDate(2026, 3, 31));
        QCOMPARE(in.size(), 1);
        QCOMPARE(in[0].invoice, QStringLiteral("CD00000001"));
        QCOMPARE(in[0].stot, 800.0);
        QCOMPARE(in[0].tax, 40.0);
    }

    // A tax of exactly 500 is in the first block, 500.01 in the second; only
    // "Y" and "F" count.
    void inputStatistics()
    {
        taxOn(true);
        addInvoice(false, "CD00000001", "1", QDate(2026, 3, 2), 10000, {{"TAX", 500.0}});
        addInvoice(false, "CD00000002", "1", QDate(2026, 3, 3), 10000.2, {{"TAX", 500.01}});
        addInvoice(false, "CD00000003", "1", QDate(2026, 3, 4), 2000, {{"DISC_NO", "F"}});
        addInvoice(false, "CD00000004", "1", QDate(2026, 3, 5), 3000, {{"DISC_NO", "N"}});
        TF4I1RDFm dlg;
        dlg.PreviewList = false;
        dlg.mkedTaxTy->setText("I");
        dlg.DTPicker1->setDate(QDate(2026, 3, 1));
        dlg.DTPicker2->setDate(QDate(2026, 3, 31));
        dlg.CheckBox1->setChecked(true);
        // For input invoices the dialog returns an empty list without a message. The collected
        // rows are left in LastInput, from which the statistics form is filled.
        QCOMPARE(dlg.ShowInvoiceDetailList().LineCount(), 0);
        QVERIFY(port->messages.isEmpty());
        TSumInvFm fm(dlg.LastInput, "1");
        // Blocks 1 and 2 hold taxes up to 500, blocks 3 and 4 those above. Within each pair the
        // rows marked F go to the second block, and the N invoice of 3000 appears in none.
        const QStringList expected{"1", "10,000.00", "500.00", "1", "2,000.00", "100.00",
                                   "1", "10,000.20", "500.01", "0", "0.00", "0.00"};
        QStringList got;
        for (int k = 1; k <= 4; ++k)
            for (const char* name : {"lbPiece", "lbStot", "lbTax"})
                got << fm.label(name + QString::number(k))->text();
        QCOMPARE(got, expected);
    }

    // An edited description changes the voucher line and the invoice's kind;
    // the list is then collected again and shows it.
    void summaryEditWritesBackAndRecollects()
    {
        taxOn(true);
        const QString party = QStringLiteral("大同    ");
        addInvoice(true, "AB12345600", "1", QDate(2026, 3, 5), 1000);
        const QString v1 = addVoucher(QDate(2026, 3, 5), "2264", 50, "AB12345600" + QStringLiteral("应") + "1" + party + "04595257");
        const QString v2 = addVoucher(QDate(2026, 3, 6), "2264", 0, "AB12345601" + QStringLiteral("应") + "1" + party + "04595257");
        TF4I1RDFm dlg;
        dlg.PreviewList = false;
        dlg.DTPicker1->setDate(QDate(2026, 3, 1));
        dlg.DTPicker2->setDate(QDate(2026, 3, 31));
        QString caption;
        // The hook stands in for the user at the editing form. It runs inside
        // ShowInvoiceDetailList, so what it captures by reference must live until that call
        // returns.
        dlg.EditSummaries = [&](TEdSbjInvFm& fm) {
            caption = fm.windowTitle();
            QCOMPARE(fm.DBGrid1->rowCount(), 2);
            fm.Rows()[0].dspName = "AB12345600" + QStringLiteral("零") + "1" + party + "04595257";
            // The flag has to be set along with the new text, because it tells the dialog which
            // rows were changed.
            fm.Rows()[0].updated = true;
            fm.Rows()[1].dspName = "AB12345602" + QStringLiteral("免") + "1" + party + "04595257";
            fm.Rows()[1].updated = true;
        };
        const InvoiceListText list = dlg.ShowInvoiceDetailList();
        QCOMPARE(caption, QStringLiteral("编修销项凭证"));
        QCOMPARE(lineDescription(v1, "2264"), "AB12345600" + QStringLiteral("零") + "1" + party + "04595257");
        QCOMPARE(lineDescription(v2, "2264"), "AB12345602" + QStringLiteral("免") + "1" + party + "04595257");
        QCOMPARE(invoice(true, "AB12345600", "1").value("TAXTYPE").toString(), QStringLiteral("2"));
        // The missing invoices are told while collecting, writing back and collecting again.
        QStringList told;
        for (const auto& m : port->messages)
            told << m.first;
        // AB12345601 is missing at the first collection. After the edit the line names AB12345602,
        // which is missing both when the kind is written back and when the rows are collected
        // again.
        QCOMPARE(told, (QStringList{"AB123456011 不存在发票档", "AB123456021 不存在发票档", "AB123456021 不存在发票档"}));
        const Pages p = pagesOf(list);
        QCOMPARE(p.data.size(), 1);
        // Renaming 01 to 02 leaves slot 01 unused between two written ones, so it now counts as
        // void.
        QVERIFY(p.totals.last().startsWith(counts("总计", 0, 1, 1, 1, 47)));   // 00 zero rate, 01 void, 02 exempt
    }

    // Two machines and two months: a sheet per machine and month, 31 day
    // lines, void counts from CAN_NO and the period total on the last sheet.
    void cashRegisterSheets()
    {
        // Adds a cash register entry. TAX_END is the last eight characters with the first six set
        // to zeros, so AB00000051 gives 00000051 and the printed range begins and ends with the
        // same number. TAX is set to 0 to override the 5% default.
        const auto entry = [&](const QString& no, const QString& mach, const QDate& d, double stot, double voidAmt,
                               const QString& can, bool summary = true) {
            addInvoice(true, no, "4", d, stot,
                       {{"ADD_FLAG", summary}, {"MACH_NO", mach}, {"TAX_END", QString(no).right(8).replace(0, 6, "000000")},
                        {"VOID_AMT", voidAmt}, {"CAN_NO", can}, {"TAX", 0.0}});
        };
        entry("AB00000001", "M1", QDate(2026, 3, 1), 5000, 100, "AB00000007,AB00000009");
        entry("AB00000051", "M1", QDate(2026, 3, 3), 3000, 0, "");
        entry("AB00000081", "M1", QDate(2026, 4, 2), 1000, 0, "AB00000085");
        entry("CD00000001", "M2", QDate(2026, 3, 1), 2000, 0, "");
        entry("CD00000099", "M2", QDate(2026, 3, 2), 700, 0, "", false);   // not a summary entry
        const QVector<CashRegisterEntry> e = CollectCashRegisterEntries(QDate(2026, 3, 1), QDate(2026, 4, 30));
        // Here the entries with ADD_FLAG are the ones wanted, the reverse of CollectTaxFileRows,
        // so the fifth entry is left out.
        QCOMPARE(e.size(), 4);
        InvoiceListText t;
        BuildCashRegisterPages(e, settings("4"), t);
        const QStringList& l = t.Lines();
        // Every sheet is 55 lines long whatever it holds, so sheet n starts at 55 * (n - 1).
        QCOMPARE(l.size(), 3 * 55);
        const auto at = [](int column, const QString& text) { return QString(column, ' ') + text; };
        // Sheet 1: M1 in March.
        QCOMPARE(l[0], QString());
        QCOMPARE(l[1], at(22, QStringLiteral("营业人使用二联式收银机统一发票明细表")));
        QCOMPARE(l[2], at(28, QStringLiteral("中华民国 115 年 3 月份")));
        QCOMPARE(l[3], QStringLiteral("统一编号：０４５９５２５７"));
        QCOMPARE(l[5], QStringLiteral("税籍编号：３５１２３４５６７") + QString(47 - 28, ' ') + QStringLiteral("收银机编号：M1  发票字轨：AB"));
        QCOMPARE(l[10], QStringLiteral(" 01   00000001～00000001       5,000.00        100.00 AB00000007,AB00000009"));
        QCOMPARE(l[11], QStringLiteral(" 02"));
        QCOMPARE(l[12], QStringLiteral(" 03   00000051～00000051       3,000.00          0.00 "));
        QCOMPARE(l[40], QStringLiteral(" 31"));
        QCOMPARE(l[41], at(24, QStringLiteral("┳")) + QString(54, ' '));
        // The count is the number of comma-separated invoices in CAN_NO over the month: two here,
        // one on the next sheet and none on the last.
        QCOMPARE(l[42], at(24, QStringLiteral("   作  废  分  数 ：    2")));
        // The sheet total is 5000 + 3000. It covers this machine and month only.
        QCOMPARE(l[50], at(24, QStringLiteral("  本表合计：   8000.00") + QString(22, ' ') + "     100.00"));
        QCOMPARE(l[52], QStringLiteral(" 申报日期：  年  月  日   本期总计："));
        QCOMPARE(l[54], QStringLiteral(" 稽徵机关编号页次：     本表为本期(月)二联式收银机发票明细表共     张之第    张"));
        // Sheet 2: M1 in April, one void.
        QCOMPARE(l[55 + 2], at(28, QStringLiteral("中华民国 115 年 4 月份")));
        QCOMPARE(l[55 + 11], QStringLiteral(" 02   00000081～00000081       1,000.00          0.00 AB00000085"));
        QCOMPARE(l[55 + 42], at(24, QStringLiteral("   作  废  分  数 ：    1")));
        QCOMPARE(l[55 + 52], QStringLiteral(" 申报日期：  年  月  日   本期总计："));
        // Sheet 3: M2 in March, with the period totals.
        QVERIFY(l[110 + 5].endsWith(QStringLiteral("收银机编号：M2  发票字轨：CD")));
        QCOMPARE(l[110 + 42], at(24, QStringLiteral("   作  废  分  数 ：    0")));
        // 5000 + 3000 + 1000 + 2000 = 11000 over all sheets; the 700 that isn't a summary entry is
        // not in it.
        QCOMPARE(l[110 + 52], QStringLiteral(" 申报日期：  年  月  日   本期总计：  11000.00") + QString(22, ' ') + "     100.00");
        for (const QString& line : l)
            QVERIFY(DbcsWidth(line) <= InvoiceListText::MaxColumns);
    }

    // The form printed in advance: full-width header fields, slots every other
    // line with the right half at column 57, counts at 71, the grand at 73.
    void formPages()
    {
        BookletSettings s = settings("1");
        s.blank1 = {3, 1, QStringLiteral("AB12345650")};
        InvoiceListText t;
        BuildFormPages(rowsOf(QStringLiteral("AB12345600 应;AB12345601 废;AB12345602 应;AB12345626 零")), s, t);
        const QStringList& l = t.Lines();
        QCOMPARE(t.Flags()[0], QStringLiteral("NEW"));
        // The month has two full-width places and the tens place is empty for 3. The store holds
        // that place as two ordinary blanks, so the wide blank in the literal is replaced to
        // match.
        QCOMPARE(l[4], QString(55, ' ') + QStringLiteral("１１５        　３").replace(QStringLiteral("　"), "  "));
        QCOMPARE(l[6], QString(11, ' ') + QStringLiteral("０  ４  ５  ９  ５  ２  ５  ７"));
        QCOMPARE(l[8], QString(12, ' ') + QStringLiteral("栖梧公司"));
        // Nine full-width digits with a blank between take 9 * 2 + 8 = 26 columns from column 11,
        // and the track starts at column 89.
        QCOMPARE(l[10], QString(11, ' ') + QStringLiteral("３ ５ １ ２ ３ ４ ５ ６ ７") + QString(89 - 11 - 26, ' ')
                            + QStringLiteral("Ａ Ｂ １ ２ ３ ４ ５ ６"));
        QCOMPARE(l[16], QStringLiteral("00  12345675        1000.00  *         50.00") + QString(13, ' ') + QStringLiteral("25  作  废  "));
        QCOMPARE(l[17], QString());
        QCOMPARE(l[18], QStringLiteral("01  作  废  ") + QString(57 - 12, ' ') + QStringLiteral("26  12345675        1000.00    *       50.00"));
        QCOMPARE(l[20], QStringLiteral("02  12345675        1000.00  *         50.00") + QString(13, ' ') + QStringLiteral("27  以下空白"));
        // The right half would be slot 28, which lies behind the blank marker at 27 and so prints
        // nothing.
        QCOMPARE(l[22], QStringLiteral("03  作  废  "));
        QCOMPARE(l[16 + 48], QStringLiteral("24  作  废  "));
        // Void are 01 and 03 to 25, which makes 1 + 23 = 24, and blank are 27 to 49, which makes
        // 23. With 2 taxable and 1 zero-rated that is the full 50. This local hides the counts
        // function for the rest of the test.
        const QString counts = QStringLiteral("        2     1    0     24    23     2000.00      100.00") + QString(26, ' ')
                               + QStringLiteral("   1000.00      0.00");
        QCOMPARE(l[71], counts);
        // The grand blank count takes in the blank booklet: 100 - 27.
        QCOMPARE(l[73], QStringLiteral("        2     1    0     24    73     2000.00      100.00") + QString(26, ' ')
                            + QStringLiteral("   1000.00      0.00"));
        // The blank booklet on a standard header.
        QCOMPARE(t.Flags()[89], QStringLiteral("NEW"));
        QCOMPARE(l[89 + 1], QString(28, ' ') + QStringLiteral("中华民国 115 年 3 月份"));
        QCOMPARE(l[89 + 10], QStringLiteral("50        以下空白"));
        QCOMPARE(l[89 + 65], QStringLiteral("         0    0    0    0   50           0           0") + QString(36, ' ')
                                 + QStringLiteral("         0         0"));
        QCOMPARE(l.size(), 89 + 65 + 18);
        for (const QString& line : l)
            QVERIFY(DbcsWidth(line) <= InvoiceListText::MaxColumns);
    }

    // Each row breaks one setting and leaves the ones checked before it valid, so the expected
    // message shows which check refused.
    void dialogRefusesBeforeBuilding_data()
    {
        QTest::addColumn<bool>("taxOn");
        QTest::addColumn<QString>("month1");
        QTest::addColumn<QString>("book1");
        QTest::addColumn<bool>("fromFiles");
        QTest::addColumn<QString>("expected");
        QTest::newRow("tax management off") << false << "0" << "0" << true << QStringLiteral("进销项税额没设定要做管理!");
        QTest::newRow("blank booklet count") << true << "0" << " " << true << QStringLiteral("空白本数须为 0 至 99 的数字!");
        QTest::newRow("month out of range") << true << "13" << "1" << true << QStringLiteral("月份须为 1 至 12 的数字!");
        // An empty month is refused here because one booklet is asked for.
        QTest::newRow("blank month with booklets") << true << "" << "1" << true << QStringLiteral("月份须为 1 至 12 的数字!");
        QTest::newRow("date range reversed") << true << "0" << "0" << false << QStringLiteral("日期区间不正确!");
    }
    void dialogRefusesBeforeBuilding()
    {
        QFETCH(bool, taxOn);
        QFETCH(QString, month1);
        QFETCH(QString, book1);
        QFETCH(bool, fromFiles);
        QFETCH(QString, expected);
        // The fetched flag has the same name as the helper and hides it, hence the explicit this.
        this->taxOn(taxOn);
        // With an invoice in the range, a refusal can't come from having nothing to list.
        addInvoice(true, "AB12345600", "1", QDate(2026, 3, 8), 1000);
        TF4I1RDFm dlg;
        dlg.PreviewList = false;
        dlg.DTPicker1->setDate(QDate(2026, 3, 1));
        dlg.DTPicker2->setDate(QDate(2026, 3, 31));
        dlg.mkedMonth1->setText(month1);
        dlg.mkedBook1->setText(book1);
        dlg.CheckBox1->setChecked(fromFiles);
        // Only the reversed-range row has fromFiles off; its end date is put before the 1 March
        // start.
        if (!fromFiles)
            dlg.DTPicker2->setDate(QDate(2026, 2, 28));
        QCOMPARE(refusal([&] { dlg.ShowInvoiceDetailList(); }), expected);
    }

    void dialogListsTheTaxFileToPdfAndSheet()
    {
        taxOn(true);
        addInvoice(true, "AB12345600", "1", QDate(2026, 3, 8), 1000);
        addInvoice(true, "AB12345652", "1", QDate(2026, 3, 9), 2000);
        TF4I1RDFm dlg;
        // Keeps the dialog from opening its modal preview, which would wait for a user to close
        // it.
        dlg.PreviewList = false;
        QCOMPARE(dlg.mkedTaxTy->text(), QStringLiteral("O"));
        QCOMPARE(dlg.mkedInvty->text(), QStringLiteral("1"));
        QVERIFY(!dlg.CheckBox1->isChecked());
        dlg.DTPicker1->setDate(QDate(2026, 3, 1));
        dlg.DTPicker2->setDate(QDate(2026, 3, 31));
        dlg.CheckBox1->setChecked(true);
        const InvoiceListText list = dlg.ShowInvoiceDetailList();
        QVERIFY(port->messages.isEmpty());
        const Pages p = pagesOf(list);
        QCOMPARE(p.data.size(), 2);
        // Numbers 00 and 52 fall into different booklets. 50 and 51 are the two voids, and 49 + 47
        // = 96 slots stay blank.
        QVERIFY(p.totals.last().startsWith(counts("总计", 2, 0, 0, 2, 96)));

        std::unique_ptr<TF4I1RFm> fm(CreateReport<TF4I1RFm>());
        fm->BuildList(list);
        // The report makes one page for each booklet page of the list.
        QCOMPARE(fm->PageCount(), 2);
        const QString pdf = root->root() + "list.pdf";
        fm->PrintToPdf(pdf);
        QVERIFY(QFile(pdf).size() > 0);
        const QString xlsx = root->root() + "list.xlsx";
        fm->SaveAsSheet(xlsx);
        QVERIFY(QFile(xlsx).size() > 0);

        // Nothing in the range: told, no list.
        dlg.DTPicker1->setDate(QDate(2026, 5, 1));
        dlg.DTPicker2->setDate(QDate(2026, 5, 31));
        QCOMPARE(dlg.ShowInvoiceDetailList().LineCount(), 0);
        QCOMPARE(port->messages.last().first, QStringLiteral("无任何资料可供统计!"));
    }

    // The list's preview saves it as PDF as the other reports' previews do,
    // whatever printer the machine has.
    void previewSavesTheListAsPdf()
    {
        taxOn(true);
        addInvoice(true, "AB12345600", "1", QDate(2026, 3, 8), 1000);
        addInvoice(true, "AB12345652", "1", QDate(2026, 3, 9), 2000);
        TF4I1RDFm dlg;
        dlg.DTPicker1->setDate(QDate(2026, 3, 1));
        dlg.DTPicker2->setDate(QDate(2026, 3, 31));
        dlg.CheckBox1->setChecked(true);
        const QString pdf = root->root() + "预览.pdf";
        // The file name is handed over beforehand, because the call below doesn't return until the
        // preview is closed.
        port->answerFile(pdf);
        bool previewed = false;
        // The preview runs its own event loop inside ShowInvoiceDetailList, so only a timer
        // started earlier can reach it. Closing it at the end lets that call return.
        QTimer::singleShot(200, [&] {
            auto* p = qobject_cast<TPreviewFm*>(QApplication::activeModalWidget());
            if (!p)
                return;
            previewed = true;
            QVERIFY(p->PdfAc->isEnabled());
            p->PdfAc->trigger();
            p->close();
        });
        dlg.ShowInvoiceDetailList();
        // Stays false if the active modal window wasn't the preview, so the test can't pass
        // without the callback having done its work.
        QVERIFY(previewed);
        QCOMPARE(qwtest::PdfPageCount(pdf), 2);
        // A booklet a page: the track and first six digits in the heading,
        // the last two digits on the invoice's line.
        const QString first = qwtest::PdfPagePacked(pdf, 1);
        QVERIFY(first.contains(QStringLiteral("AB123456")));
        QVERIFY(first.contains(QStringLiteral("1000.00")));
        QVERIFY(qwtest::PdfPagePacked(pdf, 2).contains(QStringLiteral("2000.00")));
    }
};

// Supplies the main function with the QApplication that the dialogs and the preview need.
QTEST_MAIN(TstInvoiceDetail)
#include "tst_invoicedetail.moc"
