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
    const auto plain = [flag](Table& t) { return !IsTotFlagRow(t, flag); };
    for (const QString& f : local + foreign)
        work.field(f).props().displayWidth = width;
    BlankZeroAmounts(work, local, AmountDecimals, plain);
    BlankZeroAmounts(work, foreign, 2, plain);
    if (work.def().field(QStringLiteral("RATE"))) {
        work.field(QStringLiteral("RATE")).props().displayWidth = 10;
        BlankZeroAmounts(work, {QStringLiteral("RATE")}, 4, [](Table&) { return true; });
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
        const double e = LineEffect(amount, redInk), fe = LineEffect(foreign, redInk);
        if (amount > 0) {
            debit += e;
            wdebit += fe;
        } else {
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
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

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
    const QString d = DbcsPadRight(description, 40);
    c.code1 = DbcsMid(d, 1, std::max(l1, 0));
    c.code2 = DbcsMid(d, std::max(l1, 0) + 1, std::max(l2, 0));
    if (l3 > 0)
        c.code3 = DbcsMid(d, std::max(l1, 0) + std::max(l2, 0) + 1, l3);
    return c;
}

QString BalanceSide(double balance)
{
    const double r = RoundAmount(AmountDecimals, balance);
    return r > 0 ? QStringLiteral("借") : r < 0 ? QStringLiteral("贷") : QStringLiteral("平");
}

// ------------------------------------------------------------------ query

void BuildControlQuery(Table& work, const ControlQueryOptions& o)
{
    const ControlAccountDef acc = LoadControlAccount(o.account);
    const QList<FieldDef> fields = {TextField("JRN_NO", 14), TextField("JRN_NOBak", 10), TextField("JRN_DA", 14), TextField("DSP1", 40),
                                    TextField("DSP2", 40),   TextField("DSP3", 40),     FloatField("JRAMT"),      TextField("FLAG", 10)};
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
    const bool byPartner = acc.id2Flag >= 2 && !o.partner.isEmpty();
    for (int i = 0; i < rs.size(); ++i) {
        const QString dsp = rs.text(i, acjrm::kDspName);
        if (byPartner) {
            QString head = DbcsLeft(dsp, 8);
            while (head.endsWith(QLatin1Char(' ')))
                head.chop(1);
            if (head != o.partner)
                continue;
        }
        const DescriptionCodes c = CutDescription(dsp, acc.width1, acc.width2, acc.width3);
        const QString no = rs.text(i, acjrm::kJrnNo).trimmed();
        w.add({no, no, rs.value(i, acjrm::kJrnDa).toDate().toString(QStringLiteral("yyyy-MM-dd")),
               withoutTrailingSpaces(c.code1), withoutTrailingSpaces(c.code2), withoutTrailingSpaces(c.code3), rs.number(i, acjrm::kJramt), QVariant()});
        w.step(QStringLiteral("整理第 %1 笔资料").arg(w.rows()));
    }
    w.finish();
    SetAmountFieldFormat(work.field(QStringLiteral("JRAMT")), AmountDecimals);
    work.field(QStringLiteral("JRAMT")).props().displayWidth = 12;
}

// -------------------------------------------------------------- statement

QList<FieldDef> ControlStatementFields()
{
    return {TextField("JRN_NO", 9), TextField("STATUS", 4),  TextField("DSP1", 40),    TextField("DSP2", 40),   TextField("DSP3", 40),
            FloatField("RATE"),    FloatField("CREDIT"),   FloatField("WCREDIT"),   FloatField("DEBIT"),    FloatField("WDEBIT"),
            FloatField("LeaveAmt"), FloatField("WLeaveAmt"), TextField("IS_DEBIT", 4), TextField("FLAG", 10)};
}

QList<FieldDef> ControlBalanceListFields()
{
    return {TextField("JRN_NO", 9),    TextField("JRN_Name", 10), FloatField("RATE"),      FloatField("CREDIT"),
            FloatField("WCREDIT"),    FloatField("DEBIT"),      FloatField("WDEBIT"),    FloatField("LeaveAmt"),
            FloatField("WLeaveAmt"),  TextField("IS_DEBIT", 4),  TextField("FLAG", 10)};
}

namespace {

// The chosen currency must be the account's; says so when it is not.
bool currencyMatches(const ControlStatementOptions& o)
{
    if (!o.currencyChosen)
        return true;
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select({acsbj::kDolNo})
                             .where(Cond::eq(acsbj::kSbjNo, o.account.trimmed()))
                             .exec();
    if (!rs.isEmpty() && rs.text(0, acsbj::kDolNo).trimmed() == o.currency.trimmed())
        return true;
    const QString chosen = o.currency.trimmed().isEmpty() ? QStringLiteral("本位币") : o.currency.trimmed();
    ShowMsg(QStringLiteral("管制科目 %1 不以 %2 记帐,无资料可供对帐!").arg(o.account.trimmed(), chosen), 2);
    return false;
}

QString partnerKey(const QString& partner) { return DbcsPadRight(partner, 8); }

} // namespace

bool BuildControlStatement(Table& work, const ControlStatementOptions& o)
{
    const ControlAccountDef acc = LoadControlAccount(o.account);
    const QList<FieldDef> fields = ControlStatementFields();
    WorkRowWriter w(work, QStringLiteral("_F4L2"), fields);
    const auto done = [&work, &w] {
        w.finish();
        formats(work, {QStringLiteral("DEBIT"), QStringLiteral("CREDIT"), QStringLiteral("LeaveAmt")},
                {QStringLiteral("WDEBIT"), QStringLiteral("WCREDIT"), QStringLiteral("WLeaveAmt")}, 14, QStringLiteral("FLAG"));
    };
    if (!currencyMatches(o)) {
        done();
        return false;
    }
    const bool partners = acc.id2Flag >= 2 && acc.id2Flag <= 4;
    const int keyWidth = partners ? acc.width2 + 8 : acc.width1;
    const int numberWidth = acc.width2 + 1;
    Table items(TempDatabase().get(), QString());
    BuildOpenItems(items, acc.account, keyWidth, partners && !o.partner.isEmpty() ? partnerKey(o.partner) : QString(),
                   partners && !o.partner.isEmpty(), !o.printSettled, o.cutoff);

    Sums group, grand;
    double amountSum = 0;
    QString groupKey = QStringLiteral("********");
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
    std::vector<Line> lines;
    for (items.first(); !items.eof(); items.next())
        lines.push_back({items.field(QStringLiteral("JRN_NO")).asString().trimmed(),
                         items.field(QStringLiteral("DSP_NAME")).asString(),
                         items.field(QStringLiteral("JRAMT")).asFloat(), items.field(QStringLiteral("FOR_AMT")).asFloat(),
                         items.field(QStringLiteral("RATE")).asFloat(), items.field(QStringLiteral("FORCE_DC")).asBoolean(),
                         items.field(QStringLiteral("DEL_FLAG")).asBoolean()});
    items.close();

    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        const DescriptionCodes c = CutDescription(l.dsp, acc.width1, acc.width2, acc.width3);
        if (partners && c.code1 != groupKey) {
            groupKey = c.code1;
            group = Sums();
        }
        QString code2 = c.code2;
        if (acc.id2Flag == 1) {
            bool ok = false;
            double n = c.code2.trimmed().toDouble(&ok);
            if (!ok)
                n = 0;
            amountSum += n;
            code2 = FormatAmountWidth(numberWidth, true, false, n);
        }
        Sums one;
        one.add(l.amount, l.foreign, l.red);
        group.add(l.amount, l.foreign, l.red);
        grand.add(l.amount, l.foreign, l.red);
        const bool debit = l.amount > 0;
        w.add({l.jrnNo, l.settled ? QStringLiteral("★") : QStringLiteral(" "), withoutTrailingSpaces(c.code1),
               acc.id2Flag == 1 ? code2 : withoutTrailingSpaces(code2), withoutTrailingSpaces(c.code3), l.rate,
               debit ? QVariant() : QVariant(one.credit), debit ? QVariant() : QVariant(one.wcredit),
               debit ? QVariant(one.debit) : QVariant(), debit ? QVariant(one.wdebit) : QVariant(),
               magnitude(group.balance), std::abs(RoundAmount(2, group.wbalance)), BalanceSide(group.balance),
               QVariant()});
        w.step(QStringLiteral("%1 整理中...").arg(l.jrnNo));
        const bool last = i + 1 == lines.size();
        if (last
            || (partners && CutDescription(lines[i + 1].dsp, acc.width1, acc.width2, acc.width3).code1 != groupKey))
            subtotal();
    }
    if (w.rows() > 0) {
        if (acc.id2Flag == 1) {
            const QString sum = FormatAmountWidth(numberWidth, true, false, amountSum);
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
        formats(work, {QStringLiteral("DEBIT"), QStringLiteral("CREDIT"), QStringLiteral("LeaveAmt")},
                {QStringLiteral("WDEBIT"), QStringLiteral("WCREDIT"), QStringLiteral("WLeaveAmt")}, 14, QStringLiteral("FLAG"));
    };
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
    const auto flushPartner = [&] {
        if (RoundAmount(AmountDecimals, partner.balance) != 0)
            w.add({QString(), previous, QVariant(), partner.credit, QVariant(), partner.debit, QVariant(),
                   magnitude(partner.balance), QVariant(), BalanceSide(partner.balance), QVariant()});
        partner = Sums();
    };
    for (items.first(); !items.eof(); items.next()) {
        const QString who = DbcsLeft(items.field(QStringLiteral("DSP_NAME")).asString(), 8).trimmed();
        if (!first && who != previous)
            flushPartner();
        first = false;
        previous = who;
        const double amount = items.field(QStringLiteral("JRAMT")).asFloat();
        const bool red = items.field(QStringLiteral("FORCE_DC")).asBoolean();
        partner.add(amount, 0, red);
        grand.add(amount, 0, red);
        w.step(QStringLiteral("%1 整理中...").arg(items.field(QStringLiteral("JRN_NO")).asString().trimmed()));
    }
    if (!first)
        flushPartner();
    items.close();
    if (w.rows() > 0)
        w.add({QString(), kTotal, QVariant(), grand.credit, QVariant(), grand.debit, QVariant(),
               magnitude(grand.balance), QVariant(), BalanceSide(grand.balance), kTot});
    done();
    return true;
}

// ------------------------------------------------------------ item ledger

QString ItemKindWord(int kindIndex)
{
    switch (kindIndex) {
    case 1: return QStringLiteral("厂商");
    case 2: return QStringLiteral("员工");
    default: return QStringLiteral("客户");
    }
}

void BuildItemLedgerDetail(Table& work, const ItemLedgerOptions& o)
{
    Cond accounts;
    if (!o.accountFrom.isEmpty())
        accounts &= Cond::ge(QStringLiteral("SBJ_NO"), o.accountFrom);
    if (!o.accountTo.isEmpty())
        accounts &= Cond::le(QStringLiteral("SBJ_NO"), o.accountTo);
    const QList<FieldDef> fields = {
        TextField("JRN_NO", 10), FloatField("ITEM"),  TextField("SBJ_NO", 10),   TextField("SBJ_AB", 10),  TextField("PRJ_NO", 10),
        TextField("DSP_NAME", 40), TextField("ID2_Flag", 1), FloatField("RATE"), FloatField("DEBIT"),     FloatField("WDEBIT"),
        FloatField("CREDIT"),   FloatField("WCREDIT"), FloatField("BAL_AMT"), FloatField("WBAL_AMT"),  TextField("IS_DEBIT", 4),
        TextField("Flag", 10)};
    WorkRowWriter w(work, QStringLiteral("_F4L3"), fields);
    Table ledger(TempDatabase().get(), QString());
    const int kind = std::clamp(o.kindIndex, 0, 2) + 2;
    BuildProjectItemLedger(ledger, o.partnerFrom, o.partnerTo, accounts, o.cutoff.isValid() ? o.cutoff : QDate(9999, 12, 31),
                           kind);
    if (o.currencyChosen)
        ledger.setFilter(Cond::eq(QStringLiteral("DOL_NO"), o.currency.trimmed()));

    Sums partner, grand;
    QString previous = QStringLiteral("*******");
    int partnerCount = 0;
    const auto row = [](const Sums& s, const QString& ab, const QString& flag) -> QVariantList {
        return {QString(), QVariant(), QString(), ab, QString(), QString(), QString(), QVariant(), s.debit, s.wdebit,
                s.credit, s.wcredit, magnitude(s.balance), std::abs(RoundAmount(2, s.wbalance)), BalanceSide(s.balance),
                flag};
    };
    ledger.first();
    while (!ledger.eof()) {
        const QString ab = ledger.field(QStringLiteral("SBJ_AB")).asString().trimmed();
        if (ab != previous) {
            previous = ab;
            partner = Sums();
        }
        const double amount = ledger.field(QStringLiteral("JRAMT")).asFloat();
        const double foreign = ledger.field(QStringLiteral("FOR_AMT")).asFloat();
        const bool red = ledger.field(QStringLiteral("FORCE_DC")).asBoolean();
        Sums one;
        one.add(amount, foreign, red);
        partner.add(amount, foreign, red);
        grand.balance += one.balance;
        grand.wbalance += one.wbalance;
        const bool debit = amount > 0;
        w.add({ledger.field(QStringLiteral("JRN_NO")).asString().trimmed(), ledger.field(QStringLiteral("ITEM")).asFloat(),
               ledger.field(QStringLiteral("SBJ_NO")).asString().trimmed(), ab,
               ledger.field(QStringLiteral("PRJ_NO")).asString().trimmed(),
               ledger.field(QStringLiteral("DSP_NAME")).asString().trimmed(),
               ledger.field(QStringLiteral("ID2_FLAG")).asString().trimmed(), ledger.field(QStringLiteral("RATE")).asFloat(),
               debit ? QVariant(one.debit) : QVariant(), debit ? QVariant(one.wdebit) : QVariant(),
               debit ? QVariant() : QVariant(one.credit), debit ? QVariant() : QVariant(one.wcredit),
               magnitude(partner.balance), std::abs(RoundAmount(2, partner.wbalance)), BalanceSide(partner.balance),
               QVariant()});
        w.step(QStringLiteral("整理第 %1 笔资料").arg(w.rows()));
        ledger.next();
        if (ledger.eof() || ledger.field(QStringLiteral("SBJ_AB")).asString().trimmed() != previous) {
            w.add(row(partner, kSubtotal, kTot));
            grand.debit += partner.debit;
            grand.wdebit += partner.wdebit;
            grand.credit += partner.credit;
            grand.wcredit += partner.wcredit;
            ++partnerCount;
        }
    }
    ledger.close();
    if (w.rows() > 0 && partnerCount > 1)
        w.add(row(grand, kTotal, kTot));
    w.finish();
    formats(work, {QStringLiteral("DEBIT"), QStringLiteral("CREDIT"), QStringLiteral("BAL_AMT")},
            {QStringLiteral("WDEBIT"), QStringLiteral("WCREDIT"), QStringLiteral("WBAL_AMT")}, 12, QStringLiteral("Flag"));
}

} // namespace qw
