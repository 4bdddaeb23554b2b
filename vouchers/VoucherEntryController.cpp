/*
 * Runs the entry of a voucher from its first proposed date and number to the write through
 * VoucherWriter. A voucher is held in three buffers, the header, its lines and the user items of
 * the lines, and a line finds its items by the key from LineItemKey. Typed and picked values go
 * into the buffers and the running totals, CanDoAction checks them before an action starts, and
 * WriteRecord composes them into one VoucherData. StartNewLines or StartEditLines must have opened
 * the items buffer before line items can be edited. Account properties are cached in m_accounts,
 * which is emptied when a voucher is started and when the year changes.
 */
#include "vouchers/VoucherEntryController.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/session/CompanyYear.h"
#include "frame/data/Database.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/session/Numbering.h"
#include "frame/shell/PickSearch.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/session/Rights.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/VoucherSave.h"
#include "vouchers/ledger/VoucherPolicy.h"

#include <cmath>

namespace qw {

namespace {

// Field with the stamp given by nextLineStamp, which ties user items to a line that has no item
// number yet.
const QString kLineStamp = QStringLiteral("JRMAITEM");
const QString kVoucherEntryCaption = QStringLiteral("凭证作业");
// The right is asked for together with a position: in CanDoAction 1 stands for new, 2 for edit, 3
// for delete, 4 for find and 5 for preview.
const QString kRight = QStringLiteral("001");

// Blanks around the name and upper or lower case do not count, so "admin " and "ADMIN" are the
// same user.
bool sameUser(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// A role of the accounting parameters, an asset class or a control account
// gives the line a control description.
bool HasControlRole(const QString& account) { return LineRoleOf(account) >= 0; }

// Walks the rows of the line buffer in order, deleted ones included, and puts
// filter, position and scroll hooks back afterwards.
class LineWalk {
public:
    LineWalk(Table& t, bool withDeleted) : m_t(t), m_filter(t.filterCond()), m_with(withDeleted)
    {
        m_t.disableControls();
        // The scroll hook is set aside so that stepping through the rows does not set off what
        // normally follows a change of line.
        m_scroll = m_t.afterScroll;
        m_t.afterScroll.clear();
        // The mark is taken while the filter still stands, so it names the row that was current
        // before the walk.
        m_mark = m_t.bookmark();
        if (m_with)
            m_t.clearFilter();
    }
    ~LineWalk()
    {
        // A destructor must not throw, so a failed restore falls back to the first row, and a
        // failure of that is swallowed as well.
        try {
            if (m_t.isOpen()) {
                if (m_with)
                    m_t.setFilter(m_filter);
                // The position comes after the filter, because it has to be valid among the rows
                // that the filter shows.
                if (m_mark.valid())
                    m_t.gotoBookmark(m_mark);
            }
        } catch (...) {
            try {
                m_t.first();
            } catch (...) {
            }
        }
        // Outside the try block on purpose: the hook comes back and disableControls gets its
        // counterpart even when the position could not be restored.
        m_t.afterScroll = m_scroll;
        m_t.enableControls();
    }

private:
    // Held by reference, so the table must outlive the walk.
    Table& m_t;
    Cond m_filter;
    // True lifts the filter for the walk, false leaves it in place so that hidden rows are passed
    // over.
    bool m_with;
    Hook<Table&> m_scroll;
    Table::Bookmark m_mark;
};

} // namespace

VoucherEntryController::VoucherEntryController(bool modal, QObject* parent) : LineEntryController(parent)
{
    Modal = modal;
    const auto db = DataDatabase().get();
    auto headers = std::make_unique<Table>(db, acjrn::kTable);
    auto lines = std::make_unique<Table>(db, acjrm::kTable);
    auto headerDisplay = [](Table& t) {
        t.field(acjrn::kPieces).props().displayFormat = QStringLiteral("0");
        SetDateFieldFormat(t.field(acjrn::kJrnDa));
        SetDateFieldFormat(t.field(acjrn::kCreDa));
        SetKindDisplay(t);
    };
    // The calculated fields are added once, while the display settings hang on afterOpen and are
    // applied anew whenever the table opens.
    SetHeaderAndLines(std::move(headers), std::move(lines), headerDisplay, [this](Table& t) {
        addDisplayFields(t);
        t.afterOpen.add([this](Table& t) { setLineDisplay(t); });
    });
    SetBaseCaption(kVoucherEntryCaption);
    RightCode = kRight;
    SetTextFieldList = QStringList{acjrn::kJrnDa, acjrn::kCreDa}.join(QLatin1Char(';'));
    DetailSetTextFieldList = QStringList{acjrm::kSbjNo, acjrm::kDepNo, acjrm::kDspName, acjrm::kPrjNo, acjrm::kJramt,
                                         acjrm::kForAmt, acjrm::kRate}
                                 .join(QLatin1Char(';'));

    HookLineBuffer(false);

    // A new voucher proposes the date of the voucher shown before and that day's next number.
    Buffer().onNewRecord.add([this](Table& t) {
        if (m_copying)
            return;
        Table& h = Headers();
        QDate d = h.hasRecord() ? h.field(acjrn::kJrnDa).asDate() : QDate();
        // With a current year of 2024, a shown voucher of 2024-05-10 proposes that day again; a
        // voucher of 2023-05-10, or none at all, proposes 2024-12-31. The proposal therefore lies
        // in the current year, as SetFieldText demands of a typed date.
        if (!d.isValid() || d.year() != CurrentYear)
            d = QDate(CurrentYear, 12, 31);
        t.setValue(acjrm::kJrnDa, d);
        // Must follow the date, since the number is made for that day.
        proposeNumber(d);
    });

    // Starts with neither database nor name; openItemsBuffer sets it up through CopyToWorkTable
    // for the voucher being entered.
    m_items = std::make_unique<Table>(nullptr, QString());
    m_storedItems = std::make_unique<Table>(db, acjrma::kTable);
}

VoucherEntryController::~VoucherEntryController()
{
    // The line hooks go first, so that closing the tables cannot call back into a half-destroyed
    // controller. The Destroy below is this class's own version, since derived parts are already
    // gone by now, and an exception leaving a destructor would end the program.
    UnhookLineBuffer();
    try {
        Destroy();
    } catch (...) {
    }
}

void VoucherEntryController::addDisplayFields(Table& t)
{
    // The four calculated fields all go through AccountInfo, so showing many lines of one account
    // costs a single query.
    t.addCalcField({kSbjName, FieldType::String, 24},
                   [this](Table& r) { return AccountInfo(r.field(acjrm::kSbjNo).asString()).name; });
    t.addCalcField({QStringLiteral("upIS_FOR"), FieldType::Boolean},
                   [this](Table& r) { return AccountInfo(r.field(acjrm::kSbjNo).asString()).foreign; });
    t.addCalcField({QStringLiteral("upDOL_NO"), FieldType::String, 3},
                   [this](Table& r) { return AccountInfo(r.field(acjrm::kSbjNo).asString()).currency; });
    t.addCalcField({QStringLiteral("upIS_DEF"), FieldType::Boolean},
                   [this](Table& r) { return AccountInfo(r.field(acjrm::kSbjNo).asString()).userItems; });
}

void VoucherEntryController::setLineDisplay(Table& t)
{
    SetLineLabels(t);
    SetDateFieldFormat(t.field(acjrm::kJrnDa));
    t.field(acjrm::kJramt).props().getText = [](const Field& f) {
        // A null amount stays blank, while a stored zero is passed to FormatAmount.
        return f.isNull() ? QString() : FormatAmount(AmountDecimals, true, false, f.asFloat());
    };
    // Rate and foreign amount only on lines of foreign accounts; the rate behind its currency.
    t.field(acjrm::kForAmt).props().getText = [this](const Field& f) {
        Table& r = *f.table();
        if (!AccountInfo(r.field(acjrm::kSbjNo).asString()).foreign)
            return QString();
        return FormatAmount(2, true, false, f.asFloat());
    };
    t.field(acjrm::kRate).props().getText = [this](const Field& f) {
        Table& r = *f.table();
        const VoucherAccountInfo info = AccountInfo(r.field(acjrm::kSbjNo).asString());
        if (!info.foreign)
            return QString();
        // Three columns for the currency and ten for the rate keep the figures aligned: USD with a
        // rate formatted as 7.1000 gives USD, four blanks and 7.1000.
        return DbcsPadRight(info.currency, 3) + PadLeft(FormatAmount(RateDecimals, true, false, f.asFloat()), 10);
    };
}

VoucherAccountInfo VoucherEntryController::AccountInfo(const QString& accountIn)
{
    // Answers from m_accounts under the trimmed number and queries the account table at the first
    // request. A number that does not exist is remembered too, with found left false, so it is not
    // queried again. Changes to an account become visible here after the cache has been cleared,
    // which Create, StartNewLines, StartEditLines and a change of year do. A blank number gives
    // the defaults without a query.
    const QString account = accountIn.trimmed();
    if (account.isEmpty())
        return {};
    const auto it = m_accounts.constFind(account);
    if (it != m_accounts.constEnd())
        return *it;
    VoucherAccountInfo info;
    const ResultSet rs = Query(Headers().databasePtr(), acsbj::kTable)
                             .select({acsbj::kSbjName, acsbj::kIsFor, acsbj::kDolNo,
                                      acsbj::kIsDef, acsbj::kIsDebit})
                             .where(Cond::eq(acsbj::kSbjNo, account))
                             .exec();
    if (!rs.isEmpty()) {
        info.found = true;
        info.name = rs.text(0, acsbj::kSbjName);
        info.currency = rs.text(0, acsbj::kDolNo).trimmed();
        // An account marked as foreign but without a currency counts as a home-currency account,
        // so its lines show neither rate nor foreign amount.
        info.foreign = rs.value(0, acsbj::kIsFor).toBool() && !info.currency.isEmpty();
        info.userItems = rs.value(0, acsbj::kIsDef).toBool();
        info.debitSide = rs.value(0, acsbj::kIsDebit).toBool();
    }
    m_accounts.insert(account, info);
    return info;
}

// ---------------------------------------------------------------- life cycle

void VoucherEntryController::Create()
{
    LineEntryController::Create();
    // Each voucher window reads the role accounts afresh.
    DiscardParamAccounts();
    m_accounts.clear();
    // Read once for the life of the window; CanDoAction uses it to keep users from changing each
    // other's vouchers. An empty parameter table gives false.
    m_modOn = Query(DataDatabase().get(), accpar::kTable).select({accpar::kModOn}).limit(1).scalar().toBool();
    // Opened by the counted call and closed by its counted partner in Destroy; the two must stay
    // paired.
    if (!m_storedItems->isOpen())
        OpenDataSetCounted(*m_storedItems);
    ShowForeignColumns(false);
    ShowVoucherCounts();
    ShowVoucherTotals();
}

void VoucherEntryController::Destroy()
{
    // A failure while closing the items must not keep the base class from its own clean-up. The
    // isOpen checks let a second call, such as the one from the destructor, pass over what is
    // already closed.
    try {
        if (m_items->isOpen())
            m_items->close();
        if (m_storedItems->isOpen())
            CloseDataSetCounted(*m_storedItems);
    } catch (...) {
    }
    LineEntryController::Destroy();
}

void VoucherEntryController::InitNewLine(Table& t)
{
    // The line starts with the header's date. If that date changes later, SyncLineAccountAndDate
    // brings the lines into step before the save.
    t.setValue(acjrm::kJrnDa, Buffer().isOpen() ? Buffer().value(acjrn::kJrnDa) : QVariant());
    t.setValue(kLineStamp, nextLineStamp());
}

double VoucherEntryController::nextLineStamp()
{
    // The millisecond counter, but never twice the same within the window.
    double s = double(TickCountMs());
    // Two lines added in the same millisecond at 5000 get 5000 and 5001. If the counter then falls
    // back to 10, the next line gets 5002, so the stamps keep rising and stay usable as keys.
    if (s <= m_lastStamp)
        s = m_lastStamp + 1;
    m_lastStamp = s;
    return s;
}

void VoucherEntryController::proposeNumber(const QDate& date)
{
    int seq = 1;
    // The number and its sequence come from one call and are stored together, so that they do not
    // drift apart. It remains a proposal: saveNew may store the voucher under another number,
    // which WriteRecord notes.
    const QString no = NextVoucherNo(&Headers(), acjrn::kJrnNo, 1, date, &seq);
    Buffer().setValue(acjrn::kJrnNo, no);
    Buffer().setValue(acjrn::kMonNo, seq);
}

void VoucherEntryController::StateChanged(int state)
{
    // Linked subledger entries are deleted here, once the window is back in browse state, and not
    // in WriteRecord. A write that fails can thus still drop the request in
    // RestoreAfterFailedWrite.
    LineEntryController::StateChanged(state);
    if (state == StBrowse && m_deleted) {
        // Flag and lines are taken out of the members before the call, so that another state
        // change or an exception during it cannot start the same deletion twice.
        m_deleted = false;
        const std::vector<VoucherLineSummary> lines = std::move(m_deletedLines);
        m_deletedLines.clear();
        if (!lines.empty())
            DeleteLinkedSubledger(lines);
    }
}

void VoucherEntryController::StartNewLines()
{
    // Emptied so that accounts changed since the last voucher are read afresh.
    m_accounts.clear();
    SetTotals(0, 0);
    m_lineCount = 0;
    Q_EMIT lineCountChanged(0);
    // Opened without rows, because a new voucher has no stored items.
    openItemsBuffer(false);
    Lines().append();
}

void VoucherEntryController::StartEditLines()
{
    m_accounts.clear();
    openItemsBuffer(true);
    // Keeps the items as they were read, before a dialog can change them. voucherAsRead later
    // compares against these rows, so they must be taken right after the buffer is filled.
    m_readItems.clear();
    const ResultSet rs = Query(m_items->databasePtr(), m_items->tableName()).exec();
    for (int i = 0; i < rs.size(); ++i)
        m_readItems << rs.rowMap(i);
}

void VoucherEntryController::openItemsBuffer(bool fill)
{
    Table& src = *m_storedItems;
    if (!src.isOpen())
        OpenDataSetCounted(src);
    const QString name = BufferNameFor(acjrma::kTable);
    if (fill) {
        const QString no = Headers().field(acjrn::kJrnNo).asString();
        // The range limits the copy to the rows of the shown voucher. It has to be lifted again on
        // success and on failure alike, because ShowStoredLineItems searches the same table for
        // other vouchers.
        src.setRange({no}, {no});
        try {
            CopyToWorkTable(src, *m_items, 2, name);
        } catch (...) {
            src.cancelRange();
            throw;
        }
        src.cancelRange();
    } else {
        CopyToWorkTable(src, *m_items, 0, name);
    }
    // LocateLineItems and EditLineItems do nothing while this buffer is closed, so it must be open
    // when entry begins.
    if (!m_items->isOpen())
        m_items->open();
}

void VoucherEntryController::CancelEdit()
{
    LineEntryController::CancelEdit();
    // After the base class has ended the edit, the items are dropped with it; the closed buffer
    // keeps items of this voucher from being found under another one.
    if (m_items->isOpen()) {
        m_items->cancel();
        m_items->close();
    }
}

void VoucherEntryController::RestoreAfterFailedWrite(int kind)
{
    // The voucher still exists after a failed write, so the noted deletion must be forgotten.
    // Otherwise the next return to browse state would delete its linked subledger entries.
    m_deleted = false;
    m_deletedLines.clear();
    m_proposedNumber.clear();
    // The items buffer went back with the work folder as well.
    if (m_items->isOpen()) {
        // An open edit is given up first, so that the refresh reads the restored rows and not a
        // half-typed one.
        if (m_items->isEditing())
            m_items->cancel();
        m_items->refresh();
    }
    LineEntryController::RestoreAfterFailedWrite(kind);
}

// ---------------------------------------------------------------- totals and counts

void VoucherEntryController::ShowVoucherTotals() { SumShownLines(); }

void VoucherEntryController::ShowVoucherCounts() { CountStoredRows(); }

// ---------------------------------------------------------------- action guards

bool VoucherEntryController::CanDoAction(int action)
{
    // A missing right answers false, while the other refusals are raised by ShowMsg with kind 1.
    // The code relies on that call not returning: ActEdit reads the header fields straight after
    // it without testing shown again.
    Table& h = Headers();
    const bool shown = h.isOpen() && h.hasRecord();
    auto right = [](int position) { return CheckRight(CurrentUserName, kRight, position); };
    // VoucherRefusal judges by the header's kClsfld value and the kind of change; an empty text
    // means that the change is allowed.
    auto refuseApproved = [&](VoucherAlteration a) {
        const QString refusal = VoucherRefusal(a, h.field(acjrn::kClsfld).value());
        if (!refusal.isEmpty())
            ShowMsg(refusal, 1);
    };
    // Applies when m_modOn is set: the voucher's own user and ADMIN may go on, other users are
    // stopped.
    auto othersVoucher = [&] {
        if (m_modOn && !sameUser(h.field(acjrn::kUsername).asString(), CurrentUserName)
            && !sameUser(CurrentUserName, QStringLiteral("ADMIN")))
            ShowMsg(QStringLiteral("错误: 不能修改他人输入凭证!"), 1);
    };
    switch (action) {
    case ActDelete:
        if (!right(3))
            return false;
        // The checks are handed over as a callback that returns an empty text, because each of
        // them refuses by its own call and not through the returned text.
        return ConfirmDelete(
            [&] {
                othersVoucher();
                refuseApproved(VoucherAlteration::Delete);
                CheckClosingDate(h.field(acjrn::kJrnDa).asDate());
                return QString();
            },
            1, kVoucherEntryCaption);
    case ActEdit:
        if (!right(2))
            return false;
        if (!shown)
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        othersVoucher();
        CheckClosingDate(h.field(acjrn::kJrnDa).asDate());
        refuseApproved(VoucherAlteration::Change);
        return true;
    case ActNew:
        return right(1);
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        // An untouched last line is dropped and a half-entered one posted before the totals are
        // formed, so that the balance is judged on the lines that will be saved.
        AbandonUntouchedLine();
        if (Lines().isOpen() && Lines().isEditing())
            Lines().post();
        // Brings m_debit and m_credit up to date for the test that follows; the running totals
        // kept during typing are not relied on here.
        ShowVoucherTotals();
        if (!TotalsBalance(m_debit, m_credit))
            RefuseUnbalanced();
        if (!SyncLineAccountAndDate())
            return false;
        Field date = Buffer().field(acjrn::kJrnDa);
        // The focus moves to the date first, so that a refusal leaves the user in the cell to be
        // corrected.
        if (view())
            view()->focusDataEdit(acjrn::kJrnDa);
        // The date is entered once more as if typed, which repeats the year and closing checks for
        // a date the user never touched. An unchanged date keeps its number, since SetFieldText
        // proposes a new one just when the date differs.
        SetFieldText(date, FormatDateText(true, date.asDate()));
        return true;
    }
    case ActPreview:
        return shown && right(5);
    case ActFind:
        return shown && right(4);
    case ActStatusSwitch:
        return shown && right(6);
    case ActSecondBook:
        return shown && right(7);
    default:
        return true;
    }
}

QString VoucherEntryController::UnbalancedText()
{
    return QStringLiteral("借贷不平衡，无法存挡  ");
}

void VoucherEntryController::RefuseUnbalanced()
{
    ShowMsg(UnbalancedText(), 1);
}

bool VoucherEntryController::SyncLineAccountAndDate()
{
    // Last check of the lines before a save: there must be at least one, with usable accounts, and
    // their main account and date must agree with the account and the header. Closed lines answer
    // false; the other failures are raised as messages.
    Table& l = Lines();
    if (!l.isOpen())
        return false;
    const QDate date = Buffer().field(acjrn::kJrnDa).asDate();
    int count = 0;
    // Collected here and shown after the inner block, so that the walk has put position, hook and
    // controls back before the message interrupts the method.
    QString refusal;
    {
        // The filter stays on, so a deleted line with a blank account does not block the save.
        LineWalk walk(l, false);
        for (l.first(); !l.eof() && l.hasRecord(); l.next()) {
            ++count;
            const QString account = l.field(acjrm::kSbjNo).asString().trimmed();
            if (account.isEmpty()) {
                refusal = QStringLiteral("会计科目不得为空");
                break;
            }
            // A line whose account holds no totals would be saved without posting.
            refusal = AccountRefusal(account);
            if (!refusal.isEmpty())
                break;
            // Lines that already agree are not edited. With a main account length of 4, a line on
            // 1101001 must carry 1101; if it carries 1102 or an older date, both fields are
            // rewritten.
            if (l.field(acjrm::kSbj4No).asString() != account.left(kMainAccountLength) || l.field(acjrm::kJrnDa).asDate() != date) {
                l.edit();
                l.setValue(acjrm::kSbj4No, account.left(kMainAccountLength));
                l.setValue(acjrm::kJrnDa, date);
                l.post();
            }
        }
    }
    if (!refusal.isEmpty())
        ShowMsg(refusal, 1);
    if (count == 0)
        ShowMsg(QStringLiteral("凭证尚无分录，无法存挡  "), 1);
    return true;
}

// ---------------------------------------------------------------- header

void VoucherEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(acjrn::kJrnDa, Qt::CaseInsensitive) != 0) {
        EntryController::SetFieldText(field, text);
        return;
    }
    // Kept for two uses: a refused date is replaced by it, and at the end it shows whether the
    // date really changed.
    const QVariant old = field.value();
    auto refuse = [&](const QString& message) {
        // The old date goes back before the message, because ShowMsg with kind 1 is relied on not
        // to return.
        field.setValue(old);
        if (view())
            view()->focusDataEdit(acjrn::kJrnDa);
        ShowMsg(message, 1);
    };
    try {
        DateFieldSetText(field, text);
    } catch (const EAppErr& e) {
        refuse(e.message());
    }
    const QDate d = field.asDate();
    if (!d.isValid())
        refuse(QStringLiteral("%1 必须输入!").arg(QStringLiteral("凭证日期")));
    if (d.year() != CurrentYear)
        refuse(QStringLiteral("非法日期，当前会计年度为 %1").arg(CalendarYear(CurrentYear)));
    // The closing day itself is closed: with a closing date of 2024-03-31, that day is refused and
    // 2024-04-01 accepted. The old date is put back first, since the refusal comes from
    // CheckClosingDate.
    if (ClosingDate.isValid() && d <= ClosingDate) {
        field.setValue(old);
        CheckClosingDate(d);
    }
    // A stored voucher keeps its number when its date changes; a new one gets the next number of
    // the new day.
    if (State() == StNew && d != old.toDate())
        proposeNumber(d);
}

// ---------------------------------------------------------------- lines

void VoucherEntryController::SetDetailFieldText(Field& field, const QString& text)
{
    LineEntryController::SetDetailFieldText(field, text);
    // Changing a cell of a foreign-account line shows the foreign columns.
    if (!m_foreign && AccountInfo(Lines().field(acjrm::kSbjNo).asString()).foreign)
        ShowForeignColumns(true);
}

void VoucherEntryController::SetLineAccount(Field& field, const QString& account)
{
    // Account and main account are written together, so that kSbj4No remains the leading part of
    // kSbjNo. Putting an old account back goes through here for the same reason.
    field.setValue(account);
    field.table()->setValue(acjrm::kSbj4No, account.left(kMainAccountLength));
}

bool VoucherEntryController::TakeTypedAccount(Field& field, const QString& text)
{
    // A typed text that can be completed to an account is taken at once; otherwise the picker
    // decides. False means that nothing was chosen, and the field then holds the raw text, so the
    // caller has to put the old account back.
    const QString typed = AccountNoFromText(text);
    QString account = typed;
    if (!typed.isEmpty() && CompleteAccountNo(account)) {
        SetLineAccount(field, account);
        return true;
    }
    field.setValue(typed);
    return PickLineField(acjrm::kSbjNo);
}

void VoucherEntryController::RefuseUnusableAccount(Field& field, const QString& old)
{
    // Restores the old account and asks for the focus before the message, since nothing after the
    // message is expected to run. TypeAccount thus reaches AfterAccountTaken with a usable
    // account.
    const QString refusal = AccountRefusal(field.asString());
    if (refusal.isEmpty())
        return;
    SetLineAccount(field, old);
    RequestFocus(acjrm::kSbjNo);
    ShowMsg(refusal, 1);
}

void VoucherEntryController::TypeAccount(Field& field, const QString& text)
{
    // Must be read before TakeTypedAccount, which overwrites the field even when no account is
    // found.
    const QString old = field.asString();
    if (!TakeTypedAccount(field, text)) {
        // Neither unique nor picked: the old account stays, and the cell
        // keeps the focus for another try.
        SetLineAccount(field, old);
        RequestFocus(acjrm::kSbjNo);
        return;
    }
    RefuseUnusableAccount(field, old);
    AfterAccountTaken();
}

void VoucherEntryController::AfterAccountTaken()
{
    // Switches the foreign columns on but not off, since other lines of the voucher may still need
    // them. LeaveCell calls this too, because an account picked there does not pass through
    // TypeAccount.
    const VoucherAccountInfo info = AccountInfo(Lines().field(acjrm::kSbjNo).asString());
    if (info.foreign)
        ShowForeignColumns(true);
    if (info.userItems)
        Q_EMIT lineItemsRequested();
}

void VoucherEntryController::TypeDescription(Field& field, const QString& text)
{
    // The builder receives the description before the change as well as the new one, so the old
    // text is read before assignText replaces it.
    const QString previous = field.asString();
    field.assignText(text);
    QString d = field.asString();
    RunControlDsp(d, previous);
    if (d != field.asString())
        field.setValue(d);
}

void VoucherEntryController::TypeAmount(Field& field, const QString& text)
{
    Table& l = *field.table();
    // The new amount goes into the running totals, the line and the foreign amount, and then the
    // limits are checked on the finished line.
    const double amount = TypedNumber(field, text);
    AdjustRunningTotals(amount, false);
    field.setValue(amount);
    SetForeignFromAmount(l, amount);
    if (CheckAmountLimits(l)) {
        // On a breach the amount becomes zero in the totals and in the field alike, so that the
        // two still agree when Abort ends the entry.
        AdjustRunningTotals(0, true);
        field.setValue(0.0);
        Abort();
    }
    Q_EMIT totalsChanged(m_debit, m_credit);
}

void VoucherEntryController::TypeForeignAmount(Field& field, const QString& text)
{
    Table& l = *field.table();
    // Amount, rate and foreign amount are kept in step. With an amount of 710 and no rate, typing
    // 100 sets the rate to 7.1. With a rate of 7.1 already there, typing 100 places 710 as the
    // amount. Typing 0 clears the rate, leaves the amount alone and avoids a division by zero.
    const double f = TypedNumber(field, text);
    if (f == 0)
        l.setValue(acjrm::kRate, 0.0);
    else if (l.field(acjrm::kRate).asFloat() == 0)
        l.setValue(acjrm::kRate, RoundAmount(RateDecimals, l.field(acjrm::kJramt).asFloat() / f));
    else
        PlaceLineAmount(RoundAmount(AmountDecimals, l.field(acjrm::kRate).asFloat() * f));
    // Set last, so that the typed figure stands whatever PlaceLineAmount did to this field.
    field.setValue(f);
}

double VoucherEntryController::LineMonthRate()
{
    const QString currency = AccountInfo(Lines().field(acjrm::kSbjNo).asString()).currency;
    // During entry the header's date counts, as the lines may hold an older one until
    // SyncLineAccountAndDate runs.
    const QDate date = Buffer().isOpen() ? Buffer().field(acjrn::kJrnDa).asDate() : Lines().field(acjrm::kJrnDa).asDate();
    return GetMonthRate(currency, date);
}

bool VoucherEntryController::LineUntouched(Table& l)
{
    // Department and rate are not looked at, nor are the date and stamp that InitNewLine fills in,
    // so a line holding nothing but these still counts as untouched.
    return l.field(acjrm::kSbjNo).asString().trimmed().isEmpty() && l.field(acjrm::kJramt).asFloat() == 0
        && l.field(acjrm::kDspName).asString().trimmed().isEmpty() && l.field(acjrm::kRemark).asString().trimmed().isEmpty()
        && l.field(acjrm::kPrjNo).asString().trimmed().isEmpty() && l.field(acjrm::kForAmt).asFloat() == 0;
}

void VoucherEntryController::CheckLineBeforePost(Table& l)
{
    RequireLineAccountAndDepartment(l);
    const QString refusal = AccountRefusal(l.field(acjrm::kSbjNo).asString());
    if (!refusal.isEmpty()) {
        RequestFocus(acjrm::kSbjNo);
        ShowMsg(refusal, 1);
    }
    // SetOpenItemKeys stands first because it also sets keys on the line. Behind the test for a
    // blank description it would be skipped for lines that have one. A result of zero or more
    // marks an account whose line must have a description.
    if (SetOpenItemKeys(l, true) >= 0 && l.field(acjrm::kDspName).asString().trimmed().isEmpty()) {
        RequestFocus(acjrm::kDspName);
        ShowMsg(QStringLiteral("管制科目摘要不得为空"), 1);
    }
}

void VoucherEntryController::PostBuffers()
{
    // The untouched line goes first, so that the base class does not try to post it, and an open
    // row of user items is stored along with the rest.
    AbandonUntouchedLine();
    if (m_items->isOpen() && m_items->isEditing())
        m_items->post();
    LineEntryController::PostBuffers();
}

// ---------------------------------------------------------------- pickers

VoucherPick TablePick(const QString& table, const QString& start)
{
    VoucherPick r;
    r.table = table;
    r.start = start;
    // For a table without a lookup entry, just the table and the start value are filled in.
    if (const PickLookup* lk = FindPickLookup(table)) {
        r.keyField = lk->keyField;
        r.columns = lk->columns;
        r.captions = lk->captions;
        r.title = lk->title;
        r.keyCaption = lk->label;
    }
    return r;
}

PickRequest ToPickRequest(const VoucherPick& v, const std::shared_ptr<Database>& db)
{
    PickRequest r;
    r.database = db;
    r.table = v.table;
    r.keyField = v.keyField;
    r.columns = v.columns;
    r.captions = v.captions;
    r.title = v.title;
    r.keyCaption = v.keyCaption;
    r.start = v.start;
    return r;
}

std::optional<QString> StandardDspOrPick(const std::shared_ptr<Database>& db, const QString& text,
                                         const std::function<std::optional<QString>(const VoucherPick&)>& pick)
{
    Table acdsp(db, acdsp::kTable);
    acdsp.open();
    QString description;
    // A typed code that is found answers at once without a picker; otherwise the picker opens at
    // the typed text.
    if (!text.trimmed().isEmpty() && LookupStandardDsp(acdsp, text.trimmed(), description))
        return description;
    VoucherPick r;
    r.table = acdsp::kTable;
    r.keyField = acdsp::kDspNo;
    r.columns = QStringList{acdsp::kDspNo, acdsp::kDspName}.join(QLatin1Char(';'));
    r.captions = QStringLiteral("代号;摘要内容");
    r.title = QStringLiteral("挑选标准摘要");
    r.keyCaption = QStringLiteral("摘要代号");
    r.start = text.trimmed();
    const std::optional<QString> key = pick(r);
    // No value means that the pick was given up, which differs from a picked code whose
    // description is empty.
    if (!key)
        return std::nullopt;
    // The picker returns the code, so the description is read in a second step. If the row is
    // missing, the result is an empty text.
    return Query(db, acdsp::kTable)
        .select({acdsp::kDspName})
        .where(Cond::eq(acdsp::kDspNo, *key))
        .scalar()
        .toString();
}

std::optional<QString> VoucherEntryController::askPick(const VoucherPick& v)
{
    // The window's own hook comes before the shared one, and with neither set the answer is the
    // same as a cancelled pick.
    if (pickRecord)
        return pickRecord(v);
    if (!Pickers.pickRecord)
        return std::nullopt;
    return Pickers.pickRecord(ToPickRequest(v, Headers().databasePtr()));
}

std::shared_ptr<Database> VoucherEntryController::BookDatabase() { return Headers().databasePtr(); }

std::optional<QString> VoucherEntryController::askRecord(const QString& table, const QString& start)
{
    return askPick(TablePick(table, start));
}

bool VoucherEntryController::RunControlDsp(QString& description, const QString& previous)
{
    ControlDspRequest r;
    // The builder works on the live line and header buffer, not on copies.
    r.line = &Lines();
    r.header = &Buffer();
    r.description = description;
    r.previous = previous;
    r.editable = IsEditing();
    // Extra lines chosen in the builder come back through the virtual AddControlLine, so that a
    // derived window can place the amount in its own way.
    r.addLine = [this](Table& chosen, int append, int mode) { AddControlLine(chosen, append, mode); };
    const bool produced = buildControlDsp ? buildControlDsp(r)
                                          : BuildControlDsp(*r.line, r.description, r.previous, *r.header, r.addLine,
                                                            dialogParent, r.editable);
    // Copied back even when the builder reports false. TypeDescription and EnterDescription ignore
    // the result and use the text alone.
    description = r.description;
    return produced;
}

bool VoucherEntryController::PickLineAccount(Table& l, const QString& start)
{
    std::optional<QString> picked;
    if (pickAccount)
        picked = pickAccount(start);
    else if (Pickers.pickAccount)
        picked = Pickers.pickAccount(start, true);
    // A blank answer counts as a cancelled pick and leaves the line as it was.
    if (!picked || picked->trimmed().isEmpty())
        return false;
    const QString account = picked->trimmed();
    // Checked before the line is written, so that a refused account leaves the old one in place.
    const QString refusal = AccountRefusal(account);
    if (!refusal.isEmpty())
        ShowMsg(refusal, 1);
    l.setValue(acjrm::kSbjNo, account);
    l.setValue(acjrm::kSbj4No, account.left(kMainAccountLength));
    Q_EMIT linesRefreshed();
    return true;
}

bool VoucherEntryController::PickLineDsp(Table& l, const QString& fieldName, const QString& text)
{
    // A role account's description comes from its control-description builder.
    if (fieldName != acjrm::kDspName || !HasControlRole(l.field(acjrm::kSbjNo).asString().trimmed()))
        return LineEntryController::PickLineDsp(l, fieldName, text);
    const QString old = l.field(acjrm::kDspName).asString();
    QString d = text;
    const bool produced = RunControlDsp(d, old);
    // Compared without surrounding blanks, so that padding alone does not rewrite the line.
    if (d.trimmed() != old.trimmed())
        l.setValue(acjrm::kDspName, d);
    return produced;
}

std::optional<QString> VoucherEntryController::ChooseStandardDsp(const QString& text)
{
    if (pickStandardDsp)
        return pickStandardDsp(text);
    return StandardDspOrPick(Headers().databasePtr(), text, [this](const VoucherPick& v) { return askPick(v); });
}

bool VoucherEntryController::LeaveCell(const QString& fieldNameIn)
{
    // The comparisons with the field names below are exact, hence the upper case.
    const QString fieldName = fieldNameIn.toUpper();
    // While a pick is running the cell may be left unchecked; otherwise losing the focus to the
    // picker could open another one.
    if (!IsEditing() || m_picking || !Lines().isOpen())
        return true;
    Table& l = Lines();
    if (fieldName != acjrm::kSbjNo && fieldName != acjrm::kDepNo && fieldName != acjrm::kDspName)
        return true;
    if (!l.field(fieldName).asString().trimmed().isEmpty())
        return true;
    // Nothing typed into a line being added: it is simply left.
    if (l.state() == Table::State::Insert && LineUntouched(l) && fieldName != acjrm::kDepNo)
        return true;
    // A role account's description comes from a builder of its own.
    if (fieldName == acjrm::kDspName && !HasControlRole(l.field(acjrm::kSbjNo).asString().trimmed())
        && NoStandardDescriptions())
        return true;
    // The cell is required and still empty, so the picker opens. This holds for the department
    // even on an untouched new line, which the test above lets pass for account and description.
    const bool picked = PickLineField(fieldName);
    if (picked && fieldName == acjrm::kSbjNo)
        AfterAccountTaken();
    // The content is tested as well as the result, because a builder may report success and yet
    // leave the description empty. False keeps the user in the cell.
    if (!picked || l.field(fieldName).asString().trimmed().isEmpty()) {
        RequestFocus(fieldName);
        return false;
    }
    return true;
}

bool VoucherEntryController::EnterDescription()
{
    // True means that there is nothing to do or that a description is now there; false means that
    // the builder left it empty. Text already present is not rebuilt, and accounts without a
    // control role are passed over.
    if (!IsEditing() || m_picking)
        return true;
    Table& l = Lines();
    if (!l.field(acjrm::kDspName).asString().trimmed().isEmpty())
        return true;
    if (!HasControlRole(l.field(acjrm::kSbjNo).asString().trimmed()))
        return true;
    EditLine();
    QString d = l.field(acjrm::kDspName).asString();
    RunControlDsp(d, l.field(acjrm::kDspName).asString());
    l.setValue(acjrm::kDspName, d);
    return !d.trimmed().isEmpty();
}

// ---------------------------------------------------------------- line tools

void VoucherEntryController::CopyLineDsp(const QString& column)
{
    // A column other than the remark is taken as the description.
    CopyFromLineAbove(column.compare(acjrm::kRemark, Qt::CaseInsensitive) == 0 ? acjrm::kRemark : acjrm::kDspName);
}

// ---------------------------------------------------------------- control lines

void VoucherEntryController::AddControlLine(Table& chosen, int append, int descriptionMode)
{
    EditLine();
    // The qualifier is needed, since the plain name would find this member function and not the
    // free one that does the work.
    qw::AddControlLine(Lines(), chosen, append, descriptionMode, [this](Table& l, double amount, bool appended) {
        // The current line's amount changes the running totals; an appended
        // line counts once it is stored.
        if (!appended)
            AdjustRunningTotals(amount, true);
        l.setValue(acjrm::kJramt, amount);
    });
}

// ---------------------------------------------------------------- line items

double VoucherEntryController::LineItemKey()
{
    Table& l = Lines();
    // A line added in this window with stamp 5000 has the key 5000. A line with stamp 0 and item
    // number 3 has the key 3, which matches the items copied from storage. Reading and writing
    // items must both use this key.
    const double stamp = l.field(kLineStamp).asFloat();
    return stamp != 0 ? stamp : l.field(acjrm::kItem).asFloat();
}

bool VoucherEntryController::LocateLineItems()
{
    if (!m_items->isOpen())
        return false;
    return m_items->locate(acjrm::kItem, LineItemKey());
}

void VoucherEntryController::OpenLineItemsRow()
{
    Table& items = *m_items;
    // Leaves the items row of the current line in edit state, either the one found or a new one
    // with voucher number, key and account filled in. The caller has to post or cancel it.
    if (LocateLineItems()) {
        items.edit();
        return;
    }
    items.append();
    items.setValue(acjrm::kJrnNo, Buffer().value(acjrm::kJrnNo));
    items.setValue(acjrm::kItem, LineItemKey());
    items.setValue(acjrm::kSbjNo, Lines().value(acjrm::kSbjNo));
}

void VoucherEntryController::EditLineItems()
{
    if (!IsEditing() || !m_items->isOpen())
        return;
    Table& l = Lines();
    Table& items = *m_items;
    OpenLineItemsRow();
    // Without a dialog hook the answer is "not confirmed", and the cancel then removes a row that
    // was just appended.
    const bool confirmed = showLineItems && showLineItems(items, true);
    if (!confirmed) {
        items.cancel();
        return;
    }
    // A stored line is rewritten so that its items are saved with it.
    if (l.field(acjrm::kItem).asFloat() != 0) {
        EditLine();
        l.setValue(kRowState, 2);
    }
    items.post();
}

void VoucherEntryController::ShowStoredLineItems()
{
    // During entry the request goes out as a signal, because the current items are in the buffer.
    // When browsing, the row is looked up in the stored table by voucher number and item number.
    if (IsEditing()) {
        Q_EMIT lineItemsRequested();
        return;
    }
    Table& stored = StoredLines();
    if (!stored.isOpen() || !stored.hasRecord() || !AccountInfo(stored.field(acjrm::kSbjNo).asString()).userItems)
        return;
    Table& items = *m_storedItems;
    if (!items.findKey({stored.value(acjrm::kJrnNo), stored.value(acjrm::kItem)}))
        return;
    if (showLineItems)
        showLineItems(items, false);
}

// ---------------------------------------------------------------- common entries

bool VoucherEntryController::LoadCommonEntry()
{
    if (!IsEditing())
        return false;
    const auto db = Headers().databasePtr();
    // The notice of kind 2 is followed by an explicit return, unlike the refusals of kind 1.
    if (!Query(db, acmon::kTable).exists()) {
        ShowMsg(QStringLiteral("尚未建常用分录"), 2);
        return false;
    }
    VoucherPick r;
    r.table = acmon::kTable;
    r.keyField = acmon::kJrnNo;
    r.columns = QStringList{acmon::kJrnNo, acmon::kRemark}.join(QLatin1Char(';'));
    r.captions = QStringLiteral("凭证编号;凭证名称");
    r.title = QStringLiteral("挑选常用凭证");
    r.keyCaption = QStringLiteral("凭证编号");
    const std::optional<QString> picked = askPick(r);
    if (!picked)
        return false;
    const ResultSet head = Query(db, acmon::kTable).where(Cond::eq(acmon::kJrnNo, *picked)).exec();
    // Up to this point nothing has been changed, so a failed pick leaves the voucher as it was.
    if (head.isEmpty())
        return false;
    if (!Buffer().isEditing())
        Buffer().edit();
    Buffer().setValue(acjrn::kPieces, head.value(0, acmon::kPieces));
    const ResultSet rows = Query(db, acmom::kTable).where(Cond::eq(acmom::kJrnNo, *picked)).orderBy(acmom::kItem).exec();
    Table& l = Lines();
    // The blank line is dropped and an open one posted, so that the copied lines follow directly
    // on what has been entered; existing lines stay.
    AbandonUntouchedLine();
    if (l.isEditing())
        l.post();
    // The names serve for reading and writing alike, so a field added here must exist in both
    // tables. Date and item number are left out, as they belong to the voucher being entered.
    const QStringList fields{acjrm::kSbjNo, acjrm::kJramt, acjrm::kDepNo, acjrm::kDspName, acjrm::kPrjNo, acjrm::kRemark, acjrm::kRate, acjrm::kForAmt, acjrm::kForceDc,
                             acjrm::kToFor};
    for (int i = 0; i < rows.size(); ++i) {
        l.append();
        for (const QString& f : fields)
            l.setValue(f, rows.value(i, f));
        // Derived from the account and not copied, which keeps it equal to the account's leading
        // part.
        l.setValue(acjrm::kSbj4No, rows.text(i, acjrm::kSbjNo).left(kMainAccountLength));
        l.post();
    }
    // The lines were filled without TypeAmount, so the totals have to be summed anew.
    ShowVoucherTotals();
    return true;
}

// ---------------------------------------------------------------- write

RecordImage VoucherEntryController::TakeBeforeImage(Table&, int) { return {}; }
// No images are handed out here; for a changed voucher WriteRecord passes the earlier state to
// VoucherWriter through voucherAsRead.
RecordImage VoucherEntryController::SnapshotDetail(int) { return {}; }

VoucherData VoucherEntryController::composeVoucher()
{
    VoucherData v;
    Table& h = Buffer();
    // Header, line and items are posted first, since rowValues is read from them and should
    // include what was typed last.
    if (h.isEditing())
        h.post();
    v.header = VoucherHeader::fromRecord(h.rowValues());
    Table& l = Lines();
    if (l.isEditing())
        l.post();
    if (m_items->isOpen() && m_items->isEditing())
        m_items->post();
    LineWalk walk(l, true);
    for (l.first(); !l.eof() && l.hasRecord(); l.next()) {
        // The walk lifts the filter, so rows with this state turn up here and have to be left out
        // by hand.
        if (l.field(kRowState).asInteger() == -1)
            continue;
        VoucherLineData line;
        // The number is the header's.
        line.fields = VoucherLine::fromRecord(l.rowValues());
        // The account as it now stands decides: items entered before the line moved to an account
        // without user items are not saved. LocateLineItems reads its key from the current line,
        // which is the one the walk has reached.
        if (m_items->isOpen() && AccountInfo(l.field(acjrm::kSbjNo).asString()).userItems && LocateLineItems()) {
            QVariantMap items = m_items->rowValues();
            // The row state belongs to the buffer and not to the stored record.
            items.remove(kRowState);
            line.items = VoucherLineItems::fromRecord(items);
        }
        v.lines.push_back(std::move(line));
    }
    return v;
}

VoucherData VoucherEntryController::voucherAsRead() const
{
    VoucherData v;
    // Built from the rows kept when the edit began, not from the buffers, so that saveChanged can
    // compare the voucher as read with the voucher as edited.
    v.header = VoucherHeader::fromRecord(ReadRow());
    for (const QVariantMap& row : ReadLines()) {
        VoucherLineData line;
        line.fields = VoucherLine::fromRecord(row);
        // Items are matched by item number, since these rows come from storage and carry no stamp
        // from this window.
        for (const QVariantMap& items : m_readItems)
            if (items.value(acjrma::kItem).toDouble() == line.fields.item) {
                QVariantMap stored = items;
                stored.remove(kRowState);
                line.items = VoucherLineItems::fromRecord(stored);
            }
        v.lines.push_back(std::move(line));
    }
    return v;
}

QString VoucherEntryController::RecordWords()
{
    return QStringLiteral("凭证 %1").arg(Headers().field(acjrn::kJrnNo).asString().trimmed());
}

QString VoucherEntryController::FieldLabel(const QString& table, const QString& fieldName)
{
    if (table.compare(acjrn::kTable, Qt::CaseInsensitive) == 0) {
        const QString caption = VoucherHeaderCaption(fieldName);
        if (!caption.isEmpty())
            return caption;
    }
    return LineEntryController::FieldLabel(table, fieldName);
}

void VoucherEntryController::WriteRecord(int kind)
{
    VoucherWriter writer;
    m_proposedNumber.clear();
    if (kind == WkDelete) {
        const QString no = Headers().field(acjrm::kJrnNo).asString();
        // Read before the removal, as the lines are gone afterwards; StateChanged needs them to
        // delete the linked subledger entries.
        m_deletedLines = GetVoucherLines(no);
        writer.remove(no);
        // Set after the removal, so that an exception from it leaves no deletion noted.
        m_deleted = true;
        // With no number, LocateVoucher in FinishWrite returns at once and the header position is
        // left alone.
        m_savedNumber.clear();
        return;
    }
    VoucherData v = composeVoucher();
    if (kind == WkAppend) {
        const VoucherNumber n = writer.saveNew(v);
        m_savedNumber = n.number;
        // If 0012 was proposed but stored as 0013, the proposed number is kept so that FinishWrite
        // can tell the user about the change.
        if (n.renumbered())
            m_proposedNumber = n.proposed;
    } else {
        const VoucherData read = voucherAsRead();
        writer.saveChanged(v, &read);
        m_savedNumber = v.header.number;
    }
}

void VoucherEntryController::FinishWrite(int kind)
{
    LineEntryController::FinishWrite(kind);
    if (m_items->isOpen())
        m_items->close();
    // The refresh comes before the search, so that a voucher just written can be found under its
    // saved number.
    Headers().refresh();
    LocateVoucher(m_savedNumber);
    if (!m_proposedNumber.isEmpty()) {
        // Moved out of the member before the message, so that it is not shown again for a later
        // write.
        const QString proposed = m_proposedNumber;
        m_proposedNumber.clear();
        ShowMsg(QStringLiteral("凭证编号: %1 已经被替代为 %2 ! ").arg(proposed, m_savedNumber), 2);
    }
}

// ---------------------------------------------------------------- browsing

bool VoucherEntryController::NewVoucher()
{
    if (IsEditing()) {
        // A refused or cancelled save leaves the window in edit state, and then no new voucher is
        // started over the open one.
        Save();
        if (IsEditing())
            return false;
    }
    return New();
}

bool VoucherEntryController::LocateVoucher(const QString& number, bool partial)
{
    Table& h = Headers();
    if (number.trimmed().isEmpty() || !h.isOpen() || IsEditing())
        return false;
    LocateOptions o;
    // With partial set, the beginning of a number is enough.
    o.partialKey = partial;
    const bool found = h.locate(acjrm::kJrnNo, number.trimmed(), o);
    // Shown whether or not the voucher was found, so that the totals fit the header now current.
    ShowVoucherTotals();
    return found;
}

bool VoucherEntryController::FindVoucherByNumber()
{
    if (IsEditing() || !CanDoAction(ActFind))
        return false;
    const QString current = Headers().hasRecord() ? Headers().field(acjrm::kJrnNo).asString() : QString();
    // Without a hook to ask for the number, the search ends as if the user had cancelled.
    const std::optional<QString> typed = askVoucherNumber ? askVoucherNumber(current) : std::nullopt;
    if (!typed)
        return false;
    return FindVoucherByNumber(*typed);
}

bool VoucherEntryController::FindVoucherByNumber(const QString& text)
{
    const QString number = text.trimmed();
    if (number.isEmpty() || IsEditing())
        return false;
    // The first two characters of the number are read as its year. If that is another year and it
    // has a voucher table, the window moves there; otherwise the search stays in the current year.
    const int year = ParseYearCode(number.left(2), CurrentCalendar());
    if (year != CurrentYear && TableExists(acjrn::kTable, year)) {
        RequireNoOtherWindows(!Modal);
        // Taken from the open database's folder, so it has to be read before OpenCompanyYear
        // replaces that database.
        const QString company = CompanyFolderOf(DataDatabase().dir());
        Table& h = Headers();
        Table& d = StoredLines();
        // All three stored tables are closed before the switch, since each holds its own database
        // and is given the new one before it opens again.
        h.close();
        d.close();
        m_storedItems->close();
        OpenCompanyYear(company, year);
        const auto db = DataDatabase().get();
        h.setDatabase(db);
        d.setDatabase(db);
        m_storedItems->setDatabase(db);
        h.open();
        d.open();
        m_storedItems->open();
        // Account properties and role accounts came from the year just left, and keeping them
        // would show its names, currencies and roles in the new one.
        m_accounts.clear();
        DiscardParamAccounts();
        h.last();
        ShowVoucherCounts();
    }
    return LocateVoucher(number, true);
}

} // namespace qw
