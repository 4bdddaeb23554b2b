#pragma once
// The elements a print layout is made of: band panels holding labels
// (QLabel), edits (QLineEdit), memos (QPlainTextEdit), images (TRpImage) and
// shapes (TRpShape), and the layout grid TRpGrid, one page of rows and columns.
// Element positions are layout pixels (1/96 inch) inside their band; an
// element's enabled state is whether it prints.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QFrame>
#include <QPen>
#include <QPixmap>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <vector>

namespace qw {

// A band or other container of elements.
class TRpPanel : public QFrame {
    Q_OBJECT
public:
    explicit TRpPanel(QWidget* parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor& c);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor m_color;
};

class TRpImage : public QWidget {
    Q_OBJECT
public:
    explicit TRpImage(QWidget* parent = nullptr);
    QPixmap picture;
    bool stretch = false;
    bool center = false;
    // Scaled into the element's box with its aspect kept (before stretch).
    bool proportional = false;
    // Where the picture goes inside a rectangle of the image's size at `origin`.
    QRect imageRect(const QPoint& origin) const;
    // The design-mode mark: a rectangle the size of the picture.
    bool marked = false;

protected:
    void paintEvent(QPaintEvent* e) override;
};

class TRpShape : public QWidget {
    Q_OBJECT
public:
    enum Kind { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };
    explicit TRpShape(QWidget* parent = nullptr);
    Kind kind = Rectangle;
    QPen pen{Qt::black, 1};
    QBrush brush{Qt::white};
    // Draws the shape into a rectangle of its size whose top left is `origin`.
    void drawShape(QPainter& p, const QPoint& origin) const;

protected:
    void paintEvent(QPaintEvent* e) override;
};

// One page of rows and columns. Texts of the grid's own cells serve header
// and footer rows; the owning layout draws every cell (TRpGrid::cellDrawer).
class TRpGrid : public QWidget {
    Q_OBJECT
public:
    explicit TRpGrid(QWidget* parent = nullptr);

    int rowCount() const { return int(m_rowHeights.size()); }
    int colCount() const { return int(m_colWidths.size()); }
    void setRowCount(int n);   // new rows get the default row height
    void setColCount(int n);   // new columns get the default column width
    int defaultRowHeight() const { return m_defaultRowHeight; }
    void setDefaultRowHeight(int h);
    int defaultColWidth() const { return m_defaultColWidth; }
    void setDefaultColWidth(int w) { m_defaultColWidth = qMax(0, w); }
    int rowHeight(int row) const;
    void setRowHeight(int row, int h);
    int colWidth(int col) const;
    void setColWidth(int col, int w);
    int gridLineWidth() const { return m_lineWidth; }
    void setGridLineWidth(int w) { m_lineWidth = qMax(0, w); }
    // The grid's own vertical and horizontal cell lines, apart from the
    // layout's ruling (BoundsLine, HorzLine, VertLine).
    bool showsVertLines() const { return m_vertLines; }
    bool showsHorzLines() const { return m_horzLines; }
    void setGridLines(bool vert, bool horz);

    QString cell(int col, int row) const;
    void setCell(int col, int row, const QString& text);

    QColor color() const { return m_color; }
    void setColor(const QColor& c);
    QColor fontColor() const { return m_fontColor; }
    void setFontColor(const QColor& c);

    int currentCol() const { return m_curCol; }
    int currentRow() const { return m_curRow; }
    void setCurrentCell(int col, int row);

    // Total size of all cells.
    QSize contentSize() const;
    void updateSize();

    // Draws one cell: (painter, column, row, rectangle).
    std::function<void(QPainter&, int, int, const QRect&)> cellDrawer;
    // The borders of a cell as its layout has them (bottom, top, right, left);
    // unset for a grid outside a layout.
    std::function<void(int, int, bool&, bool&, bool&, bool&)> cellBorders;
    // A line across the grid while a column border is being sized (-1 none).
    int sizingLine = -1;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    std::vector<int> m_rowHeights;
    std::vector<int> m_colWidths;
    std::vector<std::vector<QString>> m_cells;   // [row][col]
    int m_defaultRowHeight = 16;
    int m_defaultColWidth = 64;
    int m_lineWidth = 1;
    bool m_vertLines = true;
    bool m_horzLines = true;
    QColor m_color = Qt::white;
    QColor m_fontColor = Qt::black;
    int m_curCol = 0;
    int m_curRow = 0;
};

// A per-cell override of how a grid cell is drawn: a layout keeps one,
// refreshes it with LoadFromGrid inside its cell-text event, changes what it
// needs and points TReportFm::CellProperty at it.
class TCellProperty {
public:
    explicit TCellProperty(TRpGrid* grid = nullptr) : Grid(grid) {}
    bool RightLine = false;
    bool LeftLine = false;
    bool TopLine = false;
    bool BottomLine = false;
    quint8 Alignment = 0;   // 0 left, 1 right, other centred
    QColor Color = Qt::white;
    QFont Font;
    QColor FontColor = Qt::black;
    bool Printable = true;
    QPixmap Picture;
    TRpGrid* Grid = nullptr;
    // The grid's colour and font and, for a layout's grid, the cell's borders.
    void LoadFromGrid(int col, int row);
};

// The company picture into a layout's image element, scaled into the
// element's box with its aspect kept; true when there is one. Without a
// picture the element prints nothing and the elements `beside` it (texts at
// its right) move into its place, so no gap is left; with one they stand
// where the layout put them.
bool ShowCompanyPicture(TRpImage* image, const QList<QWidget*>& beside = {});

// Element kinds as the layout file and the designer tell them apart.
enum class RpKind { Grid, Label, Edit, Memo, Image, Shape, Panel, Other };
RpKind KindOf(const QWidget* w);
// Text and font colour of a label, edit or memo.
QString ElementText(const QWidget* w);
void SetElementText(QWidget* w, const QString& text);
QColor ElementFontColor(const QWidget* w);
void SetElementFontColor(QWidget* w, const QColor& c);
// Children of a panel that are elements (named widgets), in child order.
QList<QWidget*> ElementChildren(const QWidget* parent);

} // namespace qw
