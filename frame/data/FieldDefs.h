#pragma once
// Structure of a table: its fields, its primary key and its secondary indexes.
// The same description serves the catalogue tables, the edit buffers and the
// reports' work tables, and is stored in every data file beside its tables.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// Most files that see a table's structure never read its stored form.
QT_FORWARD_DECLARE_CLASS(QJsonObject)

namespace qw {

enum class FieldType {
    String,    // fixed-width text; size counts double-byte columns
    Memo,      // unbounded text
    SmallInt,
    Integer,
    AutoInc,   // numbers itself on append, never written by the program
    Float,
    Currency,
    Boolean,
    Date,
    Time,
    DateTime,
    Blob,
};

QString fieldTypeName(FieldType t);
FieldType fieldTypeFromName(const QString& name);
bool isTextType(FieldType t);
bool isNumericType(FieldType t);
bool isIntegerType(FieldType t);
bool isDateType(FieldType t);   // Date, Time or DateTime

struct FieldDef {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;       // String: width in double-byte columns
    int decimals = 0;   // Float/Currency: decimals shown by default
    bool required = false;
};

// A work table's text and number fields, as the reports declare them.
inline FieldDef TextField(const char* name, int size) { return {QString::fromLatin1(name), FieldType::String, size}; }
inline FieldDef FloatField(const char* name, int decimals = 0)
{
    return {QString::fromLatin1(name), FieldType::Float, 0, decimals};
}
inline FieldDef TextField(const QString& name, int size) { return {name, FieldType::String, size}; }
inline FieldDef FloatField(const QString& name, int decimals = 0) { return {name, FieldType::Float, 0, decimals}; }

// A monthly column's name: the prefix and the month in two digits
// (TRU_D01, ND_AMT12).
inline QString MonthColumn(const QString& prefix, int month)
{
    return prefix + QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
}
inline QString MonthColumn(const char* prefix, int month) { return MonthColumn(QString::fromLatin1(prefix), month); }

struct IndexDef {
    QString name;            // empty for the primary key
    QStringList fields;
    bool caseInsensitive = true;   // secondary indexes ignore letter case; the primary key does not
    bool unique = false;
    // Holds only the rows whose first field is not empty: for a field most
    // rows leave empty (projects, open-item keys), where a full index costs
    // every insert and serves no reader. A reader seeks it with the term
    // "field <> ''" beside its own condition (Cond::notEmpty, added by the
    // data layer where the condition already excludes empty).
    bool skipsEmpty = false;
};

// Which data folders hold a table. The template folder "DB_INI" holds every
// company and year table.
enum TableScope : unsigned {
    ScopeRoot = 1,
    ScopeCompany = 2,
    ScopeYear = 4,
    ScopeWork = 8,
    ScopeTemplate = ScopeCompany | ScopeYear,
};

struct TableDef {
    QString name;
    unsigned scopes = ScopeYear;
    QList<FieldDef> fields;
    QStringList primaryKey;
    QList<IndexDef> indexes;   // secondary indexes only
    bool changeLog = false;    // keeps before-images in "L_" + name
    QList<QVariantMap> seedRows;   // rows a new table of a data folder starts with
    bool derived = false;      // rows kept from other tables (see TableBuilder::derived)
    int updateRoom = 0;        // percent of each page left free for rewritten rows (see TableBuilder::rewrittenRows)

    int fieldIndex(const QString& fieldName) const;   // -1 when missing (letter case ignored)
    bool hasField(const QString& fieldName) const { return fieldIndex(fieldName) >= 0; }
    const FieldDef* field(const QString& fieldName) const;
    const IndexDef* index(const QString& indexName) const;
    // Key fields of the index (empty name: the primary key).
    QStringList indexFields(const QString& indexName) const;

    QJsonObject toJson() const;
    static TableDef fromJson(const QJsonObject& o);
    bool sameStructure(const TableDef& other) const;
    // A compact text of the whole structure (what toJson() holds): equal
    // exactly for tables of the same structure.
    QByteArray signature() const;
};

// The two fields a change log adds after its table's own.
inline const QString ChangeLogDeletedField = QStringLiteral("LOG_FLAG");   // true: the row was deleted
inline const QString ChangeLogTimeField = QStringLiteral("LOG_TIME");

// The fields many tables keep of who last wrote a row and the day it was made.
inline const QString RowWriterField = QStringLiteral("USERNAME");
inline const QString RowCreatedField = QStringLiteral("CRE_DA");

// Names that may reach SQL: letters, digits and "_", starting with a letter or "_".
bool isValidIdentifier(const QString& name);

} // namespace qw
