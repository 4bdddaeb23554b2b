#pragma once
// How a grid cell is drawn on the screen: its red pixels, and the longest
// run of them along one pixel row, which only an underline (or a rule drawn
// under the cell) makes; the strokes of digits stay a few pixels long.
#include <QAbstractItemView>
#include <QImage>
#include <QModelIndex>
#include <QPixmap>

namespace qwtest {

struct CellInk {
    int redPixels = 0;
    int longestRedRun = 0;
};

inline bool isRed(QRgb p) { return qRed(p) > 170 && qGreen(p) < 110 && qBlue(p) < 110; }

// The cell as the view paints it now (scrolled into sight first).
inline CellInk cellInk(QAbstractItemView* view, const QModelIndex& cell)
{
    view->scrollTo(cell);
    const QImage img = view->viewport()->grab().toImage();
    const qreal ratio = img.devicePixelRatio();
    const QRect r = view->visualRect(cell);
    const QRect px(QPoint(int(r.left() * ratio), int(r.top() * ratio)),
                   QPoint(int(r.right() * ratio), int(r.bottom() * ratio)));
    CellInk ink;
    for (int y = px.top(); y <= px.bottom() && y < img.height(); ++y) {
        int run = 0;
        for (int x = px.left(); x <= px.right() && x < img.width(); ++x) {
            if (isRed(img.pixel(x, y))) {
                ++ink.redPixels;
                ink.longestRedRun = std::max(ink.longestRedRun, ++run);
            } else {
                run = 0;
            }
        }
    }
    return ink;
}

// Drawn red and underlined: an underline is longer than a digit is wide.
inline bool redUnderlined(const CellInk& ink) { return ink.longestRedRun >= 20; }

} // namespace qwtest
