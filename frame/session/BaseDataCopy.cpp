/*
 * Copies whole table files from the latest year of one company into other companies, then corrects
 * in each target what must not travel with the file: logon marks and chart balances. CopyBaseData
 * first checks the request and resolves the source through COMPANY, where a ShowMsg of kind 1 ends
 * the run before anything is written. It then lists the targets and works through them, users once
 * per company folder and the other tables once per year folder.
 */
#include "frame/session/BaseDataCopy.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/CompanyYear.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QDir>
#include <QHash>

namespace qw {

namespace {

std::shared_ptr<Database> rootDb() { return Database::open(DataRootFolder()); }

// Callers append a year or file name directly, so the result must end in a slash. Source and
// target paths both come from here, which lets CopyBaseData compare them as plain text.
QString companyPath(const QString& dbDir)
{
    return Database::normalizeFolder(DataRootFolder() + CompanyFolderName(dbDir));
}

struct Target {
    QString companyNo;
    QString dbDir;
};

// The users copied keep their passwords (as digests) and rights; their
// logon marks in the target are those the target had.
void copyUsers(const QString& sourceFolder, const QString& targetFolder)
{
    std::shared_ptr<Database> target;
    // User name to logon, computer and time, in that order. They are read before the copy because
    // the copy replaces the table that holds them; a target without VGPASS leaves the map empty.
    QHash<QString, QVariantList> marks;
    if (Database::folderHasDatabase(targetFolder)) {
        target = Database::open(targetFolder);
        if (target->hasTable(vgpass::kTable)) {
            const ResultSet rs = Query(target, vgpass::kTable)
                                     .select({vgpass::kUserName, vgpass::kLogon, vgpass::kPcid,
                                              vgpass::kLogtime})
                                     .exec();
            for (int i = 0; i < rs.size(); ++i)
                marks.insert(rs.text(i, vgpass::kUserName),
                             {rs.value(i, vgpass::kLogon), rs.value(i, vgpass::kPcid),
                              rs.value(i, vgpass::kLogtime)});
        }
    }
    CopyTableFile(sourceFolder + QStringLiteral("VGPASS.DB"), targetFolder + QStringLiteral("VGPASS.DB"));
    // Opened after the copy, since a target that had no database has no handle yet.
    target = Database::open(targetFolder);
    Transaction tx(target);
    // The copied rows carry the source's marks, so every row is cleared first and the target's own
    // marks are put back after. A user new to the target ends with none, and a mark whose user is
    // not in the copied table matches no row. One transaction keeps the half-cleared state from
    // being stored.
    Update(target, vgpass::kTable)
        .set(vgpass::kLogon, QString())
        .set(vgpass::kPcid, QString())
        .set(vgpass::kLogtime, QVariant())
        .exec();
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        Update(target, vgpass::kTable)
            .set(vgpass::kLogon, it.value()[0])
            .set(vgpass::kPcid, it.value()[1])
            .set(vgpass::kLogtime, it.value()[2])
            .where(Cond::eq(vgpass::kUserName, it.key()))
            .exec();
    tx.commit();
}

void clearChartBalances(const QString& yearFolder)
{
    auto db = Database::open(yearFolder);
    // No condition is set, so one statement zeroes every account, columns 0 to 12 of both arrays
    // included.
    Update u(db, acsbj::kTable);
    for (int m = 0; m <= 12; ++m) {
        u.set(acsbj::kNdAmt[m], 0);
        u.set(acsbj::kNcAmt[m], 0);
    }
    u.set(acsbj::kFdAmt00, 0).set(acsbj::kFcAmt00, 0);
    u.exec();
}

} // namespace

std::optional<CopySource> CopySourceOf(const QString& companyNo)
{
    if (companyNo.trimmed().isEmpty())
        return std::nullopt;
    const ResultSet rs = Query(rootDb(), company::kTable)
                             .where(Cond::eq(company::kCmpNo, companyNo))
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return std::nullopt;
    return CopySource{rs.text(0, company::kCmpNo), rs.text(0, company::kCmpAb),
                      rs.text(0, company::kDbDir)};
}

void CopyBaseData(const QString& sourceNo, const QString& target, unsigned kinds)
{
    const QString targetText = target.trimmed();
    if (sourceNo == target)
        ShowMsg(QStringLiteral("公司代号不可一样!"), 1);
    // 127 is the sum of the seven kinds, 1 + 2 + 4 + 8 + 16 + 32 + 64. Higher bits are ignored:
    // 128 alone counts as nothing ticked.
    if ((kinds & 127u) == 0)
        ShowMsg(QStringLiteral("还没选拷贝种类!"), 1);
    const std::optional<CopySource> source = CopySourceOf(sourceNo);
    const LatestYear latest = source ? LatestYearDir(source->dbDir) : LatestYear();
    // This message must not return, because the next lines dereference source.
    if (!source || latest.dir.isEmpty())
        ShowMsg(QStringLiteral("%1 无资料档!").arg(sourceNo), 1);
    const QString sourceFolder = companyPath(source->dbDir);
    const QString sourceYear = sourceFolder + latest.dir + QLatin1Char('/');

    QList<Target> targets;
    const bool all = targetText == AllCompanies;
    {
        Query q(rootDb(), company::kTable);
        q.select({company::kCmpNo, company::kDbDir}).orderBy(company::kCmpNo);
        if (!all)
            q.where(Cond::eq(company::kCmpNo, targetText));
        const ResultSet rs = q.exec();
        for (int i = 0; i < rs.size(); ++i)
            targets << Target{rs.text(i, company::kCmpNo), rs.text(i, company::kDbDir)};
    }
    if (!all && targets.isEmpty())
        ShowMsg(QStringLiteral("公司代号 %1 不存在!").arg(targetText), 1);

    // The table name also gives the file name. A kind added here needs its bit in the mask 127
    // above as well.
    const struct {
        unsigned kind;
        const char* table;
    } masterFiles[] = {{CopyCustomers, "IVCUS"}, {CopyVendors, "IVVDR"}, {CopyEmployees, "CPBEMP"},
                       {CopyProducts, "ACPRD"}, {CopyMaterials, "ACMAT"}};
    static const char* const chart[] = {"ACSBJ", "ACMID", "ACBIG", "ACC12"};

    ShowProgress(QStringLiteral("拷贝选项"));
    // A destructor closes the progress window even when a copy throws.
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    for (const Target& t : targets) {
        if (t.dbDir.trimmed().isEmpty())
            continue;   // a company whose folder was never made
        const QString targetFolder = companyPath(t.dbDir);
        // The source company's own tables are never overwritten, not even its other years.
        if (t.companyNo == source->companyNo || targetFolder == sourceFolder)
            continue;
        // VGPASS lies in the company folder, not in a year folder, so it is copied outside the
        // year loop. A target without year folders still gets its users.
        if (kinds & CopyUsers) {
            StepProgress(QStringLiteral("%1  VGPASS").arg(t.companyNo));
            copyUsers(sourceFolder, targetFolder);
        }
        QStringList years;
        ListYearDirs(t.dbDir, years);
        for (const QString& y : years) {
            const QString targetYear = targetFolder + y + QLatin1Char('/');
            for (const auto& m : masterFiles)
                if (kinds & m.kind) {
                    StepProgress(QStringLiteral("%1  %2  %3").arg(t.companyNo, y, QString::fromLatin1(m.table)));
                    CopyTableFile(sourceYear + QString::fromLatin1(m.table) + QStringLiteral(".DB"),
                                  targetYear + QString::fromLatin1(m.table) + QStringLiteral(".DB"));
                }
            if (kinds & CopyChart) {
                for (const char* c : chart) {
                    StepProgress(QStringLiteral("%1  %2  %3").arg(t.companyNo, y, QString::fromLatin1(c)));
                    CopyTableFile(sourceYear + QString::fromLatin1(c) + QStringLiteral(".DB"),
                                  targetYear + QString::fromLatin1(c) + QStringLiteral(".DB"));
                }
                // Runs after the chart tables of this year are in place, as the copied ACSBJ
                // brings the source's amounts.
                clearChartBalances(targetYear);
            }
        }
    }
}

} // namespace qw
