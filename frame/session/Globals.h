#pragma once
// Process-wide state: the paths set at start-up and the company, year and user
// of the current session. One user-interface thread reads and writes them.
#include <QChar>
#include <QDate>
#include <QString>

namespace qw {

// Paths and flags of the start-up. Folders carry a trailing "/".
inline QString DataRootDir;          // the data root
inline QString DbIniDir;             // data root + "DB_INI/"
inline QString LayoutDir;            // where ".REP" layout files live: the data root
inline QString VoucherDir;           // data root + "VOUCHER/"
inline QString WorkDir;              // the workstation's private work folder (TempDB)
inline QString LocalWorkDir;         // the fixed local work folder of this workstation
inline bool DisklessWorkstation = false;
inline bool MainlandMode = false;    // the regional switch; the start-up turns it on

// Current company and year.
inline QString CurrentCompanyNo;     // CMP_NO of the company chosen
inline QString CompanyCode;          // company settings key (CUS_AB)
inline QString CompanyName;
inline QString CompanyPictureFile;
inline int VoucherPaperSize = 0;
inline QDate ClosingDate;
inline QString InventorySystemDir;
inline int CurrentYear = 0;          // Gregorian year of the open year folder
inline int QuantityDecimals = 0;
inline int PriceDecimals = 2;
inline int AmountDecimals = 2;
inline int MaterialPriceDecimals = 2;
inline int ReportLineSetting = 0;
inline bool SaveDefaultsToOk = true;
inline bool UseRocYear = false;      // show Taiwan (Republic) years
inline bool CompanyChosen = false;

// Current user.
inline QString CurrentUserName;
inline int CurrentUserRecNo = 0;
inline bool RestrictedUser = false;
inline bool UseDebitCreditEntry = false;
inline bool LoggedOn = false;
inline qint64 LogonViewRecNo = 0;    // this logon's VGVIEW row (its row id); 0 none

// Regional settings of texts: the start-up fixes the short date format to
// year/month/day with this separator.
inline QChar DateSeparator = QLatin1Char('/');
inline QChar ThousandSeparator = QLatin1Char(',');
inline QChar DecimalSeparator = QLatin1Char('.');

constexpr int RateDecimals = 4;
constexpr int PercentDecimals = 2;

} // namespace qw
