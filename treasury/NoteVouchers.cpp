/*
 * Turns the stages of a receivable or payable note into ledger vouchers, and stores changes of a
 * note's state and void flag. A transfer reads the note once, builds signed lines for a stage, and
 * saves them as a voucher whose number goes back into the note's voucher field for that stage.
 * That field is the shared mark of a finished stage: the transfer skips a stage that has it, and
 * the state rules treat it as closed. The writes compare the stored note with the row the caller
 * read, so a decision is not applied to a note that changed in between.
 */
#include "treasury/NoteVouchers.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/CompanyYear.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ledger/VoucherWriter.h"

namespace qw {

namespace {

// Slip numbers inside voucher descriptions are fitted to this many columns.
constexpr int kSlipWidth = 12;

// Makes one result row addressable by field name. The stage fields differ by side and stage, so
// callers look them up through NoteTables at run time. If a name occurred twice, the later column
// would win.
QVariantMap rowOf(const ResultSet& rs, int i)
{
    QVariantMap row;
    for (int c = 0; c < rs.columns().size(); ++c)
        row.insert(rs.columns()[c], rs.value(i, c));
    return row;
}

// Limits a description by display columns, not by characters, since a Chinese character takes two.
QString cut(const QString& s) { return DbcsLeft(s, kNoteKeyWidth); }

// The state a note shows: what 作废 and 票态 are decided on, and what
// their writes compare with the note as stored.
ShownFields noteState(const NoteTables& k, const QVariantMap& shown)
{
    // Each entry holds field, shown value and label. The voucher field of every stage is included,
    // so a transfer that ran after the window read the note makes a void or state change fail,
    // even if state and void flag are unchanged.
    ShownFields out{{ckrec::kStatus, shown.value(ckrec::kStatus), k.label(ckrec::kStatus)},
                    {ckrec::kDelFlag, shown.value(ckrec::kDelFlag), k.label(ckrec::kDelFlag)}};
    for (int stage : k.stages)
        out.append({k.voucherField(stage), shown.value(k.voucherField(stage)), k.label(k.voucherField(stage))});
    return out;
}

// What a stage voucher of the note is made of, and the stage date it is
// written for (and that its stage is dated at all): the transfer writes it
// only while the note still holds them and is not voided.
ShownFields stageSource(const NoteTables& k, const QVariantMap& note, int stage)
{
    // The stage's voucher field is left out on purpose: a voucher written meanwhile has to end as
    // "nothing to do", which WriteNoteVoucher tests separately, and not as an edit conflict. A
    // field that NoteStageLines starts to use must be added here too.
    QStringList fields{ckrec::kDelFlag, k.dateField(stage), ckrec::kTicAmt, ckrec::kDueDa, ckrec::kSbjNo,
                       k.partnerAb, k.slipNo};
    // These two amounts go into the lines of stages 5 and 6, which payable notes do not have. They
    // are compared for the other receivable stages as well.
    if (k.receivable())
        fields << ckrec::kPasAmt << ckrec::kPasInt;
    ShownFields out;
    for (const QString& f : fields)
        out.append({f, note.value(f), k.label(f)});
    return out;
}

// Blank text gives an invalid date without reaching the parser. ApplyNoteState stores an invalid
// date as null, so emptying the field in the dialog clears the stored date.
QDate dateOfText(const QString& text)
{
    if (text.trimmed().isEmpty() || IsBlankDate(text))
        return QDate();
    return ParseDateText(text, true);
}

} // namespace

NoteRoleAccounts NoteRoleAccounts::read()
{
    // The accounts come from a single parameter row. Without that row they stay empty strings.
    NoteRoleAccounts r;
    const ResultSet rs = Query(DataDatabase().get(), accpar::kTable)
                             .select({accpar::kSbj1141, accpar::kSbj1144, accpar::kSbj1101, accpar::kSbj1142,
                                      accpar::kSbj2102, accpar::kSbj7301, accpar::kSbj2141, accpar::kSbj2143})
                             .limit(1)
                             .exec();
    if (rs.isEmpty())
        return r;
    const auto t = [&](const QString& f) { return rs.text(0, f).trimmed(); };
    r.notesReceivable = t(accpar::kSbj1141);
    r.receivables = t(accpar::kSbj1144);
    r.cash = t(accpar::kSbj1101);
    r.discountedNotes = t(accpar::kSbj1142);
    r.bankLoans = t(accpar::kSbj2102);
    r.interestExpense = t(accpar::kSbj7301);
    r.notesPayable = t(accpar::kSbj2141);
    r.payables = t(accpar::kSbj2143);
    return r;
}

// The order matters: closing date check, building of the data, lock, `stillDue`, save, write-back,
// commit. Leaving before the commit, by the early return or by an exception from either callback,
// keeps neither the voucher nor the write-back.
QString WriteGeneratedVoucher(const GeneratedVoucher& g, const std::function<void(const QString&)>& writeBack,
                              const std::function<bool()>& stillDue)
{
    // Vouchers of a closed period are never written, also not by a program.
    CheckClosingDate(g.date);
    VoucherWriter writer;
    VoucherData v;
    v.header.date = g.date;
    v.header.adjust = QStringLiteral("X");
    v.header.created = QDate::currentDate();
    v.generatedBy = g.marker;
    const QString dept = DefaultDepartment();
    // Line numbers start at firstItem and grow by itemStep: with the defaults 10 and 1, three
    // lines get 10, 11 and 12.
    double item = g.firstItem;
    for (const NoteVoucherLine& l : g.lines) {
        VoucherLineData d;
        // Rounded once, before the open item keys are worked out, so the keys and the stored line
        // rest on the same amount. The keys also take the full description, while the line stores
        // it cut to the key width.
        const double amount = RoundAmount(AmountDecimals, l.amount);
        const OpenItemKeys keys = OpenItemKeysOf(l.account, amount, l.description, true);
        d.fields.account = l.account;
        d.fields.department = dept;
        d.fields.description = cut(l.description);
        d.fields.amount = amount;
        d.fields.item = item;
        d.fields.partnerKey = keys.keyRp;
        d.fields.productKey = keys.keyPrd;
        v.lines.push_back(d);
        item += g.itemStep;
    }
    // The voucher lock is the outer transaction: the voucher service nests in it.
    SaveLock lock(writer.database(), acjrn::kTable);
    // Asked after the lock is taken, so that the answer still holds when the voucher is saved. It
    // may also throw, which ends the write in the same way.
    if (stillDue && !stillDue())
        return QString();
    // The number exists only once the voucher is saved, so the write-back has to follow it, still
    // ahead of the commit.
    const QString number = writer.saveNew(v).number;
    if (writeBack)
        writeBack(number);
    lock.commit();
    return number;
}

// The slips come in item order, and NoteStageLines writes its slip lines in that same order.
std::vector<NoteSlip> NoteSlips(const NoteTables& k, const QString& ticket)
{
    std::vector<NoteSlip> out;
    const ResultSet rs = Query(DataDatabase().get(), k.slipTable)
                             .select({k.slipField, ckrem::kTotal})
                             .where(Cond::eq(ckrem::kTicket, ticket))
                             .orderBy(ckrem::kItem)
                             .exec();
    for (int i = 0; i < rs.size(); ++i)
        out.push_back({rs.text(i, k.slipField), rs.number(i, ckrem::kTotal)});
    return out;
}

QVariantMap ReadNote(const NoteTables& k, const QString& ticket)
{
    const ResultSet rs = Query(DataDatabase().get(), k.table).where(Cond::eq(ckrec::kTicket, ticket)).exec();
    return rs.isEmpty() ? QVariantMap() : rowOf(rs, 0);
}

StoredRecord StoredNote(const NoteTables& k, const QString& ticket)
{
    // The key keeps the number exactly as stored, while the words shown to the user have it
    // trimmed.
    return {k.table, {{ckrec::kTicket, ticket}}, k.caption + QLatin1Char(' ') + ticket.trimmed()};
}

void SetNoteVoided(const NoteTables& k, const QVariantMap& shown, bool voided)
{
    // The shown note already has the wanted flag: neither an update nor a change log entry is
    // made.
    if (voided == shown.value(ckrec::kDelFlag).toBool())
        return;
    const QString ticket = shown.value(ckrec::kTicket).toString();
    const auto db = DataDatabase().get();
    Transaction tx(db);
    // The change log keeps the note as stored, read in this save's turn.
    const QVariantMap stored = ReadNote(k, ticket);
    // Voided or restored as the user saw it: a note collected, bounced or
    // transferred meanwhile is another note to decide on.
    UpdateAsShown(db, StoredNote(k, ticket), noteState(k, shown), {{ckrec::kDelFlag, voided}});
    // Logged after the update has passed its comparison, but from the row read before it, so the
    // log holds the old values.
    WriteChangeLog(k.table, stored, false);
    tx.commit();
}

// Partner, word, 15 blanks, slip number. The word " 托兑" is 5 columns wide (one blank and two wide
// characters), so behind a partner text of 8 columns the slip number starts at column 28, counted
// from 0.
QString NoteBankText(const QString& partnerAb, const QString& slipNo, const QString& word)
{
    return DbcsFit(partnerAb, 8) + word + QString(15, QLatin1Char(' ')) + DbcsFit(slipNo, kSlipWidth);
}

// Gives the lines of one stage with debits positive and credits negative, built so that they add
// up to zero. Nothing is read or written here; all figures come from the arguments. A stage
// without a case, such as 2 for a payable note, gives no lines.
std::vector<NoteVoucherLine> NoteStageLines(const NoteTables& k, const QVariantMap& note, int stage,
                                            const std::vector<NoteSlip>& slips, const NoteRoleAccounts& roles)
{
    const QString ab = note.value(k.partnerAb).toString();
    const QString slipNo = note.value(k.slipNo).toString();
    const QString bank = note.value(ckrec::kSbjNo).toString().trimmed();
    const double f = note.value(ckrec::kTicAmt).toDouble();
    const QString key = NoteKeyText(ab, note.value(ckrec::kTicket).toString(), note.value(ckrec::kDueDa).toDate(),
                                    DbcsFit(slipNo, kSlipWidth));
    // Slip lines carry the slip's own number followed by the note's slip number. The latter is not
    // fitted here; the whole text is cut when the voucher is written.
    const auto slipText = [&](const NoteSlip& s) { return DbcsFit(ab, 8) + DbcsFit(s.number, kSlipWidth) + slipNo; };
    const QString difference = DbcsFit(ab, 8) + QStringLiteral(" 金额不平") + DbcsFit(slipNo, kSlipWidth);
    // The slip totals need not match the note amount. Sum and difference are both rounded before
    // the test, because 0.1 + 0.2 - 0.3 is not exactly zero in double arithmetic and would
    // otherwise add a needless difference line. Without slips the sum is 0 and the whole note
    // amount goes to the difference line.
    double s = 0;
    for (const NoteSlip& sl : slips)
        s += sl.total;
    s = RoundAmount(AmountDecimals, s);
    const bool unequal = RoundAmount(AmountDecimals, s - f) != 0;
    std::vector<NoteVoucherLine> out;
    if (k.receivable()) {
        const double a = note.value(ckrec::kPasAmt).toDouble();
        const double in = note.value(ckrec::kPasInt).toDouble();
        switch (stage) {
        case 0:
            // Slips of 900 for a note of 1000 give 1000, -900 and a difference of s - f = -100,
            // which together are zero.
            out.push_back({roles.notesReceivable, f, key});
            for (const NoteSlip& sl : slips)
                out.push_back({roles.receivables, -sl.total, slipText(sl)});
            if (unequal)
                out.push_back({roles.receivables, s - f, key});
            break;
        case 1:
            out.push_back({bank, f, NoteBankText(ab, slipNo, QStringLiteral(" 托兑"))});
            out.push_back({roles.notesReceivable, -f, key});
            break;
        case 2:
            out.push_back({roles.cash, f, NoteBankText(ab, slipNo, QStringLiteral(" 现兑"))});
            out.push_back({roles.notesReceivable, -f, key});
            break;
        case 3:
            // Reverses stage 0: the receivables come back slip by slip and the note is credited.
            // With slips of 900 and a note of 1000 the lines are 900, 100 and -1000, hence f - s
            // here where stage 0 has s - f.
            for (const NoteSlip& sl : slips)
                out.push_back({roles.receivables, sl.total, slipText(sl)});
            if (unequal)
                out.push_back({roles.receivables, f - s, difference});
            out.push_back({roles.notesReceivable, -f, key});
            break;
        case 4:
            // Discounting runs over stages 4 to 6: the note moves to the discounted notes account,
            // the bank pays out the loan, and the last stage settles loan and interest and clears
            // that account.
            out.push_back({roles.discountedNotes, f, key});
            out.push_back({roles.notesReceivable, -f, key});
            break;
        case 5:
            out.push_back({bank, a, NoteBankText(ab, slipNo, QStringLiteral(" 现金"))});
            out.push_back({roles.bankLoans, -a, key});
            break;
        case 6:
            // The bank line is what remains after loan and interest: a note of 1000 with a loan of
            // 800 and interest of 20 gives 20, 800, 180 and -1000.
            out.push_back({roles.interestExpense, in, key});
            out.push_back({roles.bankLoans, a, key});
            out.push_back({bank, f - a - in, NoteBankText(ab, slipNo, QStringLiteral(" 现金"))});
            out.push_back({roles.discountedNotes, -f, key});
            break;
        default:
            break;
        }
        return out;
    }
    switch (stage) {
    case 0:
        // For payable notes the slip lines are credits, both here and in stage 3, so the
        // difference is s - f in both.
        out.push_back({roles.payables, f, key});
        for (const NoteSlip& sl : slips)
            out.push_back({roles.notesPayable, -sl.total, slipText(sl)});
        if (unequal)
            out.push_back({roles.notesPayable, s - f, key});
        break;
    case 1:
        out.push_back({roles.notesPayable, f, key});
        out.push_back({bank, -f, key});
        break;
    case 3:
        out.push_back({roles.notesPayable, f, key});
        for (const NoteSlip& sl : slips)
            out.push_back({roles.payables, -sl.total, slipText(sl)});
        if (unequal)
            out.push_back({roles.payables, s - f, difference});
        break;
    default:
        break;
    }
    return out;
}

QString WriteNoteVoucher(const NoteTables& k, const QVariantMap& note, int stage, const QDate& date,
                         const NoteRoleAccounts& roles)
{
    const QString ticket = note.value(ckrec::kTicket).toString();
    if (note.isEmpty())
        ShowMsg(QStringLiteral("%1 源表找不到该笔纪录 %2!").arg(k.table, ticket.trimmed()), 1);
    GeneratedVoucher g;
    g.date = date;
    g.marker = k.marker;
    // Built from the row as read, before the lock is taken; the comparison under the lock confirms
    // that the note still holds those values.
    g.lines = NoteStageLines(k, note, stage, NoteSlips(k, ticket), roles);
    const QString field = k.voucherField(stage);
    const auto db = DataDatabase().get();
    const StoredRecord stored = StoredNote(k, ticket);
    const Cond mine = Cond::eq(ckrec::kTicket, ticket);
    return WriteGeneratedVoucher(
        g, [&](const QString& no) { Update(db, k.table).set(field, no).where(mine).exec(); },
        [&] {
            // Changed source values or a missing note throw here. A note that is unchanged but
            // already has this stage's voucher gives false below, and the caller gets an empty
            // number.
            RequireAsShown(db, stored, stageSource(k, note, stage));
            // Transferred by another workstation meanwhile: nothing more to do.
            return Query(db, k.table).where(mine && Cond::isEmpty(field)).exists();
        });
}

int TransferNoteToVouchers(NoteSide side, const QString& ticket)
{
    const NoteTables& k = NoteTables::of(side);
    const QVariantMap note = ReadNote(k, ticket);
    if (note.isEmpty())
        throw ERecordGone(StoredNote(k, ticket).words, k.table);
    if (note.value(ckrec::kDelFlag).toBool())
        ShowMsg(QStringLiteral("条件不符,无法传输!"), 1);
    // An answer other than 1 returns -1, which keeps a declined transfer apart from one that wrote
    // 0 vouchers.
    if (ShowMsg(QStringLiteral("是否确定传输此笔票据至凭证?"), 3) != 1)
        return -1;
    const NoteRoleAccounts roles = NoteRoleAccounts::read();
    ShowProgress(QStringLiteral("传输中..., 请稍待"));
    int count = 0;
    try {
        // Every stage is saved in its own transaction, so a failure at a later stage does not undo
        // the earlier ones.
        for (int stage : k.stages) {
            const QDate date = note.value(k.dateField(stage)).toDate();
            if (!note.value(k.voucherField(stage)).toString().trimmed().isEmpty())
                continue;
            // Stages after 0 count as not reached while they have no date. Stage 0 is not skipped
            // for a missing date.
            if (stage != 0 && !date.isValid())
                continue;
            // An empty number means another workstation wrote this stage first; it is not counted.
            if (!WriteNoteVoucher(k, note, stage, date, roles).isEmpty())
                ++count;
        }
    } catch (...) {
        HideProgress();
        // The vouchers written before the failure stay: say how many.
        if (count > 0)
            ShowMsg(QStringLiteral("共传输至凭证计 %1 张.").arg(count), 2);
        throw;
    }
    HideProgress();
    if (count > 0)
        ShowMsg(QStringLiteral("共传输至凭证计 %1 张.").arg(count), 2);
    else
        ShowMsg(QStringLiteral("条件不符,无法传输!"), 2);
    return count;
}

void CheckNoteStateChange(NoteSide side, const QVariantMap& note)
{
    const NoteTables& k = NoteTables::of(side);
    // For the states tested here the state number is also the stage number. A receivable note in
    // state 2 is closed by the stage 2 voucher, while a note in state 0 may still change after its
    // stage 0 voucher is written.
    const int state = note.value(ckrec::kStatus).toInt();
    const auto posted = [&](int stage) { return !note.value(k.voucherField(stage)).toString().trimmed().isEmpty(); };
    const bool stageClosed = k.receivable() ? (state >= 1 && state <= 3 && posted(state))
                                            : ((state == 1 || state == 3) && posted(state));
    if (note.isEmpty() || note.value(ckrec::kDelFlag).toBool() || stageClosed)
        ShowMsg(QStringLiteral("条件不符,无法变更票态!"), 1);
    // A discounted note stays open until all three of its vouchers exist. With 4 and 5 written,
    // the repayment of stage 6 can still be entered.
    if (k.receivable() && state == 4 && posted(4) && posted(5) && posted(6))
        ShowMsg(QStringLiteral("应收票据已结案,无法变更票态!"), 1);
}

void ApplyNoteState(NoteSide side, const QVariantMap& shown, const NoteStateChoice& c)
{
    const NoteTables& k = NoteTables::of(side);
    const QString ticket = shown.value(ckrec::kTicket).toString();
    CheckNoteStateChange(side, shown);
    // No choice leaves the note as it was.
    if (c.state < 0)
        return;
    // Starts with what every choice writes. State 0 adds nothing to it; the others add the dates
    // and amounts of their stages.
    QVariantMap values{{ckrec::kStatus, c.state}, {ckrec::kUsername, CurrentUserName}};
    // What the dialog offered rests on the state, the vouchers and the void
    // flag shown: the write goes through only while they are still so.
    const ShownFields asShown = noteState(k, shown);
    const auto empty = [&](int stage) { return shown.value(k.voucherField(stage)).toString().trimmed().isEmpty(); };
    const auto dateValue = [](const QString& text) {
        const QDate d = dateOfText(text);
        return d.isValid() ? QVariant(d) : QVariant();
    };
    // State 2 is accepted for receivable notes alone, as payable notes have no such stage.
    if (c.state == 1 || c.state == 3 || (k.receivable() && c.state == 2)) {
        values.insert(k.dateField(c.state), dateValue(c.stageDate));
    } else if (k.receivable() && c.state == 4) {
        // Fields belonging to a stage that already has a voucher are left alone, so the note keeps
        // agreeing with what was posted. With only stage 4 written, the application date stays and
        // the loan, interest and their dates are still stored. The loan amount is tied to stage 5,
        // although stage 6 uses it too.
        if (empty(4))
            values.insert(k.dateField(4), dateValue(c.applyDate));
        if (empty(5)) {
            values.insert(ckrec::kPasAmt, ParseAmountText(c.amount, AmountDecimals));
            values.insert(k.dateField(5), dateValue(c.loanDate));
        }
        if (empty(6)) {
            values.insert(ckrec::kPasInt, ParseAmountText(c.interest, AmountDecimals));
            values.insert(k.dateField(6), dateValue(c.repayDate));
        }
    }
    const auto db = DataDatabase().get();
    Transaction tx(db);
    const QVariantMap stored = ReadNote(k, ticket);
    // The old row is read first, then the update compares and writes, and the log entry follows; a
    // refused update throws before anything is logged.
    UpdateAsShown(db, StoredNote(k, ticket), asShown, values);
    WriteChangeLog(k.table, stored, false);
    tx.commit();
}

} // namespace qw
