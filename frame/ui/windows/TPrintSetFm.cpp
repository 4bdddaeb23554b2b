/*
 * Lets the user pick the voucher printer and keeps its name in an INI file. ShowPrinterSetup opens
 * the dialog with the installed printers; the constructor preselects the saved name, and
 * saveChoice writes the new one once the dialog is accepted. Reading and writing share one section
 * and key, so both must change together.
 */
#include "frame/ui/windows/TPrintSetFm.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>

namespace qw {

namespace {
const QString kSection = QStringLiteral("PRINTERS");
const QString kKey = QStringLiteral("PRINTER");
} // namespace

QString TPrintSetFm::defaultSettingsFile()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("QE7WP.INI"));
}

QString TPrintSetFm::readVoucherPrinter(const QString& settingsFile)
{
    if (!QFileInfo(settingsFile).isFile())
        return QString();
    QSettings ini(settingsFile, QSettings::IniFormat);
    return ini.value(kSection + QLatin1Char('/') + kKey).toString();
}

TPrintSetFm::TPrintSetFm(const QStringList& printers, const QString& settingsFile, QWidget* parent)
    : TRpDlgMFm(parent), m_file(settingsFile)
{
    setWindowTitle(QStringLiteral("印表机设定"));
    auto* grid = new QGridLayout(formArea());
    grid->addWidget(new QLabel(QStringLiteral("凭证印表机"), formArea()), 0, 0);
    ComboBox1 = new QComboBox(formArea());
    ComboBox1->addItems(printers);
    // addItems makes the first printer current, so this clears it; otherwise an untouched dialog
    // would save a printer nobody chose.
    ComboBox1->setCurrentIndex(-1);
    grid->addWidget(ComboBox1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("使用同一台印表机请不要设定"), formArea()), 1, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("设定档案:"), formArea()), 2, 0);
    Label4 = new QLabel(QDir::toNativeSeparators(settingsFile), formArea());
    grid->addWidget(Label4, 2, 1);
    BitBtn1 = new QPushButton(QStringLiteral("预设印表机"), Panel1);
    BitBtn1->setAutoDefault(false);
    // The cast is unchecked: Panel1 must carry a box layout. Index 0 puts the button before the
    // others.
    static_cast<QBoxLayout*>(Panel1->layout())->insertWidget(0, BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] {
        QPrinter printer;
        QPrintDialog dlg(&printer, this);
        dlg.exec();
    });
    // An unreadable or missing file shows no choice.
    const QString saved = readVoucherPrinter(settingsFile);
    // findText gives -1 for a saved printer that is no longer installed, which leaves the box
    // empty.
    if (!saved.isEmpty())
        ComboBox1->setCurrentIndex(ComboBox1->findText(saved));
}

bool TPrintSetFm::saveChoice()
{
    if (ComboBox1->currentIndex() < 0 || ComboBox1->currentText().isEmpty())
        return false;
    QSettings ini(m_file, QSettings::IniFormat);
    ini.setValue(kSection + QLatin1Char('/') + kKey, ComboBox1->currentText());
    // setValue changes the value in memory; sync writes it out, so the status read next covers the
    // write too.
    ini.sync();
    return ini.status() == QSettings::NoError;
}

void ShowPrinterSetup(QWidget* parent)
{
    TPrintSetFm dlg(QPrinterInfo::availablePrinterNames(), TPrintSetFm::defaultSettingsFile(), parent);
    if (dlg.exec() == QDialog::Accepted)
        dlg.saveChoice();
}

} // namespace qw
