/*
 * Turns invoice rows into two fixed-width files, moves them to a folder if one was named, and can
 * total a written media file again. In WriteMediaFiles a row becomes a MediaInvoice, a builder
 * lays it out as one line, and a key cut from the finished line decides whether the file already
 * holds it. The open files, the serial and the key sets are locals shared by that function's
 * lambdas. A builder answers a refusal with an empty array and a text, so one bad invoice does not
 * stop the run. Code after a level 1 message relies on that message not returning.
 */
#include "tax/MediaFiling.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/Amounts.h"
#include "frame/session/CompanySettings.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/shell/UserPlaces.h"
#include "tax/TaxCheckReports.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStorageInfo>

#include <cmath>

namespace qw {

namespace {

// The files are opened without QIODevice::Text, so the line end is spelled out here and stays two
// bytes on any platform. MediaRecordBytes counts on that.
const QByteArray kCrLf("\r\n");

// Accepts blank to tilde. Tab, CR and LF fail as well, so a value can neither split a record in
// two nor shift the columns behind it.
bool isPlainAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() < 32 || c.unicode() > 126)
            return false;
    return true;
}

// The company's unified number names the files handed in: eight letters or
// digits, nothing that could lead out of the chosen folder.
bool isUnifiedNumber(const QString& s)
{
    if (s.size() != 8)
        return false;
    // isLetterOrNumber also accepts letters and digits of other scripts, hence the separate test
    // of the code value.
    for (QChar c : s)
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    return true;
}

// Takes blanks off the end only. Leading blanks stay, since they decide at which column the value
// starts.
QString chopBlanks(QString s)
{
    while (!s.isEmpty() && s.back() == QLatin1Char(' '))
        s.chop(1);
    return s;
}

// A text field of the record: ASCII, at most `width` characters, blanks after.
bool putText(QString& rec, const QString& value, int width)
{
    // The width is measured after the padding is gone, so a ten-character column holding eight
    // characters and two blanks still fits a width of 8. On refusal rec is left as it was.
    const QString v = chopBlanks(value);
    if (v.size() > width || !isPlainAscii(v))
        return false;
    rec += v.leftJustified(width, QLatin1Char(' '));
    return true;
}

// A whole, non-negative amount in `width` digits.
bool putAmount(QString& rec, qint64 v, int width)
{
    const QString t = QString::number(v);
    // A number that is too long is refused, never cut: 10000000 in seven digits would otherwise
    // lose a digit and pass as another value.
    if (v < 0 || t.size() > width)
        return false;
    rec += t.rightJustified(width, QLatin1Char('0'));
    return true;
}

// A column the row does not have reads as an empty string.
QString rowText(const QVariantMap& row, const QString& name) { return row.value(name).toString(); }

// Format code, period and invoice number: what makes a record the same
// invoice when a kept file is appended to.
QByteArray mediaKey(const QByteArray& rec) { return rec.mid(0, 2) + rec.mid(18, 4) + rec.mid(38, 10); }
// Filing period, invoice period and invoice number of a zero-rate record.
QByteArray zeroKey(const QByteArray& rec) { return rec.mid(18, 10) + rec.mid(28, 10); }

// The delivery slip's menu entry is turned off by the regional switch: the
// message also says where it opens.
QString countyMissing()
{
    return QStringLiteral("请至G 媒体档案递送单输入销售人县市别") + OpenFromToolBox(QStringLiteral("媒体档案递送单"));
}

} // namespace

// Columns missing from the row come out empty, zero, false or as an invalid date, so one function
// serves tables with different columns. yymm and discNo are trimmed here because BuildMediaRecord
// tests them for emptiness and equality; the number fields keep their blanks and are cut when they
// are laid out.
MediaInvoice MediaInvoiceOf(const QVariantMap& row)
{
    // A row of either invoice register or of the zero-rate records: they
    // name the fields they share alike.
    MediaInvoice m;
    m.format = rowText(row, taxou::kFormat);
    m.taxNo = rowText(row, taxou::kTaxNo);
    m.taxType = rowText(row, taxou::kTaxtype);
    m.taxEnd = rowText(row, taxou::kTaxEnd);
    m.unicode = rowText(row, taxou::kUnicode);
    m.fmt8No = rowText(row, taxin::kFmt8No);
    m.yymm = rowText(row, taxou::kYymm).trimmed();
    m.discNo = rowText(row, taxin::kDiscNo).trimmed();
    m.taxDate = row.value(taxou::kTaxDa).toDate();
    m.addFlag = row.value(taxou::kAddFlag).toBool();
    m.taxWh = row.value(taxin::kTaxWh).toBool();
    m.stot = row.value(taxou::kStot).toDouble();
    m.tax = row.value(taxou::kTax).toDouble();
    m.bySea = row.value(taxou::kBySeaN).toInt();
    m.ouType = rowText(row, tax00::kOuType);
    m.cshCla = rowText(row, tax00::kCshCla);
    m.cshNo1 = rowText(row, tax00::kCshNo1);
    m.cshDate = row.value(tax00::kCshDa).toDate();
    return m;
}

// Missing rows do not fail here: the fields then stay empty or blank, and WriteMediaFiles stops
// the run on a blank city or an unusable unicode.
MediaCompany LoadMediaCompany()
{
    MediaCompany co;
    const ResultSet sys = Query(SysDatabase().get(), syspar::kTable)
                              .select({syspar::kUnicode, syspar::kTaxnum, syspar::kCmpname})
                              .limit(1)
                              .exec();
    if (!sys.isEmpty()) {
        co.unicode = sys.value(0, 0).toString().trimmed();
        co.taxNum = sys.value(0, 1).toString();
        co.name = sys.value(0, 2).toString().trimmed();
    }
    // Trailing blanks go first, then the value is filled up to nine. A longer number stays long
    // and is refused later by putText rather than being cut.
    co.taxNum = chopBlanks(co.taxNum).leftJustified(9, QLatin1Char(' '));
    co.city = Query(DataDatabase().get(), txpatch::kTable)
                  .select({txpatch::kCity})
                  .limit(1)
                  .scalar()
                  .toString()
                  .leftJustified(1, QLatin1Char(' '));
    return co;
}

qint64 RoundWholeHalfEven(double x)
{
    // Two more places first, so that 0.5 stored as 0.49999... still counts as a half.
    const double cents = std::round(x * 100.0) / 100.0;
    // nearbyint follows the current floating-point rounding mode; half to even is the default, and
    // the result depends on nobody having changed it.
    return qint64(std::nearbyint(cents));
}

// An empty result means that the date has no year code. BuildMediaRecord checks for exactly four
// characters and refuses the invoice otherwise.
QString MediaPeriod(const QDate& date)
{
    const QString year = FormatYearCode(RocCalendar, 2, date);
    if (year.isEmpty())
        return {};
    return year + QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
}

QString ZeroRateYearMonth(const QDate& date)
{
    // The Taiwan year is the western year less 1911: March 2024 gives 113 and so "11303". An
    // invalid date becomes year 0 and falls out with the range test, as do years that need more
    // than three digits.
    const int roc = date.isValid() ? date.year() - 1911 : 0;
    if (roc < 1 || roc > 999)
        return {};
    return QStringLiteral("%1%2").arg(roc, 3, 10, QLatin1Char('0')).arg(date.month(), 2, 10, QLatin1Char('0'));
}

// Adds the day to the year and month, so 5 March 2024 gives "1130305". An unusable date stays
// empty instead of yielding two lone digits.
QString ZeroRateDate(const QDate& date)
{
    const QString ym = ZeroRateYearMonth(date);
    return ym.isEmpty() ? ym : ym + QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
}

// Builds the line strictly from left to right; each field must add exactly its width, or all later
// columns move. Counted from 0: side and format at 0, tax number at 2, serial at 11, period at 18,
// the two party numbers at 22 and 30, invoice number at 38, amount at 48, kind at 60, tax at 61,
// and the flags from 71. mediaKey, openKept and ReadMediaSummary cut the line at these same
// offsets, so a change of layout must reach them too.
QByteArray BuildMediaRecord(const MediaInvoice& inv, bool output, const MediaCompany& co, int serial,
                            const QDate& runEnd, QString* problem)
{
    const QString no = chopBlanks(inv.taxNo);
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = QStringLiteral("%1 %2,不予申报").arg(no.trimmed(), why);
        return QByteArray();
    };
    const QString side = output ? QStringLiteral("销") : QStringLiteral("进");
    const QString format = inv.format.trimmed();
    const QString kind = inv.taxType.trimmed();
    // A bad format or kind is only reported here and the work goes on. The invoice is refused
    // later if the value does not fit its one column; an empty one becomes a blank.
    if (format.size() != 1 || format < QLatin1String("1") || format > (output ? QLatin1String("8") : QLatin1String("9")))
        ShowMsg(QStringLiteral("%1 %2项发票格式不正确").arg(inv.taxNo, side), 2);
    if (kind.size() != 1 || kind < QLatin1String("1") || kind > QLatin1String("5"))
        ShowMsg(QStringLiteral("%1 %2项发票课税别不正确").arg(inv.taxNo, side), 2);

    QString rec = output ? QStringLiteral("3") : QStringLiteral("2");
    if (!putText(rec, format, 1))
        return refuse(QStringLiteral("发票格式不符"));
    if (!putText(rec, co.taxNum, 9))
        return refuse(QStringLiteral("税籍编号不符"));
    if (!putAmount(rec, serial, 7))
        return refuse(QStringLiteral("流水号超出范围"));
    // yymm serves here only as a switch: when it is empty the record takes the period of the run's
    // end, otherwise that of the invoice's own date.
    const QString period = MediaPeriod(inv.yymm.isEmpty() ? runEnd : inv.taxDate);
    if (period.size() != 4)
        return refuse(QStringLiteral("申报年月不符"));
    rec += period;

    const QString blank8(8, QLatin1Char(' '));
    // Kinds 4 and 5 share one treatment: the party without a number of its own is left blank, and
    // further down the amounts are written as zeros with D in the kind column.
    const bool voided = kind == QLatin1String("4") || kind == QLatin1String("5");
    bool fits = true;
    if (voided) {
        if (output && inv.addFlag)
            fits = putText(rec, inv.taxEnd, 8) && putText(rec, co.unicode, 8);
        else if (output)
            fits = putText(rec, blank8, 8) && putText(rec, co.unicode, 8);
        else
            fits = putText(rec, co.unicode, 8) && putText(rec, blank8, 8);
        fits = fits && putText(rec, no, 10);
    } else if (format == QLatin1String("8")) {
        // Format 8 has a number of 14 characters, so the second party number gives way: 8 + 4 + 14
        // fills the same 26 columns as 8 + 8 + 10.
        fits = putText(rec, co.unicode, 8) && putText(rec, QStringLiteral("    "), 4) && putText(rec, inv.fmt8No, 14);
    } else if (inv.addFlag) {
        fits = putText(rec, inv.taxEnd, 8) && putText(rec, co.unicode, 8) && putText(rec, no, 10);
    } else {
        const QString partner = inv.unicode.trimmed();
        if (!partner.isEmpty() && partner.size() != 8)
            ShowMsg(QStringLiteral("%1 统一编号不正确").arg(inv.taxNo), 2);
        // The first number is the buyer's and the second the seller's, so the company stands
        // second on an output record and first on an input record.
        fits = output ? putText(rec, inv.unicode, 8) && putText(rec, co.unicode, 8)
                      : putText(rec, co.unicode, 8) && putText(rec, inv.unicode, 8);
        fits = fits && putText(rec, no, 10);
    }
    if (!fits)
        return refuse(QStringLiteral("号码栏位不符"));

    if (voided) {
        // Twelve zeros, D, ten zeros and the blank deduction column make 24 characters; with six
        // blanks and the two flags that is 32, which brings the 48 columns so far to 80.
        rec += QStringLiteral("000000000000D0000000000 ") + QString(6, QLatin1Char(' '));
        rec += inv.addFlag ? QStringLiteral("A") : QStringLiteral(" ");
        rec += QLatin1Char(' ');
    } else {
        qint64 amount = 0;
        qint64 tax = 0;
        // These formats carry one amount with the tax inside and a tax column of zero. With stot
        // 100 and tax 5 the record says 105 and 0, elsewhere 100 and 5. The sum is rounded once,
        // not its two parts. For output records of kind 1, ReadMediaSummary takes the tax out
        // again.
        const bool withTax = output ? format == QLatin1String("2")
                                    : (format == QLatin1String("2") || format == QLatin1String("7")) && !inv.taxWh;
        if (withTax) {
            amount = RoundWholeHalfEven(inv.stot + inv.tax);
        } else {
            amount = RoundWholeHalfEven(inv.stot);
            tax = RoundWholeHalfEven(inv.tax);
        }
        // Tested after rounding, so -0.3 becomes 0 and passes while -1 is refused. putAmount would
        // refuse a negative value too, but then the message would speak of the length.
        if (amount < 0 || tax < 0)
            return refuse(QStringLiteral("金额为负数"));
        if (!putAmount(rec, amount, 12) || !putText(rec, kind, 1) || !putAmount(rec, tax, 10))
            return refuse(QStringLiteral("金额超出栏位长度"));
        // Filled for input records only. A discNo other than the four letters leaves the column
        // blank without a message.
        QString deduction = QStringLiteral(" ");
        if (!output) {
            if (inv.discNo == QLatin1String("Y"))
                deduction = QStringLiteral("1");
            else if (inv.discNo == QLatin1String("F"))
                deduction = QStringLiteral("2");
            else if (inv.discNo == QLatin1String("N"))
                deduction = QStringLiteral("3");
            else if (inv.discNo == QLatin1String("G"))
                deduction = QStringLiteral("4");
        }
        rec += deduction + QString(6, QLatin1Char(' '));
        rec += inv.addFlag ? QStringLiteral("A") : QStringLiteral(" ");
        rec += output && (inv.bySea == 1 || inv.bySea == 2) ? QString::number(inv.bySea) : QStringLiteral(" ");
    }
    // Guards the column sums above in debug builds. The conversion to Latin-1 loses nothing in the
    // fields that went through putText, as those hold plain ASCII.
    Q_ASSERT(rec.size() == 80);
    return rec.toLatin1() + kCrLf;
}

// Number, partner, date and amount come from `inv`, the export fields from `detail`. Counted from
// 0, the filing period stands at 18, the invoice's own period at 23 and the number at 28, which is
// where zeroKey cuts. There is no serial, and the line has 83 characters, not 80.
QByteArray BuildZeroRateRecord(const MediaInvoice& inv, const MediaInvoice& detail, const MediaCompany& co,
                               const QDate& runEnd, QString* problem)
{
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = QStringLiteral("%1 %2,不予申报零税率").arg(inv.taxNo.trimmed(), why);
        return QByteArray();
    };
    QString rec;
    if (!putText(rec, co.unicode, 8) || !putText(rec, co.city, 1) || !putText(rec, co.taxNum, 9))
        return refuse(QStringLiteral("公司资料不符"));
    const QString filing = ZeroRateYearMonth(runEnd);
    const QString own = ZeroRateYearMonth(inv.taxDate);
    if (filing.isEmpty() || own.isEmpty())
        return refuse(QStringLiteral("申报年月不符"));
    // Both periods are kept apart: a February invoice in a run ending in April carries February
    // second and April first.
    rec += filing + own;
    if (!putText(rec, inv.taxNo, 10) || !putText(rec, inv.unicode, 8))
        return refuse(QStringLiteral("号码栏位不符"));
    if (!putText(rec, detail.ouType, 1))
        return refuse(QStringLiteral("出口方式不符"));
    rec += inv.bySea == 1 || inv.bySea == 2 ? QString::number(inv.bySea) : QStringLiteral(" ");
    if (!putText(rec, detail.cshCla, 2) || !putText(rec, detail.cshNo1, 14))
        return refuse(QStringLiteral("报单资料不符"));
    const qint64 amount = RoundWholeHalfEven(inv.stot);
    if (amount < 0)
        return refuse(QStringLiteral("金额为负数"));
    if (!putAmount(rec, amount, 12))
        return refuse(QStringLiteral("金额超出栏位长度"));
    // No date gives seven blanks. A valid date outside the Taiwan year range adds nothing, which
    // leaves 76 characters, and the length test below then refuses the record.
    rec += detail.cshDate.isValid() ? ZeroRateDate(detail.cshDate) : QString(7, QLatin1Char(' '));
    if (rec.size() != 83)
        return refuse(QStringLiteral("日期不符"));
    return rec.toLatin1() + kCrLf;
}

namespace {

// Opens a work file in one of three ways: emptied after the user's yes, newly made, or kept and
// continued. In the first two the serial and key set stay as the caller gave them; a kept file
// fills `keys`, if given, from its lines and moves the serial on. nullptr leaves the message to
// the caller.
std::unique_ptr<QFile> openKept(const QString& path, int& serial, bool ask, QSet<QByteArray>* keys, bool zeroRate)
{
    auto f = std::make_unique<QFile>(path);
    if (f->exists() && ask && ShowMsg(QStringLiteral("媒体申报档已存在,是否重新建档?"), 4) == 1) {
        if (!f->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return nullptr;
        return f;
    }
    if (!f->exists()) {
        if (!f->open(QIODevice::WriteOnly))
            return nullptr;
        return f;
    }
    // ReadWrite without Truncate keeps the old records, which are needed below for the keys and
    // the last serial.
    if (!f->open(QIODevice::ReadWrite))
        return nullptr;
    const QByteArray held = f->readAll();
    if (keys) {
        for (const QByteArray& line : held.split('\n')) {
            // Splitting at LF leaves the CR on the line and an empty piece after the last record;
            // the length test drops that piece.
            const QByteArray rec = line.endsWith('\r') ? line.chopped(1) : line;
            if (rec.size() >= 38)
                keys->insert(zeroRate ? zeroKey(rec) : mediaKey(rec));
        }
    }
    const qint64 len = held.size();
    if (len > 0 && len % MediaRecordBytes == 0) {
        bool ok = false;
        // The last record begins 82 bytes before the end and its serial 11 bytes further on, so
        // the seven digits start 71 bytes before the end. If they read 0000012, the next record
        // gets 13; if they are no number, counting starts at 1.
        const int last = held.mid(int(len) - 71, 7).trimmed().toInt(&ok);
        serial = (ok ? last : 0) + 1;
    } else {
        serial += 1;
    }
    f->seek(f->size());
    return f;
}

void writeRecord(QFile& f, const QByteArray& rec, const QString& failure)
{
    // A short write is a level 1 message, so the run ends here rather than carrying on behind half
    // a record.
    if (f.write(rec) != rec.size())
        ShowMsg(failure, 1);
}

// Hides the progress display on every way out of the scope, also when an exception ends the run.
struct ProgressGuard {
    explicit ProgressGuard(const QString& t) { ShowProgress(t); }
    ~ProgressGuard() { HideProgress(); }
};

} // namespace

// The variant for callers that do not need the keys of the records already held.
std::unique_ptr<QFile> OpenMediaFile(const QString& path, int& serial, bool ask)
{
    return openKept(path, serial, ask, nullptr, false);
}

// Keeps one row per unified number: a later run overwrites the earlier one. Test and write share a
// transaction.
void RegisterCompTax(const MediaCompany& co, QChar choice)
{
    const auto db = DataDatabase().get();
    Transaction tx(db);
    const QVariantMap values{{comp_tax::kTaxnum, co.taxNum},
                             {comp_tax::kCmpname, co.name},
                             {comp_tax::kType, QString(choice)},
                             {comp_tax::kPiece, 1},
                             {comp_tax::kDatetime, QDateTime::currentDateTime()}};
    // The unified number is the key and therefore not among `values`; it is added only when a new
    // row is inserted.
    const Cond mine = Cond::eq(comp_tax::kUnicode, co.unicode);
    if (Query(db, comp_tax::kTable).where(mine).exists()) {
        Update u(db, comp_tax::kTable);
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            u.set(it.key(), it.value());
        u.where(mine).exec();
    } else {
        QVariantMap row = values;
        row.insert(comp_tax::kUnicode, co.unicode);
        InsertRow(db, comp_tax::kTable, row);
    }
    tx.commit();
}

// 1 March to 30 April gives "03010430.TAX". The name has no year, so the same range in another
// year meets the older file and brings up the question in openKept.
QString MediaWorkPath(const QDate& from, const QDate& to, bool zeroRate)
{
    const QString two = QStringLiteral("%1");
    const auto d2 = [&](int n) { return two.arg(n, 2, 10, QLatin1Char('0')); };
    return SystemFolder(3) + d2(from.month()) + d2(from.day()) + d2(to.month()) + d2(to.day())
        + (zeroRate ? QStringLiteral(".T02") : QStringLiteral(".TAX"));
}

namespace {
// A folder typed without a full path lies under the data root: every word
// about it names the place it stands.
QString shownFolder(const QString& typed)
{
    return QDir::toNativeSeparators(QDir::cleanPath(SettingFolder(typed)));
}
} // namespace

bool WaitForTargetFolder(const QString& folder)
{
    const QString shown = shownFolder(folder);
    StepProgress(shown + QStringLiteral(" 磁碟机检查中, 请稍待..."));
    const QString dir = SettingFolder(folder);
    // Making the folder is offered once. If the user declines or mkpath fails, later rounds ask
    // only about trying again, so the two questions do not alternate forever.
    bool offered = false;
    for (;;) {
        const QFileInfo fi(dir);
        if (fi.isDir() && fi.isWritable())
            return true;
        // A folder typed that is not there yet is made, once asked.
        if (!fi.exists() && !offered) {
            offered = true;
            // A folder just made goes through the test at the top again, since existing does not
            // yet mean writable.
            if (ShowMsg(shown + QStringLiteral(" 不存在, 是否建立此目录?"), 3) == 1 && QDir().mkpath(dir))
                continue;
        }
        if (ShowMsg(shown + QStringLiteral(" 磁碟机磁片错误, 是否继续再试?"), 3) != 1)
            return false;
    }
}

bool CopyMediaToFolder(const QString& source, const QString& folder, const QString& name)
{
    StepProgress(QStringLiteral("媒体申报档输出磁片中, 请稍待..."));
    const qint64 size = QFileInfo(source).size();
    const QString dir = SettingFolder(folder);
    for (;;) {
        // Read afresh in each round so that space freed meanwhile counts. An invalid volume
        // reports -1 and is treated like a full one.
        QStorageInfo disk(dir);
        disk.refresh();
        if (disk.bytesAvailable() >= size)
            break;
        if (ShowMsg(QStringLiteral("磁片 ") + shownFolder(folder) + QStringLiteral(" 空间不够, 是否继续再试?"), 3) != 1)
            return false;
    }
    // Only a plain file name: a file outside the chosen folder is never replaced.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
        || name == QLatin1String(".") || name == QLatin1String(".."))
        ShowMsg(QStringLiteral("媒体申报档名称 \"%1\" 不正确, 未写入 %2").arg(name, shownFolder(folder)), 1);
    const QString target = QDir(dir).filePath(name);
    // QFile::copy does not overwrite, so an older file of that name has to go first.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        ShowMsg(QStringLiteral("媒体申报档无法写入 %1").arg(QDir::toNativeSeparators(target)), 1);
    // Reached only after a successful copy, because the message above ends the run. Removing the
    // source earlier could lose the only copy.
    QFile::remove(source);
    return true;
}

MediaRunResult WriteMediaFiles(const QString& targetFolder, QChar choice, const QDate& from, const QDate& to)
{
    MediaRunResult r;
    const MediaCompany co = LoadMediaCompany();
    // Both checks come before any file is opened or emptied, so a run with unusable company data
    // leaves existing work files alone.
    if (co.city.trimmed().isEmpty())
        ShowMsg(countyMissing(), 1);
    if (!isUnifiedNumber(co.unicode))
        ShowMsg(QStringLiteral("公司统一编号 \"%1\" 不正确 (须为 8 位英文字母或数字),请至系统参数设定").arg(co.unicode)
                    + SetInCompanySettings(CompanySettingsWindow::UnifiedNumberLabel()),
                1);

    ProgressGuard progress(QStringLiteral("档案产生中..., 请稍待"));
    const bool withoutInvoice = Query(DataDatabase().get(), accpar::kTable)
                                    .select({accpar::kTax00On})
                                    .scalar()
                                    .toBool();
    const QString mediaPath = MediaWorkPath(from, to, false);
    const QString zeroPath = MediaWorkPath(from, to, true);
    QDir().mkpath(QFileInfo(mediaPath).absolutePath());

    int serial = 1;
    QSet<QByteArray> mediaKeys;
    auto media = openKept(mediaPath, serial, true, &mediaKeys, false);
    if (!media)
        ShowMsg(QStringLiteral("媒体申报档建档不成功 "), 1);
    // Zero-rate records have no serial; this variable is there because openKept wants one.
    int zeroSerial = 1;
    QSet<QByteArray> zeroKeys;
    auto zero = openKept(zeroPath, zeroSerial, true, &zeroKeys, true);
    if (!zero)
        ShowMsg(QStringLiteral("零税率申报档建档不成功 "), 1);

    const QString writeFailed = QStringLiteral("媒体申报档写入失败");
    // True means that the invoice is in the media file, whether written now or held before, so its
    // zero-rate record is still attempted when only the zero-rate file was rebuilt. The serial
    // moves on after a write alone, so refused and held invoices leave no gaps.
    const auto writeMedia = [&](const MediaInvoice& inv, bool output) {
        QString problem;
        const QByteArray rec = BuildMediaRecord(inv, output, co, serial, to, &problem);
        if (rec.isEmpty()) {
            ShowMsg(problem, 2);
            ++r.leftOut;
            return false;
        }
        if (mediaKeys.contains(mediaKey(rec))) {
            ++r.kept;
            return true;
        }
        writeRecord(*media, rec, writeFailed);
        // Entering the key at once also catches a second row with the same format, period and
        // number within this run; it counts as kept.
        mediaKeys.insert(mediaKey(rec));
        ++serial;
        ++r.records;
        return true;
    };
    const auto writeZero = [&](const MediaInvoice& inv, const MediaInvoice& detail) {
        QString problem;
        const QByteArray rec = BuildZeroRateRecord(inv, detail, co, to, &problem);
        if (rec.isEmpty()) {
            ShowMsg(problem, 2);
            // The same counter as for media records, so an invoice written to the media file but
            // refused here still counts as left out.
            ++r.leftOut;
            return;
        }
        if (zeroKeys.contains(zeroKey(rec)))
            return;
        writeRecord(*zero, rec, writeFailed);
        zeroKeys.insert(zeroKey(rec));
        ++r.zeroRecords;
    };
    const auto rowsOf = [](const ResultSet& rs, int i) {
        QVariantMap m;
        for (int c = 0; c < rs.columns().size(); ++c)
            m.insert(rs.columns()[c], rs.value(i, c));
        return m;
    };

    const auto db = DataDatabase().get();
    if (choice == QLatin1Char('O') || choice == QLatin1Char('X')) {
        StepProgress(QStringLiteral("销项档案产生中..., 请稍待"));
        const ResultSet rs = Query(db, taxou::kTable)
                                 .where(Cond::between(taxou::kTaxDa, from, to))
                                 .orderBy(taxou::kFormat)
                                 .orderBy(taxou::kTaxNo)
                                 .orderBy(taxou::kTaxDa)
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            const MediaInvoice inv = MediaInvoiceOf(rowsOf(rs, i));
            // Kind 2 is the zero-rate kind; such an invoice goes on to the companion file, unless
            // its media record was refused.
            if (!writeMedia(inv, true) || inv.taxType.trimmed() != QLatin1String("2"))
                continue;
            MediaInvoice detail;
            const QString format = inv.format.trimmed();
            // Formats 3 and 4 are written without looking for export details. For the others a
            // missing detail row is reported, and the record still goes out with those fields
            // blank.
            if (format != QLatin1String("3") && format != QLatin1String("4")) {
                const ResultSet d = Query(db, tax00::kTable)
                                        .where(Cond::eq(tax00::kFormat, format)
                                               && Cond::eq(tax00::kTaxNo, inv.taxNo))
                                        .exec();
                if (d.isEmpty())
                    ShowMsg(inv.taxNo + QStringLiteral(" 不存在零税率资料"), 2);
                else
                    detail = MediaInvoiceOf(rowsOf(d, 0));
            }
            writeZero(inv, detail);
        }
        // Format A rows stand in TAX00 alone and get no media record. The row supplies both the
        // invoice and the export fields.
        if (withoutInvoice) {
            StepProgress(QStringLiteral("零税率产生中..., 请稍待"));
            const ResultSet z = Query(db, tax00::kTable)
                                    .where(Cond::eq(tax00::kFormat, QStringLiteral("A"))
                                           && Cond::between(tax00::kTaxDa, from, to))
                                    .orderBy(tax00::kFormat)
                                    .orderBy(tax00::kTaxNo)
                                    .exec();
            for (int i = 0; i < z.size(); ++i) {
                const MediaInvoice row = MediaInvoiceOf(rowsOf(z, i));
                writeZero(row, row);
            }
        }
    }

    if (choice == QLatin1Char('I') || choice == QLatin1Char('X')) {
        StepProgress(QStringLiteral("进项档案产生中..., 请稍待"));
        const TaxCheckOptions o{from, to, 1};
        // The query takes the whole table and the filters choose the rows: in the current year by
        // invoice date and yymm, in the prior year by yymm alone. Both passes share the serial and
        // the keys.
        const auto readInput = [&](const std::shared_ptr<Database>& yearDb, bool prior) {
            const ResultSet rs = Query(yearDb, taxin::kTable)
                                     .orderBy(taxin::kFormat)
                                     .orderBy(taxin::kTaxNo)
                                     .orderBy(taxin::kTaxDa)
                                     .exec();
            for (int i = 0; i < rs.size(); ++i) {
                const MediaInvoice inv = MediaInvoiceOf(rowsOf(rs, i));
                if (prior ? !FilterPriorYear(inv.yymm, o) : !FilterCurrentYear(inv.taxDate, inv.yymm, o))
                    continue;
                writeMedia(inv, false);
            }
        };
        readInput(db, false);
        const QString priorDir = YearDataDir(CompanyFolderOf(DataDatabase().dir()), CurrentYear - 1);
        // Last year's database is read only when the filing period ends in a value below "04" and
        // that folder holds a database. Comparing text works because both sides have two digits.
        if (TaxFilingPeriod(from).right(2) < QLatin1String("04") && Database::folderHasDatabase(priorDir)) {
            const auto prior = Database::open(priorDir);
            if (prior->hasTable(taxin::kTable))
                readInput(prior, true);
        }
    }
    // Closing flushes what QFile still buffers; without it the copies below could miss the last
    // records. The register row follows once both files are finished.
    media->close();
    zero->close();
    RegisterCompTax(co, choice);

    // Set before the copying, since the files are complete in the work folder by now. Each path
    // changes only when its own copy succeeds, so the caller can open what is returned.
    r.done = true;
    r.mediaPath = mediaPath;
    r.zeroPath = zeroPath;
    if (!targetFolder.trimmed().isEmpty()) {
        if (WaitForTargetFolder(targetFolder)) {
            const QDir dir(SettingFolder(targetFolder));
            if (CopyMediaToFolder(zeroPath, targetFolder, co.unicode + QStringLiteral(".T02")))
                r.zeroPath = dir.filePath(co.unicode + QStringLiteral(".T02"));
            if (CopyMediaToFolder(mediaPath, targetFolder, co.unicode + QStringLiteral(".TXT")))
                r.mediaPath = dir.filePath(co.unicode + QStringLiteral(".TXT"));
        }
        // The folder asked for did not take the file: say where it is instead.
        if (r.mediaPath == mediaPath)
            ShowMsg(QStringLiteral("媒体申报档未能存入 %1, 留在 %2")
                        .arg(shownFolder(targetFolder), QDir::toNativeSeparators(mediaPath)),
                    2);
    }
    if (r.leftOut > 0)
        ShowMsg(QStringLiteral("共有 %1 笔资料不符媒体申报格式,未写入申报档").arg(r.leftOut), 2);
    return r;
}

// Reads the columns BuildMediaRecord wrote and adds them up by format: code 21 goes to input[0]
// and 36 to output[5]. A line that is reported is not counted in `lines`.
MediaSummary ReadMediaSummary(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw EAppErr(QStringLiteral("无法开启档案 %1").arg(QDir::toNativeSeparators(path)));
    ProgressGuard progress(QStringLiteral("营业人媒体档案核算中..."));
    MediaSummary s;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (QByteArray line : lines) {
        const int cr = line.indexOf('\r');
        if (cr >= 0)
            line.truncate(cr);
        // The empty piece after the last line end stops the loop here. So does a blank line in the
        // middle, and what follows it is not read.
        if (line.size() < 2)
            break;
        const QString text = QString::fromLatin1(line);
        if (text.size() != 80) {
            ShowMsg(QStringLiteral("媒体申报档长度错误"), 2);
            continue;
        }
        StepProgress(text.mid(38, 10) + QStringLiteral(" 核算中..."));
        const int code = text.left(2).toInt();
        double amount = text.mid(48, 12).trimmed().toDouble();
        const QString kind = text.mid(60, 1);
        double tax = text.mid(61, 10).trimmed().toDouble();
        const bool out = code >= 31 && code <= 36;
        const bool in = code >= 21 && code <= 28;
        // An output amount of kind 1 without tax includes it at 5 percent: 210 becomes 200 taxable
        // and 10 tax. The tax is the remainder, so both parts always add up to the total.
        if (out && kind == QLatin1String("1") && tax == 0) {
            const double total = amount;
            amount = RoundAmount(0, total / 105 * 100);
            tax = total - amount;
        }
        if (!in && !out) {
            ShowMsg(QStringLiteral("媒体申报档格式错误"), 2);
            continue;
        }
        // Input lines are added whatever their kind.
        if (in) {
            s.input[code - 21][0] += amount;
            s.input[code - 21][1] += tax;
        } else if (kind == QLatin1String("1")) {
            s.output[code - 31][0] += amount;
            s.output[code - 31][1] += tax;
        } else if (kind == QLatin1String("2")) {
            s.output[code - 31][2] += amount;
        } else if (kind == QLatin1String("3")) {
            s.output[code - 31][3] += amount;
        } else if (kind != QLatin1String("D")) {
            ShowMsg(QStringLiteral("媒体申报档课税别错误"), 2);
            continue;
        }
        ++s.lines;
    }
    return s;
}

} // namespace qw
