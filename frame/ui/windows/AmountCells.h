#pragma once
// Amounts written one digit per cell, as on paper vouchers: the geometry of the
// cells, the colour of each cell line, the text of each cell, and the typing
// rules of the amount edit, and the drawing of the lines. No widgets here:
// TccDollarLabel, TccCustomDollarEdit, DrawAmountCells and the grid delegate
// all draw and type through these.
//
// Cells are numbered from 0 at the left. With N cells and D decimals the
// integer part has I = N - D cells, the units cell is U = I - 1 and the
// decimals are I .. N - 1.
#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

class QPainter;
class QRect;

namespace qw {

constexpr int MaxAmountCells = 18;

// Horizontal layout of N cells in a drawing width.
struct AmountGeometry {
    int count = 0;       // N
    int cell = 0;        // c: width of a cell
    int extra = 0;       // e: leftover pixels, added to the first cell
    int lineWidth = 1;   // w

    // Shared cells (fixedCell below 0) or a fixed cell width (then extra is 0).
    static AmountGeometry compute(int drawWidth, int cells, int lineWidth, int fixedCell = -1);
    // Width the cells need with a fixed cell width.
    static int fixedWidth(int cells, int lineWidth, int fixedCell);

    int cellLeft(int k) const { return k == 0 ? 0 : k * (cell + lineWidth) + extra; }
    int cellWidth(int k) const { return k == 0 ? cell + extra : cell; }
    int lineX(int i) const { return i * (cell + lineWidth) + extra - lineWidth; }   // i = 1 .. N-1
    // The cell under x, or -1 on a line or outside.
    int cellAt(int x) const;
};

enum class AmountLine { Grid, Kilobit, Decimal };
// Kind of the line between cells i - 1 and i.
AmountLine AmountLineKind(int i, int cells, int decimals);

struct AmountLineColors {
    QColor grid, kilobit, decimal;
};
// The lines between the cells of `area`, each in the colour of its kind,
// from the area's top to its bottom.
void DrawAmountLines(QPainter& p, const QRect& area, const AmountGeometry& g, int decimals,
                     const AmountLineColors& colors);

enum class AmountTextLayout { Top, Center, Bottom };
// Top of a text line of height textHeight in an area of height areaHeight.
int AmountTextTop(AmountTextLayout layout, int areaHeight, int textHeight);

struct AmountTextOptions {
    QString currencySymbol;          // drawn in a free cell left of the number; empty for none
    bool symbolAligned = false;      // the symbol always in the first cell
    bool showNegativeSign = true;
    bool zeroEmpty = true;           // 0 shows empty cells ...
    bool focused = false;            // ... unless the edit has the focus
};

// What each cell shows for an amount.
struct AmountCellTexts {
    QStringList cells;   // N entries; an empty entry is a cleared cell
    int freeCells = 0;   // f: cells left of the number
    int symbolCell = -1;
    bool overflow = false;   // the number did not fit: asterisks
    bool empty = false;      // zero shown as empty cells
};

// "0" or "0." followed by one "0" per decimal.
QString AmountPattern(int decimals);
// The amount as the cells show it: rounded to the decimals, halves away from zero.
QString AmountText(double value, int decimals);
AmountCellTexts AmountCellsFor(double value, int cells, int decimals, const AmountTextOptions& opt);

// The label's symbol lists from an amount: the integer characters (a minus sign
// included) from the units cell leftwards, and the decimals cut, not rounded,
// to `decimals` and padded with "0".
void AmountLabelSymbols(double value, int decimals, QStringList& digitalSymbols, QStringList& decimalSymbols);

// Typing state of the amount edit: the magnitude and sign kept apart, the caret
// cell and the insert mode. Operations change the amount the way the edit's
// keys do; each gives what happened.
class AmountTyping {
public:
    enum Result { Nothing, Moved, Changed, Refused, MoveOut };

    AmountTyping(int cells = 10, int decimals = 2);

    void setCells(int cells, int decimals);
    int cells() const { return m_n; }
    int decimals() const { return m_d; }
    int maxLength = 18;   // most integer digits typing may produce

    double value() const { return m_sign * m_magnitude; }
    double magnitude() const { return m_magnitude; }
    int sign() const { return m_sign; }
    // Program-side assignment: a caret left of the leftmost position goes to the units cell.
    void setValue(double v);

    int caret() const { return m_caret; }
    void setCaret(int k);   // clamped to the leftmost position .. last cell
    bool insertMode = true;

    int unitsCell() const { return m_n - m_d - 1; }
    int lastCell() const { return m_n - 1; }
    int firstDigitCell() const;   // f for the magnitude's text
    int leftmost() const;         // f - 1, the empty cell where a new leading digit goes
    QString magnitudeText() const { return AmountText(m_magnitude, m_d); }

    Result digit(int d);
    Result point();
    Result backspace();
    Result del();
    Result clear();          // Ctrl+Delete
    Result makePositive();
    Result toggleSign();
    Result home();
    Result end();
    Result left(bool moveOutAllowed);
    Result right(bool moveOutAllowed);
    Result groupLeft();
    Result groupRight();
    // A mouse click on cell k (-1 a line); `focused` whether the edit had the focus.
    void click(int k, bool focused);

private:
    void split(QString& ip, QString& dp) const;
    Result apply(const QString& ip, const QString& dp);

    int m_n = 10;
    int m_d = 2;
    double m_magnitude = 0;
    int m_sign = 1;
    int m_caret = 0;
};

} // namespace qw
