/*
 * Copies the position, size, font, text and print flag of a tree of report controls to and from an
 * ini file, using each control's object name as its section. Saving and loading walk the tree the
 * same way: the control itself first, then, for a panel, its children. Loading goes through
 * SectionReader, which falls back to a default and lists the key, so one bad value does not stop
 * the rest. In both directions the IniFile is loaded and checked for damage before a control is
 * read or changed.
 */
#include "frame/ui/print/RpLayoutFile.h"

#include "frame/rules/AppErrors.h"
#include "frame/ui/print/IniFile.h"
#include "frame/ui/print/PrintUnits.h"
#include "frame/ui/print/RpControls.h"
#include "frame/ui/print/TReportFm.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <climits>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QWidget>

namespace qw {

namespace {

// The byte FF cannot occur in UTF-8, so this marker is never confused with the memo's own text.
const QByteArray kMemoBreak("\xFF\xFF");

// Starts at the control itself and climbs to the nearest TReportFm. Null means the control sits in
// none, and callers then skip the line flags.
TReportFm* layoutOf(QWidget* w)
{
    for (QWidget* p = w; p; p = p->parentWidget())
        if (auto* fm = qobject_cast<TReportFm*>(p))
            return fm;
    return nullptr;
}

// An element prints when it is enabled itself (not merely through its parent).
bool printableOf(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

int pointSizeOf(const QFont& f)
{
    // A font whose size was set in pixels reports -1 points, so its size is worked out from the
    // pixels at 72 points to the inch. If kScreenDpi is 96, 16 pixels give 12 points.
    if (f.pointSize() > 0)
        return f.pointSize();
    return RoundHalfEven(FontPixelSize(f) * 72.0 / kScreenDpi);
}

QString styleText(const QFont& f)
{
    // Bold and underlined gives "0,2". A plain font gives an empty text, which is still written,
    // because readFont takes an empty style as "no style" but a missing key as a problem.
    QStringList s;
    if (f.bold())
        s << QStringLiteral("0");
    if (f.italic())
        s << QStringLiteral("1");
    if (f.underline())
        s << QStringLiteral("2");
    if (f.strikeOut())
        s << QStringLiteral("3");
    return s.join(QLatin1Char(','));
}

void writeFont(IniFile& ini, const QString& sec, const QFont& f, const QColor& color)
{
    ini.setValue(sec, QStringLiteral("Font.Name"), f.family());
    ini.setValue(sec, QStringLiteral("Font.Size"), QString::number(pointSizeOf(f)));
    ini.setValue(sec, QStringLiteral("Font.Color"), QString::number(ColorToInt(color)));
    ini.setValue(sec, QStringLiteral("Font.Style"), styleText(f));
}

void writeControl(IniFile& ini, QWidget* w)
{
    const QString sec = w->objectName();
    const RpKind kind = KindOf(w);
    if (kind == RpKind::Grid) {
        auto* g = static_cast<TRpGrid*>(w);
        // Emptied first, so that a grid cut from 12 rows to 10 does not leave RowHeights[10] and
        // RowHeights[11] behind from an earlier save.
        ini.clearSection(sec);
        ini.setValue(sec, QStringLiteral("RowsPerPage"), QString::number(g->rowCount()));
        ini.setValue(sec, QStringLiteral("RowHeight"), QString::number(g->defaultRowHeight()));
        for (int r = 0; r < g->rowCount(); ++r)
            ini.setValue(sec, QStringLiteral("RowHeights[%1]").arg(r), QString::number(g->rowHeight(r)));
        for (int c = 0; c < g->colCount(); ++c)
            ini.setValue(sec, QStringLiteral("ColWidths[%1]").arg(c), QString::number(g->colWidth(c)));
        writeFont(ini, sec, g->font(), g->fontColor());
        // These flags belong to the form, not to the grid, but are kept in the grid's section.
        if (TReportFm* fm = layoutOf(g)) {
            ini.setValue(sec, QStringLiteral("BoundsLine"), fm->BoundsLine ? QStringLiteral("1") : QStringLiteral("0"));
            ini.setValue(sec, QStringLiteral("HorzLine"), fm->HorzLine ? QStringLiteral("1") : QStringLiteral("0"));
            ini.setValue(sec, QStringLiteral("VertLine"), fm->VertLine ? QStringLiteral("1") : QStringLiteral("0"));
        }
    } else {
        ini.clearSection(sec);
        ini.setValue(sec, QStringLiteral("Left"), QString::number(w->x()));
        ini.setValue(sec, QStringLiteral("Top"), QString::number(w->y()));
        ini.setValue(sec, QStringLiteral("Width"), QString::number(w->width()));
        ini.setValue(sec, QStringLiteral("Height"), QString::number(w->height()));
        ini.setValue(sec, QStringLiteral("Printable"), printableOf(w) ? QStringLiteral("1") : QStringLiteral("0"));
        if (kind == RpKind::Label || kind == RpKind::Edit || kind == RpKind::Memo) {
            writeFont(ini, sec, w->font(), ElementFontColor(w));
            if (kind == RpKind::Memo) {
                QByteArray t = ElementText(w).toUtf8();
                // CR LF is reduced to LF first; otherwise a stray CR would stay in front of each
                // marker. The result is written raw because the FF bytes are not valid UTF-8 and
                // would not survive a trip through QString.
                t.replace("\r\n", "\n");
                t.replace("\n", kMemoBreak);
                ini.setRawValue(sec, QStringLiteral("TEXT"), t);
            } else {
                ini.setValue(sec, QStringLiteral("TEXT"), ElementText(w));
            }
        }
    }
    // Only panels are descended into, and their own section is written before those of their
    // children.
    if (kind == RpKind::Panel)
        for (QWidget* c : ElementChildren(w))
            writeControl(ini, c);
}

// Reads keys of one section; a missing or unreadable key keeps the default
// and is listed.
class SectionReader {
public:
    SectionReader(const IniFile& ini, QString sec, QStringList& problems)
        : m_ini(ini), m_sec(std::move(sec)), m_problems(problems) {}

    // Missing, non-numeric and out-of-range values are treated alike: the key is listed and the
    // default returned, with no clamping. Both limits are inclusive, so with lo = 1 a stored 0 is
    // refused and a stored 1 accepted.
    int integer(const QString& key, int def, int lo, int hi)
    {
        if (!m_ini.hasKey(m_sec, key)) {
            note(key);
            return def;
        }
        bool ok = false;
        const int v = m_ini.value(m_sec, key).trimmed().toInt(&ok);
        if (!ok || v < lo || v > hi) {
            note(key);
            return def;
        }
        return v;
    }
    bool has(const QString& key) const { return m_ini.hasKey(m_sec, key); }
    // The default stands in only for a missing key. A key with an empty value returns the empty
    // text, so a caption cleared on purpose stays cleared.
    QString text(const QString& key, const QString& def)
    {
        if (!m_ini.hasKey(m_sec, key)) {
            note(key);
            return def;
        }
        return m_ini.value(m_sec, key);
    }
    // Hands back undecoded bytes, which the memo's line-break marker needs.
    QByteArray raw(const QString& key)
    {
        if (!m_ini.hasKey(m_sec, key)) {
            note(key);
            return QByteArray();
        }
        return m_ini.rawValue(m_sec, key);
    }
    // Gives entries such as "[Label1] Left". Both parts are filled in by one arg call, so a
    // percent sign in the section name is not taken for a placeholder.
    void note(const QString& key) { m_problems << QStringLiteral("[%1] %2").arg(m_sec, key); }

private:
    // Held by reference: the file and the problem list must outlive the reader.
    const IniFile& m_ini;
    QString m_sec;
    QStringList& m_problems;
};

// For a grid, gridColor carries the current colour in and the new one out, and the caller applies
// it. When it is null, the colour is read from and set on the control itself.
void readFont(SectionReader& r, QWidget* w, QColor* gridColor)
{
    QFont f = w->font();
    const QString name = r.text(QStringLiteral("Font.Name"), f.family()).trimmed();
    if (!name.isEmpty())
        f.setFamily(name);
    // The lower limit of 1 matters because QFont does not accept a point size of zero or less.
    f.setPointSize(r.integer(QStringLiteral("Font.Size"), pointSizeOf(f), 1, 500));
    const QColor cur = gridColor ? *gridColor : ElementFontColor(w);
    const QColor color = IntToColor(r.integer(QStringLiteral("Font.Color"), ColorToInt(cur), INT_MIN, INT_MAX));
    // The stored style holds, also when it is empty (no style), so a style
    // taken off in the designer stays off.
    if (r.has(QStringLiteral("Font.Style"))) {
        const QString s = r.text(QStringLiteral("Font.Style"), QString()).trimmed();
        // Accepts an empty text, "0" or "0,2" and refuses "4" or "0 2". A refused style leaves the
        // four font flags as they were and lists the key.
        static const QRegularExpression valid(QStringLiteral("^[0-3]?(,[0-3])*$"));
        if (valid.match(s).hasMatch()) {
            f.setBold(s.contains(QLatin1Char('0')));
            f.setItalic(s.contains(QLatin1Char('1')));
            f.setUnderline(s.contains(QLatin1Char('2')));
            f.setStrikeOut(s.contains(QLatin1Char('3')));
        } else {
            r.note(QStringLiteral("Font.Style"));
        }
    } else {
        r.note(QStringLiteral("Font.Style"));
    }
    w->setFont(f);
    if (gridColor)
        *gridColor = color;
    else
        SetElementFontColor(w, color);
}

constexpr int kMaxPos = 100000;

void readControl(const IniFile& ini, QWidget* w, QStringList& problems)
{
    const QString sec = w->objectName();
    const RpKind kind = KindOf(w);
    // A control without a section is left as it is and nothing is listed, but a panel's children
    // are still visited.
    if (ini.hasSection(sec)) {
        SectionReader r(ini, sec, problems);
        if (kind == RpKind::Grid) {
            auto* g = static_cast<TRpGrid*>(w);
            const int rows = r.integer(QStringLiteral("RowsPerPage"), g->rowCount(), 0, 10000);
            const int rh = r.integer(QStringLiteral("RowHeight"), g->defaultRowHeight(), 1, 1000);
            // The order counts: the row count decides how many RowHeights keys are read, and the
            // single heights come after the default height so that they have the last word.
            g->setRowCount(rows);
            if (rh != g->defaultRowHeight()) {
                g->setDefaultRowHeight(rh);
            }
            for (int i = 0; i < g->rowCount(); ++i)
                g->setRowHeight(i, r.integer(QStringLiteral("RowHeights[%1]").arg(i), g->rowHeight(i), 0, 10000));
            for (int i = 0; i < g->colCount(); ++i)
                g->setColWidth(i, r.integer(QStringLiteral("ColWidths[%1]").arg(i), g->colWidth(i), 0, 10000));
            if (TReportFm* fm = layoutOf(g)) {
                // Only 1 switches a line on; any other number switches it off. A missing or
                // unreadable flag is listed and counts as 1, whatever the form held before.
                fm->BoundsLine = r.integer(QStringLiteral("BoundsLine"), 1, INT_MIN, INT_MAX) == 1;
                fm->HorzLine = r.integer(QStringLiteral("HorzLine"), 1, INT_MIN, INT_MAX) == 1;
                fm->VertLine = r.integer(QStringLiteral("VertLine"), 1, INT_MIN, INT_MAX) == 1;
            }
            QColor c = g->fontColor();
            readFont(r, g, &c);
            g->setFontColor(c);
        } else {
            const int left = r.integer(QStringLiteral("Left"), w->x(), -kMaxPos, kMaxPos);
            const int top = r.integer(QStringLiteral("Top"), w->y(), -kMaxPos, kMaxPos);
            const int width = r.integer(QStringLiteral("Width"), w->width(), 0, kMaxPos);
            const int height = r.integer(QStringLiteral("Height"), w->height(), 0, kMaxPos);
            const int printable = r.integer(QStringLiteral("Printable"), printableOf(w) ? 1 : 0, INT_MIN, INT_MAX);
            w->setGeometry(left, top, width, height);
            // setEnabled(false) sets the attribute that printableOf tests, so the flag survives a
            // load followed by a save.
            w->setEnabled(printable != 0);
            if (kind == RpKind::Label || kind == RpKind::Edit) {
                readFont(r, w, nullptr);
                SetElementText(w, r.text(QStringLiteral("TEXT"), ElementText(w)));
            } else if (kind == RpKind::Memo) {
                readFont(r, w, nullptr);
                QByteArray t = r.raw(QStringLiteral("TEXT"));
                if (!t.isEmpty()) {
                    // The marker must be turned back before decoding, since fromUtf8 would replace
                    // the FF bytes with substitute characters.
                    t.replace(kMemoBreak, "\n");
                    SetElementText(w, QString::fromUtf8(t));
                }
            }
        }
    }
    if (kind == RpKind::Panel)
        for (QWidget* c : ElementChildren(w))
            readControl(ini, c, problems);
}

} // namespace

// One letter and one suffix at most are removed: "TTotalFm" gives "TotalFm" less its ending,
// "Total". The leading "T" must be a capital, while the ending may be in either case.
QString LayoutNameFromClass(const QString& className)
{
    QString s = className;
    if (s.startsWith(QLatin1Char('T')))
        s.remove(0, 1);
    if (s.endsWith(QStringLiteral("FM"), Qt::CaseInsensitive))
        s.chop(2);
    return s;
}

// "daily" becomes "daily.REP" in the program's folder, while "out/daily.txt" comes back unchanged.
// A relative path with a slash stays relative.
QString NormaliseLayoutFileName(const QString& name)
{
    QString n = name;
    const QFileInfo fi(n);
    if (fi.suffix().isEmpty())
        n += QStringLiteral(".REP");
    if (!n.contains(QLatin1Char('/')))
        n = QCoreApplication::applicationDirPath() + QLatin1Char('/') + n;
    return n;
}

QString LayoutLoadResult::message(const QString& file) const
{
    // Damage is reported first, because a damaged file was never read key by key and so has no
    // problems to list.
    if (damaged)
        return QStringLiteral("报表格式档 %1 已损坏，已改用系统内建格式。").arg(file);
    if (problems.isEmpty())
        return QString();
    return QStringLiteral("报表格式档 %1 中下列项目缺少或有误，已使用预设值：\n%2")
        .arg(file, problems.join(QLatin1Char('\n')));
}

void SaveLayoutFile(const QString& file, QWidget* root)
{
    IniFile ini;
    // The old content is read before writing so that sections of controls outside this tree are
    // carried over.
    ini.load(file);
    if (ini.damaged())
        ini = IniFile();   // a damaged file is replaced whole
    writeControl(ini, root);
    if (!ini.save(file))
        throw EMyRpErr(QStringLiteral("无法写入报表格式档 %1").arg(file));
}

// A missing file throws, while a damaged one is reported in the result, so callers must look at
// the result even when nothing is thrown. Damage is tested before readControl, so the tree is
// never left half changed by it.
LayoutLoadResult LoadLayoutFile(const QString& file, QWidget* root)
{
    LayoutLoadResult res;
    if (!QFileInfo::exists(file))
        throw EMyRpErr(QStringLiteral("模板文件 %1 不存在  ").arg(file));
    IniFile ini;
    ini.load(file);
    if (ini.damaged()) {
        res.damaged = true;
        return res;
    }
    readControl(ini, root, res.problems);
    return res;
}

} // namespace qw
