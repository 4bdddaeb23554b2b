/*
 * Holds a set of lookup tables and converts stored codes, dates and amounts to display text and
 * back. The constructor builds one Table per row of kSpecs without a database; a beforeOpen
 * handler attaches one when the table opens. TableFor finds these tables by name. The GetText and
 * SetText methods work on the field they are given, and the code lists link the two directions.
 * BrDmFm() hands out the shared instance.
 */
#include "frame/SharedLookups.h"

#include "frame/AppErrors.h"
#include "frame/Database.h"
#include "frame/FormatFloat.h"
#include "frame/Query.h"
#include "frame/TableAccess.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace qw {

namespace {

// The one rounding rule: first to two more decimals (removing the binary
// representation error), then half away from zero.
double roundAmount(int decimals, double x)
{
    // Negative decimals mean "do not round", the value editFormatDecimals gives for a field
    // without an edit format.
    if (decimals < 0 || x == 0)
        return x;
    // Working on the absolute value makes halves go away from zero for both signs. With 2
    // decimals, 1.005 is held as 1.00499..., becomes 10049.99... here, 10050 after nearbyint, then
    // floor(100.5 + 0.5) = 101, and so 1.01; -1.005 gives -1.01.
    long double a = std::fabs(static_cast<long double>(x));
    for (int i = 0; i < decimals + 2; ++i)
        a *= 10;
    const long double b = std::nearbyint(a);   // halves to even (default rounding mode)
    long double c = std::floor(b / 100 + 0.5L);
    for (int i = 0; i < decimals; ++i)
        c /= 10;
    return x < 0 ? -double(c) : double(c);
}

// A typed amount: blanks and thousand separators go, a bare "." is allowed on
// either side, anything that is not a number is 0.
double parseAmount(const QString& text, int decimals)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    t = t.trimmed();
    if (t.isEmpty())
        return 0;
    const int dot = t.indexOf(QLatin1Char('.'));
    if (dot >= 0) {
        QString whole = t.left(dot).trimmed();
        const QString frac = t.mid(dot + 1).trimmed();
        // A sign or nothing before the point gets a zero: "-.5" becomes "-0.5", and a lone "."
        // becomes "0". An empty fraction drops the point, so "12." is read as "12".
        if (whole.isEmpty() || whole == QLatin1String("-") || whole == QLatin1String("+"))
            whole += QLatin1Char('0');
        t = frac.isEmpty() ? whole : whole + QLatin1Char('.') + frac;
    }
    bool ok = false;
    const double v = t.toDouble(&ok);
    const double n = ok && std::isfinite(v) ? v : 0;
    return decimals >= 0 ? roundAmount(decimals, n) : n;
}

int editFormatDecimals(const Field& f)
{
    // Counts the characters after the first point: "#,##0.00" has 8 characters with the point at
    // index 5, so 2 decimals. A format without a point gives 0, no format gives -1.
    const QString& fmt = f.props().editFormat;
    const int dot = fmt.indexOf(QLatin1Char('.'));
    if (fmt.isEmpty())
        return -1;
    return dot < 0 ? 0 : int(fmt.size() - dot - 1);
}

// The code stored for a list text: its position (1-based) when the trimmed
// text equals an entry; no match clears the field.
void setFromList(Field& field, const QString& text, const QStringList& list)
{
    const int i = list.indexOf(text.trimmed());
    if (i < 0)
        field.clear();
    else
        field.setValue(QString::number(i + 1));
}

QString getFromList(const Field& field, const QStringList& list)
{
    // A value that is no number or lies outside the list is shown as stored, so an unknown code
    // stays visible: "9" against a list of eight entries comes back as "9".
    const QString v = field.asString();
    bool ok = false;
    const int n = v.trimmed().toInt(&ok);
    if (ok && n >= 1 && n <= list.size())
        return list[n - 1];
    return v;
}

struct Spec {
    const char* name;
    bool company;   // company folder (else the open year)
};
// The names have to be in upper case, because TableFor converts its argument to upper case before
// it searches the map filled from here.
const Spec kSpecs[] = {{"CPBEMP", false}, {"ACSBJ", false}, {"DEPART", false}, {"ACMID", false},
                       {"ACBIG", false},  {"ACBGM", false}, {"ACPRD", false},  {"APRDM", false},
                       {"IVCUS", false},  {"IVVDR", false}, {"ACPRJ", false},  {"VGPASS", true},
                       {"SYSPAR", true},  {"ACMAT", false}, {"FXCLA", false},  {"ACDOL", false},
                       {"ACFOR", false},  {"ACC12", false}, {"ACRAT", false}};

// An account name read beside an account number of another table.
std::function<QVariant(Table&)> accountName(const QString& numberField)
{
    // The field name is captured by value, since the function outlives this call. It runs one
    // query per call, and an empty number or a database without ACSBJ gives an empty name without
    // a query.
    return [numberField](Table& t) -> QVariant {
        const QString no = t.field(numberField).asString();
        if (no.isEmpty() || !t.database().hasTable(QStringLiteral("ACSBJ")))
            return QString();
        return Query(t.databasePtr(), QStringLiteral("ACSBJ"))
            .select({QStringLiteral("SBJ_NAME")})
            .where(Cond::eq(QStringLiteral("SBJ_NO"), no))
            .scalar()
            .toString();
    };
}

} // namespace

TBrDmFm::TBrDmFm(QObject* parent) : QObject(parent)
{
    for (const Spec& s : kSpecs) {
        auto t = std::make_unique<Table>(nullptr, QString::fromLatin1(s.name));
        const bool company = s.company;
        // The database is asked for at opening time, not here, so a table gets whichever one is
        // current at that moment. The flag is a local copy, captured by value for the later calls.
        t->beforeOpen.add([company](Table& x) {
            x.setDatabase(company ? SysDatabase().get() : DataDatabase().get());
        });
        // The map keeps a plain pointer while m_owned owns the table. The pointer must be taken
        // before the move, which leaves t empty.
        m_tables.insert(QString::fromLatin1(s.name), t.get());
        m_owned.push_back(std::move(t));
    }
    Table& fx = FxclaQTa();
    // Pairs the fields by their digit: SBJ_NAME1 is looked up from SBJ_NO1, and so on up to 3.
    for (int i = 1; i <= 3; ++i)
        fx.addCalcField({QStringLiteral("SBJ_NAME%1").arg(i), FieldType::String, 24},
                        accountName(QStringLiteral("SBJ_NO%1").arg(i)));
    fx.lookupTables.append(&AcsbjQTa());
    ACC12QTa().addCalcField({QStringLiteral("SBJ_NAME"), FieldType::String, 24},
                            accountName(QStringLiteral("SBJ_NO")));
    ACC12QTa().lookupTables.append(&AcsbjQTa());
}

TBrDmFm::~TBrDmFm() = default;

// Accepts any letter case and cuts the name at the first point, so "acsbj.dbf" finds ACSBJ. An
// unknown name gives nullptr; a table that is found stays owned by this object.
Table* TBrDmFm::TableFor(const QString& tableName)
{
    QString n = tableName.toUpper();
    const int dot = n.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        n = n.left(dot);
    return m_tables.value(n, nullptr);
}

// The position in the list is the stored code (entry 1 is code 1), so new entries belong at the
// end: inserting or reordering would change the meaning of stored data. The same holds for
// InputInvoiceFormats and TaxKindNames.
const QStringList& TBrDmFm::OutputInvoiceFormats()
{
    static const QStringList l{QStringLiteral("1 :三联式,电子计算机统一发票"), QStringLiteral("2 :二联式,二联式收银机统一发票"),
                               QStringLiteral("3 :三联式销货退回或折让证明单"), QStringLiteral("4 :二联式销货退回或折让证明单"),
                               QStringLiteral("5 :三联式收银机统一发票"),       QStringLiteral("6 :销项免用发票"),
                               QStringLiteral("7 :特种税额销项凭证"),           QStringLiteral("8 :特种税额销货退回或折让证明单")};
    return l;
}

const QStringList& TBrDmFm::InputInvoiceFormats()
{
    static const QStringList l{QStringLiteral("1 :三联式,电子计算机统一发票"),   QStringLiteral("2 :载有税额之其他凭证(含二联收)"),
                               QStringLiteral("3 :三联式进货退出或折让证明单"),   QStringLiteral("4 :二联式进货退出或折让证明单"),
                               QStringLiteral("5 :进项三联式收银机统一发票"),     QStringLiteral("6 :汇总税额伍佰元下之进项三联式"),
                               QStringLiteral("7 :汇总伍佰元下凭证(含二联收)"),   QStringLiteral("8 :海关代徵营业税缴纳证"),
                               QStringLiteral("9 :海关退还溢缴营业税申报单")};
    return l;
}

const QStringList& TBrDmFm::TaxKindNames()
{
    static const QStringList l{QStringLiteral("1 :应  税"), QStringLiteral("2 :零税率"), QStringLiteral("3 :免  税"),
                               QStringLiteral("4 :废  票(作  废)"), QStringLiteral("5 :空  白(没开出)")};
    return l;
}

// Here the first character is the code, not the position; DeductionGetText searches by it and
// FirstCharSetText stores it.
const QStringList& TBrDmFm::DeductionCodeNames()
{
    static const QStringList l{QStringLiteral("Y :可抵税-进货及费用"), QStringLiteral("N :不可抵税-进货及费用"),
                               QStringLiteral("F :可抵税-固定资产"), QStringLiteral("G :不可抵税-固定资产"),
                               QStringLiteral("5 :空白(销项或不可抵扣进项凭证)")};
    return l;
}

void TBrDmFm::DateFieldSetText(Field& field, const QString& text)
{
    QString parts = text;
    // An edit mask left blank, such as "    /  /  ", must count as no date, so the separators are
    // removed for this test. The text assigned below is the original one, separators included.
    parts.remove(QLatin1Char('/')).remove(QLatin1Char('-')).remove(QLatin1Char('.'));
    if (parts.trimmed().isEmpty()) {
        field.clear();
        return;
    }
    field.assignText(text);
}

QString TBrDmFm::DateFieldGetText(const Field& field)
{
    if (field.isNull())
        return QString();
    return field.asDate().toString(QStringLiteral("yyyy/MM/dd"));
}

QString TBrDmFm::DateTimeFieldGetText(const Field& field)
{
    if (field.isNull())
        return QString();
    return field.asDateTime().toString(QStringLiteral("yyyy/MM/dd hh:mm:ss"));
}

void TBrDmFm::AmountFieldSetText(Field& field, const QString& text)
{
    field.setValue(parseAmount(text, editFormatDecimals(field)));
}

QString TBrDmFm::NumberFieldGetText(const Field& field)
{
    // The number of decimals comes from the field's tag here, while AmountFieldSetText takes it
    // from the edit format. A tag of 2 gives "#,##0.00"; 0 or less gives whole numbers.
    const int d = std::max(0, field.props().tag);
    QString fmt = QStringLiteral("#,##0");
    if (d > 0)
        fmt += QLatin1Char('.') + QString(d, QLatin1Char('0'));
    return FormatFloat(fmt, field.asFloat());
}

QString TBrDmFm::OutputFormatGetText(const Field& field)
{
    // Code A has no place in the numbered list, and getFromList would show the bare letter.
    if (field.asString() == QLatin1String("A"))
        return QStringLiteral("零税率不开发票");
    return getFromList(field, OutputInvoiceFormats());
}

void TBrDmFm::OutputFormatSetText(Field& field, const QString& text)
{
    setFromList(field, text, OutputInvoiceFormats());
}

QString TBrDmFm::InputFormatGetText(const Field& field) { return getFromList(field, InputInvoiceFormats()); }

void TBrDmFm::InputFormatSetText(Field& field, const QString& text)
{
    setFromList(field, text, InputInvoiceFormats());
}

QString TBrDmFm::TaxTypeGetText(const Field& field) { return getFromList(field, TaxKindNames()); }

void TBrDmFm::TaxTypeSetText(Field& field, const QString& text) { setFromList(field, text, TaxKindNames()); }

QString TBrDmFm::DeductionGetText(const Field& field)
{
    const QString v = field.asString();
    // Must come before the loop, as at(0) may not be called on an empty text.
    if (v.isEmpty())
        return QString();
    for (const QString& s : DeductionCodeNames())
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
    // Built on the first call and shared by later callers.
    static TBrDmFm module;
    return module;
}

} // namespace qw
