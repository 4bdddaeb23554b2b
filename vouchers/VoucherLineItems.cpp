/*
 * Combines the A_DEF rows, read alike for every account, with one account's switches, then turns
 * the list into dialog positions. Only the shown flag depends on the account.
 */
#include "vouchers/VoucherLineItems.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"

namespace qw {

QList<LineItemDef> LineItemDefinitions(const QString& account)
{
    const auto db = DataDatabase().get();
    QList<LineItemDef> out;
    // A_DEF has no key: its rows stand in item order.
    Table def(db, a_def::kTable);
    def.open();
    def.first();
    const ResultSet sw = Query(db, acsbja::kTable).where(Cond::eq(acsbja::kSbjNo, account.trimmed())).exec();
    for (int n = 1; n <= 10; ++n) {
        LineItemDef d;
        d.number = n;
        // Rows pair with items by position, so the cursor advances for hidden items too. When rows
        // run out, the remaining items keep an empty caption and width 0.
        if (def.hasRecord() && !def.eof()) {
            d.caption = def.field(a_def::kIName).asString().trimmed();
            d.width = int(def.field(a_def::kIWidth).asInteger());
            def.next();
        }
        d.shown = !sw.isEmpty() && sw.value(0, acsbja::kAOn[n]).toBool();
        out << d;
    }
    def.close();
    return out;
}

LineItemsLayout LayoutLineItems(const QList<LineItemDef>& items)
{
    LineItemsLayout l;
    int y = 18;
    for (const LineItemDef& d : items) {
        if (d.shown) {
            l.rowTop << y;
            y += 23;
        } else {
            l.rowTop << -1;
        }
    }
    // Pads a shorter list so that entry n - 1 exists for each item n.
    while (l.rowTop.size() < 10)
        l.rowTop << -1;
    // y is already one step past the last shown row: with only items 1 and 3 shown, tops are 18
    // and 41, y ends at 64, buttonsTop is 76 and height 148.
    l.buttonsTop = y + 12;
    l.height = y + 84;
    return l;
}

QString LineItemPickTitle(const LineItemDef& item) { return QStringLiteral("挑选") + item.caption; }

QString LineItemPickCaptions(const LineItemDef& item) { return item.caption + QStringLiteral(";原建档者"); }

// Zero-padded to two digits: 7 gives A_DEF07, 10 gives A_DEF10.
QString LineItemValueTable(int number) { return QStringLiteral("A_DEF%1").arg(number, 2, 10, QLatin1Char('0')); }

} // namespace qw
