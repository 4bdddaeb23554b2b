/*
 * Builds the small report the print tests share and reads its output back. MakePrintTable fills a
 * work table, MakeListLayout puts a report on top of it, and RenderPage or PdfText turns a result
 * into an image or text that a test can compare. The printer configuration folder is shared state
 * that points into a temporary folder while a PrintTestEnv lives, so the tests create that object
 * before their layouts.
 */
#include "support_printfixture.h"

#include "frame/data/TableAccess.h"

#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

using namespace qw;

PrintTestEnv::PrintTestEnv() { SetPrinterConfigDir(cfgDir.path()); }

// Members go after this body has run, so the setting is cleared before cfgDir removes the folder.
PrintTestEnv::~PrintTestEnv() { SetPrinterConfigDir(QString()); }

TTstListRFm::TTstListRFm(QWidget* parent) : TReportFm(parent)
{
    setWindowTitle(QStringLiteral("客户名单"));
    RpGrid->setColCount(3);
    RpGrid->setColWidth(0, 60);
    RpGrid->setColWidth(1, 160);
    RpGrid->setColWidth(2, 120);
    // Indexed by grid column, so the order must match the widths above.
    FieldNames = {QStringLiteral("NO"), QStringLiteral("NAME"), QStringLiteral("AMT")};
}

void TTstListRFm::FormCreate()
{
    PageParams.PaperSize = TPaperSize::A4;
    TReportFm::FormCreate();
}

std::unique_ptr<Table> MakePrintTable(int rows)
{
    auto t = std::make_unique<Table>(TempDatabase().get(), QStringLiteral("_TPRN"));
    PrepareWorkTable(*t, QStringLiteral("_TPRN"),
                     {{"NO", FieldType::Integer}, {"NAME", FieldType::String, 20}, {"AMT", FieldType::Float, 0, 2}});
    t->open();
    for (int i = 1; i <= rows; ++i) {
        t->append();
        t->setValue("NO", i);
        // Padded to three digits: row 7 is "客户007" with AMT 73.5.
        t->setValue("NAME", QStringLiteral("客户%1").arg(i, 3, 10, QLatin1Char('0')));
        t->setValue("AMT", i * 10.5);
        t->post();
    }
    t->first();
    return t;
}

ListLayout MakeListLayout(int rows)
{
    ListLayout l;
    l.table = MakePrintTable(rows);
    l.fm.reset(CreateReport<TTstListRFm>());
    l.fm->PrintTable = l.table.get();
    return l;
}

void WriteFileBytes(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(f.write(data), qint64(data.size()));
}

QString PdfText(const QString& pdf, int page, bool bbox)
{
    QStringList args;
    // The same number as first and last page limits pdftotext to one page; without both options it
    // reads the whole file.
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    if (bbox)
        args << QStringLiteral("-bbox");
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString Squash(QString s)
{
    s.remove(QRegularExpression(QStringLiteral("\\s")));
    return s;
}

QImage RenderPage(TReportFm& fm, int page)
{
    const QSize size = fm.GetPrintableSize();
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    // Saved and put back, so the caller's layout leaves in the state it came in.
    const bool was = fm.Printing;
    fm.Printing = true;
    fm.DrawPageToMetafile(p, size, page);
    fm.Printing = was;
    return img;
}
