/*
 * Walks a fixed list of tables, has each one's indexes rebuilt from its catalogue definition in
 * the database it lives in, then compacts both databases and checks their integrity. Problems are
 * gathered as texts instead of stopping the run, so one bad table does not keep the others from
 * being rebuilt.
 */
#include "periodend/Reindex.h"

#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/TableAccess.h"
#include "frame/catalogue/TableCatalogue.h"

#include <QDir>

namespace qw {

const QStringList& ReindexTableNames()
{
    static const QStringList names{
        "BGBGM",  "CFLTBLN", "BGSBJ",  "ACJRMA", "ACSBJA", "ACPRJH", "VGPASS", "VGPRI",   "VGPRIM", "SYSD",
        "ZCFZSD", "INVTOT",  "MATTOT", "ACMON",  "ACMOM",  "CPBEMP", "ACDSP",  "ACFIM",   "ACFII",  "ACREC",
        "ACPAY",  "T_RP",    "ACFOR",  "TACJRN", "ACFIO",  "CSTTBL", "CFLTBL", "ACRUNM",  "ACPR1",  "ACPR2",
        "ACPR3",  "IVCUS",   "IVVDR",  "ACBIG",  "ACMID",  "ACSBJ",  "ACCK1",  "ACCK2",   "ACCK3",  "ACLC1",
        "ACLC2",  "ACLC3",   "ACRAT",  "APREM",  "ACPRJ",  "APRJM",  "ACPRD",  "APRDM",   "ACMAT",  "AMATM",
        "ACC12",  "LYC12",   "FINTBL", "FXCLA",  "FXFIX",  "FXFIM",  "FXFIXR", "ACBGR",   "ACBGM",  "CKREC",
        "CKREM",  "CKPAY",   "CKPAM",  "ACDOL",  "TACJRM", "L_ACJRM", "LOGDEF", "ACJRN",  "ACJRM",  "DEPART",
        "TAX40",  "TAX00",   "TAXOU",  "TAXIN",  "ACSBJR", "ACADR",  "TAXOUP", "TAXINP"};
    return names;
}

bool IsCompanyFolderTable(const QString& name)
{
    // Compared without regard to case, so "vgpass" also leads to the company database.
    for (const char* t : {"VGPASS", "VGPRI", "VGPRIM"})
        if (name.compare(QLatin1String(t), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList DatabaseReindex::RebuildTableIndexes(const QString& name)
{
    auto db = IsCompanyFolderTable(name) ? SysDatabase().get() : DataDatabase().get();
    const TableDef* want = TableCatalogue::instance().find(name);
    // Without a definition there is nothing to rebuild from, so the table is reported and left
    // untouched.
    if (!want)
        return {QStringLiteral("资料表 %1 未定义, 未整档").arg(name)};
    QStringList problems;
    // A missing table has to be made before its indexes; its making is reported as a problem too.
    if (!db->hasTable(name)) {
        db->createTable(*want);
        problems << QStringLiteral("资料表 %1 不存在, 已重新建立").arg(name);
    }
    problems += db->rebuildIndexes(*want);
    return problems;
}

QStringList DatabaseReindex::RebuildAllIndexes()
{
    const QStringList& names = ReindexTableNames();
    QStringList problems;
    // The call with number 0 and no name comes before the first table and announces the count. The
    // callback may be unset, and calling an empty std::function would throw.
    if (onTable)
        onTable(0, int(names.size()), QString());
    for (int i = 0; i < names.size(); ++i) {
        if (onTable)
            onTable(i + 1, int(names.size()), names.at(i));
        problems += RebuildTableIndexes(names.at(i));
    }
    // As rebuilding a table file did, the room of deleted and changed rows
    // is given back.
    for (const auto& db : {DataDatabase().get(), SysDatabase().get()})
        db->compact();
    // A loop of its own, so that the check sees both databases after compacting.
    for (const auto& db : {DataDatabase().get(), SysDatabase().get()})
        for (const QString& p : db->integrityProblems())
            problems << QStringLiteral("%1 检查: %2").arg(db->storageText(), p);
    // Logging happens here only; RebuildTableIndexes called alone just returns its problems.
    for (const QString& p : problems)
        LogError(p);
    return problems;
}

} // namespace qw
