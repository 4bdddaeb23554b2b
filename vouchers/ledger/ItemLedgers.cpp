/*
 * Builds two work tables of ledger rows, one by control or stock item and one by partner, and
 * computes balances from the first. Both builders load names, control flags and parameters into
 * memory, gather the openings and then the voucher lines up to a date, write them in one
 * transaction and open the table after the commit. The Item functions at the centre read the
 * finished item table through walkItemRows, which depends on the table's current order:
 * BuildItemLedger has to run first, and the order selected has to suit the call.
 */
#include "vouchers/ledger/ItemLedgers.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/LedgerPosting.h"
#include "vouchers/ledger/LedgerSources.h"

#include <QHash>

namespace qw {

namespace {

FieldDef stamp(const QString& name) { return FieldDef{name, FieldType::DateTime, 0, 0}; }
FieldDef flag(const QString& name) { return FieldDef{name, FieldType::Boolean, 0, 0}; }

// BuildItemLedger takes its insert columns from this list, in this order. A field added here
// reaches the table as an empty value until one of the row sources fills it.
QList<FieldDef> itemLedgerFields()
{
    using namespace itemrows;
    const auto text = [](const QString& n, int size) { return FieldDef{n, FieldType::String, size, 0}; };
    const auto number = [](const QString& n) { return FieldDef{n, FieldType::Float, 0, 2}; };
    return {text(kSbjNo, 12),   text(kKeyRp, 20),   text(kJrnNo, 9),     number(kItem),
            text(kDspName, 40), text(kSbjName, 24), text(kSbjAb, 70),    text(kDolNo, 3),
            stamp(kJrnDa),      number(kJramt),     number(kRate),       number(kForAmt),
            flag(kForceDc),     text(kId2Flag, 1),  number(kMcount),     number(kMprice),
            text(kRemark, 40),  number(kMonNo),     text(kUnit, 4)};
}

// The insert in BuildProjectItemLedger gives its values by position in exactly this order, so a
// field moved here has to be moved there as well.
const QStringList kPartnerFields = {
    partnerledgerrows::kSbjAb,   partnerledgerrows::kJrnNo,  partnerledgerrows::kItem,   partnerledgerrows::kPrjNo,
    partnerledgerrows::kJrnDa,   partnerledgerrows::kSbjNo,  partnerledgerrows::kDspName, partnerledgerrows::kId2Flag,
    partnerledgerrows::kDolNo,   partnerledgerrows::kJramt,  partnerledgerrows::kRate,   partnerledgerrows::kForAmt,
    partnerledgerrows::kForceDc};

QList<FieldDef> partnerLedgerFields()
{
    using namespace partnerledgerrows;
    return {TextField(kSbjAb, 10), TextField(kJrnNo, 9),    FloatField(kItem, 2),      TextField(kPrjNo, 10),
            stamp(kJrnDa),         TextField(kSbjNo, 10),   TextField(kDspName, 40),   TextField(kId2Flag, 1),
            TextField(kDolNo, 3),  FloatField(kJramt, 2),   FloatField(kRate, 2),      FloatField(kForAmt, 2),
            flag(kForceDc)};
}

// Both ends belong to the range, and an empty end leaves that side open. Keys compare as text with
// letter case: from A10 to A20, the key A2 is inside, because it sorts after A10 and before A20.
bool inKeyRange(const QString& key, const QString& first, const QString& last)
{
    return (first.isEmpty() || key.compare(first) >= 0) && (last.isEmpty() || key.compare(last) <= 0);
}

// Text that is no number counts as 0, and the sign is dropped: -12.50 gives 12.5.
double magnitudeOf(const QString& t)
{
    bool ok = false;
    const double v = t.trimmed().toDouble(&ok);
    return ok ? std::abs(v) : 0.0;
}

// A lookup of names by key; secondary indexes ignore letter case, so do the
// lookups made through them.
struct NameIndex {
    bool noCase = false;
    QHash<QString, QPair<QString, QString>> byKey;   // key -> (name, unit or code)

    void load(const std::shared_ptr<Database>& db, const QString& table, const QString& keyField,
              const QString& nameField, const QString& extraField, bool ignoreCase)
    {
        noCase = ignoreCase;
        QStringList fields{keyField, nameField};
        if (!extraField.isEmpty())
            fields << extraField;
        const ResultSet rs = Query(db, table).select(fields).orderBy(keyField).exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString k = norm(rs.text(i, keyField));
            // The first row in key order wins. When case is ignored, abc and ABC are one key and
            // the later row is passed over.
            if (!byKey.contains(k))
                byKey.insert(k, {rs.text(i, nameField), extraField.isEmpty() ? QString() : rs.text(i, extraField)});
        }
    }
    // load and find both go through this, so keys are folded alike when stored and when looked up.
    QString norm(const QString& k) const { return noCase ? k.trimmed().toUpper() : k.trimmed(); }
    // name and extra are written only on a hit. Callers rely on that: after a miss their strings
    // are still empty.
    bool find(const QString& key, QString* name, QString* extra = nullptr) const
    {
        const auto it = byKey.constFind(norm(key));
        if (it == byKey.constEnd())
            return false;
        if (name)
            *name = it->first;
        if (extra)
            *extra = it->second;
        return true;
    }
};

struct AccountInfo {
    QString name;
    QString currency;
};

// Accounts are keyed by their text just as the row gives it, without trimming or folding. An
// account not in the hash yields an empty name and currency through QHash::value.
QHash<QString, AccountInfo> loadAccounts(const std::shared_ptr<Database>& db)
{
    QHash<QString, AccountInfo> out;
    const ResultSet rs = Query(db, acsbj::kTable).select({acsbj::kSbjNo, acsbj::kSbjName, acsbj::kDolNo}).exec();
    for (int i = 0; i < rs.size(); ++i)
        out.insert(rs.text(i, acsbj::kSbjNo), {rs.text(i, acsbj::kSbjName), rs.text(i, acsbj::kDolNo)});
    return out;
}

QHash<QString, QString> loadControlFlags(const std::shared_ptr<Database>& db)
{
    QHash<QString, QString> out;
    const ResultSet rs = Query(db, acc12::kTable).select({acc12::kSbjNo, acc12::kId2Flag}).exec();
    // The flag is trimmed because it is later compared as a whole with texts such as 2 or the
    // number of a kind.
    for (int i = 0; i < rs.size(); ++i)
        out.insert(rs.text(i, acc12::kSbjNo), rs.text(i, acc12::kId2Flag).trimmed());
    return out;
}

QVariantMap loadParams(const std::shared_ptr<Database>& db)
{
    // Only one parameter row is read. Without a row the map stays empty, and every account
    // parameter taken from it is then an empty text.
    const ResultSet rs = Query(db, accpar::kTable).limit(1).exec();
    QVariantMap m;
    if (!rs.isEmpty())
        for (int c = 0; c < rs.columns().size(); ++c)
            m.insert(rs.columns()[c], rs.value(0, c));
    return m;
}

// Main accounts of the parameters: "SBJ4_" fields whole, "SBJ_" fields cut to four.
QStringList mainAccounts(const QVariantMap& params, const QStringList& fields)
{
    QStringList out;
    for (const QString& f : fields) {
        QString v = params.value(f).toString().trimmed();
        if (f.startsWith(QLatin1String("SBJ_")))
            v = v.left(4);
        // Blank parameters must not get into the list: every account starts with an empty prefix,
        // so matchesList would take them all.
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

bool matchesList(const QString& account, const QStringList& list)
{
    for (const QString& p : list)
        if (account.startsWith(p))
            return true;
    return false;
}

// Progress of a build: one step per row added; hidden again on every exit.
struct BuildProgress {
    // count also numbers the stock openings in BuildItemLedger, so it has to rise with each row
    // added.
    int count = 0;
    BuildProgress() { ShowProgress(QStringLiteral("核算项目整理中!")); }
    ~BuildProgress() { HideProgress(); }
    void step() { StepProgress(QStringLiteral("核算项目整理 %1 笔资料").arg(++count)); }
};

// Openings are dated 31 December before the current year. They thus count in a balance before any
// day of the year, while yearSide can leave them out by date.
QDateTime openingDate() { return QDate(CurrentYear - 1, 12, 31).startOfDay(); }

// The name of a control item (kinds 2 to 4), else the key.
QString controlItemName(const QString& flag, const QString& key, const NameIndex& cus, const NameIndex& vdr,
                        const NameIndex& emp)
{
    // Any other flag has no master to look in, and the key itself is returned, as it is for an
    // unknown item or one whose name is blank.
    const NameIndex* idx = flag == QLatin1String("2") ? &cus : flag == QLatin1String("3") ? &vdr
                         : flag == QLatin1String("4") ? &emp : nullptr;
    QString name;
    if (idx && idx->find(key, &name) && !name.trimmed().isEmpty())
        return name;
    return key;
}

} // namespace

// Rows come from up to three sources: opening control items, stock openings from the two item
// tables, and voucher lines dated up to and including date. kind decides which of them take part
// and which account lists are loaded. The filter goes into each query that runs, so its fields
// have to exist in all the sources the kind reads.
void BuildItemLedger(Table& table, int kind, const QString& firstKey, const Cond& filter, const QString& lastKey,
                     const QDate& date)
{
    // The extra index by account and date puts all rows of an account in date order whatever their
    // key, as walkItemRows needs when it is called without a key.
    PrepareWorkTable(table, itemrows::kTable, itemLedgerFields(),
                     {itemrows::kSbjNo, itemrows::kKeyRp, itemrows::kJrnNo, itemrows::kItem},
                     {IndexDef{itemrows::kDateIndex, {itemrows::kSbjNo, itemrows::kJrnDa}, true, false}});
    const bool controlKinds = kind == IlCustomers || kind == IlVendors || kind == IlEmployees || kind == IlAllItems
                           || kind == IlControlItems;
    const bool stockOpenings = kind == IlMaterials || kind == IlProducts || kind == IlAllStock
                            || kind == IlAllStockWithQty;
    // IlAllItems is the one kind that gathers control items and stock lines together, and it does
    // so without the stock openings.
    const bool stockLines = stockOpenings || kind == IlAllItems;
    const bool productAccounts = kind == IlProducts || kind == IlAllItems || kind == IlAllStock
                              || kind == IlAllStockWithQty;
    const bool materialAccounts = kind == IlMaterials || kind == IlAllItems || kind == IlAllStock
                               || kind == IlAllStockWithQty;

    const auto db = ledger::YearDbOf(0);
    // Rows are written through the database the table is attached to; the temporary database
    // serves a table that has none.
    const auto work = table.databasePtr() ? table.databasePtr() : TempDatabase().get();
    NameIndex cus, vdr, emp, prd, mat;
    cus.load(db, ivcus::kTable, ivcus::kCusAb, ivcus::kCusName, QString(), true);
    vdr.load(db, ivvdr::kTable, ivvdr::kVdrAb, ivvdr::kVdrName, QString(), true);
    // Employees are looked up by name, and the name is also what comes back, in the master's
    // spelling.
    emp.load(db, cpbemp::kTable, cpbemp::kEmpName, cpbemp::kEmpName, QString(), true);
    prd.load(db, acprd::kTable, acprd::kPrdNo, acprd::kDesp1, acprd::kUnit, false);
    mat.load(db, acmat::kTable, acmat::kMatNo, acmat::kDesp1, acmat::kUnit, false);
    const QHash<QString, QString> control = loadControlFlags(db);
    const QHash<QString, AccountInfo> accounts = loadAccounts(db);
    const QVariantMap params = loadParams(db);
    // A list the kind does not need stays empty and then matches no account, so the line loop
    // needs no further test of the kind.
    const QStringList productList =
        productAccounts ? mainAccounts(params, {accpar::kSbj45201, accpar::kSbj45203, accpar::kSbj45204,
                                                accpar::kSbj44101, accpar::kSbj44102, accpar::kSbj44104,
                                                accpar::kSbj41221, accpar::kSbj1200, accpar::kSbj1299,
                                                accpar::kSbj1288})
                        : QStringList();
    const QStringList materialList =
        materialAccounts ? mainAccounts(params, {accpar::kSbj45301, accpar::kSbj45303, accpar::kSbj45304,
                                                 accpar::kSbj41301, accpar::kSbj1399, accpar::kSbj1388})
                         : QStringList();

    QStringList columns;
    for (const FieldDef& f : itemLedgerFields())
        columns << f.name;
    BuildProgress progress;
    BulkInsert out(work, itemrows::kTable, columns);
    Transaction tx(work);
    // The row is taken by value because account name and currency are added to it here, for all
    // three sources alike. Values are then laid out in the order of columns; a field the source
    // did not set goes in as an invalid QVariant.
    auto add = [&](QVariantMap r) {
        const AccountInfo acc = accounts.value(r.value(itemrows::kSbjNo).toString());
        r.insert(itemrows::kSbjName, acc.name);
        r.insert(itemrows::kDolNo, acc.currency);
        QVariantList values;
        for (const QString& f : columns)
            values << r.value(f);
        out.insert(values);
        progress.step();
    };
    auto isControl = [&](const QString& account, QString* flagOut) {
        const auto it = control.constFind(account);
        // Flags are compared as text: a blank one and 1 are not control items, 2 and above are.
        // The caller's flag is written only when the answer is true.
        if (it == control.constEnd() || it->compare(QLatin1String("1")) <= 0)
            return false;
        *flagOut = *it;
        return true;
    };

    if (controlKinds) {
        const ResultSet rs = Query(db, lyc12::kTable).where(filter).orderBy(lyc12::kSbjNo).exec();
        for (int i = 0; i < rs.size(); ++i) {
            QString flagText;
            const QString account = rs.text(i, lyc12::kSbjNo);
            if (!isControl(account, &flagText))
                continue;
            const QString dsp = rs.text(i, lyc12::kDspName);
            // The first 8 positions of the description hold the item's key; both the range test
            // and the name lookup use it trimmed.
            const QString key = DbcsLeft(dsp, 8).trimmed();
            if (!inKeyRange(key, firstKey, lastKey))
                continue;
            add({{itemrows::kSbjNo, account}, {itemrows::kKeyRp, key}, {itemrows::kJrnNo, rs.value(i, lyc12::kJrnNo)},
                 {itemrows::kItem, rs.value(i, lyc12::kItem)}, {itemrows::kDspName, dsp},
                 {itemrows::kSbjAb, controlItemName(flagText, key, cus, vdr, emp)}, {itemrows::kJrnDa, openingDate()},
                 {itemrows::kJramt, rs.value(i, lyc12::kJramt)}, {itemrows::kRate, rs.value(i, lyc12::kRate)},
                 {itemrows::kForAmt, rs.value(i, lyc12::kForAmt)}, {itemrows::kForceDc, rs.value(i, lyc12::kForceDc)},
                 {itemrows::kId2Flag, flagText}, {itemrows::kMonNo, 0}});
        }
    }

    if (stockOpenings) {
        // The two item tables name their other fields alike.
        const struct {
            const QString& table;
            const QString& key;
            const char* flag;
        } sources[] = {{acprd::kTable, acprd::kPrdNo, "6"}, {acmat::kTable, acmat::kMatNo, "5"}};
        for (const auto& src : sources) {
            const ResultSet rs = Query(db, src.table).where(filter).orderBy(src.key).exec();
            for (int i = 0; i < rs.size(); ++i) {
                const QString account = rs.text(i, acprd::kSbjNo);
                // The ledger is arranged by account, so an item without one has no place in it.
                if (account.trimmed().isEmpty())
                    continue;
                const QString number = rs.text(i, src.key);
                if (!inKeyRange(number.trimmed(), firstKey, lastKey))
                    continue;
                // These openings have no voucher number, and their item is 0 throughout, so a
                // running number keeps the rows apart: after 41 rows the next one gets 000000042.
                QVariantMap r{{itemrows::kSbjNo, account}, {itemrows::kKeyRp, number},
                              {itemrows::kJrnNo, QStringLiteral("%1").arg(progress.count + 1, 9, 10, QLatin1Char('0'))},
                              {itemrows::kItem, 0}, {itemrows::kSbjAb, rs.value(i, acprd::kDesp1)},
                              {itemrows::kJrnDa, openingDate()}, {itemrows::kId2Flag, QString::fromLatin1(src.flag)},
                              {itemrows::kUnit, rs.value(i, acprd::kUnit)}, {itemrows::kMonNo, 0}};
                // Only this kind carries opening figures; for the others the row just introduces
                // the item. Quantity and price are stored without sign, since the readers take the
                // direction from the sign of JRAMT.
                if (kind == IlAllStockWithQty) {
                    r.insert(itemrows::kMcount, std::abs(rs.number(i, acprd::kBegQty)));
                    r.insert(itemrows::kJramt, rs.number(i, acprd::kBegAmt));
                    r.insert(itemrows::kMprice, std::abs(rs.number(i, acprd::kInprc)));
                }
                add(r);
            }
        }
    }

    if (controlKinds || stockLines) {
        Cond lineScope = filter && Cond::le(QStringLiteral("ACJRM.JRN_DA"), date);
        // Stock alone reads only the lines of the stock main accounts (an index), not the year.
        if (!controlKinds) {
            QVariantList mains;
            // The lines can be narrowed by SBJ4_NO only while every prefix has exactly four
            // characters. With one of another length an equality test would lose lines that
            // matchesList accepts, so the query then stays wide and the loop below does the
            // sorting out.
            bool whole = true;
            for (const QString& p : productList + materialList) {
                whole = whole && p.size() == 4;
                mains << p;
            }
            if (whole)
                lineScope &= Cond::in(QStringLiteral("ACJRM.SBJ4_NO"), mains);
        }
        const ResultSet rs = Query(db, acjrm::kTable)
                                 .select({QStringLiteral("ACJRM.SBJ_NO"), QStringLiteral("ACJRM.JRN_NO"),
                                          QStringLiteral("ACJRM.ITEM"), QStringLiteral("ACJRM.DSP_NAME"),
                                          QStringLiteral("ACJRM.REMARK"), QStringLiteral("ACJRM.JRN_DA"),
                                          QStringLiteral("ACJRM.JRAMT"), QStringLiteral("ACJRM.RATE"),
                                          QStringLiteral("ACJRM.FOR_AMT"), QStringLiteral("ACJRM.FORCE_DC"),
                                          QStringLiteral("ACJRN.MON_NO")})
                                 .join(acjrn::kTable, acjrm::kJrnNo, acjrn::kJrnNo, true)
                                 .where(lineScope)
                                 .orderBy(QStringLiteral("ACJRM.SBJ4_NO"))
                                 .orderBy(QStringLiteral("ACJRM.JRN_DA"))
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString account = rs.text(i, acjrm::kSbjNo);
            const QString dsp = rs.text(i, acjrm::kDspName);
            // These fields are common to control and stock lines; key, name, flag and, for stock,
            // the quantities follow once it is known which of the two the line is.
            QVariantMap r{{itemrows::kSbjNo, account}, {itemrows::kJrnNo, rs.value(i, acjrm::kJrnNo)},
                          {itemrows::kItem, rs.value(i, acjrm::kItem)}, {itemrows::kDspName, dsp},
                          {itemrows::kRemark, rs.value(i, acjrm::kRemark)},
                          {itemrows::kJrnDa, rs.value(i, acjrm::kJrnDa)}, {itemrows::kJramt, rs.value(i, acjrm::kJramt)},
                          {itemrows::kRate, rs.value(i, acjrm::kRate)}, {itemrows::kForAmt, rs.value(i, acjrm::kForAmt)},
                          {itemrows::kForceDc, rs.value(i, acjrm::kForceDc)},
                          {itemrows::kMonNo, rs.number(i, acjrn::kMonNo)}};
            QString flagText;
            if (controlKinds && isControl(account, &flagText)) {
                const QString key = DbcsLeft(dsp, 8).trimmed();
                // A control line outside the range is dropped for good and not tried as a stock
                // line.
                if (!inKeyRange(key, firstKey, lastKey))
                    continue;
                r.insert(itemrows::kKeyRp, key);
                r.insert(itemrows::kSbjAb, controlItemName(flagText, key, cus, vdr, emp));
                r.insert(itemrows::kId2Flag, flagText);
                add(r);
                continue;   // a line is gathered once, as a control item first
            }
            if (!stockLines)
                continue;
            // The product list is asked first, so an account that fits both lists counts as a
            // product.
            const bool product = matchesList(account, productList);
            if (!product && !matchesList(account, materialList))
                continue;
            // A stock line packs three values into its 40 positions: the item number in 1 to 18,
            // the quantity in 19 to 28 and the price in 29 to 40.
            const QString key = DbcsLeft(dsp, 18).trimmed();
            if (!inKeyRange(key, firstKey, lastKey))
                continue;
            QString name, unit;
            const NameIndex& master = product ? prd : mat;
            // Unknown items keep their key as name, the flag of their account's list and no unit.
            if (!master.find(key, &name, &unit) || name.trimmed().isEmpty()) {
                name = key;
                // find may have hit an item with a blank name and already filled the unit, so it
                // is cleared here.
                unit.clear();
            }
            r.insert(itemrows::kKeyRp, key);
            r.insert(itemrows::kSbjAb, name);
            r.insert(itemrows::kId2Flag, product ? QStringLiteral("6") : QStringLiteral("5"));
            r.insert(itemrows::kUnit, unit);
            r.insert(itemrows::kMcount, magnitudeOf(DbcsMid(dsp, 19, 10)));
            r.insert(itemrows::kMprice, magnitudeOf(DbcsMid(dsp, 29, 12)));
            add(r);
        }
    }
    tx.commit();
    table.setIndexName(QString());
    table.open();
}

namespace {

// Walks the rows of account (and key) dated before `date`, in the table's order.
template <typename Fn>
void walkItemRows(Table& t, const QString& account, const QString& key, const QDate& date, Fn fn)
{
    // The current order of the table has to begin with the account, and with the key after it when
    // one is given. The search lands on the first matching row or, if there is none, on a later
    // one, which the tests in the loop then turn away.
    if (key.isEmpty())
        t.findNearest({account});
    else
        t.findNearest({account, key});
    for (; !t.eof() && t.hasRecord(); t.next()) {
        const QString a = t.field(itemrows::kSbjNo).asString();
        // The end of the account is tested without regard to case, but only rows in the exact
        // spelling reach fn. Rows of another spelling in between are passed over and do not end
        // the walk.
        if (a.compare(account, Qt::CaseInsensitive) != 0)
            break;
        if (!key.isEmpty() && t.field(itemrows::kKeyRp).asString() != key)
            break;
        // The walk stops at the first row not before date, so within the account, or account and
        // key, the rows have to stand in date order; an earlier one further down would not be
        // reached.
        if (t.field(itemrows::kJrnDa).asDate() >= date)
            break;
        if (a == account)
            fn(t);
    }
}

struct RowValues {
    // qty carries no sign of its own; its direction follows from the sign of amount and from red.
    double amount, foreign, qty;
    bool red;
    QDate date;
};

RowValues rowValues(Table& t)
{
    return {t.field(itemrows::kJramt).asFloat(), t.field(itemrows::kForAmt).asFloat(),
            t.field(itemrows::kMcount).asFloat(), t.field(itemrows::kForceDc).asBoolean(),
            t.field(itemrows::kJrnDa).asDate()};
}

// The side sums of ItemYearAmount and ItemYearQty; `second` picks the foreign amount or the quantity.
double yearSide(Table& table, const QString& account, const QString& key, int side, const QDate& date,
                double& second, bool quantity)
{
    double amount = 0;
    second = 0;
    const QDate yearStart(CurrentYear, 1, 1);
    walkItemRows(table, account, key, date, [&](Table& t) {
        const RowValues v = rowValues(t);
        // The opening rows fall out here, which leaves the movements of the current year.
        if (v.date < yearStart)
            return;
        const bool debit = v.amount >= 0;
        // Side 1 is the debit here and any other value the credit, unlike the 0 and 1 of
        // BalanceQueries.h. The sign of the amount alone decides, so a red line stays on its side,
        // and an amount of 0 counts as debit.
        if ((side == 1) != debit)
            return;
        // Credit amounts are negative; turning them round lets an ordinary credit add to the sum
        // of its side.
        const double sign = side == 1 ? 1.0 : -1.0;
        amount += sign * LineEffect(v.amount, v.red);
        // The quantity is already a magnitude within the chosen side, so only red reverses it: a
        // red line of 3 pieces takes 3 off.
        if (quantity)
            second += v.red ? -v.qty : v.qty;
        else
            second += sign * LineEffect(v.foreign, v.red);
    });
    return amount;
}

} // namespace

// Opening rows are included and rows dated on date itself are not. foreign is set to 0 before the
// walk, so nothing the caller left in it counts.
double ItemBalanceBefore(Table& table, const QString& account, const QString& key, const QDate& date,
                         double& foreign)
{
    double amount = 0;
    foreign = 0;
    walkItemRows(table, account, key, date, [&](Table& t) {
        const RowValues v = rowValues(t);
        amount += LineEffect(v.amount, v.red);
        foreign += LineEffect(v.foreign, v.red);
    });
    return amount;
}

double ItemYearAmount(Table& table, const QString& account, const QString& key, int side, const QDate& date,
                      double& foreign)
{
    // The foreign amount is the second sum here; ItemYearQty gets the quantity from the same walk.
    return yearSide(table, account, key, side, date, foreign, false);
}

double ItemQtyBefore(Table& table, const QString& account, const QString& key, const QDate& date, double& qty)
{
    double amount = 0;
    qty = 0;
    walkItemRows(table, account, key, date, [&](Table& t) {
        const RowValues v = rowValues(t);
        amount += LineEffect(v.amount, v.red);
        // The quantity takes the direction of the amount, and red turns it round. With an amount
        // of -300 and 5 pieces the line counts as -5, or as +5 when it is red.
        const double q = v.amount >= 0 ? v.qty : -v.qty;
        qty += v.red ? -q : q;
    });
    return amount;
}

double ItemYearQty(Table& table, const QString& account, const QString& key, int side, const QDate& date,
                   double& qty)
{
    return yearSide(table, account, key, side, date, qty, true);
}

// Kinds 2, 3 and 4 stand for customers, vendors and employees and choose the master that gives the
// partner code. The rows come from the opening items, then for kinds 2 and 3 from the opening
// bills, and last from the voucher lines up to and including date.
void BuildProjectItemLedger(Table& table, const QString& firstKey, const QString& lastKey, const Cond& filter,
                            const QDate& date, int kind)
{
    PrepareWorkTable(table, partnerledgerrows::kTable, partnerLedgerFields(),
                     {partnerledgerrows::kSbjAb, partnerledgerrows::kJrnNo, partnerledgerrows::kItem});
    const auto db = ledger::YearDbOf(0);
    const auto work = table.databasePtr() ? table.databasePtr() : TempDatabase().get();

    NameIndex partners;
    if (kind == 2)
        partners.load(db, ivcus::kTable, ivcus::kCusAb, ivcus::kCusNo, QString(), true);
    else if (kind == 3)
        partners.load(db, ivvdr::kTable, ivvdr::kVdrAb, ivvdr::kVdrNo, QString(), true);
    else if (kind == 4)
        partners.load(db, cpbemp::kTable, cpbemp::kEmpName, cpbemp::kEmpNo, QString(), true);
    const QVariantMap params = loadParams(db);
    // Only the four-character main account is kept, because the accounts of the rows are cut to
    // the same length before they are compared.
    const QString receivable = params.value(accpar::kSbj1144).toString().trimmed().left(4);
    const QString payable = params.value(accpar::kSbj2143).toString().trimmed().left(4);
    const QHash<QString, AccountInfo> accounts = loadAccounts(db);
    QSet<QString> collected;
    {
        // The accounts of this kind are those whose control flag is exactly its number.
        const QHash<QString, QString> control = loadControlFlags(db);
        for (auto it = control.cbegin(); it != control.cend(); ++it)
            if (it.value() == QString::number(kind))
                collected.insert(it.key());
    }
    const QString flagText = QString::number(kind);

    BuildProgress progress;
    BulkInsert out(work, partnerledgerrows::kTable, kPartnerFields);
    Transaction tx(work);
    // The opening items, the opening bills and the lines name their amount fields alike.
    auto add = [&](const QString& abbr, const QString& account, const QVariant& jrnNo, const QVariant& item,
                   const QString& dsp, const QVariant& day, const ResultSet& rs, int i) {
        // An unknown partner keeps an empty code; the row is written all the same.
        QString code;
        partners.find(abbr, &code);
        // The values follow the order of kPartnerFields. The amounts are read from row i of the
        // caller's own result set, so rs and i belong together.
        out.insert({abbr, jrnNo, item, code, day, account, dsp, flagText, accounts.value(account).currency,
                    rs.value(i, acjrm::kJramt), rs.value(i, acjrm::kRate), rs.value(i, acjrm::kForAmt),
                    rs.value(i, acjrm::kForceDc)});
        progress.step();
    };
    const QDateTime opening = openingDate();

    {
        const ResultSet rs = Query(db, lyc12::kTable).where(filter).orderBy(lyc12::kSbjNo).exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString account = rs.text(i, lyc12::kSbjNo);
            const QString main = account.left(4);
            // Receivable and payable accounts are passed over whatever the kind, since kinds 2 and
            // 3 read their openings from the bill tables below and would otherwise take them from
            // two places.
            if (!collected.contains(account) || main == receivable || main == payable)
                continue;
            const QString dsp = rs.text(i, lyc12::kDspName);
            const QString abbr = DbcsLeft(dsp, 8).trimmed();
            if (!inKeyRange(abbr, firstKey, lastKey))
                continue;
            add(abbr, account, rs.value(i, lyc12::kJrnNo), rs.value(i, lyc12::kItem), DbcsMid(dsp, 9, 32).trimmed(),
                opening, rs, i);
        }
    }
    if (kind == 2 || kind == 3) {
        const QString main = kind == 2 ? receivable : payable;
        // The opening receivables and payables share one layout.
        const ResultSet rs = Query(db, kind == 2 ? acrec::kTable : acpay::kTable)
                                 .where(filter).orderBy(acrec::kSbjAb).exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString account = rs.text(i, acrec::kSbjNo);
            const QString abbr = rs.text(i, acrec::kSbjAb).trimmed();
            // Without a main account in the parameters no opening bill is taken.
            if (main.isEmpty() || account.left(4) != main || !inKeyRange(abbr, firstKey, lastKey))
                continue;
            // These rows have a partner field of their own, so the text comes whole from R16 and
            // is not cut out of a description.
            add(abbr, account, rs.value(i, acrec::kJrnNo), rs.value(i, acrec::kItem),
                rs.text(i, acrec::kR16).trimmed(), opening, rs, i);
        }
    }
    {
        const ResultSet rs = Query(db, acjrm::kTable)
                                 .where(filter && Cond::le(acjrm::kJrnDa, date))
                                 .orderBy(acjrm::kSbj4No)
                                 .orderBy(acjrm::kJrnDa)
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString account = rs.text(i, acjrm::kSbjNo);
            const QString main = account.left(4);
            // A line counts through its account's control flag or through the main account of the
            // kind. With 1131 as receivable, kind 2 also takes the lines of 113101 when that
            // account has no flag 2. The tests for empty keep a blank parameter from matching a
            // blank account.
            const bool counts = collected.contains(account) || (kind == 2 && !receivable.isEmpty() && main == receivable)
                             || (kind == 3 && !payable.isEmpty() && main == payable);
            if (!counts)
                continue;
            const QString dsp = rs.text(i, acjrm::kDspName);
            const QString abbr = DbcsLeft(dsp, 8).trimmed();
            if (!inKeyRange(abbr, firstKey, lastKey))
                continue;
            // Positions 1 to 8 went into the partner's key, so the text kept is the remaining 32.
            add(abbr, account, rs.value(i, acjrm::kJrnNo), rs.value(i, acjrm::kItem), DbcsMid(dsp, 9, 32).trimmed(),
                rs.value(i, acjrm::kJrnDa), rs, i);
        }
    }
    // The table is opened only after the commit, when the rows of all sources are in place.
    tx.commit();
    table.setIndexName(QString());
    table.open();
}

} // namespace qw
