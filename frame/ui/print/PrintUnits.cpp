/*
 * Converts lengths, font sizes and colours between the units of print settings, layouts and layout
 * files. The whole-number length conversions end in RoundHalfEven, while Cm4 does its own rounding
 * into a 64-bit count of ten-thousandths. LayoutPixelFont takes its size from FontPixelSize, so
 * both always agree.
 */
#include "frame/ui/print/PrintUnits.h"

#include <cmath>

namespace qw {

int RoundHalfEven(double v)
{
    const double r = std::nearbyint(v);   // the default rounding mode: ties to even
    // nearbyint follows the current mode; make sure of ties-to-even anyway.
    const double fl = std::floor(v);
    const double diff = v - fl;
    // 2.5 has the even floor 2 and gives 2; 3.5 has the odd floor 3 and gives 4.
    if (diff == 0.5)
        return int(std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0);
    return int(r);
}

Cm4& Cm4::operator=(double cm)
{
    if (!std::isfinite(cm))
        cm = 0;
    const double scaled = cm * 10000.0;
    const double fl = std::floor(scaled);
    const double diff = scaled - fl;
    double r;
    // The product seldom hits .5 exactly in binary, hence the tolerance: 1.00005 cm scales to
    // about 10000.5 and is stored as 10000.
    if (std::fabs(diff - 0.5) < 1e-9)
        r = std::fmod(fl, 2.0) == 0.0 ? fl : fl + 1.0;
    else
        r = std::round(scaled);
    m_v = qint64(r);
    return *this;
}

int CmToTenthMm(double cm) { return RoundHalfEven(cm * 100.0); }
double TenthMmToCm(int tenths) { return tenths / 100.0; }
int CmToTwips(double cm) { return RoundHalfEven(cm / 2.54 * 1440.0); }
int MmToPixels(double mm) { return RoundHalfEven(mm / 25.4 * kScreenDpi); }

int FontPixelSize(const QFont& f)
{
    if (f.pixelSize() > 0)
        return f.pixelSize();
    const double pt = f.pointSizeF() > 0 ? f.pointSizeF() : 9.0;
    // 9 pt gives 9 * 96 / 72 = 12 pixels.
    return qMax(1, RoundHalfEven(pt * kScreenDpi / 72.0));
}

QFont LayoutPixelFont(const QFont& f)
{
    QFont out(f);
    out.setPixelSize(FontPixelSize(f));
    QStringList fams = f.families();
    if (fams.isEmpty())
        fams << f.family();
    for (const QString& extra : {QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")})
        if (!fams.contains(extra))
            fams << extra;
    out.setFamilies(fams);
    return out;
}

int ColorToInt(const QColor& c)
{
    return int(quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16));
}

QColor IntToColor(int v)
{
    if (v < 0)   // a system colour named in a layout file: for text that is black
        return QColor(Qt::black);
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

} // namespace qw
