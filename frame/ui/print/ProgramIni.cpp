/*
 * Reads and writes texts in ini files and switches a printer to the voucher printer and back. Each
 * read or write opens its file anew through iniPath, so a folder set with SetProgramIniDir counts
 * from the next call on. SelectVoucherPrinter is meant to be called in pairs, with the caller
 * keeping savedIndex in between.
 */
#include "frame/ui/print/ProgramIni.h"

#include "frame/ui/print/IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>

namespace qw {

namespace {

QString g_iniDir;

QString iniPath(const QString& name) { return QDir(ProgramIniDir()).filePath(name); }

} // namespace

QString ProgramIniDir() { return g_iniDir.isEmpty() ? QCoreApplication::applicationDirPath() : g_iniDir; }

void SetProgramIniDir(const QString& folder) { g_iniDir = folder; }

QString ReadIniString(const QString& section, const QString& key, const QString& defaultValue)
{
    IniFile ini(iniPath(QStringLiteral("QE7W.Ini")));
    if (!ini.hasKey(section, key))
        return defaultValue;
    return ini.value(section, key, defaultValue);
}

bool WriteIniString(const QString& section, const QString& key, const QString& value)
{
    const QString path = iniPath(QStringLiteral("QE7W.Ini"));
    IniFile ini(path);
    ini.setValue(section, key, value);
    return ini.save(path);
}

QString VoucherPrinterName()
{
    IniFile ini(iniPath(QStringLiteral("QE7WP.INI")));
    return ini.value(QStringLiteral("PRINTERS"), QStringLiteral("PRINTER")).trimmed();
}

void SelectVoucherPrinter(QPrinter& printer, bool restore, int& savedIndex)
{
    const QStringList installed = QPrinterInfo::availablePrinterNames();
    if (restore) {
        if (savedIndex >= 0 && savedIndex < installed.size()) {
            // Choosing the native format makes Qt pick the default printer, so the name has to be
            // set after it.
            printer.setOutputFormat(QPrinter::NativeFormat);
            printer.setPrinterName(installed[savedIndex]);
        }
        return;
    }
    savedIndex = -1;
    const QString wanted = VoucherPrinterName();
    if (wanted.isEmpty())
        return;
    for (const QString& name : installed) {
        if (name.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        // Taken before the name changes, or it would be the voucher printer's own place. It is -1
        // when the current printer is not in the list, and then nothing is restored.
        savedIndex = installed.indexOf(printer.printerName());
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(name);
        return;
    }
}

} // namespace qw
