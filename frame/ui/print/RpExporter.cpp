/*
 * Walks a print layout page by page and turns each accepted page into a text file or a .docx
 * instead of printing it. Execute opens the output, ExportPage hands out rectangles for header,
 * grid and footer, and ExportControl descends into panels and passes each element to the
 * ExportText, ExportGraphic or ExportGrid of the exporter in use. CurrentControl and CurrentPage
 * carry the walk's position to those overrides, so they must be set before the calls. One exporter
 * collects text in a buffer of character cells, a second builds on that buffer to write
 * paragraphs, and the third fills bookmarks in copies of a template. All positions are layout
 * pixels inside PageRect until an exporter converts them.
 */
#include "frame/ui/print/RpExporter.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/print/RpProgress.h"
#include "frame/ui/print/TReportFm.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPageLayout>
#include <QPrinter>
#include <cmath>

namespace qw {

QString WordDocumentTemplate;

namespace {

// WA_ForceDisabled is set only on a widget that was disabled itself, while isEnabled() is also
// false when a parent is disabled. An element inside a disabled window therefore still counts as
// on here.
bool enabledItself(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// Characters of a text as whole code points.
QStringList codePoints(const QString& s)
{
    QStringList out;
    for (int i = 0; i < s.size(); ++i) {
        // A high surrogate is taken together with the unit after it, so a character outside the
        // basic plane fills one entry. At the very end of the string it stays alone, and mid()
        // never reaches past the end.
        if (s[i].isHighSurrogate() && i + 1 < s.size()) {
            out << s.mid(i, 2);
            ++i;
        } else {
            out << QString(s[i]);
        }
    }
    return out;
}

} // namespace

// ---------------------------------------------------------------- the walk

TRpExporter::TRpExporter(TReportFm* layout, QString templateFile, QString fileName)
    : FileName(std::move(fileName)), TemplateFile(std::move(templateFile)), Layout(layout),
      PageRect(layout->GetScreenPageRect())
{
}

TRpExporter::~TRpExporter() = default;

// BeginExport stays outside the try: if it throws, EndExport is not called. Once it has succeeded,
// EndExport runs on both the normal and the failing way out.
void TRpExporter::Execute()
{
    BeginExport();
    try {
        TRpProgress progress;
        if (Layout->OnBeforePrint)
            Layout->OnBeforePrint(*Layout);
        const int count = Layout->PageCount();
        for (int page = 1; page <= count; ++page) {
            // The cast avoids integer division: page 1 of 4 gives 25, where 1 / 4 would give 0.
            // The value is set before the page is exported, so the last page is worked on at 100.
            progress.SetProgress(RoundHalfEven(double(page) / count * 100.0));
            // Lets a click on cancel be handled before Cancelled() is asked; without it the loop
            // would keep the window from reacting.
            Ui().processEvents();
            if (progress.Cancelled())
                break;
            // A page that is not accepted is skipped but keeps its number, so the pages after it
            // are not renumbered.
            if (Layout->AcceptPage(page))
                ExportPage(page);
        }
        if (Layout->OnAfterPrint)
            Layout->OnAfterPrint(*Layout);
    } catch (...) {
        EndExport();
        throw;
    }
    EndExport();
}

// The band callbacks run even for a band that is off. If drawing throws, EndPage still closes the
// page before the error goes on; the last EndPage stands outside the try so that its own failure
// does not call it twice.
void TRpExporter::ExportPage(int page)
{
    CurrentPage = page;
    BeginPage(page);
    try {
        TRpPanel* header = Layout->PageHeader;
        TRpPanel* footer = Layout->PageFooter;
        // Both flags are read before any callback. A callback that disables the header still stops
        // its export, because ExportControl asks again, but the grid keeps the room reserved for
        // it; one that enables it comes too late.
        const bool headerOn = enabledItself(header);
        const bool footerOn = enabledItself(footer);
        if (Layout->OnBeforeDrawBand)
            Layout->OnBeforeDrawBand(header, page);
        if (headerOn)
            ExportControl(header, QRect(PageRect.left(), PageRect.top(), PageRect.width(), header->height()));
        if (Layout->OnAfterDrawBand)
            Layout->OnAfterDrawBand(header, page);
        if (enabledItself(Layout->RpGrid)) {
            // The grid gets what the bands leave. With a page from 0 to 1000, a header of 80 and a
            // footer of 40, it runs from 80 to 960.
            const int top = PageRect.top() + (headerOn ? header->height() : 0);
            // Edges are computed as start plus size because QRect::bottom() and right() lie one
            // pixel short of that.
            const int bottom = PageRect.top() + PageRect.height() - (footerOn ? footer->height() : 0);
            const int left = PageRect.left() + Layout->RpGrid->x();
            ExportControl(Layout->RpGrid,
                          QRect(left, top, PageRect.left() + PageRect.width() - left, bottom - top));
        }
        // Done before the callback and the export, so both see the footer with this page's number
        // prepared.
        Layout->PreparePageNumber(footer, page);
        if (Layout->OnBeforeDrawBand)
            Layout->OnBeforeDrawBand(footer, page);
        if (footerOn)
            ExportControl(footer, QRect(PageRect.left(), PageRect.top() + PageRect.height() - footer->height(),
                                        PageRect.width(), footer->height()));
        CurrentControl = nullptr;
        if (Layout->OnAfterDrawBand)
            Layout->OnAfterDrawBand(footer, page);
    } catch (...) {
        EndPage(page);
        throw;
    }
    EndPage(page);
}

// Moves the child's place into page coordinates and cuts it at the parent's right and bottom
// edges. A child at x 150 and 100 wide in a parent of 200 keeps a width of 50; one wholly outside
// gets size 0 but is still exported.
QRect TRpExporter::GetChildRect(const QRect& parent, const QWidget* child)
{
    const int left = parent.left() + child->x();
    const int top = parent.top() + child->y();
    const int right = qMin(left + child->width(), parent.left() + parent.width());
    const int bottom = qMin(top + child->height(), parent.top() + parent.height());
    return QRect(left, top, qMax(0, right - left), qMax(0, bottom - top));
}

// A disabled element is left out along with its children. Only panels are descended into, and
// since the call is virtual, an override sees every child as well.
void TRpExporter::ExportControl(QWidget* control, const QRect& rect)
{
    if (!enabledItself(control))
        return;
    // The overrides receive just a rectangle and a text, so they look here for the element's name,
    // alignment or picture.
    CurrentControl = control;
    switch (KindOf(control)) {
    case RpKind::Label:
    case RpKind::Edit:
    case RpKind::Memo:
        ExportText(rect, ElementText(control), control->font());
        break;
    case RpKind::Image:
    case RpKind::Shape:
        ExportGraphic(rect);
        break;
    case RpKind::Grid:
        ExportGrid(rect);
        break;
    default:
        break;
    }
    if (KindOf(control) == RpKind::Panel)
        for (QWidget* c : ElementChildren(control))
            ExportControl(c, GetChildRect(rect, c));
}

// ---------------------------------------------------------------- text image

bool TextLine::blankAt(int col) const
{
    // Columns count from 1 and cells from 0. Places beyond the stored cells count as blank; the
    // second half of a wide character holds an empty string, not a blank, and so counts as taken.
    const int i = col - 1;
    if (i < 0 || i >= width())
        return true;
    return m_cells[size_t(i)] == QLatin1String(" ");
}

// Writes the text over the cells from the given column on, extending the line with blanks as
// needed. A wide character takes two cells, so every later column stays where a double-byte font
// shows it. The column must be at least 1.
void TextLine::put(int col, const QString& text)
{
    int p = col - 1;
    for (const QString& ch : codePoints(text)) {
        const int w = DbcsWidth(ch);
        if (int(m_cells.size()) < p + w)
            m_cells.resize(size_t(p + w), QStringLiteral(" "));
        // A wide character cut by the new one loses its other half.
        if (m_cells[size_t(p)].isEmpty() && p > 0)
            m_cells[size_t(p - 1)] = QStringLiteral(" ");
        // If the cell after the new character is the second half of a wide one whose first half
        // has just been overwritten, it becomes a blank. Otherwise the line would come out one
        // column short.
        const int lastCol = p + w - 1;
        if (lastCol + 1 < int(m_cells.size()) && m_cells[size_t(lastCol + 1)].isEmpty())
            m_cells[size_t(lastCol + 1)] = QStringLiteral(" ");
        m_cells[size_t(p)] = ch;
        if (w == 2)
            m_cells[size_t(p + 1)] = QString();
        p += w;
    }
}

QString TextLine::text() const
{
    // The empty second halves add nothing here, so a wide character appears once although it fills
    // two cells.
    QString out;
    for (const QString& c : m_cells)
        out += c;
    while (out.endsWith(QLatin1Char(' ')))
        out.chop(1);
    return out;
}

TCsvExporter::TCsvExporter(TReportFm* layout, const QString& fileName) : TRpExporter(layout, QString(), fileName)
{
    const QFontMetrics fm(LayoutPixelFont(layout->pnlReport->font()));
    // The character cell is measured from the report panel's font. Both sizes are at least 1
    // because PlaceText and ExportGrid divide by them.
    CharWidth = qMax(1, fm.horizontalAdvance(QLatin1Char('W')));
    CharHeight = qMax(1, fm.height());
    // Rounded up so that a partly filled last line still has a place: 1000 pixels at 16 each make
    // 63 lines.
    LinesPerPage = int(std::ceil(double(PageRect.height()) / CharHeight));
    CharsPerLine = int(std::ceil(double(PageRect.width()) / CharWidth));
}

void TCsvExporter::BeginExport()
{
    if (!m_writeText)
        return;
    m_file.setFileName(FileName);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EMyRpErr(QStringLiteral("无法写入文件 %1").arg(FileName));
}

void TCsvExporter::EndExport()
{
    if (m_file.isOpen())
        m_file.close();
}

void TCsvExporter::BeginPage(int)
{
    Lines.assign(size_t(qMax(0, LinesPerPage)), TextLine());
    // Starts at the top of the page so that the end of the previous page's grid does not carry
    // over to this footer.
    GridBottom = PageRect.top();
}

QStringList TCsvExporter::PageLines() const
{
    QStringList out;
    for (const TextLine& l : Lines)
        out << l.text();
    // Only the blank lines at the end go; those between texts stay, as they hold the vertical
    // positions.
    while (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

void TCsvExporter::EndPage(int)
{
    // With m_writeText off the page stays in the buffer for a derived class to use, and no file is
    // touched.
    if (!m_writeText || !m_file.isOpen())
        return;
    QByteArray out;
    for (const QString& l : PageLines())
        out += l.toUtf8() + "\r\n";
    if (m_file.write(out) != out.size())
        throw EMyRpErr(QStringLiteral("无法写入文件 %1").arg(FileName));
}

void TCsvExporter::PlaceText(const QRect& rect, const QString& text, int alignment)
{
    int line = RoundHalfEven(double(rect.top() - PageRect.top()) / CharHeight);
    if (line < 0)
        line = 0;
    // Text below the last line of the page is dropped, while text above or left of the page is
    // moved to the first line or column.
    if (line >= int(Lines.size()))
        return;
    int col = RoundHalfEven(double(rect.left() - PageRect.left()) / CharWidth) + 1;
    if (col < 1)
        col = 1;
    QString t = text;
    // Right-aligned text is padded to the width of its box in characters, so a box of 80 pixels at
    // 8 per character makes a field of 10.
    if (alignment == 1)
        t = DbcsPadLeft(t, RoundHalfEven(double(rect.width()) / CharWidth));
    TextLine& l = Lines[size_t(line)];
    // Never start on top of earlier text.
    while (!l.blankAt(col))
        ++col;
    l.put(col, t);
}

void TCsvExporter::ExportText(const QRect& rect, const QString& text, const QFont&)
{
    int align = 0;
    if (auto* l = qobject_cast<QLabel*>(CurrentControl)) {
        if (l->alignment() & Qt::AlignRight)
            align = 1;
        else if (l->alignment() & Qt::AlignHCenter)
            align = 2;
    }
    PlaceText(rect, text, align);
}

// Each grid row takes one text line, whatever its height on paper. With a top of 80 and lines of
// 16, the third row starts at 112. The y reached at the end is kept in GridBottom for the footer.
void TCsvExporter::ExportGrid(const QRect& rect)
{
    TRpGrid* g = Layout->RpGrid;
    int align = 0;
    int y = rect.top();
    for (int row = 0; row < g->rowCount(); ++row) {
        if (Layout->OnBeforeDrawRow)
            Layout->OnBeforeDrawRow(CurrentPage, row);
        int x = rect.left();
        for (int col = 0; col < g->colCount(); ++col) {
            QString text = Layout->CellText(col, row, CurrentPage);
            if (Layout->CellProperty)
                align = Layout->CellProperty->Alignment;
            const int w = g->colWidth(col);
            // A cell holding just "=" stands for a rule and is drawn as dashes over the column's
            // width: 96 pixels at 8 per character give 12.
            if (text == QLatin1String("="))
                text = QString(RoundHalfEven(double(w) / CharWidth), QLatin1Char('-'));
            PlaceText(QRect(x, y, w, CharHeight), text, align);
            x += w + g->gridLineWidth();
        }
        y += CharHeight;
        if (Layout->OnAfterDrawRow)
            Layout->OnAfterDrawRow(CurrentPage, row);
    }
    GridBottom = y;
}

// The footer's rectangle is moved as a whole: planned at 900 with the grid ending at 320, it goes
// up by 580. Its children are placed relative to the moved rectangle and follow. The grid must be
// exported first, which ExportPage's order ensures.
void TCsvExporter::ExportControl(QWidget* control, const QRect& rect)
{
    if (control == Layout->PageFooter) {
        // The footer follows the grid's last row directly.
        TRpExporter::ExportControl(control, rect.translated(0, GridBottom - rect.top()));
        return;
    }
    TRpExporter::ExportControl(control, rect);
}

// ---------------------------------------------------------------- pictures

QString WordPictures::idOf(DocxPackage& doc, QWidget* control, QRect& box)
{
    auto* image = KindOf(control) == RpKind::Image ? static_cast<TRpImage*>(control) : nullptr;
    if (!image || image->picture.isNull())
        return {};
    // The box is measured before the lookup because elements sharing one picture can show it at
    // different sizes. It is relative to the element's own corner.
    box = image->imageRect(QPoint(0, 0));
    if (box.isEmpty())
        return {};
    // Copies of one picture share the cache key, so a logo repeated on 50 pages is encoded and
    // stored once. A picture that fails to encode is not remembered.
    const qint64 key = image->picture.cacheKey();
    const auto it = m_ids.find(key);
    if (it != m_ids.end())
        return it->second;
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    if (!image->picture.save(&buf, "PNG"))
        return {};
    const QString id = doc.addPicture(png);
    m_ids[key] = id;
    return id;
}

// ---------------------------------------------------------------- template with bookmarks

TWordExporter::TWordExporter(TReportFm* layout, const QString& templateFile, const QString& fileName)
    : TRpExporter(layout, templateFile, fileName)
{
}

// Loads the template and takes its body apart: the blocks to be copied for each page go to
// m_content, the section properties to m_section. The body is left empty to collect the output.
void TWordExporter::BeginExport()
{
    if (!QFileInfo::exists(TemplateFile))
        throw EMyRpErr(QStringLiteral("模板文件 %1 不存在  ").arg(TemplateFile));
    QString why;
    if (!m_template.load(TemplateFile, &why))
        throw EMyRpErr(why.isEmpty() ? QStringLiteral("模板文件 %1 无法读取  ").arg(TemplateFile)
                                     : QStringLiteral("模板文件 %1 无法读取: %2").arg(TemplateFile, why));
    XmlNode* body = m_template.body();
    for (const XmlNodePtr& c : body->children) {
        // A document has its final section properties as the last child of the body, so they are
        // kept out of the copies and put back in EndExport.
        if (c->name == QLatin1String("w:sectPr"))
            m_section = c;
        else
            m_content.push_back(c);
    }
    body->children.clear();
    m_started = true;
}

void TWordExporter::BeginPage(int)
{
    XmlNode* body = m_template.body();
    // The break goes before each page but the first, so three pages get two breaks and no empty
    // page follows.
    if (!body->children.empty())
        body->append(MakePageBreak());
    m_page.clear();
    for (const XmlNodePtr& c : m_content) {
        XmlNodePtr copy = c->clone();
        // The same node goes into the output and into m_page, so filling a bookmark through m_page
        // changes the document. Searching only m_page keeps equal bookmark names on earlier pages
        // out of reach.
        body->append(copy);
        m_page.push_back(copy);
    }
}

void TWordExporter::ExportText(const QRect&, const QString& text, const QFont&)
{
    if (CurrentControl)
        FillBookmark(m_page, CurrentControl->objectName(), text);
}

void TWordExporter::ExportGraphic(const QRect&)
{
    // A picture goes where the template has a bookmark named after its element.
    if (!CurrentControl)
        return;
    XmlNode* mark = FindBookmark(m_page, CurrentControl->objectName());
    if (!mark || !mark->parent)
        return;
    QRect box;
    const QString id = m_pictures.idOf(m_template, CurrentControl, box);
    if (id.isEmpty())
        return;
    XmlNode* parent = mark->parent;
    // Inserted right after the bookmark's node, within the same parent.
    parent->insert(parent->indexOf(mark) + 1, MakePictureRun(id, m_template.nextDrawingId(), PixelsToEmu(box.width()),
                                                             PixelsToEmu(box.height())));
}

// Fills a table of the template with the grid's cells. The bookmark with the grid's name tells
// which table, the one ending in "_DATA" tells the first cell to fill. If either is absent, or the
// data cell's row is not directly in that table, the table stays as it is.
void TWordExporter::ExportGrid(const QRect&)
{
    TRpGrid* g = Layout->RpGrid;
    const QString name = g->objectName();
    XmlNode* gridMark = FindBookmark(m_page, name);
    XmlNode* dataMark = FindBookmark(m_page, name + QStringLiteral("_DATA"));
    if (!gridMark || !dataMark)
        return;
    // The first table after the grid's bookmark.
    std::vector<XmlNode*> all;
    for (const auto& n : m_page)
        n->walk(all);
    XmlNode* table = nullptr;
    bool seen = false;
    for (XmlNode* x : all) {
        if (x == gridMark)
            seen = true;
        else if (seen && x->name == QLatin1String("w:tbl")) {
            table = x;
            break;
        }
    }
    if (!table)
        return;
    XmlNode* cell = dataMark->ancestor(QStringLiteral("w:tc"));
    XmlNode* row = dataMark->ancestor(QStringLiteral("w:tr"));
    if (!cell || !row || row->parent != table)
        return;
    // A grid of 12 rows with one header and one footer row leaves 10 data rows, so the template's
    // row gets 9 copies below it.
    int dataRows = g->rowCount();
    if (Layout->HeaderRows > 0)
        dataRows -= Layout->HeaderRows;
    if (Layout->FooterRows > 0)
        dataRows -= Layout->FooterRows;
    // The data row becomes as many rows as a page has data rows; cells left
    // of the data cell are merged down.
    const int cellIndex = row->indexOf(cell);
    if (dataRows > 1) {
        int at = table->indexOf(row);
        auto markMerge = [](XmlNode* tc, bool restart) {
            XmlNodePtr pr = tc->child(QStringLiteral("w:tcPr"));
            // A cell's properties must be its first child, so a new element goes to the front.
            if (!pr) {
                pr = XmlNode::element(QStringLiteral("w:tcPr"));
                tc->insert(0, pr);
            }
            auto vm = XmlNode::element(QStringLiteral("w:vMerge"));
            if (restart)
                vm->setAttr(QStringLiteral("w:val"), QStringLiteral("restart"));
            pr->append(vm);
        };
        std::vector<XmlNode*> cells;
        for (const auto& c : row->children)
            if (c->name == QLatin1String("w:tc"))
                cells.push_back(c.get());
        // Marked before the row is cloned, so that each copy already carries the merge element and
        // only needs its value changed.
        for (XmlNode* tc : cells)
            if (row->indexOf(tc) < cellIndex)
                markMerge(tc, true);
        for (int k = 1; k < dataRows; ++k) {
            XmlNodePtr copy = row->clone();
            for (const auto& c : copy->children)
                if (c->name == QLatin1String("w:tc")) {
                    if (copy->indexOf(c.get()) < cellIndex) {
                        // A vertical merge without a value means the cell continues the one above,
                        // so clearing the attribute joins the copy to the first row's cell.
                        if (XmlNodePtr pr = c->child(QStringLiteral("w:tcPr")))
                            if (XmlNodePtr vm = pr->child(QStringLiteral("w:vMerge")))
                                vm->attrs.clear();
                    }
                    SetCellText(c.get(), QString());
                }
            table->insert(++at, copy);
        }
    }
    // Cells in reading order, merged continuations left out.
    std::vector<XmlNode*> cells;
    // Collected after the copies are in, so the list covers the grown table. With one label cell
    // and three data cells per row, the label's continuations are skipped and three cells per row
    // remain to be filled.
    for (const auto& r : table->children) {
        if (r->name != QLatin1String("w:tr"))
            continue;
        for (const auto& c : r->children) {
            if (c->name != QLatin1String("w:tc"))
                continue;
            XmlNodePtr pr = c->child(QStringLiteral("w:tcPr"));
            XmlNodePtr vm = pr ? pr->child(QStringLiteral("w:vMerge")) : nullptr;
            if (vm && vm->attr(QStringLiteral("w:val")) != QLatin1String("restart"))
                continue;
            cells.push_back(c.get());
        }
    }
    // Rows above the data cell and cells left of it are in the list too, so filling starts at the
    // data cell itself.
    size_t pos = 0;
    while (pos < cells.size() && cells[pos] != cell)
        ++pos;
    // Texts go into the cells one after another, row by row, so the grid's footer rows run on into
    // the table rows below the data rows. When the cells run out the remaining texts are dropped,
    // but the row callbacks still run.
    for (int r = qMax(0, Layout->HeaderRows); r < g->rowCount(); ++r) {
        if (Layout->OnBeforeDrawRow)
            Layout->OnBeforeDrawRow(CurrentPage, r);
        for (int c = 0; c < g->colCount(); ++c) {
            const QString text = Layout->CellText(c, r, CurrentPage);
            if (pos < cells.size())
                SetCellText(cells[pos++], text);
        }
        if (Layout->OnAfterDrawRow)
            Layout->OnAfterDrawRow(CurrentPage, r);
    }
}

// Must come after the page is filled, since texts, pictures and the grid all find their places by
// these bookmarks.
void TWordExporter::EndPage(int) { ClearBookmarks(m_page); }

void TWordExporter::EndExport()
{
    if (!m_started)
        return;
    if (m_section)
        m_template.body()->append(m_section);
    if (!m_template.save(FileName))
        throw EMyRpErr(QStringLiteral("无法写入文件 %1").arg(FileName));
}

// ---------------------------------------------------------------- text image into a new document

TWordExporter_2::TWordExporter_2(TReportFm* layout, const QString& fileName) : TCsvExporter(layout, fileName)
{
    // The base class then only keeps the page buffer; FileName is written by m_doc in EndExport.
    m_writeText = false;
}

void TWordExporter_2::BeginExport()
{
    const QFont font = Layout->pnlReport->font();
    // pointSize() is -1 for a font sized in pixels; 9 points are used then.
    const int pt = font.pointSize() > 0 ? font.pointSize() : 9;
    // The search runs only while no template is known. A path set earlier, by a former export or
    // from elsewhere, is used as it is.
    if (WordDocumentTemplate.isEmpty()) {
        QString dir = VoucherDir;
        if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        const QString candidate = dir + QStringLiteral("QE7Wrd.dotx");
        if (QFileInfo::exists(candidate))
            WordDocumentTemplate = candidate;
    }
    // If the template cannot be loaded the export goes on with a default document. Other content
    // in a loaded template's body stays ahead of the first page.
    bool fromTemplate = !WordDocumentTemplate.isEmpty() && m_doc.load(WordDocumentTemplate);
    if (!fromTemplate)
        m_doc.makeDefault(font.family(), pt);
    XmlNode* body = m_doc.body();
    m_section = m_doc.sectionProps();
    if (m_section)
        body->remove(m_section.get());
    else
        m_section = XmlNode::element(QStringLiteral("w:sectPr"));

    // Page set-up: the layout's paper and orientation, its margins in exact units.
    const TPageParams& pp = Layout->PageParams;
    const bool landscape = pp.PaperOrientation == TPaperOrientation::Landscape;
    XmlNodePtr size = m_section->child(QStringLiteral("w:pgSz"));
    if (!size) {
        size = XmlNode::element(QStringLiteral("w:pgSz"));
        m_section->insert(0, size);
    }
    int w = size->attr(QStringLiteral("w:w")).toInt();
    int h = size->attr(QStringLiteral("w:h")).toInt();
    // A template's own paper size is kept when it is usable; otherwise the printer's is taken.
    // Sizes are in twentieths of a point, so A4 at 595 by 842 points becomes 11900 by 16840.
    if (!fromTemplate || w <= 0 || h <= 0) {
        const QSizeF pts = Layout->GetPrinter()->pageLayout().pageSize().size(QPageSize::Point);
        w = RoundHalfEven(pts.width() * 20);
        h = RoundHalfEven(pts.height() * 20);
    }
    // Width and height must agree with the orientation as well as the orient attribute: landscape
    // A4 is 16840 wide and 11900 high.
    if ((landscape && w < h) || (!landscape && w > h))
        std::swap(w, h);
    size->setAttr(QStringLiteral("w:w"), QString::number(w));
    size->setAttr(QStringLiteral("w:h"), QString::number(h));
    if (landscape)
        size->setAttr(QStringLiteral("w:orient"), QStringLiteral("landscape"));
    else
        size->attrs.removeIf([](const auto& a) { return a.first == QLatin1String("w:orient"); });
    XmlNodePtr mar = m_section->child(QStringLiteral("w:pgMar"));
    if (!mar) {
        mar = XmlNode::element(QStringLiteral("w:pgMar"));
        m_section->insert(m_section->indexOf(size.get()) + 1, mar);
    }
    mar->setAttr(QStringLiteral("w:left"), QString::number(CmToTwips(pp.LeftMargin)));
    mar->setAttr(QStringLiteral("w:top"), QString::number(CmToTwips(pp.TopMargin)));
    mar->setAttr(QStringLiteral("w:right"), QString::number(CmToTwips(pp.LeftMargin)));
    mar->setAttr(QStringLiteral("w:bottom"), QString::number(CmToTwips(pp.LeftMargin)));
    // Only missing values are set to 0; those of a template are kept.
    for (const char* a : {"w:header", "w:footer", "w:gutter"})
        if (mar->attr(QString::fromLatin1(a)).isEmpty())
            mar->setAttr(QString::fromLatin1(a), QStringLiteral("0"));
    m_firstPage = true;
}

void TWordExporter_2::BeginPage(int page)
{
    TCsvExporter::BeginPage(page);
    m_pagePictures.clear();
}

// The page's paragraphs do not exist yet, so the picture is held in m_pagePictures until EndPage
// attaches it.
void TWordExporter_2::ExportGraphic(const QRect& rect)
{
    QRect box;
    const QString id = m_pictures.idOf(m_doc, CurrentControl, box);
    if (id.isEmpty())
        return;
    // Where it prints: the page's margin, then its place in the printed area.
    const qint64 margin = qint64(double(Layout->PageParams.LeftMargin) * 360000.0 + 0.5);
    // There are 360000 drawing units to a centimetre, so a margin of 1.5 cm gives 540000. Adding
    // 0.5 rounds to the nearest unit because the cast cuts off.
    const qint64 top = qint64(double(Layout->PageParams.TopMargin) * 360000.0 + 0.5);
    m_pagePictures.push_back(MakePictureRun(id, m_doc.nextDrawingId(), PixelsToEmu(box.width()), PixelsToEmu(box.height()),
                                            true, margin + PixelsToEmu(rect.left() - PageRect.left() + box.left()),
                                            top + PixelsToEmu(rect.top() - PageRect.top() + box.top())));
}

// Turns the finished buffer into one paragraph per text line, with a page break ahead of each page
// but the first.
void TWordExporter_2::EndPage(int page)
{
    TCsvExporter::EndPage(page);
    XmlNode* body = m_doc.body();
    if (!m_firstPage)
        body->append(MakePageBreak());
    m_firstPage = false;
    const QFont font = Layout->pnlReport->font();
    const int pt = font.pointSize() > 0 ? font.pointSize() : 9;
    QStringList lines = PageLines();
    // A page with pictures but no text gets one empty line, as the pictures need a paragraph to
    // hang on.
    if (lines.isEmpty() && !m_pagePictures.empty())
        lines << QString();
    for (int i = 0; i < lines.size(); ++i) {
        XmlNodePtr para = MakeParagraph(lines.at(i), font.family(), pt);
        // The page's pictures float from its first line.
        if (i == 0)
            for (const XmlNodePtr& run : m_pagePictures)
                para->append(run);
        body->append(para);
    }
    m_pagePictures.clear();
}

void TWordExporter_2::EndExport()
{
    XmlNode* body = m_doc.body();
    if (!body)
        return;
    // Goes in after the last page because the section properties must close the body.
    body->append(m_section);
    if (!m_doc.save(FileName))
        throw EMyRpErr(QStringLiteral("无法写入文件 %1").arg(FileName));
}

} // namespace qw
