/*
 * Fills the work tables behind two letter-of-credit reports from the stored letters, borrowings
 * and repayments. Both builders read their rows into memory, sort them, write them in one
 * transaction to the temporary database and open the tables on the first row. The credit line
 * report carries a running balance through the movements of each bank and kind; the borrowing
 * report nets repayments against each borrowing and adds bank headings and totals. Sorting has to
 * come before writing, because a new group is recognised only by comparing a row with the one
 * before it.
 */
#include "treasury/LcReports.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/data/FieldDefs.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "treasury/CreditLines.h"

#include <QHash>
#include <algorithm>

namespace qw {

namespace {

// The names come out in the order of the field list, and the inserts below give their values by
// position in that same order. A column added or moved in a field list needs the same change in
// each insert into its table.
QStringList lcWorkNames(const QList<FieldDef>& fields)
{
    QStringList n;
    for (const FieldDef& f : fields)
        n << f.name;
    return n;
}

QVariantMap rowAt(const ResultSet& rs, int i)
{
    QVariantMap m;
    for (int c = 0; c < rs.columns().size(); ++c)
        m.insert(rs.columns()[c], rs.value(i, c));
    return m;
}

// Takes the whole result into memory, so callers can run further queries for each row while they
// loop. No rows give an empty list.
QList<QVariantMap> lcRows(const Query& q)
{
    const ResultSet rs = q.exec();
    QList<QVariantMap> out;
    for (int i = 0; i < rs.size(); ++i)
        out << rowAt(rs, i);
    return out;
}

// Keyed by the trimmed bank number, because the builders trim a letter's bank before looking it
// up. Should two numbers differ only in blanks, the row read later replaces the earlier one.
QHash<QString, QVariantMap> banks()
{
    QHash<QString, QVariantMap> out;
    for (const QVariantMap& r : lcRows(Query(DataDatabase().get(), acrat::kTable)))
        out.insert(r.value(acrat::kBnkNo).toString().trimmed(), r);
    return out;
}

// A null or invalid date becomes an empty text, so its column stays blank.
QString ymd(const QVariant& v, const char* format)
{
    const QDate d = v.toDate();
    return d.isValid() ? d.toString(QString::fromLatin1(format)) : QString();
}

} // namespace

// Matches the upper-case letter exactly: callers trim the stored kind first, and a lower-case "s"
// gets no name.
QString LcKindName(const QString& kind)
{
    if (kind == QLatin1String("S"))
        return QStringLiteral("国内Ｌ／Ｃ信保");
    if (kind == QLatin1String("E"))
        return QStringLiteral("国内Ｌ／Ｃ一般");
    if (kind == QLatin1String("O"))
        return QStringLiteral("国外Ｌ／Ｃ");
    return QString();
}

// ------------------------------------------------------------- credit lines

QList<FieldDef> CreditLineMasterFields()
{
    return {TextField(creditlinemaster::kBnkNo, 4), TextField(creditlinemaster::kRFlag, 1),
            TextField(creditlinemaster::kBnkName, 21), TextField(creditlinemaster::kRvFlag, 16),
            TextField(creditlinemaster::kIonly, 10)};
}

QList<FieldDef> CreditLineDetailFields()
{
    using namespace creditlinerows;
    return {TextField(kBnkNo, 4),  TextField(kRFlag, 1),  TextField(kLciNo, 14), {kItem, FieldType::Integer, 0},
            TextField(kRvFlag, 16), TextField(kLc1Da, 10), FloatField(kLc2Amt),  TextField(kLc3Da, 10),
            FloatField(kLc3Amt),   FloatField(kBalAmt),  TextField(kLccNo, 4),  TextField(kFlag, 10),
            TextField(kIonly, 10)};
}

// Turns each letter into signed movements, sorts them and runs the balance from the bank's line.
// With a line of 1000, an opening of 300 and then a repayment of 100 leave 700 and 800. A bank and
// kind without movements gets no master row, so the result can be 0.
int BuildCreditLineReport(Table& master, Table& detail, const CreditLineOptions& o)
{
    ProgressShown progress(QStringLiteral("资料整理中．．．"));
    struct Move {
        QString bank, kind, lci, lcc;
        QDate date;
        // Opening amounts are entered with their sign turned and repayments as stored, so the
        // balance is a plain running sum.
        double amount;
    };
    std::vector<Move> moves;
    const QList<QVariantMap> letters = lcRows(Query(DataDatabase().get(), aclc1::kTable).orderBy(aclc1::kLciNo));
    for (const QVariantMap& l : letters) {
        const QString lci = l.value(aclc1::kLciNo).toString().trimmed();
        StepProgress(QStringLiteral("%1 整理中...").arg(lci));
        const QString bank = l.value(aclc1::kBnkNo).toString().trimmed();
        if ((l.value(aclc1::kPos).toBool() && !o.includeClosed) || (!o.bank.isEmpty() && bank != o.bank))
            continue;
        const QString lcc = l.value(aclc1::kLccNo).toString().trimmed();
        const QDate opened = l.value(aclc1::kLc1Da).toDate();
        // One letter can draw on two kinds of line, each with its own amount, and so gives up to
        // two movements with the same opening date. A zero amount gives none.
        for (const auto& [amountField, kindField] :
             {std::pair{aclc1::kLc1Amt, aclc1::kLc1Rat}, std::pair{aclc1::kLc2Amt, aclc1::kLc2Rat}}) {
            const double amt = l.value(amountField).toDouble();
            const QString kind = l.value(kindField).toString().trimmed();
            if (amt != 0 && (o.kind.isEmpty() || kind == o.kind))
                moves.push_back({bank, kind, lci, lcc, opened, -amt});
        }
        for (const QVariantMap& r :
             lcRows(Query(DataDatabase().get(), aclc3::kTable).where(Cond::eq(aclc3::kLciNo, lci)).orderBy(aclc3::kItem))) {
            const QString kind = r.value(aclc3::kRFlag).toString().trimmed();
            // A repayment counts towards the line of the kind it carries itself; the letter's two
            // kinds are not consulted.
            if (!LcKindLetters.contains(kind) || (!o.kind.isEmpty() && kind != o.kind))
                continue;
            moves.push_back({bank, kind, lci, lcc, r.value(aclc3::kLc3Da).toDate(), r.value(aclc3::kLc3Amt).toDouble()});
        }
    }
    // The writing loop needs each group in one piece. Being stable, the sort keeps the order of
    // reading for equal dates, so a letter's opening stays ahead of its repayment of the same day.
    // A movement without a date comes first in its group, as a null QDate is less than a valid
    // one.
    std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
        if (a.bank != b.bank)
            return a.bank < b.bank;
        if (a.kind != b.kind)
            return a.kind < b.kind;
        return a.date < b.date;
    });

    const QList<FieldDef> mf = CreditLineMasterFields();
    const QList<FieldDef> df = CreditLineDetailFields();
    // Closed before the work tables under them are prepared anew, and opened again only once the
    // rows are committed.
    master.close();
    detail.close();
    PrepareWorkTable(master, QStringLiteral("_F4N2M"), mf, {creditlinemaster::kBnkNo, creditlinemaster::kRFlag});
    PrepareWorkTable(detail, QStringLiteral("_F4N2N"), df);
    const QHash<QString, QVariantMap> bankRows = banks();
    auto temp = TempDatabase().get();
    int groups = 0;
    {
        Transaction tx(temp);
        BulkInsert m(temp, QStringLiteral("_F4N2M"), lcWorkNames(mf));
        BulkInsert d(temp, QStringLiteral("_F4N2N"), lcWorkNames(df));
        double remaining = 0;
        int row = 0;
        for (size_t i = 0; i < moves.size(); ++i) {
            const Move& mv = moves[i];
            const QString name = LcKindName(mv.kind);
            // The test for 0 must stay first: it keeps moves[i - 1] from being read before the
            // start. Each new bank or kind writes its master row and restarts the balance.
            if (i == 0 || mv.bank != moves[i - 1].bank || mv.kind != moves[i - 1].kind) {
                ++groups;
                // A bank no longer on file or an empty kind has no line: it starts at 0.
                const QVariantMap b = bankRows.value(mv.bank);
                remaining = b.value(LcLineField(mv.kind)).toDouble();
                m.insert({mv.bank, mv.kind, b.value(acrat::kBnkName).toString().trimmed(), name,
                          QString::number(groups)});
            }
            remaining += mv.amount;
            // The sign alone picks the side. An opening of 300 is held as -300 and printed as 300
            // in LC2_AMT with its date in LC1_DA; a repayment fills LC3_DA and LC3_AMT instead,
            // and one of 0 still counts as a repayment.
            const bool repayment = mv.amount >= 0;
            const QString date = mv.date.isValid() ? mv.date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
            // ITEM counts on through the whole report and does not restart with a group. IOnly
            // holds the group number as text, the same in the master row and its details.
            d.insert({mv.bank, mv.kind, mv.lci, row++, name, repayment ? QString() : date,
                      repayment ? QVariant() : QVariant(-mv.amount), repayment ? date : QString(),
                      repayment ? QVariant(mv.amount) : QVariant(), remaining, mv.lcc, QString(),
                      QString::number(groups)});
        }
        tx.commit();
    }
    master.open();
    master.first();
    detail.open();
    detail.first();
    return groups;
}

// ------------------------------------------------------------- borrowings

QList<FieldDef> LcBorrowingFields()
{
    using namespace lcborrowingrows;
    // DOL_NO, LC3_DA and LONG_DA have to be text, since the total rows put the captions of their
    // amounts there.
    return {TextField(kDueDa, 12), TextField(kLciNo, 21), TextField(kLccNo, 4), TextField(kLc2Da, 10),
            TextField(kRFlag, 1), TextField(kDolNo, 8), FloatField(kLc2Amt), TextField(kLc3Da, 10),
            FloatField(kLc3Amt), TextField(kLongDa, 10), FloatField(kLongAmt), TextField(kFlag, 10)};
}

// Works in three passes: collect the unsettled borrowings of open letters, leave a letter's
// deposit on one of them, then print by bank. `from` is tested while collecting and `to` only
// while printing, so the choice of the borrowing due last also sees those due after `to`; a
// deposit resting on one of these is not printed.
void BuildLcBorrowingReport(Table& work, const LcBorrowingOptions& o, const QString& name)
{
    ProgressShown progress(QStringLiteral("资料整理中．．．"));
    struct Loan {
        QString lci, lcc, bank, kind, dol;
        QDate due, lent, lastRepaid, depositDa;
        double amount = 0, foreign = 0, repaid = 0, repaidForeign = 0, deposit = 0;
        // Tells a deposit taken from the letter from one of the borrowing's own; only the letter's
        // is reduced to a single row below.
        bool letterDeposit = false;
    };
    std::vector<Loan> loans;
    const QHash<QString, QVariantMap> bankRows = banks();
    for (const QVariantMap& l : lcRows(Query(DataDatabase().get(), aclc1::kTable).orderBy(aclc1::kLciNo))) {
        const QString lci = l.value(aclc1::kLciNo).toString().trimmed();
        StepProgress(lci + QStringLiteral(" 结转中..."));
        const QString bank = l.value(aclc1::kBnkNo).toString().trimmed();
        if (l.value(aclc1::kPos).toBool() || (!o.bank.isEmpty() && bank != o.bank))
            continue;
        const QDate letterDeposit = l.value(aclc1::kLongDa).toDate();
        const QList<QVariantMap> repayments =
            lcRows(Query(DataDatabase().get(), aclc3::kTable).where(Cond::eq(aclc3::kLciNo, lci)).orderBy(aclc3::kItem));
        for (const QVariantMap& b :
             lcRows(Query(DataDatabase().get(), aclc2::kTable).where(Cond::eq(aclc2::kLciNo, lci)).orderBy(aclc2::kItem))) {
            Loan n;
            const QString tranche = b.value(aclc2::kTFlag).toString().trimmed();
            // Repayments belong to a borrowing through the tranche letter. They come in item
            // order, so lastRepaid is the date of the last item matched, which need not be the
            // latest date.
            for (const QVariantMap& r : repayments) {
                if (r.value(aclc3::kTFlag).toString().trimmed() != tranche)
                    continue;
                n.repaid += r.value(aclc3::kLc3Amt).toDouble();
                n.repaidForeign += r.value(aclc3::kLc33Amt).toDouble();
                n.lastRepaid = r.value(aclc3::kLc3Da).toDate();
            }
            n.amount = b.value(aclc2::kLc2Amt).toDouble();
            n.due = b.value(aclc2::kDueDa).toDate();
            // Exactly repaid at the amount decimals is settled.
            if (RoundAmount(AmountDecimals, n.amount) == RoundAmount(AmountDecimals, n.repaid)
                || (o.from.isValid() && !(n.due >= o.from)))
                continue;
            n.lci = lci;
            n.lcc = l.value(aclc1::kLccNo).toString().trimmed();
            n.lent = b.value(aclc2::kLc2Da).toDate();
            n.foreign = b.value(aclc2::kLc22Amt).toDouble();
            // A deposit date on the letter outweighs the borrowing's own deposit, and the amount
            // is then taken from the same record as the date.
            n.letterDeposit = letterDeposit.isValid();
            n.depositDa = n.letterDeposit ? letterDeposit : b.value(aclc2::kLongDa).toDate();
            n.deposit = (n.letterDeposit ? l.value(aclc1::kLongAmt) : b.value(aclc2::kLongAmt)).toDouble();
            n.bank = bank;
            n.kind = b.value(aclc2::kRFlag).toString().trimmed();
            if (n.kind == QLatin1String("O"))
                n.dol = bankRows.value(bank).value(acrat::kDolNo).toString().trimmed();
            loans.push_back(n);
        }
    }
    // The letter's own deposit once, on its borrowing due last.
    std::stable_sort(loans.begin(), loans.end(), [](const Loan& a, const Loan& b) {
        return a.lci != b.lci ? a.lci < b.lci : a.due < b.due;
    });
    // A borrowing followed by another of the same letter gives up the letter's deposit: due in
    // March, June and September, only September keeps it. Testing i + 1 against the size, not i
    // against size - 1, keeps an empty list from wrapping the unsigned count.
    for (size_t i = 0; i + 1 < loans.size(); ++i)
        if (loans[i].lci == loans[i + 1].lci && loans[i].letterDeposit) {
            loans[i].depositDa = QDate();
            loans[i].deposit = 0;
        }
    // Builds on the sort above. Being stable, it leaves the borrowings of one letter in due order
    // when sorting by letter number, and equal due dates in order of letter number.
    std::stable_sort(loans.begin(), loans.end(), [&o](const Loan& a, const Loan& b) {
        if (a.bank != b.bank)
            return a.bank < b.bank;
        return o.sort == 2 ? a.lci < b.lci : a.due < b.due;
    });

    const QList<FieldDef> fields = LcBorrowingFields();
    work.close();
    PrepareWorkTable(work, name, fields);
    auto temp = TempDatabase().get();
    {
        Transaction tx(temp);
        BulkInsert out(temp, name, lcWorkNames(fields));
        // Lays a total out in the detail columns: the local sum in LC2_AMT, the foreign one in
        // LC3_AMT, the deposits in LONG_AMT, each with its caption in the text column before it.
        // FLAG tells the rows apart: TOT for totals, NONE for bank headings, empty for borrowings.
        const auto total = [&out](const QString& caption, double local, double foreign, double deposit) {
            out.insert({caption, QString(), QString(), QString(), QString(), QStringLiteral("台币"), local,
                        QStringLiteral("外币"), foreign, QStringLiteral("定存"), deposit, QStringLiteral("TOT")});
        };
        double bankLocal = 0, bankForeign = 0, bankDeposit = 0, allLocal = 0, allForeign = 0, allDeposit = 0;
        QString bank;
        bool any = false;
        for (const Loan& n : loans) {
            if (o.to.isValid() && n.due > o.to)
                continue;
            // `any` is needed beside the comparison, as an empty bank number equals the initial
            // value of `bank` and would get no heading. The finished bank's total is written
            // before its sums are cleared.
            if (!any || n.bank != bank) {
                if (any)
                    total(QStringLiteral("【合计】"), bankLocal, bankForeign, bankDeposit);
                bankLocal = bankForeign = bankDeposit = 0;
                bank = n.bank;
                out.insert({QStringLiteral("银行:") + n.bank,
                            bankRows.value(n.bank).value(acrat::kBnkName).toString().trimmed(), QString(),
                            QString(), QString(), QString(), 0.0, QString(), 0.0, QString(), 0.0, QStringLiteral("NONE")});
                any = true;
            }
            // Foreign amounts are printed where there are any, otherwise local ones, and lent and
            // repaid choose separately. A borrowing of 1000 foreign held as 7000 local with
            // nothing repaid prints 1000 and 0, yet adds 7000 to the totals.
            out.insert({ymd(n.due, "yyyyMMdd"), n.lci, n.lcc, ymd(n.lent, "yyyyMMdd"), n.kind, n.dol,
                        n.foreign != 0 ? n.foreign : n.amount, ymd(n.lastRepaid, "yyyyMMdd"),
                        n.repaidForeign != 0 ? n.repaidForeign : n.repaid, ymd(n.depositDa, "yyyyMMdd"), n.deposit,
                        QString()});
            // Outstanding in local amounts: foreign amounts of different currencies do not add.
            const double left = n.amount - n.repaid;
            (n.kind == QLatin1String("O") ? bankForeign : bankLocal) += left;
            (n.kind == QLatin1String("O") ? allForeign : allLocal) += left;
            bankDeposit += n.deposit;
            allDeposit += n.deposit;
        }
        // The last bank has no successor to trigger its total, so it is written here. Without a
        // printed borrowing the table stays empty, with no total row.
        if (any) {
            total(QStringLiteral("【合计】"), bankLocal, bankForeign, bankDeposit);
            total(QStringLiteral("【总计】"), allLocal, allForeign, allDeposit);
        }
        tx.commit();
    }
    work.open();
    work.first();
}

} // namespace qw
