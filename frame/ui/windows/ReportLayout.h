#pragma once
// The page layout of a tabular report: paper, margins, the header lines above
// the column heads, the footer line, the columns. Texts may hold report
// variables in brackets ("[BillName]", "[Page#]"). A layout is saved by the
// report designer into a user layout file (".frf", a JSON document of this
// program) and loaded from the print menu of any report window.
#include <QJsonObject>
#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QSizeF>
#include <QString>

namespace qw {

// One text of the header (each on its own line) or of the footer (all on one line).
struct ReportText {
    QString text;
    double pointSize = 10;
    bool bold = false;
    Qt::Alignment align = Qt::AlignLeft;
};

// A column of the layout; widthMm 0 takes the report's own width.
struct ReportColumnLayout {
    QString field;
    QString title;
    double widthMm = 0;
    Qt::Alignment align = {};   // 0: right for numbers, left otherwise
    bool visible = true;
    QString group;              // the title over this and the neighbours of the same group
};

struct ReportLayout {
    QString paper = QStringLiteral("A4");   // A4, A3, A5, B5, Letter, Legal
    bool landscape = false;
    double marginLeft = 15, marginTop = 12, marginRight = 12, marginBottom = 12;   // millimetres
    QString fontFamily = QStringLiteral("WenQuanYi Micro Hei");
    double fontSize = 10;
    QList<ReportText> header;
    QList<ReportText> footer;
    bool picture = true;   // the company picture at the left of the header
    QList<ReportColumnLayout> columns;   // empty: the report's own columns

    // Company name, title and conditions above; pages, printing user and date below.
    static ReportLayout standard();
    static QStringList paperNames();

    QPageSize pageSize() const;
    QPageLayout::Orientation orientation() const
    {
        return landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    }
    // The paper as it lies (width and height swapped in landscape), in millimetres.
    QSizeF paperMm() const;

    QJsonObject toJson() const;
    // EAppErr naming the problem when the document is not a layout.
    static ReportLayout fromJson(const QJsonObject& o);
    void save(const QString& path) const;          // EAppErr when it cannot be written
    static ReportLayout load(const QString& path);   // EAppErr when missing or not a layout
};

} // namespace qw
