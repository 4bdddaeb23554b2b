/*
 * Keeps the code lists of both invoice registers as texts whose first character is the code, and
 * builds the voucher line descriptions from them. Stored codes become texts through textOfCode,
 * and typed or chosen texts become codes through CodeOfListText, so a code is known here once its
 * text stands in a list. TaxDescription and TaxTransferDescription both start with head(), which
 * fills columns 1 to 21, and differ in what they put into 22 to 29 and in whether a column 31
 * follows. Each list is a function-local static, built on the first call and handed out by
 * reference.
 */
#include "tax/TaxCodes.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"

namespace qw {

const QStringList& TaxKindTexts()
{
    static const QStringList l{QStringLiteral("1 :应  税"), QStringLiteral("2 :零税率"), QStringLiteral("3 :免  税"),
                               QStringLiteral("4 :废  票(作  废)"), QStringLiteral("5 :空  白(没开出)")};
    return l;
}

const QStringList& OutputFormatTexts()
{
    static const QStringList l{
        QStringLiteral("1 :三联式,电子计算机统一发票"), QStringLiteral("2 :二联式,二联式收银机统一发票"),
        QStringLiteral("3 :三联式销货退回或折让证明单"), QStringLiteral("4 :二联式销货退回或折让证明单"),
        QStringLiteral("5 :三联式收银机统一发票"),       QStringLiteral("6 :销项免用发票"),
        QStringLiteral("7 :特种税额销项凭证"),           QStringLiteral("8 :特种税额销货退回或折让证明单")};
    return l;
}

const QStringList& InputFormatTexts()
{
    static const QStringList l{
        QStringLiteral("1 :三联式,电子计算机统一发票"), QStringLiteral("2 :载有税额之其他凭证(含二联收)"),
        QStringLiteral("3 :三联式进货退出或折让证明单"), QStringLiteral("4 :二联式进货退出或折让证明单"),
        QStringLiteral("5 :进项三联式收银机统一发票"),   QStringLiteral("6 :汇总税额伍佰元下之进项三联式"),
        QStringLiteral("7 :汇总伍佰元下凭证(含二联收)"), QStringLiteral("8 :海关代徵营业税缴纳证"),
        QStringLiteral("9 :海关退还溢缴营业税申报单")};
    return l;
}

const QStringList& DeductionTexts()
{
    static const QStringList l{QStringLiteral("Y :可抵税-进货及费用"), QStringLiteral("N :不可抵税-进货及费用"),
                               QStringLiteral("F :可抵税-固定资产"), QStringLiteral("G :不可抵税-固定资产"),
                               QStringLiteral("5 :空白(销项或不可抵扣进项凭证)")};
    return l;
}

const QStringList& CustomsWayTexts()
{
    static const QStringList l{QStringLiteral("0.进项,销退或折让及非适用零税率之销项凭证"),
                               QStringLiteral("1.适用零税率非经海关出口应附证明文件之销项"),
                               QStringLiteral("2.适用零税率经海关出口应附证明文件之销项")};
    return l;
}

namespace {

QString textOfCode(const QStringList& texts, const QString& code)
{
    const QString c = code.trimmed();
    // An empty code has to stop here: every text starts with an empty string, so the loop would
    // return the first entry.
    if (c.size() != 1)
        return QString();
    for (const QString& t : texts)
        if (t.startsWith(c))
            return t;
    return QString();
}

} // namespace

QString TaxKindWord(const QString& code)
{
    const QString t = textOfCode(TaxKindTexts(), code);
    // In "1 :应  税" the colon is at index 2, so the word is the character at index 3, "应". The kind
    // texts must keep this half-width colon with the word directly behind it.
    const int colon = t.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : t.mid(colon + 1, 1);
}

QString OutputFormatText(const QString& code)
{
    // "A" is not in the output list, so without this case it would come back as an unknown code,
    // unchanged.
    if (code.trimmed() == QLatin1String("A"))
        return QStringLiteral("零税率不开发票");
    const QString t = textOfCode(OutputFormatTexts(), code);
    return t.isEmpty() ? code : t;
}

QString InputFormatText(const QString& code)
{
    const QString t = textOfCode(InputFormatTexts(), code);
    return t.isEmpty() ? code : t;
}

QString TaxKindText(const QString& code)
{
    const QString t = textOfCode(TaxKindTexts(), code);
    return t.isEmpty() ? code : t;
}

QString DeductionText(const QString& code) { return textOfCode(DeductionTexts(), code); }

QString CodeOfListText(const QStringList& texts, const QString& text)
{
    const QString s = text.trimmed();
    if (s.isEmpty())
        return QString();
    // With the output formats, "3" or the whole third text gives "3", while part of a text, such
    // as "3 :三", gives an empty string.
    for (const QString& t : texts)
        if (t == s || (s.size() == 1 && t.startsWith(s)))
            return t.left(1);
    return QString();
}

bool IsReturnFormat(const QString& code)
{
    const QString c = code.trimmed();
    return c == QLatin1String("3") || c == QLatin1String("4");
}

namespace {

// An invoice row of either register: they name these fields alike.
QString head(const QVariantMap& inv)
{
    const QString format = inv.value(taxou::kFormat).toString().trimmed();
    // The widths 10 + 2 + 1 + 8 make 21 columns, so what the callers append starts at column 22.
    // BuildVoucherTaxSummary finds a voucher line again by the first ten.
    return DbcsFit(inv.value(taxou::kTaxNo).toString().trimmed(), 10)
         + DbcsFit(TaxKindWord(inv.value(taxou::kTaxtype).toString()), 2) + DbcsFit(format, 1)
         + DbcsFit(inv.value(taxou::kSbjAb).toString().trimmed(), 8);
}

double total(const QVariantMap& inv)
{
    return inv.value(taxou::kStot).toDouble() + inv.value(taxou::kTax).toDouble();
}

} // namespace

QString TaxDescription(const QVariantMap& inv, bool output)
{
    const QString format = inv.value(taxou::kFormat).toString().trimmed();
    QString tail;
    if (output && format == QLatin1String("2")) {
        const QString t = FormatAmount(AmountDecimals, false, false, total(inv));
        // A total wider than 8 columns would push the closing "Y" out of column 30, so asterisks
        // take its place.
        tail = DbcsWidth(t) > 8 ? QStringLiteral("********") : PadLeft(t, 8);
    } else if (!output && (format == QLatin1String("2") || format == QLatin1String("7"))) {
        // Amount and tax together without decimals: 1000 and 50 give "1050" behind four blanks.
        tail = QString::asprintf("%8.0f", total(inv));
    } else {
        tail = DbcsFit(inv.value(taxou::kUnicode).toString().trimmed(), 8);
    }
    return head(inv) + tail + QLatin1Char('Y');
}

QString TaxTransferDescription(const QVariantMap& inv, bool output)
{
    const QString format = inv.value(taxou::kFormat).toString().trimmed();
    // The unified number is padded so that the deduction flag stays in 30.
    const QString middle = format == QLatin1String("1") || format == QLatin1String("5")
                               ? DbcsFit(inv.value(taxou::kUnicode).toString().trimmed(), 8)
                               : FormatAmountWidth(8, false, false, total(inv));
    return head(inv) + middle + QLatin1Char('Y')
         + (output ? QStringLiteral("Y") : DbcsFit(inv.value(taxin::kDiscNo).toString().trimmed(), 1));
}

} // namespace qw
