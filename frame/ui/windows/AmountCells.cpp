/*
 * Works out where the digit cells of an amount lie, what each shows and how typing changes the
 * amount. Geometry and line kinds depend on numbers passed in, and the cell texts on the formatted
 * amount. The typing class stores a magnitude, a sign and a caret cell; an editing key splits the
 * formatted magnitude into integer and decimal digits, changes one of them and has apply() build
 * the new magnitude. The number is right-aligned, so adding or removing an integer digit shifts
 * the digits to its left while the caret keeps a cell number.
 */
#include "frame/ui/windows/AmountCells.h"

#include "frame/rules/Amounts.h"

#include <QPainter>
#include <QRect>
#include <algorithm>
#include <cmath>

namespace qw {

// ---------------------------------------------------------------- geometry

AmountGeometry AmountGeometry::compute(int drawWidth, int cells, int lineWidth, int fixedCell)
{
    AmountGeometry g;
    g.count = std::max(cells, 1);
    g.lineWidth = std::max(lineWidth, 0);
    const int lines = (g.count - 1) * g.lineWidth;
    // A fixed cell width ignores the drawing width, so the cells may be narrower or wider than the
    // area.
    if (fixedCell >= 0) {
        g.cell = fixedCell;
        g.extra = 0;
    } else {
        // A width of 100 with 10 cells and 1-pixel lines leaves 91 for the cells: 9 each, and 1
        // extra for the first.
        g.cell = std::max(0, (drawWidth - lines) / g.count);
        g.extra = std::max(0, drawWidth - lines - g.count * g.cell);
    }
    return g;
}

int AmountGeometry::fixedWidth(int cells, int lineWidth, int fixedCell)
{
    return fixedCell * cells + (cells - 1) * lineWidth;
}

int AmountGeometry::cellAt(int x) const
{
    if (x < 0)
        return -1;
    if (x < cell + extra)
        return 0;
    // Taking off the extra pixels of the first cell makes the rest a regular grid. With cells of
    // 9, lines of 1 and 1 extra, x = 10 leaves remainder 9 and is a line, while x = 11 is the
    // start of cell 1. A step of 0 would divide by zero.
    const int step = cell + lineWidth;
    if (step <= 0)
        return -1;
    const int q = (x - extra) / step;
    const int r = (x - extra) % step;
    if (q >= count)
        return -1;
    return r < cell ? q : -1;
}

AmountLine AmountLineKind(int i, int cells, int decimals)
{
    const int intCells = cells - decimals;
    if (i == intCells)
        return AmountLine::Decimal;
    // With 10 cells and 2 decimals the decimal line is 8 and the thousands lines are 5 and 2.
    return (intCells - i) % 3 == 0 ? AmountLine::Kilobit : AmountLine::Grid;
}

void DrawAmountLines(QPainter& p, const QRect& area, const AmountGeometry& g, int decimals,
                     const AmountLineColors& colors)
{
    if (g.lineWidth <= 0)
        return;
    for (int i = 1; i < g.count; ++i) {
        const AmountLine kind = AmountLineKind(i, g.count, decimals);
        const QColor& c = kind == AmountLine::Decimal   ? colors.decimal
                          : kind == AmountLine::Kilobit ? colors.kilobit
                                                        : colors.grid;
        p.fillRect(area.left() + g.lineX(i), area.top(), g.lineWidth, area.height(), c);
    }
}

int AmountTextTop(AmountTextLayout layout, int areaHeight, int textHeight)
{
    switch (layout) {
    case AmountTextLayout::Top:
        return 0;
    case AmountTextLayout::Center:
        // A text of height 12 in an area of 20 starts at 5, one pixel below the exact middle.
        return (areaHeight - textHeight) / 2 + 1;
    case AmountTextLayout::Bottom:
        break;
    }
    return areaHeight - textHeight;
}

// ---------------------------------------------------------------- texts

QString AmountPattern(int decimals)
{
    return decimals > 0 ? QStringLiteral("0.") + QString(decimals, QLatin1Char('0')) : QStringLiteral("0");
}

QString AmountText(double value, int decimals) { return FormatAmount(decimals, false, false, value); }

AmountCellTexts AmountCellsFor(double value, int cells, int decimals, const AmountTextOptions& opt)
{
    AmountCellTexts out;
    const int n = cells;
    const int d = decimals;
    const int intCells = n - d;
    out.cells = QStringList(QList<QString>(n));
    // The test is for exact zero: 0.001 with 2 decimals is not left empty, although its digits are
    // zeros.
    if (opt.zeroEmpty && value == 0 && !opt.focused) {
        out.empty = true;
        out.freeCells = n;
        return out;
    }
    QString text = (value < 0 && !opt.showNegativeSign) ? AmountText(-value, d) : AmountText(value, d);
    // The point takes a character in the text but no cell, so p is added wherever text length and
    // cells are compared.
    const int p = d > 0 ? 1 : 0;
    int len = int(text.size());
    const bool withSymbol = !opt.currencySymbol.isEmpty();
    auto stars = [&](int intStars) {
        QString s(std::max(intStars, 0), QLatin1Char('*'));
        if (d > 0)
            s += QLatin1Char('.') + QString(d, QLatin1Char('*'));
        return s;
    };
    // A symbol needs one free cell: 123.45 fills 5 cells exactly, which fits without a symbol but
    // turns into asterisks with one. The asterisks then leave the first cell free for it.
    if (withSymbol && n + p - len < 1) {
        text = stars(intCells - 1);
        len = n + p - 1;
        out.overflow = true;
    } else if (!withSymbol && n + p - len < 0) {
        text = stars(intCells);
        len = n + p;
        out.overflow = true;
    }
    // 1234.50 in 10 cells with 2 decimals has 7 characters, so f = 10 + 1 - 7 = 4: the integer
    // digits take cells 4 to 7 and the decimals 8 and 9.
    const int f = n + p - len;
    out.freeCells = f;
    if (withSymbol) {
        // Unless aligned to the first cell, the symbol stands directly left of the number, in cell
        // f - 1.
        const int sc = (opt.symbolAligned || f == 1) ? 0 : f - 1;
        if (sc >= 0 && sc < n) {
            out.cells[sc] = opt.currencySymbol;
            out.symbolCell = sc;
        }
    }
    const int intLen = len - d - p;
    for (int i = 0; i < intLen; ++i) {
        const int cell = f + i;
        if (cell >= 0 && cell < intCells)
            out.cells[cell] = text.at(i);
    }
    for (int j = 0; j < d; ++j)
        out.cells[intCells + j] = text.at(intLen + p + j);
    return out;
}

void AmountLabelSymbols(double value, int decimals, QStringList& digitalSymbols, QStringList& decimalSymbols)
{
    // The general number format: up to 15 significant digits, no separators.
    const QString s = QString::number(value, 'g', 15);
    const int dot = int(s.indexOf(QLatin1Char('.')));
    const QString ip = dot < 0 ? s : s.left(dot);
    QString fp = dot < 0 ? QString() : s.mid(dot + 1);
    // With 2 decimals, 1234.567 gives 56 and 1234.5 gives 50.
    fp = fp.left(std::max(decimals, 0));
    while (fp.size() < decimals)
        fp += QLatin1Char('0');
    decimalSymbols.clear();
    for (const QChar c : fp)
        decimalSymbols << QString(c);
    digitalSymbols.clear();
    for (int i = int(ip.size()) - 1; i >= 0; --i)
        digitalSymbols << QString(ip.at(i));
}

// ---------------------------------------------------------------- typing

AmountTyping::AmountTyping(int cells, int decimals)
{
    setCells(cells, decimals);
    // Set again because cell 0 can be a valid caret: with 3 cells and 1 decimal setCells() would
    // leave it there, not at units cell 1.
    m_caret = unitsCell();
}

void AmountTyping::setCells(int cells, int decimals)
{
    m_n = std::clamp(cells, 1, MaxAmountCells);
    // At least one integer cell remains, so the units cell exists. The caret is checked after both
    // counts are set, as its range depends on them.
    m_d = std::clamp(decimals, 0, m_n - 1);
    if (m_caret < leftmost() || m_caret > lastCell())
        m_caret = unitsCell();
}

void AmountTyping::setValue(double v)
{
    m_magnitude = std::fabs(v);
    m_sign = v < 0 ? -1 : 1;
    if (m_caret < leftmost() || m_caret > lastCell())
        m_caret = unitsCell();
}

int AmountTyping::firstDigitCell() const
{
    const int p = m_d > 0 ? 1 : 0;
    // 1234.50 in 10 cells with 2 decimals starts at cell 4. The result is negative when the number
    // is wider than the cells, which leftmost() cuts to 0.
    return m_n + p - int(magnitudeText().size());
}

int AmountTyping::leftmost() const { return std::max(0, firstDigitCell() - 1); }

void AmountTyping::setCaret(int k) { m_caret = std::clamp(k, leftmost(), lastCell()); }

void AmountTyping::split(QString& ip, QString& dp) const
{
    const QString t = magnitudeText();
    const int dot = int(t.indexOf(QLatin1Char('.')));
    ip = dot < 0 ? t : t.left(dot);
    dp = dot < 0 ? QString() : t.mid(dot + 1);
}

AmountTyping::Result AmountTyping::apply(const QString& ipIn, const QString& dpIn)
{
    // Accepts what an edit leaves behind: no integer digits count as 0, and the decimals are cut
    // or padded to m_d. Leading zeros vanish in the conversion, and the sign is not touched.
    QString ip = ipIn.isEmpty() ? QStringLiteral("0") : ipIn;
    QString dp = dpIn.left(m_d);
    while (dp.size() < m_d)
        dp += QLatin1Char('0');
    const QString t = m_d > 0 ? ip + QLatin1Char('.') + dp : ip;
    m_magnitude = t.toDouble();
    return Changed;
}

AmountTyping::Result AmountTyping::digit(int d)
{
    if (d < 0 || d > 9)
        return Refused;
    QString ip, dp;
    split(ip, dp);
    if (ip.size() >= maxLength)
        return Refused;
    const int intCells = m_n - m_d;
    const QChar c = QChar(QLatin1Char('0' + d));
    if (m_caret < intCells) {
        // j: the caret's place in the integer digits (negative left of the number).
        const int j = int(ip.size()) - (intCells - m_caret);
        // The digit goes in after the one at the caret. With 12 and the caret on the units cell, j
        // is 1 and typing 3 gives 123, with the caret still on the units. From the empty cell to
        // the left, typing 5 gives 512 and the caret is then on the 5.
        if (insertMode) {
            if (j < 0)
                ip.prepend(c);
            else
                ip.insert(j + 1, c);
        } else if (j < 0) {
            ip.prepend(c);
        } else {
            ip[j] = c;
        }
        return apply(ip, dp);
    }
    const int j = m_caret - intCells;
    // Inserting pushes the later decimals right and drops the last: 7 typed at the first decimal
    // of 50 gives 75, and the caret moves on. Overwriting leaves the caret in place.
    if (insertMode) {
        dp.insert(j, c);
        dp.truncate(m_d);
        if (m_caret < lastCell())
            ++m_caret;
    } else {
        dp[j] = c;
    }
    return apply(ip, dp);
}

AmountTyping::Result AmountTyping::point()
{
    if (m_d <= 0)
        return Nothing;
    const int intCells = m_n - m_d;
    // Jumps from the integer part to the first decimal, and from the decimals back to the units.
    m_caret = m_caret < intCells ? intCells : unitsCell();
    return Moved;
}

AmountTyping::Result AmountTyping::backspace()
{
    QString ip, dp;
    split(ip, dp);
    const int intCells = m_n - m_d;
    if (m_caret < intCells) {
        const int j = int(ip.size()) - (intCells - m_caret);
        // Removes the digit left of the caret: 1234 with the caret on the 4 becomes 124, and the
        // caret is still on the 4.
        if (j > 0) {
            ip.remove(j - 1, 1);
            return apply(ip, dp);
        }
        // On the first digit that digit itself goes, and the caret steps right to stay on the
        // number: 1234 becomes 234 with the caret on the 2. Left of the number just the caret
        // moves.
        Result r = Moved;
        if (j == 0) {
            ip.remove(0, 1);
            r = apply(ip, dp);
        }
        m_caret = std::min(m_caret + 1, unitsCell());
        return r;
    }
    const int j = m_caret - intCells;
    if (j > 0) {
        dp.remove(j - 1, 1);
        --m_caret;
    } else {
        dp.remove(0, 1);
    }
    // The zero keeps the decimals at full length: 47 becomes 70 whether the caret was on the 4 or
    // the 7.
    dp += QLatin1Char('0');
    return apply(ip, dp);
}

AmountTyping::Result AmountTyping::del()
{
    QString ip, dp;
    split(ip, dp);
    const int intCells = m_n - m_d;
    if (m_caret < intCells) {
        const int j = int(ip.size()) - (intCells - m_caret);
        Result r = Moved;
        if (j >= 0 && j < ip.size()) {
            ip.remove(j, 1);
            r = apply(ip, dp);
        }
        // The digits left of the gap shift right, so the caret steps along to the digit that
        // followed: deleting the 2 of 1234 leaves 134 with the caret on the 3.
        m_caret = std::min(m_caret + 1, unitsCell());
        return r;
    }
    const int j = m_caret - intCells;
    dp.remove(j, 1);
    dp += QLatin1Char('0');
    return apply(ip, dp);
}

AmountTyping::Result AmountTyping::clear()
{
    m_magnitude = 0;
    m_caret = unitsCell();
    return Changed;
}

AmountTyping::Result AmountTyping::makePositive()
{
    if (m_sign > 0)
        return Nothing;
    m_sign = 1;
    return Changed;
}

AmountTyping::Result AmountTyping::toggleSign()
{
    // The sign flips at zero too, and digits typed afterwards keep it because typing changes the
    // magnitude alone.
    m_sign = -m_sign;
    return Changed;
}

AmountTyping::Result AmountTyping::home()
{
    m_caret = leftmost();
    return Moved;
}

AmountTyping::Result AmountTyping::end()
{
    m_caret = lastCell();
    return Moved;
}

AmountTyping::Result AmountTyping::left(bool moveOutAllowed)
{
    // MoveOut leaves the caret where it is and tells the caller that the key was pressed at the
    // edge.
    if (m_caret <= leftmost())
        return moveOutAllowed ? MoveOut : Nothing;
    --m_caret;
    return Moved;
}

AmountTyping::Result AmountTyping::right(bool moveOutAllowed)
{
    if (m_caret >= lastCell())
        return moveOutAllowed ? MoveOut : Nothing;
    ++m_caret;
    return Moved;
}

// Group cells: U, U - 3, U - 6 ... and I, I + 3 ..., U and I adjacent.
static QList<int> groupCells(int cells, int decimals)
{
    // Built in ascending order, which the two searches below rely on: 10 cells with 2 decimals
    // give 1, 4, 7, 8.
    QList<int> out;
    const int intCells = cells - decimals;
    for (int k = intCells - 1; k >= 0; k -= 3)
        out.prepend(k);
    if (decimals > 0)
        for (int k = intCells; k < cells; k += 3)
            out.append(k);
    return out;
}

AmountTyping::Result AmountTyping::groupLeft()
{
    // The last group cell below the caret wins, so it is the nearest. With 1234.50 in 10 cells the
    // caret goes from 7 to 4, then to 3, the leftmost position, as group cell 1 lies beyond it.
    int target = leftmost();
    for (const int k : groupCells(m_n, m_d))
        if (k < m_caret)
            target = k;
    m_caret = std::max(target, leftmost());
    return Moved;
}

AmountTyping::Result AmountTyping::groupRight()
{
    int target = lastCell();
    const QList<int> g = groupCells(m_n, m_d);
    // Runs backwards so that the nearest cell on the right is the last one taken: 4 goes to 7,
    // then 8, then the last cell, 9.
    for (auto it = g.crbegin(); it != g.crend(); ++it)
        if (*it > m_caret)
            target = *it;
    m_caret = std::min(target, lastCell());
    return Moved;
}

void AmountTyping::click(int k, bool focused)
{
    if (k < 0) {
        if (!focused)
            m_caret = unitsCell();
        return;
    }
    // A focused edit lets the caret reach the empty cell before the number, while a first click
    // stops at the first digit: for 1234.50 in 10 cells, a click on cell 0 gives 3 or 4.
    const int floor = focused ? leftmost() : std::max(0, firstDigitCell());
    m_caret = std::clamp(std::max(k, floor), 0, lastCell());
}

} // namespace qw
