/*
 * Lists for each material an opening line, its movements in the period and a subtotal with the
 * closing balance. BuildMaterialLedger collects voucher lines from 1 January, placeholders for
 * idle materials and the manufacturing use from the bills into one list, sorts it by material,
 * date text and sequence, and then writes it block by block. Dates are compared as text
 * throughout, so the special texts for idle materials and monthly use must sort correctly against
 * real dates. Formatting comes last and recognises special rows by the texts and flag written
 * here.
 */
#include "reports/analysis/stockcost/MaterialLedger.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/analysis/stockcost/ProjectMaterials.h"
#include "reports/analysis/stockcost/StockCostScan.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

// One line of the ledger before sorting. `item` counts up as rows are collected and keeps that
// order within the same material and date; an empty `sbjNo` marks manufacturing use.
struct Movement {
    QString matNo, date;   // date: the report date text
    int item = 0;
    double qty = 0, price = 0, amt = 0;
    QString jrnNo, sbjNo, depNo, prjNo;
};

struct Mat {
    double begQty = 0, begAmt = 0, inprc = 0;
};

// Stands in the date field of an idle material. It compares above date texts that begin with a
// digit, so the row passes the start-date test.
const QString kIdle = QStringLiteral("无交易");

} // namespace

// The day is replaced by an underscore, which sorts after digits, so a month's use follows that
// month's dated lines. It also compares above a start date inside the month, so the month's use is
// listed whole.
QString ManufacturingDateText(int month)
{
    QString t = FormatDateText(true, QDate(CurrentYear, month, 1));
    t.chop(2);   // the day
    return t + QStringLiteral("_?");
}

// The order is fixed by BuildMaterialLedger, which passes its row values by position; a column
// moved here must move in each add() there.
QList<FieldDef> MaterialLedgerFields()
{
    using namespace materialledgerrows;
    using T = FieldType;
    return {{kTrx10Da, T::String, 16}, {kJrnNo, T::String, 9},    {kJrnNobak, T::String, 11},
            {kQty, T::Float},           {kPrice, T::Float},         {kJramt, T::Float},
            {kSbjName, T::String, 28}, {kDepNo, T::String, 2},    {kPrjNo, T::String, 8},
            {kFlag, T::String, 10}};
}

void ApplyMaterialLedgerFormats(Table& work)
{
    using namespace materialledgerrows;
    if (!work.isOpen())
        return;
    const QList<QPair<QString, int>> formats = {
        {kQty, QuantityDecimals}, {kPrice, MaterialPriceDecimals}, {kJramt, AmountDecimals}};
    for (const auto& [f, dec] : formats) {
        const Field field = work.field(f);
        SetAmountFieldFormat(field, dec);
        field.props().displayWidth = 14;
    }
    // Hidden but still needed: the voucher number is shown through its spaced copy, and the flag
    // marks the subtotal rows.
    for (const QString& f : {kJrnNo, kFlag})
        work.field(f).props().visible = false;
    BlankZeroFigures(work, {kPrice}, [](Table& t) { return RowFlagged(t, QStringLiteral("TOT")); });
    // The text must stay identical to the one BuildMaterialLedger writes for an idle material, or
    // its figures will no longer be blanked.
    BlankZeroFigures(work, {kQty, kPrice, kJramt}, [](Table& t) {
        return t.field(kTrx10Da).asString().trimmed() == QStringLiteral("【本期无异动】");
    });
}

void BuildMaterialLedger(Table& work, const MaterialLedgerOptions& o)
{
    const std::shared_ptr<Database> db = DataDatabase().get();
    // Materials by their numbers as stored, as the lines and bills name them
    // (a leading blank is part of a number).
    const QString chosen = TrimRight(o.material);
    const QVariantMap p = ReadAccountingParams();
    QStringList roles;
    for (const QString& f : {accpar::kSbj45301, accpar::kSbj45303, accpar::kSbj45304, accpar::kSbj41301})
        roles << RoleMatchText(p, f);
    const int qd = QuantityDecimals, ad = AmountDecimals;

    QHash<QString, Mat> materials;
    Query(db, acmat::kTable)
        .select({acmat::kMatNo, acmat::kBegQty, acmat::kBegAmt, acmat::kInprc})
        .forEach([&](const QVariantList& r) {
            // Right-trimmed like the chosen material, so that both use the same key; leading
            // blanks are kept.
            materials.insert(TrimRight(r.at(0).toString()), Mat{r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble()});
        });
    struct Prj {
        QString prdNo;
        double qty[13] = {};
    };
    QHash<QString, Prj> projects;
    {
        QStringList fields = {acprj::kPrjNo, acprj::kPrdNo};
        for (int m = 1; m <= 12; ++m)
            fields << acprj::kQty[m];
        Query(db, acprj::kTable).select(fields).forEach([&](const QVariantList& r) {
            Prj pr;
            pr.prdNo = r.at(1).toString().trimmed();
            // Two columns come before the months, so January is at index 2.
            for (int m = 1; m <= 12; ++m)
                pr.qty[m] = r.at(1 + m).toDouble();
            projects.insert(r.at(0).toString().trimmed(), pr);
        });
    }
    QHash<QString, QString> accountNames;
    Query(db, acsbj::kTable).select({acsbj::kSbjNo, acsbj::kSbjName}).forEach(
        [&](const QVariantList& r) { accountNames.insert(r.at(0).toString().trimmed(), r.at(1).toString()); });

    // Created before the period is checked, so an invalid or reversed period still ends in a
    // finished ledger without rows.
    WorkRowWriter out(work, QStringLiteral("_F4E4R"), MaterialLedgerFields());
    if (!o.from.isValid() || !o.to.isValid() || o.from > o.to) {
        out.finish();
        ApplyMaterialLedgerFormats(work);
        return;
    }

    // The movements ("_MATDTL"), from 1 January: the earlier ones feed the opening.
    std::vector<Movement> rows;
    int item = 0;
    // Roles count from 0 here, so cases 1 and 2 are the second and third account of the list; the
    // first and fourth share the default.
    for (int role = 0; role < roles.size(); ++role)
        ForEachRoleLine(db, roles.at(role), QDate(CurrentYear, 1, 1), o.to, [&](const StockLine& l) {
            if (!chosen.isEmpty() && l.item != chosen)
                return;
            out.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
            double q = l.qty, a = l.jramt;
            switch (role) {
            case 1:
                if (a >= 0)
                    a = -a;
                else
                    q = -q;
                break;
            // An amount without quantity: it changes the balance's value only, and its price comes
            // out as 0.
            case 2:
                if (a > 0)
                    a = -a;
                q = 0;
                break;
            // The quantity follows the sign of the amount, so 5 at -50 becomes -5 at -50.
            default:
                if (a < 0)
                    q = -q;
            }
            // Taken as a positive figure before the red-ink reversal, which flips quantity and
            // amount together and so leaves the price alone. A zero quantity gives 0 instead of a
            // division.
            const double price = IsZeroAt(qd, q) ? 0 : RoundAmount(MaterialPriceDecimals, std::fabs(a / q));
            if (l.forceDc) {
                q = -q;
                a = -a;
            }
            rows.push_back({l.item, FormatDateText(true, l.date), ++item, q, price, a, l.jrnNo.trimmed(),
                            l.sbjNo.trimmed(), l.depNo.trimmed(), l.prjNo.trimmed()});
        });
    if (!o.hideIdle) {
        QSet<QString> moved;
        for (const Movement& m : rows)
            moved.insert(m.matNo);
        // Only an opening quantity makes a material count as idle; an opening amount alone does
        // not. The figures put in this row are not added to the balance, since the opening line
        // already takes them from the master.
        for (auto it = materials.cbegin(); it != materials.cend(); ++it)
            if (it->begQty != 0 && !moved.contains(it.key()) && (chosen.isEmpty() || it.key() == chosen))
                rows.push_back({it.key(), kIdle, ++item, it->begQty, 0, it->begAmt, {}, {}, {}, {}});
    }
    // Manufacturing use, by project, month and material.
    struct Bom {
        QString prjNo, matNo;
        double qty;
    };
    std::vector<Bom> boms;
    Query q(db, amatm::kTable);
    q.select({amatm::kPrjNo, amatm::kMatNo, amatm::kBomQty});
    if (!chosen.isEmpty())
        q.where(Cond::eq(amatm::kMatNo, chosen));
    q.orderBy(amatm::kPrjNo).orderBy(amatm::kMatNo);
    q.forEach([&](const QVariantList& r) {
        boms.push_back({r.at(0).toString().trimmed(), TrimRight(r.at(1).toString()), r.at(2).toDouble()});
    });
    const int ms = o.from.month(), me = o.to.month();
    // The bills are sorted by project, so each pass takes one project's run of lines from i to
    // end. A project missing from the master is passed over.
    for (size_t i = 0; i < boms.size();) {
        size_t end = i;
        while (end < boms.size() && boms[end].prjNo == boms[i].prjNo)
            ++end;
        const auto pr = projects.constFind(boms[i].prjNo);
        for (int m = ms; m <= me && pr != projects.cend(); ++m) {
            const double made = pr->qty[m];
            if (IsZeroAt(qd, made))
                continue;
            for (size_t k = i; k < end; ++k) {
                const double price = materials.value(boms[k].matNo).inprc;
                // Use is negative because it leaves stock: 2 per piece and 30 made give -60, and
                // at a master price of 1.5 an amount of -90.
                const double use = -RoundAmount(qd, boms[k].qty * made);
                rows.push_back({boms[k].matNo, ManufacturingDateText(m), ++item, use, price,
                                RoundAmount(ad, price * use), {}, {}, {}, boms[k].prjNo});
            }
        }
        i = end;
    }
    // The sequence number is unique, so no two rows compare equal and the order is the same on
    // each run. The blocks below depend on a material's rows lying together.
    std::sort(rows.begin(), rows.end(), [](const Movement& x, const Movement& y) {
        if (x.matNo != y.matNo)
            return x.matNo < y.matNo;
        if (x.date != y.date)
            return x.date < y.date;
        return x.item < y.item;
    });

    const QString start = FormatDateText(true, o.from);
    const bool fromYearStart = o.from == QDate(CurrentYear, 1, 1);
    for (size_t i = 0; i < rows.size();) {
        const QString mat = rows[i].matNo;
        size_t end = i;
        while (end < rows.size() && rows[end].matNo == mat)
            ++end;
        const auto listed = [&](const Movement& m) { return m.date >= start && m.matNo != YearClosedItem; };
        // A material needs at least one row from the start date on to get a block; earlier
        // movements alone are not enough. The year-closing item never gets one.
        if (std::none_of(rows.begin() + long(i), rows.begin() + long(end), listed)) {
            i = end;
            continue;
        }
        out.step(QStringLiteral("%1 整理中...").arg(mat));
        const Mat master = materials.value(mat);
        double qty = master.begQty, amt = master.begAmt;
        // From 1 January the opening is the master's own quantity and amount. Later starts add the
        // earlier rows' quantities and value the sum at the master price: 100 plus 20 at 1.5 opens
        // with 180.
        if (!fromYearStart) {
            for (size_t k = i; k < end; ++k)
                if (rows[k].date < start)
                    qty += rows[k].qty;
            amt = RoundAmount(ad, qty * master.inprc);
        }
        const QString tag = QStringLiteral(" ==>料号：") + mat;
        out.add({QStringLiteral("期初："), QString(), QString(), qty, master.inprc, amt, tag, QString(), QString(),
                 QString()});
        for (size_t k = i; k < end; ++k) {
            const Movement& m = rows[k];
            // Rows before the start date are already in the opening, so counting them here would
            // double them.
            if (!listed(m))
                continue;
            if (m.date == kIdle) {
                out.add({QStringLiteral("【本期无异动】"), QString(), QString(), QVariant(), QVariant(), QVariant(),
                         QString(), QString(), QString(), QString()});
                continue;
            }
            QString label;
            if (!m.sbjNo.isEmpty()) {
                label = accountNames.value(m.sbjNo);
            } else {
                // Without an account the row is manufacturing use, labelled with the project's
                // product when the project is known.
                const auto pr = projects.constFind(m.prjNo);
                label = pr == projects.cend() ? QStringLiteral("制造品") : QStringLiteral("制造品 ") + pr->prdNo;
            }
            // The running balance starts from the opening and ends as the subtotal's quantity and
            // amount, so only rows actually listed may be added.
            qty += m.qty;
            amt += m.amt;
            // The first six characters and the next three are set apart: 123456789 is shown as
            // 123456 789.
            const QString shown = m.jrnNo.isEmpty() ? QString() : m.jrnNo.left(6) + QLatin1Char(' ') + m.jrnNo.mid(6, 3);
            out.add({m.date, m.jrnNo, shown, m.qty, m.price, m.amt, label, m.depNo, m.prjNo, QString()});
        }
        // The TOT flag lets ApplyMaterialLedgerFormats find this row and blank its empty price.
        out.add({QStringLiteral("【小  计】"), QString(), QString(), qty, QVariant(), amt, tag, QString(), QString(),
                 QStringLiteral("TOT")});
        i = end;
    }
    out.finish();
    ApplyMaterialLedgerFormats(work);
}

} // namespace qw
