/*
 * Builds the tax return of a period from the two invoice registers and stores it as one record.
 * Each invoice adds its amount and tax to numbered boxes, then the subtotals, the tax due and the
 * credit carried forward are worked out from those boxes in a fixed order. The list of generated
 * boxes ties the steps together: it zeroes the boxes before the count and names the ones written
 * to the record. Typed boxes get a zero in a new record and keep their values when a period is
 * generated again. The total formulas are also offered one by one, over box values that the caller
 * supplies.
 */
#include "tax/TaxReturn.h"

#include "frame/catalogue/CatalogueTax.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "tax/MediaFiling.h"
#include "tax/TaxCheckReports.h"

#include <algorithm>

namespace qw {

namespace {

// Boxes only the user types; a new record starts them at 0.
QStringList typedBoxes()
{
    // Must share no box with GeneratedReturnBoxes: a new record inserts these zeros last, so a
    // computed value under the same name would be lost.
    QStringList out;
    for (int n : {26, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61, 62, 63, 64, 65, 66, 68, 69, 71, 72, 73, 74, 75,
                  76, 102, 103, 104, 105, 106, 109, 123, 124, 125, 126, 127, 128, 131})
        out << tax40::box(n);
    out << tax40::kX43073 << tax40::kX401New1;
    return out;
}

// Hides the progress display on every way out of the scope, an exception included.
struct ReturnGuard {
    explicit ReturnGuard(const QString& t) { ShowProgress(t); }
    ~ReturnGuard() { HideProgress(); }
};

} // namespace

// The last two digits of both filing periods, so periods ending in 01 and 02 give "0102". The key
// holds no year.
QString TaxReturnKey(const QDate& from, const QDate& to)
{
    return TaxFilingPeriod(from).right(2) + TaxFilingPeriod(to).right(2);
}

// A box that ComputeTaxReturn fills must be listed here too, or its value is never saved. Built
// once, on the first call.
const QStringList& GeneratedReturnBoxes()
{
    static const QStringList boxes = [] {
        QStringList l;
        for (int n : {1, 2, 5, 6, 9, 10, 13, 14, 17, 18, 21, 22, 3, 7, 11, 15, 19, 23, 25, 27, 28, 29, 30, 31, 32, 33,
                      34, 35, 36, 37, 38, 39, 78, 79, 80, 81, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 101, 107, 108,
                      110, 111, 112, 113, 114, 115})
            l << tax40::box(n);
        l << tax40::kX43003 << tax40::kX43011;
        for (int n : {4, 8, 12, 16, 20, 24})
            l << tax40::box(n);
        return l;
    }();
    return boxes;
}

// Reads the registers and earlier returns but writes no record. Invoices are summed first, since
// every subtotal below reads boxes already filled.
TaxReturnBoxes ComputeTaxReturn(const QDate& from, const QDate& to)
{
    TaxReturnBoxes r;
    for (const QString& f : GeneratedReturnBoxes())
        r.box.insert(f, 0);
    auto& x = r.box;
    // Both work on the running values: a box read through v before it is complete gives a partial
    // sum.
    const auto add = [&](int n, double v) { x[tax40::box(n)] += v; };
    const auto v = [&](int n) { return x.value(tax40::box(n)); };

    const auto db = DataDatabase().get();
    const ResultSet out = Query(db, taxou::kTable)
                              .where(Cond::between(taxou::kTaxDa, from, to))
                              .orderBy(taxou::kFormat)
                              .orderBy(taxou::kTaxNo)
                              .orderBy(taxou::kTaxDa)
                              .exec();
    for (int i = 0; i < out.size(); ++i) {
        StepProgress(QStringLiteral("%1 整理中...").arg(out.text(i, taxou::kTaxNo).trimmed()));
        double amount = out.number(i, taxou::kStot);
        double tax = out.number(i, taxou::kTax);
        const QString format = out.text(i, taxou::kFormat).trimmed().left(1);
        const QString kind = out.text(i, taxou::kTaxtype).trimmed();
        const bool ret = format == QLatin1String("3") || format == QLatin1String("4");
        if (kind == QLatin1String("1")) {
            // No separate tax means the amount includes it: 1050 splits into 1000 and 50. Taking
            // the tax as the remainder makes the two parts add up to the total again.
            if (tax == 0) {
                const double total = amount;
                amount = RoundAmount(0, total / 105 * 100);
                tax = total - amount;
            }
            int box = 0;
            if (format == QLatin1String("1"))
                box = 1;
            else if (format == QLatin1String("5"))
                box = 5;
            else if (format == QLatin1String("2"))
                box = 9;
            else if (format == QLatin1String("6"))
                box = 13;
            else if (ret)
                box = 17;
            // The tax goes in the box after the amount, so format 5 fills 5 and 6. A format
            // without a box adds nothing here.
            if (box) {
                add(box, amount);
                add(box + 1, tax);
            }
        } else if (kind == QLatin1String("2")) {
            if (ret)
                add(19, amount);
            else
                add(out.value(i, taxou::kBySeaN).toInt() == 2 ? 15 : 7, amount);
            if (format == QLatin1String("1"))
                x[tax40::kX43003] += amount;
            else if (format == QLatin1String("2"))
                x[tax40::kX43011] += amount;
        } else if (kind == QLatin1String("3")) {
            if (format == QLatin1String("1"))
                add(4, amount);
            else if (format == QLatin1String("5"))
                add(8, amount);
            else if (format == QLatin1String("2"))
                add(12, amount);
            else if (format == QLatin1String("6"))
                add(16, amount);
            else if (ret)
                add(20, amount);
        }
        // Counted besides the boxes above, whatever the tax kind, and with the net amount when the
        // split was made.
        if (out.value(i, taxou::kIsFix).toBool())
            add(27, amount);
    }
    // Returns were collected under their own boxes with the sign they are stored with, and are
    // deducted only here. Box 25 comes last because it adds up 21, 23 and 24.
    x[tax40::box(21)] = v(1) + v(5) + v(9) + v(13) - v(17);
    x[tax40::box(22)] = v(2) + v(6) + v(10) + v(14) - v(18);
    x[tax40::box(23)] = v(7) + v(15) - v(19);
    x[tax40::box(24)] = v(4) + v(8) + v(12) + v(16) - v(20);
    x[tax40::box(25)] = v(21) + v(23) + v(24);

    const TaxCheckOptions o{from, to, 1};
    // Runs over one year's register and adds to the same boxes each time. The whole table is read
    // because the filters decide by YYMM as well as the date.
    const auto input = [&](const std::shared_ptr<Database>& yearDb, bool prior) {
        const ResultSet rs = Query(yearDb, taxin::kTable)
                                 .orderBy(taxin::kFormat)
                                 .orderBy(taxin::kTaxNo)
                                 .orderBy(taxin::kTaxDa)
                                 .exec();
        for (int i = 0; i < rs.size(); ++i) {
            const QString yymm = rs.text(i, taxin::kYymm).trimmed();
            const QDate date = rs.value(i, taxin::kTaxDa).toDate();
            if (prior ? !FilterPriorYear(yymm, o) : !FilterCurrentYear(date, yymm, o))
                continue;
            StepProgress(QStringLiteral("%1 整理中...").arg(rs.text(i, taxin::kTaxNo).trimmed()));
            const double amount = rs.number(i, taxin::kStot);
            const double tax = rs.number(i, taxin::kTax);
            const QString format = rs.text(i, taxin::kFormat).trimmed().left(1);
            // Any tax kind but "1" ends here, without regard to format or DISC_NO.
            if (rs.text(i, taxin::kTaxtype).trimmed() != QLatin1String("1")) {
                add(48, amount);
                add(49, tax);
                continue;
            }
            int row = 0;
            if (format == QLatin1String("1") || format == QLatin1String("6"))
                row = 28;
            else if (format == QLatin1String("5"))
                row = 32;
            else if (format == QLatin1String("2") || format == QLatin1String("7"))
                row = 36;
            else if (format == QLatin1String("8")) {
                row = 78;
                ++r.customsCertificates;
            } else if (format == QLatin1String("3") || format == QLatin1String("4"))
                row = 40;
            if (!row)
                continue;
            // Picks the pair within the group of four boxes: format 5 with "F" goes to 34 and 35,
            // with "Y" to 32 and 33. Any other mark adds nothing.
            const QString disc = rs.text(i, taxin::kDiscNo).trimmed();
            if (disc == QLatin1String("Y")) {
                add(row, amount);
                add(row + 1, tax);
            } else if (disc == QLatin1String("F")) {
                add(row + 2, amount);
                add(row + 3, tax);
            }
        }
    };
    StepProgress(QStringLiteral("进项产生中..., 请稍待"));
    input(db, false);
    const QString priorDir = YearDataDir(CompanyFolderOf(DataDatabase().dir()), CurrentYear - 1);
    // Only a period starting in 01 to 03 looks back into last year's folder. Two-digit text
    // compares in the same order as the numbers.
    if (TaxFilingPeriod(from).right(2) < QLatin1String("04") && Database::folderHasDatabase(priorDir)) {
        const auto prior = Database::open(priorDir);
        if (prior->hasTable(taxin::kTable)) {
            StepProgress(QStringLiteral("非当期进项产生中..., 请稍待"));
            input(prior, true);
        }
    }
    // Must follow both input passes, so that invoices from last year's register are included.
    x[tax40::box(44)] = v(28) + v(32) + v(36) + v(78) - v(40);
    x[tax40::box(45)] = v(29) + v(33) + v(37) + v(79) - v(41);
    x[tax40::box(46)] = v(30) + v(34) + v(38) + v(80) - v(42);
    x[tax40::box(47)] = v(31) + v(35) + v(39) + v(81) - v(43);
    x[tax40::box(101)] = v(22);
    x[tax40::box(107)] = v(45) + v(47);

    const QString key = TaxReturnKey(from, to);
    double carried = 0;
    // The carried credit is box 115 of the nearest earlier key: "0304" finds "0102". It stays 0
    // for a period starting in 01 or when there is no earlier record.
    if (TaxFilingPeriod(from).right(2) != QLatin1String("01")) {
        const ResultSet before = Query(db, tax40::kTable)
                                     .select({tax40::box(115)})
                                     .where(Cond::lt(tax40::kX40No, key))
                                     .orderBy(tax40::kX40No, true)
                                     .limit(1)
                                     .exec();
        if (!before.isEmpty())
            carried = before.value(0, 0).toDouble();
    }
    x[tax40::box(108)] = carried;
    x[tax40::box(110)] = v(107) + v(108);
    // At most one of 111 and 112 is above zero. With 500 in box 101 and 350 in box 110, 111 is 150
    // and 112 is 0.
    x[tax40::box(111)] = std::max(v(101) - v(110), 0.0);
    x[tax40::box(112)] = std::max(v(110) - v(101), 0.0);
    x[tax40::box(113)] = double(RoundWholeHalfEven(v(23) * 0.05)) + v(47);
    // The refund is capped by the credit. With 10000 in box 23, 20 in box 47 and a credit of 800,
    // the limit is 520, so 114 is 520 and 115 keeps 280 for the next return.
    x[tax40::box(114)] = std::min(v(113), v(112));
    x[tax40::box(115)] = v(112) - v(114);
    return r;
}

TaxReturnBoxes GenerateTaxReturn(const QDate& from, const QDate& to)
{
    if (!from.isValid() || !to.isValid() || to < from)
        ShowMsg(QStringLiteral("截止日期不可早于起始日期"), 1);
    TaxReturnBoxes r;
    {
        ReturnGuard progress(QStringLiteral("资料整理中．．．"));
        // Computed before the transaction opens, so a failure while reading leaves the stored
        // return untouched.
        r = ComputeTaxReturn(from, to);
        const QString key = TaxReturnKey(from, to);
        const auto db = DataDatabase().get();
        Transaction tx(db);
        const Cond mine = Cond::eq(tax40::kX40No, key);
        // An existing record gets only the generated boxes and box 130, which keeps what the user
        // typed.
        if (Query(db, tax40::kTable).where(mine).exists()) {
            Update u(db, tax40::kTable);
            for (const QString& f : GeneratedReturnBoxes())
                u.set(f, r.box.value(f));
            u.set(tax40::box(130), r.customsCertificates);
            u.where(mine).exec();
        } else {
            QVariantMap row{{tax40::kX40No, key}, {tax40::box(130), r.customsCertificates},
                            {tax40::box(129), false}};
            for (const QString& f : GeneratedReturnBoxes())
                row.insert(f, r.box.value(f));
            for (const QString& f : typedBoxes())
                row.insert(f, 0.0);
            InsertRow(db, tax40::kTable, row);
        }
        tx.commit();
    }
    // Shown after the inner block, when the progress display is already gone.
    ShowMsg(QStringLiteral("税额申报书产生完毕."), 2);
    return r;
}

// Box 102 stands before 106 because 106 adds it; evaluate them in this order.
const QStringList& ReturnTotalFields()
{
    static const QStringList f{tax40::box(44), tax40::box(45), tax40::box(46),  tax40::box(47),
                               tax40::box(24), tax40::box(102), tax40::box(106)};
    return f;
}

// The formulas for 44 to 47 and 24 repeat those in ComputeTaxReturn, so change both together. A
// field that is not one of the totals gives 0.
double ReturnTotal(const QString& totalField, const std::function<double(const QString&)>& box)
{
    const auto v = [&](int n) { return box(tax40::box(n)); };
    if (totalField == tax40::box(44))
        return v(28) + v(32) + v(36) + v(78) - v(40);
    if (totalField == tax40::box(45))
        return v(29) + v(33) + v(37) + v(79) - v(41);
    if (totalField == tax40::box(46))
        return v(30) + v(34) + v(38) + v(80) - v(42);
    if (totalField == tax40::box(47))
        return v(31) + v(35) + v(39) + v(81) - v(43);
    if (totalField == tax40::box(24))
        return v(4) + v(8) + v(12) + v(16) - v(20);
    if (totalField == tax40::box(102))
        return v(69) + v(72);
    if (totalField == tax40::box(106))
        return v(101) + v(102) + v(103) + v(104) + v(105);
    return 0;
}

} // namespace qw
