/*
 * Points the company and year databases at their folders, fills the session globals from the first
 * row found there, and works out which years a company has. The year folders on disk are the only
 * source for the years: ListYearDirs filters them, ListCompanyYears cuts off the prefix, and
 * LatestYearDir and YearSwitch build on that. Paths start at DataRootFolder, so DataRootDir must
 * be set first.
 */
#include "frame/session/CompanyYear.h"
#include "frame/shell/UiPort.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/session/Startup.h"
#include "frame/data/TableAccess.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>

namespace qw {

namespace {

// "YEAR2026" and "year2026" pass; "YEAR2026.bak" and "YEAR20261" do not.
bool isYearFolderName(const QString& name)
{
    static const QRegularExpression re(QStringLiteral("^YEAR[0-9]{4}$"), QRegularExpression::CaseInsensitiveOption);
    return re.match(name).hasMatch();
}

} // namespace

QString DataRootFolder()
{
    QString r = DataRootDir;
    // An empty root stays empty; with a slash added it would name the root of the file system.
    if (!r.isEmpty() && !r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return r;
}

void OpenCompanyYear(const QString& companyFolder, int year)
{
    // The work in front runs in the company and year it began in.
    if (TurningBehindWork())
        throw EAppErr(QStringLiteral("目前的工作尚未结束, 请等它结束后再切换公司或年度"));
    const QString folder = CompanyFolderName(companyFolder);
    const QString companyPath = Database::normalizeFolder(DataRootFolder() + folder);
    // Both sides must be normalized paths, or the same company would look like a change and be
    // loaded again on every call.
    if (SysDatabase().dir() != companyPath) {
        SetDatabaseDir(SysDatabase(), companyPath);
        const ResultSet rs = Query(SysDatabase().get(), syspar::kTable).limit(1).exec();
        // Without a settings row the globals are emptied, so nothing of the company opened before
        // remains in them.
        const bool has = !rs.isEmpty();
        CompanyCode = has ? rs.text(0, syspar::kCusAb) : QString();
        CompanyName = has ? rs.text(0, syspar::kCmpname) : QString();
        const QString pic = has ? rs.text(0, syspar::kCmpPic).trimmed() : QString();
        CompanyPictureFile = pic.isEmpty() ? QString() : DataRootFolder() + pic;
        VoucherPaperSize = has ? rs.value(0, syspar::kJrnType).toInt() : 0;
        ClosingDate = has ? rs.value(0, syspar::kCloseDa).toDate() : QDate();
        InventorySystemDir = has ? rs.text(0, syspar::kUx4Dir) : QString();
    }
    const QString yearPath = Database::normalizeFolder(companyPath + QStringLiteral("YEAR%1").arg(year));
    // The path includes the company, so moving to another company with the same year also reloads
    // the accounting parameters.
    if (DataDatabase().dir() != yearPath) {
        SetDatabaseDir(DataDatabase(), yearPath);
        CurrentYear = year;
        UpdateMainCaption();
        const ResultSet rs = Query(DataDatabase().get(), accpar::kTable).limit(1).exec();
        if (!rs.isEmpty()) {
            QuantityDecimals = rs.value(0, accpar::kQtyPos).toInt();
            PriceDecimals = rs.value(0, accpar::kDecPos).toInt();
            AmountDecimals = rs.value(0, accpar::kAmtPos).toInt();
            ReportLineSetting = rs.value(0, accpar::kRepline).toInt();
            MaterialPriceDecimals = rs.value(0, accpar::kMdecPos).toInt();
            SaveDefaultsToOk = rs.value(0, accpar::kAutoF2).toBool();
        }
    }
}

QString DefaultDepartment()
{
    return Query(DataDatabase().get(), depart::kTable)
        .select({depart::kDepNo})
        .orderBy(depart::kDepNo)
        .limit(1)
        .scalar()
        .toString();
}

// Adds to the list without clearing it. An empty folder name must return early, since the search
// would otherwise run in the data root itself.
void ListYearDirs(const QString& companyFolder, QStringList& list)
{
    const QString folder = CompanyFolderName(companyFolder);
    if (folder.isEmpty())
        return;
    const QDir dir(DataRootFolder() + folder);
    if (!dir.exists())
        return;
    // Only real year folders: a stray "YEAR..." entry must not stop the company from opening.
    for (const QString& n : dir.entryList({QStringLiteral("YEAR*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (isYearFolderName(n))
            list << n;
}

void ListCompanyYears(const QString& companyFolder, QStringList& list)
{
    QStringList dirs;
    ListYearDirs(companyFolder, dirs);
    // Cut by length because the prefix may be in either case: "year2026" gives "2026".
    for (const QString& d : dirs)
        list << d.mid(4);
}

LatestYear LatestYearDir(const QString& companyFolder)
{
    QStringList years;
    ListCompanyYears(companyFolder, years);
    LatestYear r;
    for (const QString& y : years) {
        const int n = y.toInt();
        // The test for an empty dir takes the first folder whatever its number; after that only a
        // higher year replaces it.
        if (r.dir.isEmpty() || n > r.year) {
            r.year = n;
            r.dir = QStringLiteral("YEAR") + y;
        }
    }
    return r;
}

// The smaller of the two: latest 2024 in calendar year 2026 gives 2024, latest 2027 gives 2026.
// Without year folders the latest year is 0, and so is the result.
int CompanyOpeningYear(int latestYear, int calendarYear)
{
    return latestYear < calendarYear ? latestYear : calendarYear;
}

int CompanyYearToOpen(const QString& companyFolder)
{
    return CompanyOpeningYear(LatestYearDir(companyFolder).year, QDate::currentDate().year());
}

YearSwitch::YearSwitch(const QString& companyFolder)
    : m_folder(companyFolder.isEmpty() ? CompanyFolderOf(DataDatabase().dir()) : CompanyFolderName(companyFolder))
{
    QStringList years;
    ListCompanyYears(m_folder, years);
    years.sort();
    for (const QString& y : years) {
        m_years << y.toInt();
        m_entries << QStringLiteral("会计年度 %1 年").arg(y);
    }
    // Entries and years share one index. Four-digit texts sort like numbers, so the last is the
    // latest; an empty list gives -1, which accept refuses.
    m_selected = int(m_entries.size()) - 1;
}

// Leaves the selection as it was when no entry contains the current year.
void YearSwitch::show()
{
    const QString y = QString::number(CurrentYear);
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].contains(y)) {
            m_selected = i;
            return;
        }
}

bool YearSwitch::accept()
{
    // setSelected takes any index, so the range is checked here.
    if (m_selected < 0 || m_selected >= m_years.size())
        return false;
    OpenCompanyYear(m_folder, m_years[m_selected]);
    return true;
}

} // namespace qw
