/*
 * Turns a number into text by a display pattern. FormatFloat splits the pattern into sections,
 * chooses one by the sign of the value, and hands it with the magnitude to formatSection. That
 * counts the digit places, has roundedDigits produce decimal digits as text, and then fits, groups
 * and surrounds them with the section's literal text. The minus sign is added last, because only
 * the rounded digits show whether anything but zero is left.
 */
#include "frame/rules/FormatFloat.h"

#include <QStringList>
#include <cmath>

namespace qw {

namespace {

// Splits a pattern at ";" outside quotes.
QStringList sections(const QString& pattern)
{
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : pattern) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            // Quotes stay in the piece, since formatSection needs them to tell literal text from
            // digit places.
            cur += c;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            cur += c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // The last piece is added even when empty, so the list has at least one entry and FormatFloat
    // may read secs[0] unchecked.
    out << cur;
    return out;
}

// Rounds a non-negative value to `decimals` places, halves away from zero.
void roundedDigits(double x, int decimals, QString& intPart, QString& fracPart)
{
    // The value's fifteen significant digits absorb the binary representation
    // error (1.005 is stored as 1.00499999...); the first digit dropped from
    // them then decides, once: 0.124996 is 0.12 at two places, never 0.125
    // rounded again.
    const QString e = QString::number(x, 'e', 14);   // d.dddddddddddddde[+-]xx
    const int ePos = int(e.indexOf(QLatin1Char('e')));
    bool ok = false;
    const int exponent = ePos > 0 ? e.mid(ePos + 1).toInt(&ok) : 0;
    if (ePos < 2 || !ok) {
        // Not a number of digits (FormatFloat keeps NaN and infinities away).
        intPart = QStringLiteral("0");
        fracPart = QString(decimals, QLatin1Char('0'));
        return;
    }
    // Drops the point: 123.45 is written as 1.23450000000000e+02, which gives fifteen digits
    // beginning 12345 and, with exponent 2, three digits before the point.
    const QString mantissa = e.left(1) + e.mid(2, ePos - 2);
    // The digits of x at fixed point: intDigits before the point, the rest after.
    const int intDigits = exponent + 1;
    QString ip, fp;
    // For 0.05 the exponent is -2 and intDigits -1, so one zero goes before the mantissa and fp
    // begins "05".
    if (intDigits <= 0) {
        ip = QStringLiteral("0");
        fp = QString(-intDigits, QLatin1Char('0')) + mantissa;
    } else if (intDigits >= mantissa.size()) {
        // Places beyond the fifteen significant digits are filled with zeros.
        ip = mantissa + QString(intDigits - mantissa.size(), QLatin1Char('0'));
    } else {
        ip = mantissa.left(intDigits);
        fp = mantissa.mid(intDigits);
    }
    // Makes fp at least one digit longer than the places shown, because the rounding below reads
    // the digit at index decimals.
    if (fp.size() <= decimals)
        fp += QString(decimals + 1 - fp.size(), QLatin1Char('0'));
    QString digits = ip + fp.left(decimals);
    if (fp.at(decimals).digitValue() >= 5) {
        // Carries through the nines from the right. 9.996 at two places has the digits 999 and a
        // dropped 6; they become 000, the carry runs off the front, and the added 1 gives 1000,
        // that is 10.00.
        int i = int(digits.size()) - 1;
        for (; i >= 0; --i) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend(QLatin1Char('1'));
    }
    // Splits by counting from the right, as a carry may have lengthened the integer part.
    intPart = digits.left(digits.size() - decimals);
    fracPart = digits.right(decimals);
    while (intPart.size() > 1 && intPart.startsWith(QLatin1Char('0')))
        intPart.remove(0, 1);
    if (intPart.isEmpty())
        intPart = QStringLiteral("0");
}

QString formatSection(const QString& pat, double absValue, bool negativeSign)
{
    // Find the numeric part of the pattern: from the first 0/#/,/. to the last.
    int first = -1, last = -1;
    QChar quote;
    for (int i = 0; i < pat.size(); ++i) {
        const QChar c = pat[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char(',') || c == QLatin1Char('.')) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    auto literal = [](const QString& s) {
        QString out;
        QChar q;
        for (const QChar c : s) {
            if (!q.isNull()) {
                if (c == q)
                    q = QChar();
                else
                    out += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                q = c;
            } else {
                out += c;
            }
        }
        return out;
    };
    // A section without digit places shows its text alone, with neither digits nor sign.
    if (first < 0)
        return literal(pat);

    const QString num = pat.mid(first, last - first + 1);
    const int dot = num.indexOf(QLatin1Char('.'));
    const QString ipat = dot < 0 ? num : num.left(dot);
    const QString fpat = dot < 0 ? QString() : num.mid(dot + 1);
    // A comma anywhere in the integer part turns on grouping by threes; where it stands does not
    // matter.
    const bool thousands = ipat.contains(QLatin1Char(','));
    int minInt = 0;
    for (const QChar c : ipat)
        if (c == QLatin1Char('0'))
            ++minInt;
    int maxFrac = 0, minFrac = 0;
    for (int i = 0; i < fpat.size(); ++i) {
        if (fpat[i] == QLatin1Char('0')) {
            ++maxFrac;
            // The last 0 sets the least number of decimals, so a # before it is shown too. "0.0#"
            // gives 2.5 and 2.25, while "0.#0" gives 2.50.
            minFrac = maxFrac;
        } else if (fpat[i] == QLatin1Char('#')) {
            ++maxFrac;
        }
    }
    QString ip, fp;
    roundedDigits(absValue, maxFrac, ip, fp);
    while (fp.size() > minFrac && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);
    // Without a 0 in the integer part a lone zero is dropped: "#.##" shows 0.5 as ".5" and zero as
    // an empty text.
    if (ip == QLatin1String("0") && minInt == 0)
        ip.clear();
    while (ip.size() < minInt)
        ip.prepend(QLatin1Char('0'));
    // Runs after the zero padding, so added zeros are grouped too: "0,000" shows 12 as "0,012".
    if (thousands) {
        QString g;
        int n = 0;
        for (int i = ip.size() - 1; i >= 0; --i) {
            g.prepend(ip[i]);
            if (++n % 3 == 0 && i > 0)
                g.prepend(QLatin1Char(','));
        }
        ip = g;
    }
    QString body = ip;
    if (!fp.isEmpty())
        body += QLatin1Char('.') + fp;
    // Judged on the rounded digits: -0.001 under "0.00" shows "0.00" without a minus.
    const bool allZero = [&] {
        for (const QChar c : body)
            if (c.isDigit() && c != QLatin1Char('0'))
                return false;
        return true;
    }();
    if (negativeSign && !allZero)
        body.prepend(QLatin1Char('-'));
    return literal(pat.left(first)) + body + literal(pat.mid(last + 1));
}

} // namespace

QString FormatFloat(const QString& pattern, double value)
{
    // No pattern makes digits of NaN or an infinity; shown as such, never as 0.
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN") : value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (pattern.isEmpty())
        return QString::number(value, 'g', 15);
    const QStringList secs = sections(pattern);
    // Tests the value before rounding, so 0.001 does not take the zero section even where the
    // first one shows it as 0.00.
    if (value == 0.0 && secs.size() >= 3 && !secs[2].isEmpty())
        return formatSection(secs[2], 0.0, false);
    // The negative section gets the magnitude and no sign, and must mark negatives itself:
    // "0.00;(0.00)" shows -5 as "(5.00)". If it is empty or absent, the first section is used with
    // a minus.
    if (value < 0 && secs.size() >= 2 && !secs[1].isEmpty())
        return formatSection(secs[1], -value, false);
    return formatSection(secs[0], std::fabs(value), value < 0);
}

} // namespace qw
