/*
 * Turns a table name, year and company into a folder under the data root, opens the table there,
 * and copies rows and whole tables between databases. The folder helpers feed tableFolder, whose
 * result goes to Database::open and then to a Table. Work tables take another path:
 * PrepareWorkTable binds a closed Table to the temp database, then CopyToWorkTable opens and fills
 * it through CopyRecords. The named databases and the globals DataRootDir, LocalWorkDir and
 * CurrentYear are shared by the whole process, so a folder must be set before anything asks for
 * its database.
 */
#include "frame/data/TableAccess.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/SqlValues.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace qw {

namespace {

// Cuts at the first dot, not the last: "ACJRM.DB" gives "ACJRM", "A.B.C" gives "A". A name without
// a dot comes back unchanged.
QString stripExtension(const QString& name)
{
    const int dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Empty stays empty, because a lone "/" would turn an unset folder into the root of the file
// system.
QString withSlashUnlessEmpty(const QString& f)
{
    if (f.isEmpty())
        return f;
    return f.endsWith(QLatin1Char('/')) ? f : f + QLatin1Char('/');
}

// Keeps the controls of two datasets still until the scope ends, also on failure.
class ControlsOff {
public:
    // Relies on the nesting count of disableControls, so a function holding one may call another
    // that makes its own for the same tables. Both tables must outlive the scope.
    ControlsOff(Table& a, Table& b) : m_a(a), m_b(b)
    {
        m_a.disableControls();
        m_b.disableControls();
    }
    ~ControlsOff()
    {
        m_a.enableControls();
        m_b.enableControls();
    }
    // A copy would enable the controls a second time and upset the count.
    ControlsOff(const ControlsOff&) = delete;
    ControlsOff& operator=(const ControlsOff&) = delete;

private:
    Table& m_a;
    Table& m_b;
};

} // namespace

// An empty folder unsets the database, and get() then throws. Tables already made keep the
// database they were given.
void NamedDatabase::setDir(const QString& folder)
{
    m_dir = folder.isEmpty() ? QString() : Database::normalizeFolder(folder);
}

// Looks the folder up at each call, so the result follows the latest setDir().
std::shared_ptr<Database> NamedDatabase::get() const
{
    if (m_dir.isEmpty())
        throw EDbError(QStringLiteral("资料库 %1 尚未指定目录").arg(m_name));
    // Where creating is allowed, a folder without a database gets a new one; otherwise it goes to
    // open() as it is.
    if (m_create && !Database::folderHasDatabase(m_dir))
        return Database::create(m_dir, ScopeWork);
    return Database::open(m_dir);
}

NamedDatabase& SysDatabase()
{
    static NamedDatabase db(QStringLiteral("Qe7wSysDB"));
    return db;
}
NamedDatabase& DataDatabase()
{
    static NamedDatabase db(QStringLiteral("Qe7DataDB"));
    return db;
}
NamedDatabase& TempDatabase()
{
    static NamedDatabase db(QStringLiteral("TempDB"), true);
    return db;
}

QString GetDatabaseDir(const NamedDatabase& db) { return db.dir(); }
void SetDatabaseDir(NamedDatabase& db, const QString& folder) { db.setDir(folder); }

QString CompanyFolderName(const QString& dbDir)
{
    QString n = dbDir.trimmed();
    while (n.endsWith(QLatin1Char('\\')) || n.endsWith(QLatin1Char('/')))
        n.chop(1);
    if (n.isEmpty())
        return n;
    // A stored name may never lead out of the data root.
    static const QRegularExpression ok(QStringLiteral("^[A-Za-z0-9_]+$"));
    // Separators left inside the name and dots both fail the pattern, so "CO0001/YEAR2024" and
    // ".." throw.
    if (!ok.match(n).hasMatch())
        throw EDbError(QStringLiteral("非法的公司目录名称: %1").arg(dbDir));
    return n;
}

// With the root "/data", company "CO0001" and year 2024 give "/data/CO0001/YEAR2024/", and year 0
// gives "/data/CO0001/". An empty company gives the root, whatever the year.
QString YearDataDir(const QString& company, int year)
{
    QString dir = withSlashUnlessEmpty(DataRootDir);
    if (!company.isEmpty()) {
        const QString folder = CompanyFolderName(company);
        // A lone separator names no company: never the data root itself.
        if (folder.isEmpty())
            throw EDbError(QStringLiteral("非法的公司目录名称: %1").arg(company));
        dir += folder + QLatin1Char('/');
        if (year > 0)
            dir += QStringLiteral("YEAR%1/").arg(year);
    }
    return dir;
}

// Makes a typed folder absolute with "/" separators and a closing slash. Under the root "/data",
// both "out" and "\out" become "/data/out/", while "/out" becomes "/out/".
QString SettingFolder(const QString& text)
{
    QString f = text.trimmed();
    if (f.isEmpty())
        return f;
    // Only "/" starts a full path: a folder typed without it, or from "\",
    // lies under the data root, wherever the program was started from.
    const bool full = f.startsWith(QLatin1Char('/'));
    // Must follow the test for a full path: once replaced, a leading "\" could not be told from a
    // leading "/".
    f.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!full) {
        // absoluteFilePath() returns a path that starts with "/" unchanged, so the root would be
        // ignored if these stayed.
        while (f.startsWith(QLatin1Char('/')))
            f.remove(0, 1);
        const QString root = DataRootDir.isEmpty() ? QDir::currentPath() : DataRootDir;
        f = QDir(root).absoluteFilePath(f);
    }
    // cleanPath() drops a closing slash, so it is put back last.
    return withSlashUnlessEmpty(QDir::cleanPath(f));
}

// Gives the company part of a folder in upper case: "/data/co0001/YEAR2024" under "/data" gives
// "CO0001". Empty when the folder lies outside the root or its first part does not begin with
// CO000.
QString CompanyFolderOf(const QString& folder)
{
    if (DataRootDir.isEmpty() || folder.isEmpty())
        return QString();
    const QString root = Database::normalizeFolder(DataRootDir);
    const QString f = Database::normalizeFolder(folder);
    if (!f.startsWith(root, Qt::CaseInsensitive))
        return QString();
    // Counts on the normalized root ending in "/"; without it the remainder would begin with the
    // separator and its first section would be empty.
    const QString first = f.mid(root.size()).section(QLatin1Char('/'), 0, 0);
    if (!first.startsWith(QLatin1String("CO000"), Qt::CaseInsensitive))
        return QString();
    return first.toUpper();
}

namespace {

// The folder of a table for OpenTable and TableExists: year 0 the open year,
// below 0 the company folder; company empty the open one, "-1" the data root.
QString tableFolder(int year, const QString& company)
{
    if (company == QLatin1String("-1"))
        return withSlashUnlessEmpty(DataRootDir);
    // When the open data folder belongs to no company, this stays empty and YearDataDir answers
    // with the data root.
    const QString comp = company.isEmpty() ? CompanyFolderOf(DataDatabase().dir()) : company;
    // With CurrentYear 2024, year 0 becomes 2024 and 2023 stays. A negative year is passed on as
    // 0, which leaves out the year folder.
    const int y = year == 0 ? CurrentYear : year;
    return YearDataDir(comp, y < 0 ? 0 : y);
}

} // namespace

QString SystemFolder(int kind)
{
    const QString root = withSlashUnlessEmpty(DataRootDir);
    switch (kind) {
    case 0: return root + QStringLiteral("DB_INI/");
    case 1: return root + QStringLiteral("DB_BMP/");
    case 2: return root + QStringLiteral("VOUCHER/");
    case 3: return withSlashUnlessEmpty(LocalWorkDir);
    default: return root;
    }
}

// Classifies a folder by its depth and names below the data root, ignoring case: "CO0001" is a
// company, "CO0001/YEAR2024" a year. Deeper or unknown folders, and every folder while no root is
// set, count as work folders.
unsigned ScopeOfFolder(const QString& folder)
{
    if (DataRootDir.isEmpty())
        return ScopeWork;
    const QString root = Database::normalizeFolder(DataRootDir);
    const QString f = Database::normalizeFolder(folder);
    if (f.compare(root, Qt::CaseInsensitive) == 0)
        return ScopeRoot;
    if (!f.startsWith(root, Qt::CaseInsensitive))
        return ScopeWork;
    const QStringList parts = f.mid(root.size()).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() == 1 && parts[0].compare(QLatin1String("DB_INI"), Qt::CaseInsensitive) == 0)
        return ScopeTemplate;
    if (!parts.isEmpty() && parts[0].startsWith(QLatin1String("CO000"), Qt::CaseInsensitive)) {
        if (parts.size() == 1)
            return ScopeCompany;
        if (parts.size() == 2 && parts[1].startsWith(QLatin1String("YEAR"), Qt::CaseInsensitive))
            return ScopeYear;
    }
    return ScopeWork;
}

TablePtr OpenTable(const QString& name, const QString& indexName, int year, const QString& company)
{
    if (!isValidIdentifier(name))
        throw EDbError(QStringLiteral("非法的资料表名称: %1").arg(name));
    auto t = std::make_unique<Table>(Database::open(tableFolder(year, company)), name);
    // Chosen before open(), so the first rows read are already in this order.
    if (!indexName.isEmpty())
        t->setIndexName(indexName);
    t->open();
    return t;
}

// Accepts an empty pointer and leaves the caller's pointer empty, so a second call does nothing.
void CloseTable(TablePtr& table)
{
    if (!table)
        return;
    table->close();
    table.reset();
}

// The table comes back closed. An empty name or a database without a folder gives null instead of
// an exception, so the caller must test the result.
TablePtr NewTable(const QString& name, const NamedDatabase& db)
{
    if (name.isEmpty() || !db.isSet())
        return nullptr;
    return std::make_unique<Table>(db.get(), stripExtension(name));
}

// Takes "ivcus.db" as IVCUS and opens it in the open company's current year. Names other than the
// two accepted give null.
TablePtr OpenPartnerTable(const QString& name, const QString& indexName)
{
    const QString n = stripExtension(name).trimmed().toUpper();
    if (n != QLatin1String("IVCUS") && n != QLatin1String("IVVDR"))
        return nullptr;
    return OpenTable(n, indexName);
}

// The copy shares the database but is closed and has no index, range, filter or field settings of
// the original.
TablePtr CloneTable(const Table& table)
{
    return std::make_unique<Table>(table.databasePtr(), table.tableName());
}

bool TableExists(const QString& name, int year, const QString& company)
{
    const QString folder = tableFolder(year, company);
    // Tested first, so that asking about a folder without a database does not try to open it.
    if (!Database::folderHasDatabase(folder))
        return false;
    return Database::open(folder)->hasTable(stripExtension(name));
}

QString WorkTableName(const QString& name) { return QStringLiteral("TMP") + stripExtension(name); }

// A mode of 0 or less leaves the buffer open and empty, 1 copies the current row, and 2 or more
// copies the rows of the source's range and filter. False means that no copy was asked for, not
// that one failed.
bool CopyToWorkTable(Table& source, Table& buffer, int mode, const QString& name)
{
    const QString bufName = name.isEmpty() ? WorkTableName(source.tableName()) : stripExtension(name);
    ControlsOff off(source, buffer);

    QList<FieldDef> fields = source.def().fields;
    auto addIfMissing = [&fields](const QString& n, FieldType t) {
        for (const FieldDef& f : fields)
            if (f.name.compare(n, Qt::CaseInsensitive) == 0)
                return;
        fields.append(FieldDef{n, t, 0, t == FieldType::Float ? 2 : 0});
    };
    addIfMissing(QStringLiteral("STATE"), FieldType::Integer);
    addIfMissing(WorkRowPlaceField, FieldType::Float);
    if (source.tableName().compare(QLatin1String("ACJRM"), Qt::CaseInsensitive) == 0) {
        addIfMissing(QStringLiteral("JRMAITEM"), FieldType::Float);
        if (UseDebitCreditEntry) {
            addIfMissing(QStringLiteral("DEBIT"), FieldType::Float);
            addIfMissing(QStringLiteral("CREDIT"), FieldType::Float);
        }
    }
    // Counters of the source are plain numbers in the buffer: the copy keeps them.
    for (FieldDef& f : fields)
        if (f.type == FieldType::AutoInc)
            f.type = FieldType::Integer;
    // The field types must be settled by now: copyOneRow skips AutoInc targets, so the change to
    // Integer is what lets those numbers through.
    PrepareWorkTable(buffer, bufName, fields);
    buffer.open();
    // The buffer's fields show and take text as the source's do; set once the
    // rows are in, so a stored row is copied whatever its settings demand.
    struct CopyProps {
        Table& s;
        Table& b;
        // Runs on each way out after the buffer is opened, the early return for mode 0 included,
        // and while the controls are still off.
        ~CopyProps()
        {
            for (int i = 0; i < b.fieldCount(); ++i) {
                Field bf = b.field(i);
                Field sf = s.findField(bf.fieldName());
                if (!sf)
                    continue;
                const FieldProps& sp = sf.props();
                // The handlers (getText, setText, onChange, onValidate) are not carried over; a
                // buffer that needs them must be given its own.
                FieldProps& bp = bf.props();
                bp.displayLabel = sp.displayLabel;
                bp.displayFormat = sp.displayFormat;
                bp.editFormat = sp.editFormat;
                bp.editMask = sp.editMask;
                bp.displayWidth = sp.displayWidth;
                bp.readOnly = sp.readOnly;
                bp.visible = sp.visible;
                bp.required = sp.required;
                bp.tag = sp.tag;
            }
        }
    } copyProps{source, buffer};
    if (mode <= 0)
        return false;
    {
        auto db = buffer.databasePtr();
        Transaction t(db);
        CopyRecords(source, buffer, mode > 1);
        t.commit();
    }
    {
        auto db = buffer.databasePtr();
        // Overwrites whatever STATE the source rows brought along, so each copied row starts at 0.
        Update(db, bufName).set(QStringLiteral("STATE"), 0).exec();
        // The rows' places as copied: 1, 2, 3 ...
        db->exec(QStringLiteral("UPDATE %1 SET %2 = rowid")
                     .arg(Database::quoteName(bufName.toUpper()), Database::quoteName(WorkRowPlaceField)));
    }
    buffer.first();
    return true;
}

// Leaves the table closed and bound to an empty work table; the caller opens it. Earlier rows
// under that name are lost on each call. Failure comes as an exception, since the result is true
// on each return.
bool PrepareWorkTable(Table& table, const QString& name, const QList<FieldDef>& fields,
                      const QStringList& primaryKey, const QList<IndexDef>& indexes)
{
    // The database and table name may be changed only while the table is closed.
    table.close();
    auto db = TempDatabase().get();
    TableDef def;
    def.name = stripExtension(name).toUpper();
    def.scopes = ScopeWork;
    def.fields = fields;
    def.primaryKey = primaryKey;
    def.indexes = indexes;
    if (fields.isEmpty())
        throw EDbError(QStringLiteral("工作档 %1 没有字段").arg(def.name));
    // The same report run again: its table emptied, not made anew (a new
    // table's definition is stored and every compiled statement of the
    // folder compiled again).
    if (db->hasTable(def.name) && db->tableDef(def.name).sameStructure(def))
        db->emptyTable(def.name);
    else
        db->createTable(def, true);
    table.setDatabase(db);
    table.setTableName(def.name);
    return true;
}

// Each open needs one matching CloseDataSetCounted. Two users bring tag to 2; the first close
// leaves 1 and the table open, the second closes it. Lookup tables are counted first, recursively,
// so they must not refer back to each other in a circle.
void OpenDataSetCounted(Table& t)
{
    for (const QPointer<Table>& l : std::as_const(t.lookupTables))
        if (l)
            OpenDataSetCounted(*l);
    ++t.tag;
    try {
        t.open();
    } catch (...) {
        // The caller gets the exception and will not close this table, so its count and those just
        // added to its lookups are taken back.
        --t.tag;
        for (const QPointer<Table>& l : std::as_const(t.lookupTables))
            if (l)
                CloseDataSetCounted(*l);
        throw;
    }
}

void CloseDataSetCounted(Table& t)
{
    for (const QPointer<Table>& l : std::as_const(t.lookupTables))
        if (l)
            CloseDataSetCounted(*l);
    --t.tag;
    if (t.tag <= 0) {
        // A surplus close would leave -1, and the next open would then count to 0 instead of 1.
        t.tag = 0;
        t.close();
    }
}

namespace {
// Appends one row, matching fields by name. Null values are not written, so the target keeps what
// append() gave it there.
void copyOneRow(Table& source, Table& target, bool debitCredit)
{
    target.append();
    const TableDef& sd = source.def();
    for (int i = 0; i < sd.fields.size(); ++i) {
        const FieldDef& f = sd.fields[i];
        Field tf = target.findField(f.name);
        if (!tf || tf.isCalculated() || tf.dataType() == FieldType::AutoInc)
            continue;
        // Reads by position, which relies on the table numbering its fields in the order of its
        // definition.
        const QVariant v = source.field(i).value();
        if (valueIsNull(f, v))
            continue;
        tf.setValue(v);
    }
    if (debitCredit) {
        // The sign of the amount picks the column and the flag picks the sign shown: -50 gives
        // CREDIT 50, or CREDIT -50 with the flag set. Zero goes to DEBIT.
        const double amt = source.field(acjrm::kJramt).asFloat();
        const bool red = source.field(acjrm::kForceDc).asBoolean();
        const double shown = red ? -std::abs(amt) : std::abs(amt);
        if (amt >= 0)
            target.setValue(QStringLiteral("DEBIT"), shown);
        else
            target.setValue(QStringLiteral("CREDIT"), shown);
    }
    target.post();
}
} // namespace

// Does nothing unless both tables are open. With `all` unset, just the source's current row is
// copied.
void CopyRecords(Table& source, Table& target, bool all)
{
    if (!source.isOpen() || !target.isOpen())
        return;
    ControlsOff off(source, target);
    const bool debitCredit = UseDebitCreditEntry
                          && source.tableName().compare(QLatin1String("ACJRM"), Qt::CaseInsensitive) == 0
                          && target.hasField(QStringLiteral("DEBIT")) && target.hasField(QStringLiteral("CREDIT"));
    if (all) {
        // The walk moves the source's cursor, so its row is remembered and returned to; without a
        // current row there is nothing to go back to.
        const auto mark = source.bookmark();
        for (source.first(); !source.eof(); source.next()) {
            if (!source.hasRecord())
                break;
            copyOneRow(source, target, debitCredit);
        }
        if (mark.valid())
            source.gotoBookmark(mark);
    } else if (source.hasRecord()) {
        copyOneRow(source, target, debitCredit);
    }
}

// Takes names such as "JRAMT; STATE", which both tables must have, as field() throws for a missing
// one. Nulls are copied too, unlike in copyOneRow. Starting the edit and posting it are left to
// the caller.
void CopyFieldValues(Table& source, Table& target, const QString& fieldList)
{
    ControlsOff off(source, target);
    for (const QString& raw : fieldList.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString n = raw.trimmed();
        target.field(n).setValue(source.field(n).value());
    }
}

// Reads each path as a folder with a database plus a table name: "/data/CO0001/ACJRM.DB" is table
// ACJRM in the database of "/data/CO0001". Empty or equal paths are passed over silently.
void CopyTableFile(const QString& sourcePath, const QString& targetPath)
{
    if (sourcePath.isEmpty() || targetPath.isEmpty()
        || QDir::cleanPath(sourcePath).compare(QDir::cleanPath(targetPath), Qt::CaseInsensitive) == 0)
        return;
    const QFileInfo s(sourcePath), t(targetPath);
    const QString sName = stripExtension(s.fileName());
    const QString tName = stripExtension(t.fileName());
    auto src = Database::open(s.absolutePath());
    const QString tFolder = t.absolutePath();
    // A missing target database is created with the scope its place under the data root calls for.
    auto dst = Database::folderHasDatabase(tFolder) ? Database::open(tFolder)
                                                     : Database::create(tFolder, ScopeOfFolder(tFolder));
    dst->copyTableFrom(*src, sName, tName);
}

// Empty names are passed over silently, but a database without a folder throws from get().
void CopyTableBetweenDatabases(const QString& name, const QString& newName, const NamedDatabase& source,
                               const NamedDatabase& target)
{
    if (name.isEmpty() || newName.isEmpty())
        return;
    target.get()->copyTableFrom(*source.get(), stripExtension(name), stripExtension(newName));
}

// An invalid or null value clears the field instead of being assigned. The row is not posted here.
void SetFieldValue(Table& t, const QString& fieldName, const QVariant& value)
{
    Field f = t.field(fieldName);
    if (!value.isValid() || value.isNull())
        f.clear();
    else
        f.setValue(value);
}

} // namespace qw
