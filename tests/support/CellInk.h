#pragma once
// How a grid cell is drawn on the screen: its red pixels, and the longest
// run of them along one pixel row, which only an underline (or a rule drawn
// under the cell) makes; the strokes of digits stay a few pixels long. And
// where a column's title stands in its head.
#include "frame/ui/windows/WorkTableModel.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QImage>
#include <QModelIndex>
#include <QPair>
#include <QPixmap>
#include <QTableView>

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

// Where a head's title stands, as drawn: the blank left of its ink and the
// blank right of it, in the title's row (under a group title, the lower one).
// The section must be in sight.
inline QPair<int, int> titleMargins(QHeaderView* head, int section)
{
    const QImage img = head->grab().toImage();
    const bool grouped =
        !head->model()->headerData(section, Qt::Horizontal, qw::WorkTableModel::GroupRole).toString().isEmpty();
    // Inside the section's lines.
    const int left = head->sectionViewportPosition(section) + 3;
    const int right = head->sectionViewportPosition(section) + head->sectionSize(section) - 4;
    int first = right + 1, last = left - 1;
    for (int y = grouped ? img.height() / 2 + 2 : 2; y < img.height() - 2; ++y)
        for (int x = left; x <= right; ++x)
            if (const QRgb p = img.pixel(x, y); qAlpha(p) > 128 && qGray(p) < 96) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first - left, right - last};
}

// Where each shown column's title stands, left to right: "L" at the left,
// "R" at the right, "C" centred (or filling its head), "-" no title drawn.
inline QString titleSides(QTableView* grid)
{
    QHeaderView* head = grid->horizontalHeader();
    QString sides;
    for (int v = 0; v < head->count(); ++v) {
        const int c = head->logicalIndex(v);
        if (head->isSectionHidden(c))
            continue;
        if (grid->model()->rowCount() > 0)
            grid->scrollTo(grid->model()->index(0, c));
        else
            head->setOffsetToSectionPosition(v);
        const auto [blankLeft, blankRight] = titleMargins(head, c);
        if (blankLeft + blankRight >= head->sectionSize(c) - 8)
            sides += QLatin1Char('-');
        else if (blankLeft - blankRight > 3)
            sides += QLatin1Char('R');
        else if (blankRight - blankLeft > 3)
            sides += QLatin1Char('L');
        else
            sides += QLatin1Char('C');
    }
    return sides;
}

} // namespace qwtest
