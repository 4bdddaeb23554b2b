/*
 * Builds the text lines of the system information window in three parts, which SystemInfoLines
 * joins in a fixed order. The general part asks Qt and the session for names and folders, the
 * resource part reads disk space and /proc/meminfo, and the database part groups the open tables
 * by folder. Values that cannot be read appear as blank or 0, so the list keeps its shape.
 */
#include "frame/session/SystemInfo.h"

#include "frame/rules/AppConstants.h"
#include "frame/data/Database.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/TextLists.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStorageInfo>

namespace qw {

namespace {

qint64 meminfoKb(const QString& text, const QString& key)
{
    // Multiline mode lets "^" match at each line start, so the key is found anywhere in the text
    // but only as a whole name. The result is -1 when the key is absent, which keeps that apart
    // from a real 0.
    const QRegularExpression re(QStringLiteral("^%1:\\s*(\\d+)").arg(QRegularExpression::escape(key)),
                                QRegularExpression::MultilineOption);
    const auto m = re.match(text);
    return m.hasMatch() ? m.captured(1).toLongLong() : -1;
}

QString folderOf(const NamedDatabase& db)
{
    return db.isSet() ? Database::normalizeFolder(db.dir()) : QString();
}

} // namespace

MemoryFigures MemoryFiguresFrom(const QString& meminfo)
{
    MemoryFigures f;
    const qint64 total = meminfoKb(meminfo, QStringLiteral("MemTotal"));
    // Returning here also keeps the percentage below from dividing by zero.
    if (total <= 0)
        return f;
    f.totalMb = total / 1024;
    qint64 avail = meminfoKb(meminfo, QStringLiteral("MemAvailable"));
    // Older kernels do not report MemAvailable. MemFree leaves out reclaimable cache, so the load
    // then comes out higher.
    if (avail < 0)
        avail = meminfoKb(meminfo, QStringLiteral("MemFree"));
    // With a total of 8000000 kB and 6000000 available, totalMb is 7812 and the load is 2000000 *
    // 100 / 8000000 = 25. An available figure above the total is ignored and the load stays 0.
    if (avail >= 0 && avail <= total)
        f.loadPercent = int((total - avail) * 100 / total);
    return f;
}

QStringList SystemInfoGeneralLines()
{
    QStringList out;
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    out << QStringLiteral(" *** ") + exe + QStringLiteral(" 目前程式版本为 ") + ProgramVersion + QStringLiteral(" ***");
    out << SystemInfoSeparator;
    out << QStringLiteral("电脑名称: %1").arg(GetComputerNameText());
    out << QStringLiteral("工作目录: %1").arg(QDir::toNativeSeparators(QDir::currentPath()));
    out << QStringLiteral("数据目录: %1").arg(QDir::toNativeSeparators(GetDatabaseDir(DataDatabase())));
    // This system has no Windows folders: those values cannot be read.
    out << QStringLiteral("Windows 目录: %1").arg(QString());
    out << QStringLiteral("Windows 系统目录: %1").arg(QString());
    out << QStringLiteral("Windows 临时目录: %1").arg(QDir::toNativeSeparators(QDir::tempPath()));
    return out;
}

QStringList SystemInfoResourceLines()
{
    QStringList out;
    out << SystemInfoSeparator;
    const QStorageInfo disk(QDir::currentPath());
    // bytesAvailable() is -1 for an invalid volume, hence the 0 in its place.
    const qint64 freeBytes = disk.isValid() ? disk.bytesAvailable() : 0;
    out << QStringLiteral("硬碟可用空间: %1 KB").arg(freeBytes / 1024);
    QString meminfo;
    QFile f(QStringLiteral("/proc/meminfo"));
    // Files under /proc report a size of 0, so the text is read with readAll() and not by size or
    // atEnd().
    if (f.open(QIODevice::ReadOnly))
        meminfo = QString::fromLatin1(f.readAll());
    const MemoryFigures m = MemoryFiguresFrom(meminfo);
    out << QStringLiteral("记忆体总数: %1 MB").arg(m.totalMb);
    // The last "%" has no digit behind it, so arg() leaves it as a plain percent sign.
    out << QStringLiteral("记忆体使用率: %1%").arg(m.loadPercent);
    return out;
}

QStringList SystemInfoDatabaseLines()
{
    struct Db {
        QString name;
        QString folder;
        QStringList tables;
    };
    QList<Db> dbs = {{SysDatabase().name(), folderOf(SysDatabase()), {}},
                     {DataDatabase().name(), folderOf(DataDatabase()), {}},
                     {TempDatabase().name(), folderOf(TempDatabase()), {}}};
    const QList<Table*> open = Table::openTables();
    for (Table* t : open) {
        const QString folder = t->database().folder();
        // Folders are compared as plain text, which is why folderOf() normalizes them. An unset
        // database has an empty folder and takes no tables; if two databases share a folder, the
        // first in the list gets them.
        auto it = std::find_if(dbs.begin(), dbs.end(),
                               [&folder](const Db& d) { return !d.folder.isEmpty() && d.folder == folder; });
        if (it == dbs.end()) {
            // A table of another folder (the data root, another year).
            dbs.append({QDir::toNativeSeparators(folder), folder, {}});
            // append() may move the list's storage, so the iterator has to be fetched again before
            // it is used.
            it = dbs.end() - 1;
        }
        const QString component = t->objectName().isEmpty() ? t->tableName() : t->objectName();
        it->tables << QStringLiteral("\t%1 %2").arg(component).arg(t->tag);
    }
    QStringList out;
    out << SystemInfoSeparator;
    for (const Db& d : std::as_const(dbs)) {
        out << d.name;
        out << d.tables;
    }
    out << SystemInfoSeparator;
    return out;
}

QStringList SystemInfoLines()
{
    // The second and third parts begin with a separator of their own, so none is added between
    // them.
    return SystemInfoGeneralLines() + SystemInfoResourceLines() + SystemInfoDatabaseLines();
}

} // namespace qw
