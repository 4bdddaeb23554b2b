#pragma once
// Table access by name: the folder layout under the data root, the three
// shared databases, table objects, edit buffers, work tables and copies.
#include "frame/data/FieldDefs.h"
#include "frame/data/Table.h"

#include <QString>
#include <memory>

namespace qw {

class Database;

using TablePtr = std::unique_ptr<Table>;

// A database by name whose folder can be pointed elsewhere at run time:
// Qe7wSysDB (the open company folder; the data root until a company is open),
// Qe7DataDB (the open year folder) and TempDB (the private work folder).
class NamedDatabase {
public:
    explicit NamedDatabase(QString name, bool createWhenMissing = false)
        : m_name(std::move(name)), m_create(createWhenMissing) {}
    const QString& name() const { return m_name; }
    const QString& dir() const { return m_dir; }
    void setDir(const QString& folder);
    bool isSet() const { return !m_dir.isEmpty(); }
    // The open database; EDbError when no folder is set or it holds no data.
    std::shared_ptr<Database> get() const;

private:
    QString m_name;
    QString m_dir;
    bool m_create;
};

NamedDatabase& SysDatabase();    // Qe7wSysDB
NamedDatabase& DataDatabase();   // Qe7DataDB
NamedDatabase& TempDatabase();   // TempDB (its data file is made when missing)

QString GetDatabaseDir(const NamedDatabase& db);
void SetDatabaseDir(NamedDatabase& db, const QString& folder);

// Points a database at another folder for a while: its folder at creation is
// put back when the guard goes, also on failure.
class DatabaseDirGuard {
public:
    explicit DatabaseDirGuard(NamedDatabase& db) : m_db(db), m_dir(GetDatabaseDir(db)) {}
    ~DatabaseDirGuard() { SetDatabaseDir(m_db, m_dir); }
    DatabaseDirGuard(const DatabaseDirGuard&) = delete;
    DatabaseDirGuard& operator=(const DatabaseDirGuard&) = delete;
    void pointAt(const QString& folder) { SetDatabaseDir(m_db, folder); }
    const QString& savedDir() const { return m_dir; }

private:
    NamedDatabase& m_db;
    QString m_dir;
};

// The company folder a stored company folder name gives: COMPANY.DB_DIR as
// the company window writes it ("CO000001\"), or the bare name; empty for an
// empty value. EDbError for a value that is not a plain folder name under the
// data root. Every reader of a stored company folder goes through it.
QString CompanyFolderName(const QString& dbDir);

// Folders. All carry a trailing "/". The company is read by CompanyFolderName.
QString YearDataDir(const QString& company, int year);
// A folder kept in the settings (the backup folder, the outside inventory
// system's folder, the media-filing and delivery-slip folder), typed with
// "\" or "/" and with or without its last separator: its full path with "/"
// and a trailing "/"; empty for none. Only a leading "/" starts a full path:
// anything else ("sets\", "\sets2\", "..\bak") is read against the data root.
QString SettingFolder(const QString& text);
QString CompanyFolderOf(const QString& folder);
// 0 template "DB_INI", 1 pictures "DB_BMP", 2 export templates "VOUCHER",
// 3 the fixed local work folder; anything else the data root.
QString SystemFolder(int kind);
// The kind of data folder a path is under the data root: ScopeRoot, ScopeCompany,
// ScopeYear, ScopeTemplate, or ScopeWork for anything else.
unsigned ScopeOfFolder(const QString& folder);

// Opens a table of a data folder. year 0: the open year; above 0 that year's
// folder; below 0 the company folder itself. company empty: the company of the
// open year; "-1": the data root (year ignored); else a company folder name.
TablePtr OpenTable(const QString& name, const QString& indexName = QString(), int year = 0,
                   const QString& company = QString());
void CloseTable(TablePtr& table);
// The customer ("IVCUS") or vendor ("IVVDR") table of the open year (letter
// case and an extension ignored), opened on the index; nullptr for any other name.
TablePtr OpenPartnerTable(const QString& name, const QString& indexName = QString());
TablePtr NewTable(const QString& name, const NamedDatabase& db);
TablePtr CloneTable(const Table& table);
bool TableExists(const QString& name, int year = 0, const QString& company = QString());

// Edit buffers and work tables in TempDB.
QString WorkTableName(const QString& name);
// Builds the edit buffer of `source` in `buffer` and fills it: mode 0 empty,
// 1 the current row, 2 every row. True when rows were copied. The buffer's
// fields take the source's labels, formats, masks and flags (not its handlers).
// Besides STATE every buffer has WorkRowPlaceField, the copied rows' places
// 1, 2, 3 ..., so that a row can be put between two others.
inline const QString WorkRowPlaceField = QStringLiteral("LINE_POS");
bool CopyToWorkTable(Table& source, Table& buffer, int mode, const QString& name = QString());
// Puts `table` on TempDB under `name` with the given structure (an existing
// table of that name is replaced); the table is left closed.
bool PrepareWorkTable(Table& table, const QString& name, const QList<FieldDef>& fields,
                      const QStringList& primaryKey = {}, const QList<IndexDef>& indexes = {});
// Shared datasets: each open adds one to `tag`, each close takes one off and the
// last closes the table; the tables its lookup fields read go along, counted.
void OpenDataSetCounted(Table& t);
void CloseDataSetCounted(Table& t);

// Records and tables.
void CopyRecords(Table& source, Table& target, bool all);
void CopyFieldValues(Table& source, Table& target, const QString& fieldList);
// Copies a table (structure and rows) given as folder + name to another folder
// + name, overwriting; a target folder without a data file gets one.
void CopyTableFile(const QString& sourcePath, const QString& targetPath);
void CopyTableBetweenDatabases(const QString& name, const QString& newName, const NamedDatabase& source,
                               const NamedDatabase& target);
void SetFieldValue(Table& t, const QString& fieldName, const QVariant& value);

} // namespace qw
