#pragma once
// The media filing for the tax authority: the output and input invoices of a
// date range as fixed 80-character records (CR LF after each), the companion
// file of zero-rate sales, the filing register COMP_TAX, and the read-back
// summary of a written file per document format.
//
// The record layouts are an outside format: ASCII only, every record exactly
// as wide as the format says. An invoice that cannot be written so (negative
// or over-long amount, over-long or non-ASCII number) is named and left out.
#include <QByteArray>
#include <QChar>
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>

class QFile;

namespace qw {

// One invoice row of TAXOU, TAXIN or TAX00 as the records read it.
struct MediaInvoice {
    QString format, taxNo, taxType, taxEnd, unicode, fmt8No, yymm, discNo;
    QDate taxDate;
    bool addFlag = false;
    bool taxWh = false;
    double stot = 0;
    double tax = 0;
    int bySea = 0;
    // Export fields of the zero-rate detail.
    QString ouType, cshCla, cshNo1;
    QDate cshDate;
};
MediaInvoice MediaInvoiceOf(const QVariantMap& row);

// The filing company: SYSPAR's numbers and name, the county code of TXPATCH.
struct MediaCompany {
    QString unicode;   // as stored, trimmed
    QString taxNum;    // padded to 9
    QString name;
    QString city;      // one character, blank when not set
};
MediaCompany LoadMediaCompany();

constexpr int MediaRecordBytes = 82;   // 80 characters, CR LF

// Whole units, a half to the even neighbour (amounts of up to 15 digits).
qint64 RoundWholeHalfEven(double x);
// Positions 19-22: the two-character Taiwan year code and the month.
QString MediaPeriod(const QDate& date);
// Taiwan year and month in five characters, and the date in seven.
QString ZeroRateYearMonth(const QDate& date);
QString ZeroRateDate(const QDate& date);

// One media record with CR LF; empty when the invoice cannot be written, and
// then *problem says why. Doubtful fields that still fit (format, tax kind,
// partner number) are told as information and the record is written.
QByteArray BuildMediaRecord(const MediaInvoice& inv, bool output, const MediaCompany& co, int serial,
                            const QDate& runEnd, QString* problem);
// One zero-rate record with CR LF. `detail` holds the export fields (an
// empty MediaInvoice when the invoice has none).
QByteArray BuildZeroRateRecord(const MediaInvoice& inv, const MediaInvoice& detail, const MediaCompany& co,
                               const QDate& runEnd, QString* problem);

// Creates or keeps a media file. An existing file is emptied when `ask` and
// the user confirms "媒体申报档已存在,是否重新建档?"; a kept one is opened at its
// end and `serial` becomes the one after its last record. nullptr when the
// file cannot be made or opened.
std::unique_ptr<QFile> OpenMediaFile(const QString& path, int& serial, bool ask);

// Writes the COMP_TAX row of the run.
void RegisterCompTax(const MediaCompany& co, QChar choice);

struct MediaRunResult {
    bool done = false;
    QString mediaPath;   // the media file to read back (in the target folder once copied)
    QString zeroPath;
    int records = 0;       // media records written by this run
    int zeroRecords = 0;
    int leftOut = 0;       // invoices that could not be written
    int kept = 0;          // invoices already in an appended file
};

// The work files of a range: "MMDDMMDD.TAX" and ".T02" in the local work folder.
QString MediaWorkPath(const QDate& from, const QDate& to, bool zeroRate);

// The whole run for the choice "I", "O" or "X". With a target folder the
// files are moved there as the unified number plus ".TXT" and ".T02";
// without one they stay in the work folder. Messages and questions go
// through the message port; an error ends the run (ESilentAbort).
MediaRunResult WriteMediaFiles(const QString& targetFolder, QChar choice, const QDate& from, const QDate& to);

// The folder is given as typed ("\" or "/"; read through SettingFolder,
// which puts a folder that is no full path under the data root), and named
// by its full path in the questions.
// True when the folder can be written to: a missing one is made when the
// user says so ("<folder> 不存在, 是否建立此目录?"); otherwise asks "<folder>
// 磁碟机磁片错误, 是否继续再试?" until it can or the user gives up.
bool WaitForTargetFolder(const QString& folder);
// Moves a work file into the folder under `name`, asking while there is no
// room; false when the user gives up (the work file stays).
bool CopyMediaToFolder(const QString& source, const QString& folder, const QString& name);

// The read-back of a media file: per input format 1-8 amount and tax, per
// output format 1-6 taxable amount, tax, zero-rate and exempt amounts.
struct MediaSummary {
    double input[8][2] = {};
    double output[6][4] = {};
    int lines = 0;   // lines counted
};
// Reads a written file; lines of another length, unknown codes and tax
// kinds are told as information and left out. EAppErr when it cannot be read.
MediaSummary ReadMediaSummary(const QString& path);

} // namespace qw
