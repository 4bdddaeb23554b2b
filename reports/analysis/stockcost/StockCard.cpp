/*
 * Builds the stock card: for each product an opening balance, its movements of the period with a
 * running balance, and a closing balance. build collects movements from the voucher lines of nine
 * account roles up to the to date, splits assembled products into their members where asked, and
 * adds the year's opening stock. Sorted by product and date, the rows go into the collection
 * table, and a walk over them product by product writes the card in the same transaction.
 * applyFormats and totalRow depend on the texts and flags that walk leaves in the rows, so they
 * must change together.
 */
#include "reports/analysis/stockcost/StockCard.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/stockcost/ProjectMaterials.h"
#include "reports/analysis/stockcost/StockCostScan.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

struct CardProduct {
    double begQty = 0, begAmt = 0, inprc = 0;
    bool isAsm = false;
};

// One component of an assembled product: asmPrd is the component, and qty and amt are per single
// assembly.
struct CardMember {
    QString asmPrd;
    double qty = 0, inprc = 0, amt = 0;
};

// One movement of one product; a positive qty goes into stock, a negative one out. item is a
// running number that settles the order within a day.
struct Collected {
    QString prdNo;
    QDate date;   // invalid on an opening row
    int item = 0;
    double qty = 0, price = 0, jramt = 0;
    QString jrnNo, sbjNo;
    bool member = false;
};

QString productText(const QString& no) { return DbcsPadRight(no, 18); }

} // namespace

StockCardBuilder::StockCardBuilder(Table& collect, Table& work) : m_collect(collect), m_work(work) {}

QList<FieldDef> StockCardBuilder::collectFields()
{
    using namespace stockcollectrows;
    using T = FieldType;
    return {{kPrdNo, T::String, 18}, {kTrxDa, T::DateTime},  {kItem, T::AutoInc},      {kQty, T::Float},
            {kPrice, T::Float},       {kJramt, T::Float},      {kJrnNo, T::String, 9},  {kSbjNo, T::String, 10},
            {kDepNo, T::String, 2},  {kPrjNo, T::String, 8}, {kIsAsm, T::Boolean},    {kIsPrd, T::Boolean}};
}

QList<FieldDef> StockCardBuilder::workFields()
{
    using namespace stockcardrows;
    using T = FieldType;
    return {{kTrxDa, T::String, 12},   {kJrnNo, T::String, 12}, {kJrnNobak, T::String, 9},
            {kDesp, T::String, 24},     {kIsAsm, T::String, 4},  {kDQty, T::Float},
            {kCQty, T::Float},         {kBalQty, T::Float},     {kInprc, T::Float},
            {kAmt, T::Float},           {kFlag, T::String, 10}};
}

void StockCardBuilder::applyFormats(Table& work)
{
    using namespace stockcardrows;
    if (!work.isOpen())
        return;
    const QList<QPair<QString, int>> formats = {{kDQty, QuantityDecimals}, {kCQty, QuantityDecimals},
                                                    {kBalQty, QuantityDecimals}, {kInprc, PriceDecimals},
                                                    {kAmt, AmountDecimals}};
    for (const auto& [f, dec] : formats) {
        const Field field = work.field(f);
        SetAmountFieldFormat(field, dec);
        field.props().displayWidth = 14;
    }
    // JRN_NOBak repeats the voucher number on movement rows only; JRN_NO also holds captions, so
    // the blanking below asks the hidden column.
    for (const QString& f : {kJrnNobak, kFlag})
        work.field(f).props().visible = false;
    // What the card leaves empty reads back as 0 and shows nothing: a line
    // fills one of increase and decrease, the opening and closing lines
    // neither, the closing line no price or value, a product without
    // movement only its text.
    const QString closing = QStringLiteral("TOT"), still = QStringLiteral("NEW");
    BlankZeroFigures(work, {kCQty}, [](Table&) { return true; });
    BlankZeroFigures(work, {kDQty}, [](Table& t) {
        return t.field(kJrnNobak).asString().trimmed().isEmpty() || t.field(kCQty).asFloat() != 0;
    });
    BlankZeroFigures(work, {kInprc, kAmt},
                     [=](Table& t) { return RowFlagged(t, closing) || RowFlagged(t, still); });
    BlankZeroFigures(work, {kBalQty}, [=](Table& t) { return RowFlagged(t, still); });
}

bool StockCardBuilder::totalRow(Table& work)
{
    return work.field(stockcardrows::kFlag).asString().trimmed() == QLatin1String("TOT");
}

void StockCardBuilder::build(const StockCardOptions& o)
{
    const std::shared_ptr<Database> db = DataDatabase().get();
    // The product as stored, as the lines name it.
    const QString chosen = TrimRight(o.product);
    const bool all = chosen.isEmpty();
    const QVariantMap p = ReadAccountingParams();
    // A role's place in this list is the number the switch below works by, so the order is fixed:
    // 1 purchases, 2 purchase returns, 3 purchase allowances, 4 to 6 the sales side, 7 stock, 8
    // scrap, 9 count differences.
    QStringList roles;
    for (const QString& f : {accpar::kSbj45201, accpar::kSbj45203, accpar::kSbj45204, accpar::kSbj44101,
                             accpar::kSbj44102, accpar::kSbj44104, accpar::kSbj1200, accpar::kSbj1288, accpar::kSbj1299})
        roles << RoleMatchText(p, f);
    // Holds when there is a stock account but no purchases account: purchases are then booked
    // straight to stock.
    const bool direct = p.value(accpar::kSbj45201).toString().trimmed().isEmpty() &&
                        !p.value(accpar::kSbj1200).toString().trimmed().isEmpty();

    PrepareWorkTable(m_collect, QStringLiteral("_F4F1RA"), collectFields(),
                     {stockcollectrows::kPrdNo, stockcollectrows::kTrxDa, stockcollectrows::kItem});
    PrepareWorkTable(m_work, QStringLiteral("_F4F1R"), workFields());
    StockCostProgress progress;

    QHash<QString, CardProduct> products;
    Query(db, acprd::kTable)
        .select({acprd::kPrdNo, acprd::kBegQty, acprd::kBegAmt, acprd::kInprc,
                 acprd::kIsAsm})
        .forEach([&](const QVariantList& r) {
            products.insert(r.at(0).toString(),
                            CardProduct{r.at(1).toDouble(), r.at(2).toDouble(), r.at(3).toDouble(), r.at(4).toBool()});
        });
    QHash<QString, std::vector<CardMember>> members;
    Query(db, aprdm::kTable)
        .select({aprdm::kPrdNo, aprdm::kAsmPrd, aprdm::kAsmQty, aprdm::kInprc, aprdm::kAsmAmt})
        .orderBy(aprdm::kPrdNo).orderBy(aprdm::kAsmPrd)
        .forEach([&](const QVariantList& r) {
            members[r.at(0).toString()].push_back(
                CardMember{r.at(1).toString(), r.at(2).toDouble(), r.at(3).toDouble(), r.at(4).toDouble()});
        });
    QHash<QString, QString> accountNames;
    Query(db, acsbj::kTable).select({acsbj::kSbjNo, acsbj::kSbjName}).forEach(
        [&](const QVariantList& r) { accountNames.insert(r.at(0).toString(), r.at(1).toString()); });
    const auto containsChosen = [&](const QString& no) {
        const auto it = members.constFind(no);
        if (all || it == members.cend())
            return false;
        return std::any_of(it->begin(), it->end(), [&](const CardMember& m) { return m.asmPrd == chosen; });
    };

    std::vector<Collected> rows;
    int item = 0;
    for (int role = 1; role <= 9; ++role) {
        const QString text = roles.at(role - 1);
        if (text == NoRoleAccount)
            continue;
        Query(db, acjrm::kTable)
            .select({acjrm::kJrnDa, acjrm::kJrnNo, acjrm::kSbjNo, acjrm::kDspName,
                     acjrm::kJramt, acjrm::kForceDc})
            .where(Cond::startsWith(acjrm::kSbjNo, text) &&
                   Cond::le(acjrm::kJrnDa, o.to).noCase())
            .orderBy(acjrm::kSbjNo).orderBy(acjrm::kJrnDa)
            .forEach([&](const QVariantList& r) {
                const QString jrnNo = r.at(1).toString();
                progress.step(QStringLiteral("%1 整理中...").arg(jrnNo));
                const QString dsp = r.at(3).toString();
                const QString prd = StockLineItem(dsp);
                const CardProduct master = products.value(prd);
                const bool assembledHere = containsChosen(prd);
                // With assembledOnly the chosen product plays no part: lines of assembled products
                // pass, others don't. Otherwise a line passes for the chosen product itself or for
                // an assembly that contains it, so its use inside assemblies shows on its card.
                if (o.assembledOnly ? !master.isAsm : !(all || prd == chosen || assembledHere))
                    return;
                const double q = StockLineQuantity(dsp);
                const double a = r.at(4).toDouble();
                // With purchases booked to stock, a credit on the stock account is the cost side
                // of a sale already counted through the sales role, and would take the quantity
                // out twice. The test looks at the stored amount, before red ink reverses it, so
                // the red-ink return lines of the stock cost transfer, stored as negative amounts,
                // are passed over too.
                if (direct && ((role == 7 && a < 0) || ((role == 4 || role == 5 || role == 6) && a > 0)))
                    return;
                // The stock lines of the summary voucher carry this item and move no real product.
                if (role == 7 && prd == YearClosedItem)
                    return;
                // Red ink turns the sign: a stored -20 counts as +20.
                const double n = r.at(5).toBool() ? -a : a;
                Collected c;
                c.prdNo = prd;
                c.date = r.at(0).toDate();
                c.jrnNo = jrnNo;
                c.sbjNo = r.at(2).toString();
                // q comes from the line's text, and for most roles the sign of n gives the
                // direction: a purchase with n = 100 brings q in, one with n = -100 takes it out.
                // Roles 3 and 6 change value only and leave qty at 0.
                switch (role) {
                case 1:
                case 7:
                    c.qty = n < 0 ? -q : q;
                    c.jramt = n;
                    break;
                case 2:
                    c.qty = -q;
                    c.jramt = -n;
                    break;
                case 3:
                    c.jramt = -n;
                    break;
                case 4:
                case 8:
                    // At n = 0 the goods still leave here, so a free delivery lowers the balance;
                    // roles 5 and 9 below count n = 0 as coming in.
                    c.qty = n <= 0 ? -q : q;
                    c.jramt = -std::fabs(n);
                    break;
                case 5:
                case 9:
                    c.qty = n < 0 ? -q : q;
                    c.jramt = -std::fabs(n);
                    break;
                default:
                    c.jramt = n;
                }
                // An allowance has no quantity and would divide by 0. Otherwise 100 for 3 pieces
                // gives 33.33 at two decimals.
                c.price = c.qty == 0 ? 0 : RoundAmount(PriceDecimals, std::fabs(c.jramt / c.qty));
                // With all products shown, assembled goods are split into their members; with one
                // chosen, only assemblies that contain it are split, and a chosen assembly is
                // itself listed whole.
                const bool expand = !o.assembledOnly && ((all && master.isAsm) || assembledHere);
                if (!expand) {
                    c.item = ++item;
                    rows.push_back(c);
                    return;
                }
                const double b = c.qty;
                for (const CardMember& m : members.value(prd)) {
                    if (!all && m.asmPrd != chosen)
                        continue;
                    Collected e = c;
                    e.prdNo = m.asmPrd;
                    // b keeps its sign, so the members move the same way: 3 assemblies sold with 2
                    // of a member each, at 8 per assembly, give -6 here and -24 as the amount.
                    e.qty = m.qty * b;
                    e.price = m.inprc;
                    e.jramt = b * m.amt;
                    e.member = true;
                    e.item = ++item;
                    rows.push_back(e);
                }
            });
    }
    if (!o.assembledOnly)
        for (auto it = products.cbegin(); it != products.cend(); ++it)
            if (it->begQty != 0 && !it->isAsm && (all || it.key() == chosen)) {
                // The opening row gives a product without movements its place on the card. Its
                // quantity isn't added to the balance, which starts from the master's begQty
                // instead.
                Collected c;
                c.prdNo = it.key();
                c.qty = it->begQty;
                c.jramt = it->begAmt;
                c.item = ++item;
                rows.push_back(c);
            }
    // The walk below needs a product's rows side by side. Items were numbered role by role, so on
    // the same day purchases come before sales and the balance doesn't dip first.
    std::sort(rows.begin(), rows.end(), [](const Collected& x, const Collected& y) {
        if (x.prdNo != y.prdNo)
            return x.prdNo < y.prdNo;
        if (x.date != y.date)
            return x.date < y.date;   // the opening row (no date) first
        return x.item < y.item;
    });

    const std::shared_ptr<Database> temp = TempDatabase().get();
    Transaction tx(temp);
    {
        BulkInsert ins(temp, QStringLiteral("_F4F1RA"),
                       {stockcollectrows::kPrdNo, stockcollectrows::kTrxDa, stockcollectrows::kQty, stockcollectrows::kPrice,
                        stockcollectrows::kJramt, stockcollectrows::kJrnNo, stockcollectrows::kSbjNo, stockcollectrows::kIsAsm});
        // An opening row has no date and is stored under 1899-12-30, which keeps it ahead of the
        // year's movements. ITEM isn't given, since the column numbers itself.
        for (const Collected& c : rows)
            ins.insert({c.prdNo, c.date.isValid() ? QVariant(QDateTime(c.date, QTime())) : QVariant(QDateTime(QDate(1899, 12, 30), QTime())),
                        c.qty, c.price, c.jramt, c.jrnNo, c.sbjNo, c.member});
    }
    BulkInsert out(temp, QStringLiteral("_F4F1R"),
                   {stockcardrows::kTrxDa, stockcardrows::kJrnNo, stockcardrows::kJrnNobak, stockcardrows::kDesp,
                    stockcardrows::kIsAsm, stockcardrows::kDQty, stockcardrows::kCQty, stockcardrows::kBalQty,
                    stockcardrows::kInprc, stockcardrows::kAmt, stockcardrows::kFlag});
    const QDate yearStart(CurrentYear, 1, 1);
    for (size_t i = 0; i < rows.size();) {
        const QString prd = rows[i].prdNo;
        size_t end = i;
        while (end < rows.size() && rows[end].prdNo == prd)
            ++end;
        progress.step(QStringLiteral("%1 整理中...").arg(prd));
        const auto pit = products.constFind(prd);
        const CardProduct master = pit == products.cend() ? CardProduct{} : *pit;
        double bal = master.begQty;
        double openAmt = master.begAmt;
        // At the start of the year the stored opening figures hold. For a later date the earlier
        // movements are added and the value is taken at the master price: 100 at the start, then
        // +20 and -50 before the from date, give 70, and at 2 each 140.
        if (o.from != yearStart) {
            for (size_t k = i; k < end; ++k)
                if (rows[k].date.isValid() && rows[k].date < o.from)
                    bal += rows[k].qty;
            openAmt = RoundAmount(AmountDecimals, master.inprc * bal);
        }
        out.insert({QStringLiteral("【期初结余】"), QStringLiteral("  单品号码:"), QString(), productText(prd), QString(),
                    QVariant(), QVariant(), bal, master.inprc, openAmt, QString()});
        bool any = false;
        for (size_t k = i; k < end; ++k) {
            const Collected& c = rows[k];
            // Movements before the period are already in the opening balance and would count
            // twice.
            if (!c.date.isValid() || c.date < o.from || c.date > o.to)
                continue;
            any = true;
            // Raised first, so the row shows the balance after its movement. A quantity of -6 goes
            // into the decrease column as 6, while 0 counts as an increase of 0.
            bal += c.qty;
            out.insert({FormatDateText(true, c.date), c.jrnNo, c.jrnNo, accountNames.value(c.sbjNo),
                        c.member ? QStringLiteral("★") : QStringLiteral(" "), c.qty >= 0 ? QVariant(c.qty) : QVariant(),
                        c.qty < 0 ? QVariant(-c.qty) : QVariant(), bal, c.price, c.jramt, QString()});
        }
        if (!any)
            out.insert({QString(), QString(), QString(), QStringLiteral("**** 本期无交易 ****"), QString(), QVariant(),
                        QVariant(), QVariant(), QVariant(), QVariant(), QStringLiteral("NEW")});
        out.insert({QStringLiteral("【期末结余】"), QStringLiteral("  单品号码:"), QString(), productText(prd), QString(),
                    QVariant(), QVariant(), bal, QVariant(), QVariant(), QStringLiteral("TOT")});
        i = end;
    }
    tx.commit();
    // Must come before applyFormats, which does nothing on a closed table.
    m_work.open();
    applyFormats(m_work);
    m_work.first();
}

} // namespace qw
