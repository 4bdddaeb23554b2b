#pragma once
// The lookup tables shared by many windows (one open table per lookup table,
// kept open by a use count) and the field text handlers that windows and the
// field set-up attach to their fields.
//
//   Table& cus = BrDmFm().IvcusQTa();
//   OpenDataSetCounted(cus);          // the first user opens it
//   ...
//   CloseDataSetCounted(cus);         // the last user closes it
//
// Every table binds to the database of the open company year each time it is
// opened, so it follows a change of company or year.
#include "frame/data/Table.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <memory>

namespace qw {

// Worked out beside an asset class, in the shared lookup and in the classes'
// own entry: the chart's names of its accounts SBJ_NO1..3.
namespace assetclassfigures {
inline const QString kSbjName1 = QStringLiteral("SBJ_NAME1");
inline const QString kSbjName2 = QStringLiteral("SBJ_NAME2");
inline const QString kSbjName3 = QStringLiteral("SBJ_NAME3");
inline const QStringList kSbjNames{kSbjName1, kSbjName2, kSbjName3};   // in the accounts' order
} // namespace assetclassfigures

class TBrDmFm : public QObject {
    Q_OBJECT
public:
    explicit TBrDmFm(QObject* parent = nullptr);
    ~TBrDmFm() override;

    Table& CpbempQTa() { return tbl("CPBEMP"); }   // employees
    Table& AcsbjQTa() { return tbl("ACSBJ"); }     // chart of accounts
    Table& DepartQTa() { return tbl("DEPART"); }   // departments
    Table& AcmidQTa() { return tbl("ACMID"); }     // account categories
    Table& AcbigQTa() { return tbl("ACBIG"); }     // account classes
    Table& AcbgmQTa() { return tbl("ACBGM"); }     // budgets
    Table& AcprdQTa() { return tbl("ACPRD"); }     // products
    Table& AprdmQTa() { return tbl("APRDM"); }     // product assemblies
    Table& IvcusQTa() { return tbl("IVCUS"); }     // customers
    Table& IvvdrQTa() { return tbl("IVVDR"); }     // vendors
    Table& AcprjQTa() { return tbl("ACPRJ"); }     // projects
    Table& VgpassQTa() { return tbl("VGPASS"); }   // users (company folder)
    Table& SysparQTa() { return tbl("SYSPAR"); }   // company settings (company folder)
    Table& AcmatQTa() { return tbl("ACMAT"); }     // materials
    Table& FxclaQTa() { return tbl("FXCLA"); }     // asset classes, with SBJ_NAME1..3
    Table& AcdolQTa() { return tbl("ACDOL"); }     // currencies
    Table& AcforQTa() { return tbl("ACFOR"); }     // foreign-currency bank accounts
    Table& ACC12QTa() { return tbl("ACC12"); }     // control accounts, with SBJ_NAME
    Table& AcratQTa() { return tbl("ACRAT"); }     // exchange rates

    // The shared table of a table name (an extension is ignored); nullptr for others.
    Table* TableFor(const QString& tableName);

    // Field text handlers: input handlers take the field and the typed text,
    // output handlers give the text shown. The code lists are those of
    // AppConstants.h; dates and amounts are handled as Dates.h and Amounts.h do.
    static void DateFieldSetText(Field& field, const QString& text);
    static QString DateFieldGetText(const Field& field);
    static QString DateTimeFieldGetText(const Field& field);
    static void AmountFieldSetText(Field& field, const QString& text);
    static QString NumberFieldGetText(const Field& field);   // decimals from props().tag
    static QString OutputFormatGetText(const Field& field);
    static void OutputFormatSetText(Field& field, const QString& text);
    static QString InputFormatGetText(const Field& field);
    static void InputFormatSetText(Field& field, const QString& text);
    static QString TaxTypeGetText(const Field& field);
    static void TaxTypeSetText(Field& field, const QString& text);
    static QString DeductionGetText(const Field& field);
    static void DeductionSetText(Field& field, const QString& text) { FirstCharSetText(field, text); }
    static void FirstCharSetText(Field& field, const QString& text);

private:
    Table& tbl(const char* name) { return *m_tables.value(QString::fromLatin1(name)); }
    QHash<QString, Table*> m_tables;
    std::vector<std::unique_ptr<Table>> m_owned;
};

// The module of the process, made on first use.
TBrDmFm& BrDmFm();

} // namespace qw
