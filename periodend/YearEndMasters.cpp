#include "periodend/YearEndMasters.h"

#include "frame/data/Database.h"
#include "frame/data/Query.h"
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
const QString kMark = QStringLiteral("年度结转");
const QString kSystemMark = QStringLiteral("系统结转");
const QString kAssemblyMark = QStringLiteral("组合商品结转");
const QString kUser = QStringLiteral("USERNAME");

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

struct ItemResult {
    QString no, desp1;
    double endQty = 0, endAmt = 0, nowPrice = 0;
};

// Products or materials at the engine's year-end figures; rows an earlier
// run carried and the engine no longer gives are deleted and counted.
void carryItems(const YearEndBooks& b, const QString& table, const QString& keyField, const std::vector<ItemResult>& result,
                bool withAssembly, const QString& prunedText)
{
    const QHash<QString, QVariantMap> open = byKey(RowsOf(b.open, table, {keyField}), keyField);
    NextYearRows next(b.next, table, {keyField});
    QSet<QString> carried;
    for (const ItemResult& r : result) {
        StepProgress(r.no + QStringLiteral(" 结转中..."));
        carried.insert(r.no);
        const QVariantMap own = open.value(r.no);
        QVariantMap v{{QStringLiteral("INPRC"), r.nowPrice}, {QStringLiteral("BEG_QTY"), r.endQty},
                      {QStringLiteral("BEG_AMT"), r.endAmt}, {kUser, kMark},
                      {QStringLiteral("SBJ_NO"), own.value(QStringLiteral("SBJ_NO"), QString())}};
        if (withAssembly)
            v.insert(QStringLiteral("IS_ASM"), own.value(QStringLiteral("IS_ASM"), false));
        next.put({r.no}, v, {{QStringLiteral("DESP1"), r.desp1}, {QStringLiteral("UNIT"), own.value(QStringLiteral("UNIT"), QString())}});
    }
    int pruned = 0;
    for (const QVariantList& k : next.keys()) {
        if (carried.contains(trimmed(k.at(0))) || trimmed(next.row(k).value(kUser)) != kMark)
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
    const QString prd = QStringLiteral("PRD_NO");
    const GoodsCostRun run = RunGoodsCost(QDate(b.openYear, 1, 1), b.yearEnd());
    std::vector<ItemResult> result;
    for (const GoodsTotals& t : run.rows)
        result.push_back({t.prdNo.trimmed(), t.desp1, t.endQty, t.endAmt, t.nowPrice});
    carryItems(b, QStringLiteral("ACPRD"), prd, result, true, QStringLiteral("错误：删除 %1 笔单品"));

    // Assembled products never come out of the engine: they carry their own openings.
    const std::vector<QVariantMap> members = RowsOf(b.open, QStringLiteral("APRDM"), {prd, QStringLiteral("ASM_PRD")});
    QSet<QString> isMember;
    for (const QVariantMap& m : members)
        isMember.insert(trimmed(m.value(QStringLiteral("ASM_PRD"))));
    NextYearRows next(b.next, QStringLiteral("ACPRD"), {prd});
    for (const QVariantMap& p : RowsOf(b.open, QStringLiteral("ACPRD"), {prd})) {
        const QString no = trimmed(p.value(prd));
        if (!p.value(QStringLiteral("IS_ASM")).toBool() && !isMember.contains(no))
            continue;
        if (next.contains({no}))
            continue;
        QVariantMap v = PickFields(p, {QStringLiteral("DESP1"), QStringLiteral("UNIT"), QStringLiteral("BEG_QTY"),
                                       QStringLiteral("INPRC"), QStringLiteral("BEG_AMT"), QStringLiteral("IS_ASM")});
        v.insert(kUser, kAssemblyMark);
        next.put({p.value(prd)}, v);
    }
    NextYearRows nextMembers(b.next, QStringLiteral("APRDM"), {prd, QStringLiteral("ASM_PRD")});
    for (const QVariantMap& m : members) {
        QVariantMap v = PickFields(m, {QStringLiteral("ASM_QTY"), QStringLiteral("INPRC"), QStringLiteral("ASM_AMT"),
                                       QStringLiteral("CRE_DA"), QStringLiteral("IS_ASM")});
        v.insert(kUser, kMark);
        nextMembers.put({m.value(prd), m.value(QStringLiteral("ASM_PRD"))}, v);
    }
}

void CarryForwardMaterials(const YearEndBooks& b)
{
    const QString mat = QStringLiteral("MAT_NO");
    const MaterialCostRun run = RunMaterialCost(QDate(b.openYear, 1, 1), b.yearEnd());
    std::vector<ItemResult> result;
    for (const MaterialTotals& t : run.rows)
        result.push_back({t.matNo.trimmed(), t.desp1, t.endQty, t.endAmt, t.nowPrice});
    carryItems(b, QStringLiteral("ACMAT"), mat, result, false, QStringLiteral("错误：删除 %1 笔料品"));
    NextYearRows next(b.next, QStringLiteral("AMATM"), {mat, QStringLiteral("PRJ_NO")});
    for (const QVariantMap& m : RowsOf(b.open, QStringLiteral("AMATM"), {mat, QStringLiteral("PRJ_NO")}))
        next.put({m.value(mat), m.value(QStringLiteral("PRJ_NO"))},
                 {{QStringLiteral("BOM_QTY"), m.value(QStringLiteral("BOM_QTY"))}, {kUser, kMark}});
}

void CarryForwardProjects(const YearEndBooks& b)
{
    NextYearRows next(b.next, QStringLiteral("ACPRJ"), {QStringLiteral("PRJ_NO")});
    for (const QVariantMap& p : RowsOf(b.open, QStringLiteral("ACPRJ"), {QStringLiteral("PRJ_NO")})) {
        if (p.value(QStringLiteral("PRJ_END")).toBool())
            continue;
        QVariantMap v = PickFields(p, {QStringLiteral("PRJ_NAME"), QStringLiteral("IS_PRD"), QStringLiteral("PRD_NO"),
                                       QStringLiteral("UNIT"), QStringLiteral("IS_SHARE")});
        v.insert(kUser, kMark);
        next.put({p.value(QStringLiteral("PRJ_NO"))}, v);
    }
}

void CarryForwardProjectLines(const YearEndBooks& b)
{
    ShowProgress(QStringLiteral("专案结转"));
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    QSet<QString> running;
    for (const QVariantMap& p : RowsOf(b.open, QStringLiteral("ACPRJ"), {QStringLiteral("PRJ_NO")}))
        if (!p.value(QStringLiteral("PRJ_END")).toBool() && !p.value(QStringLiteral("IS_PRD")).toBool())
            running.insert(trimmed(p.value(QStringLiteral("PRJ_NO"))));
    const QStringList copied = PositionalFields(QStringLiteral("APRJM"));
    std::vector<QVariantMap> wanted;
    for (const QVariantMap& r : RowsOf(b.open, QStringLiteral("APRJM"),
                                       {QStringLiteral("PRJ_NO"), QStringLiteral("JRN_NO"), QStringLiteral("ITEM")})) {
        if (!running.contains(trimmed(r.value(QStringLiteral("PRJ_NO")))))
            continue;
        StepProgress(QStringLiteral("专案 %1 结转中...").arg(trimmed(r.value(QStringLiteral("JRN_NO")))));
        QVariantMap v = PickFields(r, copied);
        v.insert(QStringLiteral("DEL_FLAG"), false);
        v.insert(kUser, kSystemMark);
        wanted.push_back(v);
    }
    if (!running.isEmpty()) {
        QVariantList projects;
        for (const QString& p : running)
            projects << p;
        const QStringList fields{QStringLiteral("PRJ_NO"), QStringLiteral("JRN_NO"),   QStringLiteral("ITEM"),
                                 QStringLiteral("SBJ_NO"), QStringLiteral("DEP_NO"),   QStringLiteral("JRAMT"),
                                 QStringLiteral("FORCE_DC"), QStringLiteral("DSP_NAME")};
        Query q(b.open, QStringLiteral("ACJRM"));
        q.select(fields).where(Cond::in(QStringLiteral("PRJ_NO"), projects)).orderBy(QStringLiteral("PRJ_NO"))
            .orderBy(QStringLiteral("JRN_DA")).orderBy(QStringLiteral("JRN_NO")).orderBy(QStringLiteral("ITEM"));
        q.forEach([&](const QVariantList& r) {
            StepProgress(QStringLiteral("专案 %1 结转中...").arg(r.at(1).toString().trimmed()));
            QVariantMap v;
            for (int i = 0; i < fields.size(); ++i)
                v.insert(fields.at(i), r.at(i));
            v.insert(QStringLiteral("DEL_FLAG"), false);
            v.insert(kUser, kSystemMark);
            wanted.push_back(v);
        });
    }
    std::stable_sort(wanted.begin(), wanted.end(), [](const QVariantMap& x, const QVariantMap& y) {
        for (const char* f : {"PRJ_NO", "JRN_NO"}) {
            const QString a = trimmed(x.value(QString::fromLatin1(f))), c = trimmed(y.value(QString::fromLatin1(f)));
            if (a != c)
                return a < c;
        }
        return x.value(QStringLiteral("ITEM")).toDouble() < y.value(QStringLiteral("ITEM")).toDouble();
    });
    ReplaceRows(b.next, QStringLiteral("APRJM"), wanted,
                {QStringLiteral("PRJ_NO"), QStringLiteral("JRN_NO"), QStringLiteral("ITEM")},
                QStringList(copied) << QStringLiteral("DEL_FLAG") << kUser);
}

void CarryForwardAssets(const YearEndBooks& b)
{
    NextYearRows classes(b.next, QStringLiteral("FXCLA"), {QStringLiteral("SBJ_NO1")});
    for (const QVariantMap& c : RowsOf(b.open, QStringLiteral("FXCLA"), {QStringLiteral("SBJ_NO1")})) {
        QVariantMap v = PickFields(c, {QStringLiteral("SBJ_NO2"), QStringLiteral("SBJ_NO3")});
        v.insert(kUser, kMark);
        classes.put({c.value(QStringLiteral("SBJ_NO1"))}, v);
    }
    auto gone = [](const QVariantMap& r) {
        const QString s = trimmed(r.value(QStringLiteral("STATUS")));
        return !s.isEmpty() && QStringLiteral("23").contains(s);
    };
    NextYearRows assets(b.next, QStringLiteral("FXFIX"), {QStringLiteral("FIX_NO"), QStringLiteral("FIX_ENO")});
    for (const QVariantMap& a : RowsOf(b.open, QStringLiteral("FXFIX"), {QStringLiteral("FIX_NO"), QStringLiteral("FIX_ENO")})) {
        StepProgress(trimmed(a.value(QStringLiteral("FIX_NO"))) + QStringLiteral(" 结转中..."));
        const QVariantList key{a.value(QStringLiteral("FIX_NO")), a.value(QStringLiteral("FIX_ENO"))};
        if (gone(a)) {
            assets.remove(key);
            continue;
        }
        double sum = 0;
        for (int m = 0; m <= 12; ++m)
            sum += a.value(QString::asprintf("D_AMT%02d", m)).toDouble();
        QVariantMap v = PickFields(a, PositionalFields(QStringLiteral("FXFIX")));
        v.insert(QStringLiteral("D_AMT00"), sum);
        v.insert(kUser, kMark);
        assets.put(key, v);
    }
    NextYearRows general(b.next, QStringLiteral("FXFIXR"), {QStringLiteral("FIX_NO")});
    for (const QVariantMap& a : RowsOf(b.open, QStringLiteral("FXFIXR"), {QStringLiteral("FIX_NO")})) {
        StepProgress(trimmed(a.value(QStringLiteral("FIX_NO"))) + QStringLiteral(" 结转中..."));
        if (gone(a)) {
            general.remove({a.value(QStringLiteral("FIX_NO"))});
            continue;
        }
        QVariantMap v = PickFields(a, PositionalFields(QStringLiteral("FXFIXR")));
        v.insert(kUser, kMark);
        general.put({a.value(QStringLiteral("FIX_NO"))}, v);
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
        if (next.contains({no}) || names.contains(name))
            continue;
        QVariantMap v = PickFields(r, PositionalFields(table));
        v.insert(kUser, kSystemMark);
        next.put({r.value(numberField)}, v);
        names.insert(name);
    }
}

void CarryForwardPartners(const YearEndBooks& b)
{
    AddMissingPartners(b, QStringLiteral("IVCUS"), QStringLiteral("CUS_NO"), QStringLiteral("CUS_AB"));
    AddMissingPartners(b, QStringLiteral("IVVDR"), QStringLiteral("VDR_NO"), QStringLiteral("VDR_AB"));
    AddMissingPartners(b, QStringLiteral("CPBEMP"), QStringLiteral("EMP_NO"), QStringLiteral("EMP_NAME"));
}

void CarryForwardCommonEntries(const YearEndBooks& b)
{
    ShowProgress(QStringLiteral("常用摘要年度结转"));
    struct Hide {
        ~Hide() { HideProgress(); }
    } hide;
    const QString no = QStringLiteral("JRN_NO");
    NextYearRows next(b.next, QStringLiteral("ACMON"), {no});
    NextYearRows nextLines(b.next, QStringLiteral("ACMOM"), {no, QStringLiteral("ITEM")});
    QHash<QString, std::vector<QVariantMap>> linesOf;
    for (const QVariantMap& l : RowsOf(b.open, QStringLiteral("ACMOM"), {no, QStringLiteral("ITEM")}))
        linesOf[trimmed(l.value(no))].push_back(l);
    const QStringList lineFields = TableFieldNames(b.open, QStringLiteral("ACMOM"));
    for (const QVariantMap& h : RowsOf(b.open, QStringLiteral("ACMON"), {no})) {
        StepProgress(trimmed(h.value(no)) + QStringLiteral("结转中..."));
        if (next.contains({h.value(no)}))
            continue;
        QVariantMap v = PickFields(h, PositionalFields(QStringLiteral("ACMON")));
        v.insert(kUser, kSystemMark);
        next.put({h.value(no)}, v);
        for (const QVariantMap& l : linesOf.value(trimmed(h.value(no))))
            nextLines.put({l.value(no), l.value(QStringLiteral("ITEM"))}, PickFields(l, lineFields));
    }
}

} // namespace qw
