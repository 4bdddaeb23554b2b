/*
 * Builds two material reports by project, and supplies the zero-blanking helpers that other
 * reports use as well. The detail report reads voucher lines sorted by project and date and writes
 * group rows wherever the project or month changes. The analysis report first lets collect() sum
 * the lines of four account roles by project and material, then writes net quantity, amount and
 * price. Header, subtotal and total rows share the columns of the ordinary rows, so the format
 * functions tell them apart by the flag, a hidden column or the label text. Both builders finish
 * the writer before they apply formats.
 */
#include "reports/analysis/stockcost/ProjectMaterials.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/FormatFloat.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/analysis/stockcost/StockCostScan.h"

#include <QHash>

#include <cmath>

namespace qw {

namespace {

// Keys are trimmed, so look-ups need a trimmed number; an unknown project yields an empty name.
QHash<QString, QString> projectNames()
{
    QHash<QString, QString> names;
    Query(DataDatabase().get(), acprj::kTable)
        .select({acprj::kPrjNo, acprj::kPrjName})
        .forEach([&](const QVariantList& r) { names.insert(r.at(0).toString().trimmed(), r.at(1).toString().trimmed()); });
    return names;
}

void setFormat(Table& work, const QString& name, int decimals)
{
    const Field f = work.field(name);
    SetAmountFieldFormat(f, decimals);
    f.props().displayWidth = 14;
}

} // namespace

// Installs a display function and leaves the stored values alone, so sums still see the 0. Only a
// zero in a row that labelRow accepts is blanked; a zero in an ordinary row is shown, and so is a
// figure other than zero in a label row.
void BlankZeroFigures(Table& work, const QStringList& fields, const std::function<bool(Table&)>& labelRow)
{
    for (const QString& name : fields) {
        const Field f = work.field(name);
        const QString format = f.props().displayFormat;
        // Both captures are copies because the function runs long after this call has returned.
        // The format is the one set by now, so formats must be applied first; a later change would
        // not show.
        f.props().getText = [format, labelRow](const Field& field) {
            const double v = field.asFloat();
            if (v == 0 && labelRow(*field.table()))
                return QString();
            return format.isEmpty() ? QString::number(v, 'g', 15) : FormatFloat(format, v);
        };
    }
}

bool RowFlagged(Table& work, const QString& flag) { return work.field(QStringLiteral("FLAG")).asString().trimmed() == flag; }

QString ProjectName(const QString& project)
{
    const ResultSet rs = Query(DataDatabase().get(), acprj::kTable)
                             .select({acprj::kPrjName})
                             .where(Cond::eq(acprj::kPrjNo, project))
                             .exec();
    return rs.isEmpty() ? QString() : rs.value(0, 0).toString().trimmed();
}

// Group rows reuse these columns: the project code stands in kJrnNo and its name in kPrdNo. The
// order must match the values given to out.add in buildDetail.
QList<FieldDef> ProjectMaterialReports::detailFields()
{
    using namespace projectdetailmatrows;
    using T = FieldType;
    return {{kJrnDa, T::String, 20}, {kJrnNobak, T::String, 9}, {kJrnNo, T::String, 11},
            {kPrdNo, T::String, 20}, {kQty, T::Float},           {kPrice, T::Float},
            {kAmt, T::Float},         {kFlag, T::String, 10}};
}

QList<FieldDef> ProjectMaterialReports::analysisFields()
{
    using namespace projectmatanalysisrows;
    using T = FieldType;
    return {{kMatNo, T::String, 20}, {kDesp1, T::String, 30}, {kQty, T::Float},
            {kInprc, T::Float},       {kAmt, T::Float},        {kFlag, T::String, 10}};
}

void ProjectMaterialReports::applyDetailFormats(Table& work)
{
    using namespace projectdetailmatrows;
    if (!work.isOpen())
        return;
    setFormat(work, kQty, QuantityDecimals);
    setFormat(work, kPrice, MaterialPriceDecimals);
    setFormat(work, kAmt, AmountDecimals);
    // Hidden but still needed: the blanking below recognises header, month and total rows by an
    // empty kJrnNobak, and headers by the flag BEGIN.
    for (const QString& f : {kJrnNobak, kFlag})
        work.field(f).props().visible = false;
    // Header rows carry no figure; month and total rows only their amount.
    BlankZeroFigures(work, {kQty, kPrice},
                     [](Table& t) { return t.field(kJrnNobak).asString().trimmed().isEmpty(); });
    BlankZeroFigures(work, {kAmt}, [](Table& t) { return RowFlagged(t, QStringLiteral("BEGIN")); });
}

void ProjectMaterialReports::applyAnalysisFormats(Table& work)
{
    using namespace projectmatanalysisrows;
    if (!work.isOpen())
        return;
    setFormat(work, kQty, QuantityDecimals);
    setFormat(work, kInprc, MaterialPriceDecimals);
    setFormat(work, kAmt, AmountDecimals);
    work.field(kFlag).props().visible = false;
    // Analysis headers are written with an empty flag, just like material rows, so only the label
    // identifies them. The text, with its two leading blanks, must stay the same as the one
    // buildAnalysis writes.
    const auto header = [](Table& t) {
        return t.field(kMatNo).asString().startsWith(QStringLiteral("  专案名称:"));
    };
    BlankZeroFigures(work, {kQty, kInprc},
                     [header](Table& t) { return header(t) || RowFlagged(t, QStringLiteral("TOT")); });
    BlankZeroFigures(work, {kAmt}, header);
}

bool ProjectMaterialReports::totalRow(Table& work) { return IsTotFlagRow(work, QStringLiteral("FLAG")); }

void ProjectMaterialReports::buildDetail(Table& work, const ProjectMaterialOptions& o)
{
    const QString main = ReadAccountingParams().value(accpar::kSbj45301).toString().trimmed();
    // The lines are sought by the project's number as stored.
    const QString project = TrimRight(o.project);
    WorkRowWriter out(work, QStringLiteral("_F4E1R"), detailFields());
    // Without a main account or a valid period no row is written, but the writer is still finished
    // and the table formatted.
    if (!main.isEmpty() && o.from.isValid() && o.to.isValid() && o.from <= o.to) {
        struct Line {
            QDate date;
            QString jrnNo, prjNo, dsp;
            double amt;
        };
        std::vector<Line> lines;
        // By project, then date: the project index when one is given, else the
        // main account's lines of the period.
        Cond where = Cond::startsWith(acjrm::kSbjNo, main) &&
                     Cond::between(acjrm::kJrnDa, o.from, o.to).noCase();
        // A main account 4530101 also asks for kSbj4No equal to 4530. A shorter account has no
        // four characters to compare and relies on the prefix condition alone.
        if (main.size() >= 4)
            where = where && Cond::eq(acjrm::kSbj4No, main.left(4)).noCase();
        if (!project.isEmpty())
            where = where && Cond::eq(acjrm::kPrjNo, project).noCase();
        // The grouping below compares only neighbouring lines, so lines of one project must stand
        // together and in date order within it.
        Query(DataDatabase().get(), acjrm::kTable)
            .select({acjrm::kJrnDa, acjrm::kJrnNo, acjrm::kPrjNo,
                     acjrm::kDspName, acjrm::kJramt})
            .where(where)
            .orderBy(acjrm::kPrjNo).orderBy(acjrm::kJrnDa).orderBy(acjrm::kJrnNo)
            .orderBy(acjrm::kItem)
            .forEach([&](const QVariantList& r) {
                lines.push_back({r.at(0).toDate(), r.at(1).toString(), r.at(2).toString().trimmed(), r.at(3).toString(),
                                 r.at(4).toDouble()});
            });
        const QHash<QString, QString> names = projectNames();
        double grand = 0;
        // There is no increment here: the inner loop moves i on. It takes at least one line each
        // time, since the line at i supplied prj itself.
        for (size_t i = 0; i < lines.size();) {
            const QString prj = lines[i].prjNo;
            const QString name = names.value(prj);
            const QString code = PadRight(prj, 8);
            const QString nameCol = DbcsPadRight(name, 20);
            out.add({QStringLiteral(" 专案名称:"), QString(), code, name, QVariant(), QVariant(), QVariant(),
                     QStringLiteral("BEGIN")});
            // Lines of 100 and 50 in January and 30 in February give month rows of 150 and 30 and
            // a subtotal of 180.
            double monthSum = 0, subtotal = 0;
            int month = lines[i].date.month();
            for (; i < lines.size() && lines[i].prjNo == prj; ++i) {
                const Line& l = lines[i];
                out.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
                // Item and quantity are not columns of their own in this query; both are taken
                // from the line's description text.
                const QString mat = StockLineItem(l.dsp);
                const double qty = StockLineQuantity(l.dsp);
                // The price is shown without sign: -120 for 10 pieces gives 12. A line without
                // quantity gets price 0, which avoids dividing by zero.
                const double price = qty == 0 ? 0 : std::fabs(RoundAmount(PriceDecimals, l.amt / qty));
                // The voucher number goes in twice; the hidden copy marks this as an ordinary line
                // whose zero figures are shown.
                out.add({FormatDateText(true, l.date), l.jrnNo, l.jrnNo, mat, qty, price, l.amt, QString()});
                // Such lines are listed but left out of the month sum, and so out of the subtotal
                // and grand total too.
                if (mat != YearClosedItem)
                    monthSum += l.amt;
                // The test for the end comes first, as the other two read the line after this one.
                const bool last = i + 1 == lines.size() || lines[i + 1].prjNo != prj ||
                                  lines[i + 1].date.month() != month;
                if (last) {
                    // The flag stays empty here, so month rows differ from the subtotal and total
                    // rows, which carry TOT.
                    out.add({QStringLiteral("【%1】月份").arg(month, 2), QString(), code, nameCol, QVariant(), QVariant(),
                             monthSum, QString()});
                    subtotal += monthSum;
                    monthSum = 0;
                    if (i + 1 < lines.size())
                        month = lines[i + 1].date.month();
                }
            }
            out.add({QStringLiteral("【专案小计】"), QString(), code, nameCol, QVariant(), QVariant(), subtotal,
                     QStringLiteral("TOT")});
            grand += subtotal;
        }
        if (out.rows() > 0)
            out.add({QStringLiteral("【进料总计】"), QString(), QString(), QString(), QVariant(), QVariant(), grand,
                     QStringLiteral("TOT")});
    }
    out.finish();
    applyDetailFormats(work);
}

// Sums the lines into purchases (in), returns (inr) and corrections (cor), which buildAnalysis
// nets as in - inr - cor. An invalid or reversed period gives an empty map.
ProjectMaterialMap ProjectMaterialReports::collect(const ProjectMaterialOptions& o)
{
    ProjectMaterialMap sums;
    if (!o.from.isValid() || !o.to.isValid() || o.from > o.to)
        return sums;
    const QVariantMap p = ReadAccountingParams();
    // The position in this list is the case number in the switch below, and it also ranks the
    // roles: an account that begins with the text of both role 0 and role 2 is counted under role
    // 0 only, so no line is summed twice.
    QStringList roles;
    for (const QString& f : {accpar::kSbj45301, accpar::kSbj45303, accpar::kSbj45304, accpar::kSbj41301})
        roles << RoleMatchText(p, f);
    const QString project = o.project.trimmed();
    const std::shared_ptr<Database> db = DataDatabase().get();
    StockCostProgress progress;
    for (int role = 0; role < roles.size(); ++role) {
        ForEachRoleLine(db, roles.at(role), o.from, o.to, [&](const StockLine& l) {
            // A line belongs to the first role its account begins with.
            for (int k = 0; k < role; ++k)
                if (l.sbjNo.startsWith(roles.at(k)))
                    return;
            const QString prj = l.prjNo.trimmed();
            if (!project.isEmpty() && prj != project)
                return;
            progress.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
            const QString mat = l.item.trimmed();
            // The entry is created at its first line, including one for the year-closing item,
            // which buildAnalysis passes over.
            ProjectMaterialSums& s = sums[{prj, mat}];
            const double q = l.qty, a = l.jramt;
            switch (role) {
            case 0:
                // A negative amount on the first role counts as a correction: 10 pieces for -120
                // give corQty 10 and corAmt 120, which the netting later takes off.
                if (a >= 0) {
                    s.inQty += q;
                    s.inAmt += a;
                } else {
                    s.corQty += q;
                    s.corAmt += std::fabs(a);
                }
                break;
            case 1:
                // The sign is turned so that returns are held as positive: an amount of -50 raises
                // inrAmt by 50.
                s.inrQty += q;
                s.inrAmt -= a;
                break;
            case 2:
                // Only the amount is reduced; the line's quantity is not counted for this role.
                s.inrAmt -= a;
                break;
            default:
                if (mat == YearClosedItem)
                    break;
                // Corrections are held as reductions, so a positive amount lowers them: 4 pieces
                // for 80 give -4 and -80, which the netting turns into an increase of 4 and 80.
                // With -80 both signs are reversed.
                s.corQty += a >= 0 ? -q : q;
                s.corAmt -= a;
            }
        });
    }
    return sums;
}

void ProjectMaterialReports::buildAnalysis(Table& work, const ProjectMaterialOptions& o)
{
    const ProjectMaterialMap sums = collect(o);
    WorkRowWriter out(work, QStringLiteral("_F4E2R"), analysisFields());
    const QHash<QString, QString> names = projectNames();
    QHash<QString, QString> materials;
    Query(DataDatabase().get(), acmat::kTable)
        .select({acmat::kMatNo, acmat::kDesp1})
        .forEach([&](const QVariantList& r) { materials.insert(r.at(0).toString().trimmed(), r.at(1).toString()); });
    double grand = 0, subtotal = 0;
    QString current;
    bool first = true;
    // Reads current and subtotal, so it must run before either is changed for the next project.
    const auto closeProject = [&] {
        out.add({QStringLiteral("  专案小计:") + PadRight(current, 9), names.value(current), QVariant(), QVariant(),
                 subtotal, QStringLiteral("TOT")});
        grand += subtotal;
    };
    for (const auto& [key, s] : sums) {
        const auto& [prj, mat] = key;
        // Skipped before the header is considered, so a project with nothing but this item does
        // not appear at all.
        if (mat == YearClosedItem)
            continue;
        // The extra flag is needed because lines without a project have an empty number, which
        // equals the initial value of current.
        if (first || prj != current) {
            if (!first)
                closeProject();
            first = false;
            current = prj;
            subtotal = 0;
            out.step(QStringLiteral("%1 整理中...").arg(prj));
            out.add({QStringLiteral("  专案名称:") + PadRight(prj, 9), names.value(prj), QVariant(), QVariant(),
                     QVariant(), QString()});
        }
        // With purchases of 100 for 1000, returns of 10 for 100 and corrections of -4 for -40, the
        // net is 94 for 940 and the price 10.
        const double qty = s.inQty - s.inrQty - s.corQty;
        const double amt = s.inAmt - s.inrAmt - s.corAmt;
        // Tested at the quantity's decimals, so a tiny remainder from adding doubles does not
        // produce a huge price.
        const double price = IsZeroAt(QuantityDecimals, qty) ? 0 : RoundAmount(PriceDecimals, amt / qty);
        out.add({mat, materials.value(mat), qty, price, amt, QString()});
        subtotal += amt;
    }
    // The loop closes a project only when the next one starts, so the last is closed here. Without
    // any row there is neither subtotal nor grand total.
    if (!first) {
        closeProject();
        out.add({QStringLiteral("【进料总计】"), QString(), QVariant(), QVariant(), grand, QStringLiteral("TOT")});
    }
    out.finish();
    applyAnalysisFormats(work);
}

} // namespace qw
