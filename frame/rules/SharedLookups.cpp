/*
 * Keeps one shared Table object per lookup table and hands it out by name, and translates field
 * values between stored codes and the texts a user sees. The constructor walks kLookupTables and
 * makes each table without a database. Hooks bind the database before an open and put the account
 * masks on afterwards, and calculated fields add account names. The static handlers hold no state:
 * most pass their work to the functions of the same name in the namespace or to the two list
 * helpers. BrDmFm() gives access to the one instance.
 */
#include "frame/rules/SharedLookups.h"

#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppConstants.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"


namespace qw {

namespace {

// The code stored for a list text: its position (1-based) when the trimmed
// text equals an entry; no match clears the field.
void setFromList(Field& field, const QString& text, const QStringList& list)
{
    // The match is exact after trimming and letter case counts. The third entry of a list is
    // stored as "3".
    const int i = list.indexOf(text.trimmed());
    if (i < 0)
        field.clear();
    else
        field.setValue(QString::number(i + 1));
}

// The reverse of setFromList: with four entries a stored "2" shows list[1], while "9", "0" or a
// letter is shown as it is stored, so an unknown code stays visible.
QString getFromList(const Field& field, const QStringList& list)
{
    const QString v = field.asString();
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= list.size())
        return list[n - 1];
    return v;
}

struct LookupTable {
    const char* name;
    bool company;   // company folder (else the open year)
};
// Each accessor in the class declaration needs its name here, because tbl() dereferences the hash
// value without a test. A missing name would mean a null pointer there.
const LookupTable kLookupTables[] = {{"CPBEMP", false}, {"ACSBJ", false}, {"DEPART", false}, {"ACMID", false},
                       {"ACBIG", false},  {"ACBGM", false}, {"ACPRD", false},  {"APRDM", false},
                       {"IVCUS", false},  {"IVVDR", false}, {"ACPRJ", false},  {"VGPASS", true},
                       {"SYSPAR", true},  {"ACMAT", false}, {"FXCLA", false},  {"ACDOL", false},
                       {"ACFOR", false},  {"ACC12", false}, {"ACRAT", false}};

// An account name read beside an account number of another table.
std::function<QVariant(Table&)> accountName(const QString& numberField)
{
    // The field name is captured by value because the function runs long after accountName() has
    // returned. It queries the database the table itself is bound to, so number and name come from
    // the same year.
    return [numberField](Table& t) -> QVariant {
        const QString no = t.field(numberField).asString();
        if (no.isEmpty() || !t.database().hasTable(acsbj::kTable))
            return QString();
        return Query(t.databasePtr(), acsbj::kTable)
            .select({acsbj::kSbjName})
            .where(Cond::eq(acsbj::kSbjNo, no))
            .scalar()
            .toString();
    };
}

} // namespace

TBrDmFm::TBrDmFm(QObject* parent) : QObject(parent)
{
    for (const LookupTable& s : kLookupTables) {
        auto t = std::make_unique<Table>(nullptr, QString::fromLatin1(s.name));
        const bool company = s.company;
        t->beforeOpen.add([company](Table& x) {
            x.setDatabase(company ? SysDatabase().get() : DataDatabase().get());
        });
        // The hash holds a bare pointer and m_owned the ownership. Moving the unique_ptr leaves
        // the Table where it is, so the pointer stays valid as the vector grows.
        m_tables.insert(QString::fromLatin1(s.name), t.get());
        m_owned.push_back(std::move(t));
    }
    Table& fx = FxclaQTa();
    // The order must match kSbjNames: index i pairs an account number field with the name field
    // calculated from it.
    const QString classAccounts[] = {fxcla::kSbjNo1, fxcla::kSbjNo2, fxcla::kSbjNo3};
    for (int i = 0; i < 3; ++i)
        fx.addCalcField({assetclassfigures::kSbjNames.at(i), FieldType::String, 24}, accountName(classAccounts[i]));
    fx.lookupTables.append(&AcsbjQTa());
    ACC12QTa().addCalcField({acsbj::kSbjName, FieldType::String, 24}, accountName(acc12::kSbjNo));
    ACC12QTa().lookupTables.append(&AcsbjQTa());
    // Account numbers show and take the account mask wherever these tables are used.
    const auto maskAccounts = [](Table& t, QStringList fields) {
        // Attached to the open, so the mask is set again each time the table opens. The field list
        // is captured by value and outlives the constructor.
        t.afterOpen.add([fields](Table& x) {
            for (const QString& f : fields)
                SetAccountFieldMask(x.findField(f));
        });
    };
    maskAccounts(AcsbjQTa(), {acsbj::kSbjNo});
    maskAccounts(fx, {fxcla::kSbjNo1, fxcla::kSbjNo2, fxcla::kSbjNo3});
    maskAccounts(ACC12QTa(), {acc12::kSbjNo});
}

TBrDmFm::~TBrDmFm() = default;

Table* TBrDmFm::TableFor(const QString& tableName)
{
    // The keys are in capitals, so the name is raised first and then cut at its first dot:
    // "acsbj.db" finds ACSBJ.
    QString n = tableName.toUpper();
    const int dot = n.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        n = n.left(dot);
    return m_tables.value(n, nullptr);
}

// The leading ::qw:: is needed in these handlers. Inside the class the plain name finds the static
// member itself, which would call itself without end.
void TBrDmFm::DateFieldSetText(Field& field, const QString& text) { ::qw::DateFieldSetText(field, text); }
QString TBrDmFm::DateFieldGetText(const Field& field) { return ::qw::DateFieldGetText(field); }
QString TBrDmFm::DateTimeFieldGetText(const Field& field) { return ::qw::DateTimeFieldGetText(field); }
void TBrDmFm::AmountFieldSetText(Field& field, const QString& text) { ::qw::AmountFieldSetText(field, text); }
QString TBrDmFm::NumberFieldGetText(const Field& field) { return ::qw::NumberFieldGetText(field); }

QString TBrDmFm::OutputFormatGetText(const Field& field)
{
    // "A" is not a position in the list, so getFromList would show the bare letter. It has to be
    // caught first.
    if (field.asString() == QLatin1String("A"))
        return QStringLiteral("零税率不开发票");
    return getFromList(field, ::qw::OutputInvoiceFormats);
}

void TBrDmFm::OutputFormatSetText(Field& field, const QString& text)
{
    setFromList(field, text, ::qw::OutputInvoiceFormats);
}

QString TBrDmFm::InputFormatGetText(const Field& field) { return getFromList(field, ::qw::InputInvoiceFormats); }

void TBrDmFm::InputFormatSetText(Field& field, const QString& text)
{
    setFromList(field, text, ::qw::InputInvoiceFormats);
}

QString TBrDmFm::TaxTypeGetText(const Field& field) { return getFromList(field, ::qw::TaxKindNames); }

void TBrDmFm::TaxTypeSetText(Field& field, const QString& text) { setFromList(field, text, ::qw::TaxKindNames); }

// Finds the name by its first character, which is the part FirstCharSetText stores. A code that no
// name begins with shows as empty, unlike getFromList. The names in the list must not be empty,
// since at(0) is read from each.
QString TBrDmFm::DeductionGetText(const Field& field)
{
    const QString v = field.asString();
    if (v.isEmpty())
        return QString();
    for (const QString& s : ::qw::DeductionCodeNames)
        if (s.at(0) == v.at(0))
            return s;
    return QString();
}

void TBrDmFm::FirstCharSetText(Field& field, const QString& text)
{
    if (text.isEmpty())
        field.clear();
    else
        field.setValue(text.left(1));
}

TBrDmFm& BrDmFm()
{
    static TBrDmFm module;
    return module;
}

} // namespace qw
