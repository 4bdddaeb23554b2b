/*
 * Draws the widgets of a print layout and offers one way to read and change their text, font
 * colour and kind. Panels, images and shapes paint themselves from their fields; imageRect and
 * drawShape take an origin, so the same geometry can be placed elsewhere than at the widget's own
 * corner. The grid keeps heights, widths and texts in vectors that must match in length, sizes
 * itself to their sums and leaves the drawing of cells to cellDrawer. The helper functions tell
 * elements apart with qobject_cast.
 */
#include "frame/ui/print/RpControls.h"

#include "frame/ui/print/PrintUnits.h"
#include "frame/ui/windows/CompanyPicture.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>

namespace qw {

TRpPanel::TRpPanel(QWidget* parent) : QFrame(parent), m_color(Qt::white) {}

void TRpPanel::setColor(const QColor& c)
{
    m_color = c;
    update();
}

void TRpPanel::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    // The fill comes first so that the frame drawn by QFrame stays on top.
    p.fillRect(rect(), m_color);
    QFrame::paintEvent(e);
}

TRpImage::TRpImage(QWidget* parent) : QWidget(parent) {}

// The flags are tried in the order proportional, stretch, center, and the first one set decides,
// except that center also aligns a proportional picture. With none set the picture keeps its size
// at the top left.
QRect TRpImage::imageRect(const QPoint& origin) const
{
    const QRect client(origin, size());
    if (picture.isNull())
        return QRect(origin, QSize(0, 0));
    if (proportional)
        return FitPicture(QSizeF(picture.size()), QRectF(client), center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter)
            .toRect();
    if (stretch)
        return client;
    const QSize ps = picture.size();
    // A 60 x 20 picture in a 100 x 40 element goes to (20, 10); one larger than the element gets a
    // negative offset and sticks out on both sides.
    if (center)
        return QRect(origin + QPoint((width() - ps.width()) / 2, (height() - ps.height()) / 2), ps);
    return QRect(origin, ps);
}

void TRpImage::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (!picture.isNull())
        p.drawPixmap(imageRect(QPoint(0, 0)), picture);
    if (marked) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        const QSize s = picture.isNull() ? size() : picture.size();
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, hence the
        // -1.
        p.drawRect(QRect(QPoint(0, 0), s).adjusted(0, 0, -1, -1));
    }
}

bool ShowCompanyPicture(TRpImage* image, const QList<QWidget*>& beside)
{
    if (!image)
        return false;
    const QImage img = CompanyPicture();
    image->picture = img.isNull() ? QPixmap() : QPixmap::fromImage(img);
    image->proportional = true;
    image->setEnabled(!image->picture.isNull());
    for (QWidget* w : beside) {
        if (!w)
            continue;
        // Where the layout put it, kept for the next page or run.
        QVariant designed = w->property("qwDesignedX");
        // Only the first call records x. Reading it again after a run without a picture would take
        // the moved position for the designed one.
        if (!designed.isValid()) {
            designed = w->x();
            w->setProperty("qwDesignedX", designed);
        }
        w->move(image->picture.isNull() ? image->x() : designed.toInt(), w->y());
    }
    return !image->picture.isNull();
}

TRpShape::TRpShape(QWidget* parent) : QWidget(parent) {}

void TRpShape::drawShape(QPainter& p, const QPoint& origin) const
{
    p.save();
    p.setPen(pen);
    p.setBrush(brush);
    QRect r(origin, size());
    // Handled before the pen inset below, which would leave a one-pixel side with no length.
    if (r.width() == 1 || r.height() == 1) {
        // A one-pixel shape is a line.
        p.drawLine(r.topLeft(), r.bottomRight());
        p.restore();
        return;
    }
    const int w = r.width(), h = r.height();
    if (kind == Square || kind == RoundSquare || kind == Circle) {
        const int s = qMin(w, h);
        // A 50 x 30 element gives a side of 30, moved 10 to the right.
        r = QRect(origin + QPoint((w - s) / 2, (h - s) / 2), QSize(s, s));
    }
    const int pw = qMax(1, pen.width());
    // Half the pen lies outside the path, so the path is pulled in: a 3-pixel pen on a width of 10
    // leaves a path of 7, and the stroke fills the 10 again.
    r.adjust(pw / 2, pw / 2, -(pw + 1) / 2, -(pw + 1) / 2);
    switch (kind) {
    case Rectangle:
    case Square:
        p.drawRect(r);
        break;
    case RoundRect:
    case RoundSquare: {
        const int c = qMin(r.width(), r.height()) / 4;
        p.drawRoundedRect(r, c, c);
        break;
    }
    case Ellipse:
    case Circle:
        p.drawEllipse(r);
        break;
    }
    p.restore();
}

void TRpShape::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    drawShape(p, QPoint(0, 0));
}

TRpGrid::TRpGrid(QWidget* parent) : QWidget(parent)
{
    setColCount(5);
    setRowCount(5);
    setFocusPolicy(Qt::StrongFocus);
}

void TRpGrid::setRowCount(int n)
{
    // m_rowHeights and m_cells must keep the same length, and each row of cells the column count,
    // since cell() checks only the counts before it indexes. Rows that stay keep their height and
    // texts; the texts of dropped rows are lost.
    n = qMax(0, n);
    m_rowHeights.resize(size_t(n), m_defaultRowHeight);
    m_cells.resize(size_t(n));
    for (auto& r : m_cells)
        r.resize(size_t(colCount()));
    if (m_curRow >= n)
        m_curRow = qMax(0, n - 1);
    updateSize();
}

void TRpGrid::setColCount(int n)
{
    n = qMax(0, n);
    m_colWidths.resize(size_t(n), m_defaultColWidth);
    for (auto& r : m_cells)
        r.resize(size_t(n));
    if (m_curCol >= n)
        m_curCol = qMax(0, n - 1);
    updateSize();
}

void TRpGrid::setDefaultRowHeight(int h)
{
    // Changing the default resizes every row: a layout file gives the default
    // first and then only the rows whose height differs.
    m_defaultRowHeight = qMax(1, h);
    for (int& rh : m_rowHeights)
        rh = m_defaultRowHeight;
    updateSize();
}

int TRpGrid::rowHeight(int row) const
{
    return row >= 0 && row < rowCount() ? m_rowHeights[size_t(row)] : 0;
}

void TRpGrid::setRowHeight(int row, int h)
{
    if (row >= 0 && row < rowCount()) {
        m_rowHeights[size_t(row)] = qMax(0, h);
        updateSize();
    }
}

int TRpGrid::colWidth(int col) const
{
    return col >= 0 && col < colCount() ? m_colWidths[size_t(col)] : 0;
}

void TRpGrid::setColWidth(int col, int w)
{
    if (col >= 0 && col < colCount()) {
        m_colWidths[size_t(col)] = qMax(0, w);
        updateSize();
    }
}

void TRpGrid::setGridLines(bool vert, bool horz)
{
    m_vertLines = vert;
    m_horzLines = horz;
    update();
}

QString TRpGrid::cell(int col, int row) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= colCount())
        return QString();
    return m_cells[size_t(row)][size_t(col)];
}

void TRpGrid::setCell(int col, int row, const QString& text)
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= colCount())
        return;
    m_cells[size_t(row)][size_t(col)] = text;
    update();
}

void TRpGrid::setColor(const QColor& c)
{
    m_color = c;
    update();
}

void TRpGrid::setFontColor(const QColor& c)
{
    m_fontColor = c;
    update();
}

void TRpGrid::setCurrentCell(int col, int row)
{
    // With no columns the upper bound becomes 0 instead of -1, which would lie below qBound's
    // lower bound.
    m_curCol = qBound(0, col, qMax(0, colCount() - 1));
    m_curRow = qBound(0, row, qMax(0, rowCount() - 1));
    update();
}

QSize TRpGrid::contentSize() const
{
    int w = 0, h = 0;
    // Only vertical lines add to the size. The 5 by 5 grid made by the constructor is 5 * (64 + 1)
    // = 325 wide and 5 * 16 = 80 high.
    for (int cw : m_colWidths)
        w += cw + (m_vertLines ? m_lineWidth : 0);
    for (int rh : m_rowHeights)
        h += rh;
    return QSize(w, h);
}

void TRpGrid::updateSize()
{
    const QSize s = contentSize();
    if (s != size())
        resize(qMax(s.width(), 1), qMax(s.height(), 1));
    update();
}

void TRpGrid::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // A cell drawer paints each cell itself, leaving what is no row as paper.
    if (!cellDrawer) {
        p.fillRect(rect(), m_color);
        return;
    }
    int y = 0;
    for (int r = 0; r < rowCount(); ++r) {
        int x = 0;
        for (int c = 0; c < colCount(); ++c) {
            // The same width rule as in contentSize and mousePressEvent; change them together, or
            // cells, clicks and widget size drift apart.
            const int w = colWidth(c) + (m_vertLines ? m_lineWidth : 0);
            cellDrawer(p, c, r, QRect(x, y, w, rowHeight(r)));
            x += w;
        }
        y += rowHeight(r);
    }
    if (sizingLine >= 0) {
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(sizingLine, 0, sizingLine, height());
    }
}

void TRpGrid::mousePressEvent(QMouseEvent* e)
{
    // Sums up widths, then heights, until the click lies inside; a click past the last column or
    // row leaves the current cell as it is.
    int x = 0;
    for (int c = 0; c < colCount(); ++c) {
        const int w = colWidth(c) + (m_vertLines ? m_lineWidth : 0);
        if (e->position().x() < x + w) {
            int y = 0;
            for (int r = 0; r < rowCount(); ++r) {
                const int h = rowHeight(r);
                if (e->position().y() < y + h) {
                    setCurrentCell(c, r);
                    break;
                }
                y += h;
            }
            break;
        }
        x += w;
    }
    QWidget::mousePressEvent(e);
}

void TCellProperty::LoadFromGrid(int col, int row)
{
    if (!Grid)
        return;
    Color = Grid->color();
    Font = Grid->font();
    FontColor = Grid->fontColor();
    // All four flags are bool references, so swapping two still compiles; the order is bottom,
    // top, right, left. Alignment, Printable and Picture are not refreshed here and keep their
    // last values.
    if (Grid->cellBorders)
        Grid->cellBorders(col, row, BottomLine, TopLine, RightLine, LeftLine);
}

RpKind KindOf(const QWidget* w)
{
    // A null widget fails every cast and comes out as Other.
    if (qobject_cast<const TRpGrid*>(w))
        return RpKind::Grid;
    if (qobject_cast<const QLabel*>(w))
        return RpKind::Label;
    if (qobject_cast<const QLineEdit*>(w))
        return RpKind::Edit;
    if (qobject_cast<const QPlainTextEdit*>(w))
        return RpKind::Memo;
    if (qobject_cast<const TRpImage*>(w))
        return RpKind::Image;
    if (qobject_cast<const TRpShape*>(w))
        return RpKind::Shape;
    if (qobject_cast<const TRpPanel*>(w))
        return RpKind::Panel;
    return RpKind::Other;
}

QString ElementText(const QWidget* w)
{
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    if (auto* m = qobject_cast<const QPlainTextEdit*>(w))
        return m->toPlainText();
    return QString();
}

void SetElementText(QWidget* w, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        m->setPlainText(text);
}

QColor ElementFontColor(const QWidget* w)
{
    // Labels paint their text with WindowText, edits and memos with Text. SetElementFontColor sets
    // both roles and so need not ask for the kind.
    return w->palette().color(QPalette::Active, qobject_cast<const QLabel*>(w) ? QPalette::WindowText : QPalette::Text);
}

void SetElementFontColor(QWidget* w, const QColor& c)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::WindowText, c);
    pal.setColor(QPalette::Text, c);
    w->setPalette(pal);
}

QList<QWidget*> ElementChildren(const QWidget* parent)
{
    QList<QWidget*> out;
    for (QObject* o : parent->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        // Unnamed widgets, such as those Qt makes inside a control, and separate windows are left
        // out.
        if (w && !w->objectName().isEmpty() && !w->isWindow())
            out << w;
    }
    return out;
}

} // namespace qw
