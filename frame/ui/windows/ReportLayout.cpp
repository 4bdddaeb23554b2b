/*
 * Turns a report layout into JSON and back, and keeps that JSON in a file. Saving goes through
 * toJson(); loading parses the file and passes its object to fromJson(), which insists only on the
 * format tag and lets other values fall back to defaults or be clamped. Both directions share key
 * names and alignment words, so a change on one side needs the same change on the other. File and
 * format failures leave as EAppErr.
 */
#include "frame/ui/windows/ReportLayout.h"

#include "frame/rules/AppErrors.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace qw {

namespace {

// Written by toJson() and compared exactly, case included, by fromJson(); with another value here,
// layouts already saved would be refused.
const char* const kFormat = "qiwu-report-layout";

// Tests single bits, so vertical flags mixed into the value don't matter. Without a horizontal
// flag the name is empty, which alignFrom() turns back into 0, so a column's automatic alignment
// survives saving and loading.
QString alignName(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignLeft)
        return QStringLiteral("left");
    return QString();
}

Qt::Alignment alignFrom(const QString& s)
{
    if (s == QLatin1String("center"))
        return Qt::AlignHCenter;
    if (s == QLatin1String("right"))
        return Qt::AlignRight;
    if (s == QLatin1String("left"))
        return Qt::AlignLeft;
    return {};
}

QJsonArray textsToJson(const QList<ReportText>& texts)
{
    QJsonArray a;
    for (const ReportText& t : texts)
        a.append(QJsonObject{{"text", t.text},
                             {"size", t.pointSize},
                             {"bold", t.bold},
                             {"align", alignName(t.align)}});
    return a;
}

QList<ReportText> textsFromJson(const QJsonValue& v)
{
    QList<ReportText> out;
    for (const QJsonValue& e : v.toArray()) {
        const QJsonObject o = e.toObject();
        ReportText t;
        t.text = o.value(QStringLiteral("text")).toString();
        // A missing or non-numeric size counts as 10; numbers are held within 4 to 72, so 2
        // becomes 4 and 100 becomes 72.
        t.pointSize = std::clamp(o.value(QStringLiteral("size")).toDouble(10), 4.0, 72.0);
        t.bold = o.value(QStringLiteral("bold")).toBool();
        t.align = alignFrom(o.value(QStringLiteral("align")).toString());
        // Header and footer texts have no automatic alignment, so an unset or unknown one becomes
        // left here, while fromJson() leaves a column's at 0.
        if (!t.align)
            t.align = Qt::AlignLeft;
        out << t;
    }
    return out;
}

} // namespace

ReportLayout ReportLayout::standard()
{
    ReportLayout l;
    l.header = {{QStringLiteral("[CompanyChn]"), 12, true, Qt::AlignHCenter},
                {QStringLiteral("[BillName]"), 16, true, Qt::AlignHCenter},
                {QStringLiteral("[JRN_Data]"), 9, false, Qt::AlignLeft}};
    // The three footer texts share one line, so each takes a different alignment to stay out of
    // the others' place.
    l.footer = {{QStringLiteral("列印人: [UserName]"), 9, false, Qt::AlignLeft},
                {QStringLiteral("总 [TotalPages] 页之第 [Page#] 页"), 9, false, Qt::AlignHCenter},
                {QStringLiteral("列印日: [MyDate]"), 9, false, Qt::AlignRight}};
    return l;
}

// fromJson() accepts only these names, and pageSize() needs an entry for each: a name added here
// alone would come out as A4.
QStringList ReportLayout::paperNames()
{
    return {QStringLiteral("A4"), QStringLiteral("A3"), QStringLiteral("A5"), QStringLiteral("B5"),
            QStringLiteral("Letter"), QStringLiteral("Legal")};
}

QPageSize ReportLayout::pageSize() const
{
    static const QHash<QString, QPageSize::PageSizeId> ids = {
        {QStringLiteral("A4"), QPageSize::A4},         {QStringLiteral("A3"), QPageSize::A3},
        {QStringLiteral("A5"), QPageSize::A5},         {QStringLiteral("B5"), QPageSize::B5},
        {QStringLiteral("Letter"), QPageSize::Letter}, {QStringLiteral("Legal"), QPageSize::Legal}};
    return QPageSize(ids.value(paper, QPageSize::A4));
}

QSizeF ReportLayout::paperMm() const
{
    // The page size is upright, so landscape swaps its sides: A4 is 210 x 297 mm and becomes 297 x
    // 210.
    const QSizeF s = pageSize().size(QPageSize::Millimeter);
    return landscape ? s.transposed() : s;
}

QJsonObject ReportLayout::toJson() const
{
    QJsonArray cols;
    for (const ReportColumnLayout& c : columns)
        cols.append(QJsonObject{{"field", c.field},
                                {"title", c.title},
                                {"width", c.widthMm},
                                {"align", alignName(c.align)},
                                {"visible", c.visible},
                                {"group", c.group}});
    // The margins are stored by position as left, top, right, bottom; fromJson() reads them in
    // that same order.
    return QJsonObject{{"format", QString::fromLatin1(kFormat)},
                       {"version", 1},
                       {"paper", paper},
                       {"orientation", landscape ? "landscape" : "portrait"},
                       {"margins", QJsonArray{marginLeft, marginTop, marginRight, marginBottom}},
                       {"font", fontFamily},
                       {"fontSize", fontSize},
                       {"header", textsToJson(header)},
                       {"footer", textsToJson(footer)},
                       {"picture", picture},
                       {"columns", cols}};
}

// Starts from the struct's defaults, not from standard(): a document without header or footer
// gives empty lists rather than the standard texts.
ReportLayout ReportLayout::fromJson(const QJsonObject& o)
{
    if (o.value(QStringLiteral("format")).toString() != QLatin1String(kFormat))
        throw EAppErr(QStringLiteral("不是本系统的报表格式档"));
    ReportLayout l;
    const QString paper = o.value(QStringLiteral("paper")).toString(l.paper);
    // An unknown paper name is passed over without an error and the default stays.
    if (paperNames().contains(paper))
        l.paper = paper;
    l.landscape = o.value(QStringLiteral("orientation")).toString() == QLatin1String("landscape");
    const QJsonArray m = o.value(QStringLiteral("margins")).toArray();
    // The margins are taken all four or not at all. Within a full array an entry that isn't a
    // number counts as 0, and 120 is cut to 100.
    if (m.size() == 4) {
        auto mm = [](const QJsonValue& v) { return std::clamp(v.toDouble(), 0.0, 100.0); };
        l.marginLeft = mm(m[0]);
        l.marginTop = mm(m[1]);
        l.marginRight = mm(m[2]);
        l.marginBottom = mm(m[3]);
    }
    l.fontFamily = o.value(QStringLiteral("font")).toString(l.fontFamily);
    l.fontSize = std::clamp(o.value(QStringLiteral("fontSize")).toDouble(l.fontSize), 4.0, 72.0);
    l.header = textsFromJson(o.value(QStringLiteral("header")));
    l.footer = textsFromJson(o.value(QStringLiteral("footer")));
    l.picture = o.value(QStringLiteral("picture")).toBool(true);
    for (const QJsonValue& e : o.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject c = e.toObject();
        ReportColumnLayout col;
        col.field = c.value(QStringLiteral("field")).toString();
        col.title = c.value(QStringLiteral("title")).toString();
        // A missing or negative width ends as 0, which stands for the report's own width.
        col.widthMm = std::clamp(c.value(QStringLiteral("width")).toDouble(), 0.0, 1000.0);
        col.align = alignFrom(c.value(QStringLiteral("align")).toString());
        col.visible = c.value(QStringLiteral("visible")).toBool(true);
        col.group = c.value(QStringLiteral("group")).toString();
        l.columns << col;
    }
    return l;
}

void ReportLayout::save(const QString& path) const
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // save leaves the previous layout intact. A failed write() also makes commit() fail, which is
    // why its result isn't tested separately.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        throw EAppErr(QStringLiteral("无法写入报表格式档 %1").arg(path));
    f.write(QJsonDocument(toJson()).toJson(QJsonDocument::Indented));
    if (!f.commit())
        throw EAppErr(QStringLiteral("无法写入报表格式档 %1").arg(path));
}

ReportLayout ReportLayout::load(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EAppErr(QStringLiteral("无法读取报表格式档 %1").arg(path));
    QJsonParseError err{};
    // Reads at most 4 MiB; a longer document is cut off there and so fails to parse instead of
    // filling memory.
    const QJsonDocument doc = QJsonDocument::fromJson(f.read(4 * 1024 * 1024), &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw EAppErr(QStringLiteral("报表格式档 %1 无法读取: 不是本系统的报表格式档").arg(path));
    try {
        // fromJson() doesn't know the file, so its message is wrapped in one that names the path.
        return fromJson(doc.object());
    } catch (const EAppErr& e) {
        throw EAppErr(QStringLiteral("报表格式档 %1 无法读取: %2").arg(path, e.message()));
    }
}

} // namespace qw
