/*
 * Runs note discounting as master and detail: a batch controller over acck1, and a detail
 * controller that edits either the notes (acck2) or the repayments (acck3) of one batch. The batch
 * controller keeps two read-along detail tables ranged to its current batch through syncDetails,
 * which runs on scrolling, posting, deleting and state changes. The detail controller fixes its
 * batch number at construction, stamps it and an item number on appended rows, and takes a note's
 * amount and due date from the receivables through takeNote. Saving in both controllers sends the
 * leading field through SetFieldText again.
 */
#include "treasury/DiscountEntry.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "treasury/NoteDiscounting.h"
#include "treasury/NoteVouchers.h"
#include "treasury/NoteEntry.h"

namespace qw {

namespace {

// A batch with notes or repayments stays.
QString batchDeleteRefusal(const QString& batch)
{
    // One row in either detail table is enough to refuse. An empty text means the batch may go,
    // and both the question in CanDoAction and the write in WriteRecord rely on that.
    const auto db = DataDatabase().get();
    if (Query(db, acck2::kTable).where(Cond::eq(acck2::kCk1No, batch)).exists()
        || Query(db, acck3::kTable).where(Cond::eq(acck3::kCk1No, batch)).exists())
        return QStringLiteral("错误：此记录有支票或还款记录，不能删除  ");
    return QString();
}

// The batch and the order within it: the key of both detail tables.
const QString& batchField(bool repayments) { return repayments ? acck3::kCk1No : acck2::kCk1No; }
// The item number separates the rows within a batch, so batch and item together name one row.
const QString& itemField(bool repayments) { return repayments ? acck3::kItem : acck2::kItem; }

} // namespace

void SetYearDateText(Field& field, const QString& text, const QString& caption, bool required)
{
    // A date mask left unfilled counts as blank too, not just an empty text. An optional date is
    // then cleared and nothing is parsed.
    if (text.trimmed().isEmpty() || IsBlankDate(text)) {
        if (required)
            ShowMsg(QStringLiteral("%1 必须输入!").arg(caption), 1);
        field.clear();
        return;
    }
    QDate d;
    try {
        // The parse error is turned into a message here, so its text reaches the user as the
        // reason.
        d = ParseDateText(text, true);
    } catch (const EAppErr& e) {
        ShowMsg(QString::fromUtf8(e.what()), 1);
    }
    // This is a notice and not a refusal: the date is still stored below. The year is shown in the
    // calendar the user works with.
    if (!DateInYear(CurrentYear, d))
        ShowMsg(QStringLiteral("非法日期，当前会计年度为 %1").arg(CalendarYear(CurrentYear)), 2);
    field.setValue(d);
}

// The table is handed back closed and without a range. Its owner must set the range, or it would
// show the rows of every batch.
std::unique_ptr<Table> MakeDiscountDetailTable(bool repayments)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), repayments ? acck3::kTable : acck2::kTable);
    const QList<std::pair<QString, QString>> labels =
        repayments ? QList<std::pair<QString, QString>>{{acck3::kRetDa, QStringLiteral("还 款 日")},
                                                        {acck3::kRetAmt1, QStringLiteral("还款金额")},
                                                        {acck3::kPasInt, QStringLiteral("贴 现 息")},
                                                        {acck3::kRetAmt2, QStringLiteral("二成余额")},
                                                        {acck3::kRetNo, QStringLiteral("对应凭证")}}
                   : QList<std::pair<QString, QString>>{{acck2::kTicket, QStringLiteral("支票号码")},
                                                        {acck2::kTicAmt, QStringLiteral("票面金额")},
                                                        {acck2::kDueDa, QStringLiteral("到期日")}};
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    // Formats are set on each opening, so they are there again after the table is closed and
    // reopened.
    t->afterOpen.add([](Table& d) { SetupNoteFieldFormats(d); });
    return t;
}

// ---------------------------------------------------------------- batches

DiscountBatchEntryController::DiscountBatchEntryController(QObject* parent) : PickingEntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), acck1::kTable);
    const QList<std::pair<QString, QString>> labels{
        {acck1::kCk1No, QStringLiteral("作业编号")},         {acck1::kRec1Da, QStringLiteral("申请贴现日")},
        {acck1::kRec1No, QStringLiteral("贴现日之凭证")},    {acck1::kRec2Da, QStringLiteral("银行放款日")},
        {acck1::kPasAmt, QStringLiteral("贴 现 额")},        {acck1::kRec2No, QStringLiteral("放款日之凭证")},
        {acck1::kSbjNo, QStringLiteral("银行科目")},         {acck1::kRemark, QStringLiteral("备    注")},
        {acck1::kPos, QStringLiteral("结 案 否")},           {acck1::kUsername, QStringLiteral("原建档者")},
    };
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    t->afterOpen.add([](Table& d) { SetupNoteFieldFormats(d); });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("票据贴现作业"));
    RightCode = QStringLiteral("048");
    StateRights[ActDelete] = 167;
    StateRights[ActEdit] = 166;
    StateRights[ActNew] = 165;
    StateRights[ActFind] = 168;
    StateRights[ActDiscountNotes] = 169;
    StateRights[ActDiscountRepayments] = 170;
    StateRights[ActDiscountTransfer] = 171;
    StateRights[ActDiscountRenumber] = 172;
    SetTextFieldList = QStringList{acck1::kCk1No, acck1::kRec1Da, acck1::kRec2Da, acck1::kSbjNo}.join(QLatin1Char(';'));
    // Names the batch number as the key of the master rows.
    KeyFieldName = acck1::kCk1No;
    // Both detail tables must exist before the hooks below are added, because syncDetails
    // dereferences them without a null test.
    m_notes = MakeDiscountDetailTable(false);
    m_repayments = MakeDiscountDetailTable(true);
    Table& m = *MasterDataSet();
    // Posting and deleting are hooked as well as scrolling, since either can change which batch is
    // current or what its number is.
    m.afterScroll.add([this](Table&) { syncDetails(); });
    m.afterPost.add([this](Table&) { syncDetails(); });
    m.afterDelete.add([this](Table&) { syncDetails(); });
}

DiscountBatchEntryController::~DiscountBatchEntryController() = default;

void DiscountBatchEntryController::Create()
{
    // The base goes first so that the master table is ready. The closing syncDetails is needed
    // because that method passes over closed tables, so an earlier call would have set no range.
    PickingEntryController::Create();
    m_notes->open();
    m_repayments->open();
    syncDetails();
}

void DiscountBatchEntryController::Destroy()
{
    // Taken down in the reverse order of Create: details first, then the master in the base class.
    m_notes->close();
    m_repayments->close();
    PickingEntryController::Destroy();
}

void DiscountBatchEntryController::syncDetails()
{
    // Without a batch (also while a new one is typed) the range is on
    // nothing: no rows rather than all of them.
    const bool none = !MasterDataSet()->hasRecord() || State() == StNew;
    // The number is used as stored, without trimming, because it serves as both ends of the range.
    const QVariant batch = none ? QVariant() : QVariant(CurrentBatch());
    for (Table* t : {m_notes.get(), m_repayments.get()})
        if (t->isOpen())
            t->setRange({batch}, {batch});
}

void DiscountBatchEntryController::RefreshDetails()
{
    // Rereads the rows first and then sets the range again, so the details match the batch the
    // master now stands on.
    for (Table* t : {m_notes.get(), m_repayments.get()})
        if (t->isOpen())
            t->refresh();
    syncDetails();
}

QString DiscountBatchEntryController::CurrentBatch()
{
    // Reads the master table and not the buffer. While a new batch is typed this is therefore
    // still the row the table stands on, which is why syncDetails tests for StNew separately.
    Table& t = *MasterDataSet();
    return t.hasRecord() ? t.field(acck1::kCk1No).asString() : QString();
}

bool DiscountBatchEntryController::CanRunAction(int action)
{
    // Actions on a whole batch wait until editing has ended, so they work from the stored record
    // and not from half-typed values.
    return State() == StBrowse && CanDoAction(action);
}

bool DiscountBatchEntryController::CanDoAction(int action)
{
    Table& m = *MasterDataSet();
    switch (action) {
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        // The refusal reads the current batch when it is called, not when the delete was
        // requested.
        return ConfirmDelete([this] { return batchDeleteRefusal(CurrentBatch()); });
    case ActSave: {
        Field f = Buffer().field(acck1::kCk1No);
        if (view())
            view()->focusDataEdit(acck1::kCk1No);
        // Checks the batch number again at saving, so one that was never typed or is already taken
        // is caught even if the user skipped the field. Trailing blanks are dropped, leading ones
        // stay.
        SetFieldText(f, TrimRight(f.asString()));
        return true;
    }
    case ActDiscountNotes:
    case ActDiscountRepayments:
    case ActDiscountTransfer:
    case ActDiscountRenumber:
        // An empty batch table is tested first, so no message about rights appears when there is
        // nothing to act on.
        return !m.isEmpty() && CheckStateRight(action);
    default:
        return MasterDataCanDoAction(action);
    }
}

void DiscountBatchEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    // Entering or leaving StNew changes the range without any scrolling, so the table hooks alone
    // would miss it.
    syncDetails();
    RequestFocusFor(state, acck1::kCk1No, acck1::kRec1Da);
}

void DiscountBatchEntryController::WriteRecord(int kind)
{
    // Asked again in the delete's turn: a note another workstation added
    // since the question is not left without its batch.
    if (kind == WkDelete) {
        // The master still stands on the batch to be deleted, as the base class has not written
        // yet. Throwing here keeps the base write from running.
        const QString refusal = batchDeleteRefusal(CurrentBatch());
        if (!refusal.isEmpty())
            throw EAppErr(refusal);
    }
    PickingEntryController::WriteRecord(kind);
}

void DiscountBatchEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == acck1::kCk1No) {
        RequireEntered(name, QStringLiteral("作业编号"), text);
        // The number is compared in the same right-trimmed form in which it is stored on the next
        // line.
        RequireKeyFree(name, QStringLiteral("作业编号"), TrimRight(text));
        field.setValue(TrimRight(text));
    } else if (name == acck1::kRec1Da || name == acck1::kRec2Da) {
        // The focus moves first, so that a message about the date finds the cursor on the field it
        // concerns.
        if (view())
            view()->focusDataEdit(name);
        SetYearDateText(field, text, field.displayLabel(), true);
    } else if (name == acck1::kSbjNo) {
        // The bank account goes through the shared account check instead of the plain field
        // handling.
        SetLeafAccountText(field, text);
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest DiscountBatchEntryController::FindRequest()
{
    return MasterLookup(acck1::kTable, acck1::kCk1No, QStringList{acck1::kCk1No, acck1::kRec1Da}.join(QLatin1Char(';')),
                        QStringLiteral("作业编号;申请贴现日"), QStringLiteral("挑选票据贴现"), QStringLiteral("作业编号"));
}

int DiscountBatchEntryController::Transfer()
{
    if (!CanRunAction(ActDiscountTransfer))
        return -1;
    // The count from the transfer is passed on unchanged; -1 is what the caller gets when the
    // action was not allowed.
    int n = -1;
    try {
        n = TransferDiscountToVouchers(CurrentBatch());
    } catch (...) {
        // A failed transfer is followed by the same reread as a successful one, so the screen
        // shows what the tables hold and not what was there before.
        MasterDataSet()->refresh();
        RefreshDetails();
        throw;
    }
    MasterDataSet()->refresh();
    RefreshDetails();
    return n;
}

bool DiscountBatchEntryController::Renumber(const QString& newNumber)
{
    const QString old = CurrentBatch();
    const QString now = TrimRight(newNumber);
    // Without a current batch, with a blank number or with an unchanged one, nothing is written
    // and the tables are not reread.
    if (old.isEmpty() || now.trimmed().isEmpty() || now == old)
        return false;
    Table& m = *MasterDataSet();
    try {
        ChangeDiscountBatchNumber(old, now);
    } catch (...) {
        // Where the batches now stand, before the refusal is told.
        m.refresh();
        RefreshDetails();
        throw;
    }
    m.refresh();
    // The row is known by its new number now, so it has to be found again before the details are
    // ranged to it.
    m.locate(acck1::kCk1No, now);
    RefreshDetails();
    return true;
}

// ---------------------------------------------------------------- notes and repayments

DiscountDetailEntryController::DiscountDetailEntryController(bool repayments, const QString& batchNo, QObject* parent)
    : PickingEntryController(parent), m_repayments(repayments), m_batch(batchNo)
{
    auto t = MakeDiscountDetailTable(repayments);
    // The hook takes its own copy of the batch number and so does not depend on the controller's
    // members.
    const QString batch = m_batch;
    // The range is set before each opening, so the table does not first come up with the rows of
    // other batches.
    t->beforeOpen.add([batch](Table& d) { d.setRange({batch}, {batch}); });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("%1 --- %2").arg(m_batch.trimmed(), repayments ? QStringLiteral("还款作业") : QStringLiteral("贴现支票")));
    SetTextFieldList = repayments ? acck3::kRetDa : acck2::kTicket;
    // A fresh row gets its batch at once. A copied row is left as it was copied, and WriteRecord
    // sets its batch when it is appended.
    Buffer().onNewRecord.add([this](Table& b) {
        if (!m_copying)
            b.setValue(batchField(m_repayments), m_batch);
    });
}

bool DiscountDetailEntryController::CanDoAction(int action)
{
    if (action == ActSave) {
        const QString name = m_repayments ? acck3::kRetDa : acck2::kTicket;
        Field f = Buffer().field(name);
        if (view())
            view()->focusDataEdit(name);
        // The repayment date goes through as displayed text because SetFieldText parses text; a
        // ticket goes through right-trimmed. For a note this also copies the amount and due date
        // afresh.
        SetFieldText(f, m_repayments ? f.displayText() : TrimRight(f.asString()));
        return true;
    }
    return MasterDataCanDoAction(action);
}

void DiscountDetailEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    const QString first = m_repayments ? acck3::kRetDa : acck2::kTicket;
    RequestFocusFor(state, first, first);
}

void DiscountDetailEntryController::WriteRecord(int kind)
{
    // The item number is taken at the moment of writing, not when the row is started, so rows
    // added in the meantime are counted. An edited row keeps its batch and item.
    if (kind == WkAppend) {
        Table& b = Buffer();
        // The buffer may have left its editing state by now, and values can be set only within
        // one.
        if (!b.isEditing())
            b.edit();
        b.setValue(batchField(m_repayments), m_batch);
        b.setValue(itemField(m_repayments),
                   NextGroupItem(MasterDataSet()->tableName(), batchField(m_repayments), m_batch));
    }
    PickingEntryController::WriteRecord(kind);
}

QList<ShownParent> DiscountDetailEntryController::ShownParents(int kind)
{
    // The batch itself is a parent of both kinds of row, so it has to be there still when the row
    // is written.
    QList<ShownParent> parents{{StoredDiscountBatch(m_batch), {}}};
    if (m_repayments)
        return parents;
    // A note taken (or taken anew) as it was shown when typed: still neither
    // voided nor handed on, with the amount and due date the row copies.
    // The row holds the note's number as the note stores it.
    Table& b = Buffer();
    // An edit that keeps its ticket, say a changed remark or amount, asks for the batch alone. A
    // new row or another ticket adds the note with the values it must still have.
    const QString ticket = b.field(acck2::kTicket).asString();
    if (kind == WkEdit && ticket == ReadRow().value(acck2::kTicket).toString())
        return parents;
    const NoteTables& k = NoteTables::of(NoteSide::Receivable);
    parents.append({StoredNote(k, ticket),
                    {{ckrec::kDelFlag, false, QStringLiteral("作废状态")},
                     {ckrec::kStatus, 0, QStringLiteral("票据状态")},
                     {ckrec::kTicAmt, b.field(acck2::kTicAmt).value(), QStringLiteral("票面金额")},
                     {ckrec::kDueDa, b.field(acck2::kDueDa).value(), QStringLiteral("票到期日")}}});
    return parents;
}

void DiscountDetailEntryController::takeNote(Field& field, const QString& ticket)
{
    const auto db = DataDatabase().get();
    // The ticket must be the number exactly as the receivables hold it, since row 0 is read
    // straight away. The checks below come before the row is touched, so a refused note changes
    // nothing here.
    const ResultSet rs = Query(db, ckrec::kTable).where(Cond::eq(ckrec::kTicket, ticket)).exec();
    const auto v = [&](const QString& f) { return rs.value(0, f); };
    if (v(ckrec::kDelFlag).toBool())
        ErrorFocus(acck2::kTicket, QStringLiteral("错误：票据 %1 已作废，不能贴现!").arg(ticket.trimmed()));
    if (v(ckrec::kStatus).toInt() != 0)
        ErrorFocus(acck2::kTicket, QStringLiteral("错误：票据 %1 不是未兑票据，不能贴现!").arg(ticket.trimmed()));
    Table& b = *field.table();
    Cond elsewhere = Cond::eq(acck2::kTicket, ticket);
    // An edited row must not count as its own duplicate. Editing item 2 of a batch leaves out that
    // one row, but the same ticket under item 3 of the batch is still refused.
    if (State() == StEdit && MasterDataSet()->hasRecord())
        elsewhere &= !(Cond::eq(acck2::kCk1No, m_batch)
                       && Cond::eq(acck2::kItem, MasterDataSet()->field(acck2::kItem).value()));
    const QVariant other = Query(db, acck2::kTable).select({acck2::kCk1No}).where(elsewhere).scalar();
    if (other.isValid())
        ErrorFocus(acck2::kTicket,
                   QStringLiteral("错误：票据 %1 已在贴现作业 %2 中!").arg(ticket.trimmed(), other.toString().trimmed()));
    field.setValue(ticket);
    // Amount and due date are copied into the detail row; ShownParents later compares these copies
    // with the note.
    b.setValue(acck2::kTicAmt, v(ckrec::kTicAmt));
    b.setValue(acck2::kDueDa, v(ckrec::kDueDa));
}

LookupRequest DiscountDetailEntryController::noteRequest(const QString& ticket) const
{
    LookupRequest r;
    r.tableName = ckrec::kTable;
    r.keyField = ckrec::kTicket;
    r.columns = QStringList{ckrec::kTicket, ckrec::kTicAmt, ckrec::kDueDa}.join(QLatin1Char(';'));
    r.captions = QStringLiteral("支票号码;票面金额;到期日");
    r.title = QStringLiteral("挑选贴现支票");
    r.label = QStringLiteral("支票号码");
    r.text = ticket;
    // The list is not narrowed to notes that can be discounted, so whatever is picked still has to
    // pass takeNote.
    r.always = true;
    return r;
}

bool DiscountDetailEntryController::PickNote()
{
    // Repayments have no ticket field, and a choice can be stored only while a row is being
    // edited.
    if (m_repayments || !IsEditing())
        return false;
    Field f = Buffer().field(acck2::kTicket);
    const std::optional<QString> picked = Pick(noteRequest(TrimRight(f.asString())));
    if (!picked || picked->trimmed().isEmpty())
        return false;
    takeNote(f, *picked);
    return true;
}

void DiscountDetailEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (!m_repayments && name == acck2::kTicket) {
        const QString ticket = TrimRight(text);
        RequireEntered(name, QStringLiteral("支票号码"), ticket);
        // The row names the note by its number as stored.
        const QString stored = StoredKeyOf(text, ckrec::kTable, ckrec::kTicket, DataDatabase().get());
        // A number the receivables know is taken in its stored form, without opening the list.
        if (!stored.isEmpty()) {
            takeNote(field, stored);
            return;
        }
        // The typed number stands in the field while the list is open and is replaced by the
        // chosen one in takeNote.
        field.setValue(ticket);
        const std::optional<QString> picked = Pick(noteRequest(ticket));
        // Abort must not return, since the choice is dereferenced below.
        if (!picked || picked->trimmed().isEmpty() || *picked == ticket)
            Abort();
        takeNote(field, *picked);
        return;
    }
    if (m_repayments && name == acck3::kRetDa) {
        // A repayment may stay undated, unlike the two batch dates: blank text clears the field.
        SetYearDateText(field, text, QStringLiteral("还 款 日"), false);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

} // namespace qw
