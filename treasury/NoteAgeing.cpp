/*
 * Works out two treasury figures from the database: outstanding notes grouped by days to their due
 * date, and an estimate of funds at a base date. For the ageing, AnalyseNoteAges runs ageSide once
 * on the receivable table and once on the payable one, and NoteAgeBucket picks the cell each note
 * is added to. For the estimate, EstimateFunds adds up monthly account totals and notes already
 * due. Both show progress while reading and take it down again when a query throws. The account
 * list for choosing whose notes to age is copied into a temporary work table.
 */
#include "treasury/NoteAgeing.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/data/FieldDefs.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

// Either kind of note: CKREC and CKPAY spell these alike.
Cond outstanding() { return Cond::eq(ckrec::kStatus, 0) && Cond::eq(ckrec::kDelFlag, false); }

// Only the first four characters are kept, so that the result serves as a prefix: a parameter of
// "110201" gives "1102", which also matches its sibling accounts. No parameter row gives an empty
// string, which the callers test for.
QString parameterAccount(const QString& field)
{
    const ResultSet rs = Query(DataDatabase().get(), accpar::kTable).select({field}).limit(1).exec();
    return rs.isEmpty() ? QString() : rs.text(0, field).trimmed().left(4);
}

// The opening balance and months 1 to m of every account beginning with `main`.
double balanceThrough(const QString& main, int month, int& step)
{
    // Without a main account there is no prefix to match, so the balance counts as zero and
    // nothing is read.
    if (main.isEmpty())
        return 0;
    // The account number takes index 0, so month nn has its pair at 1 + 2 * nn and 2 + 2 * nn; nn
    // = 0 is the opening balance. For March the list ends with indexes 7 and 8. The summing loop
    // below relies on this order.
    QStringList fields{acsbj::kSbjNo};
    for (int nn = 0; nn <= month; ++nn)
        fields << acsbj::kNdAmt[nn] << acsbj::kNcAmt[nn];
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select(fields)
                             .where(Cond::startsWith(acsbj::kSbjNo, main))
                             .orderBy(acsbj::kSbjNo)
                             .exec();
    double sum = 0;
    for (int i = 0; i < rs.size(); ++i) {
        StepProgress(QStringLiteral("整理第 %1 笔资料").arg(++step));
        for (int nn = 0; nn <= month; ++nn)
            sum += rs.number(i, fields[1 + 2 * nn]) - rs.number(i, fields[2 + 2 * nn]);
    }
    return sum;
}

// Outstanding notes due on or before `base`; notes without a due date sort first and count.
double notesDueBy(const QString& table, const QDate& base, int& step)
{
    const ResultSet rs = Query(DataDatabase().get(), table)
                             .select({ckrec::kTicAmt})
                             .where(outstanding() && (Cond::le(ckrec::kDueDa, base) || Cond::isEmpty(ckrec::kDueDa)))
                             .exec();
    double sum = 0;
    for (int i = 0; i < rs.size(); ++i) {
        // `step` runs on from the accounts counted before, and the display changes only at each
        // hundredth record.
        if ((++step) % 100 == 0)
            StepProgress(QStringLiteral("整理第 %1 笔资料").arg(step));
        sum += rs.number(i, ckrec::kTicAmt);
    }
    return sum;
}

// Adds to `side` without clearing it or rounding; AnalyseNoteAges passes a fresh side and rounds
// the sums afterwards.
void ageSide(const QString& table, const QString& account, const QDate& base, NoteAgeSide& side)
{
    Cond where = outstanding();
    // An empty account leaves the condition out, so the notes of every account are taken.
    if (!account.isEmpty())
        where = where && Cond::startsWith(ckrec::kSbjNo, account);
    const ResultSet rs = Query(DataDatabase().get(), table)
                             .select({ckrec::kTicket, ckrec::kDueDa, ckrec::kTicAmt})
                             .where(where)
                             .orderBy(ckrec::kSbjNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        StepProgress(QStringLiteral("%1 整理中...").arg(rs.text(i, ckrec::kTicket).trimmed()));
        const QDate due = rs.value(i, ckrec::kDueDa).toDate();
        // The days count from `base` to the due date, so an overdue note is negative. With a base
        // of 1 March, a note due on 9 March gives 8 and falls in bucket 2. A note without a valid
        // due date goes to bucket 0, with those already due.
        const int b = due.isValid() ? NoteAgeBucket(int(base.daysTo(due))) : 0;
        side.count[size_t(b)] += 1;
        side.amount[size_t(b)] += rs.number(i, ckrec::kTicAmt);
    }
}

} // namespace

// The limits are tested in ascending order, so each test needs only its upper bound: 30 fails `d
// <= 14` and returns 3, while 31 goes on to 4. The results index the arrays of NoteAgeSide and the
// captions, so all three must change together.
int NoteAgeBucket(int d)
{
    if (d <= 0)
        return 0;
    if (d <= 7)
        return 1;
    if (d <= 14)
        return 2;
    if (d <= 30)
        return 3;
    if (d <= 45)
        return 4;
    if (d <= 60)
        return 5;
    if (d <= 90)
        return 6;
    return 7;
}

QString NoteAgeCaption(int bucket)
{
    static const char* const captions[] = {"到 期", " 1- 7", " 8-14", "15-30", "31-45", "46-60", "61-90", "91-"};
    // An index outside the buckets, such as kNoteAgeBuckets itself, gives the caption of the total
    // row.
    return bucket >= 0 && bucket < kNoteAgeBuckets ? QString::fromUtf8(captions[bucket]) : QStringLiteral("总 计");
}

int NoteAgeSide::totalCount() const
{
    int n = 0;
    for (int c : count)
        n += c;
    return n;
}

double NoteAgeSide::totalAmount() const
{
    double s = 0;
    for (double a : amount)
        s += a;
    // Rounded once more after adding, since a sum of rounded doubles can again carry a binary
    // remainder.
    return RoundAmount(AmountDecimals, s);
}

QList<AgeingAccount> AgeingAccounts()
{
    const QString main = parameterAccount(accpar::kSbj1102);
    // The main account always comes first, even when its number is empty; then it is the only
    // entry.
    QList<AgeingAccount> out{{main, QStringLiteral("银行存款总帐")}};
    if (main.isEmpty())
        return out;
    const ResultSet rs = Query(DataDatabase().get(), acsbj::kTable)
                             .select({acsbj::kSbjNo, acsbj::kSbjName})
                             .where(Cond::startsWith(acsbj::kSbjNo, main))
                             .orderBy(acsbj::kSbjNo)
                             .exec();
    for (int i = 0; i < rs.size(); ++i) {
        const QString no = rs.text(i, acsbj::kSbjNo).trimmed();
        // The prefix query also finds the main account itself, which already heads the list.
        if (no != main)
            out.append({no, rs.text(i, acsbj::kSbjName).trimmed()});
    }
    return out;
}

QList<FieldDef> AgeingAccountFields()
{
    return {{ageingaccountrows::kSbjNo, FieldType::String, 10}, {ageingaccountrows::kSbjName, FieldType::String, 24}};
}

void FillAgeingAccountTable(Table& table)
{
    table.close();
    PrepareWorkTable(table, ageingaccountrows::kTable, AgeingAccountFields());
    const auto temp = TempDatabase().get();
    {
        // The block ends the transaction before the table is opened, so the opened table reads
        // committed rows.
        Transaction tx(temp);
        BulkInsert out(temp, ageingaccountrows::kTable, {ageingaccountrows::kSbjNo, ageingaccountrows::kSbjName});
        for (const AgeingAccount& a : AgeingAccounts())
            out.insert({a.account, a.name});
        tx.commit();
    }
    table.open();
    table.first();
}

NoteAges AnalyseNoteAges(const QString& account, const QDate& base)
{
    NoteAges r;
    ShowProgress(QStringLiteral("票龄分析中..., 请稍待"));
    try {
        const QString p = account.trimmed();
        ageSide(ckrec::kTable, p, base, r.receivable);
        ageSide(ckpay::kTable, p, base, r.payable);
    } catch (...) {
        HideProgress();
        throw;
    }
    HideProgress();
    // Rounding waits until all notes are added, so that no rounding error builds up per note.
    for (NoteAgeSide* s : {&r.receivable, &r.payable})
        for (double& a : s->amount)
            a = RoundAmount(AmountDecimals, a);
    return r;
}

FundsEstimate EstimateFunds(const QDate& base)
{
    FundsEstimate f;
    ShowProgress(QStringLiteral("资金预估中..., 请稍待"));
    try {
        // One counter for all four steps, so the record number shown keeps rising instead of
        // starting again.
        int step = 0;
        // Only the month goes into the two balances; the notes are compared with the full date.
        const int m = base.month();
        f.cash = RoundAmount(AmountDecimals, balanceThrough(parameterAccount(accpar::kSbj1101), m, step));
        f.bank = RoundAmount(AmountDecimals, balanceThrough(parameterAccount(accpar::kSbj1102), m, step));
        f.receivable = RoundAmount(AmountDecimals, notesDueBy(ckrec::kTable, base, step));
        f.payable = RoundAmount(AmountDecimals, notesDueBy(ckpay::kTable, base, step));
    } catch (...) {
        HideProgress();
        throw;
    }
    HideProgress();
    return f;
}

} // namespace qw
