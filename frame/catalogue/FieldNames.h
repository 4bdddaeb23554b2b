#pragma once
// Table and field names as code reads and writes them, declared once per
// table in the header beside the catalogue file that declares the table
// (frame/catalogue/CatalogueVouchers.h beside frame/catalogue/CatalogueVouchers.cpp):
//
//   namespace acjrn {
//   inline const QString kTable = declareTable(u"ACJRN");
//   inline const QString kJrnNo = declareField(kTable, u"JRN_NO");
//   }
//
// A constant is the name spelt as the catalogue declares it, with "k" and
// each part of it capitalised (JRN_NO: kJrnNo, JRAMT: kJramt). Each
// declaration is recorded with its place, so that one test checks every
// name against the catalogue: a misspelt constant fails there rather than
// in a user's hands. Lookups by name still ignore letter case, as stored
// files and layout files need.
//
// The names are QStrings (no copy and no conversion where Table, Query, Cond
// and the row maps take a const QString&), initialised before any variable
// of a file that includes their header.
#include <QString>
#include <QStringList>
#include <source_location>
#include <vector>

namespace qw {

class TableCatalogue;

QString declareTable(const char16_t* name, std::source_location at = std::source_location::current());
QString declareField(const QString& table, const char16_t* name,
                     std::source_location at = std::source_location::current());

// A numbered run of fields, such as the month totals ND_AMT00..ND_AMT12.
class FieldFamily {
public:
    FieldFamily(const QString& table, const char16_t* prefix, int from, int to, int digits,
                std::source_location at = std::source_location::current());
    // The member numbered n (from..to).
    const QString& operator[](int n) const { return m_names[n - m_from]; }
    int from() const { return m_from; }
    int to() const { return m_from + int(m_names.size()) - 1; }

private:
    int m_from;
    QStringList m_names;
};

// One recorded declaration: a table (field empty) or a field of a table.
struct DeclaredName {
    QString table;
    QString field;
    QString place;   // "header:line", for the test's message
};

// Every declaration of the program's loaded headers, in the order made.
std::vector<DeclaredName> declaredNames();

// The problems of the declarations against the catalogue: a table or field
// it does not declare, a spelling other than its own, a table declared in
// two places, a name declared twice for one table.
QStringList checkDeclaredNames(const TableCatalogue& catalogue, const std::vector<DeclaredName>& names);

} // namespace qw
