// Export of a 100,000-row work table to .xlsx and to PDF: the time per 10,000
// rows and the resident memory as the export goes on. Both exports stream, so
// the memory stays level beyond the work table itself.
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ExcelSheet.h"
#include "frame/ui/windows/GridSheetExport.h"
#include "frame/ui/windows/ReportDocument.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

using namespace qw;

namespace {

constexpr int Rows = 100000;
// Both exports report at this interval: 100,000 rows in steps of 10,000 give up to ten progress
// lines each.
constexpr int Step = 10000;

// Takes the number from the VmRSS line of /proc/self/status: the six characters of the label are
// cut off, the padding trimmed, and the part before the unit kept. Gives -1 when the file cannot
// be opened or has no such line, and the -1 is then printed as it is.
long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// The table is made in TempDatabase(), so main must set that folder first. It is returned open, on
// its first row.
TablePtr makeWorkTable()
{
    auto t = NewTable(QStringLiteral("_BENCH"), TempDatabase());
    PrepareWorkTable(*t, QStringLiteral("_BENCH"),
                     {{"SBJ_NO", FieldType::String, 10},
                      {"SBJ_NAME", FieldType::String, 30},
                      {"JRN_DA", FieldType::Date},
                      {"DSP_NAME", FieldType::String, 40},
                      {"DEBIT", FieldType::Float, 0, 2},
                      {"CREDIT", FieldType::Float, 0, 2},
                      {"Flag", FieldType::String, 3},
                      {"SEQ", FieldType::Integer}},
                     {"SEQ"});
    t->open();
    // One transaction spans all the rows, so they are committed together and not one by one.
    Transaction tx(t->databasePtr());
    for (int i = 1; i <= Rows; ++i) {
        t->append();
        // Code and name both follow i % 300, so a code always carries the same name: rows 1 and
        // 301 both get 1102. The codes run from 1101 to 1400.
        t->setValue("SBJ_NO", QStringLiteral("%1").arg(1101 + i % 300));
        t->setValue("SBJ_NAME", QStringLiteral("科目名称%1").arg(i % 300));
        // Days stop at 28, so the date is valid in every month, February included; row 12 gives 13
        // January.
        t->setValue("JRN_DA", QDate(2026, 1 + i % 12, 1 + i % 28));
        t->setValue("DSP_NAME", QStringLiteral("凭证摘要 第%1笔 销货收入").arg(i));
        t->setValue("DEBIT", i * 1.37);
        t->setValue("CREDIT", i % 7 == 0 ? i * 0.5 : 0.0);
        // Every fiftieth row is marked TOT, 2,000 of the 100,000.
        t->setValue("Flag", i % 50 == 0 ? QStringLiteral("TOT") : QString());
        t->setValue("SEQ", i);
        t->post();
    }
    tx.commit();
    for (const char* f : {"DEBIT", "CREDIT"})
        t->field(f).props().displayFormat = QStringLiteral("#,##0.00");
    t->field("Flag").props().visible = false;
    t->field("SEQ").props().visible = false;
    t->first();
    return t;
}

} // namespace

int main(int argc, char** argv)
{
    // The platform is read when QApplication is constructed, so the default has to be set before
    // that; a value already given is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTemporaryDir dir;
    // Must come before makeWorkTable. The folder lies inside dir, which is declared before t and
    // so outlives it.
    SetDatabaseDir(TempDatabase(), dir.path() + QStringLiteral("/TEMP/"));

    QElapsedTimer clock;
    clock.start();
    TablePtr t = makeWorkTable();
    out << "work table: " << Rows << " rows in " << clock.elapsed() << " ms, resident " << residentKb()
        << " kB\n";
    const QList<WorkColumn> cols = {{"SBJ_NO", QStringLiteral("科目代号"), 90},  {"SBJ_NAME", QStringLiteral("科目名称"), 200},
                                    {"JRN_DA", QStringLiteral("日期"), 90},      {"DSP_NAME", QStringLiteral("凭证摘要"), 260},
                                    {"DEBIT", QStringLiteral("借方金额"), 120},  {"CREDIT", QStringLiteral("贷方金额"), 120}};

    // .xlsx
    {
        const QString file = dir.path() + QStringLiteral("/bench.xlsx");
        clock.restart();
        qint64 last = 0;
        int done = 0;
        ExcelSheet sheet(file);
        WriteGridSheetHeader(sheet, *t, cols, QStringLiteral("明细分类帐    会计期间:2026-01-01 至 2026-12-31"));
        // The callback counts its own calls and prints on every 10,000th. Since last keeps the
        // previous reading, each line shows one batch alone: readings of 400 and 900 ms print 500.
        // The first batch also holds the opening of the sheet and its header, as the clock started
        // before them.
        WriteGridSheetRows(sheet, *t, cols, 3, [&] {
            if (++done % Step == 0) {
                const qint64 now = clock.elapsed();
                out << ".xlsx rows " << done << ": " << (now - last) << " ms per " << Step << " rows, resident "
                    << residentKb() << " kB\n";
                out.flush();
                last = now;
            }
        });
        sheet.save();
        out << ".xlsx total " << clock.elapsed() << " ms (with saving), file " << QFileInfo(file).size() / 1024
            << " kB, resident " << residentKb() << " kB\n";
    }

    // PDF
    {
        const QString file = dir.path() + QStringLiteral("/bench.pdf");
        ReportDocument doc;
        doc.setTable(t.get());
        doc.setColumns(cols);
        doc.setVariable(QStringLiteral("BillName"), QStringLiteral("明细分类帐"));
        doc.setVariable(QStringLiteral("CompanyChn"), QStringLiteral("栖梧测试公司"));
        doc.setVariable(QStringLiteral("UserName"), QStringLiteral("ADMIN"));
        doc.setVariable(QStringLiteral("IReport"), 5);
        // Restarted only after the document is set up, so the PDF times leave the setup out.
        clock.restart();
        qint64 last = 0;
        // Step is handed over as the interval, so this callback needs no count of its own. It
        // holds clock and last by reference; both live until exportPdf returns.
        doc.setProgress(
            [&](int rows, int) {
                const qint64 now = clock.elapsed();
                out << "PDF rows " << rows << ": " << (now - last) << " ms per " << Step << " rows, resident "
                    << residentKb() << " kB\n";
                out.flush();
                last = now;
            },
            Step);
        doc.exportPdf(file);
        out << "PDF total " << clock.elapsed() << " ms, " << doc.pageCount() << " pages, file "
            << QFileInfo(file).size() / 1024 << " kB, resident " << residentKb() << " kB\n";
    }
    return 0;
}
