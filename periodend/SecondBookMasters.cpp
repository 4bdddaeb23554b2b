/*
 * Brings B's master tables up to date from A, one table at a time: rows B lacks are inserted, rows
 * that differ are updated, and rows found only in B are left alone. syncAll walks the list of
 * SecondBookTables and sends each table to syncTable, except AMATM, which has its own method
 * because its rows depend on the project in both books. Each table is one transaction on B with an
 * inner one per row, so a refused row is logged and counted while the others are kept. Marks in A
 * are written after B has committed. SyncMasterTables wraps the run with the search for B, the
 * progress display and the closing message.
 */
#include "periodend/SecondBookMasters.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTax.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/data/Query.h"
#include "frame/session/SystemLogs.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "periodend/SecondBook.h"

#include <cmath>

namespace qw {

namespace {

// The copied mark of whichever table is copied: the tables that have it name it so.
const QString kMarkField = QStringLiteral("B_FLAG");

// The dates of a row, one of which must lie in the range for it to be copied.
QStringList rangeDates(const QString& table)
{
    // Tables not named here give an empty list, which means no date limit. LYC12 is also absent,
    // because its date is part of the voucher number and rowInRange reads it there.
    if (table == ckrec::kTable)
        return {ckrec::kRec0Da, ckrec::kRec1Da, ckrec::kRec2Da, ckrec::kRec3Da, ckrec::kRec4Da};
    if (table == ckpay::kTable)
        return {ckpay::kPay0Da, ckpay::kPay1Da, ckpay::kPay3Da};
    if (table == acfio::kTable)
        return {acfio::kFioDa};
    if (table == taxin::kTable)
        return {taxin::kTaxDa};
    if (table == taxou::kTable)
        return {taxou::kTaxDa};
    return {};
}

bool sameValue(const FieldDef& f, const QVariant& a, const QVariant& b)
{
    if (isNumericType(f.type))
        return std::abs(a.toDouble() - b.toDouble()) < 1e-9;
    if (f.type == FieldType::Boolean)
        return a.toBool() == b.toBool();
    if (isDateType(f.type))
        return a.toDateTime() == b.toDateTime() && a.isNull() == b.isNull();
    return a.toString() == b.toString();
}

// Built from A's row and used on both sides: to find the row in B and later to mark it in A.
Cond keyOf(const QStringList& key, const QVariantMap& row)
{
    Cond c;
    for (const QString& k : key)
        c &= Cond::eq(k, row.value(k));
    return c;
}

QVariantMap rowOf(const ResultSet& rs, int i)
{
    QVariantMap row;
    for (int c = 0; c < rs.columns().size(); ++c)
        row.insert(rs.columns()[c], rs.value(i, c));
    return row;
}

// Shown to the user when A lacks the table; a table missing in B goes to the error log instead.
void missingTable(const QString& table) { ShowMsg(QStringLiteral("查无档案 %1.DB").arg(table), 2); }

} // namespace

// Each entry gives the table, how many leading columns to copy (0 for all of them) and whether A's
// rows are marked. ACPRD with 3 copies its first three columns. The order is the order of the run:
// ACPRJ must stay before AMATM, since materials of a project B does not hold yet are passed over.
// AMATM's count is not read from here; syncProjectMaterials has its own.
const std::vector<SecondBookTable>& SecondBookTables()
{
    static const std::vector<SecondBookTable> list{
        {"ACDSP", 0, false},  {"DEPART", 0, false}, {"ACPRJ", 19, false}, {"APRJM", 0, false},
        {"APREM", 0, false},  {"CPBEMP", 0, false}, {"IVCUS", 0, false},  {"IVVDR", 0, false},
        {"ACPRD", 3, false},  {"ACMAT", 3, false},  {"AMATM", 6, false},  {"CKREC", 0, false},
        {"CKREM", 0, true},   {"CKPAY", 0, false},  {"CKPAM", 0, true},   {"FXCLA", 0, false},
        {"FXFIX", 0, false},  {"ACDOL", 0, false},  {"ACFOR", 0, false},  {"ACFIO", 0, true},
        {"ACC12", 0, false},  {"LYC12", 0, true},   {"CSTTBL", 0, false}, {"FINTBL", 0, false},
        {"CFLTBL", 0, false}, {"TAXIN", 0, false},  {"TAXOU", 0, false},  {"TAX40", 0, false},
        {"ACSBJ", 5, false},  {"ACMID", 0, false},
    };
    return list;
}

SecondBookMasters::SecondBookMasters(std::shared_ptr<Database> bookA, std::shared_ptr<Database> bookB,
                                     const QDate& from, const QDate& to)
    : m_a(std::move(bookA)), m_b(std::move(bookB)), m_from(from), m_to(to)
{
}

bool SecondBookMasters::rowInRange(const QString& table, const QVariantMap& row) const
{
    // A number whose first six characters give no valid date puts the row outside every range.
    if (table == lyc12::kTable) {
        // The date is the one the voucher number begins with.
        const QDate d = ParseDateByLength(row.value(lyc12::kJrnNo).toString().left(6), false);
        return d.isValid() && d >= m_from && d <= m_to;
    }
    const QStringList dates = rangeDates(table);
    if (dates.isEmpty())
        return true;
    // One date inside the range is enough, both ends included: a CKREC row with four old dates and
    // one in the period is copied.
    for (const QString& f : dates) {
        const QDate d = row.value(f).toDate();
        if (d.isValid() && d >= m_from && d <= m_to)
            return true;
    }
    return false;
}

// Plans the columns and the key from both table definitions, then compares row by row and writes
// only differences. `refused` counts rows B would not take, or 1 when B lacks the table; a table
// missing in A gives zero counts.
MasterSyncResult SecondBookMasters::syncTable(const QString& table, int fieldCount, bool mark)
{
    MasterSyncResult out;
    if (!m_a->hasTable(table)) {
        missingTable(table);
        return out;
    }
    if (!m_b->hasTable(table)) {
        LogError(QStringLiteral("Ｂ帐查无档案 %1.DB").arg(table));
        ++out.refused;
        return out;
    }
    const TableDef& ad = m_a->tableDef(table);
    const TableDef& bd = m_b->tableDef(table);
    // Limited to the columns A really has: a count of 19 on a table of 15 columns gives 15.
    const int n = fieldCount <= 0 ? int(ad.fields.size()) : std::min(fieldCount, int(ad.fields.size()));
    QList<const FieldDef*> copied;   // the first n fields that B has, autoincrement fields left to B
    for (int i = 0; i < n; ++i) {
        const FieldDef& f = ad.fields[i];
        // B's own mark stays: a second run finds the row unchanged.
        if (f.type != FieldType::AutoInc && bd.hasField(f.name) && !(mark && f.name == kMarkField))
            copied << &f;
    }
    // Without a primary key all copied columns together serve as the key. A row that differs in
    // any of them is then not found in B and is inserted as a new one.
    QStringList key = ad.primaryKey;
    if (key.isEmpty())
        for (const FieldDef* f : copied)
            key << f->name;
    // The writer field may lie beyond the first n columns, so it is handed over separately when a
    // row is inserted. An update touches it only if it is among the copied columns.
    const bool hasUser = bd.hasField(RowWriterField) && ad.hasField(RowWriterField);
    // When marks are off, B_FLAG is copied like any other column.
    const bool marks = mark && ad.hasField(kMarkField);

    Query q(m_a, table);
    {
        const QStringList dates = rangeDates(table);
        if (!dates.isEmpty()) {
            // The dates are joined by "or", matching rowInRange, so the database already leaves
            // out most rows that would be dropped later.
            Cond range = Cond::between(dates[0], m_from, m_to);
            for (int i = 1; i < dates.size(); ++i)
                range = range || Cond::between(dates[i], m_from, m_to);
            q.where(range);
        }
    }
    for (const QString& k : key)
        q.orderBy(k);
    const ResultSet rs = q.exec();

    // Collected during the loop and written to A only after B's commit.
    std::vector<QVariantMap> toMark;
    // Holds the whole table. An exception that leaves the loop passes by its commit, so the table
    // is then not stored in part.
    Transaction bTx(m_b);
    for (int i = 0; i < rs.size(); ++i) {
        const QVariantMap row = rowOf(rs, i);
        // Needed even after the query's range: LYC12 has no date column to query, so its rows are
        // sorted out only here.
        if (!rowInRange(table, row))
            continue;
        const Cond where = keyOf(key, row);
        try {
            // An inner transaction per row: when the row is refused, its commit is not reached and
            // the loop goes on with the next.
            Transaction one(m_b);
            const ResultSet have = Query(m_b, table).where(where).limit(1).exec();
            if (have.isEmpty()) {
                QVariantMap values;
                for (const FieldDef* f : copied)
                    values.insert(f->name, row.value(f->name));
                if (hasUser)
                    values.insert(RowWriterField, row.value(RowWriterField));
                InsertRow(m_b, table, values);
                ++out.rowsWritten;
            } else {
                Update u(m_b, table);
                // Stays false when all copied columns agree; nothing is then written and the row
                // is not counted.
                bool changed = false;
                for (const FieldDef* f : copied)
                    if (!sameValue(*f, row.value(f->name), have.value(0, f->name))) {
                        u.set(f->name, row.value(f->name));
                        changed = true;
                    }
                if (changed) {
                    u.where(where).exec();
                    ++out.rowsWritten;
                }
            }
            one.commit();
            // Also taken for rows that needed no change. That is how a run after a lost A commit
            // finds B up to date and still adds the missing marks.
            if (marks && !row.value(kMarkField).toBool())
                toMark.push_back(row);
        } catch (const ESaveCut&) {
            throw;   // the link to the server, not this row: every row after it would fail the same way
        } catch (const QwError&) {
            // The log line is the table name followed by the key values, enough to find the
            // refused row in A.
            QString text = table;
            for (const QString& k : key)
                text += QLatin1Char(' ') + row.value(k).toString();
            LogError(text);
            ++out.refused;
        }
        // key.value(0) gives an empty text instead of failing when the key list is empty.
        StepProgress(row.value(key.value(0)).toString() + QStringLiteral(" 更新中..."));
    }
    bTx.commit();

    // Marked only once B holds the rows.
    if (!toMark.empty()) {
        // A is locked only for this short step, not while B's rows are compared.
        Transaction aTx(m_a);
        for (const QVariantMap& row : toMark)
            out.rowsMarked += Update(m_a, table).set(kMarkField, true).where(keyOf(key, row)).exec();
        try {
            aTx.commit();
        } catch (const ESaveCut& e) {
            // B holds the rows now: the next run finds them unchanged and marks them.
            throw e.told(QStringLiteral("资料表 %1 已存入Ｂ帐, Ａ帐的已结转记号%2, 再次同步时补上: %3")
                             .arg(table,
                                  e.outcome() == ESaveCut::Unknown ? QStringLiteral("可能未存入") : QStringLiteral("未存入"),
                                  e.message()));
        }
    }
    return out;
}

// Differs from syncTable in taking a row only if its project has the same user in both books. It
// knows no date range, writes no marks in A and passes values to B as text.
MasterSyncResult SecondBookMasters::syncProjectMaterials()
{
    MasterSyncResult out;
    if (!m_a->hasTable(amatm::kTable)) {
        missingTable(amatm::kTable);
        return out;
    }
    // The project table is needed in both books as well, because the choice of rows rests on it.
    if (!m_b->hasTable(amatm::kTable) || !m_a->hasTable(acprj::kTable) || !m_b->hasTable(acprj::kTable)) {
        LogError(QStringLiteral("Ｂ帐查无档案 %1.DB").arg(amatm::kTable));
        ++out.refused;
        return out;
    }
    const TableDef& ad = m_a->tableDef(amatm::kTable);
    QStringList fields;
    for (int i = 0; i < std::min(6, int(ad.fields.size())); ++i)
        if (ad.fields[i].type != FieldType::AutoInc)
            fields << ad.fields[i].name;
    // A missing project gives the caller's substitute text. The two calls pass different ones,
    // "-1-" for A and "-2-" for B, so a project absent from both books does not count as having
    // the same user.
    const auto projectUser = [&](const std::shared_ptr<Database>& db, const QString& prj, const QString& missing) {
        const QVariant v =
            Query(db, acprj::kTable).select({acprj::kUsername}).where(Cond::eq(acprj::kPrjNo, prj)).scalar();
        return v.isValid() ? v.toString() : missing;
    };
    // The order matters: key[1] is read below as the project number and key[0] as the material
    // shown in log and progress.
    const QStringList key{amatm::kMatNo, amatm::kPrjNo};
    const ResultSet rs = Query(m_a, amatm::kTable).orderBy(key[0]).orderBy(key[1]).exec();
    Transaction bTx(m_b);
    for (int i = 0; i < rs.size(); ++i) {
        const QVariantMap row = rowOf(rs, i);
        const QString prj = row.value(key[1]).toString();
        // Only the materials of a project that both books keep under the same user.
        if (projectUser(m_a, prj, QStringLiteral("-1-")) != projectUser(m_b, prj, QStringLiteral("-2-")))
            continue;
        const Cond where = keyOf(key, row);
        try {
            Transaction one(m_b);
            const ResultSet have = Query(m_b, amatm::kTable).where(where).limit(1).exec();
            if (have.isEmpty()) {
                QVariantMap values;
                // Values go in as text, yet the comparison below uses the field type, so a number
                // that differs only in its written form is not updated again.
                for (const QString& f : fields)
                    values.insert(f, row.value(f).toString());
                InsertRow(m_b, amatm::kTable, values);
                ++out.rowsWritten;
            } else {
                Update u(m_b, amatm::kTable);
                bool changed = false;
                for (const QString& f : fields)
                    if (!sameValue(*ad.field(f), row.value(f), have.value(0, f))) {
                        u.set(f, row.value(f).toString());
                        changed = true;
                    }
                if (changed) {
                    u.where(where).exec();
                    ++out.rowsWritten;
                }
            }
            one.commit();
        } catch (const ESaveCut&) {
            // Ends the whole table, as in syncTable, instead of counting one refused row; the
            // outer transaction is not committed.
            throw;
        } catch (const QwError&) {
            LogError(QStringLiteral("%1 %2 %3").arg(amatm::kTable, row.value(key[0]).toString(), prj));
            ++out.refused;
        }
        StepProgress(row.value(key[0]).toString() + QStringLiteral(" 更新中..."));
    }
    bTx.commit();
    return out;
}

// Adds up the counts of all tables. Refused rows do not stop the run; a cut connection does, and
// the tables finished before it stay stored.
MasterSyncResult SecondBookMasters::syncAll()
{
    MasterSyncResult all;
    // Kept for the interruption message only, which lists the tables already finished.
    QStringList done;
    for (const SecondBookTable& t : SecondBookTables()) {
        const QString name = QString::fromLatin1(t.name);
        MasterSyncResult r;
        try {
            r = name == amatm::kTable ? syncProjectMaterials() : syncTable(name, t.fields, t.marks);
        } catch (const ESaveCut& e) {
            // Each table is stored on its own: the ones before it are in B.
            throw e.told(QStringLiteral("Ａ帐Ｂ帐同步中断于资料表 %1 (%2): %3")
                             .arg(name,
                                  done.isEmpty() ? QStringLiteral("之前没有已同步的资料表")
                                                 : QStringLiteral("之前的 %1 已同步并存入").arg(done.join(QLatin1Char(','))),
                                  e.message()));
        }
        // Reached also when rows were refused or the table was missing, so the list means "dealt
        // with", not "without errors".
        done << name;
        all.rowsWritten += r.rowsWritten;
        all.rowsMarked += r.rowsMarked;
        all.refused += r.refused;
    }
    return all;
}

// Gives the number of refusals, and 0 as well when no B book is found; in that case LocateBBook
// has already told the user.
int SyncMasterTables(bool showEnd, const QDate& from, const QDate& to)
{
    std::shared_ptr<Database> b;
    if (LocateBBook(b))
        return 0;
    MasterSyncResult r;
    ShowProgress(QStringLiteral("同步中..., 请稍待..."));
    // The progress display has no guard object here, so it must be taken down on the way out of
    // any exception before that is passed on.
    try {
        r = SecondBookMasters(DataDatabase().get(), b, from, to).syncAll();
    } catch (...) {
        HideProgress();
        throw;
    }
    HideProgress();
    // The closing message appears whether or not rows were refused; the caller learns of refusals
    // from the return value.
    if (showEnd)
        ShowMsg(QStringLiteral("Ａ帐Ｂ帐同步完成"), 2);
    return r.refused;
}

} // namespace qw
