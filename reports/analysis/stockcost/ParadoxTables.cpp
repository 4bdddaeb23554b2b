/*
 * The constructor finds the .DB file, lets pxlib decode it record by record, and keeps each cell
 * as a QVariant, so the file is closed again before a caller asks for a value. Text cells pass
 * through DecodeParadoxText, which tries iconv charsets in a fixed order. The accessors then only
 * convert stored cells, taking a column index that callers get from field(). A cell that is null
 * or of an unread type stays an invalid QVariant, which the accessors turn into empty text, 0, an
 * invalid date or false.
 */
#include "reports/analysis/stockcost/ParadoxTables.h"

#include "frame/rules/AppErrors.h"

#include <QDir>
#include <QFile>

#include <cstdlib>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <string>

extern "C" {
#include <paradox.h>
}

namespace qw {

namespace {

// Days from 1 January of year 1, the Paradox date, to the day number pxlib converts.
constexpr long kParadoxDayOffset = 1721425;

// Strict conversion: one invalid or cut-off character fails the whole text and leaves out
// untouched, which lets DecodeParadoxText try the next charset. A charset iconv does not know
// fails the same way.
bool decodeWith(const QByteArray& bytes, const char* charset, QString& out)
{
    iconv_t cd = iconv_open("UTF-8", charset);
    if (cd == iconv_t(-1))
        return false;
    QByteArray in = bytes;
    // Four output bytes for each input byte, plus four, so that a shortage of room is not what
    // makes iconv fail.
    QByteArray buffer(bytes.size() * 4 + 4, '\0');
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = buffer.data();
    size_t dstLeft = size_t(buffer.size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == size_t(-1) || srcLeft != 0)
        return false;
    // dstLeft is the unused tail, so the difference is the length of the UTF-8 text; the zero
    // filling after it must not get into the string.
    out = QString::fromUtf8(buffer.constData(), int(buffer.size() - int(dstLeft)));
    return true;
}

QString charsetOf(int codePage)
{
    switch (codePage) {
    case 936: return QStringLiteral("GBK");
    case 950: return QStringLiteral("BIG5");
    case 949: return QStringLiteral("CP949");
    case 932: return QStringLiteral("CP932");
    default: return QStringLiteral("CP%1").arg(codePage);
    }
}

bool doubleBytePage(int codePage) { return codePage == 936 || codePage == 950 || codePage == 949 || codePage == 932; }

// Owns the pxlib document, so each throw while fields and records are read still closes it. The
// error text lives here too because pxlib is given its address; the destructor body runs before
// that member is destroyed.
struct PxDoc {
    pxdoc_t* doc = nullptr;
    std::string error;
    ~PxDoc()
    {
        if (doc) {
            PX_close(doc);
            PX_delete(doc);
        }
    }
};

// Copies the message, as a later one replaces it. The constructor puts the last one into its
// exception when the file does not open.
void keepError(pxdoc_t*, int, const char* msg, void* data)
{
    if (data && msg)
        *static_cast<std::string*>(data) = msg;
}

} // namespace

QString FindFileIgnoringCase(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    // The exact name wins, so the folder is listed only when that name is not there.
    if (QFile::exists(dir.filePath(fileName)))
        return dir.filePath(fileName);
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System))
        if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

QString DecodeParadoxText(const QByteArray& bytes, int codePage)
{
    bool plain = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) {
            plain = false;
            break;
        }
    // Bytes below 0x80 alone need no charset choice, which spares most codes and numbers held as
    // text an iconv call.
    if (plain)
        return QString::fromLatin1(bytes);
    QString out;
    // The order matters: page 950 tries BIG5 and then GBK, while page 1252 tries GBK first and
    // CP1252 only when the bytes are not valid GBK. Latin-1 comes last because it accepts any
    // byte, so a text is always returned.
    if (doubleBytePage(codePage) && decodeWith(bytes, qPrintable(charsetOf(codePage)), out))
        return out;
    if (decodeWith(bytes, "GBK", out))
        return out;
    if (codePage > 0 && decodeWith(bytes, qPrintable(charsetOf(codePage)), out))
        return out;
    return QString::fromLatin1(bytes);
}

ParadoxTable::ParadoxTable(const QString& folder, const QString& name) : m_name(name.toUpper())
{
    const QString path = FindFileIgnoringCase(folder, m_name + QStringLiteral(".DB"));
    if (path.isEmpty())
        throw EDbError(QStringLiteral("库存系统资料表 %1 不存在: %2").arg(m_name, QDir::toNativeSeparators(folder)));
    PxDoc px;
    px.doc = PX_new3(keepError, nullptr, nullptr, nullptr, &px.error);
    if (!px.doc)
        throw EDbError(QStringLiteral("库存系统资料表 %1 无法读取").arg(m_name));
    // A document that did not open is deleted here and the pointer cleared, so the destructor does
    // not call PX_close on it.
    if (PX_open_file(px.doc, QFile::encodeName(path).constData()) < 0) {
        PX_delete(px.doc);
        px.doc = nullptr;
        throw EDbError(QStringLiteral("库存系统资料表 %1 无法读取: %2 %3")
                           .arg(m_name, QDir::toNativeSeparators(path), QString::fromLocal8Bit(px.error.c_str())));
    }
    // Must be set before the rows are read, as each alpha cell is decoded with it.
    m_codePage = px.doc->px_head->px_doscodepage;
    const int fieldCount = PX_get_num_fields(px.doc);
    pxfield_t* fields = PX_get_fields(px.doc);
    std::vector<int> offsets;
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        m_fields << QString::fromLatin1(fields[i].px_fname);
        // Fields lie one after another in the record: lengths 10, 4 and 8 give offsets 0, 10 and
        // 14.
        offsets.push_back(offset);
        offset += fields[i].px_flen;
    }
    const int rows = PX_get_num_records(px.doc);
    std::unique_ptr<char[]> record(new char[size_t(PX_get_recordsize(px.doc)) + 1]);
    m_rows.reserve(size_t(qMax(rows, 0)));
    for (int r = 0; r < rows; ++r) {
        if (!PX_get_record(px.doc, r, record.get()))
            throw EDbError(QStringLiteral("库存系统资料表 %1 第 %2 笔无法读取").arg(m_name).arg(r + 1));
        // All cells start invalid, and the cases below fill one only when pxlib reports a result
        // above 0.
        std::vector<QVariant> row(static_cast<size_t>(fieldCount));
        for (int i = 0; i < fieldCount; ++i) {
            char* data = record.get() + offsets[size_t(i)];
            const int len = fields[i].px_flen;
            QVariant& v = row[size_t(i)];
            switch (fields[i].px_ftype) {
            case pxfAlpha: {
                char* value = nullptr;
                if (PX_get_data_alpha(px.doc, data, len, &value) > 0 && value) {
                    v = DecodeParadoxText(QByteArray(value, int(std::strlen(value))), m_codePage);
                    // pxlib allocated the string, so it goes back through the document's own free
                    // function; the BCD case does the same.
                    px.doc->free(px.doc, value);
                }
                break;
            }
            case pxfDate: {
                long days = 0;
                if (PX_get_data_long(px.doc, data, len, &days) > 0) {
                    int y = 0, m = 0, d = 0;
                    // Stored day 730120 becomes 730120 + 1721425 = 2451545, which is 1 January
                    // 2000.
                    PX_SdnToGregorian(days + kParadoxDayOffset, &y, &m, &d);
                    v = QDate(y, m, d);
                }
                break;
            }
            case pxfShort: {
                short s = 0;
                if (PX_get_data_short(px.doc, data, len, &s) > 0)
                    v = double(s);
                break;
            }
            case pxfLong:
            case pxfAutoInc: {
                long l = 0;
                if (PX_get_data_long(px.doc, data, len, &l) > 0)
                    v = double(l);
                break;
            }
            case pxfNumber:
            case pxfCurrency: {
                double d = 0;
                if (PX_get_data_double(px.doc, data, len, &d) > 0)
                    v = d;
                break;
            }
            case pxfBCD: {
                char* value = nullptr;
                if (PX_get_data_bcd(px.doc, reinterpret_cast<unsigned char*>(data), fields[i].px_fdc, &value) > 0
                    && value) {
                    v = QString::fromLatin1(value).trimmed().toDouble();
                    px.doc->free(px.doc, value);
                }
                break;
            }
            case pxfLogical: {
                char b = 0;
                if (PX_get_data_byte(px.doc, data, len, &b) > 0)
                    v = b != 0;
                break;
            }
            default:
                break;   // memos, pictures, times: nothing this program reads
            }
        }
        m_rows.push_back(std::move(row));
    }
}

// Throws instead of returning -1, so a result can index a row directly. With names that differ
// only in case the first column wins.
int ParadoxTable::field(const QString& fieldName) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    throw EDbError(QStringLiteral("库存系统资料表 %1 没有字段 %2").arg(m_name, fieldName));
}

void ParadoxTable::requireFields(const QStringList& fieldNames) const
{
    for (const QString& f : fieldNames)
        field(f);
}

// Leading blanks stay. Neither index is checked here or in the accessors below: row must be under
// rowCount() and field must come from field().
QString ParadoxTable::text(int row, int field) const
{
    QString s = m_rows[size_t(row)][size_t(field)].toString();
    while (!s.isEmpty() && s.back().isSpace())
        s.chop(1);
    return s;
}

double ParadoxTable::number(int row, int field) const { return m_rows[size_t(row)][size_t(field)].toDouble(); }

QDate ParadoxTable::date(int row, int field) const { return m_rows[size_t(row)][size_t(field)].toDate(); }

bool ParadoxTable::flag(int row, int field) const { return m_rows[size_t(row)][size_t(field)].toBool(); }

} // namespace qw
