/*
 * Runs the note window for a voucher line and turns what was saved there into the line's result. A
 * request is translated into defaults and a note to start on, a new controller is given both, and
 * the runner shows the window until it closes. The save signal is the only way back: it fills a
 * shared outcome, which is read once the runner returns.
 */
#include "treasury/NoteLineRecords.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/TableAccess.h"

#include <memory>

namespace qw {

LineRecordResult RunNoteLineRecord(NoteSide side, const LineRecordRequest& r, const NoteWindowRunner& run)
{
    const NoteTables& k = NoteTables::of(side);
    const auto db = DataDatabase().get();
    // Every call starts from its own defaults: nothing of an earlier line stays.
    NoteLineDefaults d;
    d.active = true;
    d.voucherNo = r.voucherNo;
    d.voucherDate = r.voucherDate;
    QString lookFor;
    // Ensure looks for the note the line named before, but takes the defaults from its present
    // description, so a line whose text has changed still finds its old note.
    if (r.op == LineRecordOp::Ensure) {
        lookFor = NoteNumberOfKey(r.previous);
        d.ticket = NoteNumberOfKey(r.description);
        d.partnerAb = PartnerOfKey(r.description);
        d.lineAmount = r.amount;
        // The key carries only the partner's abbreviation. If several partners share it, the
        // lowest partner number is proposed.
        if (!d.partnerAb.isEmpty())
            d.partnerNo = Query(db, k.partnerTable)
                              .select({k.partnerNo})
                              .where(Cond::eq(k.partnerAb, d.partnerAb))
                              .orderBy(k.partnerNo)
                              .limit(1)
                              .scalar()
                              .toString();
    } else {
        lookFor = TrimRight(r.number);
        d.ticket = lookFor;
    }
    // The window starts on the note by its number as stored.
    const QString stored = StoredKeyOf(lookFor, k.table, ckrec::kTicket, db);
    const bool found = !stored.isEmpty();

    struct Outcome {
        bool saved = false;
        QString key;
        double amount = 0;
    };
    // Shared with the signal handler, so the outcome stays valid however long the controller
    // lives. The controller belongs to the window and must not be touched after run.
    auto outcome = std::make_shared<Outcome>();
    auto* c = new NoteEntryController(side);
    c->Modal = true;
    c->LineDefaults = d;
    c->OpenMode = found ? 2 : 3;
    if (found)
        c->StartTicket = stored;
    // Has to be connected before the window runs. Several saves in one session overwrite each
    // other, so the last one counts.
    QObject::connect(c, &NoteEntryController::noteSaved, c, [outcome](const QString& key, double amount) {
        outcome->saved = true;
        outcome->key = key;
        outcome->amount = amount;
    });
    run(c);

    LineRecordResult res;
    res.saved = outcome->saved;
    // Ensure gives the line its old description back when nothing was saved and leaves the amount
    // alone. The other operation returns key and amount only after a save.
    if (r.op == LineRecordOp::Ensure) {
        res.description = outcome->saved ? outcome->key : r.description;
    } else if (outcome->saved) {
        res.description = outcome->key;
        res.amount = outcome->amount;
    }
    return res;
}

// Each handler holds its own copy of the runner, so the caller's object need not outlive this
// call.
void InstallNoteLineRecords(const NoteWindowRunner& run)
{
    SetLineRecordHandler(LineRecordKind::NoteReceivable,
                         [run](const LineRecordRequest& r) { return RunNoteLineRecord(NoteSide::Receivable, r, run); });
    SetLineRecordHandler(LineRecordKind::NotePayable,
                         [run](const LineRecordRequest& r) { return RunNoteLineRecord(NoteSide::Payable, r, run); });
}

} // namespace qw
