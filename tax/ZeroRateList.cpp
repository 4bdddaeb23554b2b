/*
 * Prints the zero-rate sales of a span of months as a form of fixed-width text lines.
 * MakeZeroRateList checks the months, selects the rows and passes them to BuildZeroRateList, which
 * fills pages of ten slots. A page holds a single OU_TYPE, so selection, page count and layout all
 * depend on rows of one type standing together. The grand totals are known only after the last
 * page, and the letter lines of the first page are then written again with them.
 */
#include "tax/ZeroRateList.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "tax/MediaFiling.h"

#include <QHash>
#include <algorithm>

namespace qw {

namespace {

QString spaces(int n) { return QString(qMax(0, n), QLatin1Char(' ')); }

// Fields taken from the TAX00 record. They are set on every invoice row, so later code finds them
// whether or not a detail record exists.
const QStringList kDetailFields = {tax00::kCusAb2,  tax00::kInvName1, tax00::kInvName2, tax00::kInvQty1, tax00::kInvQty2,
                                   tax00::kOuType,  tax00::kDocName,  tax00::kDocNo,    tax00::kCshCla,  tax00::kCshNo1,
                                   tax00::kCshNo2,  tax00::kCshDa,    tax00::kRemark,   tax00::kOk};

QVariantMap zeroRateRowAt(const ResultSet& rs, int i)
{
    QVariantMap m;
    for (int c = 0; c < rs.columns().size(); ++c)
        m.insert(rs.columns()[c], rs.value(i, c));
    return m;
}

// The rows are zero-rate records or output invoices, which name the fields
// they share alike.
QString key(const QVariantMap& r)
{
    // The bar keeps the two parts apart, as in "A|123", and trimming lets values padded
    // differently in the two tables match.
    return r.value(tax00::kFormat).toString().trimmed() + QLatin1Char('|') + r.value(tax00::kTaxNo).toString().trimmed();
}

// Zero-rate output invoices of the range with their detail fields; an
// invoice without a detail record keeps its own format and number.
QVector<QVariantMap> invoicesWithDetails(const QDate& first, const QDate& last, const Cond& extra)
{
    const auto db = DataDatabase().get();
    QHash<QString, QVariantMap> details;
    // The whole table is read once and looked up by key, which saves a query for each invoice.
    const ResultSet d = Query(db, tax00::kTable).exec();
    for (int i = 0; i < d.size(); ++i) {
        const QVariantMap r = zeroRateRowAt(d, i);
        details.insert(key(r), r);
    }
    QVector<QVariantMap> rows;
    const ResultSet rs = Query(db, taxou::kTable)
                             .where(Cond::between(taxou::kTaxDa, first, last) && extra)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        QVariantMap r = zeroRateRowAt(rs, i);
        // A missing key gives an empty map, so the loop below sets all the detail fields to
        // invalid values, which read as empty text.
        const QVariantMap detail = details.value(key(r));
        // Emptied fields alone do not tell a missing record from a blank one; this flag does, and
        // BuildZeroRateList reads it.
        r.insert(QStringLiteral("_DETAIL"), details.contains(key(r)));
        for (const QString& f : kDetailFields)
            r.insert(f, detail.value(f));
        rows.append(r);
    }
    return rows;
}

// Formats "3" and "4", the same ones that LoadZeroRateMonth leaves out.
bool returnFormat(const QVariantMap& r)
{
    const QString f = r.value(tax00::kFormat).toString().trimmed();
    return f == QLatin1String("3") || f == QLatin1String("4");
}

QString text(const QVariantMap& r, const QString& field) { return r.value(field).toString(); }
QString paddedField(const QVariantMap& r, const QString& field, int width) { return DbcsFit(text(r, field), width); }

// The export date in the form's eight columns, between the rules of its box:
// the calendar date when it fits, else the same date without separators
// ("20261231", "1151231"), so that a long year never cuts the day off.
QString exportDateText(const QDate& date)
{
    constexpr int kColumns = 8;
    if (!date.isValid())
        return spaces(kColumns);
    QString t = FormatDateText(true, date);
    if (DbcsWidth(t) > kColumns)
        t = FormatDateText(false, date);
    // Brings the shorter form without separators, seven columns in "1151231", to the full width of
    // the box.
    return DbcsFit(t, kColumns);
}

} // namespace

// List type 0 takes rows of format "A" with BY_SEA_N 2, type 2 those with BY_SEA_N 1. Type 1 takes
// invoices with BY_SEA_N 1, and type 3 takes all format "A" rows and all zero-rate invoices. Both
// dates belong to the range.
QVector<QVariantMap> SelectZeroRateRows(int listType, const QDate& first, const QDate& last)
{
    QVector<QVariantMap> rows;
    const auto db = DataDatabase().get();
    if (listType == 0 || listType == 2 || listType == 3) {
        Cond c = Cond::between(tax00::kTaxDa, first, last) && Cond::eq(tax00::kFormat, QStringLiteral("A"));
        if (listType != 3)
            c &= Cond::eq(tax00::kBySeaN, listType == 0 ? 2 : 1);
        const ResultSet rs = Query(db, tax00::kTable).where(c).exec();
        for (int i = 0; i < rs.size(); ++i) {
            QVariantMap r = zeroRateRowAt(rs, i);
            // TAX00 rows are given the tax type and detail flag of an invoice row, so that the
            // filter and the layout can treat both kinds alike. Without the type, list type 3
            // would drop them below.
            r.insert(taxou::kTaxtype, QStringLiteral("2"));
            r.insert(QStringLiteral("_DETAIL"), true);
            rows.append(r);
        }
    }
    if (listType == 1)
        rows += invoicesWithDetails(first, last, Cond::eq(taxou::kBySeaN, 1));
    else if (listType == 3)
        rows += invoicesWithDetails(first, last, Cond::eq(taxou::kTaxtype, QStringLiteral("2")));
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [&](const QVariantMap& r) {
                                  if (returnFormat(r))
                                      return true;
                                  // Type 1 selected its invoices by customs way alone, so other
                                  // tax types have to be removed here.
                                  return (listType == 1 || listType == 3)
                                         && text(r, taxou::kTaxtype).trimmed() != QLatin1String("2");
                              }),
               rows.end());
    // OU_TYPE must come first, because pages break where it changes. Within a type BY_SEA_N runs
    // downwards, 2 before 1, then follow date and number.
    std::stable_sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
        const QString oa = text(a, tax00::kOuType), ob = text(b, tax00::kOuType);
        if (oa != ob)
            return oa < ob;
        const int sa = a.value(tax00::kBySeaN).toInt(), sb = b.value(tax00::kBySeaN).toInt();
        if (sa != sb)
            return sa > sb;
        const QDate da = a.value(tax00::kTaxDa).toDate(), dbb = b.value(tax00::kTaxDa).toDate();
        if (da != dbb)
            return da < dbb;
        return text(a, tax00::kTaxNo) < text(b, tax00::kTaxNo);
    });
    return rows;
}

// Has to break pages exactly as BuildZeroRateList does, since that function takes its number of
// pages from here. Twelve rows of one type followed by three of another give pages of 10, 2 and 3
// rows, so 3 pages.
int CountZeroRatePages(const QVector<QVariantMap>& rows)
{
    int pages = 0;
    for (qsizetype i = 0; i < rows.size();) {
        const QString kind = text(rows[i], tax00::kOuType);
        int run = 0;
        // The first row of a run always equals kind, so each pass takes at least one row and the
        // outer loop ends.
        while (i < rows.size() && run < 10 && text(rows[i], tax00::kOuType) == kind) {
            ++run;
            ++i;
        }
        ++pages;
    }
    return pages;
}

namespace {

const QString kSeparator = QStringLiteral(
    "┣  ╋                                                          ╋  ╋                                        ╋                                ╋        ╋            ╋        ┫");
const QStringList kHeading = {
    QStringLiteral("┏  ┳                                                          ┳  ┳                                        ┳                                ┳        ┳            ┳        ┓"),
    QStringLiteral("  项          销售情形（ 直接外销者，免填开立发票栏 ）            外          非经海关出口应附证明文件者          经海关出口免附证明文件者        输日方填                           分"),
    QStringLiteral("    ┣                                                          ┫销┣                                        ╋                                ┫出期式报                 审  核    处"),
    QStringLiteral("        开 立 发 票     买     受      人    货  物  或  劳  务   方        证  明  文  件             金   额    出 口 报 单            金   额  或  １关   备      注              主"),
    QStringLiteral("      ================ =================== =====================  式  ===========================               ===================               结外者日                 结  果    任"),
    QStringLiteral("  次  日 期  字轨号码   名    称  统一编号   名     称    数  量        名   称        号  码            (元)   类别  号     码            (元)   汇销应Ｖ                          "),
    QStringLiteral("┣  ╋===== ========== ========== ======== ============= =======╋  ╋============ ============== ============╋==== ============== ============╋        ╋            ╋        ┫")};
// The letter's sentences are cut where a figure goes. Each page is written with blanks in the
// gaps, and the first page is later written again with the figures.
const QString kSubject1 = QStringLiteral("主  旨：本公司本期 (月) 共开立适用零税率统一发票销售额为：非经海关出口应附证明文件者新台币");
const QString kSubject2 = QStringLiteral("元，经海关出口免附证明文件者新台币");
const QString kNote1 = QStringLiteral("说  明：检附已取得外汇证明文件");
const QString kNote2 = QStringLiteral(" 份，其他证明文件");
const QString kNote3 = QStringLiteral(" 份，请依营业税法第三十九条规定办理退税。");

QString sequenceText(int slot)
{
    // Slots 1 to 9 print as a full-width digit, which takes two columns like the plain "10", so
    // the text is always six columns wide. Slot 3 becomes U+FF13.
    return QStringLiteral("  ") + (slot == 10 ? QStringLiteral("10") : QString(QChar(0xFF10 + slot))) + QStringLiteral("  ");
}

// Three pieces for the right-hand column: the two lines of a slot and the separator below it.
// Slots 2, 5 and 8 carry words, the others blanks of their own.
QStringList stamps(int slot)
{
    if (slot == 2)
        return {QStringLiteral(" 审"), QStringLiteral(" 核"), QStringLiteral(" 员")};
    if (slot == 5)
        return {QStringLiteral(" 股"), QStringLiteral(" 长"), spaces(3)};
    if (slot == 8)
        return {QStringLiteral(" 承"), QStringLiteral(" 办"), QStringLiteral(" 人")};
    return {spaces(3), spaces(3), spaces(3)};
}

} // namespace

void BuildZeroRateList(const QVector<QVariantMap>& rows, const ZeroRateListSettings& s, InvoiceListText& out)
{
    const int pages = CountZeroRatePages(rows);
    const auto money = [&](int width, double x) { return FormatAmountWidth(width, true, false, x, s.decimals); };
    double grandPlain = 0, grandCustoms = 0;
    int countPlain = 0, countCustoms = 0;
    int firstFooter = -1;
    // P is the first line of the current page, and idx, which runs on across the pages, is the
    // next row to print.
    int P = 0;
    qsizetype idx = 0;
    // Both forms are seven columns wide, " 1 -  2" for January to February and "   1   " for
    // January alone, so the text behind them stays in place.
    const QString months = s.firstMonth != s.lastMonth
                               ? QString::asprintf("%2d", s.firstMonth) + QStringLiteral(" - ")
                                     + QString::asprintf("%2d", s.lastMonth)
                               : QStringLiteral("  ") + QString::asprintf("%2d", s.firstMonth) + spaces(3);
    for (int page = 1; page <= pages; ++page) {
        // This row exists as long as CountZeroRatePages breaks the rows as the slot loop does; a
        // higher page count would read past the end.
        const QVariantMap& head = rows[idx];
        StepProgress(text(head, tax00::kTaxNo) + QStringLiteral(" 整理中..."));
        out.WriteText(P, 0, QStringLiteral("\r\n"));
        out.WriteText(P + 1, 0, spaces(68) + s.title);
        out.MarkNewPage(P + 1);
        out.WriteText(P + 2, 2, QStringLiteral("统一编号：") + s.companyUnicode);
        out.WriteText(P + 3, 165, QStringLiteral("第") + QString::asprintf("%3d", page) + QStringLiteral("／")
                                      + QString::asprintf("%-3d", pages) + QStringLiteral("页"));
        out.WriteText(P + 4, 2, QStringLiteral("营业人名称：") + s.companyName);
        // The year is printed in the Republic of China calendar: 2026 - 1911 = 115.
        out.WriteText(P + 5, 2, QStringLiteral("税籍编号：") + s.taxNum + spaces(51) + QStringLiteral("所属年月份： ")
                                    + QString::number(s.year - 1911) + QStringLiteral(" 年 ") + months + QStringLiteral(" 月")
                                    + spaces(54) + QStringLiteral("(申报退税适用)"));
        for (int h = 0; h < kHeading.size(); ++h)
            out.WriteText(P + 6 + h, 0, kHeading[h]);
        // The seven heading lines occupy P + 6 to P + 12, so a heading line added or removed must
        // change this start too.
        int line = P + 13;
        const QString kind = text(head, tax00::kOuType);
        double pagePlain = 0, pageCustoms = 0;
        for (int slot = 1; slot <= 10; ++slot) {
            const QStringList st = stamps(slot);
            // When the type changes or the rows run out, idx stays where it is and the remaining
            // slots are drawn empty, so that every page has the same height.
            if (idx < rows.size() && text(rows[idx], tax00::kOuType) == kind) {
                const QVariantMap& r = rows[idx++];
                const QDate da = r.value(tax00::kTaxDa).toDate();
                const QString date = QString::asprintf("%.2d/%.2d ", da.month(), da.day());
                QString plain = spaces(13), customs = spaces(13);
                const double amt = r.value(tax00::kStot).toDouble();
                // BY_SEA_N 2 puts the amount in the customs column, and any other value in the
                // plain one. The unused column keeps 13 blanks to hold the line together. Page
                // totals start again on each page, while grand totals and counts run through the
                // whole list.
                if (r.value(tax00::kBySeaN).toInt() != 2) {
                    plain = money(13, amt);
                    pagePlain += amt;
                    grandPlain += amt;
                    ++countPlain;
                } else {
                    customs = money(13, amt);
                    pageCustoms += amt;
                    grandCustoms += amt;
                    ++countCustoms;
                }
                const bool detail = r.value(QStringLiteral("_DETAIL")).toBool();
                // Without a detail record the columns read from d print blank, while date, buyer
                // and amount still come from the invoice in r.
                const QVariantMap d = detail ? r : QVariantMap();
                const QString exportDate = exportDateText(d.value(tax00::kCshDa).toDate());
                // Quantities are aligned to the right in eight columns, and the outer call holds a
                // longer text to that width.
                const QString qty1 = DbcsFit(PadLeft(text(d, tax00::kInvQty1).trimmed(), 8), 8);
                const QString qty2 = DbcsFit(PadLeft(text(d, tax00::kInvQty2).trimmed(), 8), 8);
                // The number of a format "A" row is a generated key and not an invoice number, so
                // its column stays blank.
                const QString invoice = text(r, tax00::kFormat).trimmed() != QLatin1String("A") ? paddedField(r, tax00::kTaxNo, 10) : spaces(10);
                out.WriteText(line++, 0,
                              sequenceText(slot) + date + invoice + QLatin1Char(' ') + paddedField(r, tax00::kSbjAb, 8) + spaces(3)
                                  + paddedField(r, tax00::kUnicode, 8) + QLatin1Char(' ') + paddedField(d, tax00::kInvName1, 13) + qty1 + spaces(3)
                                  + paddedField(d, tax00::kOuType, 1) + spaces(2) + paddedField(d, tax00::kDocName, 12) + QLatin1Char(' ')
                                  + paddedField(d, tax00::kDocNo, 14) + plain + spaces(3) + paddedField(d, tax00::kCshCla, 2) + spaces(2)
                                  + paddedField(d, tax00::kCshNo1, 14) + customs + spaces(2) + exportDate + spaces(2)
                                  + paddedField(d, tax00::kRemark, 12) + spaces(12) + st[0]);
                // The second line of the slot holds the continuation fields. Its widths must add
                // up to the same 174 columns after the first six as in the line above, or the
                // stamp text moves out of its column.
                out.WriteText(line++, 0,
                              spaces(6) + spaces(17) + paddedField(d, tax00::kCusAb2, 10) + spaces(10) + paddedField(d, tax00::kInvName2, 13) + qty2
                                  + spaces(6) + spaces(40) + spaces(7) + paddedField(d, tax00::kCshNo2, 14) + spaces(13) + spaces(2)
                                  + spaces(8) + spaces(2) + spaces(12) + spaces(2) + spaces(8) + spaces(2) + st[1]);
            } else {
                // The parts add up to 58 + 6 + 40 + 2 + 32 + 36 = 174 columns, the width of a
                // filled slot between its number and the stamp column.
                const QString gap = spaces(58) + spaces(6) + spaces(40) + spaces(2) + spaces(32) + spaces(36);
                out.WriteText(line++, 0, sequenceText(slot) + gap + st[0]);
                out.WriteText(line++, 0, spaces(6) + gap + st[1]);
            }
            // The tenth slot is closed by the bottom rule instead. Ten slots of two lines and nine
            // separators make 29 lines, so F is P + 42.
            if (slot < 10)
                out.WriteText(line++, 0, kSeparator + st[2]);
        }
        const int F = line;
        out.WriteText(F, 0, QStringLiteral(
            "┗  ┻                                                          ┻  ╋                                        ╋                                ╋        ┻            ┻        ┛"));
        // These are the totals of this page only, in the plain and the customs column.
        out.WriteText(F + 1, 0, spaces(68) + QStringLiteral("                     合 计：") + money(14, pagePlain)
                                    + QStringLiteral("         合 计：") + money(18, pageCustoms) + spaces(2));
        out.WriteText(F + 2, 0, QStringLiteral("受文者：") + PadRight(s.addressee, 60)
                                    + QStringLiteral("┗                                        ┻                                ┛"));
        // The gaps of 24 columns here and of 18 and 5 below stay blank on later pages; on the
        // first page they are filled at the end.
        out.WriteText(F + 4, 0, kSubject1 + spaces(24) + kSubject2 + spaces(24) + QStringLiteral("元"));
        out.WriteText(F + 6, 8, QStringLiteral("总计新台币") + spaces(18) + QStringLiteral("元。请  查照。"));
        out.WriteText(F + 8, 0, kNote1 + spaces(5) + kNote2 + spaces(5) + kNote3);
        out.WriteText(F + 10, 38, QStringLiteral("申报营业人名称：") + spaces(38) + QStringLiteral("盖章      电    话："));
        out.WriteText(F + 12, 38, QStringLiteral("负 责 人 姓 名：") + spaces(38) + QStringLiteral("盖章      申报日期：    年    月    日"));
        out.WriteText(F + 14, 38, QStringLiteral("营业所在 地 址："));
        // Only the first page's letter gets the flags and the figures, so its footer position is
        // remembered for the rewriting after the loop.
        if (page == 1) {
            firstFooter = F;
            out.SetFlag(F + 4, QStringLiteral("FIR1"));
            out.SetFlag(F + 6, QStringLiteral("FIR2"));
            out.SetFlag(F + 8, QStringLiteral("FIR3"));
        }
        P = F + 15;
    }
    // Without rows no page was written, and there is no letter to fill in.
    if (firstFooter < 0)
        return;
    // The grand totals go into the first page's letter.
    const QString plainText = QStringLiteral("$") + money(14, grandPlain).trimmed();
    // The amount is formatted to a width and trimmed again, so that the sign stands directly
    // before the first digit. CenterText then sets it in the gap.
    const QString customsText = QStringLiteral("$") + money(18, grandCustoms).trimmed();
    const QString totalText = QStringLiteral("$") + money(14, grandPlain + grandCustoms).trimmed();
    // The widths 24, 18 and 5 repeat the blanks written in the page loop; a change in one place
    // needs the same change in the other. Each call replaces the complete line, fixed wording
    // included.
    out.SetLine(firstFooter + 4, kSubject1 + CenterText(plainText, 24) + kSubject2 + CenterText(customsText, 24) + QStringLiteral("元"));
    out.SetLine(firstFooter + 6, spaces(8) + QStringLiteral("总计新台币") + CenterText(totalText, 18) + QStringLiteral("元。请  查照。"));
    // The first figure counts the rows in the customs column, the second those in the plain
    // column.
    out.SetLine(firstFooter + 8, kNote1 + PadLeft(QString::number(countCustoms), 5) + kNote2
                                     + PadLeft(QString::number(countPlain), 5) + kNote3);
}

InvoiceListText MakeZeroRateList(int listType, const ZeroRateListSettings& s)
{
    // The months are not tested again further down, and a month such as 13 would make the dates
    // below invalid.
    for (int m : {s.firstMonth, s.lastMonth})
        if (m < 1 || m > 12)
            ShowMsg(QStringLiteral("月份须为 1 至 12 的数字!"), 1);
    // The range runs from the first day of the first month to the last day of the last, both in
    // s.year: months 1 and 2 of 2026 give 1 January to 28 February. A span across the turn of the
    // year cannot be expressed.
    const QDate first(s.year, s.firstMonth, 1);
    const QDate last = LastDayOfMonth(QDate(s.year, s.lastMonth, 1));
    const QVector<QVariantMap> rows = SelectZeroRateRows(listType, first, last);
    if (rows.isEmpty())
        ShowMsg(QStringLiteral("无任何零税率发票可供列印!"), 1);
    ShowProgress(QStringLiteral("制表中..., 请稍待"));
    // The destructor takes the progress display away on the normal return and also when an
    // exception leaves the function.
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    InvoiceListText out(ZeroRateListColumns);
    ZeroRateListSettings t = s;
    // The stored company data is read only when both numbers are empty; if either one is given,
    // all settings are used as they came. The changes go into the copy t, as s is constant.
    if (t.companyUnicode.isEmpty() && t.taxNum.isEmpty()) {
        const MediaCompany co = LoadMediaCompany();
        // Pads a shorter number to eight columns; a longer one is not cut.
        t.companyUnicode = co.unicode.leftJustified(8, QLatin1Char(' '));
        t.taxNum = co.taxNum;
        // A company name given by the caller is kept even when the numbers are filled in from the
        // stored data.
        if (t.companyName.isEmpty())
            t.companyName = co.name;
    }
    BuildZeroRateList(rows, t, out);
    return out;
}

} // namespace qw
