#pragma once
// Page settings of a print layout and the printer geometry that the layout,
// its preview and its exporters share.
//
// Every layout carries a TPageParams: where the printed area lies on the paper
// (LeftMargin, TopMargin from the paper edges; RpWidth, RpHeight its size, 0 =
// up to the printable edge), which paper, orientation and printer. They are
// kept per layout class in "PrnCfg.ini" beside the program.
//
// The "printer" is a QPrinter. On a machine without installed printers a
// layout's printer writes PDF, so every layout can always print to a file.
#include "frame/ui/print/PrintUnits.h"

#include <QRect>
#include <QString>

class QPrinter;

namespace qw {

enum class TPaperSize {
    Default, Letter, LetterSmall, Tabloid, Ledger, Legal, Statement, Executive, A3, A4, A4Small,
    A5, B4, B5, Folio, Quarto, ps10X14, ps1X17, Note, Env9, Env10, Env11, Env12, Env14, CSheet,
    DSheet, ESheet, Custom,
};

enum class TPaperOrientation { Portrait, Landscape };

// The paper codes "PrnCfg.ini" stores (Custom is 256).
int PaperSizeToCode(TPaperSize size);
TPaperSize PaperCodeToSize(int code);   // Default for any code not listed

class TPageParams {
public:
    Cm4 BottomMargin;   // kept in the file; only tells that nothing is set
    Cm4 RightMargin;    // the same
    Cm4 LeftMargin;
    Cm4 TopMargin;
    Cm4 PageHeight;     // paper height when PaperSize is Custom
    Cm4 PageWidth;      // paper width when PaperSize is Custom
    TPaperSize PaperSize = TPaperSize::Default;
    TPaperOrientation PaperOrientation = TPaperOrientation::Portrait;
    QString PrinterName;   // empty keeps the current printer
    Cm4 RpHeight;          // 0: down to the printable bottom
    Cm4 RpWidth;           // 0: up to the printable right edge

    // Copies everything but RightMargin and BottomMargin.
    void Assign(const TPageParams& src);

    // False when the file or the section does not exist (nothing changes then).
    bool LoadFromIni(const QString& file, const QString& section);
    // Writes the section, keeping the other sections; false when the file cannot be written.
    bool SaveToIni(const QString& file, const QString& section) const;

    void SelectPrinter(QPrinter* printer) const;
    // Paper and orientation to the printer; EMyRpErr without a printer.
    void ApplyToPrinter(QPrinter* printer) const;
};

// True when the machine has printers installed.
bool PrintersInstalled();
// A printer can take a job: it writes PDF, or it is a real printer and printers exist.
bool PrinterUsable(const QPrinter* printer);
// Sets up a fresh printer: the default printer, or PDF output without printers.
void InitLayoutPrinter(QPrinter& printer);

// The printed area in printer pixels, measured from the printable origin.
QRect GetPrintableRect(const QPrinter* printer, const TPageParams& params);
// Printer dots per inch over layout dots per inch, per axis (1.0 without a printer).
void GetPrinterScreenRatio(const QPrinter* printer, double& x, double& y);
// Paper size and the offsets of the printable area, in printer pixels.
void GetPhysicalPage(const QPrinter* printer, int& width, int& height, int& offsetX, int& offsetY);
TPaperSize GetPrinterPaperSize(const QPrinter* printer);
// Paper width and length in tenths of a millimetre when the paper is user-defined, else 0.
void GetCustomPaperSize(const QPrinter* printer, int& width, int& length);
// Makes the installed printer of exactly that name current; nothing when none matches.
void SelectPrinterByName(QPrinter* printer, const QString& name);

} // namespace qw
