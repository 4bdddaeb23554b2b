#pragma once
// The table catalogue: every table of the data folders, declared once, in code.
// New data folders, the template folder "DB_INI" and schema upgrades of older
// folders are all made from it. Each subsystem declares its tables in a
// Catalogue*.cpp file of this folder through the builder below.
#include "frame/data/FieldDefs.h"

#include <QHash>
#include <QString>
#include <memory>
#include <mutex>
#include <vector>

namespace qw {

class TableCatalogue;

// Fluent declaration of one table:
//   c.add("ACJRN", ScopeYear).text("JRN_NO", 9).date("JRN_DA").integer("MON_NO")
//    .key("JRN_NO").changeLog();
class TableBuilder {
public:
    explicit TableBuilder(TableDef& def) : m_def(def) {}

    TableBuilder& text(const QString& name, int size);
    TableBuilder& memo(const QString& name);
    TableBuilder& smallint(const QString& name);
    TableBuilder& integer(const QString& name);
    TableBuilder& autoInc(const QString& name);
    TableBuilder& number(const QString& name, int decimals = 2);    // floating number
    TableBuilder& money(const QString& name, int decimals = 2);     // currency
    TableBuilder& flag(const QString& name);                        // Boolean
    TableBuilder& date(const QString& name);
    TableBuilder& time(const QString& name);
    TableBuilder& dateTime(const QString& name);
    TableBuilder& blob(const QString& name);
    TableBuilder& field(const FieldDef& f);
    // A numbered family: pattern "ND_AMT%1" with from..to written with `digits` digits
    // (digits 0: no padding), for example ND_AMT00..ND_AMT12.
    TableBuilder& family(const QString& pattern, int from, int to, int digits, FieldType type,
                         int sizeOrDecimals = 2);
    TableBuilder& key(const QString& fieldsSemicolonSeparated);
    TableBuilder& index(const QString& name, const QString& fieldsSemicolonSeparated);
    // An index of the rows whose first field is not empty (IndexDef::skipsEmpty).
    TableBuilder& indexOfFilled(const QString& name, const QString& fieldsSemicolonSeparated);
    // The table keeps before-images of changed and deleted rows in "L_" + name.
    TableBuilder& changeLog();
    // A row every new copy of the table starts with (template rows such as
    // the account classes); field name to value.
    TableBuilder& seed(const QVariantMap& row);
    // Rows kept from other tables (totals of the lines): when an upgrade adds
    // the table to a folder that already holds data, it stays marked as
    // awaiting its rebuild (Database::awaitsRebuild) until its keeper fills it.
    TableBuilder& derived();
    // Rows rewritten by every posting (running totals, counters). A server
    // keeps `roomPercent` of each page free so a row's new versions stay
    // beside it through a long batch; SQLite rewrites in place and ignores it.
    // Storage only: not part of the table's structure.
    TableBuilder& rewrittenRows(int roomPercent);

    const TableDef& def() const { return m_def; }

private:
    TableDef& m_def;
};

class TableCatalogue {
public:
    // The catalogue of the whole system, built on first use.
    static const TableCatalogue& instance();

    TableBuilder add(const QString& name, unsigned scopes);

    const TableDef* find(const QString& name) const;   // letter case ignored
    // Tables of the scope, change-log tables included, in declaration order.
    std::vector<const TableDef*> tablesIn(unsigned scope) const;
    std::vector<const TableDef*> all() const;
    // A digest of the tables of a scope: a data folder whose stored digest
    // differs is brought up to date when it is opened.
    QString digest(unsigned scope) const;

    // The change-log structure of a table: its fields, then LOG_FLAG and LOG_TIME.
    static TableDef changeLogDef(const TableDef& table);

    // Checks every declaration (names, key fields); returns the problems found.
    QStringList validate() const;

private:
    void finish();   // adds the change-log tables

    std::vector<std::unique_ptr<TableDef>> m_tables;
    QHash<QString, TableDef*> m_byName;   // upper-case name
    mutable QHash<unsigned, QString> m_digests;   // by scope, made when first asked
    mutable std::unique_ptr<std::mutex> m_digestLock = std::make_unique<std::mutex>();
};

// Declarations, one function per subsystem's catalogue file.
void registerFrameTables(TableCatalogue& c);
void registerMasterDataTables(TableCatalogue& c);
void registerVoucherTables(TableCatalogue& c);
void registerGeneralReportTables(TableCatalogue& c);
void registerPeriodEndTables(TableCatalogue& c);
void registerAnalysisTables(TableCatalogue& c);
void registerTreasuryTables(TableCatalogue& c);
void registerTaxTables(TableCatalogue& c);
void registerAssetTables(TableCatalogue& c);

} // namespace qw
