/*
 * Composes the text lines laid over a preprinted 401 or 403 return. Each form is a table of specs
 * that give a label name, a position and a small token string, and one interpreter turns the
 * tokens into text from left to right. The values come from the company row, the TAX40 record, the
 * CurrentYear global and the filing date. Since a line is one run of characters, the width of each
 * piece decides where everything after it lands, so moving a number means changing the blanks
 * before it.
 */
#include "tax/ReturnOverprint.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

#include <QStringList>

namespace qw {

namespace {

// One label of a form. The token string is split at blanks, so a token cannot contain one, and a
// token that matches no known kind is copied as it stands; the "*" and "V" marks rely on that.
struct Spec {
    // The name is read back as Latin-1, as are the tokens, so both must stay within that character
    // set.
    const char* name;
    int top;
    int left;
    const char* tokens;   // blanks as numbers, bNNN amount box, cNNN/W count box, sys fields, Y M1 M2 D
};

// 401 form.
const Spec k401[] = {
    {"lbLine01", 29, 30, "19 UNICODE"},
    {"lbLine02", 55, 30, "19 CMPNAME"},
    {"lbLine03", 81, 30, "19 TAXNUM 56 Y 6 M1 4 M2"},
    {"lbLine04", 107, 30, "19 CHAIRMAN 17 ADDR 42 c123/13"},
    {"lbLine05", 133, 30, ""},
    {"lbLine06", 159, 30, "143 b101"},
    {"lbLine07", 185, 30, "46 b001 8 b002 63 b107"},
    {"lbLine08", 211, 30, "46 b005 8 b006 7 b007 43 b108"},
    {"lbLine09", 237, 31, "46 b009 8 b010 63 b110"},
    {"lbLine10", 263, 31, "46 b013 8 b014 7 b015 43 b111"},
    {"lbLine11", 289, 31, "46 b017 8 b018 7 b019 43 b112"},
    {"lbLine12", 313, 31, "46 b021 8 b022 7 b023 43 b113"},
    {"lbLine13", 339, 31, "52 b025 19 b027 46 b114"},
    {"lbLine14", 364, 31, "143 b115"},
    {"lbLine15", 389, 31, ""},
    {"lbLine16", 413, 31, ""},
    {"lbLine15_1", 400, 785, "REFUND 31 *"},
    {"lbLine16_1", 418, 785, "NOREFUND 31 *"},
    {"lbLine17", 439, 31, "63 b028 11 b029"},
    {"lbLine18", 464, 31, "63 b030 11 b031 45 n10"},
    {"lbLine19", 488, 31, "63 b032 11 b033"},
    {"lbLine20", 514, 31, "63 b034 11 b035"},
    {"lbLine21", 540, 31, "63 b036 11 b037 20 c124/6"},
    {"lbLine22", 565, 31, "63 b038 11 b039 8 c125/5 2 c126/5"},
    {"lbLine22_1", 565, 738, "22 c125/7 c126/10"},
    {"lbLine23", 591, 31, "63 b078 11 b079 20 c130/6"},
    {"lbLine24", 616, 31, "63 b080 11 b081 20 c127/6"},
    {"lbLine25", 640, 31, "63 b040 11 b041 20 c128/6"},
    {"lbLine26", 664, 31, "63 b042 11 b043 20 c131/6"},
    {"lbLine21_1", 539, 738, ""},
    {"lbLine23_1", 591, 738, ""},
    {"lbLine24_1", 615, 738, ""},
    {"lbLine25_1", 639, 738, ""},
    {"lbLine26_1", 663, 739, ""},
    {"lbLine27", 691, 31, "63 b044 11 b045"},
    {"lbLine28", 717, 31, "63 b046 11 b047"},
    {"lbLine29", 742, 31, "85 b048"},
    {"lbLine30", 768, 31, "85 b049"},
    {"lbLine31", 794, 31, "85 b073"},
    {"lbLine32", 818, 31, "85 b074 14 D"},
};

// 403 form.
const Spec k403[] = {
    {"lbLine01", 21, 42, "12 UNICODE"},
    {"lbLine02", 48, 42, "12 CMPNAME"},
    {"lbLine03", 74, 42, "12 TAXNUM 52 Y 3 M1 DASH M2"},
    {"lbLine04", 102, 42, "12 CHAIRMAN 35 ADDR 24 c123/13"},
    {"lbLine05", 130, 30, ""},
    {"lbLine06", 149, 30, ""},
    {"lbLine07", 166, 30, "51 b001 14 b002 44 b004"},
    {"lbLine08", 185, 30, "51 b005 14 b006 17 b007 14 b008"},
    {"lbLine09", 204, 31, "51 b009 14 b010 44 b012"},
    {"lbLine10", 223, 31, "51 b013 14 b014 17 b015 14 b016"},
    {"lbLine11", 242, 31, "51 b017 14 b018 17 b019 14 b020"},
    {"lbLine12", 261, 31, "51 b021 14 b022 17 b023 14 b024"},
    {"lbLine13", 282, 31, ""},
    {"lbLine14", 297, 31, ""},
    {"lbLine15", 310, 31, "51 b052 14 b053"},
    {"lbLine16", 329, 31, "51 b054 14 b055"},
    {"lbLine17", 348, 31, "51 b056 14 b057"},
    {"lbLine18", 367, 31, "51 b058 14 b059"},
    {"lbLine19", 386, 31, "51 b060 14 b061"},
    {"lbLine20", 405, 31, "51 b062"},
    {"lbLine21", 424, 31, "51 b063 14 b064"},
    {"lbLine22", 443, 31, "51 b065 14 b066"},
    {"lbLine23", 463, 31, "75 b026"},
    {"lbLine23_2", 468, 102, "39 b025"},
    {"lbLine24", 478, 31, "75 b027"},
    {"lbLine25", 494, 31, ""},
    {"lbLine26", 513, 31, ""},
    {"lbLine27", 532, 31, "51 b028 14 b029"},
    {"lbLine28", 550, 31, "51 b030 14 b031"},
    {"lbLine29", 568, 31, "51 b032 14 b033"},
    {"lbLine30", 586, 31, "51 b034 14 b035"},
    {"lbLine31", 604, 31, "51 b036 14 b037"},
    {"lbLine32", 622, 31, "51 b038 14 b039"},
    {"lbLine33", 640, 31, "51 b078 14 b079"},
    {"lbLine34", 659, 31, "51 b080 14 b081"},
    {"lbLine35", 677, 31, "51 b040 14 b041"},
    {"lbLine36", 695, 31, "51 b042 14 b043"},
    {"lbLine37", 713, 31, "51 b044 14 b045"},
    {"lbLine38", 731, 31, "51 b046 14 b047"},
    {"lbLine39", 749, 31, "76 b048"},
    {"lbLine40", 768, 31, "76 b049"},
    {"lbLine41", 790, 31, ""},
    {"lbLine42", 805, 31, ""},
    {"lbLine43", 820, 31, ""},
    {"lbLine44", 835, 31, ""},
    {"lbLine41_2", 791, 97, "68 b050"},
    {"lbLine43_2", 821, 98, "68 b051"},
    {"lbLine45", 845, 31, "76 b073"},
    {"lbLine46", 868, 31, ""},
    {"lbLine47", 884, 31, ""},
    {"lbLine48", 901, 31, "36 b074 8 b075 8 b076 15 D"},
    {"lbLine15_1", 307, 846, "33 b101"},
    {"lbLine16_1", 327, 846, "33 b103"},
    {"lbLine17_1", 347, 846, "33 b104"},
    {"lbLine18_1", 367, 902, "26 b105"},
    {"lbLine19_1", 387, 902, "26 b106"},
    {"lbLine20_1", 407, 902, "26 b107"},
    {"lbLine21_1", 427, 902, "26 b108"},
    {"lbLine22_1", 447, 902, "26 b109"},
    {"lbLine23_1", 467, 902, "26 b110"},
    {"lbLine24_1", 487, 902, "26 b111"},
    {"lbLine25_1", 507, 902, "26 b112"},
    {"lbLine26_1", 527, 902, "26 b113"},
    {"lbLine27_1", 547, 902, "26 b114"},
    {"lbLine28_1", 568, 902, "26 b115"},
    {"lbLine31_1", 588, 859, "REFUND 22 V"},
    {"lbLine32_1", 607, 859, "NOREFUND 22 V"},
    {"lbLine33_1", 658, 939, "25 n13"},
    {"lbLine38_1", 720, 794, "19 c124/6"},
    {"lbLine39_1", 745, 794, "8 c125/7 c126/10"},
    {"lbLine40_1", 770, 794, "18 c130/7"},
    {"lbLine41_1", 795, 794, "19 c127/6"},
    {"lbLine42_1", 820, 794, "19 c128/6"},
    {"lbLine43_1", 846, 794, "19 c131/6"},
};

} // namespace

bool UsesForm401()
{
    // Trimming lets a value stored with trailing blanks still match; an empty value selects the
    // 403 form.
    return Query(SysDatabase().get(), syspar::kTable).select({syspar::kTax40x}).scalar().toString().trimmed()
        == QLatin1String("1");
}

QString ReturnPeriodText(const QString& periodKey)
{
    // Only the months come from the key, its first two and last two characters; the year is the
    // global working year. The first arg fills %1, then the two-string arg fills %2 and %3 in one
    // pass.
    return QStringLiteral("%1 年 %2 月 - %3 月").arg(CalendarYear(CurrentYear)).arg(periodKey.left(2), periodKey.right(2));
}

// Reads the company row once, prepares small helpers over the record, and then runs the token
// interpreter on the table of the chosen form. A company token is looked up by its field name,
// which serves both to find its width and to read its column.
QList<OverprintLine> ReturnOverprintLines(bool form401, const QVariantMap& record, const QDate& filingDate)
{
    const ResultSet sys = Query(SysDatabase().get(), syspar::kTable)
                              .select({syspar::kUnicode, syspar::kCmpname, syspar::kTaxnum, syspar::kAddr,
                                       syspar::kChairman})
                              .limit(1)
                              .exec();
    // The company fields the tokens name, and their widths on the form.
    const QHash<QString, int> widths{{syspar::kUnicode, 20}, {syspar::kCmpname, 60}, {syspar::kTaxnum, 9},
                                     {syspar::kAddr, 60},    {syspar::kChairman, 20}};
    // The period key gives M1 from its first two characters and M2 from its last two.
    const QString key = record.value(tax40::kX40No).toString().trimmed();
    // This one flag decides between the REFUND and the NOREFUND line, so exactly one of the pair
    // carries its mark.
    const bool refund = record.value(tax40::box(129)).toBool();
    // A field that the record lacks reads as 0, so an incomplete record still yields every line.
    const auto value = [&](const QString& f) { return record.value(f).toDouble(); };
    // Two is a minimum width: 3 becomes "03", while a year of three digits such as 101 keeps all
    // of them.
    const auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };

    QList<OverprintLine> out;
    // Appends one line for each spec, in table order, even when its text is empty. The result
    // therefore has as many lines as the table has entries.
    const auto build = [&](const Spec* specs, int n) {
        for (int i = 0; i < n; ++i) {
            const Spec& s = specs[i];
            QString text;
            // Stays true unless a REFUND or NOREFUND token says otherwise, so ordinary lines need
            // no marker.
            bool shown = true;
            // An empty token string gives no parts here, and the label is returned with an empty
            // text. The order of the tests below matters little for names, because the prefixes b
            // and c are compared by case and so do not catch CMPNAME or CHAIRMAN.
            for (const QString& t : QString::fromLatin1(s.tokens).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool isNumber = false;
                // A token that is a plain number always means that many blanks, so a digit cannot
                // be printed by writing it as a token. "143 b101" gives 143 blanks and then box
                // 101 as an amount.
                const int blanks = t.toInt(&isNumber);
                if (isNumber)
                    text += QString(blanks, QLatin1Char(' '));
                else if (t.startsWith(QLatin1Char('b')))
                    text += FormatAmountWidth(13, true, false, value(tax40::box(t.mid(1).toInt())));
                else if (t.startsWith(QLatin1Char('c'))) {
                    // "c123/13" splits into box 123 and width 13, so a count of 42 is printed as
                    // eleven blanks and "42".
                    const QStringList p = t.mid(1).split(QLatin1Char('/'));
                    // The cast drops any fraction. rightJustified does not cut a number longer
                    // than its width, so such a number would push the rest of the line to the
                    // right.
                    text += QString::number(qint64(value(tax40::box(p[0].toInt())))).rightJustified(p[1].toInt());
                } else if (t == QLatin1String("n10"))
                    text += FormatAmountWidth(10, false, false, value(tax40::kX401New1));
                else if (t == QLatin1String("n13"))
                    text += FormatAmountWidth(13, true, false, value(tax40::kX401New1));
                else if (widths.contains(t))
                    text += DbcsPadRight(sys.isEmpty() ? QString() : sys.value(0, t).toString().trimmed(), widths.value(t));
                else if (t == QLatin1String("Y"))
                    text += QString::number(CalendarYear(CurrentYear));
                else if (t == QLatin1String("M1"))
                    text += key.left(2);
                else if (t == QLatin1String("M2"))
                    text += key.right(2);
                else if (t == QLatin1String("DASH"))
                    text += QStringLiteral("  -  ");
                else if (t == QLatin1String("D"))
                    text += two(CalendarYear(filingDate.year())) + QStringLiteral("   ") + two(filingDate.month())
                        + QStringLiteral("   ") + two(filingDate.day());
                else if (t == QLatin1String("REFUND"))
                    shown = refund;
                else if (t == QLatin1String("NOREFUND"))
                    shown = !refund;
                else
                    text += t;
            }
            // A line that is not shown is still appended, with its text emptied, so both outcomes
            // return the same names in the same order. With a refund on the 401 form, lbLine15_1
            // holds 31 blanks and "*" while lbLine16_1 is empty.
            out.append({QString::fromLatin1(s.name), s.top, s.left, shown ? text : QString()});
        }
    };
    // The table sizes are taken from the arrays themselves, so a new entry needs no count to be
    // adjusted.
    if (form401)
        build(k401, int(std::size(k401)));
    else
        build(k403, int(std::size(k403)));
    return out;
}

} // namespace qw
