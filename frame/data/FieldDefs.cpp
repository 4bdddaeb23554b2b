/*
 * Turns a table's structure into JSON and back, compares two structures, and finds fields and
 * indexes by name. Field types go through one name table in both directions, so toJson() and
 * fromJson() agree on them. signature() covers the same members as toJson() in a compact form, and
 * sameStructure() compares two signatures. A member added to the stored structure therefore has to
 * be added to toJson(), fromJson() and signature() together.
 */
#include "frame/data/FieldDefs.h"

#include <QJsonDocument>

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>

namespace qw {

namespace {
struct TypeName { FieldType type; const char* name; };
// These names are written into stored structures. If one is changed, structures stored under the
// old name read back as String.
constexpr TypeName kTypeNames[] = {
    {FieldType::String, "String"},     {FieldType::Memo, "Memo"},
    {FieldType::SmallInt, "SmallInt"}, {FieldType::Integer, "Integer"},
    {FieldType::AutoInc, "AutoInc"},   {FieldType::Float, "Float"},
    {FieldType::Currency, "Currency"}, {FieldType::Boolean, "Boolean"},
    {FieldType::Date, "Date"},         {FieldType::Time, "Time"},
    {FieldType::DateTime, "DateTime"}, {FieldType::Blob, "Blob"},
};
} // namespace

QString fieldTypeName(FieldType t)
{
    for (const auto& tn : kTypeNames)
        if (tn.type == t)
            return QString::fromLatin1(tn.name);
    return QStringLiteral("String");
}

FieldType fieldTypeFromName(const QString& name)
{
    for (const auto& tn : kTypeNames)
        if (name == QLatin1String(tn.name))
            return tn.type;
    // The match is exact, letter case included: "integer" finds no entry and becomes String, with
    // no error to the caller.
    return FieldType::String;
}

bool isTextType(FieldType t) { return t == FieldType::String || t == FieldType::Memo; }
bool isIntegerType(FieldType t)
{
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::AutoInc;
}
bool isNumericType(FieldType t)
{
    // AutoInc counts as numeric too, through isIntegerType(); Boolean does not.
    return isIntegerType(t) || t == FieldType::Float || t == FieldType::Currency;
}
bool isDateType(FieldType t)
{
    return t == FieldType::Date || t == FieldType::Time || t == FieldType::DateTime;
}

int TableDef::fieldIndex(const QString& fieldName) const
{
    // Names nearly always come as declared: an exact pass first is far cheaper.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == fieldName)
            return i;
    // Reached only when no name matches exactly, so of two fields "Amt" and "AMT" each is still
    // found by its own spelling, while "amt" gives the earlier one.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(fieldName, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

const FieldDef* TableDef::field(const QString& fieldName) const
{
    const int i = fieldIndex(fieldName);
    // The pointer leads into this table's own list: it must not be kept past a change to fields or
    // the end of the TableDef.
    return i < 0 ? nullptr : &fields[i];
}

const IndexDef* TableDef::index(const QString& indexName) const
{
    for (const auto& ix : indexes)
        if (ix.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &ix;
    return nullptr;
}

QStringList TableDef::indexFields(const QString& indexName) const
{
    if (indexName.isEmpty())
        return primaryKey;
    const IndexDef* ix = index(indexName);
    // An unknown index gives an empty list, the same answer as an empty name on a table without a
    // primary key.
    return ix ? ix->fields : QStringList();
}

QJsonObject TableDef::toJson() const
{
    QJsonArray fa;
    for (const auto& f : fields) {
        QJsonObject o{{"n", f.name}, {"t", fieldTypeName(f.type)}};
        // Zero and false are left out; fromJson() reads a missing key back as the same zero or
        // false.
        if (f.size) o["s"] = f.size;
        if (f.decimals) o["d"] = f.decimals;
        if (f.required) o["r"] = true;
        fa.append(o);
    }
    QJsonArray ia;
    for (const auto& ix : indexes) {
        QJsonObject o{{"n", ix.name}, {"f", QJsonArray::fromStringList(ix.fields)}, {"ci", ix.caseInsensitive}, {"u", ix.unique}};
        if (ix.skipsEmpty)
            o["ne"] = true;   // written only when set: the other tables' stored structure stays as it was
        ia.append(o);
    }
    return QJsonObject{{"name", name},
                       {"scopes", int(scopes)},
                       {"fields", fa},
                       {"key", QJsonArray::fromStringList(primaryKey)},
                       {"indexes", ia},
                       {"log", changeLog},
                       {"seed", QJsonArray::fromVariantList([this] {
                            QVariantList l;
                            for (const auto& r : seedRows)
                                l << r;
                            return l;
                        }())}};
}

TableDef TableDef::fromJson(const QJsonObject& o)
{
    TableDef d;
    d.name = o["name"].toString();
    // A missing "scopes" reads as ScopeYear, the member's own default.
    d.scopes = unsigned(o["scopes"].toInt(ScopeYear));
    for (const auto& v : o["fields"].toArray()) {
        const QJsonObject f = v.toObject();
        d.fields.append(FieldDef{f["n"].toString(), fieldTypeFromName(f["t"].toString()),
                                 f["s"].toInt(), f["d"].toInt(), f["r"].toBool()});
    }
    for (const auto& v : o["key"].toArray())
        d.primaryKey.append(v.toString());
    for (const auto& v : o["indexes"].toArray()) {
        const QJsonObject ix = v.toObject();
        IndexDef idx;
        idx.name = ix["n"].toString();
        for (const auto& f : ix["f"].toArray())
            idx.fields.append(f.toString());
        // Here a missing key means true, matching IndexDef's default, unlike the other flags.
        idx.caseInsensitive = ix["ci"].toBool(true);
        idx.unique = ix["u"].toBool(false);
        idx.skipsEmpty = ix["ne"].toBool(false);
        d.indexes.append(idx);
    }
    d.changeLog = o["log"].toBool();
    for (const auto& v : o["seed"].toArray())
        d.seedRows.append(v.toObject().toVariantMap());
    return d;
}

QByteArray TableDef::signature() const
{
    // Everything toJson() keeps, written by hand: the catalogue's digest is
    // made of these on every start of the program.
    QByteArray out;
    out.reserve(64 + fields.size() * 24);
    // Each value ends with a separator, so that "AB","C" and "A","BC" give different bytes.
    const auto text = [&out](const QString& s) { out += s.toUtf8(); out += '\x1f'; };
    const auto number = [&out](qint64 n) { out += QByteArray::number(n); out += '\x1f'; };
    text(name);
    number(scopes);
    for (const FieldDef& f : fields) {
        text(f.name);
        // The enum's position goes in, not its name: reordering FieldType changes signatures. A
        // Float field AMT with 2 decimals, not required, gives AMT, 5, 0, 2, 0.
        number(int(f.type));
        number(f.size);
        number(f.decimals);
        number(f.required);
    }
    out += '\x1e';
    for (const QString& k : primaryKey)
        text(k);
    out += '\x1e';
    for (const IndexDef& ix : indexes) {
        text(ix.name);
        for (const QString& f : ix.fields)
            text(f);
        number(ix.caseInsensitive);
        number(ix.unique);
        number(ix.skipsEmpty);
        // An index has a varying number of fields, so a mark of its own closes it.
        out += '\x1d';
    }
    out += '\x1e';
    number(changeLog);
    // Building the whole JSON object is costly, so it is done only for tables with seed rows.
    if (!seedRows.isEmpty())
        out += QJsonDocument(toJson()["seed"].toArray()).toJson(QJsonDocument::Compact);
    return out;
}

bool TableDef::sameStructure(const TableDef& other) const
{
    // Order and letter case of names count as differences; derived and updateRoom do not, as the
    // signature leaves them out.
    return signature() == other.signature();
}

bool isValidIdentifier(const QString& name)
{
    // Checked for every name of every statement: a plain loop, no pattern engine.
    if (name.isEmpty() || name.size() > 64)
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
        // A digit passes only after the first character: "A1" is accepted, "1A" refused. Letters
        // outside ASCII are refused anywhere.
        if (!letter && (i == 0 || c < '0' || c > '9'))
            return false;
    }
    return true;
}

} // namespace qw
