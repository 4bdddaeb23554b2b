#pragma once
// The workstation's ini files beside the program: "QE7W.Ini" with the texts
// the report windows keep per window (a section named after the window, the
// text's title as key), and "QE7WP.INI" naming the voucher printer.
#include <QString>

class QPrinter;

namespace qw {

// The folder of the ini files: beside the program unless set (tests).
QString ProgramIniDir();
void SetProgramIniDir(const QString& folder);

// The value of a key of "QE7W.Ini"; the default when the file, the section
// or the key is missing.
QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue);
// Writes a key of "QE7W.Ini" (the file is made when missing); false when it
// cannot be written.
bool WriteIniString(const QString& section, const QString& key, const QString& value);

// "PRINTER" of section "PRINTERS" in "QE7WP.INI"; empty without one.
QString VoucherPrinterName();
// Before a voucher print (restore false): savedIndex := -1, and when the
// voucher printer is installed (letter case ignored) savedIndex := the place
// of the printer's current printer among the installed ones, and the voucher
// printer becomes its printer. After the print (restore true): the printer
// at savedIndex becomes its printer again, unless savedIndex is -1.
void SelectVoucherPrinter(QPrinter& printer, bool restore, int& savedIndex);

} // namespace qw
