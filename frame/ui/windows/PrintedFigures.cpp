#include "frame/ui/windows/PrintedFigures.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRegularExpression>

#include <cmath>

namespace qw {

namespace {

double textWidth(const QFont& font, const QString& text, const QPaintDevice* device)
{
    // QFontMetricsF takes a non-const device only to read its resolution.
    const QFontMetricsF fm = device ? QFontMetricsF(font, const_cast<QPaintDevice*>(device)) : QFontMetricsF(font);
    return fm.horizontalAdvance(text);
}

} // namespace

bool IsFigureText(const QString& text)
{
    static const QRegularExpression figure(
        QStringLiteral("^\\s*[-+(]?\\s*\\d[\\d,]*(\\.\\d*)?\\s*[-)%]?\\s*$|^\\s*[-+(]?\\s*\\.\\d+\\s*[-)%]?\\s*$"));
    return figure.match(text).hasMatch();
}

QFont FontFittingWidth(const QFont& font, const QString& text, double width, const QPaintDevice* device)
{
    if (text.isEmpty() || width <= 0)
        return font;
    double wide = textWidth(font, text, device);
    if (wide <= width)
        return font;
    QFont f = font;
    const bool pixels = font.pixelSize() > 0;
    double size = pixels ? font.pixelSize() : font.pointSizeF();
    // Glyph widths do not scale quite in proportion at small sizes (hinting,
    // whole pixels): a step or two more at most.
    for (int tries = 0; tries < 8 && wide > width && size > 1; ++tries) {
        double next = size * width / wide;
        next = pixels ? std::floor(next) : std::floor(next * 100.0) / 100.0;
        if (next >= size)
            next = size - (pixels ? 1.0 : 0.25);
        size = std::max(1.0, next);
        if (pixels)
            f.setPixelSize(int(size));
        else
            f.setPointSizeF(size);
        wide = textWidth(f, text, device);
    }
    return f;
}

} // namespace qw
