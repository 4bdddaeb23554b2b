/*
 * Drives the data entry windows of the foreign-currency side: currencies with their monthly rates,
 * foreign bank accounts, the register of receipts and payments, its bank charges, its voucher
 * lines and the transfer accounts. A window's constructor gives the base class a master table with
 * labelled fields; edits then live in Buffer() until WriteRecord passes them on. Typed text goes
 * through SetFieldText, which trims, checks and may open a picker, and several windows run it
 * again from CanDoAction before a save. Lines hang on a register row by the key in kR1No, given
 * when the row is appended or, for a row without one, when its line window is built. The two
 * one-record dialogs, charges and transfer accounts, close themselves through closeAfterEdit.
 */
#include "treasury/ForexEntries.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/rules/DbcsText.h"
#include "frame/rules/EditConflict.h"
#include "frame/session/Globals.h"
#include "frame/session/Numbering.h"
#include "frame/shell/PickerHooks.h"
#include "frame/shell/PickSearch.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "treasury/ForexRegister.h"
#include "vouchers/OpenBills.h"

#include <QPair>
#include <cmath>

namespace qw {

namespace {

// True for an account that is on file and has no child accounts, the kind an entry may be posted
// to. An empty account is refused before any query, and the child check runs only for one that
// exists.
bool isLeafAccount(const QString& account)
{
    return !account.isEmpty() && Query(DataDatabase().get(), acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exists()
        && !HasChildAccounts(account);
}

std::optional<QString> pickAccount(const QString& start)
{
    // With no picker installed the result is the same empty optional as a declined choice, so
    // callers have one case to handle for both.
    if (!Pickers.pickAccount)
        return std::nullopt;
    return Pickers.pickAccount(start, true);
}

// Puts the buffer into edit mode first when it is not there yet. Callers rely on this for what
// follows: after one call here they go on with plain setValue on the same buffer.
void setBufferValue(Table& b, const QString& field, const QVariant& v)
{
    if (!b.isEditing())
        b.edit();
    b.setValue(field, v);
}

// Builds a table object on the data database and labels the listed fields; it does not open the
// table. The caller owns the result, and the constructors below hand it straight to
// SetMasterDataSet.
std::unique_ptr<Table> labelled(const QString& name, const QList<QPair<QString, QString>>& labels)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), name);
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    return t;
}

// An account picked for a field: stored when chosen; left typed otherwise.
bool pickInto(EntryController& c, const QString& field)
{
    Table& b = c.Buffer();
    if (!b.isOpen())
        return false;
    const auto chosen = pickAccount(b.field(field).asString().trimmed());
    if (!chosen)
        return false;
    // The chosen account is stored directly, without passing through SetFieldText, so no second
    // check or picker follows a choice.
    setBufferValue(b, field, *chosen);
    return true;
}

// A one-record dialog closes once the record is saved (OK) or cancelled.
void closeAfterEdit(EntryController& c, int state, bool& editing, bool& saved)
{
    // The editing flag tells the browse state after an edit from one reached before any edit
    // began, which must not close the dialog. Entering an edit clears saved; the controllers'
    // WriteRecord sets it again once the base has written, so a return to browse without a write
    // gives MrCancel.
    if (state == StEdit || state == StNew) {
        editing = true;
        saved = false;
    } else if (state == StBrowse && editing) {
        editing = false;
        c.SetModalResult(saved ? MrOk : MrCancel);
    }
}

} // namespace

// =================================================================== currencies

CurrencyEntryController::CurrencyEntryController(QObject* parent) : PickingEntryController(parent)
{
    QList<QPair<QString, QString>> labels{{acdol::kDolNo, QStringLiteral("币别代号")},
                                          {acdol::kDolName, QStringLiteral("币别名称")},
                                          {acdol::kUsername, QStringLiteral("原建档者")}};
    // The rates as the month grid shows them: its column's title and the month.
    for (int m = 1; m <= 12; ++m) {
        // Each month gets two labels, one for the opening and one for the closing rate; month 3
        // gives 期初汇率 3月 and 期末汇率 3月.
        labels.append({RateField(false, m), QStringLiteral("期初汇率 %1月").arg(m)});
        labels.append({RateField(true, m), QStringLiteral("期末汇率 %1月").arg(m)});
    }
    SetMasterDataSet(labelled(acdol::kTable, labels));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("035");
    StateRights[ActNew] = 127;
    StateRights[ActEdit] = 128;
    StateRights[ActDelete] = 129;
    StateRights[ActFind] = 130;
    SetTextFieldList = QStringList{acdol::kDolNo, acdol::kDolName}.join(QLatin1Char(';'));
    KeyFieldName = acdol::kDolNo;
}

CurrencyEntryController::~CurrencyEntryController()
{
    // The base's destruction closes the master, which must not refill the copy.
    disconnect(m_scroll);
    // The month table is made in Create, so it is still null when the window was built but never
    // created.
    if (m_months)
        m_months->close();
    m_months.reset();
}

// Maps a month from 1 to 12 to its rate column. January has plain columns of its own; the other
// months index the name arrays by the month itself, so month 5 reads element 5, not 4. The month
// is not range-checked, so callers must stay within 1 to 12.
QString CurrencyEntryController::RateField(bool closing, int month)
{
    if (month == 1)
        return closing ? acdol::kErate : acdol::kRate;
    return closing ? acdol::kErateN[month] : acdol::kRateN[month];
}

// Sets up the month grid once the base has created the window: a work table in the temporary
// database is made from the rate table's template, and from then on it follows the master record.
void CurrencyEntryController::Create()
{
    PickingEntryController::Create();
    Table tmpl(DataDatabase().get(), acdolr::kTable);
    tmpl.open();
    m_months = std::make_unique<Table>(TempDatabase().get(), QStringLiteral("_ACDOLR"));
    CopyToWorkTable(tmpl, *m_months, 2, BufferNameFor(acdolr::kTable));
    tmpl.close();
    for (const QString& f : {acdolr::kRate, acdolr::kErate})
        SetAmountFieldFormat(m_months->field(f), RateDecimals);
    // Moving to another record refills the grid in browse state only. During an edit the grid
    // holds rates that have not reached the buffer yet, and a refill would overwrite them.
    m_scroll = connect(MasterDataSet(), &Table::recordChanged, this, [this] {
        if (State() == StBrowse)
            FillMonths();
    });
    // The connection reacts to later record changes, so the record already current needs this
    // first fill.
    FillMonths();
}

void CurrencyEntryController::Destroy()
{
    // Disconnected before the base takes the window down, so that record changes during the
    // closing cannot reach the month table closed here.
    disconnect(m_scroll);
    if (m_months)
        m_months->close();
    PickingEntryController::Destroy();
}

// Spreads the twelve rate pairs of one currency record over the rows of the month table. The row
// position is the month: the first row is January, the second February, and WriteRecord reads them
// back in the same order.
void CurrencyEntryController::FillMonths()
{
    if (!m_months || !m_months->isOpen())
        return;
    // During an edit the values come from the buffer, otherwise from the master. Without a current
    // record every month is shown as zero.
    Table* src = IsEditing() ? &Buffer() : MasterDataSet();
    const bool have = src && src->isOpen() && src->hasRecord();
    m_months->disableControls();
    // A row still open for editing is posted before the cursor moves; its values are overwritten
    // by the loop anyway.
    if (m_months->isEditing())
        m_months->post();
    m_months->first();
    for (int m = 1; m <= 12 && m_months->hasRecord(); ++m) {
        m_months->edit();
        m_months->setValue(acdolr::kRate, have ? src->field(RateField(false, m)).asFloat() : 0.0);
        m_months->setValue(acdolr::kErate, have ? src->field(RateField(true, m)).asFloat() : 0.0);
        m_months->post();
        m_months->next();
    }
    // A new currency starts on January, any other on the current month. The cursor moves from the
    // first row, hence the minus one: in June it moves 5 rows down and lands on the sixth.
    m_cursorMonth = State() == StNew ? 1 : QDate::currentDate().month();
    m_months->first();
    m_months->moveBy(m_cursorMonth - 1);
    m_months->enableControls();
    // Sent after the controls are enabled again, so a listener finds the rows filled and can use
    // m_cursorMonth to place its cursor.
    Q_EMIT monthsFilled();
}

bool CurrencyEntryController::CanDoAction(int action)
{
    // Actions other than saving follow the common master data rules. A save puts the code through
    // SetFieldText once more, because a code the user never touched has not been checked yet.
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field code = Buffer().field(acdol::kDolNo);
    if (view())
        view()->focusDataEdit(acdol::kDolNo);
    SetFieldText(code, code.asString().trimmed());
    ValidateEmptyFields();
    return true;
}

void CurrencyEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    // While editing the grid shows the buffer: what the save compares and writes.
    if (state == StNew || state == StEdit || state == StBrowse)
        FillMonths();
    RequestFocusFor(state, acdol::kDolNo, acdol::kDolName);
}

void CurrencyEntryController::PostBuffers()
{
    // A rate still being typed sits in the month table's open row. It is posted here so that it
    // counts as entered before the base posts its own buffers.
    if (m_months && m_months->isEditing())
        m_months->post();
    PickingEntryController::PostBuffers();
}

// Gathers the grid back into the buffer's rate columns before the base stores the record. Only an
// edit or an append does this; other kinds go straight to the base.
void CurrencyEntryController::WriteRecord(int kind)
{
    if ((kind == WkEdit || kind == WkAppend) && m_months) {
        if (m_months->isEditing())
            m_months->post();
        Table& b = Buffer();
        // A change writes only the rates typed in the grid: one the user
        // left stays as stored, to the last decimal, whoever stored it.
        const auto take = [&b, kind](const QString& field, double shown) {
            // An append takes all the rates. An edit compares the unrounded grid value with the
            // buffer, which FillMonths used as its source, and rounds only what differs; rounding
            // before the comparison would make an untouched rate with more decimals look changed.
            if (kind == WkAppend || b.field(field).asFloat() != shown)
                setBufferValue(b, field, RoundAmount(RateDecimals, shown));
        };
        m_months->first();
        for (int m = 1; m <= 12 && m_months->hasRecord(); ++m) {
            take(RateField(false, m), m_months->field(acdolr::kRate).asFloat());
            take(RateField(true, m), m_months->field(acdolr::kErate).asFloat());
            m_months->next();
        }
    }
    PickingEntryController::WriteRecord(kind);
}

void CurrencyEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name != acdol::kDolNo && name != acdol::kDolName) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    const QString label = name == acdol::kDolNo ? QStringLiteral("币别代号") : QStringLiteral("币别名称");
    const QString value = text.trimmed();
    // Both checks come before the value is stored, so a refused code or name does not enter the
    // buffer. The name is put through the same key check as the code, so it too has to be free.
    RequireEntered(name, label, value);
    RequireKeyFree(name, label, value);
    field.setValue(value);
}

LookupRequest CurrencyEntryController::FindRequest()
{
    // The field list and the caption list are both split by semicolons and match by position; a
    // column added to one needs its caption in the other.
    return MasterLookup(acdol::kTable, acdol::kDolNo, QStringList{acdol::kDolNo, acdol::kDolName}.join(QLatin1Char(';')),
                        QStringLiteral("币别代号;币别名称"), QStringLiteral("挑选币别"), QStringLiteral("币别代号"));
}

// =================================================================== bank accounts

ForexAccountEntryController::ForexAccountEntryController(QObject* parent) : PickingEntryController(parent)
{
    SetMasterDataSet(labelled(acfor::kTable,
                              {{acfor::kForNo, QStringLiteral("帐    号")}, {acfor::kForName, QStringLiteral("银行名称")},
                               {acfor::kDolNo, QStringLiteral("币    别")}, {acfor::kForDa, QStringLiteral("开 帐 日")},
                               {acfor::kRate, QStringLiteral("汇    率")}, {acfor::kAmt, QStringLiteral("期初金额")},
                               {acfor::kSbj1102, QStringLiteral("银行科目")}, {acfor::kUsername, QStringLiteral("原建档者")}}));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("036");
    StateRights[ActNew] = 131;
    StateRights[ActEdit] = 132;
    StateRights[ActDelete] = 133;
    StateRights[ActFind] = 134;
    SetTextFieldList = QStringList{acfor::kForNo, acfor::kDolNo, acfor::kSbj1102}.join(QLatin1Char(';'));
}

// Opens the window as a modal dialog for one bank subject. When a record with that subject exists
// the master is left standing on it and the mode is 2, otherwise 3. The subject is remembered so
// that PrepareNew can put it into a new record.
void ForexAccountEntryController::StartForAccount(const QString& account)
{
    m_account = account.trimmed();
    Modal = true;
    OpenMode = MasterDataSet()->locate(acfor::kSbj1102, m_account) ? 2 : 3;
}

void ForexAccountEntryController::PrepareNew()
{
    // The base prepares the buffer first, then the remembered subject is written into it. In
    // ordinary use no subject was given and the field is left as the base made it.
    PickingEntryController::PrepareNew();
    if (!m_account.isEmpty())
        Buffer().setValue(acfor::kSbj1102, m_account);
}

// Stores a currency together with its rate from the currency table. The rate column read is the
// one RateField returns for January's opening rate, whatever the account's opening date. A
// currency without a row or with a null rate gives 0.
void ForexAccountEntryController::setCurrency(const QString& code)
{
    Table& b = Buffer();
    setBufferValue(b, acfor::kDolNo, code);
    const QVariant rate =
        Query(DataDatabase().get(), acdol::kTable).select({acdol::kRate}).where(Cond::eq(acdol::kDolNo, code)).scalar();
    b.setValue(acfor::kRate, rate.toDouble());
}

bool ForexAccountEntryController::PickCurrency()
{
    if (!IsEditing())
        return false;
    const auto chosen = PickByTable(acdol::kTable, Buffer().field(acfor::kDolNo).asString().trimmed(), true);
    if (!chosen)
        return false;
    // Going through setCurrency makes the rate follow the picked currency; storing the code alone
    // would leave the previous currency's rate beside it.
    setCurrency(*chosen);
    return true;
}

bool ForexAccountEntryController::PickAccount() { return IsEditing() && pickInto(*this, acfor::kSbj1102); }

bool ForexAccountEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field f = Buffer().field(acfor::kDolNo);
    if (view())
        view()->focusDataEdit(acfor::kDolNo);
    // The currency is checked before the account number, and either check may open a picker or
    // stop the save.
    SetFieldText(f, f.asString().trimmed());
    Field no = Buffer().field(acfor::kForNo);
    SetFieldText(no, no.asString().trimmed());
    return true;
}

void ForexAccountEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acfor::kForNo, acfor::kForName);
}

void ForexAccountEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    const QString value = text.trimmed();
    if (name == acfor::kForNo) {
        const QString label = QStringLiteral("帐    号");
        RequireEntered(name, label, value);
        RequireKeyFree(name, label, value);
        field.setValue(value);
    } else if (name == acfor::kDolNo) {
        // The typed code is stored before it is looked up. A code on file leaves the rate alone,
        // so the repeated check on saving keeps a rate the user typed; a code chosen from the list
        // brings its own rate through setCurrency.
        field.setValue(value);
        if (!Query(DataDatabase().get(), acdol::kTable).where(Cond::eq(acdol::kDolNo, value)).exists()) {
            const auto chosen = PickByTable(acdol::kTable, value, true);
            if (!chosen)
                ErrorFocus(name);
            // ErrorFocus must not return when nothing was chosen, since the optional is
            // dereferenced here. The same holds for each such pair in the SetFieldText methods
            // below.
            setCurrency(*chosen);
        }
    } else if (name == acfor::kSbj1102) {
        field.setValue(value);
        // The bank subject may stay empty. One that is entered has to exist and have no child
        // accounts, otherwise the picker opens on what was typed.
        if (!value.isEmpty() && !isLeafAccount(value)) {
            const auto chosen = pickAccount(value);
            if (!chosen)
                ErrorFocus(name);
            field.setValue(*chosen);
        }
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest ForexAccountEntryController::FindRequest()
{
    return MasterLookup(acfor::kTable, acfor::kForNo, QStringList{acfor::kForNo, acfor::kForName}.join(QLatin1Char(';')),
                        QStringLiteral("帐    号;银行名称"), QStringLiteral("挑选外币期初"), QStringLiteral("帐    号"));
}

// =================================================================== register

ForexRegisterEntryController::ForexRegisterEntryController(QObject* parent) : PickingEntryController(parent)
{
    SetMasterDataSet(labelled(
        acfio::kTable,
        {{acfio::kForNo, QStringLiteral("帐    号")}, {acfio::kFioDa, QStringLiteral("收支日期")},
         {acfio::kOAmt, QStringLiteral("支出金额")},
         {acfio::kIAmt, QStringLiteral("存入金额")}, {acfio::kRate, QStringLiteral("水单汇率")},
         {acfio::kERate, QStringLiteral("加权汇率")}, {acfio::kRemark, QStringLiteral("备    注")},
         {acfio::kSbj1102, QStringLiteral("本币银行")}, {acfio::kNt1102, QStringLiteral("支出本币银行")},
         {acfio::kJramt, QStringLiteral("本币利息")}, {acfio::kDspName, QStringLiteral("凭证摘要")},
         {acfio::kAccpos, QStringLiteral("已转凭证")}, {acfio::kUsername, QStringLiteral("原建档者")}}));
    SetBaseCaption(WindowCaption());
    RightCode = QStringLiteral("037");
    StateRights[ActNew] = 135;
    StateRights[ActEdit] = 136;
    StateRights[ActDelete] = 137;
    StateRights[ActFind] = 138;
    StateRights[ActPreview] = 139;
    StateRights[ActForexExtract] = 288;
    StateRights[ActForexTransfer] = 289;
    SetTextFieldList = QStringList{acfio::kForNo, acfio::kFioDa}.join(QLatin1Char(';'));
    Table* m = MasterDataSet();
    // Changes only how the flag is shown: a true value reads 已转, a false one is blank. The stored
    // boolean stays as it is.
    m->field(acfio::kAccpos).props().getText = [](const Field& f) {
        return f.asBoolean() ? QStringLiteral("已转") : QString();
    };
}

// A register row is identified by account, date and item number together. With no current record a
// default row is returned, so callers must be ready for one without a valid date.
ForexRegisterRow ForexRegisterEntryController::CurrentRow()
{
    Table* m = MasterDataSet();
    if (!m->hasRecord())
        return {};
    return ForexRegisterRow::read(m->field(acfio::kForNo).asString(), m->field(acfio::kFioDa).asDate(),
                                  m->field(acfio::kItem).asFloat());
}

bool ForexRegisterEntryController::PickAccount()
{
    if (!IsEditing())
        return false;
    const auto chosen = PickByTable(acfor::kTable, Buffer().field(acfio::kForNo).asString().trimmed(), true);
    if (!chosen)
        return false;
    setBufferValue(Buffer(), acfio::kForNo, *chosen);
    return true;
}

bool ForexRegisterEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        // The right is checked first, so a user without it is not asked to confirm. The function
        // passed on returns the reason for refusing, or an empty text when the row has no lines.
        if (!CheckStateRight(action))
            return false;
        // Its receipt or payment lines would be left without their row.
        return ConfirmDelete([this] {
            return ForexRowHasLines(MasterDataSet()->field(acfio::kR1No).asString())
                ? QStringLiteral("错误: 本笔已有凭证明细, 请先删除其凭证明细!")
                : QString();
        });
    case ActSave: {
        for (const QString& name : {acfio::kForNo, acfio::kFioDa}) {
            Field f = Buffer().field(name);
            if (view())
                view()->focusDataEdit(name);
            // The displayed text is used rather than the raw value because SetFieldText expects
            // what a user would type, the date included. The account comes first, then the date.
            SetFieldText(f, f.displayText().trimmed());
        }
        return true;
    }
    case ActForexVoucher:
    case ActForexAverage:
    case ActForexCharges:
        // These three work on an existing register row or its account, so an empty register rules
        // them out.
        return !MasterDataSet()->isEmpty();
    case ActForexExtract:
    case ActForexTransfer:
        // Extraction and transfer depend on the user's right alone and may start from an empty
        // register.
        return CheckStateRight(action);
    default:
        return MasterDataCanDoAction(action);
    }
}

void ForexRegisterEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acfio::kForNo, acfio::kFioDa);
}

// Gives a new row its identity just before it is stored: the next item number within its account
// and a unique key for its voucher lines. An edit keeps both; a new key would cut the row off from
// lines already entered.
void ForexRegisterEntryController::WriteRecord(int kind)
{
    if (kind == WkAppend) {
        Table& b = Buffer();
        const QString account = b.field(acfio::kForNo).asString().trimmed();
        setBufferValue(b, acfio::kItem, NextNumberFloat(MasterDataSet(), acfio::kForNo, acfio::kItem, account));
        b.setValue(acfio::kR1No, NewUniqueKey());
    }
    PickingEntryController::WriteRecord(kind);
}

void ForexRegisterEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == acfio::kForNo) {
        const QString value = text.trimmed();
        field.setValue(value);
        // The account must be one of the foreign bank accounts on file. An unknown one opens the
        // picker on the typed text, and the choice replaces it.
        if (!Query(DataDatabase().get(), acfor::kTable).where(Cond::eq(acfor::kForNo, value)).exists()) {
            const auto chosen = PickByTable(acfor::kTable, value, true);
            if (!chosen)
                ErrorFocus(name);
            field.setValue(*chosen);
        }
    } else if (name == acfio::kFioDa) {
        // A blank date is refused here with its own message, before the base is asked to read the
        // text as a date.
        if (IsBlankDate(text))
            ErrorFocus(name, QStringLiteral("%1 必须输入!").arg(QStringLiteral("收支日期")));
        PickingEntryController::SetFieldText(field, text);
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

LookupRequest ForexRegisterEntryController::FindRequest()
{
    return MasterLookup(acfio::kTable, acfio::kForNo, QStringList{acfio::kForNo, acfio::kFioDa}.join(QLatin1Char(';')),
                        QStringLiteral("帐    号;收支日期"), QStringLiteral("挑选外币收支"), QStringLiteral("帐    号"));
}

bool ForexRegisterEntryController::Extract()
{
    if (!CanDoAction(ActForexExtract))
        return false;
    const int n = RunForexExtraction();
    // Refreshed whatever the count, so the window shows the rows as they are now stored. A
    // negative count is reported as false; zero counts as a completed run.
    MasterDataSet()->refresh();
    return n >= 0;
}

bool ForexRegisterEntryController::UpdateAverage()
{
    if (!CanDoAction(ActForexAverage))
        return false;
    // The account is read before the run and the refresh, while the user's row is still current.
    // Only this account is passed to the moving average update.
    const QString account = MasterDataSet()->field(acfio::kForNo).asString();
    const int n = RunMovingAverageUpdate(account);
    MasterDataSet()->refresh();
    return n >= 0;
}

// =================================================================== bank charges

ForexChargesEntryController::ForexChargesEntryController(QObject* parent) : PickingEntryController(parent)
{
    // The charges are columns of the register row itself, so this dialog edits the same table as
    // the register window with a different set of fields.
    SetMasterDataSet(labelled(acfio::kTable,
                              {{acfio::kDscAmt, QStringLiteral("折让金额")},
                               {acfio::kDscreason, QStringLiteral("折让摘要")},
                               {acfio::kBnkAmt, QStringLiteral("银行扣款")},
                               {acfio::kBnkreason, QStringLiteral("扣款摘要")},
                               {acfio::kNtAmt, QStringLiteral("本币手续费")},
                               {acfio::kSbj1102, QStringLiteral("本币银行")},
                               {acfio::kNtreason, QStringLiteral("本币摘要")}}));
    SetBaseCaption(QStringLiteral("银行手续费"));
    SetTextFieldList = QStringList{acfio::kDscAmt, acfio::kBnkAmt, acfio::kNtAmt, acfio::kNt1102}.join(QLatin1Char(';'));
    Modal = true;
}

// Narrows the dialog to one register row by account, date and item, and tells whether that row
// exists. A false result means there is nothing to edit.
bool ForexChargesEntryController::StartOn(const QString& account, const QDate& date, double item)
{
    Table* m = MasterDataSet();
    m->setFilter(Cond::eq(acfio::kForNo, account) && Cond::eq(acfio::kFioDa, date) && Cond::eq(acfio::kItem, item));
    // A table that is not open has no record to ask for, so the same three conditions are put to
    // the database. The filter set above stays on the master.
    if (!m->isOpen())
        return Query(DataDatabase().get(), acfio::kTable)
            .where(Cond::eq(acfio::kForNo, account) && Cond::eq(acfio::kFioDa, date) && Cond::eq(acfio::kItem, item))
            .exists();
    m->first();
    return m->hasRecord();
}

void ForexChargesEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    if (state == StEdit || state == StNew)
        Q_EMIT focusRequested(acfio::kDscAmt);
    // Runs after the base has handled the new state, because it may end the dialog.
    closeAfterEdit(*this, state, m_editing, m_saved);
}

void ForexChargesEntryController::WriteRecord(int kind)
{
    PickingEntryController::WriteRecord(kind);
    // Set only after the base has returned: if the write throws, the flag stays false and the
    // dialog is not reported as saved.
    m_saved = true;
}

bool ForexChargesEntryController::PickAccount() { return IsEditing() && pickInto(*this, acfio::kSbj1102); }

bool ForexChargesEntryController::CanDoAction(int action)
{
    // A cancel asks first and goes ahead only when the answer is 1. Other actions pass without a
    // check here.
    if (action == ActCancel)
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    return true;
}

// Treats the three charge amounts alike: the amount is parsed and stored, and its description is
// filled in when it is still blank. Other fields go to the base.
void ForexChargesEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    struct Pair { const QString& amount; const QString& reason; };
    const Pair pairs[] = {{acfio::kDscAmt, acfio::kDscreason}, {acfio::kBnkAmt, acfio::kBnkreason},
                          {acfio::kNtAmt, acfio::kNtreason}};
    for (const Pair& p : pairs) {
        if (name != p.amount)
            continue;
        const double v = ParseAmountText(text, AmountDecimals);
        field.setValue(v);
        Table& b = Buffer();
        const QString& reason = p.reason;
        // A zero amount gets no description, and one typed by the user is kept. The local charge
        // gets just 手续费. The other two add the amount padded to 10 and the rate padded to 8: 12.5
        // at 7.1 gives five spaces and 12.50, then an asterisk, two spaces and 7.1000.
        if (v != 0 && b.field(reason).asString().trimmed().isEmpty()) {
            const QString fee = QStringLiteral("手续费");
            b.setValue(reason, name == acfio::kNtAmt
                                   ? fee
                                   : QStringLiteral("%1  %2 *%3")
                                         .arg(fee, PadLeft(QString::asprintf("%.2f", v), 10),
                                              PadLeft(QString::asprintf("%.4f", b.field(acfio::kRate).asFloat()), 8)));
        }
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

// =================================================================== lines

ForexLineEntryController::ForexLineEntryController(const ForexRegisterRow& row, QObject* parent)
    : PickingEntryController(parent), m_row(row), m_payment(row.isPayment())
{
    // A row taken from the vouchers has no key for lines yet.
    if (m_row.r1No.trimmed().isEmpty() && m_row.date.isValid())
        m_row.r1No = ForexLineKey(m_row);
    // Payments and receipts keep their lines in separate tables, chosen once from the row's
    // direction. The column names of the receipt table are used for both, so the two tables must
    // keep the same names for these columns.
    SetMasterDataSet(labelled(m_payment ? acfim::kTable : acfii::kTable,
                              {{acfii::kSbjNo, QStringLiteral("会计科目")},
                               {acfii::kSbjAb, m_payment ? QStringLiteral("厂商简称") : QStringLiteral("客户简称")},
                               {acfii::kLcNo, QStringLiteral("主识别码")},
                               {acfii::kUsAmt, QStringLiteral("外币金额")},
                               {acfii::kRate, QStringLiteral("原始汇率")},
                               {acfii::kJramt, QStringLiteral("本币金额")},
                               {acfii::kDspName, QStringLiteral("凭证摘要")},
                               {acfii::kUsername, QStringLiteral("原建档者")}}));
    // Only the lines of this row are shown. The filter takes the key by value here, so m_row.r1No
    // has to be settled before this point.
    MasterDataSet()->setFilter(Cond::eq(acfii::kR1No, m_row.r1No));
    SetBaseCaption(TitleFor(m_row));
    SetTextFieldList = QStringList{acfii::kSbjNo, acfii::kRate}.join(QLatin1Char(';'));
    Modal = true;
}

QString ForexLineEntryController::TitleFor(const ForexRegisterRow& row)
{
    return row.account + QLatin1Char(' ') + FormatDateText(true, row.date) + QLatin1Char(' ') + CaptionFor(row.isPayment());
}

void ForexLineEntryController::Create()
{
    PickingEntryController::Create();
    // A row without lines is opened in mode 3. This is decided after the base's Create so that it
    // has the last word on the mode.
    if (LineCount() == 0)
        OpenMode = 3;
}

// Counts the stored lines in the database by the row's key, not the records of the open table, so
// a line still being entered is not included.
int ForexLineEntryController::LineCount()
{
    return Query(DataDatabase().get(), MasterDataSet()->tableName())
        .where(Cond::eq(acfii::kR1No, m_row.r1No))
        .count()
        .scalar()
        .toInt();
}

// Turns the one-based record number into a zero-based line index: the third record gives 2. An
// empty table gives 0, the same as the first line.
int ForexLineEntryController::CurrentLine()
{
    Table* m = MasterDataSet();
    return m->hasRecord() ? m->recNo() - 1 : 0;
}

bool ForexLineEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActNew:
    case ActSave:
        return true;
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActDelete:
        // With no stored line there is nothing to delete and the user is not asked. The default
        // branch applies the same condition to the remaining actions.
        if (LineCount() == 0)
            return false;
        return AskDeleteShown(CaptionFor(m_payment));
    default:
        return LineCount() > 0;
    }
}

void ForexLineEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, acfii::kSbjNo, acfii::kSbjNo);
}

void ForexLineEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    // The key ties the new line to its register row and to the filter of this window; without it
    // the line would not appear here after saving. The account is copied from the row as well.
    Buffer().setValue(acfii::kR1No, m_row.r1No);
    Buffer().setValue(acfii::kForNo, m_row.account);
}

void ForexLineEntryController::WriteRecord(int kind)
{
    // The number is drawn at the moment of writing and counts within this row's key, so an entry
    // that is cancelled uses none up.
    if (kind == WkAppend)
        setBufferValue(Buffer(), acfii::kItem, NextNumberFloat(MasterDataSet(), acfii::kR1No, acfii::kItem, m_row.r1No));
    PickingEntryController::WriteRecord(kind);
}

QList<ShownParent> ForexLineEntryController::ShownParents(int)
{
    // A line hangs on the row by its key: never on a row gone, or one whose
    // lines now hang on another key.
    return {{StoredForexRow(m_row), {{acfio::kR1No, m_row.r1No, QStringLiteral("凭证明细")}}}};
}

// Builds a voucher description from the line's own fields, each padded to a fixed width so that
// the parts line up from line to line. A description that already has text is left alone.
void ForexLineEntryController::composeDescription()
{
    Table& b = Buffer();
    if (!b.field(acfii::kDspName).asString().trimmed().isEmpty())
        return;
    const QString account = b.field(acfii::kSbjNo).asString().trimmed();
    const ResultSet par = Query(DataDatabase().get(), accpar::kTable)
                              .select({accpar::kSbj1144, accpar::kSbj2143})
                              .limit(1)
                              .exec();
    // The partner's name is put in front only when the subject is the receivable or payable
    // account of the settings. The test for an empty subject matters: an unset account in the
    // settings would otherwise equal it.
    const bool arAp = !par.isEmpty() && !account.isEmpty()
        && (par.text(0, accpar::kSbj1144).trimmed() == account || par.text(0, accpar::kSbj2143).trimmed() == account);
    QString text;
    if (arAp)
        text = DbcsPadRight(b.field(acfii::kSbjAb).asString(), b.field(acfii::kSbjAb).size());
    text += DbcsPadRight(b.field(acfii::kLcNo).asString(), b.field(acfii::kLcNo).size());
    text += PadLeft(QString::asprintf("%.*f", AmountDecimals, b.field(acfii::kUsAmt).asFloat()), 11);
    text += PadLeft(QString::asprintf("%.4f", b.field(acfii::kRate).asFloat()), 8);
    // Cut to the field's size from the left, so when the parts are too long together it is the
    // end, with the rate, that is lost.
    b.setValue(acfii::kDspName, DbcsLeft(text, b.field(acfii::kDspName).size()));
}

void ForexLineEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName();
    if (name == acfii::kSbjNo) {
        const QString value = text.trimmed();
        field.setValue(value);
        // A subject shorter than 4 characters opens the picker even if it is on file; a longer one
        // does so when it is unknown or has child accounts.
        if (value.size() < 4 || !isLeafAccount(value)) {
            const auto chosen = pickAccount(value);
            if (!chosen)
                ErrorFocus(name);
            field.setValue(*chosen);
        }
    } else if (name == acfii::kRate) {
        // The rate is stored before the description is composed, since that reads it back from the
        // buffer. The local amount is the foreign amount times the rate, rounded: 1000 at 7.12
        // gives 7120.
        const double rate = ParseAmountText(text, RateDecimals);
        field.setValue(rate);
        Table& b = Buffer();
        b.setValue(acfii::kJramt,
                   RoundAmount(AmountDecimals, b.field(acfii::kUsAmt).asFloat() * rate));
        composeDescription();
    } else {
        PickingEntryController::SetFieldText(field, text);
    }
}

bool ForexLineEntryController::PickAccount() { return IsEditing() && pickInto(*this, acfii::kSbjNo); }

// Picks a vendor for a payment or a customer for a receipt. The picker returns the partner's
// number but the line keeps the short name, hence the second query.
bool ForexLineEntryController::PickPartner()
{
    if (!IsEditing())
        return false;
    Table& b = Buffer();
    const QString table = m_payment ? ivvdr::kTable : ivcus::kTable;
    const QString abField = m_payment ? ivvdr::kVdrAb : ivcus::kCusAb;
    const QString noField = m_payment ? ivvdr::kVdrNo : ivcus::kCusNo;
    const auto chosen = PickByTable(table, b.field(acfii::kSbjAb).asString().trimmed(), true);
    if (!chosen)
        return false;
    const QString ab = Query(DataDatabase().get(), table).select({abField}).where(Cond::eq(noField, *chosen)).scalar().toString();
    setBufferValue(b, acfii::kSbjAb, ab.trimmed());
    return true;
}

// Lets the user choose the open item this line settles, in one of two ways: open bills for the
// receivable or payable account, open items by identifier for a controlled account. Any other
// subject is refused with a message. The chosen number goes into kLcNo and a description replaces
// the present one.
bool ForexLineEntryController::PickOpenItem()
{
    if (!IsEditing())
        return false;
    Table& b = Buffer();
    const QString account = b.field(acfii::kSbjNo).asString().trimmed();
    const ResultSet par = Query(DataDatabase().get(), accpar::kTable)
                              .select({accpar::kSbj1144, accpar::kSbj2143})
                              .limit(1)
                              .exec();
    const QString ar = par.isEmpty() ? QString() : par.text(0, accpar::kSbj1144).trimmed();
    const QString ap = par.isEmpty() ? QString() : par.text(0, accpar::kSbj2143).trimmed();
    if (!account.isEmpty() && (account == ar || account == ap)) {
        const QString partner = b.field(acfii::kSbjAb).asString().trimmed();
        // The bills are looked up by the first 4 characters of the subject and the partner's short
        // name; the last argument is true for receivables and false for payables.
        TablePtr bills = BuildOpenBillTable(account.left(4), partner, account == ar);
        if (!bills || bills->isEmpty()) {
            ShowMsg(QStringLiteral("%1 无任何未冲帐帐单!").arg(partner), 2);
            return false;
        }
        LookupRequest r;
        // The request holds a bare pointer; the table stays owned by bills, which has to live
        // until the choice has been located and read.
        r.dataset = bills.get();
        r.tableName = bills->tableName();
        r.keyField = t_rp::kCshNo;
        r.columns = QStringList{t_rp::kJrnNo, t_rp::kCshNo, t_rp::kJramt, t_rp::kDueDa}.join(QLatin1Char(';'));
        r.captions = QStringLiteral("凭证号码;冲帐单;对帐金额;摘要");
        r.title = QStringLiteral("选择冲帐单据");
        r.label = QStringLiteral("冲帐单");
        r.text = b.field(acfii::kLcNo).asString().trimmed();
        const auto chosen = Pick(r);
        // Locating moves the table to the chosen bill, and the description below is read from that
        // record.
        if (!chosen || !bills->locate(t_rp::kCshNo, *chosen))
            return false;
        QString dsp;
        for (const QString& f : {t_rp::kSbjAb, t_rp::kCshNo, t_rp::kR16}) {
            Field bf = bills->findField(f);
            // A column the bill table does not have is skipped. The others are padded to their own
            // size, so the parts keep fixed positions.
            if (bf)
                dsp += DbcsPadRight(bf.asString(), bf.size());
        }
        setBufferValue(b, acfii::kLcNo, *chosen);
        b.setValue(acfii::kDspName, DbcsLeft(dsp, b.field(acfii::kDspName).size()));
        return true;
    }
    const ResultSet def = Query(DataDatabase().get(), acc12::kTable).where(Cond::eq(acc12::kSbjNo, account)).exec();
    const int width1 = def.isEmpty() ? 0 : int(def.number(0, acc12::kId1No));
    // The width of the first identifier decides whether the account is controlled: no definition
    // row, or a width of 0 or less, means there are no identifiers to match open items by.
    if (width1 <= 0) {
        ShowMsg(QStringLiteral("错误: 非管制科目!"), 2);
        return false;
    }
    TablePtr items = NewTable(openitemrows::kTable, TempDatabase());
    ShowProgress(QStringLiteral("资料整理中．．．"));
    try {
        BuildOpenItems(*items, account, width1, QString(), false, true);
    } catch (...) {
        // The progress display is taken down on failure too, then the same exception goes on to
        // the caller. Without this it would stay on the screen.
        HideProgress();
        throw;
    }
    HideProgress();
    if (items->isEmpty()) {
        ShowMsg(QStringLiteral("%1 无任何未冲帐帐单!").arg(FormatAccountNo(account)), 2);
        return false;
    }
    const auto caption = [&](const QString& name, const QString& width) {
        // Pads an identifier's name to the width its definition gives. The three are joined into
        // one caption: with a first width of 10 and a shorter name, the second name starts at
        // position 11.
        return DbcsPadRight(def.text(0, name).trimmed(), int(def.number(0, width)));
    };
    LookupRequest r;
    r.dataset = items.get();
    r.tableName = items->tableName();
    r.keyField = openitemrows::kId1Nos;
    r.columns = QStringList{openitemrows::kJrnNo, openitemrows::kDspName, openitemrows::kJramt}.join(QLatin1Char(';'));
    r.captions = QStringLiteral("凭证号码;%1;对帐金额")
                     .arg(caption(acc12::kId1Name, acc12::kId1No) + caption(acc12::kId2Name, acc12::kId2No)
                          + caption(acc12::kId3Name, acc12::kId3No));
    r.title = QStringLiteral("选择管制对帐");
    r.label = def.text(0, acc12::kId1Name).trimmed();
    r.text = b.field(acfii::kLcNo).asString().trimmed();
    const auto chosen = Pick(r);
    if (!chosen || !items->locate(openitemrows::kId1Nos, *chosen))
        return false;
    setBufferValue(b, acfii::kLcNo, *chosen);
    b.setValue(acfii::kDspName, items->field(openitemrows::kDspName).asString());
    // The line takes the item's amount without its sign, so an open balance of -350 is entered as
    // 350.
    b.setValue(acfii::kJramt, RoundAmount(AmountDecimals, std::abs(items->field(openitemrows::kJramt).asFloat())));
    return true;
}

// Makes the voucher for the register row and returns its number. While a line is being edited it
// does nothing and returns an empty text, since the voucher is built from stored data.
QString ForexLineEntryController::Generate()
{
    if (IsEditing())
        return {};
    // The row is read again because it may have changed or been deleted since the window opened.
    // An invalid date shows that it is gone, which is reported before any voucher is started.
    const ForexRegisterRow row = ForexRegisterRow::read(m_row.account, m_row.date, m_row.item);
    if (!row.date.isValid())
        throw ERecordGone(StoredForexRow(m_row).words, acfio::kTable);
    QString number;
    try {
        number = GenerateForexVoucher(row, CurrentLine());
    } catch (...) {
        // The row and its lines as stored, before a refusal is told.
        m_row = ForexRegisterRow::read(m_row.account, m_row.date, m_row.item);
        MasterDataSet()->refresh();
        throw;
    }
    // Read once more after the voucher is made, so that m_row matches the stored row for the next
    // action in this window.
    m_row = ForexRegisterRow::read(m_row.account, m_row.date, m_row.item);
    return number;
}

// =================================================================== transfer accounts

TransferAccountsController::TransferAccountsController(QObject* parent) : PickingEntryController(parent)
{
    SetMasterDataSet(labelled(qe7par::kTable, {{qe7par::kSbj7102, QStringLiteral("兑换收入科目")},
                                               {qe7par::kSbj7302, QStringLiteral("兑换损失科目")},
                                               {qe7par::kSbj6149, QStringLiteral("手 续 费科目")},
                                               {qe7par::kUsername, QStringLiteral("原建档者")}}));
    SetBaseCaption(QStringLiteral("外币传输科目设定"));
    SetTextFieldList = QStringList{qe7par::kSbj7102, qe7par::kSbj7302, qe7par::kSbj6149}.join(QLatin1Char(';'));
    Modal = true;
    // A starting value only; Create sets the mode again once the table can be asked whether it has
    // a row.
    OpenMode = 2;
}

void TransferAccountsController::Create()
{
    PickingEntryController::Create();
    // A year folder made before the settings row existed starts one.
    OpenMode = MasterDataSet()->isEmpty() ? 3 : 2;
}

void TransferAccountsController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    // The dialog ends here when the edit does, with the flag from WriteRecord telling a save from
    // a cancel.
    closeAfterEdit(*this, state, m_editing, m_saved);
}

void TransferAccountsController::WriteRecord(int kind)
{
    PickingEntryController::WriteRecord(kind);
    // Follows the base's write, so an exception leaves the flag false and the dialog open to
    // another attempt.
    m_saved = true;
}

bool TransferAccountsController::PickAccount(const QString& field) { return IsEditing() && pickInto(*this, field); }

bool TransferAccountsController::CanDoAction(int action)
{
    if (action == ActCancel)
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    return true;
}

void TransferAccountsController::SetFieldText(Field& field, const QString& text)
{
    const QString value = text.trimmed();
    field.setValue(value);
    // Only the subject columns, recognised by their prefix, are checked against the accounts. An
    // empty subject is accepted, and when the picker is left without a choice the typed text
    // stays.
    if (field.fieldName().startsWith(QLatin1String("SBJ")) && !value.isEmpty() && !isLeafAccount(value)) {
        const auto chosen = pickAccount(value);
        if (chosen)
            field.setValue(*chosen);
    }
}

} // namespace qw
