/*
 * Lays a table out as a paged report and paints it through QPainter onto the screen, a printer or
 * a PDF. Geometry is worked out in millimetres from the paper's corner and multiplied by Units
 * only when something is drawn. prepare() walks the table and notes the first row of each page;
 * paintPage() paints one page from those notes, while paintAll() runs through the whole report for
 * print() and exportPdf(). Zero in m_pages means "not counted yet", so the setters that can move a
 * page break put it back to zero. Rows are read through the table's own cursor, which a
 * CursorKeeper guards during the walks.
 */
#include "frame/ui/windows/ReportDocument.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/CompanyPicture.h"
#include "frame/ui/windows/CursorKeeper.h"
#include "frame/ui/windows/PdfTextRepair.h"
#include "frame/ui/windows/PrintedFigures.h"

#include <QBuffer>
#include <QDate>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cmath>

namespace qw {

namespace {

// One unit is 0.1 mm. Font sizes are whole numbers of units, so a coarser unit would make text
// sizes jump.
constexpr double Units = 10.0;          // painting units per millimetre
constexpr double MmPerPoint = 25.4 / 72.0;
// The box the company picture is fitted into at the header's left.
constexpr double PictureMaxWidth = 40.0;
// These are upper limits; pictureRect() lowers them to a quarter of the printable width and to the
// height of the header texts.
constexpr double PictureMaxHeight = 20.0;
constexpr double PictureGap = 2.0;

// Guesses a width in characters when neither the layout nor the column gives one, then turns it
// into millimetres at 0.55 of the font height per character, plus 2 mm. Ten characters at 10
// points come to 10 * 10 * 0.353 * 0.55 + 2, about 21.4 mm.
double naturalWidthMm(Table* t, const WorkColumn& c, double fontSize)
{
    // Ten characters stand for a missing table, an unknown field, or a type that is neither text
    // nor number and has no display width.
    int cols = 10;
    if (t) {
        const Field f = t->findField(c.field);
        if (f) {
            if (f.props().displayWidth > 0)
                cols = f.props().displayWidth;
            else if (f.dataType() == FieldType::String)
                cols = f.size();
            else if (isNumericType(f.dataType()))
                cols = 14;
        }
    }
    // Characters outside ASCII count double, as Chinese ones are drawn about twice as wide: "金额A"
    // counts 5. The lines of a title with breaks are added up, not measured one by one.
    int titleCols = 0;
    for (const QChar ch : c.title)
        titleCols += ch.unicode() < 128 ? 1 : 2;
    // A text field of 200 characters is held to 80, so it cannot squeeze the other columns to
    // nothing when pageColumns() scales them to the paper.
    cols = std::clamp(std::max(cols, titleCols), 2, 80);
    return cols * fontSize * MmPerPoint * 0.55 + 2.0;
}

} // namespace

ReportDocument::ReportDocument() : m_layout(ReportLayout::standard()) {}

void ReportDocument::setTable(Table* table)
{
    m_table = table;
    m_pages = 0;
    m_rows = 0;
    m_pageStart.clear();
}

// The closing text can add a page of its own, so the page count is dropped with it.
void ReportDocument::setClosingText(const QString& text)
{
    m_closing = text;
    m_pages = 0;
}

// Line breaks at the end are dropped but empty lines inside are kept: "a", an empty line, "b" and
// a last break give three lines. A text of nothing but breaks gives an empty list, which the
// callers take as no closing text.
QStringList ReportDocument::closingLines() const
{
    QString t = m_closing;
    // The pair has to be replaced before the single carriage return, or each Windows line end
    // would become two breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    while (t.endsWith(QLatin1Char('\n')))
        t.chop(1);
    return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

// The height in millimetres that paintClosing() will use: half a row of space, then a full row
// height for each wrapped line. prepare() decides by it whether the text fits, so both methods
// must keep the same wrapping and the same 1.7 factor.
double ReportDocument::closingHeight() const
{
    const QStringList lines = closingLines();
    if (lines.isEmpty())
        return 0;
    const QFontMetricsF fm(font(m_layout.fontSize, false, m_onScreen));
    const double width = (paperMm().width() - m_layout.marginLeft - m_layout.marginRight) * Units;
    const double lineHeight = m_layout.fontSize * MmPerPoint * 1.7;
    double h = lineHeight * 0.5;
    for (const QString& line : lines) {
        // An empty line is measured as a blank so that it still takes a row. The width is in
        // painting units because the font's pixel size is too.
        const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e6), int(Qt::TextWordWrap), line.isEmpty() ? QStringLiteral(" ") : line);
        // The 0.01 absorbs rounding: a measured height of 2.005 lines counts as 2, not 3.
        const int wrapped = std::max(1, int(std::ceil(r.height() / fm.lineSpacing() - 0.01)));
        h += wrapped * lineHeight;
    }
    return h;
}

// Called for the last page only. On a page without rows rowsPainted is 0, and the text starts half
// a row under the column heads.
void ReportDocument::paintClosing(QPainter& p, const Metrics& m, int rowsPainted)
{
    const QStringList lines = closingLines();
    if (lines.isEmpty())
        return;
    const double left = m_layout.marginLeft;
    const double width = paperMm().width() - m_layout.marginLeft - m_layout.marginRight;
    const QFontMetricsF fm(font(m_layout.fontSize, false, m_onScreen));
    p.setFont(font(m_layout.fontSize, false, m_onScreen));
    p.setPen(QPen(Qt::black, 0));
    double y = m.bodyTop + rowsPainted * m.rowHeight + m.rowHeight * 0.5;
    for (const QString& line : lines) {
        const QRectF r = fm.boundingRect(QRectF(0, 0, width * Units, 1e6), int(Qt::TextWordWrap),
                                         line.isEmpty() ? QStringLiteral(" ") : line);
        const int wrapped = std::max(1, int(std::ceil(r.height() / fm.lineSpacing() - 0.01)));
        const double h = wrapped * m.rowHeight;
        p.drawText(QRectF(left * Units, y * Units, width * Units, h * Units),
                   int(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap), line);
        y += h;
    }
}

// A new page starts wherever this field's value differs from the row before, so the table should
// come sorted by it. An empty name turns the check off.
void ReportDocument::setPageBreakField(const QString& field)
{
    m_breakField = field;
    m_pages = 0;
}

// A row whose value in this field is "1" opens a new page and is itself the first row there.
void ReportDocument::setNewPageField(const QString& field)
{
    m_newPageField = field;
    m_pages = 0;
}

void ReportDocument::setColumns(const QList<WorkColumn>& columns)
{
    m_columns = columns;
    m_pages = 0;
}

void ReportDocument::setLayout(const ReportLayout& layout)
{
    m_layout = layout;
    m_pages = 0;
}

void ReportDocument::loadLayout(const QString& path)
{
    setLayout(ReportLayout::load(path));
    m_layoutFile = path;
}

// Names are kept in capitals because variable() looks them up that way, so case does not matter. A
// value set here goes before the built-in MYDATE and BILLNAME.
void ReportDocument::setVariable(const QString& name, const QVariant& value) { m_vars.insert(name.toUpper(), value); }

// The separate flag lets a null image count as a choice: the report then has no picture instead of
// falling back to the company's.
void ReportDocument::setPicture(const QImage& picture)
{
    m_picture = picture;
    m_pictureSet = true;
}

QImage ReportDocument::picture() const { return m_pictureSet ? m_picture : CompanyPicture(); }

// The 1.5 factor is the line height paintFrame() steps by; change both together or the header runs
// into the column heads.
double ReportDocument::headerTextsHeight() const
{
    double h = 0;
    for (const ReportText& t : m_layout.header)
        h += t.pointSize * MmPerPoint * 1.5;
    return h;
}

// Empty when the layout wants no picture, has no header lines or the image is null; paintFrame()
// then gives the texts the full width. With 120 mm between the margins the box is 30 mm wide, with
// 190 mm it stops at 40.
QRectF ReportDocument::pictureRect() const
{
    if (!m_layout.picture || m_layout.header.isEmpty())
        return {};
    const QImage img = picture();
    if (img.isNull())
        return {};
    const double width = paperMm().width() - m_layout.marginLeft - m_layout.marginRight;
    const QRectF box(m_layout.marginLeft, m_layout.marginTop, std::min(PictureMaxWidth, width / 4),
                     std::min(PictureMaxHeight, headerTextsHeight()));
    return FitPicture(QSizeF(img.size()), box, Qt::AlignLeft | Qt::AlignTop);
}

// An invalid result means the name is unknown, and expand() relies on that to tell it from a
// variable that is set but empty.
QVariant ReportDocument::variable(const QString& name) const
{
    const QString key = name.toUpper();
    if (m_vars.contains(key))
        return m_vars.value(key);
    if (key == QLatin1String("MYDATE"))
        return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    if (key == QLatin1String("BILLNAME"))
        return m_title;
    return {};
}

// Replaces names in square brackets: "[PAGE#]/[TotalPages]" on page 2 of 5 gives "2/5". The page
// names are tested first, so no variable can override them. An unknown name stays in the text with
// its brackets, and inserted values are not expanded again.
QString ReportDocument::expand(const QString& text, int page, int pages) const
{
    // Brackets are shut out of the name, so "[a[b]" matches only "[b]" and an empty pair "[]"
    // stays as it is.
    static const QRegularExpression re(QStringLiteral("\\[([^\\[\\]]+)\\]"));
    QString out;
    qsizetype last = 0;
    auto it = re.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        const QString name = m.captured(1).trimmed();
        const QString key = name.toUpper();
        if (key == QLatin1String("PAGE#") || key == QLatin1String("PAGE"))
            out += QString::number(page);
        else if (key == QLatin1String("TOTALPAGES"))
            out += QString::number(pages);
        else {
            const QVariant v = variable(name);
            out += v.isValid() ? v.toString() : m.captured(0);
        }
        last = m.capturedEnd();
    }
    out += text.mid(last);
    return out;
}

namespace {

bool hasBoldFace(const QString& family)
{
    const QStringList styles = QFontDatabase::styles(family);
    return std::any_of(styles.begin(), styles.end(),
                       [&](const QString& s) { return QFontDatabase::weight(family, s) >= QFont::Bold; });
}

} // namespace

// The size is set in painting units, not points, because the painter is already scaled to the
// device: 9 points are 3.175 mm, rounded to 32 units. A point size would bring the device's
// resolution in a second time.
QFont ReportDocument::font(double pointSize, bool bold, bool onScreen) const
{
    QFont f;
    QStringList families{m_layout.fontFamily, QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC")};
    // A family without a bold face is made bold by the font engine, which
    // smears it when the preview scales the page down: on the screen bold
    // text takes the first family that has a bold face of its own. Paper and
    // PDF keep the report's family: the bold Chinese faces draw some Latin
    // letters with glyphs of their own that a PDF's text cannot name, and
    // the text read back (searched, copied) would lose them.
    if (bold && onScreen)
        if (const auto real = std::find_if(families.begin(), families.end(), hasBoldFace); real != families.end())
            families.move(int(real - families.begin()), 0);
    f.setFamilies(families);
    f.setPixelSize(std::max(1, int(std::lround(pointSize * MmPerPoint * Units))));
    f.setBold(bold);
    // Hinting fits glyphs to one pixel grid, while the same layout is painted at many scales.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Columns named in the layout go before those of setColumns(), as in pageColumns(); a hidden
// column does not bring up the group row.
bool ReportDocument::hasColumnGroups() const
{
    if (!m_layout.columns.isEmpty())
        return std::any_of(m_layout.columns.begin(), m_layout.columns.end(),
                           [](const ReportColumnLayout& c) { return c.visible && !c.group.isEmpty(); });
    return HasColumnGroups(m_columns);
}

// Works out the vertical measures in millimetres. At 10 points a row is about 6 mm; heads with
// one-line titles take 1.3 rows, about 7.8 mm, and two-line titles raise them to about 10.5 mm.
ReportDocument::Metrics ReportDocument::metrics() const
{
    Metrics m;
    m.headerHeight = headerTextsHeight();
    if (!m_layout.header.isEmpty())
        m.headerHeight += 2;
    m.rowHeight = m_layout.fontSize * MmPerPoint * 1.7;
    // Titles of several lines ("\n") make the heads taller.
    int lines = 1;
    if (!m_layout.columns.isEmpty()) {
        for (const ReportColumnLayout& c : m_layout.columns)
            lines = std::max(lines, int(c.title.count(QLatin1Char('\n'))) + 1);
    } else {
        for (const WorkColumn& c : m_columns)
            lines = std::max(lines, int(c.title.count(QLatin1Char('\n'))) + 1);
    }
    const double titlesHeight = lines * m_layout.fontSize * MmPerPoint * 1.35 + 1;
    // headRowHeight includes the group row, so paintHeads() finds the line between the two rows at
    // top + groupRowHeight. Titles under a group get at least as much height as the group's own.
    if (hasColumnGroups()) {
        m.groupRowHeight = m.rowHeight * 1.15;
        m.headRowHeight = m.groupRowHeight + std::max(m.groupRowHeight, titlesHeight);
    } else {
        m.headRowHeight = std::max(m.rowHeight * 1.3, titlesHeight);
    }
    double fmax = 0;
    for (const ReportText& t : m_layout.footer)
        fmax = std::max(fmax, t.pointSize);
    // The largest footer text sets the height, since they share one line. The extra 1 mm is the
    // gap paintFrame() leaves above them.
    m.footerHeight = fmax > 0 ? fmax * MmPerPoint * 1.8 + 1 : 0;
    m.bodyTop = m_layout.marginTop + m.headerHeight + m.headRowHeight;
    return m;
}

// A body of 200 mm with 6 mm rows holds 33. The result is at least 1 even when margins and header
// leave no room, because prepare() and paintAll() divide by it.
int ReportDocument::rowsPerPage() const
{
    const Metrics m = metrics();
    const double body = paperMm().height() - m_layout.marginBottom - m.footerHeight - m.bodyTop;
    return std::max(1, int(std::floor(body / m.rowHeight)));
}

// Builds the columns in printing order with their place on the paper. The layout's columns come
// first, then those of setColumns(), then the table's own.
QList<ReportDocument::Column> ReportDocument::pageColumns() const
{
    QList<Column> out;
    QList<WorkColumn> source;
    QList<double> layoutWidths;
    // Once the layout names columns the other sources are not asked, even if each of them is
    // hidden.
    if (!m_layout.columns.isEmpty()) {
        for (const ReportColumnLayout& c : m_layout.columns) {
            if (!c.visible)
                continue;
            WorkColumn w;
            w.field = c.field;
            w.title = c.title;
            w.align = c.align;
            w.group = c.group;
            source << w;
            layoutWidths << c.widthMm;
        }
    } else {
        source = m_columns;
        if (source.isEmpty() && m_table && m_table->isOpen())
            source = ColumnsOfTable(*m_table);
    }
    double total = 0;
    for (int i = 0; i < source.size(); ++i) {
        WorkColumn c = source.at(i);
        if (c.title.isEmpty() && m_table) {
            const Field f = m_table->findField(c.field);
            if (f)
                c.title = f.displayLabel();
        }
        Column col;
        col.field = c.field;
        col.title = c.title;
        col.group = c.group;
        const double lw = i < layoutWidths.size() ? layoutWidths.at(i) : 0;
        // The layout's millimetres win, then the column's own width taken at 96 to the inch (120
        // becomes 31.75 mm), then the guess from the field.
        col.width = lw > 0 ? lw : c.width > 0 ? c.width * 25.4 / 96.0 : naturalWidthMm(m_table, c, m_layout.fontSize);
        col.align = (m_table ? ColumnAlignment(*m_table, c) : (c.align ? c.align : Qt::AlignLeft)) & Qt::AlignHorizontal_Mask;
        total += col.width;
        out << col;
    }
    const double avail = paperMm().width() - m_layout.marginLeft - m_layout.marginRight;
    // Columns are only ever shrunk, all by the same factor: 250 mm on 190 mm of room gives 0.76. A
    // narrower table keeps its widths and leaves the right side free.
    const double scale = total > avail && total > 0 ? avail / total : 1.0;
    double x = m_layout.marginLeft;
    for (Column& c : out) {
        c.width *= scale;
        c.x = x;
        x += c.width;
    }
    return out;
}

// The rectangle is in millimetres on the paper, so a caller has to apply its own scale. The slot
// counts from 0 at the top of the page and is not checked against the rows there.
QRectF ReportDocument::rowRect(int slot) const
{
    const Metrics m = metrics();
    const QList<Column> cols = pageColumns();
    const double right = cols.isEmpty() ? m_layout.marginLeft : cols.last().x + cols.last().width;
    return QRectF(m_layout.marginLeft, m.bodyTop + slot * m.rowHeight, right - m_layout.marginLeft, m.rowHeight);
}

// Walks the whole table once and notes, for each page, the id and the running number of its first
// row. Returns the number of pages, 0 for a closed or empty table. The layout, columns and closing
// text must be set before, since they decide how many rows fit.
int ReportDocument::prepare()
{
    m_pageStart.clear();
    m_pageFirstRow.clear();
    m_pages = 0;
    m_rows = 0;
    if (!m_table || !m_table->isOpen())
        return 0;
    const int rpp = rowsPerPage();
    CursorKeeper keep(*m_table);
    const Field breakField = m_breakField.isEmpty() ? Field() : m_table->findField(m_breakField);
    const Field newPageField = m_newPageField.isEmpty() ? Field() : m_table->findField(m_newPageField);
    int n = 0;
    int slot = 0;
    QVariant group;
    for (m_table->first(); !m_table->eof(); m_table->next()) {
        // The slot restarts at 0 with each page, so a forced break also restarts the count of rows
        // that fit. With 3 rows to a page and a break before the fifth row, pages start at rows 0,
        // 3 and 4.
        bool starts = slot % rpp == 0;
        if (breakField) {
            const QVariant v = breakField.value();
            // The first row has no row before it to differ from; it starts a page through its slot
            // anyway.
            if (n > 0 && v != group)
                starts = true;
            group = v;
        }
        if (newPageField && n > 0 && newPageField.asString().trimmed() == QLatin1String("1"))
            starts = true;
        if (starts) {
            m_pageStart.push_back(m_table->rowId());
            m_pageFirstRow.push_back(n);
            slot = 0;
        }
        ++slot;
        ++n;
    }
    // Both totals have to be set before rowsOnPage() is asked below, as it reads them.
    m_rows = n;
    m_pages = int(m_pageStart.size());
    if (m_pages > 0 && !m_closing.isEmpty()) {
        const Metrics m = metrics();
        const double body = paperMm().height() - m_layout.marginBottom - m.footerHeight - m.bodyTop;
        // With a body of 200 mm and 6 mm rows, one closing line needs 9 mm: after 31 rows it ends
        // at 195 and fits, after 32 it would end at 201 and goes to a new page. That page's first
        // row equals m_rows, which makes rowsOnPage() give 0 for it.
        if (rowsOnPage(m_pages - 1) * m.rowHeight + closingHeight() > body) {
            // A page of its own, without rows, for the closing text.
            m_pageStart.push_back(0);
            m_pageFirstRow.push_back(m_rows);
            ++m_pages;
        }
    }
    return m_pages;
}

// The page number counts from 1 here, as it is printed; paintPage() and paintAll() add the one.
void ReportDocument::paintFrame(QPainter& p, const Metrics& m, int page, int pages) const
{
    const double left = m_layout.marginLeft;
    const double width = paperMm().width() - m_layout.marginLeft - m_layout.marginRight;
    p.setPen(QPen(Qt::black, 0));
    const QRectF pic = pictureRect();
    if (!pic.isEmpty()) {
        p.drawImage(QRectF(pic.left() * Units, pic.top() * Units, pic.width() * Units, pic.height() * Units),
                    picture());
    }
    double y = m_layout.marginTop;
    for (const ReportText& t : m_layout.header) {
        const double h = t.pointSize * MmPerPoint * 1.5;
        // Lines set at the left keep clear of the picture beside them.
        double l = left;
        // Only lines that overlap the picture in height move aside, and their width shrinks by the
        // same amount so the right edge stays. Centred and right-aligned lines keep the full
        // width.
        if ((t.align & Qt::AlignHorizontal_Mask) == Qt::AlignLeft && !pic.isEmpty() && y < pic.bottom()
            && y + h > pic.top())
            l = pic.right() + PictureGap;
        p.setFont(font(t.pointSize, t.bold, m_onScreen));
        p.drawText(QRectF(l * Units, y * Units, (width - (l - left)) * Units, h * Units),
                   int(t.align | Qt::AlignVCenter | Qt::TextSingleLine), expand(t.text, page, pages));
        y += h;
    }
    paintHeads(p, m, pageColumns());
    // Footer texts share one line.
    if (!m_layout.footer.isEmpty()) {
        const double fy = paperMm().height() - m_layout.marginBottom - m.footerHeight + 1;
        for (const ReportText& t : m_layout.footer) {
            p.setFont(font(t.pointSize, t.bold, m_onScreen));
            p.drawText(QRectF(left * Units, fy * Units, width * Units, (m.footerHeight - 1) * Units),
                       int(t.align | Qt::AlignVCenter | Qt::TextSingleLine), expand(t.text, page, pages));
        }
    }
}

void ReportDocument::paintHeads(QPainter& p, const Metrics& m, const QList<Column>& cols) const
{
    // Column heads in a box; group titles in a row of their own above their columns.
    const double left = m_layout.marginLeft;
    const double top = m.bodyTop - m.headRowHeight;
    const double mid = top + m.groupRowHeight;
    double right = left;
    for (const Column& c : cols)
        right = c.x + c.width;
    p.setFont(font(m_layout.fontSize, true, m_onScreen));
    p.setPen(QPen(Qt::black, 0.3 * Units));
    p.drawRect(QRectF(left * Units, top * Units, (right - left) * Units, m.headRowHeight * Units));
    p.setPen(QPen(Qt::black, 0.1 * Units));
    QStringList groups;
    for (const Column& c : cols)
        groups << c.group;
    const QList<ColumnGroupRun> runs = ColumnGroupRuns(groups);
    // Qt's single-line flag turns line breaks into spaces, so it is left out for titles that have
    // them.
    const auto titleFlags = [](const QString& text) {
        return int(Qt::AlignCenter) | (text.contains(QLatin1Char('\n')) ? 0 : int(Qt::TextSingleLine));
    };
    for (int i = 0; i < cols.size(); ++i) {
        const Column& c = cols.at(i);
        const bool grouped = !c.group.isEmpty();
        // Inside a group the line between columns stops under the group's title.
        const bool insideGroup = grouped && i > 0 && cols.at(i - 1).group == c.group;
        // The first column's left edge is already part of the box.
        if (c.x > left)
            p.drawLine(QPointF(c.x * Units, (insideGroup ? mid : top) * Units), QPointF(c.x * Units, m.bodyTop * Units));
        const double ty = grouped ? mid : top;
        p.drawText(QRectF((c.x + 0.5) * Units, ty * Units, (c.width - 1) * Units, (m.bodyTop - ty) * Units),
                   titleFlags(c.title), c.title);
    }
    for (const ColumnGroupRun& r : runs) {
        const double x0 = cols.at(r.first).x;
        const double x1 = cols.at(r.last).x + cols.at(r.last).width;
        p.drawLine(QPointF(x0 * Units, mid * Units), QPointF(x1 * Units, mid * Units));
        p.drawText(QRectF((x0 + 0.5) * Units, top * Units, (x1 - x0 - 1) * Units, m.groupRowHeight * Units),
                   titleFlags(r.title), r.title);
    }
}

// A function set by the caller decides alone; the total-row test applies only without one. Both
// look at the table's current row.
bool ReportDocument::printsBold(const QString& field) const
{
    if (!m_table)
        return false;
    return m_boldCellFn ? m_boldCellFn(*m_table, field) : IsTotalRow(*m_table);
}

// Paints the row the table's cursor stands on, so the caller moves the cursor. The slot gives the
// height on the page, while rowNo counts from 1 through the whole report, so the rules keep their
// rhythm across pages.
void ReportDocument::paintRow(QPainter& p, const QList<Column>& cols, const Metrics& m, int slot, int rowNo,
                              bool lastOnPage)
{
    Table& t = *m_table;
    const double y = m.bodyTop + slot * m.rowHeight;
    const QFont plain = font(m_layout.fontSize, false, m_onScreen), bold = font(m_layout.fontSize, true, m_onScreen);
    double left = m_layout.marginLeft, right = left;
    for (const Column& c : cols)
        right = c.x + c.width;
    // The fill comes first, or it would cover the texts and lines.
    if (m_rowColourFn) {
        const QColor fill = m_rowColourFn(t);
        if (fill.isValid())
            p.fillRect(QRectF(left * Units, y * Units, (right - left) * Units, m.rowHeight * Units), fill);
    }
    p.setPen(QPen(Qt::black, 0));
    for (const Column& c : cols) {
        right = c.x + c.width;
        const Field f = t.findField(c.field);
        // A column without a field in the table stays blank but still gets its vertical lines
        // below.
        if (!f)
            continue;
        const QFont& cellFont = printsBold(c.field) ? bold : plain;
        const QString text = f.displayText();
        const QRectF box((c.x + 0.8) * Units, y * Units, (c.width - 1.6) * Units, m.rowHeight * Units);
        int flags = int(c.align | Qt::AlignVCenter | Qt::TextSingleLine);
        // A figure is printed whole: too wide for its column, it takes a smaller font.
        if (isNumericType(f.dataType()) || IsFigureText(text)) {
            p.setFont(FontFittingWidth(cellFont, text, box.width(), p.device()));
            flags |= Qt::TextDontClip;
        } else {
            p.setFont(cellFont);
        }
        p.drawText(box, flags, text);
    }
    // Column lines along the row.
    p.setPen(QPen(Qt::black, 0.1 * Units));
    for (const Column& c : cols)
        p.drawLine(QPointF(c.x * Units, y * Units), QPointF(c.x * Units, (y + m.rowHeight) * Units));
    p.drawLine(QPointF(right * Units, y * Units), QPointF(right * Units, (y + m.rowHeight) * Units));
    // Rules under the rows after the report line setting, or every so many rows.
    const int every = m_ruleEvery > 0 ? m_ruleEvery : variable(QStringLiteral("IReport")).toInt();
    // With 5, a thin rule goes under every fifth row and the page's last; with 0, under the last
    // only; with -1, under every row. With -5 every row has a thin rule and every fifth a thick
    // one. The test for -1 is needed because every number divides by 1, and all rules would turn
    // thick.
    double pen = 0;
    if (every > 0) {
        if (rowNo % every == 0 || lastOnPage)
            pen = 0.1;
    } else if (every == 0) {
        if (lastOnPage)
            pen = 0.1;
    } else {
        pen = (every != -1 && rowNo % (-every) == 0) ? 0.4 : 0.1;
    }
    if (m_ruledRowFn && m_ruledRowFn(t))
        pen = std::max(pen, 0.1);
    if (lastOnPage)
        pen = std::max(pen, 0.3);
    if (pen > 0) {
        p.setPen(QPen(Qt::black, pen * Units));
        const double yb = (y + m.rowHeight) * Units;
        p.drawLine(QPointF(left * Units, yb), QPointF(right * Units, yb));
    }
}

// Called after each row but passed on only at multiples of the step: 120 rows with a step of 50
// report at 50 and 100, not at the end.
void ReportDocument::reportProgress(int done)
{
    if (m_progress && m_progressEvery > 0 && done % m_progressEvery == 0)
        m_progress(done, m_rows);
}

// Paints one page, counted from 0, at the given device pixels per millimetre. A page outside the
// report paints nothing.
void ReportDocument::paintPage(QPainter& p, int page, double pxPerMm)
{
    if (!m_table || !m_table->isOpen())
        return;
    if (m_pages == 0 && prepare() == 0)
        return;
    if (page < 0 || page >= m_pages)
        return;
    const Metrics m = metrics();
    const QList<Column> cols = pageColumns();
    const int device = p.device() ? p.device()->devType() : QInternal::UnknownDevice;
    m_onScreen = device == QInternal::Widget || device == QInternal::Pixmap || device == QInternal::Image;
    // Resets the flag on every way out, an exception included, so a later print does not get the
    // screen's bold fonts.
    struct OffScreen {
        bool& on;
        ~OffScreen() { on = false; }
    } offScreen{m_onScreen};
    p.save();
    p.scale(pxPerMm / Units, pxPerMm / Units);
    CursorKeeper keep(*m_table);
    // A page holding just the closing text has no first row to go to, so the cursor goes to the
    // table's last row and the callback below still has a row to read.
    const int rows = rowsOnPage(page);
    if (rows > 0)
        m_table->gotoBookmark(Table::Bookmark{m_pageStart[size_t(page)]});
    else
        m_table->last();
    // Runs before the frame is painted, so variables it sets show in this page's header. It may
    // move the cursor, which is put back, but must not call a setter that zeroes m_pages, as the
    // count is read again below.
    if (m_pageStartFn) {
        const Table::Bookmark first = m_table->bookmark();
        m_pageStartFn(*this, *m_table);
        m_table->gotoBookmark(first);
    }
    paintFrame(p, m, page + 1, m_pages);
    const int firstRow = m_pageFirstRow[size_t(page)];
    for (int slot = 0; slot < rows && !m_table->eof(); ++slot) {
        const int rowNo = firstRow + slot + 1;
        paintRow(p, cols, m, slot, rowNo, slot == rows - 1);
        m_table->next();
    }
    if (page == m_pages - 1)
        paintClosing(p, m, rows);
    p.restore();
}

// The distance to the next page's first row, or to the end on the last page: starts at 0, 3 and 4
// with 6 rows give 3, 1 and 2.
int ReportDocument::rowsOnPage(int page) const
{
    if (page < 0 || page >= m_pages)
        return 0;
    const int next = page + 1 < m_pages ? m_pageFirstRow[size_t(page + 1)] : m_rows;
    return next - m_pageFirstRow[size_t(page)];
}

// The painter must already stand on the first page; newPage is called between pages, and false
// from it ends the run with false. Reports with equal pages are painted in a single pass over the
// table.
bool ReportDocument::paintAll(QPainter& p, std::function<bool()> newPage, double pxPerMm)
{
    if (!m_breakField.isEmpty() || !m_newPageField.isEmpty() || m_pageStartFn || !m_closing.isEmpty()) {
        // Pages of their own length: counted first, then painted one by one.
        prepare();
        int done = 0;
        for (int page = 0; page < m_pages; ++page) {
            if (page > 0 && !newPage())
                return false;
            paintPage(p, page, pxPerMm);
            for (int i = rowsOnPage(page); i > 0; --i)
                reportProgress(++done);
        }
        return true;
    }
    const Metrics m = metrics();
    const QList<Column> cols = pageColumns();
    const int rpp = rowsPerPage();
    CursorKeeper keep(*m_table);
    m_rows = m_table->recordCount();
    // Rounds up: 61 rows at 30 to a page make 3 pages. The total is needed before the first page
    // is painted, for TOTALPAGES in its header.
    m_pages = (m_rows + rpp - 1) / rpp;
    m_pageStart.clear();
    m_pageFirstRow.clear();
    p.save();
    p.scale(pxPerMm / Units, pxPerMm / Units);
    int n = 0;
    for (m_table->first(); !m_table->eof(); m_table->next()) {
        const int slot = n % rpp;
        if (slot == 0) {
            m_pageStart.push_back(m_table->rowId());
            m_pageFirstRow.push_back(n);
            if (n > 0) {
                // The scale is taken off before the page is turned and set again after, so saves
                // and restores stay paired even when newPage fails.
                p.restore();
                if (!newPage())
                    return false;
                p.save();
                p.scale(pxPerMm / Units, pxPerMm / Units);
            }
            paintFrame(p, m, n / rpp + 1, m_pages);
        }
        ++n;
        // n has already been raised and so is the row number from 1, while slot still belongs to
        // this row.
        paintRow(p, cols, m, slot, n, slot == rpp - 1 || n == m_rows);
        reportProgress(n);
    }
    p.restore();
    return true;
}

// Returns false when there is nothing to export and throws when the file cannot be written. The
// PDF is built in memory, because its text is repaired before it goes to disk.
bool ReportDocument::exportPdf(const QString& path)
{
    if (!m_table || !m_table->isOpen() || m_table->recordCount() == 0)
        return false;
    // QSaveFile puts the new content in place only at commit(), so a failure before that leaves an
    // existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw EAppErr(QStringLiteral("无法写入文件 %1").arg(path));
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&pdf);
        writer.setPageSize(m_layout.pageSize());
        writer.setPageOrientation(m_layout.orientation());
        // The layout's margins are already part of the geometry; margins of the writer would be
        // added to them.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
        writer.setResolution(600);
        writer.setTitle(expand(m_title.isEmpty() ? variable(QStringLiteral("BillName")).toString() : m_title, 1, 1));
        writer.setCreator(QStringLiteral("栖梧财务软件"));
        QPainter p;
        if (!p.begin(&writer))
            throw EAppErr(QStringLiteral("无法写入文件 %1").arg(path));
        const double pxPerMm = writer.resolution() / 25.4;
        paintAll(p, [&writer] { return writer.newPage(); }, pxPerMm);
        p.end();
    }
    RepairPdfText(pdf.buffer());
    if (file.write(pdf.buffer()) != pdf.buffer().size() || !file.commit())
        throw EAppErr(QStringLiteral("无法写入文件 %1").arg(path));
    return true;
}

bool ReportDocument::print(QPrinter& printer)
{
    if (!m_table || !m_table->isOpen() || m_table->recordCount() == 0)
        return false;
    // Puts the painter's origin at the paper's corner, where the layout's margins are counted
    // from, instead of at the printable area.
    printer.setFullPage(true);
    printer.setPageSize(m_layout.pageSize());
    printer.setPageOrientation(m_layout.orientation());
    printer.setDocName(m_title);
    QPainter p;
    if (!p.begin(&printer))
        throw EAppErr(QStringLiteral("无法开始列印 %1").arg(printer.printerName()));
    const double pxPerMm = printer.resolution() / 25.4;
    const bool ok = paintAll(p, [&printer] { return printer.newPage(); }, pxPerMm);
    // The painter is ended before any exception is thrown and before the file is touched below, as
    // ending it completes the output.
    p.end();
    if (!ok)
        throw EAppErr(QStringLiteral("列印中断: %1").arg(printer.printerName()));
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        RepairPdfTextMap(printer.outputFileName());
    return true;
}

// One printer shared by the program and made at the first call, so settings chosen on it last from
// one report to the next, apart from those print() sets itself.
QPrinter& ReportPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

bool HasPrinter() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

} // namespace qw
