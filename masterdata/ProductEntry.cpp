/*
 * Runs the product window and the editor for the members of an assembled product.
 * ProductEntryController describes the product table to its base through a StockItemSpec and adds
 * the structure check, the structure copy and the fetch from vouchers, each started only in browse
 * state. AssemblyMemberController edits one member row: typed and picked numbers both pass through
 * AcceptMember, which refuses the product itself and duplicates before it writes the row. Saving
 * sends the member number through that path once more.
 */
#include "masterdata/ProductEntry.h"

#include "frame/rules/Amounts.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/session/Globals.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/shell/UiPort.h"
#include "masterdata/Products.h"

namespace qw {

namespace {

// Used for the product window's member list and for the member editor, so both show quantities
// with 3 decimals and prices and amounts with PriceDecimals.
void setMemberFormats(Table& t)
{
    SetAmountFieldFormat(t.field(aprdm::kAsmQty), 3);
    SetAmountFieldFormat(t.field(aprdm::kInprc), PriceDecimals);
    SetAmountFieldFormat(t.field(aprdm::kAsmAmt), PriceDecimals);
}

} // namespace

// ---------------------------------------------------------------- products

namespace {
// Called for the base constructor's argument, before the controller itself exists, so it can use
// nothing of the object; WindowCaption is called without one.
StockItemSpec productSpec()
{
    StockItemSpec s;
    s.table = acprd::kTable;
    s.keyField = acprd::kPrdNo;
    s.upField = acprd::kUpPrd;
    s.detailTable = aprdm::kTable;
    s.caption = ProductEntryController::WindowCaption();
    s.rightCode = QStringLiteral("019");
    s.newRight = 66;
    s.numberLabel = QStringLiteral("品    号");
    s.nameLabel = QStringLiteral("品名规格");
    s.upLabel = QStringLiteral("上级品号");
    s.upError = QStringLiteral("上级品号错误");
    s.detailRefusal = QStringLiteral("已有组合品，不得删除  ");
    s.changeTitle = QStringLiteral("更改品号 -- %1");
    s.changePrompt = QStringLiteral("新品号:");
    s.findTitle = QStringLiteral("挑选单品");
    s.findCaptions = QStringLiteral("品    号;品  名  及  规  格");
    return s;
}
} // namespace

ProductEntryController::ProductEntryController(QObject* parent) : StockItemEntryController(productSpec(), parent)
{
    MasterDataSet()->field(acprd::kIsAsm).props().displayLabel = QStringLiteral("组合商品");
    MasterDataSet()->field(acprd::kRemark).props().displayLabel = QStringLiteral("备注");
    setMemberFormats(*Members());
}

int ProductEntryController::RenameItem(const QString& oldNo, const QString& newNo)
{
    return RenameProduct(oldNo, newNo);
}

bool ProductEntryController::CanDoAction(int action)
{
    const bool ok = StockItemEntryController::CanDoAction(action);
    if (ok && action == ActItemDetail && !MasterDataSet()->field(acprd::kIsAsm).asBoolean())
        ShowMsg(QStringLiteral("%1 非组合商品! ").arg(CurrentNo()), 1);
    return ok;
}

// -1 means that the check did not run (wrong state, action refused or question not confirmed), as
// opposed to 0 for a run without errors. Any other count is returned without a message, so telling
// the user is left to the caller.
int ProductEntryController::CheckStructure()
{
    if (State() != StBrowse || !CanDoAction(ActItemCheck))
        return -1;
    if (ShowMsg(QStringLiteral("是否确定检查结合商品之结构?"), 3) != 1)
        return -1;
    const int errors = CheckAssemblyStructure(MasterDataSet()->databasePtr());
    if (errors == 0)
        ShowMsg(QStringLiteral("结构无任何错误!"), 2);
    return errors;
}

bool ProductEntryController::CopyStructure()
{
    if (State() != StBrowse)
        return false;
    Table& t = *MasterDataSet();
    if (!t.hasRecord() || !t.field(acprd::kIsAsm).asBoolean())
        ShowMsg(QStringLiteral("非组合品!"), 1);
    const QString source = CurrentNo();
    if (!AskCopyTarget)
        return false;
    const std::optional<QString> target = AskCopyTarget(source);
    // The target typed, as stored.
    const QString to = target ? StoredKeyOf(*target, acprd::kTable, acprd::kPrdNo, t.databasePtr()) : QString();
    // An empty number means that the question was left without an answer or that StoredKeyOf gave
    // nothing for the text. The source is compared with the stored form, not with the text as
    // typed.
    if (to.isEmpty() || to == source)
        return false;
    if (ShowMsg(QStringLiteral("是否确定拷贝结构?"), 3) != 1)
        return false;
    try {
        CopyAssemblyStructure(t.databasePtr(), source, to);
    } catch (...) {
        // The products as stored, before a refusal is told.
        ReloadAt(source);
        throw;
    }
    // The member list is read again only after a copy that went through; a failed one has already
    // reloaded at the source above.
    Members()->refresh();
    return true;
}

int ProductEntryController::FetchFromVouchers()
{
    if (State() != StBrowse)
        return 0;
    // Noted before the fetch because ReloadAt needs it after success and failure alike. On failure
    // the error travels on after the reload, and no count is shown.
    const QString at = CurrentNo();
    int count = 0;
    try {
        count = FetchProductsFromVouchers(MasterDataSet()->databasePtr());
    } catch (...) {
        ReloadAt(at);
        throw;
    }
    ReloadAt(at);
    ShowMsg(QStringLiteral("总共从凭证获取[ %1 ]笔单品!").arg(count), 2);
    return count;
}

// ---------------------------------------------------------------- members

AssemblyMemberController::AssemblyMemberController(Table* members, const QString& productNo, bool assembled,
                                                   QObject* parent)
    : PickingEntryController(parent), m_product(productNo), m_assembled(assembled)
{
    members->field(aprdm::kAsmPrd).props().displayLabel = MemberLabel();
    setMemberFormats(*members);
    SetMasterDataSet(members);
    SetBaseCaption(QStringLiteral("%1 --- %2").arg(productNo, WindowCaption()));
    Modal = true;
    SetTextFieldList =
        QStringList{aprdm::kAsmPrd, aprdm::kAsmQty, aprdm::kInprc, aprdm::kAsmAmt}.join(QLatin1Char(';'));
}

// Saving puts the member number through SetFieldText again, so a number that was never confirmed
// in its edit is still looked up and checked. A refusal there leaves through ErrorFocus and never
// reaches the return, which stops the save. The focus is set first so that the user is already at
// the edit in question.
bool AssemblyMemberController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field member = Buffer().field(aprdm::kAsmPrd);
    if (view())
        view()->focusDataEdit(aprdm::kAsmPrd);
    SetFieldText(member, member.asString());
    return true;
}

void AssemblyMemberController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, aprdm::kAsmPrd, aprdm::kAsmQty);
}

void AssemblyMemberController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    // Written after the base has prepared the row, so these values are the last ones set. They tie
    // the row to its product; AcceptMember checks for duplicates under the same m_product.
    Buffer().setValue(aprdm::kPrdNo, m_product);
    Buffer().setValue(aprdm::kIsAsm, m_assembled);
}

QList<ShownParent> AssemblyMemberController::ShownParents(int)
{
    // The assembled product, and the member as it was found or picked: its
    // number as stored.
    QList<ShownParent> parents{{StoredProduct(m_product), {}}};
    const QString member = Buffer().field(aprdm::kAsmPrd).asString();
    // A new row has no member yet, and then only the assembled product is listed.
    if (!member.trimmed().isEmpty())
        parents.append({StoredProduct(member), {}});
    return parents;
}

bool AssemblyMemberController::PickMember()
{
    if (State() != StNew)
        return false;
    // The last argument forces the list open even when just one product number begins with the
    // text.
    const auto chosen = PickByTable(acprd::kTable, Buffer().field(aprdm::kAsmPrd).asString(), true);
    if (!chosen)
        return false;
    AcceptMember(*chosen);
    return true;
}

// Checks first and writes last, so a refused number leaves the row as it was. Callers pass the
// number in its stored form, because it is compared directly with m_product and used as a key.
void AssemblyMemberController::AcceptMember(const QString& memberNo)
{
    Table& row = Buffer();
    if (memberNo == m_product) {
        ShowMsg(QStringLiteral("品名不可为组合母件"), 2);
        // Called without a text because the message has just been shown; it only sets the focus
        // and ends the action.
        ErrorFocus(aprdm::kAsmPrd);
    }
    // The key is the pair of product and member: a member may appear under many products but once
    // under each. In edit state the row may keep its own pair.
    const QString key = QStringList{aprdm::kPrdNo, aprdm::kAsmPrd}.join(QLatin1Char(';'));
    if (!IsKeyFree(*MasterDataSet(), key, {m_product, memberNo}, State() == StEdit))
        ErrorTaken(aprdm::kAsmPrd, MemberLabel(), memberNo);
    row.field(aprdm::kAsmPrd).assignText(memberNo);
    // Only a price of 0 is filled from the product table; a price already in the row is kept.
    if (row.field(aprdm::kInprc).asFloat() == 0) {
        const QVariant price = Query(MasterDataSet()->databasePtr(), acprd::kTable)
                                   .select({acprd::kInprc})
                                   .where(Cond::eq(acprd::kPrdNo, memberNo))
                                   .scalar();
        row.field(aprdm::kInprc).setValue(price.toDouble());
    }
}

// A member number is resolved and passed to AcceptMember, a quantity or price also updates the
// amount, and other fields go to the base. An amount typed directly therefore stands until
// quantity or price is set again.
void AssemblyMemberController::SetFieldText(Field& field, const QString& text)
{
    const QString name = field.fieldName().toUpper();
    Table& row = *field.table();
    if (name == aprdm::kAsmPrd) {
        // The row names the member by its number as stored.
        const QString no = StoredKeyOf(text, acprd::kTable, acprd::kPrdNo, MasterDataSet()->databasePtr());
        if (!no.isEmpty()) {
            AcceptMember(no);
            return;
        }
        // No stored number fits the text, so the list opens at it; leaving the list without a
        // choice refuses the input.
        const auto chosen = PickByTable(acprd::kTable, text.trimmed(), true);
        if (!chosen)
            ErrorFocus(aprdm::kAsmPrd);
        AcceptMember(*chosen);
        return;
    }
    if (name == aprdm::kAsmQty || name == aprdm::kInprc) {
        // The new value has to be in the field before the product is formed, as both factors are
        // read back from the row. A quantity of 2.5 at a price of 4 gives an amount of 10.
        AmountFieldSetText(field, text);
        row.field(aprdm::kAsmAmt).setValue(
            RoundAmount(PriceDecimals, row.field(aprdm::kInprc).asFloat() * row.field(aprdm::kAsmQty).asFloat()));
        return;
    }
    PickingEntryController::SetFieldText(field, text);
}

} // namespace qw
