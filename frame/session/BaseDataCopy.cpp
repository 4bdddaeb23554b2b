#include "frame/session/BaseDataCopy.h"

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
    QHash<QString, QVariantList> marks;
    if (Database::folderHasDatabase(targetFolder)) {
        target = Database::open(targetFolder);
        if (target->hasTable(QStringLiteral("VGPASS"))) {
            const ResultSet rs = Query(target, QStringLiteral("VGPASS"))
                                     .select({QStringLiteral("USER_NAME"), QStringLiteral("LOGON"), QStringLiteral("PCID"),
                                              QStringLiteral("LOGTIME")})
                                     .exec();
            for (int i = 0; i < rs.size(); ++i)
                marks.insert(rs.text(i, QStringLiteral("USER_NAME")),
                             {rs.value(i, QStringLiteral("LOGON")), rs.value(i, QStringLiteral("PCID")),
                              rs.value(i, QStringLiteral("LOGTIME"))});
        }
    }
    CopyTableFile(sourceFolder + QStringLiteral("VGPASS.DB"), targetFolder + QStringLiteral("VGPASS.DB"));
    target = Database::open(targetFolder);
    Transaction tx(target);
    Update(target, QStringLiteral("VGPASS"))
        .set(QStringLiteral("LOGON"), QString())
        .set(QStringLiteral("PCID"), QString())
        .set(QStringLiteral("LOGTIME"), QVariant())
        .exec();
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        Update(target, QStringLiteral("VGPASS"))
            .set(QStringLiteral("LOGON"), it.value()[0])
            .set(QStringLiteral("PCID"), it.value()[1])
            .set(QStringLiteral("LOGTIME"), it.value()[2])
            .where(Cond::eq(QStringLiteral("USER_NAME"), it.key()))
            .exec();
    tx.commit();
}

void clearChartBalances(const QString& yearFolder)
{
    auto db = Database::open(yearFolder);
    Update u(db, QStringLiteral("ACSBJ"));
    for (int m = 0; m <= 12; ++m) {
        u.set(QStringLiteral("ND_AMT%1").arg(m, 2, 10, QLatin1Char('0')), 0);
        u.set(QStringLiteral("NC_AMT%1").arg(m, 2, 10, QLatin1Char('0')), 0);
    }
    u.set(QStringLiteral("FD_AMT00"), 0).set(QStringLiteral("FC_AMT00"), 0);
    u.exec();
}

} // namespace

std::optional<CopySource> CopySourceOf(const QString& companyNo)
{
    if (companyNo.trimmed().isEmpty())
        return std::nullopt;
    const ResultSet rs = Query(rootDb(), QStringLiteral("COMPANY"))
                             .where(Cond::eq(QStringLiteral("CMP_NO"), companyNo))
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return std::nullopt;
    return CopySource{rs.text(0, QStringLiteral("CMP_NO")), rs.text(0, QStringLiteral("CMP_AB")),
                      rs.text(0, QStringLiteral("DB_DIR"))};
}

void CopyBaseData(const QString& sourceNo, const QString& target, unsigned kinds)
{
    const QString targetText = target.trimmed();
    if (sourceNo == target)
        ShowMsg(QStringLiteral("公司代号不可一样!"), 1);
    if ((kinds & 127u) == 0)
        ShowMsg(QStringLiteral("还没选拷贝种类!"), 1);
    const std::optional<CopySource> source = CopySourceOf(sourceNo);
    const LatestYear latest = source ? LatestYearDir(source->dbDir) : LatestYear();
    if (!source || latest.dir.isEmpty())
        ShowMsg(QStringLiteral("%1 无资料档!").arg(sourceNo), 1);
    const QString sourceFolder = companyPath(source->dbDir);
    const QString sourceYear = sourceFolder + latest.dir + QLatin1Char('/');

    QList<Target> targets;
    const bool all = targetText == AllCompanies;
    {
        Query q(rootDb(), QStringLiteral("COMPANY"));
        q.select({QStringLiteral("CMP_NO"), QStringLiteral("DB_DIR")}).orderBy(QStringLiteral("CMP_NO"));
        if (!all)
            q.where(Cond::eq(QStringLiteral("CMP_NO"), targetText));
        const ResultSet rs = q.exec();
        for (int i = 0; i < rs.size(); ++i)
            targets << Target{rs.text(i, QStringLiteral("CMP_NO")), rs.text(i, QStringLiteral("DB_DIR"))};
    }
    if (!all && targets.isEmpty())
        ShowMsg(QStringLiteral("公司代号 %1 不存在!").arg(targetText), 1);

    const struct {
        unsigned kind;
        const char* table;
    } masterFiles[] = {{CopyCustomers, "IVCUS"}, {CopyVendors, "IVVDR"}, {CopyEmployees, "CPBEMP"},
                       {CopyProducts, "ACPRD"}, {CopyMaterials, "ACMAT"}};
    static const char* const chart[] = {"ACSBJ", "ACMID", "ACBIG", "ACC12"};

    ShowProgress(QStringLiteral("拷贝选项"));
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
                clearChartBalances(targetYear);
            }
        }
    }
}

} // namespace qw
