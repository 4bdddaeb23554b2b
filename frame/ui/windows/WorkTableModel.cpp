/*
 * Turns the rows of a table into a read-only grid with coloured bands and optional group headings.
 * The free functions build column lists; WorkGrid passes one to its model, which resets itself and
 * counts the records, and then lays out the widths. After that the view and the delegate pull what
 * they paint from data(), which goes through row() to a small cache of chunks that loadChunk()
 * fills by moving the table's own cursor. Count, row ids and cache describe the table as it was at
 * the last reset, so a refilled table needs a reload().
 */
#include "frame/ui/windows/WorkTableModel.h"

#include "frame/data/Table.h"
#include "frame/data/WorkTableLayout.h"
#include "frame/ui/windows/CursorKeeper.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/WindowColors.h"
#include "frame/ui/windows/WindowFit.h"

#include <QFocusEvent>
#include <QHeaderView>
#include <QPainter>
#include <QSet>
#include <QStyleOptionHeader>
#include <algorithm>

namespace qw {

QList<WorkColumn> ShownWorkColumns(const WorkTableLayout& layout, bool foreign)
{
    QSet<QString> paired;
    // The set is filled whatever `foreign` says: a column named as the foreign half of another
    // never stands by itself, so a home-currency layout leaves it out altogether.
    for (const WorkTableColumn& c : layout.columns())
        if (!c.foreign.isEmpty())
            paired.insert(c.foreign.toUpper());
    QList<WorkColumn> out;
    for (const WorkTableColumn& c : layout.shownColumns()) {
        if (paired.contains(c.name.toUpper()) || (c.foreignOnly && !foreign))
            continue;
        if (foreign && !c.foreign.isEmpty()) {
            // A group title spans two columns: no blanks to pad it to the width of four characters.
            out << ForeignHomePair(QString(c.caption).remove(QLatin1Char(' ')), c.foreign, c.name);
            continue;
        }
        WorkColumn w;
        w.field = c.name;
        w.title = c.caption;
        w.width = foreign && c.foreignWidth > 0 ? c.foreignWidth : c.width;
        // Splitting on an empty separator gives every character, plus an empty part at either end
        // that is skipped: "ABC" becomes A, B and C on three lines.
        if (c.centered) {
            w.align = Qt::AlignCenter;
            w.titleAlign = Qt::AlignCenter;
            // Narrow under the two heading rows of the pairs.
            if (foreign)
                w.title = w.title.split(QString(), Qt::SkipEmptyParts).join(QLatin1Char('\n'));
        }
        out << w;
    }
    return out;
}

QList<WorkColumn> UnderGroup(const QString& group, QList<WorkColumn> columns)
{
    for (WorkColumn& c : columns)
        c.group = group;
    return columns;
}

QList<WorkColumn> TitlesAtRight(QList<WorkColumn> columns, const QStringList& except)
{
    for (WorkColumn& c : columns)
        if (!except.contains(c.field, Qt::CaseInsensitive))
            c.titleAlign = Qt::AlignRight;
    return columns;
}

QList<WorkColumn> ForeignHomePair(const QString& group, QAnyStringView foreignField, QAnyStringView homeField, int width)
{
    return UnderGroup(group, {{foreignField.toString(), QStringLiteral("原币"), width},
                              {homeField.toString(), QStringLiteral("本位币"), width}});
}

bool HasColumnGroups(const QList<WorkColumn>& columns)
{
    return std::any_of(columns.begin(), columns.end(), [](const WorkColumn& c) { return !c.group.isEmpty(); });
}

QList<ColumnGroupRun> ColumnGroupRuns(const QStringList& groups)
{
    QList<ColumnGroupRun> out;
    for (int i = 0; i < groups.size(); ++i) {
        if (groups.at(i).isEmpty())
            continue;
        // A run grows only from the column directly before it: "A", "A", "", "A" gives the runs 0
        // to 1 and 3 to 3, because the empty title at 2 leaves last at 1 when i is 3.
        if (!out.isEmpty() && out.last().last == i - 1 && out.last().title == groups.at(i))
            out.last().last = i;
        else
            out.append({i, i, groups.at(i)});
    }
    return out;
}

QList<WorkColumn> ColumnsOfTable(Table& table)
{
    QList<WorkColumn> out;
    for (int i = 0; i < table.fieldCount(); ++i) {
        const Field f = table.field(i);
        if (!f.props().visible)
            continue;
        WorkColumn c;
        c.field = f.fieldName();
        c.title = f.displayLabel();
        out << c;
    }
    return out;
}

Qt::Alignment ColumnAlignment(Table& table, const WorkColumn& column)
{
    if (column.align)
        return column.align;
    const Field f = table.findField(column.field);
    if (f && isNumericType(f.dataType()))
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool IsTotalRow(Table& table)
{
    // Statements keep the row kind in FLAG and mark their total rows in RFLAG.
    for (const QString& name : {QStringLiteral("Flag"), QStringLiteral("RFLAG")}) {
        // A row whose Flag holds something else is still tried by RFLAG; a field the table lacks
        // is passed over.
        const Field f = table.findField(name);
        if (f && f.asString().trimmed() == QLatin1String("TOT"))
            return true;
    }
    return false;
}

// ---------------------------------------------------------------- model

WorkTableModel::WorkTableModel(QObject* parent) : QAbstractTableModel(parent) {}

void WorkTableModel::setTable(Table* table, const QList<WorkColumn>& columns)
{
    beginResetModel();
    m_table = table;
    // reload() passes the model's own list, so this may assign the list to itself, which QList
    // allows. Columns once taken from the table are no longer empty then, and are kept rather than
    // taken again.
    m_columns = columns;
    if (m_table && m_table->isOpen() && m_columns.isEmpty())
        m_columns = ColumnsOfTable(*m_table);
    m_align.clear();
    for (WorkColumn& c : m_columns) {
        if (m_table) {
            const Field f = m_table->findField(c.field);
            if (c.title.isEmpty() && f)
                c.title = f.displayLabel();
            m_align << ColumnAlignment(*m_table, c);
        } else {
            m_align << (Qt::AlignLeft | Qt::AlignVCenter);
        }
    }
    // Row ids and texts of the earlier contents must not outlive the reset; a null or closed table
    // stays at no rows.
    m_count = 0;
    m_chunkStart.clear();
    m_jumps.clear();
    m_cache.clear();
    if (m_table && m_table->isOpen())
        m_count = m_table->recordCount();
    endResetModel();
}

void WorkTableModel::reload() { setTable(m_table, m_columns); }

// The result of the test is stored with each cached row, hence the reload.
void WorkTableModel::setTotalRowTest(std::function<bool(Table&)> test)
{
    m_totalTest = std::move(test);
    reload();
}

int WorkTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_count; }

int WorkTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

void WorkTableModel::loadChunk(int chunk) const
{
    Table& t = *m_table;
    // Nothing is cached then: row() finds another chunk at the front, or none, and returns null,
    // so the cells come out empty until they are asked for again.
    if (t.isEditing())
        return;   // moving the cursor would post the row being edited
    CursorKeeper keep(t);
    // Walk to the chunk: from the nearest chunk start already known.
    int known = int(m_chunkStart.size()) - 1;
    if (known < 0) {
        t.first();
        if (t.eof() && !t.hasRecord())
            return;
        m_chunkStart.push_back(t.rowId());
        known = 0;
    }
    const int from = std::min(known, chunk);
    // With the starts of chunks 0 to 3 known, chunk 2 is entered at its own start, chunk 4 is
    // reached by walking the 128 rows of chunk 3, and chunk 10 (10 - 3 > 1) by a jump to position
    // 1280, whose row id is kept for the next time.
    if (chunk - from > 1) {
        // Far past the rows read so far (the end of a year's journal): the
        // engine finds the chunk's first row, nothing before it is read here.
        const auto found = m_jumps.constFind(chunk);
        if (found != m_jumps.constEnd())
            t.gotoBookmark(Table::Bookmark{*found});
        else if (t.gotoPosition(chunk * ChunkRows))
            m_jumps.insert(chunk, t.rowId());
        else
            return;
    } else {
        t.gotoBookmark(Table::Bookmark{m_chunkStart[size_t(from)]});
        for (int c = from; c < chunk; ++c) {
            for (int i = 0; i < ChunkRows && !t.eof(); ++i)
                t.next();
            if (t.eof())
                return;
            // Keeps m_chunkStart without gaps, entry n being the first row of chunk n: a start is
            // appended only when it is the very next one.
            if (int(m_chunkStart.size()) == c + 1)
                m_chunkStart.push_back(t.rowId());
        }
    }
    Chunk ch;
    ch.index = chunk;
    ch.rows.reserve(ChunkRows);
    for (int i = 0; i < ChunkRows && !t.eof(); ++i) {
        Row r;
        for (const WorkColumn& col : m_columns) {
            const Field f = t.findField(col.field);
            r.texts << (f ? f.displayText() : QString());
            r.values << (f ? f.value() : QVariant());
        }
        // Tested while the cursor still stands on the row, before next() leaves it.
        r.total = m_totalTest ? m_totalTest(t) : IsTotalRow(t);
        ch.rows.push_back(std::move(r));
        t.next();
    }
    // The cursor now stands on the first row of the following chunk, which is worth keeping. After
    // a jump to chunk 10 with four starts known it cannot be appended (4 is not 11), so it goes to
    // m_jumps, and scrolling on to chunk 11 needs no search by position.
    if (!t.eof() && int(m_chunkStart.size()) == chunk + 1)
        m_chunkStart.push_back(t.rowId());
    else if (!t.eof())
        m_jumps.insert(chunk + 1, t.rowId());
    m_cache.push_front(std::move(ch));
    // At most 8 chunks of 128 rows stay, 1024 rows in all; the one used longest ago goes.
    if (m_cache.size() > CachedChunks)
        m_cache.pop_back();
}

// Row 300 is entry 44 of chunk 2. The chunk asked for ends up at the front of the cache, whether
// found or loaded. The pointer leads into that cache and is lost when a later load drops the chunk
// or the model is reset, so callers take what they need at once.
const WorkTableModel::Row* WorkTableModel::row(int r) const
{
    if (!m_table || !m_table->isOpen() || r < 0 || r >= m_count)
        return nullptr;
    const int chunk = r / ChunkRows;
    for (auto it = m_cache.begin(); it != m_cache.end(); ++it) {
        if (it->index == chunk) {
            if (it != m_cache.begin()) {
                Chunk c = std::move(*it);
                m_cache.erase(it);
                m_cache.push_front(std::move(c));
            }
            const auto& rows = m_cache.front().rows;
            const size_t i = size_t(r % ChunkRows);
            return i < rows.size() ? &rows[i] : nullptr;
        }
    }
    loadChunk(chunk);
    // loadChunk() does not report that it gave up; a different chunk at the front, or an empty
    // cache, tells it.
    if (m_cache.empty() || m_cache.front().index != chunk)
        return nullptr;
    const auto& rows = m_cache.front().rows;
    const size_t i = size_t(r % ChunkRows);
    return i < rows.size() ? &rows[i] : nullptr;
}

bool WorkTableModel::isTotalRow(int r) const
{
    const Row* p = row(r);
    return p && p->total;
}

WorkTableModel::Band WorkTableModel::band(int r) const
{
    if (isTotalRow(r))
        return TotalBand;
    // Records 1, 3, 5 ... (rows 0, 2, 4 ...) take the alternate colour.
    return r % 2 == 0 ? AlternateBand : NormalBand;
}

QVariant WorkTableModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int c = index.column();
    switch (role) {
    case Qt::DisplayRole: {
        const Row* p = row(index.row());
        return p && c < p->texts.size() ? QVariant(p->texts.at(c)) : QVariant();
    }
    case Qt::EditRole:
    case ValueRole: {
        const Row* p = row(index.row());
        return p && c < p->values.size() ? p->values.at(c) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return c < m_align.size() ? QVariant(int(m_align.at(c))) : QVariant();
    case BandRole:
        return int(band(index.row()));
    default:
        return {};
    }
}

QVariant WorkTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return m_columns.at(section).title;
    if (role == Qt::TextAlignmentRole) {
        const Qt::Alignment a = m_columns.at(section).titleAlign & Qt::AlignHorizontal_Mask;
        return int((a ? a : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    // The header view asks with its own constant of the same name, so the two values must stay
    // equal or the group titles vanish.
    if (role == GroupRole)
        return m_columns.at(section).group;
    return {};
}

Qt::ItemFlags WorkTableModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

// ---------------------------------------------------------------- delegate

void WorkGridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem opt = option;
    if (!(option.state & QStyle::State_Selected)) {
        const int band = index.data(WorkTableModel::BandRole).toInt();
        const QColor bg = band == WorkTableModel::TotalBand       ? TotalRowColor
                          : band == WorkTableModel::AlternateBand ? AlternateRowColor()
                                                                  : option.palette.color(QPalette::Base);
        // Filled before the base class draws, so that the text lies on top. A selected row is left
        // out and keeps the style's selection colour.
        painter->fillRect(option.rect, bg);
    }
    QStyledItemDelegate::paint(painter, opt, index);
}

// ---------------------------------------------------------------- heads

GroupHeaderView::GroupHeaderView(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    // As the table view's own heads.
    setSectionsClickable(true);
    setHighlightSections(true);
}

QString GroupHeaderView::groupOf(int logical) const
{
    return model() ? model()->headerData(logical, Qt::Horizontal, GroupRole).toString() : QString();
}

bool GroupHeaderView::hasGroups() const
{
    if (!model())
        return false;
    for (int i = 0; i < count(); ++i)
        if (!groupOf(i).isEmpty())
            return true;
    return false;
}

// Walks from the section's visual place to both sides until a shown section of another group, or
// none, comes. With A, A (hidden), A, B and logical 0, the walk steps over the hidden one to 2 and
// stops at B: the result is 0 and 2.
QList<int> GroupHeaderView::groupSections(int logical) const
{
    const QString group = groupOf(logical);
    if (group.isEmpty() || isSectionHidden(logical))
        return {};
    // Neighbours as the columns stand now: hidden ones are passed over.
    const int v = visualIndex(logical);
    int first = v, last = v;
    const auto sameAt = [&](int vis) {
        const int l = logicalIndex(vis);
        return l >= 0 && !isSectionHidden(l) && groupOf(l) == group;
    };
    const auto nextShown = [&](int vis, int step) {
        for (vis += step; vis >= 0 && vis < count(); vis += step)
            if (!isSectionHidden(logicalIndex(vis)))
                return vis;
        return -1;
    };
    for (int p = nextShown(first, -1); p >= 0 && sameAt(p); p = nextShown(p, -1))
        first = p;
    for (int n = nextShown(last, 1); n >= 0 && sameAt(n); n = nextShown(n, 1))
        last = n;
    QList<int> out;
    for (int vis = first; vis <= last; ++vis)
        if (!isSectionHidden(logicalIndex(vis)))
            out << logicalIndex(vis);
    return out;
}

QSize GroupHeaderView::sizeHint() const
{
    QSize s = QHeaderView::sizeHint();
    if (hasGroups())
        s.setHeight(s.height() * 2);
    return s;
}

void GroupHeaderView::paintSection(QPainter* painter, const QRect& rect, int logical) const
{
    const QList<int> group = groupSections(logical);
    if (!hasGroups() || group.isEmpty()) {
        // Without a group the title stands across both rows.
        QHeaderView::paintSection(painter, rect, logical);
        return;
    }
    // Halves the height that sizeHint() doubled. The lower row takes an odd pixel: a height of 45
    // gives 22 above and 23 below.
    const int half = rect.height() / 2;
    QHeaderView::paintSection(painter, QRect(rect.left(), rect.top() + half, rect.width(), rect.height() - half),
                              logical);
    // The group cell spans its sections; each of them paints the whole cell.
    const int left = sectionViewportPosition(group.first());
    const int right = sectionViewportPosition(group.last()) + sectionSize(group.last());
    QStyleOptionHeader opt;
    initStyleOption(&opt);
    opt.rect = QRect(left, rect.top(), right - left, half);
    opt.section = logical;
    opt.text = groupOf(logical);
    opt.textAlignment = Qt::AlignCenter;
    opt.position = QStyleOptionHeader::Middle;
    painter->save();
    // Only the slice above this section is kept. Two sections of 100 pixels each draw the same
    // cell of 200 with its title centred, and their slices join to one heading even when just one
    // of them is repainted.
    painter->setClipRect(QRect(rect.left(), rect.top(), rect.width(), half));
    style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    painter->restore();
}

// ---------------------------------------------------------------- grid

WorkGrid::WorkGrid(QWidget* parent) : QTableView(parent), m_model(new WorkTableModel(this)), m_header(new GroupHeaderView(this))
{
    setHorizontalHeader(m_header);
    setModel(m_model);
    setItemDelegate(new WorkGridDelegate(this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setAlternatingRowColors(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    setWordWrap(false);
}

void WorkGrid::setWorkTable(Table* table, const QList<WorkColumn>& columns)
{
    // The model comes first, since the header reckons its height and heading widths from the new
    // columns; the widths come last, when the sections exist.
    m_model->setTable(table, columns);
    // Groups come and go with the columns: the heads change height.
    m_header->updateGeometry();
    updateGeometries();
    applyWidths();
}

void WorkGrid::reload()
{
    m_model->reload();
    // Widths the user has dragged are replaced here: applyWidths() sets every column again.
    applyWidths();
}

void WorkGrid::applyWidths()
{
    Table* t = m_model->table();
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    const auto& cols = m_model->columns();
    m_laidOut.clear();
    for (int i = 0; i < cols.size(); ++i) {
        int w = cols.at(i).width;
        const Field f = t ? t->findField(cols.at(i).field) : Field();
        // Without a set width the field's display width counts, else the size of a string, 14 for
        // numbers and 10 for the rest, but at least two digits for each character of the title. A
        // string of 20 under a title of 4 characters, with digits 8 pixels wide, gives max(20, 8)
        // * 8 + 8 = 168. The limits of 40 and 600 do not apply to a width the column brought
        // along.
        if (w <= 0) {
            int chars = 10;
            if (f)
                chars = f.props().displayWidth > 0 ? f.props().displayWidth
                        : f.dataType() == FieldType::String ? f.size()
                        : isNumericType(f.dataType())       ? 14
                                                            : 10;
            chars = std::max(chars, int(cols.at(i).title.size()) * 2);
            w = std::clamp(chars * digit + 8, 40, 600);
        }
        // Never narrower than its heading as the header draws it (the
        // fonts' Chinese glyphs and the header's margins included).
        w = std::max(w, horizontalHeader()->sectionSizeHint(i));
        // An amount column shows whole the largest amount its field holds,
        // also where the report gave it a width of its own. Only on the
        // screen: a page prints a figure whole in the column as laid out.
        int shown = w;
        if (f && (f.dataType() == FieldType::Float || f.dataType() == FieldType::Currency))
            shown = std::max(w, AmountColumnWidth(this, f.props().displayFormat));
        setColumnWidth(i, shown);
        m_laidOut.push_back({shown, w});
    }
    // Columns come once the report has run: the window may need to grow for
    // them. Not when the rows go (the window may be on its way out).
    if (t && !cols.isEmpty())
        FitWindowOf(this);
}

QList<WorkColumn> WorkGrid::visibleColumns() const
{
    QList<WorkColumn> out;
    const auto& cols = m_model->columns();
    for (int v = 0; v < cols.size(); ++v) {
        const int i = horizontalHeader()->logicalIndex(v);
        if (i < 0 || isColumnHidden(i))
            continue;
        WorkColumn c = cols.at(i);
        // A column the user has not resized keeps the width laid out for it.
        const int shown = columnWidth(i);
        // A column laid out at 100 but shown at 140 reports 100 while it still stands at 140;
        // dragged to 160 it reports 160. Dragged back to exactly 140 it counts as not resized.
        c.width = size_t(i) < m_laidOut.size() && m_laidOut[size_t(i)].first == shown ? m_laidOut[size_t(i)].second : shown;
        out << c;
    }
    return out;
}

void WorkGrid::focusInEvent(QFocusEvent* e)
{
    // The base class handles the focus first, so receivers of the signal find the grid already
    // updated.
    QTableView::focusInEvent(e);
    Q_EMIT entered(this);
}

} // namespace qw
