/*
 * Patches character codes directly in the bytes of a PDF's text maps. A first pass pairs each
 * map's object number with its font name; a second walks those maps and swaps radicals and tabs,
 * asking a per-font glyph table for the matching ideograph. Each replacement fills exactly four
 * hex digits, because a change of length would shift the byte offsets by which a PDF finds its
 * objects.
 */
#include "frame/ui/windows/PdfTextRepair.h"

#include <QByteArray>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QHash>
#include <QRawFont>
#include <QRegularExpression>
#include <QSaveFile>
#include <map>

namespace qw {

namespace {

bool isRadical(uint cp) { return cp >= 0x2E80 && cp <= 0x2FDF; }

// Radical -> ideograph for one embedded font, found through its own glyphs.
class RadicalMap {
public:
    // Looks for the installed family whose name without blanks equals the font's:
    // ABCDEF+SomeFont-Bold gives the stem somefont and the style Bold, and matches the family Some
    // Font. Without a match the glyph table stays empty.
    explicit RadicalMap(const QString& baseFont)
    {
        QString name = baseFont;
        const int plus = name.indexOf(QLatin1Char('+'));
        if (plus == 6)
            name = name.mid(7);
        const int dash = name.indexOf(QLatin1Char('-'));
        const QString style = dash >= 0 ? name.mid(dash + 1) : QString();
        const QString stem = (dash >= 0 ? name.left(dash) : name).toLower();
        for (const QString& fam : QFontDatabase::families()) {
            QString squashed = fam;
            squashed.remove(QLatin1Char(' '));
            if (squashed.toLower() == stem) {
                QFont f(fam);
                f.setBold(style.contains(QLatin1String("Bold"), Qt::CaseInsensitive));
                m_font = QRawFont::fromFont(f);
                break;
            }
        }
        if (!m_font.isValid())
            return;
        QString ideographs;
        ideographs.reserve(0x9FFF - 0x4E00 + 1);
        for (uint cp = 0x4E00; cp <= 0x9FFF; ++cp)
            ideographs.append(QChar(char16_t(cp)));
        const QList<quint32> glyphs = m_font.glyphIndexesForString(ideographs);
        // Each of these characters yields one glyph, so index i stands for 0x4E00 + i. Glyph 0
        // means the font lacks the character; if kept, it would turn a radical the font lacks into
        // an unrelated ideograph. Of ideographs sharing a glyph, the lowest wins.
        for (int i = 0; i < glyphs.size(); ++i)
            if (glyphs[i] != 0 && !m_byGlyph.contains(glyphs[i]))
                m_byGlyph.insert(glyphs[i], 0x4E00 + uint(i));
    }

    uint replacement(uint cp) const
    {
        if (m_font.isValid()) {
            const QList<quint32> g = m_font.glyphIndexesForString(QString(QChar(char16_t(cp))));
            if (!g.isEmpty() && m_byGlyph.contains(g.first()))
                return m_byGlyph.value(g.first());
        }
        // Without the font: the radicals that have a compatibility form.
        const QString n = QString(QChar(char16_t(cp))).normalized(QString::NormalizationForm_KC);
        // U+2F00 normalizes to U+4E00 and is taken; U+2EDA has no such form and comes back
        // unchanged.
        if (n.size() == 1 && n.at(0).unicode() >= 0x4E00)
            return n.at(0).unicode();
        return cp;
    }

private:
    QRawFont m_font;
    QHash<quint32, uint> m_byGlyph;
};

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

bool RepairPdfText(QByteArray& pdf)
{
    // Font objects: base font name and the object number of their text map.
    static const QRegularExpression fontRe(
        QStringLiteral("/BaseFont /([^\\s/]+)[^>]*?/ToUnicode (\\d+) 0 R"));
    const QString text = QString::fromLatin1(pdf);
    std::map<int, QString> mapFont;
    for (auto it = fontRe.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        mapFont[m.captured(2).toInt()] = m.captured(1);
    }
    bool changed = false;
    std::map<QString, std::unique_ptr<RadicalMap>> maps;
    for (const auto& [obj, font] : mapFont) {
        // The leading line break keeps object 12 from matching inside "112 0 obj".
        const QByteArray head = "\n" + QByteArray::number(obj) + " 0 obj";
        qsizetype start = pdf.indexOf(head);
        if (start < 0)
            continue;
        const qsizetype begin = pdf.indexOf("beginbfrange", start);
        const qsizetype end = pdf.indexOf("endcmap", start);
        if (begin < 0 || end < 0 || begin > end)
            continue;
        // Every four-digit target inside an array "[<....> <....>]".
        bool inArray = false;
        // A range's glyph codes stand outside the square brackets and must stay as they are; only
        // the targets inside are rewritten.
        for (qsizetype i = begin; i < end; ++i) {
            const char c = pdf[i];
            if (c == '[')
                inArray = true;
            else if (c == ']')
                inArray = false;
            else if (c == '<' && inArray && i + 5 < end && pdf[i + 5] == '>') {
                uint cp = 0;
                bool ok = true;
                for (int k = 1; k <= 4; ++k) {
                    const int h = hexValue(pdf[i + k]);
                    ok = ok && h >= 0;
                    cp = cp * 16 + uint(qMax(h, 0));
                }
                if (!ok)
                    continue;
                uint rep = cp;
                if (cp == 0x09)
                    rep = 0x20;   // the blank glyph is also the tab's
                else if (isRadical(cp)) {
                    // Built only once a radical turns up, since it looks up 20992 characters; maps
                    // with the same font name share it.
                    auto& m = maps[font];
                    if (!m)
                        m = std::make_unique<RadicalMap>(font);
                    rep = m->replacement(cp);
                }
                if (rep != cp) {
                    // Padding keeps the length: 0x20 is written as 0020.
                    const QByteArray hex = QByteArray::number(rep, 16).toUpper().rightJustified(4, '0');
                    for (int k = 0; k < 4; ++k)
                        pdf[i + 1 + k] = hex[k];
                    changed = true;
                }
                // Stops on the closing mark, so the loop goes on right after it.
                i += 5;
            }
        }
    }
    return changed;
}

bool RepairPdfTextMap(const QString& pdfPath)
{
    QFile f(pdfPath);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    QByteArray pdf = f.readAll();
    f.close();
    if (!RepairPdfText(pdf))
        return true;
    QSaveFile out(pdfPath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    // A short write skips the commit, and QSaveFile then drops its temporary file and leaves the
    // PDF as it was.
    return out.write(pdf) == pdf.size() && out.commit();
}

} // namespace qw
