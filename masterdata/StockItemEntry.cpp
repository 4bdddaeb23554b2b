/*
 * Runs the entry window for one kind of stock item, where a StockItemSpec supplies whatever
 * differs between kinds: tables, key and parent fields, labels, rights and refusal texts. A detail
 * table is kept ranged to the current item and follows it on scrolls, on return to browse and
 * after a reload. Typed text passes through SetFieldText, which checks numbers and parents and
 * works out the opening amount. Changing an item's number goes round the edit buffer: RenameItem
 * does the work and ReloadAt then reads both tables again.
 */
#include "masterdata/StockItemEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "masterdata/StockItems.h"

namespace qw {

// Materials are laid out as products, under a key and a superior of their
// own: the fields both have go by the products' names.
StockItemEntryController::StockItemEntryController(const StockItemSpec& spec, QObject* parent)
    : PickingEntryController(parent), m_spec(spec)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), spec.table);
    const QList<std::pair<QString, QString>> labels = {
        {spec.keyField, spec.numberLabel},           {acprd::kDesp1, spec.nameLabel},
        {acprd::kUnit, QStringLiteral("单位")},      {acprd::kBegQty, QStringLiteral("期初数量")},
        {acprd::kInprc, QStringLiteral("平均单价")}, {acprd::kBegAmt, QStringLiteral("期初金额")},
        {spec.upField, spec.upLabel},                {acprd::kSbjNo, QStringLiteral("归属科目")},
        {acprd::kUsername, QStringLiteral("原建档者")}};
    for (const auto& [f, l] : labels)
        t->field(f).props().displayLabel = l;
    SetAmountFieldFormat(t->field(acprd::kBegQty), QuantityDecimals);
    SetAmountFieldFormat(t->field(acprd::kInprc), PriceDecimals);
    SetAmountFieldFormat(t->field(acprd::kBegAmt), AmountDecimals);
    SetMasterDataSet(std::move(t));
    // Must exist before the scroll handler below is added, because followItem uses it without a
    // null test.
    m_detail = std::make_unique<Table>(DataDatabase().get(), spec.detailTable);
    MasterDataSet()->afterScroll.add([this](Table&) { followItem(); });
    SetBaseCaption(spec.caption);
    RightCode = spec.rightCode;
    // Seven rights positions in a row hang on newRight: with 20, New is 20, Find is 23 and the
    // check is 26. A spec must leave that whole block to its window.
    StateRights[ActNew] = spec.newRight;
    StateRights[ActEdit] = spec.newRight + 1;
    StateRights[ActDelete] = spec.newRight + 2;
    StateRights[ActFind] = spec.newRight + 3;
    StateRights[ActItemNo] = spec.newRight + 4;
    StateRights[ActItemDetail] = spec.newRight + 5;
    StateRights[ActItemCheck] = spec.newRight + 6;
    // These six are the fields SetFieldText has branches for; a new rule there belongs with an
    // entry here.
    SetTextFieldList = QStringList{spec.keyField, acprd::kBegQty, acprd::kInprc, acprd::kBegAmt, spec.upField,
                                   acprd::kSbjNo}
                           .join(QLatin1Char(';'));
}

StockItemEntryController::~StockItemEntryController() { StockItemEntryController::Destroy(); }

void StockItemEntryController::Create()
{
    // Opened ahead of the base, so a scroll while the items open can already range the details.
    if (!m_detailOpen) {
        OpenDataSetCounted(*m_detail);
        m_detailOpen = true;
    }
    PickingEntryController::Create();
    followItem();
}

void StockItemEntryController::Destroy()
{
    PickingEntryController::Destroy();
    if (m_detailOpen) {
        // Cleared first, so a second call, as from the destructor after an earlier Destroy, does
        // not close the table again. The error is swallowed because an exception leaving a
        // destructor would end the program.
        m_detailOpen = false;
        try {
            CloseDataSetCounted(*m_detail);
        } catch (...) {
        }
    }
}

QString StockItemEntryController::CurrentNo() const
{
    Table* t = MasterDataSet();
    return t && t->isOpen() && t->hasRecord() ? t->field(m_spec.keyField).asString() : QString();
}

void StockItemEntryController::followItem()
{
    if (!m_detail->isOpen())
        return;
    const QString no = CurrentNo();
    m_detail->setRange({no}, {no});
    m_detail->first();
}

// Finding the item comes before followItem, which ranges the details to whatever record is then
// current. With an empty number the position is left as the refresh set it.
void StockItemEntryController::ReloadAt(const QString& itemNo)
{
    Table& t = *MasterDataSet();
    t.refresh();
    if (!itemNo.isEmpty())
        t.locate(m_spec.keyField, itemNo);
    m_detail->refresh();
    followItem();
}

bool StockItemEntryController::CanDoAction(int action)
{
    Table& t = *MasterDataSet();
    switch (action) {
    case ActEdit:
        if (!CheckStateRight(action))
            return false;
        if (t.isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        if (IsBuiltInItem(CurrentNo()))
            ShowMsg(BuiltInItemRefusal(), 1);
        return true;
    case ActDelete:
        if (!CheckStateRight(action))
            return false;
        // The first reason found is given: built-in item, then an opening quantity other than 0,
        // negative ones included, then detail rows. The rows are asked from the database, not from
        // m_detail, whose contents may be older.
        return ConfirmDelete([&]() -> QString {
            if (IsBuiltInItem(CurrentNo()))
                return BuiltInItemRefusal();
            if (t.field(acprd::kBegQty).asFloat() != 0)
                return QStringLiteral("已有期初数量，不得删除  ");
            if (Query(t.databasePtr(), m_spec.detailTable).where(Cond::eq(m_spec.keyField, CurrentNo())).exists())
                return m_spec.detailRefusal;
            return QString();
        });
    case ActItemNo:
    case ActItemDetail:
        // An empty table is turned down silently here, unlike in ActEdit. Built-in items are
        // refused for both actions, whereas the check below allows them.
        if (t.isEmpty() || !CheckStateRight(action))
            return false;
        if (IsBuiltInItem(CurrentNo()))
            ShowMsg(BuiltInItemRefusal(), 1);
        return true;
    case ActItemCheck:
        return !t.isEmpty() && CheckStateRight(action);
    case ActSave: {
        // The number as typed, trailing blanks cut, is checked once more.
        Field no = Buffer().field(m_spec.keyField);
        if (view())
            view()->focusDataEdit(m_spec.keyField);
        SetFieldText(no, TrimRight(no.asString()));
        ValidateEmptyFields();
        return true;
    }
    default:
        return MasterDataCanDoAction(action);
    }
}

void StockItemEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    // A save or cancel may leave another item current without a scroll, so the details are ranged
    // again.
    if (state == StBrowse)
        followItem();
    RequestFocusFor(state, m_spec.keyField, acprd::kDesp1);
}

void StockItemEntryController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    Table& row = *field.table();
    if (name == m_spec.keyField) {
        const QString no = TrimRight(text);
        RequireEntered(m_spec.keyField, m_spec.numberLabel, no);
        RequireKeyFree(m_spec.keyField, m_spec.numberLabel, no);
        field.assignText(no);
        return;
    }
    if (name == acprd::kBegQty || name == acprd::kInprc) {
        // Assigned first, so that the product uses the new value: quantity 12.5 at price 3.2 gives
        // the amount 40. This replaces an amount typed earlier.
        AmountFieldSetText(field, text);
        row.field(acprd::kBegAmt).setValue(
            RoundAmount(AmountDecimals, row.field(acprd::kInprc).asFloat() * row.field(acprd::kBegQty).asFloat()));
        return;
    }
    // A typed amount stands without touching quantity or price, until one of those is entered
    // again.
    if (name == acprd::kBegAmt) {
        AmountFieldSetText(field, text);
        return;
    }
    if (name == m_spec.upField) {
        if (text.trimmed().isEmpty()) {
            field.clear();
            return;
        }
        // The parent typed names it as stored; a picked one is kept as it came.
        const QString up = StoredKeyOf(text, m_spec.table, m_spec.keyField, MasterDataSet()->databasePtr());
        if (!up.isEmpty())
            field.assignText(up);
        else if (const auto chosen = PickByTable(m_spec.table, text.trimmed()))
            field.assignText(*chosen);
        if (field.asString() == row.field(m_spec.keyField).asString())
            ErrorFocus(m_spec.upField, m_spec.upError);
        return;
    }
    if (name == acprd::kSbjNo) {
        const QString account = AccountNoFromText(text);
        // An item may go without an account, so empty text is accepted. A cancelled pick leaves
        // the former account in place and raises no error.
        if (account.isEmpty() || CheckAccount(account, QString(), QString(), 0, false, false)) {
            field.assignText(account);
            return;
        }
        if (Pickers.pickAccount)
            if (const auto chosen = Pickers.pickAccount(account, true))
                field.assignText(*chosen);
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

LookupRequest StockItemEntryController::FindRequest()
{
    return MasterLookup(m_spec.table, m_spec.keyField, m_spec.keyField + QLatin1Char(';') + acprd::kDesp1,
                        m_spec.findCaptions, m_spec.findTitle, m_spec.numberLabel);
}

bool StockItemEntryController::ChangeItemNo()
{
    // CanDoAction also turns down built-in items, and without an AskText callback set there is no
    // way to get the new number.
    if (State() != StBrowse || !CanDoAction(ActItemNo) || !AskText)
        return false;
    const QString oldNo = CurrentNo();
    const std::optional<QString> answer = AskText(m_spec.changeTitle.arg(oldNo), m_spec.changePrompt, oldNo);
    if (!answer)
        return false;
    // Cut to the field's size first and trimmed after, as the cut can leave blanks at the end: in
    // a field of 6, "AB12  X" becomes "AB12". The result is what gets compared with the old
    // number.
    const QString newNo = TrimRight(DbcsLeft(*answer, MasterDataSet()->field(m_spec.keyField).size()));
    if (newNo == oldNo)
        return false;
    // An empty number would make an item that no line can name.
    if (newNo.trimmed().isEmpty()) {
        QString label = m_spec.changePrompt;
        // The prompt's last character is dropped to turn it into a label, so a spec's prompt has
        // to end in one closing mark.
        label.chop(1);
        ShowMsg(QStringLiteral("%1 必须输入!").arg(label), 1);
    }
    int count = 0;
    try {
        count = RenameItem(oldNo, newNo);
    } catch (...) {
        // After a failure the window goes back to the old number before the error travels on, so
        // it does not show a position from a half-done change.
        ReloadAt(oldNo);
        throw;
    }
    ReloadAt(newNo);
    // The count is reported only when entries were changed; the renaming itself gives true either
    // way.
    if (count > 0)
        ShowMsg(QStringLiteral("共计更改凭证分录共 ") + QString::number(count) + QStringLiteral(" 笔."), 2);
    return true;
}

} // namespace qw
