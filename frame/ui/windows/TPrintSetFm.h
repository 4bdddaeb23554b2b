#pragma once
// 列印设定 · no function (menu command PrinterSetupAc) · engine: none
// The choice of the voucher printer, kept in "QE7WP.INI" beside the program
// (section PRINTERS, key PRINTER).
#include "frame/ui/windows/TRpDlgMFm.h"

#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

namespace qw {

class TPrintSetFm : public TRpDlgMFm {
    Q_OBJECT
public:
    // printers: the installed printers; settingsFile: the file written.
    TPrintSetFm(const QStringList& printers, const QString& settingsFile, QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;    // installed printers
    QLabel* Label4 = nullptr;          // the settings file
    QPushButton* BitBtn1 = nullptr;    // "预设印表机": the system's printer set-up

    // Writes the chosen printer (nothing when none is chosen); true when written.
    bool saveChoice();

    static QString defaultSettingsFile();
    static QString readVoucherPrinter(const QString& settingsFile);

private:
    QString m_file;
};

// The main window's command: on OK with a printer chosen, writes it.
void ShowPrinterSetup(QWidget* parent = nullptr);

} // namespace qw
