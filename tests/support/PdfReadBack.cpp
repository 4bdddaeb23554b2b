#include "PdfReadBack.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace qwtest {

QString PdfInfo(const QString& pdf, const QString& key)
{
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {pdf});
    p.waitForFinished(60000);
    const auto m = QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(key) + QStringLiteral(":\\s+(.*)$"),
                                      QRegularExpression::MultilineOption)
                       .match(QString::fromUtf8(p.readAllStandardOutput()));
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

int PdfPageCount(const QString& pdf)
{
    bool ok = false;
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
    return QString::fromUtf8(p.readAllStandardOutput()).remove(QRegularExpression(QStringLiteral("\\s")));
}

} // namespace qwtest
