/*
 * Copies invoices from the open company's database into another company's database of the same
 * year. Both copy functions check and open the target, select the source rows and hand them one by
 * one to put(), which inserts, overwrites or skips by key and tells whether it wrote. The counts
 * returned are therefore records written, not records read. The writes of a run are committed
 * together after its last row.
 */
#include "tax/TaxTransfer.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/AppErrors.h"
#include "frame/session/CompanyYear.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

namespace {

QVariantMap rowAt(const ResultSet& rs, int i)
{
    QVariantMap m;
    for (int c = 0; c < rs.columns().size(); ++c)
        m.insert(rs.columns()[c], rs.value(i, c));
    return m;
}

// Source fields the target has, by name.
QVariantMap sharedFields(const QVariantMap& row, const TableDef& target)
{
    QVariantMap out;
    // A column the target does not have is dropped, and AutoInc fields stay out so that a source
    // row number is never written into the target. The result uses the target's own spelling of
    // the field name.
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (const FieldDef* f = target.field(it.key()); f && f->type != FieldType::AutoInc)
            out.insert(f->name, it.value());
    return out;
}

// Takes the key values from the complete source row, not from the reduced one that sharedFields
// returns. All key fields must match.
Cond keyOf(const QVariantMap& row, const QStringList& keyFields)
{
    Cond c;
    for (const QString& k : keyFields)
        c &= Cond::eq(k, row.value(k));
    return c;
}

// Writes one record into the target: true when it was written.
bool put(const std::shared_ptr<Database>& target, const QString& table, const QVariantMap& row,
         const QStringList& keyFields, bool overwrite)
{
    const TableDef& def = target->tableDef(table);
    const QVariantMap values = sharedFields(row, def);
    const Cond key = keyOf(row, keyFields);
    if (Query(target, table).where(key).exists()) {
        if (!overwrite)
            return false;
        Update u(target, table);
        // Key fields are left out of the update: the condition has just matched them, so they
        // already hold these values.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (!keyFields.contains(it.key()))
                u.set(it.key(), it.value());
        u.where(key).exec();
        return true;
    }
    InsertRow(target, table, values);
    return true;
}

// The check throws before anything is opened, so a refused target is never touched by a copy.
std::shared_ptr<Database> openTarget(const TaxCopyTarget& t)
{
    CheckTaxCopyTarget(t);
    return Database::open(YearDataDir(t.dbDir, CurrentYear));
}

} // namespace

TaxCopyTarget TaxCopyCompany(const QString& companyNo)
{
    const ResultSet rs = Query(Database::open(DataRootDir), company::kTable)
                             .where(Cond::eq(company::kCmpNo, companyNo.trimmed()))
                             .exec();
    // The empty result has no company number, which CheckTaxCopyTarget refuses, so an unknown
    // company cannot become a target.
    if (rs.isEmpty())
        return {};
    return {rs.text(0, company::kCmpNo).trimmed(), CompanyFolderName(rs.text(0, company::kDbDir))};
}

void CheckTaxCopyTarget(const TaxCopyTarget& t)
{
    if (t.companyNo.trimmed().isEmpty() || t.companyNo.trimmed() == CurrentCompanyNo.trimmed())
        throw EAppErr(QStringLiteral("传输公司不能为当前公司!"));
    bool there = false;
    try {
        // A database error while probing the folder leaves there false, so an unreadable folder
        // gives the same message as a missing year.
        there = !t.dbDir.trimmed().isEmpty() && Database::folderHasDatabase(YearDataDir(t.dbDir, CurrentYear));
    } catch (const EDbError&) {
    }
    if (!there)
        throw EAppErr(QStringLiteral("传输公司没有 %1 年度之资料, 无法传输!").arg(CurrentYear));
}

TaxCopyCount CopyOutputInvoices(const TaxCopyTarget& target, const QString& firstNo, const QString& lastNo,
                                bool overwrite, const TaxCopyProgress& progress)
{
    const auto source = DataDatabase().get();
    const auto to = openTarget(target);
    TaxCopyCount n;
    const QString first = firstNo.trimmed();
    const QString last = lastNo.trimmed();
    // The comparison is by characters, not by value: from "AB9" to "AB10" counts as reversed,
    // because '9' sorts after '1', and nothing is copied. The target has already been checked by
    // then, so a bad one is reported even for such a range.
    if (first > last)
        return n;
    const QStringList invoiceKey{taxou::kTaxNo, taxou::kFormat, taxou::kTaxDa};
    const QStringList zeroKey{tax00::kFormat, tax00::kTaxNo};   // the invoice names them alike
    const ResultSet rs = Query(source, taxou::kTable)
                             .where(Cond::ge(taxou::kTaxNo, first) && Cond::le(taxou::kTaxNo, last))
                             .orderBy(taxou::kTaxNo)
                             .orderBy(taxou::kFormat)
                             .orderBy(taxou::kTaxDa)
                             .exec();
    Transaction tx(to);
    for (int i = 0; i < rs.size(); ++i) {
        // The whole source row is kept, as put() needs its key fields and the zero-rate lookup
        // below needs the format and number.
        const QVariantMap row = rowAt(rs, i);
        if (progress)
            progress(row.value(taxou::kTaxNo).toString());
        if (put(to, taxou::kTable, row, invoiceKey, overwrite))
            ++n.invoices;
        // The zero-rate row goes along whether or not its invoice was written.
        const ResultSet z = Query(source, tax00::kTable).where(keyOf(row, zeroKey)).exec();
        // An invoice without a zero-rate row simply adds nothing here. The two counts are
        // independent: an invoice skipped as existing can still bring a new zero-rate row.
        if (!z.isEmpty() && put(to, tax00::kTable, rowAt(z, 0), zeroKey, overwrite))
            ++n.zeroRate;
    }
    tx.commit();
    return n;
}

int CopyInputInvoices(const TaxCopyTarget& target, const QString& department, bool overwrite,
                      const TaxCopyProgress& progress)
{
    const auto source = DataDatabase().get();
    const auto to = openTarget(target);
    const QString dept = department.trimmed();
    const QStringList invoiceKey{taxin::kTaxNo, taxin::kFormat, taxin::kTaxDa};
    const ResultSet rs = Query(source, taxin::kTable)
                             .where(dept.isEmpty() ? Cond::isEmpty(taxin::kDepNo)
                                                   : Cond::eq(taxin::kDepNo, dept))
                             .orderBy(taxin::kTaxNo)
                             .orderBy(taxin::kFormat)
                             .orderBy(taxin::kTaxDa)
                             .exec();
    int n = 0;
    Transaction tx(to);
    for (int i = 0; i < rs.size(); ++i) {
        const QVariantMap row = rowAt(rs, i);
        // Called before the write, so the number is also reported for an invoice that is then
        // skipped.
        if (progress)
            progress(row.value(taxin::kTaxNo).toString());
        if (put(to, taxin::kTable, row, invoiceKey, overwrite))
            ++n;
    }
    tx.commit();
    return n;
}

} // namespace qw
