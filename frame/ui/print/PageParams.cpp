/*
 * Holds the page settings of a layout, carries them between an ini section and a QPrinter, and
 * turns the printer's geometry into pixel measurements. One table links paper sizes, stored codes
 * and Qt page ids; loading, saving, applying and reading back a paper all go through it. Settings
 * normally flow from LoadFromIni to SelectPrinter, then ApplyToPrinter, and GetPrintableRect then
 * measures the printer as it stands. That order matters, because whether a paper is accepted
 * depends on the printer current at that moment. PrinterUsable guards the measuring functions,
 * which return fixed fallbacks when it fails, whereas ApplyToPrinter throws.
 */
#include "frame/ui/print/PageParams.h"

#include "frame/rules/AppErrors.h"
#include "frame/ui/print/IniFile.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

namespace qw {

namespace {

// Sizes and codes are unique in the table, so lookups by either have one answer. Page ids are not:
// A4 and A4Small share one, so a lookup by id depends on row order.
struct PaperRow {
    TPaperSize size;
    int code;
    QPageSize::PageSizeId id;
};

// The paper codes and the page sizes they stand for.
const PaperRow kPapers[] = {
    {TPaperSize::Default, 0, QPageSize::Custom},
    {TPaperSize::Letter, 1, QPageSize::Letter},
    {TPaperSize::LetterSmall, 2, QPageSize::Letter},
    {TPaperSize::Tabloid, 3, QPageSize::Tabloid},
    {TPaperSize::Ledger, 4, QPageSize::Ledger},
    {TPaperSize::Legal, 5, QPageSize::Legal},
    {TPaperSize::Statement, 6, QPageSize::Statement},
    {TPaperSize::Executive, 7, QPageSize::ExecutiveStandard},
    {TPaperSize::A3, 8, QPageSize::A3},
    {TPaperSize::A4, 9, QPageSize::A4},
    {TPaperSize::A4Small, 10, QPageSize::A4},
    {TPaperSize::A5, 11, QPageSize::A5},
    {TPaperSize::B4, 12, QPageSize::JisB4},
    {TPaperSize::B5, 13, QPageSize::JisB5},
    {TPaperSize::Folio, 14, QPageSize::FanFoldGermanLegal},
    {TPaperSize::Quarto, 15, QPageSize::Quarto},
    {TPaperSize::ps10X14, 16, QPageSize::Imperial10x14},
    {TPaperSize::ps1X17, 17, QPageSize::Tabloid},
    {TPaperSize::Note, 18, QPageSize::Note},
    {TPaperSize::Env9, 19, QPageSize::Envelope9},
    {TPaperSize::Env10, 20, QPageSize::Envelope10},
    {TPaperSize::Env11, 21, QPageSize::Envelope11},
    {TPaperSize::Env12, 22, QPageSize::Envelope12},
    {TPaperSize::Env14, 23, QPageSize::Envelope14},
    {TPaperSize::CSheet, 24, QPageSize::AnsiC},
    {TPaperSize::DSheet, 25, QPageSize::AnsiD},
    {TPaperSize::ESheet, 26, QPageSize::AnsiE},
    {TPaperSize::Custom, 256, QPageSize::Custom},
};

// A missing key, empty text or text that is no number all give 0, which the settings treat as "not
// set". Blanks around the number are dropped first.
double readNumber(const IniFile& ini, const QString& section, const QString& key)
{
    bool ok = false;
    const double v = ini.value(section, key).trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

QString numberText(double v) { return QString::number(v, 'g', 15); }

} // namespace

int PaperSizeToCode(TPaperSize size)
{
    for (const PaperRow& r : kPapers)
        if (r.size == size)
            return r.code;
    // The code of Default, so a size without a row would load again as Default.
    return 0;
}

TPaperSize PaperCodeToSize(int code)
{
    for (const PaperRow& r : kPapers)
        if (r.code == code)
            return r.size;
    return TPaperSize::Default;
}

// The target keeps its own RightMargin and BottomMargin, so after this call the two objects may
// still differ in them.
void TPageParams::Assign(const TPageParams& src)
{
    LeftMargin = src.LeftMargin;
    TopMargin = src.TopMargin;
    PageHeight = src.PageHeight;
    PageWidth = src.PageWidth;
    PaperSize = src.PaperSize;
    PaperOrientation = src.PaperOrientation;
    PrinterName = src.PrinterName;
    RpHeight = src.RpHeight;
    RpWidth = src.RpWidth;
}

bool TPageParams::LoadFromIni(const QString& file, const QString& section)
{
    IniFile ini;
    // Checked before the first assignment, so a failed load leaves the object as it was. Past this
    // point every field is overwritten, and a missing key resets its field rather than keeping the
    // old value.
    if (!ini.load(file) || !ini.hasSection(section))
        return false;
    LeftMargin = readNumber(ini, section, QStringLiteral("LeftMargin"));
    RightMargin = readNumber(ini, section, QStringLiteral("RightMargin"));
    TopMargin = readNumber(ini, section, QStringLiteral("TopMargin"));
    BottomMargin = readNumber(ini, section, QStringLiteral("BottomMargin"));
    RpHeight = readNumber(ini, section, QStringLiteral("RpHeight"));
    RpWidth = readNumber(ini, section, QStringLiteral("RpWidth"));
    PrinterName = ini.value(section, QStringLiteral("Printer"));
    bool ok = false;
    const int code = ini.value(section, QStringLiteral("PaperSize")).trimmed().toInt(&ok);
    // 9 gives A4; 300 has no row and "A4" is no number, so both give Default.
    PaperSize = ok ? PaperCodeToSize(code) : TPaperSize::Default;
    // Only 1 means landscape; a missing or unreadable value converts to 0 and so gives portrait.
    PaperOrientation = ini.value(section, QStringLiteral("Orientation")).trimmed().toInt() == 1
                           ? TPaperOrientation::Landscape
                           : TPaperOrientation::Portrait;
    PageHeight = readNumber(ini, section, QStringLiteral("PageHeight"));
    PageWidth = readNumber(ini, section, QStringLiteral("PageWidth"));
    return true;
}

bool TPageParams::SaveToIni(const QString& file, const QString& section) const
{
    IniFile ini;
    // The result is not needed: a file that does not exist yet leaves ini empty, and save then
    // creates it.
    ini.load(file);
    // Clearing first drops keys not written below and fixes the key order, while the section keeps
    // its place in the file.
    ini.clearSection(section);
    ini.setValue(section, QStringLiteral("LeftMargin"), numberText(LeftMargin));
    ini.setValue(section, QStringLiteral("RightMargin"), numberText(RightMargin));
    ini.setValue(section, QStringLiteral("TopMargin"), numberText(TopMargin));
    ini.setValue(section, QStringLiteral("BottomMargin"), numberText(BottomMargin));
    ini.setValue(section, QStringLiteral("RpHeight"), numberText(RpHeight));
    ini.setValue(section, QStringLiteral("RpWidth"), numberText(RpWidth));
    ini.setValue(section, QStringLiteral("Printer"), PrinterName);
    ini.setValue(section, QStringLiteral("PaperSize"), QString::number(PaperSizeToCode(PaperSize)));
    ini.setValue(section, QStringLiteral("Orientation"),
                 PaperOrientation == TPaperOrientation::Landscape ? QStringLiteral("1") : QStringLiteral("0"));
    ini.setValue(section, QStringLiteral("PageHeight"), numberText(PageHeight));
    ini.setValue(section, QStringLiteral("PageWidth"), numberText(PageWidth));
    return ini.save(file);
}

void TPageParams::SelectPrinter(QPrinter* printer) const
{
    if (!PrinterName.isEmpty())
        SelectPrinterByName(printer, PrinterName);
}

// PrinterName is not looked at here; SelectPrinter has to run before this when a named printer is
// wanted. Default leaves the paper alone, but the orientation is set in every case.
void TPageParams::ApplyToPrinter(QPrinter* printer) const
{
    if (!PrinterUsable(printer))
        throw EMyRpErr(QStringLiteral("错误：找不到印表机  "));
    if (PaperSize != TPaperSize::Default) {
        const QPageSize old = printer->pageLayout().pageSize();
        QPageSize wanted;
        if (PaperSize == TPaperSize::Custom) {
            // Whole tenths of a millimetre: 21 cm becomes 2100, then 210.0 mm below. If either
            // side is not positive, wanted stays invalid and the old paper is kept. ExactMatch
            // stops a size that is merely close to a standard one from being turned into it.
            const int w = CmToTenthMm(PageWidth);
            const int h = CmToTenthMm(PageHeight);
            if (w > 0 && h > 0)
                wanted = QPageSize(QSizeF(w / 10.0, h / 10.0), QPageSize::Millimeter, QString(),
                                   QPageSize::ExactMatch);
        } else {
            for (const PaperRow& r : kPapers)
                if (r.size == PaperSize)
                    wanted = QPageSize(r.id);
        }
        // A paper the printer refuses leaves the previous one.
        const bool ok = wanted.isValid() && printer->setPageSize(wanted);
        // An accepted paper whose height comes out below one pixel is undone as well, since
        // nothing could be laid out on it.
        if (!ok || printer->paperRect(QPrinter::DevicePixel).height() < 1)
            printer->setPageSize(old);
    }
    printer->setPageOrientation(PaperOrientation == TPaperOrientation::Landscape ? QPageLayout::Landscape
                                                                                 : QPageLayout::Portrait);
}

bool PrintersInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

bool PrinterUsable(const QPrinter* printer)
{
    if (!printer)
        return false;
    // PDF output needs no device, so it passes even when no printer is installed.
    return printer->outputFormat() == QPrinter::PdfFormat || PrintersInstalled();
}

void InitLayoutPrinter(QPrinter& printer)
{
    if (PrintersInstalled())
        return;
    // No printer: the layout writes PDF, on A4, exactly where the settings say.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Without margins the printable area equals the paper, so GetPhysicalPage reports offsets of 0
    // and layout margins count straight from the paper edge.
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

void GetPhysicalPage(const QPrinter* printer, int& width, int& height, int& offsetX, int& offsetY)
{
    if (!PrinterUsable(printer)) {
        width = 800;
        height = 600;
        offsetX = offsetY = 0;
        return;
    }
    const QRectF paper = printer->paperRect(QPrinter::DevicePixel);
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    width = RoundHalfEven(paper.width());
    height = RoundHalfEven(paper.height());
    // Distance from the paper edge to the first printable pixel; GetPrintableRect subtracts it
    // from margins measured from the paper edge.
    offsetX = RoundHalfEven(page.left() - paper.left());
    offsetY = RoundHalfEven(page.top() - paper.top());
}

QRect GetPrintableRect(const QPrinter* printer, const TPageParams& p)
{
    if (!PrinterUsable(printer))
        return QRect(0, 0, 800, 600);
    const double dpiX = printer->resolution();
    const double dpiY = printer->resolution();
    int pw = 0, ph = 0, offX = 0, offY = 0;
    {
        int w = 0, h = 0;
        GetPhysicalPage(printer, w, h, offX, offY);
        const QRectF page = printer->pageRect(QPrinter::DevicePixel);
        pw = RoundHalfEven(page.width());
        ph = RoundHalfEven(page.height());
    }
    // RightMargin and BottomMargin take part in this test only; the area below is computed from
    // the left and top margins and the two sizes.
    if (p.LeftMargin == 0 && p.TopMargin == 0 && p.RightMargin == 0 && p.BottomMargin == 0 && p.RpWidth == 0
        && p.RpHeight == 0)
        return QRect(0, 0, pw, ph);

    // Centimetres to pixels, then from the paper edge to the printable origin. At 600 dpi with an
    // offset of 100, a margin of 2.54 cm gives 600 - 100 = 500; one of 0.2 cm gives 47 - 100 = -53
    // and is set to 0.
    int left = RoundHalfEven(dpiX * p.LeftMargin / 2.54) - offX;
    if (left < 0 || left >= pw - offX)
        left = 0;
    int top = RoundHalfEven(dpiY * p.TopMargin / 2.54) - offY;
    if (top < 0 || top >= ph - offY)
        top = 0;
    // A size of 0 (or one that does not fit) reaches the printable edge, not beyond it.
    int width = RoundHalfEven(dpiX * p.RpWidth / 2.54);
    // With pw 4800 and left 500, a width of 25.4 cm at 600 dpi is 6000 pixels and is cut to 4300.
    if (width <= 0 || width > pw - left)
        width = pw - left;
    int height = RoundHalfEven(dpiY * p.RpHeight / 2.54);
    if (height <= 0 || height > ph - top)
        height = ph - top;
    int right = left + width;
    int bottom = top + height;
    // Matters only for a degenerate page rectangle: a pw of -5 gives left 0 and right -5, the swap
    // makes left -5, and the check below throws.
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    if (left < 0 || top < 0 || right < 0 || bottom < 0)
        throw EMyRpErr(QStringLiteral("印表机设置错误!"));
    // Built from a size because QRect counts its bottom right point as inside; two corner points
    // would make the area one pixel too wide and too high.
    return QRect(QPoint(left, top), QSize(right - left, bottom - top));
}

void GetPrinterScreenRatio(const QPrinter* printer, double& x, double& y)
{
    if (!PrinterUsable(printer)) {
        x = y = 1.0;
        return;
    }
    // The cast forces a floating-point division; a printer with twice kScreenDpi gives 2.0.
    x = double(printer->resolution()) / kScreenDpi;
    y = double(printer->resolution()) / kScreenDpi;
}

TPaperSize GetPrinterPaperSize(const QPrinter* printer)
{
    if (!PrinterUsable(printer))
        return TPaperSize::Default;
    const QPageSize ps = printer->pageLayout().pageSize();
    if (!ps.isValid())
        return TPaperSize::Default;
    // Decided before the table search, because the Default row carries the Custom id too.
    if (ps.id() == QPageSize::Custom)
        return TPaperSize::Custom;
    // The first row with the id wins, so a printer set to A4Small reads back as A4, and ps1X17 as
    // Tabloid. A page size without a row, such as A6, gives Default.
    for (const PaperRow& r : kPapers)
        if (r.size != TPaperSize::Default && r.size != TPaperSize::Custom && r.id == ps.id())
            return r.size;
    return TPaperSize::Default;
}

void GetCustomPaperSize(const QPrinter* printer, int& width, int& length)
{
    width = length = 0;
    if (GetPrinterPaperSize(printer) != TPaperSize::Custom)
        return;
    // The size as the paper is defined, not turned for landscape; 100.5 mm wide gives 1005.
    const QSizeF mm = printer->pageLayout().pageSize().size(QPageSize::Millimeter);
    width = RoundHalfEven(mm.width() * 10.0);
    length = RoundHalfEven(mm.height() * 10.0);
}

void SelectPrinterByName(QPrinter* printer, const QString& name)
{
    if (!printer || name.isEmpty())
        return;
    // Checked before anything is changed, so an unknown name leaves both the output format and the
    // current printer as they were.
    if (!QPrinterInfo::availablePrinterNames().contains(name))
        return;
    // A printer that InitLayoutPrinter or a caller set to PDF would otherwise go on writing a file
    // instead of printing on the named device.
    printer->setOutputFormat(QPrinter::NativeFormat);
    printer->setPrinterName(name);
}

} // namespace qw
