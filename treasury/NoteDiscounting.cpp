#include "treasury/NoteDiscounting.h"

#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

const QString kBatchNo = QStringLiteral("CK1_NO");
const QString kTicket = QStringLiteral("TICKET");

std::vector<QVariantMap> rowsOf(const ResultSet& rs)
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

DiscountBatch DiscountBatch::read(const QString& numberIn)
{
    const QString number = numberIn.trimmed();
    const auto db = DataDatabase().get();
    DiscountBatch b;
    const std::vector<QVariantMap> head = rowsOf(Query(db, QStringLiteral("ACCK1")).where(Cond::eq(kBatchNo, number)).exec());
    if (head.empty())
        return b;
    b.batch = head.front();
    b.notes = rowsOf(Query(db, QStringLiteral("ACCK2")).where(Cond::eq(kBatchNo, number)).orderBy(QStringLiteral("ITEM")).exec());
    b.repayments =
        rowsOf(Query(db, QStringLiteral("ACCK3")).where(Cond::eq(kBatchNo, number)).orderBy(QStringLiteral("ITEM")).exec());
    return b;
}

QString DiscountBatchText(const QString& batchNo) { return DbcsFit(batchNo, 10) + QString(23, QLatin1Char(' ')); }

QString DiscountLoanText(const DiscountBatch& b)
{
    QDate latest;
    for (const QVariantMap& n : b.notes) {
        const QDate d = n.value(QStringLiteral("DUE_DA")).toDate();
        if (d.isValid() && (!latest.isValid() || d > latest))
            latest = d;
    }
    return DbcsFit(FormatDateText(false, latest), 10) + QStringLiteral("D   票贴借款 ")
         + DbcsFit(b.batch.value(kBatchNo).toString(), 10) + QString(4, QLatin1Char(' '));
}

std::vector<NoteVoucherLine> DiscountVoucherLines(const DiscountBatch& b, int kind, const NoteRoleAccounts& roles,
                                                  const QVariantMap& r)
{
    const QString batchText = DiscountBatchText(b.batch.value(kBatchNo).toString());
    const QString loanText = DiscountLoanText(b);
    const QString bank = b.batch.value(QStringLiteral("SBJ_NO")).toString().trimmed();
    std::vector<NoteVoucherLine> out;
    if (kind == 4) {
        double n = 0;
        for (const QVariantMap& row : b.notes)
            n += row.value(QStringLiteral("TIC_AMT")).toDouble();
        out.push_back({roles.discountedNotes, n, batchText});
        const NoteTables& k = NoteTables::of(NoteSide::Receivable);
        for (const QVariantMap& row : b.notes) {
            const QVariantMap note = ReadNote(k, row.value(kTicket).toString());
            if (note.isEmpty())
                ShowMsg(QStringLiteral("错误：贴现支票 %1 不在应收票据中，无法传输!").arg(row.value(kTicket).toString().trimmed()), 1);
            out.push_back({roles.notesReceivable, -row.value(QStringLiteral("TIC_AMT")).toDouble(),
                           NoteKeyText(note.value(k.partnerAb).toString(), row.value(kTicket).toString(),
                                       row.value(QStringLiteral("DUE_DA")).toDate(),
                                       DbcsFit(note.value(k.slipNo).toString(), 12))});
        }
    } else if (kind == 5) {
        const double a = b.batch.value(QStringLiteral("PAS_AMT")).toDouble();
        out.push_back({bank, a, batchText});
        out.push_back({roles.bankLoans, -a, loanText});
    } else if (kind == 6) {
        const double interest = r.value(QStringLiteral("PAS_INT")).toDouble();
        const double principal = r.value(QStringLiteral("RET_AMT1")).toDouble();
        const double rest = r.value(QStringLiteral("RET_AMT2")).toDouble();
        if (interest != 0)
            out.push_back({roles.interestExpense, interest, batchText});
        if (principal != 0)
            out.push_back({roles.bankLoans, principal, loanText});
        out.push_back({bank, rest, batchText});
        out.push_back({roles.discountedNotes, -(interest + principal + rest), batchText});
    }
    return out;
}

int TransferDiscountToVouchers(const QString& batchNoIn)
{
    const QString batchNo = batchNoIn.trimmed();
    if (ShowMsg(QStringLiteral("是否确定传输此笔贴现票据至凭证?"), 3) != 1)
        return -1;
    const auto db = DataDatabase().get();
    const NoteRoleAccounts roles = NoteRoleAccounts::read();
    const NoteTables& k = NoteTables::of(NoteSide::Receivable);
    const Cond mine = Cond::eq(kBatchNo, batchNo);
    ShowProgress(QStringLiteral("传输中..., 请稍待"));
    int count = 0;
    try {
        const DiscountBatch b = DiscountBatch::read(batchNo);
        if (b.isEmpty())
            ShowMsg(QStringLiteral("%1 源表找不到该笔纪录 %2!").arg(QStringLiteral("ACCK1"), batchNo), 1);
        const auto writeStage = [&](int kind, const QString& batchField, const QString& dateField, int noteStage) {
            if (!b.batch.value(batchField).toString().trimmed().isEmpty())
                return;
            StepProgress(QStringLiteral("%1 传输中...").arg(batchNo));
            GeneratedVoucher g;
            g.date = b.batch.value(dateField).toDate();
            g.marker = k.marker;
            g.itemStep = 10;
            g.lines = DiscountVoucherLines(b, kind, roles);
            const QString no = WriteGeneratedVoucher(
                g,
                [&](const QString& v) {
                    Update(db, QStringLiteral("ACCK1")).set(batchField, v).where(mine).exec();
                    for (const QVariantMap& n : b.notes)
                        Update(db, k.table)
                            .set(k.dateField(noteStage), g.date)
                            .set(k.voucherField(noteStage), v)
                            .where(Cond::eq(kTicket, n.value(kTicket)))
                            .exec();
                },
                [&] { return Query(db, QStringLiteral("ACCK1")).where(mine && Cond::isEmpty(batchField)).exists(); });
            if (!no.isEmpty())
                ++count;
        };
        writeStage(4, QStringLiteral("REC1_NO"), QStringLiteral("REC1_DA"), 4);
        writeStage(5, QStringLiteral("REC2_NO"), QStringLiteral("REC2_DA"), 5);
        for (const QVariantMap& r : b.repayments) {
            if (!r.value(QStringLiteral("RET_NO")).toString().trimmed().isEmpty())
                continue;
            GeneratedVoucher g;
            g.date = r.value(QStringLiteral("RET_DA")).toDate();
            g.marker = k.marker;
            g.itemStep = 10;
            g.lines = DiscountVoucherLines(b, 6, roles, r);
            const Cond row = mine && Cond::eq(QStringLiteral("ITEM"), r.value(QStringLiteral("ITEM")));
            const QString no = WriteGeneratedVoucher(
                g, [&](const QString& v) { Update(db, QStringLiteral("ACCK3")).set(QStringLiteral("RET_NO"), v).where(row).exec(); },
                [&] { return Query(db, QStringLiteral("ACCK3")).where(row && Cond::isEmpty(QStringLiteral("RET_NO"))).exists(); });
            if (!no.isEmpty())
                ++count;
        }
    } catch (...) {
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
    const QString number = numberIn.trimmed();
    if (number.isEmpty())
        return false;
    if (number == current.trimmed())
        return true;
    return !Query(DataDatabase().get(), QStringLiteral("ACCK1")).where(Cond::eq(kBatchNo, number)).exists();
}

void ChangeDiscountBatchNumber(const QString& oldIn, const QString& newIn)
{
    const QString oldNo = oldIn.trimmed();
    const QString newNo = newIn.trimmed();
    if (newNo.isEmpty() || oldNo == newNo)
        return;
    const auto db = DataDatabase().get();
    Transaction tx(db);
    if (!IsDiscountBatchNumberFree(newNo, oldNo))
        ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(QStringLiteral("作业编号 ") + newNo), 1);
    Update(db, QStringLiteral("ACCK1")).set(kBatchNo, newNo).set(QStringLiteral("USERNAME"), CurrentUserName)
        .where(Cond::eq(kBatchNo, oldNo)).exec();
    for (const char* t : {"ACCK2", "ACCK3"})
        Update(db, QString::fromLatin1(t)).set(kBatchNo, newNo).where(Cond::eq(kBatchNo, oldNo)).exec();
    tx.commit();
}

} // namespace qw
