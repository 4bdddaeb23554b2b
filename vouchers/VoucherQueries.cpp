/*
 * Turns up to six condition rows into one database condition, runs it over the voucher lines into
 * a work table, and keeps named sets of such rows as stored schemes. A caller takes a field list
 * from VoucherQueryFields or UserItemQueryFields, gives that same list with the rows to
 * BuildVoucherQuery, and passes the result to RunVoucherQuery. Rows name their field by its
 * position in the list, so list order is part of what a stored scheme means. A bad date or value
 * is reported in the QueryBuild, with its condition left unset, so those marks have to be looked
 * at before the query is run. The schemes share one active mark, which loading and saving move.
 */
#include "vouchers/VoucherQueries.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "vouchers/VoucherStatus.h"
#include "vouchers/WorkTableFill.h"

#include <cmath>

namespace qw {

namespace {

// The column carries its table's name, as in ACJRN.JRN_DA, and rowCond tests for that full
// spelling; the label holds Chinese text and so is read as UTF-8.
QueryField field(const char* text, const char* column, QueryKind kind)
{
    return {QString::fromUtf8(text), QString::fromLatin1(column), kind};
}

// A voucher's number begins with its date: a comparison of the voucher date
// holds the same numbers, and the number key finds them without a scan.
Cond voucherNoRange(int rel, const QDate& d)
{
    // Only inside the open year, whose vouchers share one year code.
    if (CurrentYear <= 0 || d.year() != CurrentYear)
        return Cond();
    const QString no = QStringLiteral("ACJRM.JRN_NO");
    const QString first = VoucherDayPrefix(d);
    // The day after 31 December has a prefix of another year, so that day gets no upper bound:
    // `next` stays empty and the cases below leave it out.
    const bool last = d.addDays(1).year() != d.year();
    const QString next = last ? QString() : VoucherDayPrefix(d.addDays(1));
    // For 15 March, equal means from the prefix of the 15th up to but not including that of the
    // 16th; less or equal means below the 16th, and greater starts at the 16th. An empty condition
    // leaves the date comparison to decide alone.
    switch (rel) {
    case RelEq: return last ? Cond::ge(no, first) : Cond::ge(no, first) && Cond::lt(no, next);
    case RelLt: return Cond::lt(no, first);
    case RelLe: return last ? Cond() : Cond::lt(no, next);
    case RelGt: return last ? Cond() : Cond::ge(no, next);
    case RelGe: return Cond::ge(no, first);
    // Not equal would need a range on each side of the day, so it gets none.
    default: return Cond();
    }
}

// The condition of one row; an invalid Cond state is reported through `b`.
// Gives false when the row ends the condition (an empty value its relation needs).
bool rowCond(const QueryField& f, const QueryRow& row, int index, QueryBuild& b, Cond& out)
{
    const QString value = row.value.trimmed();
    // A scheme stores -1 where no relation applies; it is read as equals.
    const int rel = row.relation < 0 ? RelEq : row.relation;
    const QString& col = f.column;
    // These two relations need no value, so they must be handled before an empty value ends the
    // condition.
    if (f.kind == QueryKind::Text && (rel == RelIsNull || rel == RelNotNull)) {
        out = rel == RelIsNull ? Cond::isEmpty(col) : !Cond::isEmpty(col);
        return true;
    }
    // No error mark is set here: BuildVoucherQuery just stops, and the rows before this one still
    // count.
    if (value.isEmpty())
        return false;
    QVariant v;
    switch (f.kind) {
    case QueryKind::Date: {
        const QDate d = ParseDateText(value, false);
        // The 0-based row index tells the caller which row holds the date, and sets this failure
        // apart from a plain empty value.
        if (!d.isValid()) {
            b.badDateRow = index;
            return false;
        }
        v = d;
        break;
    }
    case QueryKind::Amount: {
        bool ok = false;
        const double x = QString(value).remove(QLatin1Char(',')).toDouble(&ok);
        if (!ok || !std::isfinite(x)) {
            b.invalid = true;
            return false;
        }
        v = x;
        break;
    }
    case QueryKind::Logical:
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            v = true;
        else if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            v = false;
        else {
            b.invalid = true;
            return false;
        }
        break;
    default:
        v = value;
        break;
    }
    // The month sequence is a number: compared as one, matched as its digits.
    const bool numberColumn = col == QLatin1String("ACJRN.MON_NO");
    // Only the comparing relations need a number, so "3a" is invalid for equals; for starts with,
    // ends with and contains the typed text is used as it stands.
    if (numberColumn && rel <= RelNe) {
        bool ok = false;
        v = value.toLongLong(&ok);
        if (!ok) {
            b.invalid = true;
            return false;
        }
    }
    // The month sequence is listed as a text field but must not get the text forms of equals and
    // starts with below.
    const bool text = f.kind == QueryKind::Text && !numberColumn;
    switch (rel) {
    case RelEq:
        // The same test once more with letter case ignored lets the account
        // and project indexes find the lines.
        out = text ? Cond::eq(col, v) && Cond::eq(col, v).noCase() : Cond::eq(col, v);
        break;
    case RelLt: out = Cond::lt(col, v); break;
    case RelLe: out = Cond::le(col, v); break;
    case RelGt: out = Cond::gt(col, v); break;
    case RelGe: out = Cond::ge(col, v); break;
    case RelNe: out = Cond::ne(col, v); break;
    // The two flags of matchesText let other text stand before and after the value: starts with
    // allows it only after, ends with only before, contains on both sides.
    case RelStartsWith:
        out = text ? Cond::startsWith(col, value) : Cond::matchesText(col, value, false, true);
        break;
    case RelEndsWith: out = Cond::matchesText(col, value, true, false); break;
    case RelContains: out = Cond::matchesText(col, value, true, true); break;
    default: out = Cond::eq(col, v); break;
    }
    if (col == QLatin1String("ACJRN.JRN_DA"))
        out &= voucherNoRange(rel, v.toDate());
    return true;
}

// The columns stand in the order of the select list in RunVoucherQuery, which takes its target
// names from here; a column added or moved in one has to be added or moved in the other.
QList<FieldDef> workFields()
{
    using namespace voucherqueryrows;
    return {{kJrnNo, FieldType::String, 9},    {kItem, FieldType::Float},
            {kMonNo, FieldType::Integer},      {kSbjName, FieldType::String, 60},
            {kDspName, FieldType::String, 40}, {kJramt, FieldType::Float},
            {kJrnDa, FieldType::Date},         {kPrjNo, FieldType::String, 8},
            {kDepNo, FieldType::String, 2},    {kSbjNo, FieldType::String, 10},
            {kPrjName, FieldType::String, 60}, {kForceDc, FieldType::Boolean}};
}

// Arrays of column names are indexed from 1, the condition's rows from 0. The row leaves out kDef,
// so updating an existing scheme keeps its stored value.
QVariantMap schemeRow(const QString& name, const QueryCondition& c)
{
    QVariantMap row;
    row.insert(qrjrn::kPrjname, name);
    for (int i = 0; i < 6; ++i) {
        const QueryRow& r = c.rows[size_t(i)];
        const int n = i + 1;
        row.insert(qrjrn::kFld[n], r.field);
        row.insert(qrjrn::kRel[n], r.field < 0 ? -1 : r.relation);
        row.insert(qrjrn::kVal[n], r.value);
        // The first row has nothing before it to be joined to, so no conjunction is stored for it.
        if (i > 0)
            row.insert(qrjrn::kCon[n], r.field < 0 ? -1 : r.conjunction);
    }
    row.insert(qrjrn::kChk, c.approval);
    // A saved scheme becomes the active one; saveAs clears the mark on the others first.
    row.insert(qrjrn::kAct, true);
    return row;
}

} // namespace

// Position 0 means no field and ends a condition. As schemes store these positions, inserting or
// reordering entries would make stored rows point at other fields; a new one belongs at the end.
const QList<QueryField>& VoucherQueryFields()
{
    static const QList<QueryField> list = {
        field("(无)", "", QueryKind::None),
        field("凭证日期", "ACJRN.JRN_DA", QueryKind::Date),
        field("凭证编号", "ACJRN.JRN_NO", QueryKind::Text),
        field("建档日期", "ACJRN.CRE_DA", QueryKind::Date),
        field("凭证性质", "ACJRN.ADJUST", QueryKind::Text),
        field("凭证备注", "ACJRN.REMARK", QueryKind::Text),
        field("科目代号", "ACJRM.SBJ_NO", QueryKind::Text),
        field("凭证金额", "ACJRM.JRAMT", QueryKind::Amount),
        field("管制摘要", "ACJRM.DSP_NAME", QueryKind::Text),
        field("一般摘要", "ACJRM.REMARK", QueryKind::Text),
        field("强制借贷", "ACJRM.FORCE_DC", QueryKind::Logical),
        field("原建档者", "ACJRN.USERNAME", QueryKind::Text),
        field("部门代号", "ACJRM.DEP_NO", QueryKind::Text),
        field("专案代号", "ACJRM.PRJ_NO", QueryKind::Text),
        field("当月序号", "ACJRN.MON_NO", QueryKind::Text),
    };
    return list;
}

QList<QueryField> UserItemQueryFields()
{
    QList<QueryField> list = {field("(无)", "", QueryKind::None), field("科目代号", "ACJRM.SBJ_NO", QueryKind::Text)};
    // A_DEF has no key: its rows stand in item order.
    Table def(DataDatabase().get(), a_def::kTable);
    def.open();
    // Counts blank items too, because the number picks the ACJRMA column and the kind. With item 2
    // blank, item 3 still uses kIName[3], although it moves up from list position 4 to 3.
    int n = 0;
    for (def.first(); !def.eof() && n < 10; def.next()) {
        ++n;
        const QString name = def.field(a_def::kIName).asString().trimmed();
        if (name.isEmpty())
            continue;
        // The kind follows from the item's place alone: the fourth is an amount, the fifth and
        // sixth are dates, the others text.
        const QueryKind kind = n == 4 ? QueryKind::Amount : (n == 5 || n == 6) ? QueryKind::Date : QueryKind::Text;
        list.append({name, acjrma::kTable + QLatin1Char('.') + acjrma::kIName[n], kind});
    }
    return list;
}

// The shorter lists are front parts of the full one, so a text keeps its position whatever the
// kind: "不等于" is at 5 for dates, amounts and text alike.
QStringList RelationTexts(QueryKind kind)
{
    static const QStringList all = {QStringLiteral("等于"),   QStringLiteral("小于"),   QStringLiteral("小于等于"),
                                    QStringLiteral("大于"),   QStringLiteral("大于等于"), QStringLiteral("不等于"),
                                    QStringLiteral("为空值"), QStringLiteral("不为空值"), QStringLiteral("开始于"),
                                    QStringLiteral("结束于"), QStringLiteral("包含于")};
    switch (kind) {
    case QueryKind::Date:
    case QueryKind::Amount: return all.mid(0, 6);
    case QueryKind::Logical: return all.mid(0, 1);
    case QueryKind::Text: return all;
    default: return {};
    }
}

QueryBuild BuildVoucherQuery(const QList<QueryField>& fields, const QueryCondition& c, bool userItems)
{
    QueryBuild b;
    b.userItems = userItems;
    // A sum of products: each "或者" starts a new group of "并且" rows.
    QList<Cond> groups;
    for (int i = 0; i < 6; ++i) {
        const QueryRow& row = c.rows[size_t(i)];
        // The first row without a usable field ends the condition; filled rows after it are
        // ignored. The upper bound also covers a stored position beyond the given list.
        if (row.field <= 0 || row.field >= fields.size())
            break;
        Cond piece;
        if (!rowCond(fields.at(row.field), row, i, b, piece))
            break;
        // The rows A, 并且 B, 或者 C, 并且 D become the groups (A and B) and (C and D). The first row
        // opens a group whatever its conjunction says.
        if (groups.isEmpty() || (i > 0 && row.conjunction == OrRow))
            groups.append(piece);
        else
            groups.last() &= piece;
    }
    // One bad value discards the whole condition, so that a query is not built from only the rows
    // before it.
    if (b.badDateRow >= 0 || b.invalid)
        return b;
    Cond rows;
    // The first group is taken as it is instead of being or-ed with the empty condition. With no
    // groups, `rows` stays empty and only the approval choice below can narrow the result.
    for (int i = 0; i < groups.size(); ++i)
        rows = i == 0 ? groups.at(i) : (rows || groups.at(i));
    if (c.approval == OnlyUnapproved || c.approval == OnlyApproved)
        b.where = Cond::eq(QStringLiteral("ACJRN.CLSFLD"), c.approval == OnlyApproved) && rows;
    else
        b.where = rows;
    return b;
}

int RunVoucherQuery(Table& work, const QueryBuild& b)
{
    const auto books = DataDatabase().get();
    PrepareWorkTable(work, VoucherQueryWorkTable, workFields());
    Query q(books, acjrm::kTable);
    q.join(acjrn::kTable, QStringLiteral("ACJRM.JRN_NO"), acjrn::kJrnNo)
        .join(acsbj::kTable, QStringLiteral("ACJRM.SBJ_NO"), acsbj::kSbjNo)
        // A project no line uses gives no row.
        .join(acprj::kTable, QStringLiteral("ACJRM.PRJ_NO"), acprj::kPrjNo, true);
    Cond where = b.where;
    // The join matches on voucher number alone, so the line number and account must be compared as
    // well. Without them a voucher of three lines with three item rows would give nine rows
    // instead of three.
    if (b.userItems) {
        q.join(acjrma::kTable, QStringLiteral("ACJRM.JRN_NO"), acjrma::kJrnNo);
        where = Cond::fieldEq(QStringLiteral("ACJRMA.ITEM"), QStringLiteral("ACJRM.ITEM"))
                && Cond::fieldEq(QStringLiteral("ACJRMA.SBJ_NO"), QStringLiteral("ACJRM.SBJ_NO")) && where;
    }
    q.select({QStringLiteral("ACJRM.JRN_NO"), QStringLiteral("ACJRM.ITEM"), QStringLiteral("ACJRN.MON_NO"),
              QStringLiteral("ACSBJ.SBJ_NAME"), QStringLiteral("ACJRM.DSP_NAME"), QStringLiteral("ACJRM.JRAMT"),
              QStringLiteral("ACJRN.JRN_DA"), QStringLiteral("ACJRM.PRJ_NO"), QStringLiteral("ACJRM.DEP_NO"),
              QStringLiteral("ACJRM.SBJ_NO"), QStringLiteral("ACPRJ.PRJ_NAME"), QStringLiteral("ACJRM.FORCE_DC")})
        .where(where)
        .orderBy(QStringLiteral("ACJRM.JRN_NO"))
        .orderBy(QStringLiteral("ACJRM.ITEM"));
    QStringList names;
    for (const FieldDef& f : workFields())
        names << f.name;
    const int rows = FillWorkTable(work, q, VoucherQueryWorkTable, names);
    SetAmountFieldFormat(work.field(voucherqueryrows::kJramt));
    return rows;
}

// ---------------------------------------------------------------- schemes

QStringList QuerySchemes::names() const
{
    QStringList out;
    Query(DataDatabase().get(), qrjrn::kTable).select({qrjrn::kPrjname}).forEach([&out](const QVariantList& r) {
        out << r.at(0).toString();
    });
    return out;
}

// Gives the position among the rows as the table returns them, read without sorting just as
// names() does, or -1 when no scheme is marked. If several are marked, the first counts.
int QuerySchemes::activeIndex() const
{
    int i = 0, found = -1;
    Query(DataDatabase().get(), qrjrn::kTable).select({qrjrn::kAct}).forEach([&](const QVariantList& r) {
        if (found < 0 && r.at(0).toBool())
            found = i;
        ++i;
    });
    return found;
}

// Loading also makes the scheme the active one. An unknown name gives a default condition and
// leaves the marks as they were.
QueryCondition QuerySchemes::load(const QString& name)
{
    const auto db = DataDatabase().get();
    QueryCondition c;
    const ResultSet rs = Query(db, qrjrn::kTable).where(Cond::eq(qrjrn::kPrjname, name)).limit(1).exec();
    if (rs.isEmpty())
        return c;
    for (int i = 0; i < 6; ++i) {
        const int n = i + 1;
        QueryRow& r = c.rows[size_t(i)];
        r.field = int(rs.value(0, qrjrn::kFld[n]).toLongLong());
        r.relation = int(rs.value(0, qrjrn::kRel[n]).toLongLong());
        r.value = rs.text(0, qrjrn::kVal[n]);
        // schemeRow stores no conjunction for the first row, so it is set here.
        r.conjunction = i == 0 ? AndRow : int(rs.value(0, qrjrn::kCon[n]).toLongLong());
    }
    c.approval = int(rs.value(0, qrjrn::kChk).toLongLong());
    if (c.approval < 0 || c.approval > 2)
        c.approval = AnyApproval;
    // Clearing every mark and setting one belong together: a failure between them would otherwise
    // leave no scheme active.
    Transaction tx(db);
    Update(db, qrjrn::kTable).set(qrjrn::kAct, false).exec();
    Update(db, qrjrn::kTable).set(qrjrn::kAct, true).where(Cond::eq(qrjrn::kPrjname, name)).exec();
    tx.commit();
    return c;
}

// Overwrites the scheme of that name or adds it, and makes it the active one, all in one
// transaction.
void QuerySchemes::saveAs(const QString& name, const QueryCondition& c)
{
    const auto db = DataDatabase().get();
    Transaction tx(db);
    Update(db, qrjrn::kTable).set(qrjrn::kAct, false).exec();
    const QVariantMap row = schemeRow(name, c);
    Update u(db, qrjrn::kTable);
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        u.set(it.key(), it.value());
    // No row updated means the name is new. The added row gets kDef false, which lets remove()
    // delete it later.
    if (u.where(Cond::eq(qrjrn::kPrjname, name)).exec() == 0) {
        QVariantMap fresh = row;
        fresh.insert(qrjrn::kDef, false);
        InsertRow(db, qrjrn::kTable, fresh);
    }
    tx.commit();
}

// Gives false for an unknown name and for a scheme with kDef set, which stays. Deleting the active
// scheme does not mark another in its place.
bool QuerySchemes::remove(const QString& name)
{
    const auto db = DataDatabase().get();
    const ResultSet rs = Query(db, qrjrn::kTable).select({qrjrn::kDef}).where(Cond::eq(qrjrn::kPrjname, name)).exec();
    if (rs.isEmpty() || rs.value(0, qrjrn::kDef).toBool())
        return false;
    return DeleteRows(db, qrjrn::kTable, Cond::eq(qrjrn::kPrjname, name)) > 0;
}

} // namespace qw
