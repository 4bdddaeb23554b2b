/*
 * Fills the next year's master tables from the open year's. A typical step reads the open rows,
 * picks the fields that carry over, adds a writer mark and puts each row under its key through
 * NextYearRows; project lines are instead gathered into one list that replaces the table. The mark
 * is also read back: pruning products and materials deletes only rows that bear the year-end mark.
 * In the product step the engine's results go in before the assembled products, which fill only
 * numbers still absent. Figures are never read from next-year rows, so a rerun adds nothing twice.
 */
#include "periodend/YearEndMasters.h"

#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/SystemLogs.h"
#include "frame/shell/UiPort.h"
#include "periodend/NextYearRows.h"
#include "periodend/YearEndOpenItems.h"
#include "reports/analysis/stockcost/GoodsCost.h"
#include "reports/analysis/stockcost/MaterialCost.h"

#include <QHash>
#include <QSet>

namespace qw {

namespace {
// Must differ from kYearEndMark: the pruning in carryItems deletes rows with that mark which the
// engine did not give, and assembled products are never given by it.
const QString kAssemblyMark = QStringLiteral("组合商品结转");

QString trimmed(const QVariant& v)
{
    return v.toString().trimmed();
}

QHash<QString, QVariantMap> byKey(const std::vector<QVariantMap>& rows, const QString& field)
{
    QHash<QString, QVariantMap> out;
    for (const QVariantMap& r : rows)
        out.insert(trimmed(r.value(field)), r);
    return out;
}

// One shape for the results of both engines, so that carryItems serves products and materials
// alike. The callers trim the number, and lookups and pruning rely on that.
struct ItemResult {
    QString no, desp1;
    double endQty = 0, endAmt = 0, nowPrice = 0;
};

// Products or materials at the engine's year-end figures; rows an earlier
// run carried and the engine no longer gives are deleted and counted. The
// material table names the fields written here as the product table does.
void carryItems(const YearEndBooks& b, const QString& table, const QString& keyField, const std::vector<ItemResult>& result,
                bool withAssembly, const QString& prunedText)
{
    const QHash<QString, QVariantMap> open = byKey(RowsOf(b.open, table, {keyField}), keyField);
    NextYearRows next(b.next, table, {keyField});
    QSet<QString> carried;
    for (const ItemResult& r : result) {
        StepProgress(r.no + QStringLiteral(" 结转中..."));
        carried.insert(r.no);
        // An item the engine gives but the open table lacks yields an empty map here. Its account
        // and unit then fall back to empty text, its assembly flag to false, and the engine's
        // trimmed number becomes the key.
        const QVariantMap own = open.value(r.no);
        QVariantMap v{{acprd::kInprc, r.nowPrice},
                      {acprd::kBegQty, r.endQty},
                      {acprd::kBegAmt, r.endAmt},
                      {acprd::kUsername, kYearEndMark},
                      {acprd::kSbjNo, own.value(acprd::kSbjNo, QString())}};
        if (withAssembly)
            v.insert(acprd::kIsAsm, own.value(acprd::kIsAsm, false));
        // The engine gives numbers trimmed; next year keeps the item's number as stored.
        const QVariant key = own.isEmpty() ? QVariant(r.no) : own.value(keyField);
        next.put({key}, v, {{acprd::kDesp1, r.desp1}, {acprd::kUnit, own.value(acprd::kUnit, QString())}});
    }
    int pruned = 0;
    for (const QVariantList& k : next.keys()) {
        // A row goes only if the engine no longer gives it and it bears the year-end mark, so rows
        // with another writer stay. If the first run carried A and B and the rerun gives only A,
        // then B is removed and pruned becomes 1.
        if (carried.contains(trimmed(k.at(0))) || trimmed(next.row(k).value(acprd::kUsername)) != kYearEndMark)
            continue;
        next.remove(k);
        ++pruned;
    }
    if (pruned > 0)
        LogError(prunedText.arg(pruned));
}
} // namespace

void CarryForwardProducts(const YearEndBooks& b)
{
    const GoodsCostRun run = RunGoodsCost(QDate(b.openYear, 1, 1), b.yearEnd());
    std::vector<ItemResult> result;
    for (const GoodsTotals& t : run.rows)
        result.push_back({t.prdNo.trimmed(), t.desp1, t.endQty, t.endAmt, t.nowPrice});
    carryItems(b, acprd::kTable, acprd::kPrdNo, result, true, QStringLiteral("错误：删除 %1 笔单品"));

    // Assembled products never come out of the engine: they carry their own openings.
    const std::vector<QVariantMap> members = RowsOf(b.open, aprdm::kTable, {aprdm::kPrdNo, aprdm::kAsmPrd});
    QSet<QString> isMember;
    for (const QVariantMap& m : members)
        isMember.insert(trimmed(m.value(aprdm::kAsmPrd)));
    // Opened only after carryItems has returned, so the contains test below sees the numbers the
    // engine pass has written.
    NextYearRows next(b.next, acprd::kTable, {acprd::kPrdNo});
    for (const QVariantMap& p : RowsOf(b.open, acprd::kTable, {acprd::kPrdNo})) {
        const QString no = trimmed(p.value(acprd::kPrdNo));
        if (!p.value(acprd::kIsAsm).toBool() && !isMember.contains(no))
            continue;
        // A number already present is left as it stands, whether the engine pass or an earlier run
        // wrote it.
        if (next.contains({p.value(acprd::kPrdNo)}))
            continue;
        QVariantMap v = PickFields(p, {acprd::kDesp1, acprd::kUnit, acprd::kBegQty, acprd::kInprc, acprd::kBegAmt,
                                       acprd::kIsAsm});
        v.insert(acprd::kUsername, kAssemblyMark);
        next.put({p.value(acprd::kPrdNo)}, v);
    }
    // Member rows, unlike the products above, are put on every run, so a changed quantity or price
    // reaches the next year. The key needs both numbers, since one number may occur in several
    // pairs.
    NextYearRows nextMembers(b.next, aprdm::kTable, {aprdm::kPrdNo, aprdm::kAsmPrd});
    for (const QVariantMap& m : members) {
        QVariantMap v =
            PickFields(m, {aprdm::kAsmQty, aprdm::kInprc, aprdm::kAsmAmt, aprdm::kCreDa, aprdm::kIsAsm});
        v.insert(aprdm::kUsername, kYearEndMark);
        nextMembers.put({m.value(aprdm::kPrdNo), m.value(aprdm::kAsmPrd)}, v);
    }
}

void CarryForwardMaterials(const YearEndBooks& b)
{
    const MaterialCostRun run = RunMaterialCost(QDate(b.openYear, 1, 1), b.yearEnd());
    std::vector<ItemResult> result;
    for (const MaterialTotals& t : run.rows)
        result.push_back({t.matNo.trimmed(), t.desp1, t.endQty, t.endAmt, t.nowPrice});
    carryItems(b, acmat::kTable, acmat::kMatNo, result, false, QStringLiteral("错误：删除 %1 笔料品"));
    NextYearRows next(b.next, amatm::kTable, {amatm::kMatNo, amatm::kPrjNo});
    for (const QVariantMap& m : RowsOf(b.open, amatm::kTable, {amatm::kMatNo, amatm::kPrjNo}))
        next.put({m.value(amatm::kMatNo), m.value(amatm::kPrjNo)},
                 {{amatm::kBomQty, m.value(amatm::kBomQty)}, {amatm::kUsername, kYearEndMark}});
}

void CarryForwardProjects(const YearEndBooks& b)
{
    NextYearRows next(b.next, acprj::kTable, {acprj::kPrjNo});
    for (const QVariantMap& p : RowsOf(b.open, acprj::kTable, {acprj::kPrjNo})) {
        if (p.value(acprj::kPrjEnd).toBool())
            continue;
        QVariantMap v =
            PickFields(p, {acprj::kPrjName, acprj::kIsPrd, acprj::kPrdNo, acprj::kUnit, acprj::kIsShare});
        v.insert(acprj::kUsername, kYearEndMark);
        next.put({p.value(acprj::kPrjNo)}, v);
    }
}

void CarryForwardProjectLines(const YearEndBooks& b)
{
    ShowProgress(QStringLiteral("专案结转"));
    // The destructor closes the progress display on every way out, also when a database call
    // throws halfway.
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    // A line names its project as the project stores it (a leading blank
    // kept); a line written earlier may hold the number trimmed: both count.
    QSet<QString> running;
    QVariantList projects;
    for (const QVariantMap& p : RowsOf(b.open, acprj::kTable, {acprj::kPrjNo}))
        if (!p.value(acprj::kPrjEnd).toBool() && !p.value(acprj::kIsPrd).toBool()) {
            // TrimRight keeps leading blanks. A stored " P1 " puts "P1" into running and both "
            // P1" and "P1" into projects: the set serves the trimmed comparison of the opening
            // lines, the list serves the voucher query, which compares in the database.
            const QString no = TrimRight(p.value(acprj::kPrjNo).toString());
            running.insert(no.trimmed());
            projects << no;
            if (no.trimmed() != no)
                projects << no.trimmed();
        }
    const QStringList copied = PositionalFields(aprjm::kTable);
    const QStringList order{aprjm::kPrjNo, aprjm::kJrnNo, aprjm::kItem};
    std::vector<QVariantMap> wanted;
    for (const QVariantMap& r : RowsOf(b.open, aprjm::kTable, order)) {
        if (!running.contains(trimmed(r.value(aprjm::kPrjNo))))
            continue;
        StepProgress(QStringLiteral("专案 %1 结转中...").arg(trimmed(r.value(aprjm::kJrnNo))));
        QVariantMap v = PickFields(r, copied);
        v.insert(aprjm::kDelFlag, false);
        v.insert(aprjm::kUsername, kSystemCarryMark);
        wanted.push_back(v);
    }
    // Without running projects the list to match would be empty, so the query is skipped.
    if (!running.isEmpty()) {
        // The voucher lines' fields of these names are the project lines' own.
        const QStringList fields{acjrm::kPrjNo, acjrm::kJrnNo,   acjrm::kItem,    acjrm::kSbjNo,
                                 acjrm::kDepNo, acjrm::kJramt, acjrm::kForceDc, acjrm::kDspName};
        Query q(b.open, acjrm::kTable);
        q.select(fields).where(Cond::in(acjrm::kPrjNo, projects)).orderBy(acjrm::kPrjNo)
            .orderBy(acjrm::kJrnDa).orderBy(acjrm::kJrnNo).orderBy(acjrm::kItem);
        q.forEach([&](const QVariantList& r) {
            StepProgress(QStringLiteral("专案 %1 结转中...").arg(r.at(1).toString().trimmed()));
            QVariantMap v;
            for (int i = 0; i < fields.size(); ++i)
                v.insert(fields.at(i), r.at(i));
            v.insert(aprjm::kDelFlag, false);
            v.insert(aprjm::kUsername, kSystemCarryMark);
            wanted.push_back(v);
        });
    }
    // Opening lines and voucher lines were gathered one after the other and are merged here by
    // project, voucher and line. Lines compare as numbers, so 10 follows 9, and on a full tie the
    // opening line stays first because the sort is stable.
    std::stable_sort(wanted.begin(), wanted.end(), [](const QVariantMap& x, const QVariantMap& y) {
        for (const QString& f : {aprjm::kPrjNo, aprjm::kJrnNo}) {
            const QString a = trimmed(x.value(f)), c = trimmed(y.value(f));
            if (a != c)
                return a < c;
        }
        return x.value(aprjm::kItem).toDouble() < y.value(aprjm::kItem).toDouble();
    });
    // The table is replaced as a whole, so lines of a project that has ended since the last run
    // disappear; with nothing running, the list is empty.
    ReplaceRows(b.next, aprjm::kTable, wanted, order, QStringList(copied) << aprjm::kDelFlag << aprjm::kUsername);
}

void CarryForwardAssets(const YearEndBooks& b)
{
    NextYearRows classes(b.next, fxcla::kTable, {fxcla::kSbjNo1});
    for (const QVariantMap& c : RowsOf(b.open, fxcla::kTable, {fxcla::kSbjNo1})) {
        QVariantMap v = PickFields(c, {fxcla::kSbjNo2, fxcla::kSbjNo3});
        v.insert(fxcla::kUsername, kYearEndMark);
        classes.put({c.value(fxcla::kSbjNo1)}, v);
    }
    // Scrapped and sold, in the register and the general assets alike.
    auto gone = [](const QVariantMap& r) {
        const QString s = trimmed(r.value(fxfix::kStatus));
        // The empty test is needed because contains is true for empty text: without it an asset
        // with no status would count as gone. The statuses 2 and 3 match.
        return !s.isEmpty() && QStringLiteral("23").contains(s);
    };
    NextYearRows assets(b.next, fxfix::kTable, {fxfix::kFixNo, fxfix::kFixEno});
    for (const QVariantMap& a : RowsOf(b.open, fxfix::kTable, {fxfix::kFixNo, fxfix::kFixEno})) {
        StepProgress(trimmed(a.value(fxfix::kFixNo)) + QStringLiteral(" 结转中..."));
        const QVariantList key{a.value(fxfix::kFixNo), a.value(fxfix::kFixEno)};
        if (gone(a)) {
            assets.remove(key);
            continue;
        }
        // Slot 0 is the accumulated opening and slots 1 to 12 are added to it: 1000 in slot 0 and
        // 100 in each of the twelve give 2200 for the next year's slot 0.
        double sum = 0;
        for (int m = 0; m <= 12; ++m)
            sum += a.value(fxfix::kDAmt[m]).toDouble();
        QVariantMap v = PickFields(a, PositionalFields(fxfix::kTable));
        v.insert(fxfix::kDAmt[0], sum);
        v.insert(fxfix::kUsername, kYearEndMark);
        assets.put(key, v);
    }
    NextYearRows general(b.next, fxfixr::kTable, {fxfixr::kFixNo});
    for (const QVariantMap& a : RowsOf(b.open, fxfixr::kTable, {fxfixr::kFixNo})) {
        StepProgress(trimmed(a.value(fxfixr::kFixNo)) + QStringLiteral(" 结转中..."));
        if (gone(a)) {
            general.remove({a.value(fxfixr::kFixNo)});
            continue;
        }
        QVariantMap v = PickFields(a, PositionalFields(fxfixr::kTable));
        v.insert(fxfixr::kUsername, kYearEndMark);
        general.put({a.value(fxfixr::kFixNo)}, v);
    }
}

void AddMissingPartners(const YearEndBooks& b, const QString& table, const QString& numberField, const QString& nameField)
{
    ShowProgress(table + QStringLiteral("年度结转"));
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    NextYearRows next(b.next, table, {numberField});
    QSet<QString> names;
    for (const QVariantList& k : next.keys())
        names.insert(trimmed(next.row(k).value(nameField)).toUpper());
    for (const QVariantMap& r : RowsOf(b.open, table, {numberField})) {
        const QString no = trimmed(r.value(numberField)), name = trimmed(r.value(nameField)).toUpper();
        StepProgress(no + QStringLiteral("结转中..."));
        // Either match is enough to pass a partner over, and a partner already there is never
        // changed. Names compare trimmed and in capitals, so "Abc" and "ABC" are the same.
        if (next.contains({no}) || names.contains(name))
            continue;
        QVariantMap v = PickFields(r, PositionalFields(table));
        v.insert(RowWriterField, kSystemCarryMark);
        next.put({r.value(numberField)}, v);
        // The added name counts at once: of two open-year partners sharing a name, only the first
        // by number comes over.
        names.insert(name);
    }
}

void CarryForwardPartners(const YearEndBooks& b)
{
    AddMissingPartners(b, ivcus::kTable, ivcus::kCusNo, ivcus::kCusAb);
    AddMissingPartners(b, ivvdr::kTable, ivvdr::kVdrNo, ivvdr::kVdrAb);
    AddMissingPartners(b, cpbemp::kTable, cpbemp::kEmpNo, cpbemp::kEmpName);
}

void CarryForwardCommonEntries(const YearEndBooks& b)
{
    ShowProgress(QStringLiteral("常用摘要年度结转"));
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    const QString& no = acmon::kJrnNo;
    NextYearRows next(b.next, acmon::kTable, {no});
    NextYearRows nextLines(b.next, acmom::kTable, {acmom::kJrnNo, acmom::kItem});
    QHash<QString, std::vector<QVariantMap>> linesOf;
    for (const QVariantMap& l : RowsOf(b.open, acmom::kTable, {acmom::kJrnNo, acmom::kItem}))
        linesOf[trimmed(l.value(acmom::kJrnNo))].push_back(l);
    // The entry lines have no list in PositionalFields, which would return nothing for them, so
    // all fields of the table are copied.
    const QStringList lineFields = TableFieldNames(b.open, acmom::kTable);
    for (const QVariantMap& h : RowsOf(b.open, acmon::kTable, {no})) {
        StepProgress(trimmed(h.value(no)) + QStringLiteral("结转中..."));
        // An entry the next year already has keeps its own heading and lines; lines are only
        // written together with a new heading.
        if (next.contains({h.value(no)}))
            continue;
        QVariantMap v = PickFields(h, PositionalFields(acmon::kTable));
        v.insert(acmon::kUsername, kSystemCarryMark);
        next.put({h.value(no)}, v);
        for (const QVariantMap& l : linesOf.value(trimmed(h.value(no))))
            nextLines.put({l.value(acmom::kJrnNo), l.value(acmom::kItem)}, PickFields(l, lineFields));
    }
}

} // namespace qw
