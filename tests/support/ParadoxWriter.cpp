/*
 * Builds a Paradox table through pxlib in one pass: the field list first, then one fixed-size
 * record buffer that is refilled and written for each row. The byte offsets gathered while the
 * fields are defined say where each value goes in that buffer, so fields and row values are
 * matched by position alone. Texts go through encode(), and failures surface as
 * std::runtime_error.
 */
#include "support/ParadoxWriter.h"

#include <QDate>
#include <QFile>

#include <cstring>
#include <iconv.h>
#include <stdexcept>
#include <string>
#include <vector>

extern "C" {
#include <paradox.h>
}

namespace qwtest {

namespace {

// Turns pxlib's serial day number into Paradox's count, in which 1 January 0001 is day 1: 1
// January 2000 is 2451545 - 1721425 = 730120.
constexpr long kParadoxDayOffset = 1721425;

QByteArray encode(const QString& text, int codePage)
{
    const QByteArray utf8 = text.toUtf8();
    if (codePage != 936)
        return text.toLatin1();
    iconv_t cd = iconv_open("GBK", "UTF-8");
    if (cd == iconv_t(-1))
        throw std::runtime_error("no GBK converter");
    QByteArray in = utf8;
    // GBK never needs more bytes than UTF-8 (a Chinese character takes 2 instead of 3), so one
    // iconv call always has room.
    QByteArray out(in.size() * 2 + 4, '\0');
    char* src = in.data();
    size_t srcLeft = size_t(in.size());
    char* dst = out.data();
    size_t dstLeft = size_t(out.size());
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (r == size_t(-1))
        throw std::runtime_error("text not in GBK");
    // Cuts off what iconv left unused: a single 3-byte character gets a 10-byte buffer, 8 stay
    // free and 2 remain.
    out.truncate(out.size() - int(dstLeft));
    return out;
}

// Taken from the document's own allocator because the name becomes part of the field list, which
// pxlib frees.
char* copyFor(pxdoc_t* doc, const QByteArray& s)
{
    auto* p = static_cast<char*>(doc->malloc(doc, size_t(s.size()) + 1, "field name"));
    std::memcpy(p, s.constData(), size_t(s.size()));
    p[s.size()] = '\0';
    return p;
}

} // namespace

void WriteParadoxTable(const QString& path, const QList<ParadoxField>& fields, const QList<QVariantList>& rows,
                       int codePage)
{
    pxdoc_t* doc = PX_new();
    // pxlib keeps and frees the field list with the document.
    auto* defs = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * size_t(fields.size()), "fields"));
    std::vector<int> offsets;
    int offset = 0;
    for (int i = 0; i < fields.size(); ++i) {
        const ParadoxField& f = fields.at(i);
        pxfield_t& d = defs[i];
        d.px_fname = copyFor(doc, f.name.toLatin1());
        d.px_fdc = 0;
        switch (f.kind) {
        case ParadoxField::Alpha: d.px_ftype = pxfAlpha; d.px_flen = f.size; break;
        case ParadoxField::Date: d.px_ftype = pxfDate; d.px_flen = 4; break;
        case ParadoxField::Number: d.px_ftype = pxfNumber; d.px_flen = 8; break;
        case ParadoxField::Logical: d.px_ftype = pxfLogical; d.px_flen = 1; break;
        case ParadoxField::Short: d.px_ftype = pxfShort; d.px_flen = 2; break;
        case ParadoxField::Long: d.px_ftype = pxfLong; d.px_flen = 4; break;
        }
        // Fields lie in the record without gaps: an alpha of 10, a date and a number start at 0,
        // 10 and 14.
        offsets.push_back(offset);
        offset += d.px_flen;
    }
    if (PX_create_file(doc, defs, fields.size(), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        throw std::runtime_error("cannot create " + path.toStdString());
    }
    PX_set_value(doc, "codepage", float(codePage));
    std::vector<char> record(size_t(PX_get_recordsize(doc)));
    for (const QVariantList& row : rows) {
        // The buffer is shared by all rows, and zero bytes are Paradox's blank; without this a
        // skipped field would keep the previous row's value.
        std::fill(record.begin(), record.end(), '\0');
        for (int i = 0; i < fields.size(); ++i) {
            // A row shorter than the field list gives invalid values here, so its missing fields
            // stay blank.
            const QVariant v = row.value(i);
            if (!v.isValid() || v.isNull())
                continue;
            char* at = record.data() + offsets[size_t(i)];
            const pxfield_t& d = defs[i];
            switch (fields.at(i).kind) {
            case ParadoxField::Alpha: {
                QByteArray bytes = encode(v.toString(), codePage);
                // Measured in encoded bytes, not characters: a field of 8 holds four Chinese
                // characters.
                if (bytes.size() > d.px_flen)
                    throw std::runtime_error("text too long for " + fields.at(i).name.toStdString());
                bytes.append('\0');
                PX_put_data_alpha(doc, at, d.px_flen, bytes.data());
                break;
            }
            case ParadoxField::Date: {
                const QDate day = v.toDate();
                PX_put_data_long(doc, at, 4, int(PX_GregorianToSdn(day.year(), day.month(), day.day()) - kParadoxDayOffset));
                break;
            }
            case ParadoxField::Number: PX_put_data_double(doc, at, 8, v.toDouble()); break;
            case ParadoxField::Logical: PX_put_data_byte(doc, at, 1, v.toBool() ? 1 : 0); break;
            case ParadoxField::Short: PX_put_data_short(doc, at, 2, short(v.toInt())); break;
            case ParadoxField::Long: PX_put_data_long(doc, at, 4, v.toInt()); break;
            }
        }
        if (PX_put_record(doc, record.data()) < 0) {
            PX_close(doc);
            PX_delete(doc);
            throw std::runtime_error("cannot write a row of " + path.toStdString());
        }
    }
    PX_close(doc);
    PX_delete(doc);
}

} // namespace qwtest
