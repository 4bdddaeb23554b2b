/*
 * Turns a discount batch into vouchers and manages the batch's own number. A transfer reads the
 * batch with its notes and repayments once, builds balanced lines for each voucher still missing,
 * and hands them to WriteGeneratedVoucher with callbacks that write the voucher number back. An
 * empty number field marks work still to do, so a later run skips what has already been posted.
 * Renaming goes through the same test of free numbers as a new number, and moves the batch, its
 * notes and its repayments together.
 */
#include "treasury/NoteDiscounting.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/ShownWrites.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

// Copies each row into a map keyed by column name, so the batch can outlive its result set and
// later code can look values up by the catalogue constants. Row order is that of the query.
std::vector<QVariantMap> discountRows(const ResultSet& rs)
{
    std::vector<QVariantMap> out;
    for (int i = 0; i < rs.size(); ++i) {
        QVariantMap row;
        for (int c = 0; c < rs.columns().size(); ++c)
            row.insert(rs.columns()[c], rs.value(i, c));
        out.push_back(row);
    }
    return out;
}

} // namespace

DiscountBatch DiscountBatch::read(const QString& number)
{
    const auto db = DataDatabase().get();
    DiscountBatch b;
    const std::vector<QVariantMap> head = discountRows(Query(db, acck1::kTable).where(Cond::eq(acck1::kCk1No, number)).exec());
    // An unknown number gives a batch with an empty row, which isEmpty() reports; notes and
    // repayments are then not queried at all.
    if (head.empty())
        return b;
    b.batch = head.front();
    // The item order decides the order of the note lines in the application voucher, and in the
    // same way the order in which repayments are posted below.
    b.notes = discountRows(Query(db, acck2::kTable).where(Cond::eq(acck2::kCk1No, number)).orderBy(acck2::kItem).exec());
    b.repayments =
        discountRows(Query(db, acck3::kTable).where(Cond::eq(acck3::kCk1No, number)).orderBy(acck3::kItem).exec());
    return b;
}

QString DiscountBatchText(const QString& batchNo) { return DbcsFit(batchNo, 10) + QString(23, QLatin1Char(' ')); }

QString DiscountLoanText(const DiscountBatch& b)
{
    QDate latest;
    // Notes without a valid due date are passed over. For notes due 2024-03-10, none and
    // 2024-05-02 the text carries 2024-05-02; if no note has a date, an invalid date goes to the
    // formatter.
    for (const QVariantMap& n : b.notes) {
        const QDate d = n.value(acck2::kDueDa).toDate();
        if (d.isValid() && (!latest.isValid() || d > latest))
            latest = d;
    }
    return DbcsFit(FormatDateText(false, latest), 10) + QStringLiteral("D   票贴借款 ")
         + DbcsFit(b.batch.value(acck1::kCk1No).toString(), 10) + QString(4, QLatin1Char(' '));
}

// Debits are positive and credits negative, and the lines of each kind add up to zero. Any kind
// other than 4, 5 or 6 gives no lines; only kind 6 reads the repayment row.
std::vector<NoteVoucherLine> DiscountVoucherLines(const DiscountBatch& b, int kind, const NoteRoleAccounts& roles,
                                                  const QVariantMap& r)
{
    const QString batchText = DiscountBatchText(b.batch.value(acck1::kCk1No).toString());
    const QString loanText = DiscountLoanText(b);
    const QString bank = b.batch.value(acck1::kSbjNo).toString().trimmed();
    std::vector<NoteVoucherLine> out;
    if (kind == 4) {
        // The total comes from the batch's own note rows, as do the credits below, so both sides
        // agree. Notes of 3000 and 7000 give +10000 on discounted notes, then -3000 and -7000 on
        // notes receivable.
        double n = 0;
        for (const QVariantMap& row : b.notes)
            n += row.value(acck2::kTicAmt).toDouble();
        out.push_back({roles.discountedNotes, n, batchText});
        const NoteTables& k = NoteTables::of(NoteSide::Receivable);
        for (const QVariantMap& row : b.notes) {
            // The note itself is read only for the line text, for its partner and slip number;
            // amount and due date come from the batch row.
            const QVariantMap note = ReadNote(k, row.value(acck2::kTicket).toString());
            if (note.isEmpty())
                ShowMsg(QStringLiteral("错误：贴现支票 %1 不在应收票据中，无法传输!").arg(row.value(acck2::kTicket).toString().trimmed()), 1);
            out.push_back({roles.notesReceivable, -row.value(acck2::kTicAmt).toDouble(),
                           NoteKeyText(note.value(k.partnerAb).toString(), row.value(acck2::kTicket).toString(),
                                       row.value(acck2::kDueDa).toDate(),
                                       DbcsFit(note.value(k.slipNo).toString(), 12))});
        }
    } else if (kind == 5) {
        const double a = b.batch.value(acck1::kPasAmt).toDouble();
        out.push_back({bank, a, batchText});
        out.push_back({roles.bankLoans, -a, loanText});
    } else if (kind == 6) {
        // Discounted notes are relieved of the three parts together: interest 50, principal 9000
        // and rest 950 give +50, +9000 and +950 against -10000. Interest and principal lines are
        // left out at zero, while the bank line is written even then.
        const double interest = r.value(acck3::kPasInt).toDouble();
        const double principal = r.value(acck3::kRetAmt1).toDouble();
        const double rest = r.value(acck3::kRetAmt2).toDouble();
        if (interest != 0)
            out.push_back({roles.interestExpense, interest, batchText});
        if (principal != 0)
            out.push_back({roles.bankLoans, principal, loanText});
        out.push_back({bank, rest, batchText});
        out.push_back({roles.discountedNotes, -(interest + principal + rest), batchText});
    }
    return out;
}

int TransferDiscountToVouchers(const QString& batchNo)
{
    if (ShowMsg(QStringLiteral("是否确定传输此笔贴现票据至凭证?"), 3) != 1)
        return -1;
    const auto db = DataDatabase().get();
    const NoteRoleAccounts roles = NoteRoleAccounts::read();
    const NoteTables& k = NoteTables::of(NoteSide::Receivable);
    const Cond mine = Cond::eq(acck1::kCk1No, batchNo);
    ShowProgress(QStringLiteral("传输中..., 请稍待"));
    int count = 0;
    try {
        // Read after the question and inside the try block, so that a failure here also takes the
        // progress box down.
        const DiscountBatch b = DiscountBatch::read(batchNo);
        if (b.isEmpty())
            ShowMsg(QStringLiteral("%1 源表找不到该笔纪录 %2!").arg(acck1::kTable, batchNo.trimmed()), 1);
        // Writes the voucher of one stage unless the batch already carries its number. batchField
        // and dateField name the batch's columns for the voucher number and date; noteStage
        // selects the matching pair of columns in the notes.
        const auto writeStage = [&](int kind, const QString& batchField, const QString& dateField, int noteStage) {
            if (!b.batch.value(batchField).toString().trimmed().isEmpty())
                return;
            StepProgress(QStringLiteral("%1 传输中...").arg(batchNo.trimmed()));
            GeneratedVoucher g;
            g.date = b.batch.value(dateField).toDate();
            g.marker = k.marker;
            g.itemStep = 10;
            g.lines = DiscountVoucherLines(b, kind, roles);
            // The first callback receives the new number and stores it in the batch and in each of
            // its notes. The second asks the database instead of `b`, because another transfer may
            // have filled the field since `b` was read.
            const QString no = WriteGeneratedVoucher(
                g,
                [&](const QString& v) {
                    Update(db, acck1::kTable).set(batchField, v).where(mine).exec();
                    for (const QVariantMap& n : b.notes)
                        Update(db, k.table)
                            .set(k.dateField(noteStage), g.date)
                            .set(k.voucherField(noteStage), v)
                            .where(Cond::eq(ckrec::kTicket, n.value(acck2::kTicket)))
                            .exec();
                },
                [&] { return Query(db, acck1::kTable).where(mine && Cond::isEmpty(batchField)).exists(); });
            // Only a returned number counts as a voucher written; an empty one leaves the count as
            // it was.
            if (!no.isEmpty())
                ++count;
        };
        writeStage(4, acck1::kRec1No, acck1::kRec1Da, 4);
        writeStage(5, acck1::kRec2No, acck1::kRec2Da, 5);
        // Each repayment gets a voucher of its own, dated with its repayment date. Those that
        // already carry a number are skipped, so a batch can be transferred again whenever
        // repayments are added.
        for (const QVariantMap& r : b.repayments) {
            if (!r.value(acck3::kRetNo).toString().trimmed().isEmpty())
                continue;
            GeneratedVoucher g;
            g.date = r.value(acck3::kRetDa).toDate();
            g.marker = k.marker;
            g.itemStep = 10;
            g.lines = DiscountVoucherLines(b, 6, roles, r);
            // Batch number and item together name one repayment; the batch number alone would
            // stamp this voucher on its sisters too.
            const Cond row = Cond::eq(acck3::kCk1No, batchNo) && Cond::eq(acck3::kItem, r.value(acck3::kItem));
            const QString no = WriteGeneratedVoucher(
                g, [&](const QString& v) { Update(db, acck3::kTable).set(acck3::kRetNo, v).where(row).exec(); },
                [&] { return Query(db, acck3::kTable).where(row && Cond::isEmpty(acck3::kRetNo)).exists(); });
            if (!no.isEmpty())
                ++count;
        }
    } catch (...) {
        // Vouchers written before the failure are still told to the user, after the progress box
        // is gone and before the error goes on to the caller.
        HideProgress();
        if (count > 0)
            ShowMsg(QStringLiteral("共传输至凭证计 %1 笔.").arg(count), 2);
        throw;
    }
    HideProgress();
    if (count > 0)
        ShowMsg(QStringLiteral("共传输至凭证计 %1 笔.").arg(count), 2);
    else
        ShowMsg(QStringLiteral("条件不符,无法传输!"), 2);
    return count;
}

bool IsDiscountBatchNumberFree(const QString& numberIn, const QString& current)
{
    // Typed: in the form the batch window stores it, trailing blanks cut.
    const QString number = TrimRight(numberIn);
    if (number.trimmed().isEmpty())
        return false;
    // Compared after cutting trailing blanks only: "B001 " matches a current "B001", while " B001"
    // is a different number and is looked up.
    if (number == current)
        return true;
    return !Query(DataDatabase().get(), acck1::kTable).where(Cond::eq(acck1::kCk1No, number)).exists();
}

StoredRecord StoredDiscountBatch(const QString& number)
{
    return {acck1::kTable, {{acck1::kCk1No, number}}, QStringLiteral("贴现作业 %1").arg(number.trimmed())};
}

void ChangeDiscountBatchNumber(const QString& oldNo, const QString& newIn)
{
    // A blank number or an unchanged one ends here without a message or a write.
    const QString newNo = TrimRight(newIn);
    if (newNo.trimmed().isEmpty() || oldNo == newNo)
        return;
    const auto db = DataDatabase().get();
    bool taken = false;
    {
        // Decided under the lock, told once it is let go.
        Transaction tx(db);
        taken = !IsDiscountBatchNumberFree(newNo, oldNo);
        if (!taken) {
            // The batch first: gone or renamed meanwhile, nothing moves.
            UpdateAsShown(db, StoredDiscountBatch(oldNo), {},
                          {{acck1::kCk1No, newNo}, {acck1::kUsername, CurrentUserName}});
            // Notes and repayments refer to the batch by its number alone, so they have to take
            // the new one in the same transaction or the batch would lose them.
            Update(db, acck2::kTable).set(acck2::kCk1No, newNo).where(Cond::eq(acck2::kCk1No, oldNo)).exec();
            Update(db, acck3::kTable).set(acck3::kCk1No, newNo).where(Cond::eq(acck3::kCk1No, oldNo)).exec();
            tx.commit();
        }
    }
    if (taken)
        ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(QStringLiteral("作业编号 ") + newNo.trimmed()), 1);
}

} // namespace qw
