/*
 * Fills the work tables behind the receivable and payable reports. The statement, balance list,
 * ageing and comparison share one path: bookRows gathers opening items and voucher lines sorted by
 * partner and bill, billsOf cuts them into runs, and billSum gives what a run leaves open. The
 * query and the ranking read the voucher lines of a period directly, so opening items play no part
 * in them. Each builder opens a WorkRowWriter, adds its rows by field position, calls finish and
 * only then sets display formats. Amounts are signed, debit above zero and credit below.
 */
#include "reports/analysis/ArApReports.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "reports/analysis/ControlAccountReports.h"
#include "reports/analysis/WorkRowWriter.h"
#include "reports/general/LedgerReports.h"
#include "reports/analysis/stockcost/OuterInventory.h"
#include "vouchers/ledger/LedgerPosting.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace qw {

namespace {


using analysis_rows::kTot;
// Nine columns wide in the double-byte count: four wide characters at two each and one blank. It
// has to fit the narrowest field it is written to, the ten columns of the ageing's kSbjNo.
const QString kSum = QStringLiteral("【合 计】");
using analysis_rows::kSubtotal;
using analysis_rows::kTotal;

// Strips trailing blanks only. Leading blanks stay part of an abbreviation or bill number, so keys
// from different tables compare equal whatever padding follows them.
QString trimmedRight(QString s)
{
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

// Sums of doubles can leave a tiny remainder, so whether something is settled is tested on the
// rounded value: 0.1 + 0.2 - 0.3 is not exactly zero until it is rounded.
double rounded(double v) { return RoundAmount(AmountDecimals, v); }

// A negative count of decimals stands for AmountDecimals as it is at the time of the call; the
// foreign amounts pass 2 instead.
void amountFormats(Table& work, const QStringList& fields, int decimals = -1)
{
    for (const QString& f : fields) {
        SetAmountFieldFormat(work.field(f), decimals < 0 ? AmountDecimals : decimals);
        work.field(f).props().displayWidth = 12;
    }
}

// Partner number and record of an abbreviation (IVCUS by CUS_AB, IVVDR by VDR_AB).
struct PartnerRecord {
    QString no, name, contact, tel, fax;
};
// The result is keyed by the abbreviation without trailing blanks, with letter case kept. Both
// field lists must hold the same six things in the same order, because the rows are read by
// position.
QHash<QString, PartnerRecord> partnerRecords(bool customers)
{
    QHash<QString, PartnerRecord> out;
    const QStringList fields = customers ? QStringList{ivcus::kCusAb, ivcus::kCusNo, ivcus::kCusName, ivcus::kContract,
                                                       ivcus::kTel1, ivcus::kFax}
                                         : QStringList{ivvdr::kVdrAb, ivvdr::kVdrNo, ivvdr::kVdrName, ivvdr::kContract,
                                                       ivvdr::kTel1, ivvdr::kFax};
    // Reading in partner number order settles duplicates: if numbers 001 and 002 share an
    // abbreviation, 001 comes first and the later one is ignored.
    Query(DataDatabase().get(), customers ? ivcus::kTable : ivvdr::kTable)
        .select(fields)
        .orderBy(fields.at(1))
        .forEach([&out](const QVariantList& r) {
            const QString ab = trimmedRight(r.at(0).toString());
            if (!out.contains(ab))
                out.insert(ab, {r.at(1).toString().trimmed(), trimmedRight(r.at(2).toString()),
                                trimmedRight(r.at(3).toString()), trimmedRight(r.at(4).toString()),
                                trimmedRight(r.at(5).toString())});
        });
    return out;
}

// One opening item or voucher line of the main account.
struct BookRow {
    // The date stays null for an opening item, which has none read for it. Reports pick the debit
    // or credit column by the sign of amount but add up effect(), which also takes the red-ink
    // flag into account.
    QString partner, bill, jrnNo, sbjNo, remark;
    QDate date;
    double amount = 0, foreign = 0, rate = 0;
    bool redInk = false;
    double effect() const { return LineEffect(amount, redInk); }
    double foreignEffect() const { return LineEffect(foreign, redInk); }
};

// A run of rows of one partner and bill, in the order of the open-bill
// table: opening items first, then the lines by date.
struct Bill {
    // Positions in the row vector, not copies: the rows must not be reordered or erased while runs
    // made from them are in use.
    int first = 0, last = 0;   // rows [first, last)
};

// The opening items and the lines of the main account up to `cutoff`, of one
// partner (exact) or all, grouped by partner and bill with letter case
// ignored.
std::vector<BookRow> bookRows(bool receivable, const QString& partnerIn, const QDate& cutoff)
{
    // A partner of blanks only becomes empty here, and empty means all partners in both reads
    // below.
    const QString partner = trimmedRight(partnerIn);
    const QString main = ArApMainAccount(receivable);
    auto db = DataDatabase().get();
    // Opening items go in before any voucher line. The stable sort at the end relies on that to
    // keep them at the head of their bill.
    std::vector<BookRow> rows;
    {
        // The two open-bill tables name their fields alike.
        Cond c;
        if (!partner.isEmpty())
            c = Cond::eq(acrec::kSbjAb, partner);
        Query(db, receivable ? acrec::kTable : acpay::kTable)
            .select({acrec::kSbjAb, acrec::kCshNo, acrec::kJrnNo, acrec::kSbjNo, acrec::kR16, acrec::kJramt,
                     acrec::kForAmt, acrec::kRate, acrec::kForceDc})
            .where(c)
            .orderBy(acrec::kSbjAb)
            .orderBy(acrec::kItem)
            .forEach([&rows](const QVariantList& r) {
                BookRow b;
                b.partner = trimmedRight(r.at(0).toString());
                b.bill = trimmedRight(r.at(1).toString());
                b.jrnNo = r.at(2).toString().trimmed();
                b.sbjNo = r.at(3).toString().trimmed();
                b.remark = trimmedRight(r.at(4).toString());
                b.amount = r.at(5).toDouble();
                b.foreign = r.at(6).toDouble();
                b.rate = r.at(7).toDouble();
                b.redInk = r.at(8).toBool();
                rows.push_back(b);
            });
    }
    // Through the account index; a partner's lines are picked by their
    // description, since lines written by programs carry no open-bill key.
    Cond where = Cond::eq(acjrm::kSbj4No, main).noCase() && Cond::eq(acjrm::kSbj4No, main)
                 && Cond::le(acjrm::kJrnDa, cutoff).noCase();
    // The text match only narrows what is read; the abbreviation cut from the description is
    // compared again row by row below, and that test decides.
    if (!partner.isEmpty())
        where &= Cond::matchesText(acjrm::kDspName, partner, false, true);
    Query(db, acjrm::kTable)
        .select({acjrm::kJrnNo, acjrm::kJrnDa, acjrm::kSbjNo, acjrm::kDspName, acjrm::kJramt, acjrm::kForAmt,
                 acjrm::kRate, acjrm::kForceDc})
        .where(where)
        .orderBy(acjrm::kJrnDa)
        .orderBy(acjrm::kJrnNo)
        .orderBy(acjrm::kItem)
        .forEach([&rows, &partner](const QVariantList& r) {
            // Partner and bill exist only inside the description of a voucher line, so they are
            // cut out of it by column, where an opening item has fields for them.
            const BillKey k = BillKeyOf(r.at(3).toString());
            if (!partner.isEmpty() && k.partner != partner)
                return;
            BookRow b;
            b.partner = k.partner;
            b.bill = k.bill;
            b.remark = k.remark;
            b.jrnNo = r.at(0).toString().trimmed();
            b.date = r.at(1).toDate();
            b.sbjNo = r.at(2).toString().trimmed();
            b.amount = r.at(4).toDouble();
            b.foreign = r.at(5).toDouble();
            b.rate = r.at(6).toDouble();
            b.redInk = r.at(7).toBool();
            rows.push_back(b);
        });
    // The sort must be stable: among equal keys it keeps opening items first and then the lines by
    // date, number and item. Ageing dates a bill by its first row, so losing that order would
    // change its bracket.
    std::stable_sort(rows.begin(), rows.end(), [](const BookRow& a, const BookRow& b) {
        const int p = a.partner.compare(b.partner, Qt::CaseInsensitive);
        if (p != 0)
            return p < 0;
        return a.bill.compare(b.bill, Qt::CaseInsensitive) < 0;
    });
    return rows;
}

// Has to compare exactly as the sort in bookRows does. If one ignored letter case and the other
// did not, a bill could fall apart into several runs.
bool sameBill(const BookRow& a, const BookRow& b)
{
    return a.partner.compare(b.partner, Qt::CaseInsensitive) == 0 && a.bill.compare(b.bill, Qt::CaseInsensitive) == 0;
}

// Needs the rows sorted by partner and bill, since only neighbours are joined. Rows A/1, A/1, A/2
// give the runs [0, 2) and [2, 3); no rows give no runs.
std::vector<Bill> billsOf(const std::vector<BookRow>& rows)
{
    std::vector<Bill> out;
    for (int i = 0; i < int(rows.size()); ++i) {
        if (out.empty() || !sameBill(rows[size_t(out.back().first)], rows[size_t(i)]))
            out.push_back({i, i + 1});
        else
            out.back().last = i + 1;
    }
    return out;
}

// The sum is signed and not rounded; callers round it before testing for zero. Effects of 1000,
// -400 and -600 give 0, a settled bill.
double billSum(const std::vector<BookRow>& rows, const Bill& b)
{
    double s = 0;
    for (int i = b.first; i < b.last; ++i)
        s += rows[size_t(i)].effect();
    return s;
}

} // namespace

// Cut to four characters because the voucher lines are selected by their four-character account
// field: a parameter of 114401 would give 1144.
QString ArApMainAccount(bool receivable)
{
    const QString& field = receivable ? accpar::kSbj1144 : accpar::kSbj2143;
    return Query(DataDatabase().get(), accpar::kTable).select({field}).scalar().toString().trimmed().left(4);
}

// The description is a fixed layout of 40 double-byte columns: 1 to 8 partner, 9 to 17 bill, 18 to
// 40 remark (8 + 9 + 23). Padding first lets a short text be cut the same way, its absent parts
// coming out empty. "ABC" and five blanks, "INV001" and three blanks, then "Paid" gives ABC,
// INV001 and Paid.
BillKey BillKeyOf(const QString& description)
{
    const QString d = DbcsPadRight(description, 40);
    return {trimmedRight(DbcsMid(d, 1, 8)), trimmedRight(DbcsMid(d, 9, 9)), trimmedRight(DbcsMid(d, 18, 23))};
}

QString PartnerLabel(bool receivable) { return receivable ? QStringLiteral("客户简称") : QStringLiteral("厂商简称"); }
QString PartnerNoLabel(bool receivable) { return receivable ? QStringLiteral("客户编号") : QStringLiteral("厂商编号"); }

// ------------------------------------------------------------------ query

void BuildArApQuery(Table& work, const ArApQueryOptions& o)
{
    using namespace arapqueryrows;
    // The account field holds the longest account number with its point.
    const QList<FieldDef> fields = {TextField(kJrnDa, 14), TextField(kJrnNo, 9), TextField(kDspName, 40),
                                    TextField(kSbjNo, 12), TextField(kSbjName, 24), FloatField(kJramt),
                                    TextField(kFlag, 4)};
    WorkRowWriter w(work, o.receivable ? QStringLiteral("_F4G1") : QStringLiteral("_F4G2"), fields);
    QHash<QString, QString> names;
    Query(DataDatabase().get(), acsbj::kTable)
        .select({acsbj::kSbjNo, acsbj::kSbjName})
        .forEach([&names](const QVariantList& r) { names.insert(r.at(0).toString().trimmed(), trimmedRight(r.at(1).toString())); });
    const QString main = ArApMainAccount(o.receivable);
    const QString partner = o.partner.trimmed();
    double debit = 0, credit = 0;
    // Only lines dated within the period are read, so the balance in the total row is the movement
    // of that period and not the partner's closing balance.
    Query(DataDatabase().get(), acjrm::kTable)
        .select({acjrm::kJrnNo, acjrm::kJrnDa, acjrm::kSbjNo, acjrm::kDspName, acjrm::kJramt})
        .where(Cond::eq(acjrm::kSbj4No, main).noCase() && Cond::eq(acjrm::kSbj4No, main)
               && Cond::between(acjrm::kJrnDa, o.from, o.to))
        .orderBy(acjrm::kJrnDa)
        .orderBy(acjrm::kSbj4No)
        .orderBy(acjrm::kJrnNo)
        .orderBy(acjrm::kItem)
        .forEach([&](const QVariantList& r) {
            const QString dsp = r.at(3).toString();
            // Here leading blanks are dropped before the first eight columns are taken, unlike in
            // BillKeyOf, which cuts the description as it stands.
            if (!partner.isEmpty() && DbcsLeft(dsp.trimmed(), 8).trimmed() != partner)
                return;
            const QString account = r.at(2).toString().trimmed();
            const double amount = r.at(4).toDouble();
            (amount > 0 ? debit : credit) += amount;
            w.step(QStringLiteral("整理第 %1 笔资料").arg(w.rows()));
            w.add({IsoDateText(r.at(1).toDate()), r.at(0).toString().trimmed(), dsp, FormatAccountNo(account),
                   names.value(account), amount, QString()});
        });
    // The totals are written as text into the description column, leaving the amount empty. The
    // credit sum is negative, so it is shown without its sign but added as it is: debits of 500
    // and credits of -300 show 500, 300 and a balance of 200. An empty period gets no total row.
    if (w.rows() > 0) {
        const auto pair = [](const QString& label, double v) {
            return label + QLatin1Char(':') + FormatAmountWidth(14, true, false, v);
        };
        w.add({kSum, QString(), pair(QStringLiteral("借"), debit) + QLatin1Char(' ') + pair(QStringLiteral("贷"), std::abs(credit)),
               QString(), pair(QStringLiteral("余额"), debit + credit), QVariant(), kTot});
    }
    w.finish();
    amountFormats(work, {kJramt});
    BlankZeroAmounts(work, {kJramt}, AmountDecimals,
                     [](Table& t) { return IsTotFlagRow(t, kFlag); });
}

// -------------------------------------------------------------- statement

void BuildArApStatement(Table& work, const ArApStatementOptions& o)
{
    using namespace arapstatementrows;
    const QList<FieldDef> fields = {TextField(kJrnNo, 10), TextField(kSbjNo, 10), TextField(kSbjAb, 10),
                                    TextField(kCshNo, 14), TextField(kR16, 23), FloatField(kRate), FloatField(kDebit),
                                    FloatField(kWdebit), FloatField(kCredit), FloatField(kWcredit),
                                    FloatField(kBalAmt), FloatField(kWbalAmt), TextField(kIsDebit, 4),
                                    TextField(kBalFlag, 2), TextField(kFlag, 10)};
    WorkRowWriter w(work, o.receivable ? QStringLiteral("_F4G3") : QStringLiteral("_F4G4"), fields);
    std::vector<BookRow> rows = bookRows(o.receivable, o.partner, o.cutoff);

    // Settled bills go unless asked for; the numbers of the open ones, whatever the partner.
    QSet<QString> openNumbers;
    // One mark per row instead of erasing rows, so that the positions held by the bill runs stay
    // valid.
    std::vector<char> keep(rows.size(), 1);
    int n = 0;
    for (const Bill& b : billsOf(rows)) {
        w.step(QStringLiteral("整理第 %1 笔资料").arg(++n));
        // A bill is judged on all its rows, before the currency choice drops any. Were the order
        // reversed, a bill booked on accounts of two currencies could look open when it is
        // settled.
        if (rounded(billSum(rows, b)) != 0)
            openNumbers.insert(rows[size_t(b.first)].bill);
        else if (!o.printSettled)
            std::fill(keep.begin() + b.first, keep.begin() + b.last, 0);
    }
    // The currency is that of the row's account in the account table, not of the row itself; an
    // account not found there counts as having no currency code.
    if (o.currencyChosen) {
        QHash<QString, QString> currency;
        Query(DataDatabase().get(), acsbj::kTable)
            .select({acsbj::kSbjNo, acsbj::kDolNo})
            .forEach([&currency](const QVariantList& r) { currency.insert(r.at(0).toString().trimmed(), r.at(1).toString().trimmed()); });
        const QString code = o.currency.trimmed();
        for (size_t i = 0; i < rows.size(); ++i)
            if (currency.value(rows[i].sbjNo) != code)
                keep[i] = 0;
    }

    const QHash<QString, PartnerRecord> partners = partnerRecords(o.receivable);
    double gDebit = 0, gCredit = 0, gBal = 0, gwDebit = 0, gwCredit = 0, gwBal = 0;
    const auto side = [](double v) { return BalanceSide(v); };
    const auto mag = [](double v) { return std::abs(rounded(v)); };
    int i = 0;
    const int count = int(rows.size());
    // Dropped rows are skipped until a kept one starts a partner, so a partner with nothing to
    // show gets no subtotal. The inner loop moves the same index on to the next partner.
    while (i < count) {
        if (!keep[size_t(i)]) {
            ++i;
            continue;
        }
        const QString partner = rows[size_t(i)].partner;
        double debit = 0, credit = 0, bal = 0, wdebit = 0, wcredit = 0, wbal = 0;
        for (; i < count && rows[size_t(i)].partner.compare(partner, Qt::CaseInsensitive) == 0; ++i) {
            if (!keep[size_t(i)])
                continue;
            const BookRow& r = rows[size_t(i)];
            const double v = r.effect(), fv = r.foreignEffect();
            QVariant d, wd, c, wc;
            // A credit has a negative effect and is turned round for its column. After a debit of
            // 1000, an effect of -300 shows 300 as credit and brings the running balance to 700.
            if (r.amount > 0) {
                debit += v;
                wdebit += fv;
                d = v;
                wd = fv;
            } else {
                credit -= v;
                wcredit -= fv;
                c = -v;
                wc = -fv;
            }
            bal += v;
            wbal += fv;
            gBal += v;
            gwBal += fv;
            w.step(QStringLiteral("%1 整理中...").arg(r.jrnNo));
            // The balance runs on through all bills of the partner and is shown as a magnitude
            // with its side beside it. The star marks a bill number with nothing open.
            w.add({r.jrnNo, partners.value(r.partner).no, r.partner, r.bill, r.remark, r.rate, d, wd, c, wc, mag(bal),
                   mag(wbal), side(bal), openNumbers.contains(r.bill) ? QString() : QStringLiteral("★"), QString()});
        }
        w.add({QString(), QString(), QString(), kSubtotal, QString(), QVariant(), debit, wdebit, credit, wcredit, mag(bal),
               mag(wbal), side(bal), QString(), kTot});
        gDebit += debit;
        gCredit += credit;
        gwDebit += wdebit;
        gwCredit += wcredit;
    }
    // With one partner chosen the subtotal already says everything, so the grand total is written
    // only for a run over all partners.
    if (o.partner.trimmed().isEmpty() && w.rows() > 0)
        w.add({QString(), QString(), QString(), kTotal, QString(), QVariant(), gDebit, gwDebit, gCredit, gwCredit, mag(gBal),
               mag(gwBal), side(gBal), QString(), kTot});
    w.finish();
    // Zeros are blanked on ordinary rows only; subtotal and total rows keep theirs visible.
    const auto plain = [](Table& t) { return !IsTotFlagRow(t, kFlag); };
    amountFormats(work, {kDebit, kCredit, kBalAmt});
    amountFormats(work, {kWdebit, kWcredit, kWbalAmt}, 2);
    BlankZeroAmounts(work, {kDebit, kCredit, kBalAmt}, AmountDecimals, plain);
    BlankZeroAmounts(work, {kWdebit, kWcredit, kWbalAmt}, 2, plain);
    work.field(kRate).props().displayWidth = 10;
    BlankZeroAmounts(work, {kRate}, 4, [](Table&) { return true; });
}

// Condenses the same rows to one line per partner, with the partner's name as the remark. The
// currency choice in the options is not read here, and the rate and foreign columns stay empty.
void BuildArApBalanceList(Table& work, const ArApStatementOptions& o)
{
    using namespace arapbalancerows;
    const QList<FieldDef> fields = {TextField(kJrnNo, 9), TextField(kJrnName, 10), FloatField(kRate),
                                    FloatField(kDebit), FloatField(kWdebit), FloatField(kCredit),
                                    FloatField(kWcredit), FloatField(kBalAmt), FloatField(kWbalAmt),
                                    TextField(kRemark, 40), TextField(kFlag, 10)};
    WorkRowWriter w(work, o.receivable ? QStringLiteral("_F4G3") : QStringLiteral("_F4G4"), fields);
    std::vector<BookRow> rows = bookRows(o.receivable, o.partner, o.cutoff);
    std::vector<char> keep(rows.size(), 1);
    if (!o.printSettled)
        for (const Bill& b : billsOf(rows))
            if (rounded(billSum(rows, b)) == 0)
                std::fill(keep.begin() + b.first, keep.begin() + b.last, 0);
    const QHash<QString, PartnerRecord> partners = partnerRecords(o.receivable);
    double gDebit = 0, gCredit = 0, gBal = 0;
    const int count = int(rows.size());
    for (int i = 0; i < count;) {
        const QString partner = rows[size_t(i)].partner;
        double debit = 0, credit = 0, bal = 0;
        bool any = false;
        for (; i < count && rows[size_t(i)].partner.compare(partner, Qt::CaseInsensitive) == 0; ++i) {
            if (!keep[size_t(i)])
                continue;
            any = true;
            const double v = rows[size_t(i)].effect();
            (rows[size_t(i)].amount > 0 ? debit : credit) += rows[size_t(i)].amount > 0 ? v : -v;
            bal += v;
        }
        // Added before the zero test, so a square partner still counts in the grand totals. With
        // 100 open on one bill and -100 on another, the partner has no line, yet both total
        // columns grow by 100.
        gDebit += debit;
        gCredit += credit;
        gBal += bal;
        // Zero after rounding: the partner is square.
        if (any && rounded(bal) != 0)
            w.add({QString(), partner, QVariant(), debit, QVariant(), credit, QVariant(), bal, QVariant(),
                   partners.value(partner).name, QString()});
    }
    // A single partner line is its own total.
    if (w.rows() > 1)
        w.add({QString(), kTotal, QVariant(), gDebit, QVariant(), gCredit, QVariant(), gBal, QVariant(), QString(), kTot});
    w.finish();
    amountFormats(work, {kDebit, kCredit, kBalAmt});
    amountFormats(work, {kWdebit, kWcredit, kWbalAmt}, 2);
    SetAmountFieldFormat(work.field(kRate), 4);
}

// ----------------------------------------------------------------- ageing

int AgeBracket(int days)
{
    // The result indexes the ageing columns from oldest to newest: 90 days and more is 0, 60 to 89
    // is 1, 30 to 59 is 2. All below 30 is 3, including a negative count when the number's date
    // lies after the reference date.
    return days >= 90 ? 0 : days >= 60 ? 1 : days >= 30 ? 2 : 3;
}

// Reads the date from the first six characters of a voucher number: year code, month, day. A null
// date is returned for anything shorter or unreadable, so callers must test isValid().
QDate VoucherNumberDate(const QString& voucherNo)
{
    const QString no = voucherNo.trimmed();
    if (no.size() < 6)
        return {};
    if (UseRocYear) {
        // Year codes of 100 and later carry a letter.
        int year = 0;
        // An unreadable year code is reported by exception; it is turned into a null date here so
        // that both calendars fail alike.
        try {
            year = ParseYearCode(no.left(2), RocCalendar);
        } catch (const QwError&) {
            return {};
        }
        bool okM = false, okD = false;
        const int m = no.mid(2, 2).toInt(&okM), d = no.mid(4, 2).toInt(&okD);
        return okM && okD ? QDate(year, m, d) : QDate();
    }
    // The two-digit year takes its century from CurrentYear: with 2024, number 240315001 becomes
    // 20240315.
    const QString digits = QString::number(CurrentYear).left(2) + no.left(6);
    for (QChar c : digits)
        if (!c.isDigit())
            return {};
    return ParseDateByLength(digits, false);
}

bool BuildArApAgeing(Table& work, const ArApAgeingOptions& o, QString* error)
{
    using namespace ageingrows;
    // The total label needs nine double-byte columns.
    const QList<FieldDef> fields = {TextField(kSbjNo, 10), TextField(kSbjAb, 10), FloatField(kAmt90),
                                    FloatField(kAmt60), FloatField(kAmt30), FloatField(kAmt00), FloatField(kAmtmm),
                                    FloatField(kCount), TextField(kFlag, 10), TextField(kRemark, 40)};
    WorkRowWriter w(work, o.receivable ? QStringLiteral("_F4G5R") : QStringLiteral("_F4G6R"), fields);
    const std::vector<BookRow> rows = bookRows(o.receivable, o.partner, o.reference);
    const QHash<QString, PartnerRecord> partners = partnerRecords(o.receivable);
    const QString month = QStringLiteral("%1").arg(o.reference.month(), 2, 10, QLatin1Char('0'));
    // Open payables are credits and so negative; the sign turns them round, and both reports show
    // what is owed as positive.
    const double sign = o.receivable ? 1 : -1;
    double total[5] = {0, 0, 0, 0, 0};
    double totalCount = 0;
    QString failed;
    const std::vector<Bill> bills = billsOf(rows);
    size_t k = 0;
    int step = 0;
    while (k < bills.size() && failed.isEmpty()) {
        const QString partner = rows[size_t(bills[k].first)].partner;
        // The first four are the age brackets and together make the partner's open balance. The
        // fifth repeats bills whose number carries the reference month, so it must not be added to
        // the others.
        double amt[5] = {0, 0, 0, 0, 0};
        double cnt = 0;
        for (; k < bills.size() && rows[size_t(bills[k].first)].partner.compare(partner, Qt::CaseInsensitive) == 0; ++k) {
            w.step(QStringLiteral("整理第 %1 笔资料").arg(++step));
            // The same open amount the statement shows.
            const double sum = rounded(billSum(rows, bills[k]));
            if (sum == 0)
                continue;
            const QString no = rows[size_t(bills[k].first)].jrnNo;
            const QDate date = VoucherNumberDate(no);
            // A number without a valid date stops the whole report, since its amount belongs to no
            // bracket.
            if (!date.isValid()) {
                failed = no;
                break;
            }
            const double a = sign * sum;
            // A bill 50 days old on the reference date goes to index 2, the column for 30 to 59
            // days.
            amt[AgeBracket(int(date.daysTo(o.reference)))] += a;
            if (no.mid(2, 2) == month)
                amt[4] += a;
            ++cnt;
        }
        // The failing partner gets an error row in place of amounts. Rows of earlier partners
        // stay, the total is left out, and the table is still finished before false is returned.
        if (!failed.isEmpty()) {
            w.add({QString(), partner, QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                   QStringLiteral("ERR"), QStringLiteral("%1 日期格式错误").arg(failed)});
            break;
        }
        // All bills of this partner are settled. The inner loop has already moved past them, so
        // going on cannot repeat the partner.
        if (cnt == 0)
            continue;
        w.add({partners.value(partner).no, partner, amt[0], amt[1], amt[2], amt[3], amt[4], cnt, QString(), QString()});
        for (int j = 0; j < 5; ++j)
            total[j] += amt[j];
        totalCount += cnt;
    }
    if (failed.isEmpty() && w.rows() > 0)
        w.add({kSum, QString(), total[0], total[1], total[2], total[3], total[4], totalCount, kTot, QString()});
    w.finish();
    amountFormats(work, {kAmt90, kAmt60, kAmt30, kAmt00,
                         kAmtmm});
    // The caller may pass no error pointer; the return value tells of the failure either way.
    if (!failed.isEmpty() && error)
        *error = QStringLiteral("%1 日期格式错误").arg(failed);
    return failed.isEmpty();
}

// --------------------------------------------------------------- rankings

void BuildPartnerRanking(Table& work, const RankingOptions& o)
{
    using namespace rankingrows;
    const QList<FieldDef> fields = {FloatField(kSort), TextField(kSbjAb, 12), TextField(kContract, 12),
                                    TextField(kTel1, 24), TextField(kFax, 24), FloatField(kDAmt), FloatField(kCAmt),
                                    TextField(kFlag, 10)};
    WorkRowWriter w(work, o.customers ? QStringLiteral("_F4G7R") : QStringLiteral("_F4G8R"), fields);
    struct Line {
        QString jrnNo, bill, remark;
        double amount;
    };
    struct Totals {
        QString partner;
        double d = 0, c = 0;
        std::vector<Line> lines;
    };
    std::vector<Totals> totals;
    // Holds positions in the vector and not pointers, because the vector may move its elements as
    // it grows.
    QHash<QString, size_t> at;
    const QString main = ArApMainAccount(o.customers);
    Query(DataDatabase().get(), acjrm::kTable)
        .select({acjrm::kJrnNo, acjrm::kDspName, acjrm::kJramt})
        .where(Cond::eq(acjrm::kSbj4No, main).noCase() && Cond::eq(acjrm::kSbj4No, main)
               && Cond::between(acjrm::kJrnDa, o.from, o.to))
        .orderBy(acjrm::kJrnDa)
        .orderBy(acjrm::kJrnNo)
        .orderBy(acjrm::kItem)
        .forEach([&](const QVariantList& r) {
            const BillKey k = BillKeyOf(r.at(1).toString());
            w.step(QStringLiteral("%1 整理中...").arg(k.partner));
            auto it = at.find(k.partner);
            if (it == at.end()) {
                it = at.insert(k.partner, totals.size());
                totals.push_back({k.partner});
            }
            Totals& t = totals[*it];
            const double amount = r.at(2).toDouble();
            (amount >= 0 ? t.d : t.c) += std::abs(amount);
            if (o.detail)
                t.lines.push_back({r.at(0).toString().trimmed(), k.bill, k.remark, amount});
        });
    // Equal amounts rank by abbreviation.
    std::stable_sort(totals.begin(), totals.end(), [&o](const Totals& a, const Totals& b) {
        // Customers rank by their debit total and vendors by their credit total, largest first. A
        // customer with debits of 900 precedes one with 800, whatever their credits are.
        const double x = o.customers ? a.d : a.c, y = o.customers ? b.d : b.c;
        if (x != y)
            return x > y;
        return a.partner < b.partner;
    });
    const QHash<QString, PartnerRecord> partners = partnerRecords(o.customers);
    // The first three columns are put in brackets as the area code: 02112345678 becomes
    // (021)12345678. The rest starts after the width really taken, which can be under three where
    // a double-byte character would be split.
    const auto phone = [](const QString& s) {
        return QStringLiteral("(%1)%2").arg(DbcsLeft(s, 3), DbcsMid(s, DbcsWidth(DbcsLeft(s, 3)) + 1, 40));
    };
    for (int i = 0; i < int(totals.size()) && i < o.top; ++i) {
        const Totals& t = totals[size_t(i)];
        // No partner record: no contacts at all.
        const auto p = partners.constFind(t.partner);
        const bool known = p != partners.constEnd();
        // Ranking rows carry the total flag to set them apart from the detail lines, so the zero
        // blanking at the end passes them by.
        w.add({i + 1, t.partner, known ? p->contact : QString(), known ? phone(p->tel) : QString(),
               known ? phone(p->fax) : QString(), t.d, t.c, kTot});
        // Detail lines borrow the contact, telephone and fax columns for voucher number, bill and
        // remark.
        for (const Line& l : t.lines)
            w.add({QVariant(), QString(), l.jrnNo, l.bill, DbcsPadRight(l.remark, 23), l.amount >= 0 ? QVariant(l.amount) : QVariant(),
                   l.amount < 0 ? QVariant(-l.amount) : QVariant(), QString()});
    }
    w.finish();
    amountFormats(work, {kDAmt, kCAmt});
    BlankZeroAmounts(work, {kSort}, 0, [](Table&) { return true; });
    if (o.detail)
        BlankZeroAmounts(work, {kDAmt, kCAmt}, AmountDecimals,
                         [](Table& t) { return !IsTotFlagRow(t, kFlag); });
}

// ------------------------------------------------------------- comparison

void BuildOuterBillComparison(Table& work, OuterInventorySource& outer, const OuterCompareOptions& o, QStringList* notes)
{
    using namespace outercomparerows;
    // BILL_ROW counts the rows of a bill: the outside amount shows on its first.
    const QList<FieldDef> fields = {TextField(kJrnNo, 9), TextField(kSbjNo, 8), TextField(kSbjAb, 8),
                                    TextField(kCshNo, 9), TextField(kR16, 23), FloatField(kAmtAc), FloatField(kAmtOu),
                                    TextField(kFlag, 4), TextField(kBalFlag, 1), FloatField(kBillRow)};
    std::vector<OuterBill> outside;
    // Collected first because the bills are gone through twice: by number for each book bill, then
    // in full for those the books lack.
    outer.forEachBill(o.receivable, [&outside](const OuterBill& b) { outside.push_back(b); });
    WorkRowWriter w(work, QStringLiteral("_F4G9N"), fields);
    const double sign = o.receivable ? 1 : -1;
    const auto openOf = [](const OuterBill& b) { return rounded(b.rate * (b.amount - b.settled)); };
    // Remembers where each number first occurs. The search below walks on from there while the
    // number stays the same and the date is within the cut-off, so it relies on the source giving
    // equal numbers together and in date order.
    QHash<QString, size_t> firstOf;
    for (size_t i = 0; i < outside.size(); ++i)
        if (!firstOf.contains(outside[i].no))
            firstOf.insert(outside[i].no, i);

    const std::vector<BookRow> rows = bookRows(o.receivable, QString(), o.cutoff);
    QSet<QString> bookKeys;
    // The line break keeps the two parts apart: without it partner AB with bill C and partner A
    // with bill BC would share a key.
    for (const BookRow& r : rows)
        bookKeys.insert(r.partner.toUpper() + QLatin1Char('\n') + r.bill.toUpper());
    for (const Bill& b : billsOf(rows)) {
        const BookRow& head = rows[size_t(b.first)];
        w.step(QStringLiteral("%1 整理中...").arg(head.bill));
        const double book = sign * rounded(billSum(rows, b));
        if (book == 0 && !o.settled)
            continue;
        double out = 0;
        bool matched = false;
        const auto f = firstOf.constFind(head.bill);
        if (f != firstOf.constEnd()) {
            int counted = 0;
            size_t only = *f;
            for (size_t i = *f; i < outside.size() && outside[i].no == head.bill && outside[i].date <= o.cutoff; ++i) {
                if (++counted == 1)
                    only = i;
                // Among bills of one number, the first with the same partner supplies the amount.
                if (!matched && trimmedRight(outside[i].partnerAb) == head.partner) {
                    out = openOf(outside[i]);
                    matched = true;
                }
            }
            if (!matched) {
                if (notes)
                    *notes << QStringLiteral("客户不一至: %1").arg(head.bill);
                // A single bill under that number is accepted although its partner differs, after
                // the note above. With several and no matching partner none is chosen, and the
                // book bill stays unmatched.
                if (counted == 1) {
                    out = openOf(outside[only]);
                    matched = true;
                }
            }
            if (counted != 1 && notes)
                *notes << QStringLiteral("库存系统单号重复: %1").arg(head.bill);
        }
        // Both amounts are rounded before this exact comparison. Agreeing bills are left out;
        // unmatched ones appear only with bookOnly set.
        if (book == out || (!matched && !o.bookOnly))
            continue;
        for (int i = b.first; i < b.last; ++i) {
            const BookRow& r = rows[size_t(i)];
            w.add({r.jrnNo, QString(), r.partner, r.bill, r.remark, sign * r.amount, i == b.first ? QVariant(out) : QVariant(),
                   QString(), matched ? QString() : QStringLiteral("*"), i - b.first + 1});
        }
    }
    for (const OuterBill& b : outside) {
        if (b.date > o.cutoff)
            continue;
        w.step(QStringLiteral("%1 整理中...").arg(b.no));
        const QString ab = trimmedRight(b.partnerAb);
        const double open = openOf(b);
        // The keys come from all book rows, settled bills included, so a bill the books know in
        // any state is not listed again as missing from them.
        if (bookKeys.contains(ab.toUpper() + QLatin1Char('\n') + b.no.toUpper()) || open == 0)
            continue;
        w.add({QString(), b.partnerNo.trimmed(), ab, b.no, QString(), 0.0, open, QString(), QStringLiteral("*"), 1});
    }
    w.finish();
    amountFormats(work, {kAmtAc, kAmtOu});
    BlankZeroAmounts(work, {kAmtOu}, AmountDecimals,
                     [](Table& t) { return t.field(kBillRow).asFloat() > 1; });
}

} // namespace qw
