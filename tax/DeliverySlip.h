#pragma once
// 媒体档案递送单: the delivery settings of the company year (TXPATCH, one row),
// the scan of a folder for filed media files known to the register COMP_TAX
// (TXPATCHM, refilled each run), and the lines of the slip: pages of 66
// lines with 20 entries each.
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace qw {

constexpr int SlipPageLines = 66;
constexpr int SlipEntriesPerPage = 20;

// The ten settings fields of TXPATCH.
const QStringList& SlipSettingFields();
// The first row's settings; empty texts when there is none.
QVariantMap LoadSlipSettings();
// Writes the settings into the first row (a new one when there is none).
void SaveSlipSettings(const QVariantMap& settings);

// Empties TXPATCHM and fills it from the "*.txt" files of the folder whose
// names (less the extension) are unified numbers of COMP_TAX; their number.
int FillSlipLines(const QString& folder);

// What the slip prints besides its entries.
struct SlipHeader {
    QString place, name, tel, fax, contact, year, month;
};
// One entry of TXPATCHM as printed.
QString SlipEntryText(const QVariantMap& row);
// Every line of the slip from TXPATCHM in its stored order.
QStringList BuildDeliverySlip(const SlipHeader& h);

// The run of OK: saves the settings; without a folder, or when the folder
// cannot be reached and the user gives up, nothing more. Else scans it and
// gives the slip's lines; "无任何档案可供产生递送单" when nothing was found.
QStringList MakeDeliverySlip(const QVariantMap& settings, const QString& contact);

} // namespace qw
