/*
 * Paints a row of digit cells with one short text in each, inside a flat, sunken or blank border.
 * The texts come from two lists, one for the cells before the decimal point and one for those
 * after; they start as unit captions, and SetValue has them refilled from an amount. Setters store
 * a value and ask for a repaint, and those that affect the total width resize the widget first.
 * Painting takes the cell positions from geometry() and the texts from cellText().
 */
#include "frame/ui/windows/TccDollarLabel.h"

#include <QPainter>
#include <QPaintEvent>
#include <QPalette>

namespace qw {

TccDollarLabel::TccDollarLabel(QWidget* parent)
    : QWidget(parent),
      m_digitalSymbols(defaultDigitalSymbols()),
      m_decimalSymbols(defaultDecimalSymbols()),
      m_color(palette().color(QPalette::Base))
{
    resize(121, 25);
}

QStringList TccDollarLabel::defaultDigitalSymbols()
{
    // Entry 0 belongs to the units cell and each further entry to the next cell leftwards, so
    // entry 4 stands for 10^4 and entry 8 for 10^8.
    return {QStringLiteral("元"), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千"),
            QStringLiteral("萬"), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千"),
            QStringLiteral("億"), QStringLiteral("十"), QStringLiteral("百"), QStringLiteral("千"),
            QStringLiteral("萬")};
}

QStringList TccDollarLabel::defaultDecimalSymbols() { return {QStringLiteral("角"), QStringLiteral("分")}; }

void TccDollarLabel::SetValue(double amount)
{
    if (amount == m_value)
        return;
    m_value = amount;
    // The decimals in force now shape the lists; setDecimalNumber later only repaints, so set it
    // before the amount.
    AmountLabelSymbols(amount, m_decimals, m_digitalSymbols, m_decimalSymbols);
    update();
}

void TccDollarLabel::setBorderStyle(AmountBorder b)
{
    m_border = b;
    applyFixedWidth();
    update();
}

void TccDollarLabel::setCtl3D(bool on)
{
    m_ctl3d = on;
    applyFixedWidth();
    update();
}

void TccDollarLabel::setCellWidth(int w)
{
    m_cellWidth = w;
    applyFixedWidth();
    update();
}

void TccDollarLabel::setDigitalNumber(int n)
{
    // Keeps the decimals within the cells, so cellText never gets a negative integer part. To
    // shrink from 10 cells with 2 decimals to 1 cell, lower the decimals first.
    if (n < m_decimals || n > MaxAmountCells || n < 1)
        return;
    m_digits = n;
    applyFixedWidth();
    update();
}

void TccDollarLabel::setDecimalNumber(int d)
{
    if (d < 0 || d > m_digits)
        return;
    m_decimals = d;
    update();
}

void TccDollarLabel::setDecimalSeparatorColor(const QColor& c) { m_decimalColor = c; update(); }
void TccDollarLabel::setGridLineColor(const QColor& c) { m_gridColor = c; update(); }
void TccDollarLabel::setGridLineWidth(int w)
{
    m_lineWidth = std::max(w, 0);
    applyFixedWidth();
    update();
}
void TccDollarLabel::setKilobitSeparatorColor(const QColor& c) { m_kilobitColor = c; update(); }
void TccDollarLabel::setTextLayout(AmountTextLayout l) { m_layout = l; update(); }
void TccDollarLabel::setDigitalSymbols(const QStringList& s) { m_digitalSymbols = s; update(); }
void TccDollarLabel::setDecimalSymbols(const QStringList& s) { m_decimalSymbols = s; update(); }
void TccDollarLabel::setColor(const QColor& c) { m_color = c; update(); }

// The sunken border is two nested lines; no border still takes one pixel, painted in the
// background colour.
int TccDollarLabel::borderWidth() const { return (m_border == AmountBorder::Single && m_ctl3d) ? 2 : 1; }

void TccDollarLabel::applyFixedWidth()
{
    // With a negative cell width the cells share whatever width the widget has, so its size is
    // left alone.
    if (m_cellWidth < 0)
        return;
    resize(AmountGeometry::fixedWidth(m_digits, m_lineWidth, m_cellWidth) + 2 * borderWidth(), height());
}

// Hides QWidget::geometry(): positions here are cell offsets inside the border, and painting adds
// the border back.
AmountGeometry TccDollarLabel::geometry() const
{
    return AmountGeometry::compute(width() - 2 * borderWidth(), m_digits, m_lineWidth, m_cellWidth);
}

QString TccDollarLabel::cellText(int k) const
{
    const int intCells = m_digits - m_decimals;
    if (k < 0 || k >= m_digits)
        return {};
    if (k < intCells) {
        // The list runs from the units leftwards, cells from the left: with 10 cells and 2
        // decimals, cell 0 reads entry 7 and cell 7 entry 0.
        const int e = intCells - k - 1;
        return e < m_digitalSymbols.size() ? m_digitalSymbols.at(e) : QString();
    }
    const int j = k - intCells;
    return j < m_decimalSymbols.size() ? m_decimalSymbols.at(j) : QString();
}

void TccDollarLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    const int bw = borderWidth();
    if (m_border == AmountBorder::Single && m_ctl3d) {
        p.fillRect(rect(), m_color);
        // Sunken: outer gray/white, inner black/silver.
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, w - 1, 0);
        p.drawLine(0, 0, 0, h - 1);
        p.setPen(Qt::white);
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, 0, w - 1, h - 1);
        p.setPen(Qt::black);
        p.drawLine(1, 1, w - 2, 1);
        p.drawLine(1, 1, 1, h - 2);
        p.setPen(QColor(192, 192, 192));
        p.drawLine(1, h - 2, w - 2, h - 2);
        p.drawLine(w - 2, 1, w - 2, h - 2);
    } else {
        p.fillRect(rect(), m_color);
        p.setPen(m_border == AmountBorder::Single ? QColor(Qt::black) : m_color);
        p.drawRect(0, 0, w - 1, h - 1);
    }
    const AmountGeometry g = geometry();
    const int inner = h - 2 * bw;
    DrawAmountLines(p, QRect(bw, bw, w - 2 * bw, inner), g, m_decimals, {m_gridColor, m_kilobitColor, m_decimalColor});
    if (m_digitalSymbols.isEmpty() && m_decimalSymbols.isEmpty())
        return;
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    const QFontMetrics fm(font());
    const int y = bw + AmountTextTop(m_layout, inner, fm.height());
    for (int k = 0; k < m_digits; ++k) {
        const QString t = cellText(k);
        if (t.isEmpty())
            continue;
        const int cw = g.cellWidth(k);
        const int x = bw + g.cellLeft(k) + (cw - fm.horizontalAdvance(t)) / 2;
        // drawText takes the baseline, hence the ascent added to the top of the line.
        p.drawText(QPoint(x, y + fm.ascent()), t);
    }
}

} // namespace qw
