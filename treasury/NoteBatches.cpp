/*
 * Collects notes receivable and cashes notes payable in batches, writing vouchers and marking the
 * notes with their numbers. NoteBatchList shows the open notes of a range of due dates, totals
 * them, and can move a due date. Its post() copies the list into plain entries and hands them to
 * CollectNotesRec or CashNotesPay. These group the entries, check that enough voucher numbers are
 * left, and then write one voucher per group. Each group is read again just before its voucher and
 * checked once more through a callback, since other workstations may change notes meanwhile.
 * Vouchers written before a failure are reported to the user, and the failure is passed on.
 */
#include "treasury/NoteBatches.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/ShownWrites.h"
#include "frame/shell/UiPort.h"
#include "treasury/NoteVouchers.h"
#include "vouchers/ledger/VoucherWriter.h"
#include "vouchers/ledger/BatchNumbers.h"

#include <QMap>

namespace qw {

namespace {

// The one test for an open note, shared by the list's filter, the reading, the check and the
// marking, so that these agree on which notes may be posted.
Cond open() { return Cond::eq(ckrec::kStatus, 0) && Cond::eq(ckrec::kDelFlag, false); }

// The notes of one due date that are still open and due then, in the order listed.
std::vector<QVariantMap> openNotes(const NoteTables& k, const std::vector<QString>& tickets, const QDate& due)
{
    std::vector<QVariantMap> out;
    const auto db = DataDatabase().get();
    for (const QString& t : tickets) {
        // The due date is part of the condition, so a note moved to another day since it was
        // listed is left out, just like one collected or voided. The caller may therefore get
        // fewer notes than tickets, or none.
        const ResultSet rs =
            Query(db, k.table).where(Cond::eq(ckrec::kTicket, t) && open() && Cond::eq(ckrec::kDueDa, due)).exec();
        if (rs.isEmpty())
            continue;
        QVariantMap row;
        for (int c = 0; c < rs.columns().size(); ++c)
            row.insert(rs.columns()[c], rs.value(0, c));
        out.push_back(row);
    }
    return out;
}

// Marks the notes cashed on `due` by `voucher`.
void markCollected(const NoteTables& k, const std::vector<QVariantMap>& notes, const QString& voucher, const QDate& due)
{
    const auto db = DataDatabase().get();
    for (const QVariantMap& n : notes)
        Update(db, k.table)
            .set(k.voucherField(1), voucher)
            .set(k.dateField(1), due)
            .set(ckrec::kStatus, 1)
            .where(Cond::eq(ckrec::kTicket, n.value(ckrec::kTicket)) && open())
            .exec();
}

// Whether the notes given are all still open and as the voucher takes them:
// due on the day it is dated, of the amount and bank account it books
// (another workstation may have collected or changed some).
std::function<bool()> allStillOpen(const NoteTables& k, const std::vector<QVariantMap>& notes)
{
    // Both captures are references, so the function must not be kept beyond the `notes` it was
    // made for. The callers pass it straight to WriteGeneratedVoucher while their vector is alive.
    return [&k, &notes] {
        for (const QVariantMap& n : notes) {
            // Compared with the values read by openNotes, not with the list on screen, because the
            // voucher lines are built from those values.
            Cond asRead = Cond::eq(ckrec::kTicket, n.value(ckrec::kTicket)) && open();
            for (const QString& f : {ckrec::kDueDa, ckrec::kTicAmt, ckrec::kSbjNo})
                asRead &= Cond::eq(f, n.value(f));
            if (!Query(DataDatabase().get(), k.table).where(asRead).exists())
                return false;
        }
        return true;
    };
}

// Runs of equal due dates, in list order.
std::vector<std::pair<QDate, std::vector<QString>>> runsOf(const std::vector<NoteBatchList::Entry>& list)
{
    std::vector<std::pair<QDate, std::vector<QString>>> runs;
    for (const NoteBatchList::Entry& e : list) {
        // Only neighbouring entries are joined: due dates 5, 5, 8, 5 would give three runs, the
        // last one separate from the first. Tickets keep their order within a run.
        if (runs.empty() || runs.back().first != e.due)
            runs.push_back({e.due, {}});
        runs.back().second.push_back(e.ticket);
    }
    return runs;
}

// One voucher per group of notes still open, each dated its group's due
// date: refused whole before the first voucher when a date has fewer
// numbers left than it would take.
void requireNumbers(const NoteTables& k, const std::vector<std::pair<QDate, std::vector<QString>>>& groups,
                    const QString& combined)
{
    // Added up per date, because several groups can share one: three open notes due on the same
    // day need three numbers when posted singly, but one when combined. Groups whose notes are all
    // gone need none.
    QMap<QDate, int> needed;
    for (const auto& [due, tickets] : groups)
        if (!openNotes(k, tickets, due).empty())
            ++needed[due];
    for (auto it = needed.cbegin(); it != needed.cend(); ++it)
        RequireVoucherNumbers(DataDatabase().get(), it.key(), it.value(), combined);
}

QString stepText(const QDate& due, const QString& word) { return QStringLiteral("%1 %2").arg(FormatLongDate(false, due), word); }

} // namespace

NoteBatchList::NoteBatchList(NoteSide side, const QDate& from, const QDate& to)
    : m_k(NoteTables::of(side)), m_table(OpenTable(m_k.table, m_k.table + QStringLiteral("2")))
{
    // The range keeps to the due dates from `from` to `to`, and the filter then leaves only the
    // open notes among them.
    m_table->setRange({from}, {to});
    m_table->setFilter(open());
    m_table->first();
}

NoteBatchList::~NoteBatchList() = default;

std::vector<NoteBatchList::Entry> NoteBatchList::entries()
{
    std::vector<Entry> out;
    // The walk moves the cursor of the table on show, so the place is remembered and the controls
    // are held still until it is restored.
    const Table::Bookmark here = m_table->bookmark();
    m_table->disableControls();
    for (m_table->first(); !m_table->eof(); m_table->next())
        out.push_back({m_table->field(ckrec::kTicket).asString(), m_table->field(ckrec::kDueDa).asDate()});
    if (here.valid()) {
        // The entries are already collected by now, so failing to return to the old row does not
        // spoil the result; the cursor just stays where it is.
        try {
            m_table->gotoBookmark(here);
        } catch (...) {
        }
    }
    m_table->enableControls();
    return out;
}

double NoteBatchList::total()
{
    ShowProgress(QStringLiteral("加总中..., 请稍待"));
    double sum = 0;
    try {
        const Table::Bookmark here = m_table->bookmark();
        m_table->disableControls();
        for (m_table->first(); !m_table->eof(); m_table->next())
            sum += m_table->field(ckrec::kTicAmt).asFloat();
        if (here.valid())
            m_table->gotoBookmark(here);
        m_table->enableControls();
    } catch (...) {
        // The controls are released on failure too, or the list would stay frozen after the error
        // is told.
        m_table->enableControls();
        HideProgress();
        throw;
    }
    HideProgress();
    return RoundAmount(AmountDecimals, sum);
}

QString NoteBatchList::totalText()
{
    return QStringLiteral("欲兑现之%1合计 %2 元").arg(m_k.caption, FormatAmount(AmountDecimals, true, false, total()));
}

void NoteBatchList::changeDueDate(const QString& dateText)
{
    // With no current record there is no note to change, so the date text is not even parsed.
    if (!m_table->hasRecord())
        return;
    const QDate d = ParseDateText(dateText, true);
    const QString ticket = m_table->field(ckrec::kTicket).asString();
    // Over the note as the list shows it: still due on that day, neither
    // collected nor voided meanwhile.
    const ShownFields shown{{ckrec::kDueDa, m_table->field(ckrec::kDueDa).value(), QStringLiteral("票到期日")},
                            {ckrec::kStatus, 0, QStringLiteral("票据状态")},
                            {ckrec::kDelFlag, false, QStringLiteral("作废状态")}};
    try {
        const auto db = m_table->databasePtr();
        Transaction tx(db);
        // Read before the update, so that the change log receives the note with its former due
        // date. Update and log share the transaction, so neither is kept without the other.
        const QVariantMap stored = ReadNote(m_k, ticket);
        UpdateAsShown(db, StoredNote(m_k, ticket), shown, {{ckrec::kDueDa, d}, {ckrec::kUsername, CurrentUserName}});
        WriteChangeLog(m_k.table, stored, false);
        tx.commit();
    } catch (...) {
        // The list as it now stands, before the refusal is told.
        m_table->refresh();
        throw;
    }
    m_table->refresh();
}

// Returns -1 when the user declines, otherwise the number told in the closing message.
// `combineByDate` matters for payable notes only; receivable ones are always grouped by due date.
int NoteBatchList::post(bool combineByDate)
{
    const bool rec = m_k.receivable();
    QString ask = rec ? QStringLiteral("是否确定集体兑现以上符合日期之应收票据?")
                      : QStringLiteral("是否确定集体兑现以上符合日期之应付票据?");
    if (!rec && combineByDate)
        ask += QStringLiteral(" (同日期合并成一张凭证)");
    if (ShowMsg(ask, 3) != 1)
        return -1;
    // Posting changes the rows the list shows: the list as it stands now is posted.
    const std::vector<Entry> list = entries();
    m_table->disableControls();
    BatchCount n;
    try {
        n = rec ? CollectNotesRec(list) : CashNotesPay(list, combineByDate);
    } catch (...) {
        // Some vouchers may have been written before the failure, so the list goes back to its
        // first row here as well.
        m_table->enableControls();
        m_table->first();
        throw;
    }
    m_table->enableControls();
    // The collected notes leave the list.
    m_table->first();
    if (rec) {
        ShowMsg(QStringLiteral("共托兑 %1 张票据.").arg(n.notes), 2);
        return n.notes;
    }
    // Counts vouchers in both cases: without combining, each voucher holds exactly one note, so
    // the number of notes is the same. With five notes on two dates, combining shows 2 and posting
    // singly shows 5.
    const int shown = combineByDate ? n.vouchers : n.notes;
    ShowMsg(QStringLiteral("转成会计凭证共 %1 张.").arg(shown), 2);
    return shown;
}

namespace {

// Tells what was written before a failure, then lets the failure go on.
template <class F>
BatchCount runBatch(const QString& progress, const QString& doneText, bool countVouchers, F body)
{
    // The body raises these counts through a reference, so they still hold what was finished when
    // it throws. This works only as long as the body counts a voucher after it is written, not
    // before.
    BatchCount n;
    ShowProgress(progress);
    try {
        body(n);
    } catch (...) {
        // The progress display goes first, then the message about what was done, and the error
        // reaches the caller last.
        HideProgress();
        const int shown = countVouchers ? n.vouchers : n.notes;
        if (shown > 0)
            ShowMsg(doneText.arg(shown), 2);
        throw;
    }
    HideProgress();
    return n;
}

} // namespace

BatchCount CollectNotesRec(const std::vector<NoteBatchList::Entry>& list)
{
    const NoteTables& k = NoteTables::of(NoteSide::Receivable);
    const NoteRoleAccounts roles = NoteRoleAccounts::read();
    const auto groups = runsOf(list);
    // Done before runBatch, so that a refusal comes while nothing is written and no progress is
    // shown.
    requireNumbers(k, groups, QString());
    return runBatch(QStringLiteral("托兑中..., 请稍待"), QStringLiteral("共托兑 %1 张票据."), false, [&](BatchCount& n) {
        for (const auto& [due, tickets] : groups) {
            StepProgress(stepText(due, QStringLiteral("托兑中...")));
            // Read only when the group's turn comes, since notes may have changed while earlier
            // vouchers were written. A group with nothing left is skipped without a voucher.
            const std::vector<QVariantMap> notes = openNotes(k, tickets, due);
            if (notes.empty())
                continue;
            GeneratedVoucher g;
            g.date = due;
            g.marker = k.marker;
            g.itemStep = 10;
            for (const QVariantMap& note : notes) {
                // Each note gives two lines of opposite sign, its bank account with f and the
                // notes receivable account with -f. A note of 1000 books 1000 and -1000, so the
                // voucher balances whatever number of notes it holds.
                const double f = note.value(ckrec::kTicAmt).toDouble();
                const QString ab = note.value(k.partnerAb).toString();
                const QString slip = note.value(k.slipNo).toString();
                g.lines.push_back({note.value(ckrec::kSbjNo).toString().trimmed(), f,
                                   NoteBankText(ab, slip, QStringLiteral(" 托兑"))});
                g.lines.push_back({roles.notesReceivable, -f, NoteKeyText(ab, note.value(ckrec::kTicket).toString(), due,
                                                                          DbcsFit(slip, 12))});
            }
            const QString no = WriteGeneratedVoucher(
                g, [&](const QString& v) { markCollected(k, notes, v, due); }, allStillOpen(k, notes));
            // An empty number means no voucher was produced, so neither count rises and the batch
            // goes on with the next group.
            if (no.isEmpty())
                continue;
            ++n.vouchers;
            n.notes += int(notes.size());
        }
    });
}

BatchCount CashNotesPay(const std::vector<NoteBatchList::Entry>& list, bool combineByDate)
{
    const NoteTables& k = NoteTables::of(NoteSide::Payable);
    const NoteRoleAccounts roles = NoteRoleAccounts::read();
    const QString word = QStringLiteral("兑现中...");
    std::vector<std::pair<QDate, std::vector<QString>>> groups;
    if (combineByDate) {
        groups = runsOf(list);
    } else {
        // One group per note, even for equal due dates, so the loop below serves both ways of
        // posting.
        for (const NoteBatchList::Entry& e : list)
            groups.push_back({e.due, {e.ticket}});
    }
    // Only posting singly passes the wording of the combining option, which can need fewer numbers
    // for the same notes.
    requireNumbers(k, groups, combineByDate ? QString() : QStringLiteral("同日期合并成一张凭证"));
    return runBatch(QStringLiteral("兑现中..., 请稍待"), QStringLiteral("转成会计凭证共 %1 张."), combineByDate,
                    [&](BatchCount& n) {
        for (const auto& [due, tickets] : groups) {
            StepProgress(stepText(due, word));
            const std::vector<QVariantMap> notes = openNotes(k, tickets, due);
            if (notes.empty())
                continue;
            GeneratedVoucher g;
            g.date = due;
            g.marker = k.marker;
            // Taken by value, because the due date is replaced in it; `notes` keeps the values as
            // read, which allStillOpen compares with the database.
            for (QVariantMap note : notes) {
                // The voucher is dated on the due date the note held when it was reached.
                note.insert(ckrec::kDueDa, due);
                // The lines come from the shared rules for stage 1, the same stage whose voucher
                // and date fields markCollected fills.
                for (const NoteVoucherLine& l : NoteStageLines(k, note, 1, {}, roles))
                    g.lines.push_back(l);
            }
            const QString no = WriteGeneratedVoucher(
                g, [&](const QString& v) { markCollected(k, notes, v, due); }, allStillOpen(k, notes));
            if (no.isEmpty())
                continue;
            ++n.vouchers;
            n.notes += int(notes.size());
        }
    });
}

} // namespace qw
