/*
 * Builds the work tables for a control account's lines, its open-item statement, the list of
 * partner balances and the partner ledger by item. The account's definition supplies the widths by
 * which CutDescription splits the stored description into codes. Lines come straight from the
 * voucher lines, from BuildOpenItems or from BuildProjectItemLedger, and except in the plain query
 * they run through Sums, which keeps sides and balances. Rows are handed to WorkRowWriter as plain
 * lists, so their order must follow the field lists, and display formats are set after finish().
 * The statement and the balance list both name their work table _F4L2 although their columns
 * differ.
 */
#include "reports/analysis/ControlAccountReports.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "reports/analysis/WorkRowWriter.h"
#include "vouchers/OpenBills.h"
#include "vouchers/ledger/ItemLedgers.h"
#include "vouchers/ledger/LedgerPosting.h"

namespace qw {

namespace {


using analysis_rows::kTot;
using analysis_rows::kSubtotal;
using analysis_rows::kTotal;

// Display formats; zero amounts blank except on subtotal and total rows.
void formats(Table& work, const QStringList& local, const QStringList& foreign, int width, const QString& flag)
{
    // Captures the flag's field name by value, because the predicate is handed to the table's
    // formats and may run after this function has returned.
    const auto plain = [flag](Table& t) { return !IsTotFlagRow(t, flag); };
    for (const QString& f : local + foreign)
        work.field(f).props().displayWidth = width;
    BlankZeroAmounts(work, local, AmountDecimals, plain);
    BlankZeroAmounts(work, foreign, 2, plain);
    // Work tables without a rate column skip this step. Where the column exists, a zero rate is
    // blank on total rows too, unlike the amounts.
    if (work.def().field(controlstatementrows::kRate)) {
        work.field(controlstatementrows::kRate).props().displayWidth = 10;
        BlankZeroAmounts(work, {controlstatementrows::kRate}, 4, [](Table&) { return true; });
    }
}

// Debit and credit sums of a group of lines, local and foreign, and its balance.
struct Sums {
    double debit = 0, credit = 0, balance = 0;
    double wdebit = 0, wcredit = 0, wbalance = 0;
    // A line: in the debit column when its stored amount is above 0, else in
    // the credit column; a red-ink line shows a negative amount on its side.
    void add(double amount, double foreign, bool redInk)
    {
        // The effect is the signed change of the balance, while the side is chosen below from the
        // stored amount. The two can differ in sign for a red-ink line, which is how a column
        // receives a negative figure.
        const double e = LineEffect(amount, redInk), fe = LineEffect(foreign, redInk);
        // The foreign amount follows the side of the local one, whatever its own sign. A local
        // amount of exactly 0 falls to the credit side, and the row builders use the same test to
        // pick the column they fill.
        if (amount > 0) {
            debit += e;
            wdebit += fe;
        } else {
            // Credit effects are negative, so subtracting them makes the credit sum positive: an
            // effect of -30 raises credit by 30 and lowers balance by 30. Balance therefore stays
            // equal to debit minus credit.
            credit -= e;
            wcredit -= fe;
        }
        balance += e;
        wbalance += fe;
    }
};

// Stored texts lose their trailing blanks.
QString withoutTrailingSpaces(QString s)
{
    // Leading blanks stay, unlike with trimmed(), so a code keeps its position within its column.
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Balances are shown without a sign; BalanceSide gives the direction in a column of its own. Both
// round to the same decimals, so a figure shown as 0 goes with 平.
double magnitude(double v) { return std::abs(RoundAmount(AmountDecimals, v)); }

} // namespace

QString AccountNameOf(const QString& account)
{
    return Query(DataDatabase().get(), acsbj::kTable)
        .select({acsbj::kSbjName})
        .where(Cond::eq(acsbj::kSbjNo, account.trimmed()))
        .scalar()
        .toString()
        .trimmed();
}

QString ControlItemLabel(int kind, bool statement)
{
    // Only kind 4 depends on the statement flag; any kind outside 2 to 4 takes the general label.
    switch (kind) {
    case 2: return QStringLiteral("客户简称");
    case 3: return QStringLiteral("厂商简称");
    case 4: return statement ? QStringLiteral("员工姓名") : QStringLiteral("员工简称");
    default: return QStringLiteral("核算项目");
    }
}

DescriptionCodes CutDescription(const QString& description, int l1, int l2, int l3)
{
    DescriptionCodes c;
    // Padding to 40 lets a short description still yield slices of full width. The codes therefore
    // keep their trailing blanks, and callers strip them before display.
    const QString d = DbcsPadRight(description, 40);
    c.code1 = DbcsMid(d, 1, std::max(l1, 0));
    // Positions count from 1. With widths 8, 10 and 6 the codes start at 1, 9 and 19. Negative
    // widths count as 0, so they cannot pull a later start backwards.
    c.code2 = DbcsMid(d, std::max(l1, 0) + 1, std::max(l2, 0));
    if (l3 > 0)
        c.code3 = DbcsMid(d, std::max(l1, 0) + std::max(l2, 0) + 1, l3);
    return c;
}

QString BalanceSide(double balance)
{
    // Rounding comes before the test, so a remainder left by floating-point sums does not show a
    // side: at 2 decimals a balance of 0.004 reads 平, not 借.
    const double r = RoundAmount(AmountDecimals, balance);
    return r > 0 ? QStringLiteral("借") : r < 0 ? QStringLiteral("贷") : QStringLiteral("平");
}

// ------------------------------------------------------------------ query

void BuildControlQuery(Table& work, const ControlQueryOptions& o)
{
    const ControlAccountDef acc = LoadControlAccount(o.account);
    const QList<FieldDef> fields = [] {
        using namespace controlqueryrows;
        return QList<FieldDef>{TextField(kJrnNo, 14), TextField(kJrnNobak, 10), TextField(kJrnDa, 14), TextField(kDsp1, 40),
                               TextField(kDsp2, 40),  TextField(kDsp3, 40),     FloatField(kJramt),    TextField(kFlag, 10)};
    }();
    WorkRowWriter w(work, QStringLiteral("_F4L1"), fields);
    // The account's own lines through its index, in date order.
    const ResultSet rs = Query(DataDatabase().get(), acjrm::kTable)
                             .select({acjrm::kJrnNo, acjrm::kJrnDa, acjrm::kDspName, acjrm::kJramt})
                             .where(Cond::eq(acjrm::kSbjNo, acc.account).noCase()
                                    && Cond::eq(acjrm::kSbjNo, acc.account)
                                    && Cond::between(acjrm::kJrnDa, o.from, o.to))
                             .orderBy(acjrm::kJrnDa)
                             .orderBy(acjrm::kJrnNo)
                             .orderBy(acjrm::kItem)
                             .exec();
    // The partner choice counts only for accounts with id2Flag 2 or more; for others it is ignored
    // and all lines of the period are listed.
    const bool byPartner = acc.id2Flag >= 2 && !o.partner.isEmpty();
    for (int i = 0; i < rs.size(); ++i) {
        const QString dsp = rs.text(i, acjrm::kDspName);
        if (byPartner) {
            // The partner sits in the first 8 columns of the description. The blanks behind it are
            // cut before comparing, so o.partner has to come without trailing blanks to match.
            QString head = DbcsLeft(dsp, 8);
            while (head.endsWith(QLatin1Char(' ')))
                head.chop(1);
            if (head != o.partner)
                continue;
        }
        const DescriptionCodes c = CutDescription(dsp, acc.width1, acc.width2, acc.width3);
        const QString no = rs.text(i, acjrm::kJrnNo).trimmed();
        // The voucher number goes in twice, into kJrnNo and kJrnNobak. The last value leaves the
        // flag column empty.
        w.add({no, no, rs.value(i, acjrm::kJrnDa).toDate().toString(QStringLiteral("yyyy-MM-dd")),
               withoutTrailingSpaces(c.code1), withoutTrailingSpaces(c.code2), withoutTrailingSpaces(c.code3), rs.number(i, acjrm::kJramt), QVariant()});
        w.step(QStringLiteral("整理第 %1 笔资料").arg(w.rows()));
    }
    w.finish();
    SetAmountFieldFormat(work.field(controlqueryrows::kJramt), AmountDecimals);
    work.field(controlqueryrows::kJramt).props().displayWidth = 12;
}

// -------------------------------------------------------------- statement

QList<FieldDef> ControlStatementFields()
{
    using namespace controlstatementrows;
    // The row lists in BuildControlStatement match these 14 fields by position, with credit ahead
    // of debit. A field added or moved here needs the same change in the line, subtotal and total
    // rows.
    return {TextField(kJrnNo, 9),   TextField(kStatus, 4),   TextField(kDsp1, 40),    TextField(kDsp2, 40),
            TextField(kDsp3, 40),   FloatField(kRate),       FloatField(kCredit),     FloatField(kWcredit),
            FloatField(kDebit),     FloatField(kWdebit),     FloatField(kLeaveamt),   FloatField(kWleaveamt),
            TextField(kIsDebit, 4), TextField(kFlag, 10)};
}

QList<FieldDef> ControlBalanceListFields()
{
    using namespace controlstatementrows;
    // Positions here bind the two row lists of BuildControlBalanceList. The partner's name goes
    // into kJrnName, and the voucher number and foreign columns are left without figures.
    return {TextField(kJrnNo, 9),      TextField(kJrnName, 10), FloatField(kRate),      FloatField(kCredit),
            FloatField(kWcredit),      FloatField(kDebit),      FloatField(kWdebit),    FloatField(kLeaveamt),
            FloatField(kWleaveamt),    TextField(kIsDebit, 4),  TextField(kFlag, 10)};
}

namespace {

// The chosen currency must be the account's; says so when it is not.
bool currencyMatches(const ControlStatementOptions& o)
{
    // Without a chosen currency there is nothing to compare, and any account passes.
    if (!o.currencyChosen)
        return true;
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select({acsbj::kDolNo})
                             .where(Cond::eq(acsbj::kSbjNo, o.account.trimmed()))
                             .exec();
    // An account that is not found is treated like one in another currency: the message appears
    // and the result is false.
    if (!rs.isEmpty() && rs.text(0, acsbj::kDolNo).trimmed() == o.currency.trimmed())
        return true;
    const QString chosen = o.currency.trimmed().isEmpty() ? QStringLiteral("本位币") : o.currency.trimmed();
    ShowMsg(QStringLiteral("管制科目 %1 不以 %2 记帐,无资料可供对帐!").arg(o.account.trimmed(), chosen), 2);
    return false;
}

// Fills the partner up to the 8 columns it takes at the head of a description.
QString partnerKey(const QString& partner) { return DbcsPadRight(partner, 8); }

} // namespace

bool BuildControlStatement(Table& work, const ControlStatementOptions& o)
{
    const ControlAccountDef acc = LoadControlAccount(o.account);
    const QList<FieldDef> fields = ControlStatementFields();
    WorkRowWriter w(work, QStringLiteral("_F4L2"), fields);
    // Both exits run this, so even a refused statement leaves a finished, formatted table without
    // rows behind.
    const auto done = [&work, &w] {
        w.finish();
        using namespace controlstatementrows;
        formats(work, {kDebit, kCredit, kLeaveamt}, {kWdebit, kWcredit, kWleaveamt}, 14, kFlag);
    };
    if (!currencyMatches(o)) {
        done();
        return false;
    }
    // Flags 2 to 4 mean the description starts with a partner. Only then are lines grouped by the
    // first code and o.partner passed on as a restriction.
    const bool partners = acc.id2Flag >= 2 && acc.id2Flag <= 4;
    // With partners the key spans the partner's 8 columns and the second code, so a second width
    // of 10 gives 18; otherwise it is the first code alone.
    const int keyWidth = partners ? acc.width2 + 8 : acc.width1;
    const int numberWidth = acc.width2 + 1;
    Table items(TempDatabase().get(), QString());
    BuildOpenItems(items, acc.account, keyWidth, partners && !o.partner.isEmpty() ? partnerKey(o.partner) : QString(),
                   partners && !o.partner.isEmpty(), !o.printSettled, o.cutoff);

    Sums group, grand;
    double amountSum = 0;
    // A start value meant to differ from any real code, so the first partner line opens a group.
    // Without partners it is never replaced: the whole list forms one group with a single subtotal
    // at its end.
    QString groupKey = QStringLiteral("********");
    // Reads group by reference at the moment of the call, so it has to run after the group's last
    // line is added and before the next line resets the sums.
    const auto subtotal = [&] {
        w.add({QString(), QString(), QString(), kSubtotal, QString(), QVariant(), group.credit, group.wcredit,
               group.debit, group.wdebit, magnitude(group.balance), std::abs(RoundAmount(2, group.wbalance)),
               BalanceSide(group.balance), kTot});
    };
    struct Line {
        QString jrnNo, dsp;
        double amount, foreign, rate;
        bool red, settled;
    };
    // The lines are copied out first because the loop below looks one line ahead to find the end
    // of a group.
    std::vector<Line> lines;
    for (items.first(); !items.eof(); items.next())
        lines.push_back({items.field(openitemrows::kJrnNo).asString().trimmed(),
                         items.field(openitemrows::kDspName).asString(),
                         items.field(openitemrows::kJramt).asFloat(), items.field(openitemrows::kForAmt).asFloat(),
                         items.field(openitemrows::kRate).asFloat(), items.field(openitemrows::kForceDc).asBoolean(),
                         items.field(openitemrows::kDelFlag).asBoolean()});
    items.close();

    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const DescriptionCodes c = CutDescription(l.dsp, acc.width1, acc.width2, acc.width3);
        // A group is an unbroken run of lines with the same first code. The sums depend on the
        // items arriving sorted by partner; one that came back after another would open a second
        // group with its own subtotal.
        if (partners && c.code1 != groupKey) {
            groupKey = c.code1;
            group = Sums();
        }
        QString code2 = c.code2;
        // For id2Flag 1 the second code is itself a number: it is summed for the total row and
        // shown in a uniform width. Text that does not parse, including a number with thousands
        // separators, counts as 0.
        if (acc.id2Flag == 1) {
            bool ok = false;
            double n = c.code2.trimmed().toDouble(&ok);
            if (!ok)
                n = 0;
            amountSum += n;
            code2 = FormatAmountWidth(numberWidth, true, false, n);
        }
        // Holds this line alone, for its debit or credit cell, while group supplies the running
        // balance. Effects of 500 and then -200 in one group show 500 as debit and 200 as credit,
        // with balances 500 and 300, both 借.
        Sums one;
        one.add(l.amount, l.foreign, l.red);
        group.add(l.amount, l.foreign, l.red);
        grand.add(l.amount, l.foreign, l.red);
        const bool debit = l.amount > 0;
        // The side not used gets an empty QVariant rather than 0, so the cell has no value at all.
        w.add({l.jrnNo, l.settled ? QStringLiteral("★") : QStringLiteral(" "), withoutTrailingSpaces(c.code1),
               acc.id2Flag == 1 ? code2 : withoutTrailingSpaces(code2), withoutTrailingSpaces(c.code3), l.rate,
               debit ? QVariant() : QVariant(one.credit), debit ? QVariant() : QVariant(one.wcredit),
               debit ? QVariant(one.debit) : QVariant(), debit ? QVariant(one.wdebit) : QVariant(),
               magnitude(group.balance), std::abs(RoundAmount(2, group.wbalance)), BalanceSide(group.balance),
               QVariant()});
        w.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
        // The last line is tested first, which keeps lines[i + 1] within the vector. Otherwise a
        // subtotal follows when the next line's first code differs from the current group's.
        const bool last = i + 1 == lines.size();
        if (last
            || (partners && CutDescription(lines[i + 1].dsp, acc.width1, acc.width2, acc.width3).code1 != groupKey))
            subtotal();
    }
    // A statement without lines gets no total row.
    if (w.rows() > 0) {
        if (acc.id2Flag == 1) {
            const QString sum = FormatAmountWidth(numberWidth, true, false, amountSum);
            // The sum of the numeric codes needs a text column. With a third code in use, the
            // label takes the second code's column and the sum the third; with width3 0 the sum
            // takes the second column and the row has no label. Foreign totals stay empty in this
            // case.
            w.add({QString(), QString(), QString(), acc.width3 != 0 ? kTotal : sum, acc.width3 != 0 ? sum : QString(),
                   QVariant(), grand.credit, QVariant(), grand.debit, QVariant(), magnitude(grand.balance), QVariant(),
                   BalanceSide(grand.balance), kTot});
        } else {
            w.add({QString(), QString(), QString(), kTotal, QString(), QVariant(), grand.credit, grand.wcredit,
                   grand.debit, grand.wdebit, magnitude(grand.balance), std::abs(RoundAmount(2, grand.wbalance)),
                   BalanceSide(grand.balance), kTot});
        }
    }
    done();
    return true;
}

bool BuildControlBalanceList(Table& work, const ControlStatementOptions& o)
{
    const ControlAccountDef acc = LoadControlAccount(o.account);
    WorkRowWriter w(work, QStringLiteral("_F4L2"), ControlBalanceListFields());
    const auto done = [&work, &w] {
        w.finish();
        using namespace controlstatementrows;
        formats(work, {kDebit, kCredit, kLeaveamt}, {kWdebit, kWcredit, kWleaveamt}, 14, kFlag);
    };
    // The list has one row per partner, so an account whose descriptions do not start with one is
    // refused, with the message, an empty formatted table and false.
    if (acc.id2Flag < 2 || acc.id2Flag > 4) {
        ShowMsg(QStringLiteral("管制科目识别类型不在【厂商,客户,员工之间】,不能进行核算!"), 2);
        done();
        return false;
    }
    Table items(TempDatabase().get(), QString());
    BuildOpenItems(items, acc.account, acc.width1 + 8, o.partner.isEmpty() ? QString() : partnerKey(o.partner),
                   !o.partner.isEmpty(), !o.printSettled, o.cutoff);
    Sums partner, grand;
    QString previous = QStringLiteral("********");
    bool first = true;
    // Writes the partner named by previous, so it must run before previous moves on. A partner
    // whose balance rounds to 0 gets no row, but its lines are already in grand: 100 debit and 100
    // credit still raise both grand sums by 100.
    const auto flushPartner = [&] {
        if (RoundAmount(AmountDecimals, partner.balance) != 0)
            w.add({QString(), previous, QVariant(), partner.credit, QVariant(), partner.debit, QVariant(),
                   magnitude(partner.balance), QVariant(), BalanceSide(partner.balance), QVariant()});
        partner = Sums();
    };
    for (items.first(); !items.eof(); items.next()) {
        const QString who = DbcsLeft(items.field(openitemrows::kDspName).asString(), 8).trimmed();
        // The first flag stops the start value of previous from being flushed as if it were a
        // partner.
        if (!first && who != previous)
            flushPartner();
        first = false;
        previous = who;
        const double amount = items.field(openitemrows::kJramt).asFloat();
        const bool red = items.field(openitemrows::kForceDc).asBoolean();
        // The foreign amount is passed as 0 because this list shows local figures only.
        partner.add(amount, 0, red);
        grand.add(amount, 0, red);
        w.step(QStringLiteral("%1 整理中...").arg(items.field(openitemrows::kJrnNo).asString().trimmed()));
    }
    // No following line triggers the last partner's row, so it is written here; with no items at
    // all nothing is written.
    if (!first)
        flushPartner();
    items.close();
    // The total depends on rows written, not on items read: if every partner balances to 0, the
    // table stays empty.
    if (w.rows() > 0)
        w.add({QString(), kTotal, QVariant(), grand.credit, QVariant(), grand.debit, QVariant(),
               magnitude(grand.balance), QVariant(), BalanceSide(grand.balance), kTot});
    done();
    return true;
}

// ------------------------------------------------------------ item ledger

QString ItemKindWord(int kindIndex)
{
    // Index 0 and anything unknown give 客户.
    switch (kindIndex) {
    case 1: return QStringLiteral("厂商");
    case 2: return QStringLiteral("员工");
    default: return QStringLiteral("客户");
    }
}

void BuildItemLedgerDetail(Table& work, const ItemLedgerOptions& o)
{
    // Each bound is added only when given, so the account range may be open at either end or at
    // both.
    Cond accounts;
    if (!o.accountFrom.isEmpty())
        accounts &= Cond::ge(acjrm::kSbjNo, o.accountFrom);
    if (!o.accountTo.isEmpty())
        accounts &= Cond::le(acjrm::kSbjNo, o.accountTo);
    const QList<FieldDef> fields = [] {
        using namespace itemdetailrows;
        return QList<FieldDef>{TextField(kJrnNo, 10),  FloatField(kItem),      TextField(kSbjNo, 10),  TextField(kSbjAb, 10),
                               TextField(kPrjNo, 10),  TextField(kDspName, 40), TextField(kId2Flag, 1), FloatField(kRate),
                               FloatField(kDebit),     FloatField(kWdebit),     FloatField(kCredit),    FloatField(kWcredit),
                               FloatField(kBalAmt),    FloatField(kWbalAmt),    TextField(kIsDebit, 4), TextField(kFlag, 10)};
    }();
    WorkRowWriter w(work, QStringLiteral("_F4L3"), fields);
    Table ledger(TempDatabase().get(), QString());
    // Turns the choice 0, 1, 2 into the kinds 2, 3, 4, the numbering ControlItemLabel uses for
    // customer, supplier and employee. An index outside the range is moved to the nearest end.
    const int kind = std::clamp(o.kindIndex, 0, 2) + 2;
    // An invalid cutoff becomes the last day of the year 9999, so that no line is cut off by date.
    BuildProjectItemLedger(ledger, o.partnerFrom, o.partnerTo, accounts, o.cutoff.isValid() ? o.cutoff : QDate(9999, 12, 31),
                           kind);
    // Set before the walk starts, so lines in other currencies enter neither the rows nor the
    // sums.
    if (o.currencyChosen)
        ledger.setFilter(Cond::eq(partnerledgerrows::kDolNo, o.currency.trimmed()));

    Sums partner, grand;
    QString previous = QStringLiteral("*******");
    int partnerCount = 0;
    // Shared by the subtotal and total rows; its 16 values follow the field list above, with debit
    // ahead of credit, the reverse of the statement. The label goes into the short-name column.
    const auto row = [](const Sums& s, const QString& ab, const QString& flag) -> QVariantList {
        return {QString(), QVariant(), QString(), ab, QString(), QString(), QString(), QVariant(), s.debit, s.wdebit,
                s.credit, s.wcredit, magnitude(s.balance), std::abs(RoundAmount(2, s.wbalance)), BalanceSide(s.balance),
                flag};
    };
    ledger.first();
    while (!ledger.eof()) {
        const QString ab = ledger.field(partnerledgerrows::kSbjAb).asString().trimmed();
        // Partners are told apart by their trimmed short name, and the sums restart whenever it
        // changes, so the ledger must deliver each partner's lines together.
        if (ab != previous) {
            previous = ab;
            partner = Sums();
        }
        const double amount = ledger.field(partnerledgerrows::kJramt).asFloat();
        const double foreign = ledger.field(partnerledgerrows::kForAmt).asFloat();
        const bool red = ledger.field(partnerledgerrows::kForceDc).asBoolean();
        Sums one;
        one.add(amount, foreign, red);
        partner.add(amount, foreign, red);
        // Only the balances of grand grow line by line. Its debit and credit sums are taken over
        // from each partner's subtotal below, so they are complete only after the last one.
        grand.balance += one.balance;
        grand.wbalance += one.wbalance;
        const bool debit = amount > 0;
        w.add({ledger.field(partnerledgerrows::kJrnNo).asString().trimmed(),
               ledger.field(partnerledgerrows::kItem).asFloat(), ledger.field(partnerledgerrows::kSbjNo).asString().trimmed(),
               ab,
               ledger.field(partnerledgerrows::kPrjNo).asString().trimmed(),
               ledger.field(partnerledgerrows::kDspName).asString().trimmed(),
               ledger.field(partnerledgerrows::kId2Flag).asString().trimmed(),
               ledger.field(partnerledgerrows::kRate).asFloat(),
               debit ? QVariant(one.debit) : QVariant(), debit ? QVariant(one.wdebit) : QVariant(),
               debit ? QVariant() : QVariant(one.credit), debit ? QVariant() : QVariant(one.wcredit),
               magnitude(partner.balance), std::abs(RoundAmount(2, partner.wbalance)), BalanceSide(partner.balance),
               QVariant()});
        w.step(QStringLiteral("整理第 %1 笔资料").arg(w.rows()));
        // Moves on before the test below, so the ledger fields then belong to the next line while
        // previous and partner still describe the current one. The eof() test comes first, as
        // there is no row to read after the last line.
        ledger.next();
        if (ledger.eof() || ledger.field(partnerledgerrows::kSbjAb).asString().trimmed() != previous) {
            w.add(row(partner, kSubtotal, kTot));
            grand.debit += partner.debit;
            grand.wdebit += partner.wdebit;
            grand.credit += partner.credit;
            grand.wcredit += partner.wcredit;
            ++partnerCount;
        }
    }
    ledger.close();
    // With a single partner the total would only repeat the subtotal, so it appears from two
    // partners on.
    if (w.rows() > 0 && partnerCount > 1)
        w.add(row(grand, kTotal, kTot));
    w.finish();
    using namespace itemdetailrows;
    formats(work, {kDebit, kCredit, kBalAmt}, {kWdebit, kWcredit, kWbalAmt}, 12, kFlag);
}

} // namespace qw
