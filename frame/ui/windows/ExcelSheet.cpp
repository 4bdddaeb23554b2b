/*
 * Collects cells by row and turns them into an .xlsx workbook through libxlsxwriter. The setters
 * fill pending rows; a row that falls far enough behind the newest one is written, in ascending
 * order, and can no longer be changed. Column formats and merges are kept aside and applied when a
 * row goes out. Output goes to a ".part" file, which save() renames over the target once the last
 * rows are flushed and the workbook is closed. Template cells are read from the zip's XML parts
 * and enter through the same setter as other values.
 */
#include "frame/ui/windows/ExcelSheet.h"

#include "frame/rules/AppErrors.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>
#include <algorithm>
#include <cstdio>
#include <minizip/unzip.h>
#include <xlsxwriter.h>

namespace qw {

// Copies the format and turns each apostrophe into a double quote, so #,##0.00'元' becomes
// #,##0.00"元". Other characters pass unchanged.
QString ExcelNumberFormat(const QString& displayFormat)
{
    QString out;
    bool inQuote = false;
    for (const QChar c : displayFormat) {
        if (c == QLatin1Char('\'')) {
            inQuote = !inQuote;
            out += QLatin1Char('"');
        } else {
            out += c;
        }
    }
    return out;
}

namespace {

// Code 0 and unlisted codes give no alignment, which leaves the choice to the spreadsheet program.
int alignCode(int a)
{
    switch (a) {
    case 2:
        return LXW_ALIGN_LEFT;
    case 3:
        return LXW_ALIGN_CENTER;
    case 4:
        return LXW_ALIGN_RIGHT;
    default:
        return LXW_ALIGN_NONE;
    }
}

// "AB12" -> row 12, column 28.
bool parseCellRef(const QString& ref, int& row, int& col)
{
    col = 0;
    int i = 0;
    // Letters are read as base-26 digits from 1 to 26: for AB, A gives 1 and B then gives 1 * 26 +
    // 2 = 28.
    for (; i < ref.size() && ref.at(i).isLetter(); ++i)
        col = col * 26 + (ref.at(i).toUpper().unicode() - 'A' + 1);
    bool ok = false;
    row = ref.mid(i).toInt(&ok);
    return ok && col > 0 && row > 0;
}

// Returns empty bytes when the entry is missing or cannot be opened, so a workbook without shared
// strings just gives an empty list.
QByteArray readZipEntry(unzFile zf, const QString& name)
{
    QByteArray out;
    if (unzLocateFile(zf, name.toUtf8().constData(), 0) != UNZ_OK)
        return out;
    if (unzOpenCurrentFile(zf) != UNZ_OK)
        return out;
    char buf[16384];
    int n;
    while ((n = unzReadCurrentFile(zf, buf, sizeof buf)) > 0)
        out.append(buf, n);
    unzCloseCurrentFile(zf);
    return out;
}

} // namespace

ExcelSheet::ExcelSheet(const QString& fileName) : m_fileName(fileName)
{
    // The working file stands beside the target, so the rename in save() stays within one
    // directory. A leftover of the same name is removed first.
    m_tempName = fileName + QStringLiteral(".part");
    QFile::remove(m_tempName);
    lxw_workbook_options opt{};
    // In this mode the library holds just the row being written and drops writes to rows already
    // passed, so m_pending has to hand it rows in ascending order.
    opt.constant_memory = LXW_TRUE;
    const QByteArray tmpDir = QDir::tempPath().toLocal8Bit();
    opt.tmpdir = const_cast<char*>(tmpDir.constData());
    const QByteArray path = QFile::encodeName(m_tempName);
    m_book = workbook_new_opt(path.constData(), &opt);
    if (m_book)
        m_sheet = workbook_add_worksheet(m_book, nullptr);
    if (!m_book || !m_sheet)
        throw EAppErr(QStringLiteral("无法建立Excel文件 %1").arg(fileName));
}

ExcelSheet::~ExcelSheet()
{
    // Runs when save() was not reached or its flush threw. workbook_close is also what frees the
    // workbook, so it is called although the file it produces is deleted at once.
    if (!m_saved && m_book) {
        workbook_close(m_book);
        QFile::remove(m_tempName);
    }
}

void ExcelSheet::check(int err, const char* what) const
{
    if (err != LXW_NO_ERROR)
        throw EAppErr(QStringLiteral("输出到Excel文件失败: %1 (%2)")
                          .arg(QString::fromUtf8(what), QString::fromUtf8(lxw_strerror(lxw_error(err)))));
}

// Gives the pending row, created when new, after pushing out the rows that leave the window. The
// reference holds until a later call flushes that row, so callers use it at once.
ExcelSheet::Row& ExcelSheet::rowFor(int row)
{
    if (row < 1 || row > LXW_ROW_MAX)
        throw EAppErr(QStringLiteral("输出到Excel文件失败: 第 %1 行超出范围").arg(row));
    // m_written is the last row really written, so an untouched row after it can still be set even
    // when the window has moved past it.
    if (row <= m_written)
        throw EAppErr(QStringLiteral("输出到Excel文件失败: 第 %1 行已经写出").arg(row));
    // With WindowRows at 32, asking for row 40 writes the pending rows below 8 and keeps 8 to 39
    // open.
    flushBelow(row - WindowRows);
    return m_pending[row];
}

void ExcelSheet::setCell(int row, int col, const QVariant& value)
{
    if (col < 1 || col > LXW_COL_MAX)
        throw EAppErr(QStringLiteral("输出到Excel文件失败: 第 %1 栏超出范围").arg(col));
    // Replaces the value alone: a font or centring given to the cell before stays.
    rowFor(row).cells[col].value = value;
}

void ExcelSheet::setCellFont(int row, int col, bool bold, double pointSize)
{
    Cell& c = rowFor(row).cells[col];
    c.bold = bold;
    c.size = pointSize;
}

void ExcelSheet::mergeCells(int firstRow, int firstCol, int lastRow, int lastCol)
{
    // A single cell or a reversed range is left as it is, so callers may pass a group of one
    // column without testing for it.
    if (lastRow < firstRow || lastCol < firstCol || (lastRow == firstRow && lastCol == firstCol))
        return;
    if (firstCol < 1 || lastCol > LXW_COL_MAX || lastRow > LXW_ROW_MAX)
        throw EAppErr(QStringLiteral("输出到Excel文件失败: 第 %1 栏超出范围").arg(lastCol));
    // The last row is made pending even if it gets no cells, because writeRow declares the merge
    // when that row goes out.
    rowFor(lastRow);
    rowFor(firstRow).cells[firstCol].centred = true;
    m_merges.push_back({firstRow, firstCol, lastRow, lastCol, {}, false, 0});
}

void ExcelSheet::setColumnWidth(int col, double characters)
{
    // The library counts columns from 0, so column 1 goes out as 0.
    check(worksheet_set_column(m_sheet, lxw_col_t(col - 1), lxw_col_t(col - 1), characters, nullptr),
          "column width");
}

// Looked up when a cell is written: rows still pending take the new format, rows already out do
// not.
void ExcelSheet::setColumnNumberFormat(int col, const QString& format) { m_colFormat[col] = format; }

void ExcelSheet::setColumnAlignment(int col, int alignment) { m_colAlign[col] = alignment; }

void ExcelSheet::setRowColour(int row, const QColor& colour) { rowFor(row).colour = colour; }

// Returns the format for one combination of properties, made at its first use. Null means the
// default look, which lets writeRow leave out empty cells altogether.
lxw_format* ExcelSheet::formatFor(int col, const QColor& fill, bool bold, double size, bool date, bool centred)
{
    // A date takes this fixed format whatever the column's number format says.
    const QString num = date ? QStringLiteral("yyyy/mm/dd") : m_colFormat.value(col);
    const int align = centred ? 3 : m_colAlign.value(col, 0);
    if (num.isEmpty() && align == 0 && !fill.isValid() && !bold && size <= 0)
        return nullptr;
    // Cells that look alike share one library format, owned by the workbook. A plain right-aligned
    // cell with #,##0.00 has the key #,##0.00|4||0|0|0.
    const QString key = QStringLiteral("%1|%2|%3|%4|%5|%6")
                            .arg(num)
                            .arg(align)
                            .arg(fill.isValid() ? fill.name() : QString())
                            .arg(bold)
                            .arg(size)
                            .arg(centred);
    if (lxw_format* f = m_formats.value(key))
        return f;
    lxw_format* f = workbook_add_format(m_book);
    if (!num.isEmpty())
        format_set_num_format(f, num.toUtf8().constData());
    if (align)
        format_set_align(f, uint8_t(alignCode(align)));
    if (centred)
        format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    if (fill.isValid()) {
        format_set_pattern(f, LXW_PATTERN_SOLID);
        // rgb() carries alpha in its top byte; the mask leaves the 0xRRGGBB value the library
        // takes.
        format_set_bg_color(f, lxw_color_t(fill.rgb() & 0xFFFFFF));
    }
    if (bold)
        format_set_bold(f);
    if (size > 0)
        format_set_font_size(f, size);
    m_formats.insert(key, f);
    return f;
}

void ExcelSheet::writeRow(int row, const Row& r)
{
    const lxw_row_t xr = lxw_row_t(row - 1);
    // Columns count from 1, so -1 finds no number format or alignment and the row format is the
    // fill alone.
    if (r.colour.isValid()) {
        // The whole sheet row takes the colour, the cells too.
        check(worksheet_set_row(m_sheet, xr, LXW_DEF_ROW_HEIGHT, formatFor(-1, r.colour, false, 0, false)),
              "row colour");
    }
    for (const auto& [col, cell] : r.cells) {
        const lxw_col_t xc = lxw_col_t(col - 1);
        const QVariant& v = cell.value;
        const int type = v.typeId();
        const bool date = type == QMetaType::QDate || type == QMetaType::QDateTime;
        lxw_format* fmt = formatFor(col, r.colour, cell.bold, cell.size, date, cell.centred);
        int err = LXW_NO_ERROR;
        // An empty cell is written only when it has a format, so that its fill shows.
        if (!v.isValid() || v.isNull()) {
            if (fmt)
                err = worksheet_write_blank(m_sheet, xr, xc, fmt);
        } else if (type == QMetaType::Bool) {
            err = worksheet_write_boolean(m_sheet, xr, xc, v.toBool(), fmt);
        } else if (date) {
            // The time of day is dropped, and an invalid date writes nothing.
            const QDate d = type == QMetaType::QDate ? v.toDate() : v.toDateTime().date();
            if (d.isValid()) {
                lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                err = worksheet_write_datetime(m_sheet, xr, xc, &dt, fmt);
            }
        } else if (type == QMetaType::Double || type == QMetaType::Float || type == QMetaType::Int
                   || type == QMetaType::LongLong || type == QMetaType::UInt || type == QMetaType::ULongLong
                   || type == QMetaType::Short) {
            err = worksheet_write_number(m_sheet, xr, xc, v.toDouble(), fmt);
        } else {
            const QString s = v.toString();
            if (!s.isEmpty())
                err = worksheet_write_string(m_sheet, xr, xc, s.toUtf8().constData(), fmt);
            else if (fmt)
                err = worksheet_write_blank(m_sheet, xr, xc, fmt);
        }
        check(err, "cell");
    }
    // A merge is declared with its last row: rows go out one by one and the
    // library fills the merged cells with blanks, which it can do in the row
    // being written only; its writes into rows already out come to nothing,
    // the first cell having been written with its own row.
    for (auto it = m_merges.begin(); it != m_merges.end();) {
        // The text is taken before the last-row test, so a merge within one row finds it in the
        // same pass.
        if (it->firstRow == row) {
            const auto c = r.cells.find(it->firstCol);
            if (c != r.cells.end()) {
                it->text = c->second.value.toString().toUtf8();
                it->bold = c->second.bold;
                it->size = c->second.size;
            }
        }
        if (it->lastRow != row) {
            ++it;
            continue;
        }
        // The fill comes from the last row, the font from the first cell.
        lxw_format* fmt = formatFor(it->firstCol, r.colour, it->bold, it->size, false, true);
        check(worksheet_merge_range(m_sheet, lxw_row_t(it->firstRow - 1), lxw_col_t(it->firstCol - 1), xr,
                                    lxw_col_t(it->lastCol - 1), it->text.constData(), fmt),
              "merged cells");
        it = m_merges.erase(it);
    }
}

void ExcelSheet::flushBelow(int row)
{
    // The map is sorted by row, so rows leave in ascending order and gaps cost nothing. The entry
    // is erased after writeRow, which still reads it.
    while (!m_pending.empty() && m_pending.begin()->first < row) {
        auto it = m_pending.begin();
        writeRow(it->first, it->second);
        m_written = it->first;
        m_pending.erase(it);
    }
}

// Each false return comes before the sheet is touched, so a caller can go on with headings of its
// own.
bool ExcelSheet::copyTemplate(const QString& path, int beforeRow)
{
    if (!QFileInfo::exists(path))
        return false;
    unzFile zf = unzOpen64(QFile::encodeName(path).constData());
    if (!zf)
        return false;
    // The first sheet: workbook.xml names it, its relationships give the part.
    QString sheetPart = QStringLiteral("xl/worksheets/sheet1.xml");
    {
        // Attribute names are compared without their prefix, so r:id is found while sheetId is not
        // mistaken for it.
        QString rid;
        QXmlStreamReader wb(readZipEntry(zf, QStringLiteral("xl/workbook.xml")));
        while (!wb.atEnd() && rid.isEmpty())
            if (wb.readNext() == QXmlStreamReader::StartElement && wb.name() == QLatin1String("sheet"))
                for (const auto& a : wb.attributes())
                    if (a.name() == QLatin1String("id"))
                        rid = a.value().toString();
        QXmlStreamReader rels(readZipEntry(zf, QStringLiteral("xl/_rels/workbook.xml.rels")));
        while (!rid.isEmpty() && !rels.atEnd()) {
            if (rels.readNext() == QXmlStreamReader::StartElement && rels.name() == QLatin1String("Relationship")
                && rels.attributes().value(QStringLiteral("Id")) == rid) {
                QString target = rels.attributes().value(QStringLiteral("Target")).toString();
                // A relative target such as worksheets/sheet2.xml counts from xl/; an absolute one
                // loses its slash, as zip entry names begin without one.
                sheetPart = target.startsWith(QLatin1Char('/')) ? target.mid(1) : QStringLiteral("xl/") + target;
                break;
            }
        }
    }
    // Cells refer to these texts by position, so an empty item is added too. An item split into
    // differently formatted runs has several t elements, which are joined.
    QStringList shared;
    {
        QXmlStreamReader ss(readZipEntry(zf, QStringLiteral("xl/sharedStrings.xml")));
        QString cur;
        bool inSi = false;
        while (!ss.atEnd()) {
            const auto tok = ss.readNext();
            if (tok == QXmlStreamReader::StartElement && ss.name() == QLatin1String("si")) {
                inSi = true;
                cur.clear();
            } else if (tok == QXmlStreamReader::StartElement && ss.name() == QLatin1String("t") && inSi) {
                cur += ss.readElementText();
            } else if (tok == QXmlStreamReader::StartElement && ss.name() == QLatin1String("rPh")) {
                ss.skipCurrentElement();   // phonetic runs are not text
            } else if (tok == QXmlStreamReader::EndElement && ss.name() == QLatin1String("si")) {
                shared << cur;
                inSi = false;
            }
        }
    }
    const QByteArray sheetXml = readZipEntry(zf, sheetPart);
    // The archive is closed before any cell is set, since setCell may throw.
    unzClose(zf);
    if (sheetXml.isEmpty())
        return false;

    QXmlStreamReader x(sheetXml);
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("col")) {
            const auto a = x.attributes();
            const int lo = a.value(QStringLiteral("min")).toInt();
            const int hi = a.value(QStringLiteral("max")).toInt();
            // A stored width of 10.714 becomes 10 once 5/7 is taken off; widths up to 1.714 are
            // kept as read.
            double w = a.value(QStringLiteral("width")).toDouble();
            // Stored widths carry the program's 5-pixel padding (7-pixel digits): take it off
            // so the width written back is the same.
            if (w > 1 + 5.0 / 7)
                w -= 5.0 / 7;
            if (lo > 0 && hi >= lo && hi <= LXW_COL_MAX && w > 0)
                worksheet_set_column(m_sheet, lxw_col_t(lo - 1), lxw_col_t(hi - 1), w, nullptr);
        } else if (x.name() == QLatin1String("c")) {
            int row = 0, col = 0;
            const auto a = x.attributes();
            if (!parseCellRef(a.value(QStringLiteral("r")).toString(), row, col) || row >= beforeRow) {
                x.skipCurrentElement();
                continue;
            }
            const QString t = a.value(QStringLiteral("t")).toString();
            QString v, inlineText;
            // Reads to the end of the cell. A formula's own text is passed over and its stored
            // result in v is taken.
            while (!(x.readNext() == QXmlStreamReader::EndElement && x.name() == QLatin1String("c")) && !x.atEnd()) {
                if (x.tokenType() != QXmlStreamReader::StartElement)
                    continue;
                if (x.name() == QLatin1String("v"))
                    v = x.readElementText();
                else if (x.name() == QLatin1String("t"))
                    inlineText += x.readElementText();
            }
            QVariant value;
            if (t == QLatin1String("s")) {
                // The number is an index: 3 takes the fourth shared text. One out of range leaves
                // the value invalid and the cell unset.
                const int i = v.toInt();
                if (i >= 0 && i < shared.size())
                    value = shared.at(i);
            } else if (t == QLatin1String("inlineStr")) {
                value = inlineText;
            } else if (t == QLatin1String("str") || t == QLatin1String("e")) {
                value = v;
            } else if (t == QLatin1String("b")) {
                value = v == QLatin1String("1");
            } else if (!v.isEmpty()) {
                // Dates arrive here as plain serial numbers, since the template's styles are not
                // read.
                value = v.toDouble();
            }
            if (value.isValid())
                setCell(row, col, value);
        }
    }
    return true;
}

void ExcelSheet::save()
{
    // One past the last possible row, so all pending rows go out and the open merges are declared
    // with them.
    flushBelow(LXW_ROW_MAX + 1);
    const lxw_error err = workbook_close(m_book);
    // The workbook is freed by now; clearing the pointer keeps the destructor from closing it a
    // second time.
    m_book = nullptr;
    m_saved = true;
    if (err != LXW_NO_ERROR) {
        QFile::remove(m_tempName);
        throw EAppErr(QStringLiteral("输出到Excel文件失败: %1 (%2)").arg(m_fileName, QString::fromUtf8(lxw_strerror(err))));
    }
    // Only a complete file replaces the one chosen (rename replaces at once).
    if (std::rename(QFile::encodeName(m_tempName).constData(), QFile::encodeName(m_fileName).constData()) != 0) {
        // The target still has its former content here; just the working file goes.
        QFile::remove(m_tempName);
        throw EAppErr(QStringLiteral("输出到Excel文件失败: 无法写入 %1").arg(m_fileName));
    }
}

} // namespace qw
