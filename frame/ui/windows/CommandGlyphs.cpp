/*
 * Paints the program's pictures with QPainter instead of loading image files. Each picture starts
 * as a transparent pixmap, mostly gets a rounded gradient tile from drawTile in a colour chosen by
 * number or group, and then white text on top. Later strokes cover earlier ones, so the order of
 * the drawing calls is part of the result.
 */
#include "frame/ui/windows/CommandGlyphs.h"

#include "frame/shell/CommandTable.h"
#include "frame/session/ToolBoxStore.h"

#include <QApplication>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace qw {

namespace {

// The first character worth showing of a caption.
QString keyCharacter(const QString& caption)
{
    // Blanks and punctuation at the front are skipped, so "(A) x" gives "A". Characters above
    // 0x2E80, where the CJK blocks lie, pass without the letter test.
    for (const QChar c : caption)
        if (c.unicode() > 0x2E80 || c.isLetterOrNumber())
            return QString(c);
    return QStringLiteral("?");
}

QFont tileFont(int pixelSize, bool bold)
{
    // The families are tried in order, so a system without the first can still show Chinese
    // characters. The size is in pixels, not points, because the text must fit a pixmap of fixed
    // size.
    QFont f;
    f.setFamilies({QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("SimSun")});
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// The gradient runs from the top left corner to the bottom right. A lit tile is brighter at both
// ends and has a paler outline; the corner radii are a sixth of the sides, about 4.8 for a
// 29-pixel tile.
void drawTile(QPainter& p, const QRectF& r, const QColor& base, bool lit)
{
    QLinearGradient g(r.topLeft(), r.bottomRight());
    g.setColorAt(0, lit ? base.lighter(150) : base.lighter(120));
    g.setColorAt(1, lit ? base : base.darker(130));
    QPainterPath path;
    path.addRoundedRect(r, r.width() / 6, r.height() / 6);
    p.fillPath(path, g);
    p.setPen(QPen(base.darker(lit ? 110 : 160), 1));
    p.drawPath(path);
}

} // namespace

// The tests run in rising order, and each open upper bound relies on the ones before it: 15 fails
// the first range and is caught by `<= 20`. Moving `<= 37` up would swallow the lower groups. A
// number no test names, such as 100, gets the last colour.
QColor FunctionTileColor(int number)
{
    // One colour per range of the menu the functions come from.
    if (number <= 0)
        return QColor(160, 160, 160);
    if (number <= 9 || (number >= 52 && number <= 65) || number == 155 || number == 190)
        return QColor(40, 110, 170);       // routine
    if (number <= 20 || number == 38 || number == 39 || number == 151 || number == 152 || number == 188
        || number == 189)
        return QColor(60, 140, 80);        // base files
    if (number <= 26 || (number >= 70 && number <= 85) || number == 154 || number == 191 || number == 192)
        return QColor(170, 110, 30);       // general reports
    if (number <= 37 || (number >= 140 && number <= 141) || number == 47 || number == 48)
        return QColor(120, 70, 150);       // extensions
    if ((number >= 40 && number <= 46) || (number >= 49 && number <= 51) || (number >= 66 && number <= 69)
        || number == 186 || number == 187)
        return QColor(150, 60, 60);        // system
    return QColor(30, 130, 130);           // analysis
}

QPixmap BuiltInFunctionGlyph(int number)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres the one-pixel outline on whole pixels: at 1.5 it covers exactly
    // 1 to 2 and stays sharp.
    const QRectF r(1.5, 1.5, 29, 29);
    if (number == 0) {
        // The empty tool box: a dashed frame with a plus.
        p.setPen(QPen(QColor(110, 110, 110), 1.5, Qt::DashLine));
        p.drawRoundedRect(r, 5, 5);
        p.setPen(QPen(QColor(110, 110, 110), 3));
        p.drawLine(QPointF(16, 9), QPointF(16, 23));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
        return pm;
    }
    // A number without a picture of its own leaves row null, and so gets the grey tile with only
    // its number.
    const CommandRow* row = HasBuiltInGlyph(number) ? FunctionCommand(number) : nullptr;
    drawTile(p, r, row ? FunctionTileColor(number) : QColor(150, 150, 150), false);
    p.setPen(Qt::white);
    if (row) {
        p.setFont(tileFont(18, true));
        p.drawText(QRectF(0, 0, 32, 26), Qt::AlignCenter, keyCharacter(CommandHint(*row)));
    }
    // The number's box starts at 21, overlapping the character's box that ends at 26, but sits at
    // the right edge in a small font.
    p.setFont(tileFont(8, false));
    p.drawText(QRectF(0, 21, 31, 10), Qt::AlignRight | Qt::AlignVCenter, QString::number(number));
    return pm;
}

QIcon ApplicationIconPicture()
{
    // An icon already set on the application wins; the drawn tile is only the fallback.
    const QIcon app = QApplication::windowIcon();
    if (!app.isNull())
        return app;
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    drawTile(p, QRectF(1.5, 1.5, 29, 29), QColor(0, 128, 128), false);
    p.setPen(Qt::white);
    p.setFont(tileFont(18, true));
    p.drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("栖"));
    return QIcon(pm);
}

QPixmap GuidePicture(const QString& caption, int group, int size, bool hover)
{
    static const QColor groupColors[] = {{40, 110, 170}, {170, 110, 30}, {150, 80, 40}, {60, 140, 80},
                                         {120, 70, 150}, {90, 90, 150},  {30, 130, 130}, {130, 120, 40},
                                         {150, 60, 90},  {110, 110, 110}, {60, 100, 140}, {150, 60, 60}};
    // Groups count from 1, the table from 0. Values out of range are clamped: group 0 takes the
    // first colour, group 15 the twelfth.
    const QColor base = groupColors[qBound(1, group, 12) - 1];
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The margin grows with the picture: at size 48 it is 4 and the tile 40 wide, which lets the
    // hover disc show past the tile's sides.
    const qreal m = size / 12.0;
    const QRectF r(m, m, size - 2 * m, size - 2 * m);
    // The disc is painted before the tile so that it glows from behind it.
    if (hover) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 138, 160));
        p.drawEllipse(QRectF(0, 0, size, size));
    }
    drawTile(p, r, base, hover);
    // A sheet of paper with lines, and the caption's first character.
    const QRectF sheet(r.left() + r.width() * 0.18, r.top() + r.height() * 0.14, r.width() * 0.5, r.height() * 0.62);
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.setBrush(QColor(250, 250, 245));
    p.drawRect(sheet);
    p.setPen(QPen(base.darker(120), 1));
    // Four lines at fifths of the height, so none falls on the sheet's edge.
    for (int i = 1; i <= 4; ++i) {
        const qreal y = sheet.top() + sheet.height() * i / 5.0;
        p.drawLine(QPointF(sheet.left() + 3, y), QPointF(sheet.right() - 3, y));
    }
    // The character overlaps the sheet's lower right part, so it is drawn last.
    p.setPen(Qt::white);
    p.setFont(tileFont(int(size * 0.34), true));
    p.drawText(QRectF(r.left() + r.width() * 0.45, r.top() + r.height() * 0.45, r.width() * 0.55, r.height() * 0.55),
               Qt::AlignCenter, keyCharacter(caption));
    return pm;
}

} // namespace qw
