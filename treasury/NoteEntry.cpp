/*
 * Drives the entry windows for receivable and payable notes and for the slips under a note. One
 * note controller serves both sides, taking its tables, fields and captions from NoteTables. Typed
 * text passes through SetFieldText, and saving sends the main fields through it again, so defaults
 * and untouched fields meet the same checks. A save then uses BeforeWrite for dependent slips,
 * WriteRecord for item numbers and FinishWrite for telling listeners. Operations that change the
 * stored note outside the buffer are followed by a refresh, also when they fail.
 */
#include "treasury/NoteEntry.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

// The currency loop comes after the general setup so that its format is the one those fields keep.
void SetupNoteFieldFormats(Table& d)
{
    SetupFieldFormats(d, true);
    for (int i = 0; i < d.fieldCount(); ++i)
        if (d.field(i).dataType() == FieldType::Currency)
            SetAmountFieldFormat(d.field(i), AmountDecimals, 8);
}

namespace {

const QString kTicketLabel = QStringLiteral("票据号码");
const QString kBankPickTitle = QStringLiteral("挑选托收银行");

} // namespace

// Gives the highest item of the group plus one, or 1 for a group without rows. Items 1, 2 and 5
// give 6: gaps are not filled, but a deleted last item frees its number.
int NextGroupItem(const QString& table, const QString& groupField, const QVariant& group, const QString& itemField)
{
    const QVariant top = Query(DataDatabase().get(), table).max(itemField).where(Cond::eq(groupField, group)).scalar();
    return top.isValid() && !top.isNull() ? int(top.toDouble()) + 1 : 1;
}

// Accepts the account directly only if it is longer than three characters, passes CheckAccount and
// has no child accounts. Anything else leads to the account picker, preferably the one with its
// own title.
void SetLeafAccountText(Field& field, const QString& text, const QString& pickTitle)
{
    const QString account = AccountNoFromText(text);
    field.setValue(account);
    if (account.size() > 3 && CheckAccount(account, QString(), QString(), 0, false, false) && !HasChildAccounts(account))
        return;
    std::optional<QString> picked;
    if (!pickTitle.isEmpty() && Pickers.pickAccountAs)
        picked = Pickers.pickAccountAs(account, true, pickTitle);
    else if (Pickers.pickAccount)
        picked = Pickers.pickAccount(account, true);
    // Picking the same account again counts as no choice, since it has just failed the test above.
    // The entry is then broken off, so the last line runs only with a different account.
    if (!picked || picked->trimmed().isEmpty() || picked->trimmed() == account)
        Abort();
    field.setValue(picked->trimmed());
}

// ---------------------------------------------------------------- notes

NoteEntryController::NoteEntryController(NoteSide side, QObject* parent)
    : PickingEntryController(parent), m_k(NoteTables::of(side))
{
    const bool r = m_k.receivable();
    auto t = std::make_unique<Table>(DataDatabase().get(), m_k.table);
    for (const auto& [f, l] : m_k.labels)
        t->field(f).props().displayLabel = l;
    // The void flag reads as words, also while the note is edited.
    const auto voidWords = [](Table& d) {
        // Only the displayed text changes; the field keeps its boolean, which ToggleVoid reads.
        d.field(ckrec::kDelFlag).props().getText = [](const Field& f) {
            return f.asBoolean() ? QStringLiteral("作废") : QStringLiteral("正常");
        };
    };
    t->afterOpen.add([voidWords](Table& d) {
        SetupNoteFieldFormats(d);
        voidWords(d);
    });
    // The edit buffer is a table of its own and needs the words set separately from the master
    // table.
    Buffer().afterOpen.add(voidWords);
    SetMasterDataSet(std::move(t));
    SetBaseCaption(m_k.caption);
    RightCode = m_k.rightCode;
    // Both lists follow the order of the assignments below, edit first and batch last. A new entry
    // must go to the same position in each.
    const QList<int> rights = r ? QList<int>{88, 87, 90, 89, 94, 91, 92, 93} : QList<int>{96, 95, 98, 97, 103, 100, 101, 102};
    StateRights[ActEdit] = rights[0];
    StateRights[ActNew] = rights[1];
    StateRights[ActFind] = rights[2];
    StateRights[ActNoteVoid] = rights[3];
    StateRights[ActNoteSlips] = rights[4];
    StateRights[ActNoteTransfer] = rights[5];
    StateRights[ActNoteState] = rights[6];
    StateRights[ActNoteBatch] = rights[7];
    // Only payable notes have a right of their own for the preview; CanDoAction lets receivable
    // ones through without asking.
    if (!r)
        StateRights[ActPreview] = 99;
    SetTextFieldList = QStringList{ckrec::kTicket, ckrec::kTicAmt, m_k.dateField(0), ckrec::kDueDa, ckrec::kSbjNo,
                                   m_k.partnerNo}
                           .join(QLatin1Char(';'));
    KeyFieldName = ckrec::kTicket;
    // A copied note keeps the values copied from its source, which the line defaults would
    // otherwise overwrite.
    Buffer().onNewRecord.add([this](Table& b) {
        if (!m_copying)
            fillLineDefaults(b);
    });
}

void NoteEntryController::Create()
{
    PickingEntryController::Create();
    // Only the payable side loads its slips here; for receivable notes m_slips stays null and
    // FollowSlips does nothing.
    if (!m_k.receivable()) {
        m_slips = std::make_unique<Table>(DataDatabase().get(), m_k.slipTable);
        m_slips->afterOpen.add([](Table& t) { SetupNoteFieldFormats(t); });
        m_slips->open();
        // Tied to the slips table: the link goes with it, also while the
        // controller itself is being taken down.
        connect(MasterDataSet(), &Table::recordChanged, m_slips.get(), [this] { FollowSlips(); });
        // Called once by hand for the record already current, as the connection only reports later
        // moves.
        FollowSlips();
    }
    if (!StartTicket.trimmed().isEmpty())
        MasterDataSet()->locate(ckrec::kTicket, StartTicket);
}

void NoteEntryController::Destroy()
{
    // The slips go first, which also ends the connection, so record changes during the base
    // class's teardown no longer reach them.
    m_slips.reset();
    PickingEntryController::Destroy();
}

// Narrows the slips to those of the current note by setting both ends of the range to its number,
// then reads them again and goes to the first.
void NoteEntryController::FollowSlips()
{
    if (!m_slips || !m_slips->isOpen())
        return;
    const QString ticket = CurrentTicket();
    m_slips->setRange({ticket}, {ticket});
    m_slips->refresh();
    m_slips->first();
}

// Fills a new note from the voucher line that opened the window, and does nothing outside such a
// modal call. A zero amount or an invalid date leaves the field alone. Values are set directly,
// without the checks of SetFieldText; saving makes up for that on the main fields.
void NoteEntryController::fillLineDefaults(Table& b)
{
    if (!Modal || !LineDefaults.active)
        return;
    b.setValue(ckrec::kTicket, LineDefaults.ticket);
    if (LineDefaults.lineAmount != 0)
        b.setValue(ckrec::kTicAmt, LineDefaults.lineAmount);
    b.setValue(m_k.partnerNo, LineDefaults.partnerNo);
    b.setValue(m_k.partnerAb, LineDefaults.partnerAb);
    b.setValue(m_k.voucherField(0), LineDefaults.voucherNo);
    if (LineDefaults.voucherDate.isValid())
        b.setValue(m_k.dateField(0), LineDefaults.voucherDate);
}

void NoteEntryController::PrepareEdit()
{
    PickingEntryController::PrepareEdit();
    // A receivable note opened from its voucher line takes the line's amount;
    // a payable one keeps its face amount.
    Table& b = Buffer();
    // The difference is rounded before the test, so noise below the amount decimals does not alter
    // the note. With two decimals, 100.001 against 100.00 changes nothing, while 120.00 replaces
    // 100.00.
    if (m_k.receivable() && Modal && LineDefaults.active && LineDefaults.lineAmount != 0
        && RoundAmount(AmountDecimals, LineDefaults.lineAmount - b.field(ckrec::kTicAmt).asFloat()) != 0)
        b.setValue(ckrec::kTicAmt, LineDefaults.lineAmount);
}

// Gives the number untrimmed, exactly as stored, because it is used as a key for the slips and the
// transfer.
QString NoteEntryController::CurrentTicket()
{
    Table& t = *MasterDataSet();
    return t.hasRecord() ? t.field(ckrec::kTicket).asString() : QString();
}

// Builds the key from the master table, not the buffer, so after a save it names the note as
// written. Without a record it is empty.
QString NoteEntryController::CurrentKey()
{
    Table& t = *MasterDataSet();
    if (!t.hasRecord())
        return QString();
    return NoteKey(t.field(m_k.partnerAb).asString(), t.field(ckrec::kTicket).asString(),
                   t.field(ckrec::kDueDa).asDate(), t.field(m_k.slipNo).asString());
}

bool NoteEntryController::CanDoAction(int action)
{
    Table& m = *MasterDataSet();
    switch (action) {
    case ActEdit:
        if (!CheckStateRight(action))
            return false;
        // A box of kind 1 stops the action with an error, so the closing date check below has a
        // record to read.
        if (m.isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return CheckClosingDate(m.field(m_k.dateField(0)).asDate());
    case ActNew:
    case ActFind:
    case ActNoteTransfer:
    case ActNoteState:
    case ActNoteBatch:
        return CheckStateRight(action);
    case ActPreview:
        return m_k.receivable() || CheckStateRight(action);
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        Table& b = Buffer();
        // Each field is entered again in this order, with the focus moved first so that a refusal
        // leaves the user on the field at fault. The issue date must come before the due date,
        // whose check compares the two.
        for (const QString& name : {ckrec::kTicket, ckrec::kTicAmt, ckrec::kSbjNo, m_k.dateField(0), ckrec::kDueDa}) {
            Field f = b.field(name);
            if (view())
                view()->focusDataEdit(name);
            // The number is taken from the stored value, with only trailing blanks cut so that a
            // leading one survives. The other fields pass their displayed text, as if the user had
            // typed it.
            const QString text = name == ckrec::kTicket ? TrimRight(f.asString()) : f.displayText();
            SetFieldText(f, text);
        }
        return true;
    }
    case ActNoteVoid:
    case ActNoteSlips:
        if (!CheckStateRight(action))
            return false;
        if (m.isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    default:
        return true;
    }
}

void NoteEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    // A payable note starts from its bank account: the cheque number follows.
    RequestFocusFor(state, m_k.receivable() ? ckrec::kTicket : ckrec::kSbjNo, ckrec::kTicket);
}

// Sets the partner's code and copies the short name stored with it into the note. A code that is
// not found opens the picker, and leaving that without a choice breaks off the entry with the old
// code in place.
void NoteEntryController::setPartner(Field& field, const QString& text)
{
    const QString code = text.trimmed();
    Table& b = *field.table();
    if (code.isEmpty()) {
        field.clear();
        return;
    }
    const auto db = DataDatabase().get();
    const QString abField = m_k.receivable() ? ivcus::kCusAb : ivvdr::kVdrAb;
    // A code typed names the partner as stored (a number may keep a leading
    // blank); a picked one is kept as it came.
    QString chosen = StoredKeyOf(text, m_k.partnerTable, m_k.partnerNo, db);
    if (chosen.isEmpty()) {
        const std::optional<QString> picked = PickByTable(m_k.partnerTable, code, true);
        if (!picked || picked->trimmed().isEmpty())
            Abort();
        chosen = *picked;
    }
    field.setValue(chosen);
    // Looked up by the code finally chosen, not by the typed text, so that code and short name
    // belong to the same partner.
    b.setValue(m_k.partnerAb, Query(db, m_k.partnerTable).select({abField}).where(Cond::eq(m_k.partnerNo, chosen)).scalar());
}

bool NoteEntryController::PickPartner()
{
    if (!IsEditing())
        return false;
    Field f = Buffer().field(m_k.partnerNo);
    const std::optional<QString> picked = PickByTable(m_k.partnerTable, f.asString().trimmed(), true);
    if (!picked || picked->trimmed().isEmpty())
        return false;
    // Passed on untrimmed, because a stored code may begin with a blank.
    setPartner(f, *picked);
    return true;
}

bool NoteEntryController::PickBank()
{
    if (!IsEditing())
        return false;
    Field f = Buffer().field(ckrec::kSbjNo);
    const QString start = f.asString().trimmed();
    std::optional<QString> picked;
    if (Pickers.pickAccountAs)
        picked = Pickers.pickAccountAs(start, true, kBankPickTitle);
    else if (Pickers.pickAccount)
        picked = Pickers.pickAccount(start, true);
    if (!picked || picked->trimmed().isEmpty())
        return false;
    // Goes through SetFieldText so that a picked bank gets the same account test as a typed one
    // and, for a new payable note, also brings the cheque number.
    SetFieldText(f, picked->trimmed());
    return true;
}

// Checks and stores one field's text, whether typed, picked or sent again by a save. Fields not
// handled here go to the base class.
void NoteEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == ckrec::kTicket) {
        RequireEntered(name, kTicketLabel, text);
        // Tested in the form in which it is stored, without trailing blanks; otherwise "A1 " could
        // pass as free beside an existing "A1".
        RequireKeyFree(name, kTicketLabel, TrimRight(text));
        field.setValue(TrimRight(text));
        return;
    }
    if (name == ckrec::kTicAmt) {
        AmountFieldSetText(field, text);
        // The test needs the parsed number, so the text is stored first; zero is refused as well
        // as negative amounts.
        if (field.asFloat() <= 0)
            ErrorFocus(name, QStringLiteral("票面金额必须为正数!"));
        return;
    }
    if (name == ckrec::kSbjNo) {
        const QString before = field.asString();
        SetLeafAccountText(field, text, kBankPickTitle);
        Table& b = *field.table();
        // A number is proposed only for a new payable note that has none yet, so a number typed
        // earlier is never replaced by choosing another bank.
        if (!m_k.receivable() && State() == StNew && b.field(ckrec::kTicket).asString().trimmed().isEmpty()) {
            const QString next = NextChequeNumber(field.asString());
            if (!next.isEmpty()) {
                b.setValue(ckrec::kTicket, next);
                Q_EMIT focusRequested(ckrec::kTicket);
            }
        }
        Q_UNUSED(before);
        return;
    }
    if (name == m_k.dateField(0)) {
        DateFieldSetText(field, text);
        if (!field.asDate().isValid())
            ErrorFocus(name, QStringLiteral("%1 必须输入!").arg(m_k.issueCaption));
        // The closing date itself is already closed. The focus moves before CheckClosingDate is
        // called, so that the user is on this field when the date is turned down.
        if (ClosingDate.isValid() && field.asDate() <= ClosingDate && view())
            view()->focusDataEdit(name);
        CheckClosingDate(field.asDate());
        return;
    }
    if (name == ckrec::kDueDa) {
        DateFieldSetText(field, text);
        if (!field.asDate().isValid())
            ErrorFocus(name, QStringLiteral("%1 必须输入!").arg(QStringLiteral("票到期日")));
        const QDate issue = field.table()->field(m_k.dateField(0)).asDate();
        // A due date before the issue date is told but kept, unlike a missing one; the same day
        // passes without a word.
        if (issue.isValid() && field.asDate() < issue)
            ShowMsg(QStringLiteral("错误: 票据到期日比开票日期早!"), 2);
        return;
    }
    if (name == m_k.partnerNo) {
        setPartner(field, text);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

// Keeps the slips in step with their note: a delete removes them, and a changed number is carried
// over to them. An edit that keeps the number, or an append, needs nothing here.
void NoteEntryController::BeforeWrite(int kind)
{
    Table& m = *MasterDataSet();
    const auto db = m.databasePtr();
    // The master table still holds the number before the edit, while the buffer holds the new one;
    // comparing the two reveals a rename.
    const QString old = m.hasRecord() ? m.field(ckrec::kTicket).asString() : QString();
    if (kind == WkDelete) {
        DeleteRows(db, m_k.slipTable, Cond::eq(ckrem::kTicket, old));
        return;
    }
    if (kind != WkEdit)
        return;
    const QString now = Buffer().field(ckrec::kTicket).asString();
    if (old.isEmpty() || now == old)
        return;
    // Voucher lines and discount batches name the note by its number: a
    // note they know keeps it.
    // The note as stored in this save's turn: a voucher written meanwhile counts.
    const QVariantMap stored = ReadNote(m_k, old);
    bool known = false;
    for (int stage : m_k.stages)
        known = known || !stored.value(m_k.voucherField(stage)).toString().trimmed().isEmpty();
    // Discount batches hold receivable notes only, so a payable note is judged by its vouchers
    // alone.
    if (m_k.receivable() && Query(db, acck2::kTable).where(Cond::eq(acck2::kTicket, old)).exists())
        known = true;
    // Refused inside the save: its box comes once the save is undone.
    if (known)
        throw EAppErr(QStringLiteral("错误：此票据已有凭证或贴现记录，不能更改票据号码!"));
    // Slips refer to the note by number; left behind, they would belong to no note.
    Update(db, m_k.slipTable).set(ckrem::kTicket, now).where(Cond::eq(ckrem::kTicket, old)).exec();
}

void NoteEntryController::WriteRecord(int kind)
{
    // Payable notes are ordered within their bank account, so that the next
    // cheque number follows the last note written. A delete has no buffer.
    if (!m_k.receivable() && kind != WkDelete) {
        Table& b = Buffer();
        Table& m = *MasterDataSet();
        const QString bank = b.field(ckrec::kSbjNo).asString().trimmed();
        // A note moved to another bank account leaves the old account's sequence and needs an item
        // in the new one.
        const bool moved = kind == WkEdit && m.hasRecord() && m.field(ckrec::kSbjNo).asString().trimmed() != bank;
        // An item is given to new notes, to moved ones and to edited ones that still have item 0.
        // A note moved to an account whose highest item is 7 gets 8; an ordinary edit keeps its
        // place.
        if ((kind == WkAppend || moved || (kind == WkEdit && b.field(ckpay::kItem).asFloat() == 0))
            && !bank.isEmpty()) {
            if (!b.isEditing())
                b.edit();
            b.setValue(ckpay::kItem, NextGroupItem(m_k.table, ckrec::kSbjNo, bank));
        }
    }
    PickingEntryController::WriteRecord(kind);
}

// Runs the base class first, then tells listeners the note's key and amount and asks for its
// slips. Payable amounts are sent negative: a note of 5000 is announced as -5000. A delete
// announces nothing.
void NoteEntryController::FinishWrite(int kind)
{
    PickingEntryController::FinishWrite(kind);
    if (kind == WkDelete)
        return;
    Table& m = *MasterDataSet();
    const double amount = m.hasRecord() ? m.field(ckrec::kTicAmt).asFloat() : 0;
    Q_EMIT noteSaved(CurrentKey(), m_k.receivable() ? amount : -amount);
    Q_EMIT slipsRequested();
}

// Gives -1 when no transfer was started: while editing, without a note or without the right.
int NoteEntryController::Transfer()
{
    if (State() != StBrowse || MasterDataSet()->isEmpty() || !CanDoAction(ActNoteTransfer))
        return -1;
    const QString ticket = CurrentTicket();
    int n = -1;
    try {
        n = TransferNoteToVouchers(m_k.side, ticket);
    } catch (...) {
        // Read again on failure too, so that the window shows whatever the database now holds
        // before the error is told.
        MasterDataSet()->refresh();
        throw;
    }
    MasterDataSet()->refresh();
    return n;
}

bool NoteEntryController::CanChangeState()
{
    if (State() != StBrowse || MasterDataSet()->isEmpty() || !CanDoAction(ActNoteState))
        return false;
    // Decided on the note as stored, which the window shows from here on:
    // before a refusal is told, and as the dialog's starting state.
    const QString ticket = ShownNote().value(ckrec::kTicket).toString();
    const QVariantMap stored = ReadNote(m_k, ticket);
    MasterDataSet()->refresh();
    if (stored.isEmpty())
        throw ERecordGone(StoredNote(m_k, ticket).words, m_k.table);
    CheckNoteStateChange(m_k.side, stored);
    return true;
}

// A copy of the row as the user sees it. Callers pass it on to ApplyState or ToggleVoid, so later
// moves of the table do not change what was decided on.
QVariantMap NoteEntryController::ShownNote()
{
    Table& m = *MasterDataSet();
    return m.hasRecord() ? m.rowValues() : QVariantMap();
}

void NoteEntryController::ApplyState(const QVariantMap& shown, const NoteStateChoice& choice)
{
    // Read again also after a refusal: the note is shown as stored before it is told.
    try {
        ApplyNoteState(m_k.side, shown, choice);
    } catch (...) {
        MasterDataSet()->refresh();
        throw;
    }
    MasterDataSet()->refresh();
}

bool NoteEntryController::ToggleVoid() { return ToggleVoid(ShownNote()); }

bool NoteEntryController::ToggleVoid(const QVariantMap& shown)
{
    if (shown.isEmpty())
        return false;
    // Question and target state both come from the row shown, so the write does what the user
    // agreed to: a note shown as voided can only be restored, never voided again.
    const bool voided = shown.value(ckrec::kDelFlag).toBool();
    if (ShowMsg(voided ? QStringLiteral("是否确定回复此张票据？") : QStringLiteral("是否确定作废此张票据？"), 3) != 1)
        return false;
    Table& m = *MasterDataSet();
    try {
        SetNoteVoided(m_k, shown, !voided);
    } catch (...) {
        m.refresh();
        throw;
    }
    m.refresh();
    return true;
}

bool NoteEntryController::DeleteNote()
{
    if (!AskDeleteShown())
        return false;
    return Delete();
}

// Lists voucher number and stage caption in stage order, leaving out stages without a voucher. A
// number carried by two stages is listed twice.
std::vector<std::pair<QString, QString>> NoteEntryController::Vouchers()
{
    std::vector<std::pair<QString, QString>> out;
    Table& m = *MasterDataSet();
    if (!m.hasRecord())
        return out;
    for (int stage : m_k.stages) {
        const QString no = m.field(m_k.voucherField(stage)).asString().trimmed();
        if (!no.isEmpty())
            out.push_back({no, m_k.stageCaption(stage)});
    }
    return out;
}

// Gives 0 when the user declines or there is no voucher, otherwise the number found. One voucher
// opens at once; of several the user chooses, and the count is returned even if nothing is chosen.
// FindNote relies on this to decide whether to go on.
int NoteEntryController::BrowseVouchers()
{
    if (ShowMsg(QStringLiteral("是否浏览对应凭证？"), 3) != 1)
        return 0;
    const auto list = Vouchers();
    if (list.empty())
        return 0;
    if (list.size() == 1) {
        OpenVoucherByNumber(list.front().first);
        return 1;
    }
    if (ChooseVoucher) {
        if (const std::optional<QString> no = ChooseVoucher(list); no && !no->isEmpty())
            OpenVoucherByNumber(*no);
    }
    return int(list.size());
}

bool NoteEntryController::FindNote()
{
    if (State() != StBrowse || !Find())
        return false;
    // Showing vouchers ends the search; a declined question or a note without vouchers goes on to
    // the list of notes.
    if (BrowseVouchers() >= 1)
        return true;
    LookupRequest r = FindRequest();
    const std::optional<QString> key = Pick(r);
    if (!key)
        return false;
    return MasterDataSet()->locate(ckrec::kTicket, *key);
}

// The captions are matched to the field list by position, so a column added to one must be added
// at the same place in both caption texts.
LookupRequest NoteEntryController::FindRequest()
{
    const bool r = m_k.receivable();
    return MasterLookup(m_k.table, ckrec::kTicket,
                        QStringList{ckrec::kTicket, ckrec::kTicAmt, m_k.dateField(0), m_k.partnerAb}
                            .join(QLatin1Char(';')),
                        r ? QStringLiteral("票据号码;票面金额;收 票 日;客户简称")
                          : QStringLiteral("票据号码;票面金额;开 票 日;厂商简称"),
                        r ? QStringLiteral("挑选应收票据") : QStringLiteral("挑选应付票据"), kTicketLabel);
}

// ---------------------------------------------------------------- slips

NoteSlipEntryController::NoteSlipEntryController(NoteSide side, const QString& ticket, QObject* parent)
    : PickingEntryController(parent), m_k(NoteTables::of(side)), m_ticket(ticket)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), m_k.slipTable);
    t->field(ckrem::kTicket).props().displayLabel = kTicketLabel;
    t->field(m_k.slipField).props().displayLabel = m_k.slipCaption;
    t->field(ckrem::kTotal).props().displayLabel = QStringLiteral("交易金额");
    t->field(ckrem::kUsername).props().displayLabel = QStringLiteral("原建档者");
    t->field(ckrem::kCreDa).props().displayLabel = QStringLiteral("建档日");
    t->afterOpen.add([](Table& d) { SetupNoteFieldFormats(d); });
    // The handler belongs to the table and takes its own copy of the number, so it does not depend
    // on the controller. The range is set before opening, so only this note's slips are shown.
    const QString ticketValue = m_ticket;
    t->beforeOpen.add([ticketValue](Table& d) { d.setRange({ticketValue}, {ticketValue}); });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("%1 --- %2").arg(m_ticket.trimmed(), m_k.slipWindow));
    SetTextFieldList = m_k.slipField;
    Buffer().onNewRecord.add([this](Table& b) {
        if (!m_copying)
            b.setValue(ckrem::kTicket, m_ticket);
    });
}

bool NoteSlipEntryController::CanDoAction(int action)
{
    // The slip field is entered again on saving, so a field the user never touched is still
    // refused when empty.
    if (action == ActSave) {
        Field f = Buffer().field(m_k.slipField);
        if (view())
            view()->focusDataEdit(m_k.slipField);
        SetFieldText(f, TrimRight(f.asString()));
        return true;
    }
    return MasterDataCanDoAction(action);
}

void NoteSlipEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, m_k.slipField, m_k.slipField);
}

void NoteSlipEntryController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        Table& b = Buffer();
        if (!b.isEditing())
            b.edit();
        // Set again at writing because a copied slip skips the default given to new records.
        b.setValue(ckrem::kTicket, m_ticket);
        // The item is worked out at the moment of writing, not when entry begins, so slips added
        // to the note meanwhile are counted. After items 1 and 2 the new slip becomes 3.
        b.setValue(ckrem::kItem, NextGroupItem(m_k.slipTable, ckrem::kTicket, m_ticket));
    }
    PickingEntryController::WriteRecord(kind);
}

QList<ShownParent> NoteSlipEntryController::ShownParents(int)
{
    // A slip is written only under its note as stored: never an orphan that
    // a later note of the same number would take into its voucher.
    return {{StoredNote(m_k, m_ticket), {}}};
}

void NoteSlipEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName() == m_k.slipField) {
        RequireEntered(m_k.slipField, m_k.slipCaption, text);
        // Only trailing blanks are cut; a leading one stays part of the slip number.
        field.setValue(TrimRight(text));
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

} // namespace qw
