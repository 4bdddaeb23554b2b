// Shared by the report tests: a small work table, and reading back what was
// written (PDF text through pdftotext, .xlsx parts through unzip).
#include "tests/frame/ui/windows/support_reportfixture.h"

#include "frame/data/Database.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ReportDocument.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QXmlStreamReader>

namespace qwtest {

using namespace qw;

// A negative detailRows gives three fixed accounts and a total row; any other value gives that
// many generated rows, with 0 leaving the table empty. Either way the table comes back open, its
// rows committed and positioned on the first record.
qw::TablePtr MakeReportTable(const QString& name, int detailRows)
{
    auto t = NewTable(name, TempDatabase());
    const QList<FieldDef> fields = {{"SBJ_NO", FieldType::String, 10},  {"SBJ_NAME", FieldType::String, 20},
                                    {"JRN_DA", FieldType::Date},        {"QTY", FieldType::Integer},
                                    {"AMT", FieldType::Float, 0, 2},    {"Flag", FieldType::String, 3},
                                    {"SEQ", FieldType::Integer}};
    PrepareWorkTable(*t, name, fields, {"SEQ"});
    t->open();
    t->field("SBJ_NO").props().displayLabel = QStringLiteral("科目代号");
    t->field("SBJ_NAME").props().displayLabel = QStringLiteral("科目名称");
    t->field("JRN_DA").props().displayLabel = QStringLiteral("日期");
    t->field("QTY").props().displayLabel = QStringLiteral("数量");
    t->field("AMT").props().displayLabel = QStringLiteral("金额");
    t->field("AMT").props().displayFormat = QStringLiteral("#,##0.00");
    // Flag and SEQ are there for marking and ordering rows; being invisible, they are fields that
    // a report can be checked for leaving out.
    t->field("Flag").props().visible = false;
    t->field("SEQ").props().visible = false;
    Transaction tx(t->databasePtr());
    double total = 0;
    if (detailRows < 0) {
        const struct {
            const char* no;
            const char* name;
            // The amounts add up to 12345.67. The third is a negative zero, which leaves the sum
            // as it is but keeps its sign when formatted carelessly.
            double amt;
        } rows[] = {{"1101", "现金", 1234.5}, {"1102", "银行存款", 11111.17}, {"2101", "应付帐款", -0.0}};
        int seq = 0;
        for (const auto& r : rows) {
            t->append();
            t->setValue("SBJ_NO", QString::fromUtf8(r.no));
            t->setValue("SBJ_NAME", QString::fromUtf8(r.name));
            // seq is still the number of rows before this one, so the first row gets 1 March and
            // quantity 1. It goes up only when SEQ is set, which must stay after these two lines.
            t->setValue("JRN_DA", QDate(2026, 3, 1 + seq));
            t->setValue("QTY", seq + 1);
            t->setValue("AMT", r.amt);
            t->setValue("SEQ", ++seq);
            t->post();
            total += r.amt;
        }
        // The total row leaves account number, date and quantity unset and is marked by TOT in
        // Flag. It takes the next SEQ, 4, and so sorts last.
        t->append();
        t->setValue("SBJ_NAME", QStringLiteral("合计"));
        t->setValue("AMT", total);
        t->setValue("Flag", QStringLiteral("TOT"));
        t->setValue("SEQ", ++seq);
        t->post();
    } else {
        for (int i = 1; i <= detailRows; ++i) {
            t->append();
            t->setValue("SBJ_NO", QStringLiteral("R%1").arg(i, 6, 10, QLatin1Char('0')));
            t->setValue("SBJ_NAME", QStringLiteral("科目%1").arg(i));
            t->setValue("QTY", i);
            // Multiples of 1.25 are exact in binary, so sums over many rows carry no rounding
            // error.
            t->setValue("AMT", i * 1.25);
            t->setValue("SEQ", i);
            t->post();
        }
    }
    tx.commit();
    t->first();
    return t;
}

QString PdfText(const QString& path)
{
    QProcess p;
    // The final "-" sends the text to standard output. If pdftotext can't be started the result is
    // an empty string, and the caller's comparison fails instead.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                          path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QByteArray ZipPart(const QString& zip, const QString& part)
{
    QProcess p;
    // With -p unzip writes just the part's bytes to standard output, without file names around
    // them.
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, part});
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// Reads the styles first, since a cell only carries an index into them, then walks the sheet and
// resolves each index to number format, fill and boldness. If a part can't be read, the parser
// stops at once and what depends on it stays empty.
SheetReadBack ReadSheet(const QString& xlsx)
{
    SheetReadBack out;
    // Styles: number formats and fills of each cell format.
    QHash<int, QString> numFmts = {{0, QStringLiteral("General")}, {14, QStringLiteral("m/d/yyyy")}};
    QList<QString> fills;
    QList<QPair<int, int>> xfs;   // numFmtId, fillId
    QList<bool> xfBold;
    QList<bool> fontBold;
    {
        QXmlStreamReader x(ZipPart(xlsx, QStringLiteral("xl/styles.xml")));
        QString section;
        QString fillColour;
        bool bold = false;
        while (!x.atEnd()) {
            const auto tok = x.readNext();
            if (tok == QXmlStreamReader::StartElement) {
                const auto n = x.name();
                // The section is remembered because xf occurs in both cellStyleXfs and cellXfs,
                // and cells index only the second. It also keeps fonts and fills that appear
                // outside their own lists from being counted.
                if (n == QLatin1String("numFmts") || n == QLatin1String("fills") || n == QLatin1String("cellXfs")
                    || n == QLatin1String("cellStyleXfs") || n == QLatin1String("fonts"))
                    section = n.toString();
                if (n == QLatin1String("numFmt"))
                    numFmts.insert(x.attributes().value("numFmtId").toInt(), x.attributes().value("formatCode").toString());
                if (section == QLatin1String("fills") && n == QLatin1String("fill"))
                    fillColour.clear();
                if (section == QLatin1String("fills") && n == QLatin1String("fgColor"))
                    fillColour = x.attributes().value("rgb").toString();
                if (section == QLatin1String("fonts") && n == QLatin1String("font"))
                    bold = false;
                if (section == QLatin1String("fonts") && n == QLatin1String("b"))
                    bold = true;
                if (section == QLatin1String("cellXfs") && n == QLatin1String("xf")) {
                    xfs << qMakePair(x.attributes().value("numFmtId").toInt(), x.attributes().value("fillId").toInt());
                    const int font = x.attributes().value("fontId").toInt();
                    // Works because fonts come before cellXfs in styles.xml, so fontBold is
                    // complete here. A font index beyond the list counts as not bold.
                    xfBold << (font < fontBold.size() && fontBold.at(font));
                }
            } else if (tok == QXmlStreamReader::EndElement) {
                // Added at the end tag so that a fill without a colour still takes its place in
                // the list, as an empty string; otherwise later fill indexes would be off.
                if (section == QLatin1String("fills") && x.name() == QLatin1String("fill"))
                    fills << fillColour;
                if (section == QLatin1String("fonts") && x.name() == QLatin1String("font"))
                    fontBold << bold;
            }
        }
    }
    QXmlStreamReader x(ZipPart(xlsx, QStringLiteral("xl/worksheets/sheet1.xml")));
    QString ref, type;
    int style = 0;
    while (!x.atEnd()) {
        const auto tok = x.readNext();
        if (tok != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("row")) {
            const int s = x.attributes().value("s").toInt();
            // A row's style index applies only when customFormat is 1.
            if (x.attributes().value("customFormat") == QLatin1String("1") && s < xfs.size())
                out.rowFill.insert(x.attributes().value("r").toInt(), fills.value(xfs.at(s).second));
        } else if (x.name() == QLatin1String("c")) {
            ref = x.attributes().value("r").toString();
            type = x.attributes().value("t").toString();
            style = x.attributes().value("s").toInt();
            SheetCell c;
            if (style < xfs.size()) {
                c.numberFormat = numFmts.value(xfs.at(style).first);
                c.fill = fills.value(xfs.at(style).second);
                c.bold = xfBold.value(style);
            }
            // In a sheet a cell without a type attribute is a number, the same as one marked n.
            c.isNumber = type.isEmpty() || type == QLatin1String("n");
            out.cells.insert(ref, c);
        } else if (x.name() == QLatin1String("v") || x.name() == QLatin1String("t")) {
            // Appended, because a text cell may be split into several t elements. ref still names
            // the cell that was opened last.
            out.cells[ref].value += x.readElementText();
        } else if (x.name() == QLatin1String("col")) {
            out.colWidth.insert(x.attributes().value("min").toInt(), x.attributes().value("width").toDouble());
        } else if (x.name() == QLatin1String("mergeCell")) {
            out.merges << x.attributes().value("ref").toString();
        }
    }
    return out;
}

namespace {

// Scale of the pages painted for checking: A4, 210 mm wide, becomes 1680 pixels.
constexpr double kPxPerMm = 8;

QImage paintedPage(ReportDocument& doc, int page)
{
    QImage img(int(doc.paperMm().width() * kPxPerMm), int(doc.paperMm().height() * kPxPerMm), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    doc.paintPage(p, page, kPxPerMm);
    return img;
}

} // namespace

// Returns the rows with a rule along their bottom edge, counted from 1, although rowRect counts
// from 0. A document not yet prepared has no pages and is prepared first.
QList<int> RuledRows(ReportDocument& doc, int page, int rows)
{
    if (doc.pageCount() == 0)
        doc.prepare();
    const QImage img = paintedPage(doc, page);
    const ReportDocument::Column c = doc.pageColumns().first();
    // Inside the first column, clear of its lines: a rule darkens nearly all of it.
    const int x0 = int((c.x + 1) * kPxPerMm), x1 = int((c.x + c.width - 1) * kPxPerMm);
    QList<int> out;
    for (int slot = 0; slot < rows; ++slot) {
        const int y = int(doc.rowRect(slot).bottom() * kPxPerMm + 0.5);
        int dark = 0;
        for (int x = x0; x < x1; ++x) {
            int best = 255;
            // Takes the darkest of three pixels, so a rule that rounding moved by one pixel is
            // still found; the clamp keeps the lookup inside the page.
            for (int dy = -1; dy <= 1; ++dy)
                best = std::min(best, qGray(img.pixel(x, std::clamp(y + dy, 0, img.height() - 1))));
            if (best < 160)
                ++dark;
        }
        // Text or a crossing line darkens only part of the width. In a 20 mm column 144 pixels are
        // looked at, and more than 129 must be dark.
        if (dark > (x1 - x0) * 9 / 10)
            out << slot + 1;
    }
    return out;
}

// Here slot counts from 0, unlike the numbers that RuledRows returns.
QColor RowColour(ReportDocument& doc, int page, int slot)
{
    if (doc.pageCount() == 0)
        doc.prepare();
    const QImage img = paintedPage(doc, page);
    const ReportDocument::Column c = doc.pageColumns().first();
    // Samples one pixel at half the row's height, 0.4 mm or about three pixels in from the
    // column's left edge, to miss the line there.
    return QColor(img.pixel(int((c.x + 0.4) * kPxPerMm), int(doc.rowRect(slot).center().y() * kPxPerMm)));
}

QString WritePicture(const QString& path, const QSize& size)
{
    // One plain colour makes the picture easy to recognise. The file format follows from the
    // path's suffix, and the path is returned so that the call can stand where a file name is
    // wanted.
    QImage img(size, QImage::Format_RGB32);
    img.fill(QColor(200, 30, 30));
    img.save(path);
    return path;
}

} // namespace qwtest
