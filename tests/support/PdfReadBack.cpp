/*
 * Runs the Poppler command-line tools on a PDF and parses what they print, so the tools must be on
 * the path. Each call starts its own process and waits up to a minute for it. A tool that cannot
 * be started leaves no output, which ends as an empty string, an empty list or a page count of -1.
 */
#include "PdfReadBack.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QXmlStreamReader>

namespace qwtest {

QString PdfInfo(const QString& pdf, const QString& key)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    // The key is escaped to match literally and anchored to a line start, so "Pages" picks 3 out
    // of a line "Pages:   3" and is not found in the middle of another line.
    const auto m = QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(key) + QStringLiteral(":\\s+(.*)$"),
                                      QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

int PdfPageCount(const QString& pdf)
{
    bool ok = false;
    // An empty answer from PdfInfo() fails the conversion, which is what tells an unreadable file
    // from a number.
    const int n = PdfInfo(pdf, QStringLiteral("Pages")).toInt(&ok);
    return ok ? n : -1;
}

QString PdfPagePacked(const QString& pdf, int page)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(page),
                                          QStringLiteral("-l"), QString::number(page), QStringLiteral("-enc"),
                                          QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    // \s also covers line ends and the form feed after the page, so "Total  12" compares as
    // "Total12" however the layout spaces it.
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

QList<int> PdfImagesPerPage(const QString& pdf)
{
    // The -1 of an unreadable file becomes an empty list; pages without images keep their 0.
    QList<int> out(qMax(0, PdfPageCount(pdf)), 0);
    QProcess p;
    p.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    p.waitForFinished(60000);
    // Two heading lines, then "page num type width height ..." per image.
    const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'));
    for (int i = 2; i < lines.size(); ++i) {
        // The columns are padded with blanks, so they are collapsed before splitting; a row
        // starting "2 0 image" raises out[1]. The empty last line fails the number conversion and
        // is passed over.
        const QStringList cols = lines.at(i).simplified().split(QLatin1Char(' '));
        bool ok = false;
        const int page = cols.value(0).toInt(&ok);
        // Soft masks travel with their image: one picture, not two.
        if (ok && page >= 1 && page <= out.size() && cols.value(2) == QLatin1String("image"))
            ++out[page - 1];
    }
    return out;
}

QList<PdfWord> PdfWords(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf,
                                          QStringLiteral("-")});
    p.waitForFinished(60000);
    QList<PdfWord> out;
    QXmlStreamReader x(p.readAllStandardOutput());
    int page = 0;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == QLatin1String("page")) {
            // Pages are numbered by counting their opening tags, which come before the words they
            // hold.
            ++page;
        } else if (x.name() == QLatin1String("word")) {
            const auto a = x.attributes();
            PdfWord w;
            w.page = page;
            const double x0 = a.value(QStringLiteral("xMin")).toDouble(), y0 = a.value(QStringLiteral("yMin")).toDouble();
            w.box = QRectF(QPointF(x0, y0), QPointF(a.value(QStringLiteral("xMax")).toDouble(),
                                                    a.value(QStringLiteral("yMax")).toDouble()));
            // Moves the reader on to the word's end tag, so the attributes are taken before it.
            w.text = x.readElementText();
            out << w;
        }
    }
    return out;
}

PdfWord PdfFindWord(const QList<PdfWord>& words, const QString& text, int page)
{
    // Compares whole words, case included; of several equal ones the earliest in pdftotext's order
    // wins.
    for (const PdfWord& w : words)
        if (w.page == page && w.text == text)
            return w;
    return {};
}

} // namespace qwtest
