/*
 * Backs two kinds of window: the opening materials with their bill rows, and the bill of materials
 * seen from one material or one project. The material side mostly hands a filled StockItemSpec to
 * its base class and supplies the rename step. The bill side holds one half of the row's key fixed
 * and checks the other half. Typed text, picked numbers and the check at save all end in
 * acceptKey, which refuses a material and project pair already present before the buffer takes it.
 * Both sides show bill quantities with the same number of decimals.
 */
#include "masterdata/MaterialEntry.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "masterdata/Materials.h"
#include "masterdata/Projects.h"

#include <QDate>

namespace qw {

// The name is looked up by a query each time the calculated field is worked out, so it follows the
// project file and is not stored with the bill row.
void AddBomProjectName(Table& bills)
{
    // The callback captures nothing and reads only the row it is given, so the same function
    // serves the caller's table and an edit buffer.
    bills.addCalcField(FieldDef{bomfigures::kPrjName, FieldType::String, 20}, [](Table& row) -> QVariant {
        const QString prj = row.field(amatm::kPrjNo).asString();
        // A row without a project number, such as a new one still being filled in, gets an empty
        // name without a query.
        if (prj.isEmpty())
            return QString();
        // The project file is in the year folder also for an edit buffer.
        return Query(DataDatabase().get(), acprj::kTable)
            .select({acprj::kPrjName})
            .where(Cond::eq(acprj::kPrjNo, prj))
            .scalar()
            .toString();
    });
}

// ---------------------------------------------------------------- materials

namespace {
// A free function, because the base class needs the finished spec before any member of the
// controller can be used.
StockItemSpec materialSpec()
{
    StockItemSpec s;
    s.table = acmat::kTable;
    s.keyField = acmat::kMatNo;
    s.upField = acmat::kUpMat;
    s.detailTable = amatm::kTable;
    s.caption = MaterialEntryController::WindowCaption();
    s.rightCode = QStringLiteral("020");
    s.newRight = 73;
    s.numberLabel = QStringLiteral("料    号");
    s.nameLabel = QStringLiteral("料名规格");
    s.upLabel = QStringLiteral("上级料号");
    s.upError = QStringLiteral("上级料号错误");
    s.detailRefusal = QStringLiteral("已有专案数量，不得删除  ");
    s.changeTitle = QStringLiteral("更改料号 -- %1");
    s.changePrompt = QStringLiteral("新料号:");
    s.findTitle = QStringLiteral("挑选料品");
    s.findCaptions = QStringLiteral("料    号;料  名  及  规  格");
    return s;
}
} // namespace

// The base is built from the spec first; only then does Bills() have a table to format and extend.
MaterialEntryController::MaterialEntryController(QObject* parent) : StockItemEntryController(materialSpec(), parent)
{
    SetAmountFieldFormat(Bills()->field(amatm::kBomQty), BomQuantityDecimals);
    AddBomProjectName(*Bills());
}

// The material's own part of the number change. The result is the number of voucher lines changed,
// as RenameMaterial counts them.
int MaterialEntryController::RenameItem(const QString& oldNo, const QString& newNo)
{
    return RenameMaterial(oldNo, newNo);
}

// ---------------------------------------------------------------- bills

BomEntryController::BomEntryController(Table* bills, Fixed fixed, const QString& fixedNo, const QString& captionText,
                                       QObject* parent)
    : PickingEntryController(parent),
      m_fixedField(fixed == ByMaterial ? amatm::kMatNo : amatm::kPrjNo),
      m_fixedNo(fixedNo),
      m_key(fixed == ByMaterial ? amatm::kPrjNo : amatm::kMatNo)
{
    // The typed half of the key is the opposite of the fixed one: ByMaterial fixes MAT_NO and
    // types PRJ_NO, ByProject the reverse. The label and lookup table follow from m_key alone.
    bills->field(m_key).props().displayLabel = KeyLabel();
    bills->field(amatm::kBomQty).props().displayLabel =
        fixed == ByMaterial ? QStringLiteral("使用数量") : QStringLiteral("单位用量");
    SetAmountFieldFormat(bills->field(amatm::kBomQty), BomQuantityDecimals);
    // The bill table must be in place before Buffer() is used below.
    SetMasterDataSet(bills);
    // With the material fixed the rows differ by project, so the project's name is worth showing.
    // With the project fixed it would be the same on each line.
    if (fixed == ByMaterial)
        AddBomProjectName(Buffer());
    SetBaseCaption(QStringLiteral("%1 --- %2").arg(captionText, WindowCaption()));
    Modal = true;
    SetTextFieldList = m_key;
}

QString BomEntryController::KeyLabel() const
{
    return m_key == amatm::kPrjNo ? QStringLiteral("专    案") : QStringLiteral("料    号");
}

QString BomEntryController::KeyTable() const { return m_key == amatm::kPrjNo ? acprj::kTable : acmat::kTable; }

// Saving checks the key once more, since it may have been left empty or never passed through
// SetFieldText.
bool BomEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field key = Buffer().field(m_key);
    // The focus moves to the key first, so that a refusal or a pick list raised by the check finds
    // the user in the right field.
    if (view())
        view()->focusDataEdit(m_key);
    // Feeds the buffer's own text back through the typed path. A refusal has to leave by
    // exception, because what follows answers true.
    SetFieldText(key, key.asString());
    return true;
}

void BomEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, m_key, amatm::kBomQty);
}

// The base prepares the buffer first, so the fixed key, the quantity of 1 and today's date set
// here are what the new row starts with.
void BomEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    Buffer().setValue(m_fixedField, m_fixedNo);
    Buffer().setValue(amatm::kBomQty, 1.0);
    Buffer().setValue(amatm::kCreDa, QDate::currentDate());
}

QList<ShownParent> BomEntryController::ShownParents(int)
{
    // A bill row hangs on its material and its project: the one the window
    // is for, and the one typed as it was found.
    const auto stored = [](const QString& field, const QString& no) {
        return field == amatm::kPrjNo ? StoredProject(no) : StoredMaterial(no);
    };
    // The fixed parent is always listed; the typed one joins it only when it isn't blank. For
    // material M001 and project P1 the list holds StoredMaterial(M001), then StoredProject(P1).
    QList<ShownParent> parents{{stored(m_fixedField, m_fixedNo), {}}};
    const QString typed = Buffer().field(m_key).asString();
    if (!typed.trimmed().isEmpty())
        parents.append({stored(m_key, typed), {}});
    return parents;
}

// Puts the fixed and the typed number back into material and project order and tests the pair.
// Every route that sets the key must come through here, or a duplicate pair could reach the
// buffer.
void BomEntryController::acceptKey(Field& field, const QString& number)
{
    const QString mat = m_key == amatm::kMatNo ? number : m_fixedNo;
    const QString prj = m_key == amatm::kPrjNo ? number : m_fixedNo;
    // The order of the names must match that of the values {mat, prj} in the test below.
    const QString key = QStringList{amatm::kMatNo, amatm::kPrjNo}.join(QLatin1Char(';'));
    // Nothing is assigned before the test has passed, so this relies on ErrorTaken not returning.
    if (!IsKeyFree(*MasterDataSet(), key, {mat, prj}, State() == StEdit))
        ErrorTaken(m_key, KeyLabel(), number);
    field.assignText(number);
}

void BomEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(m_key, Qt::CaseInsensitive) != 0) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    // The row names the material or project by its number as stored.
    QString no = StoredKeyOf(text, KeyTable(), m_key, MasterDataSet()->databasePtr());
    // No stored key matches the text, so the user chooses from the list, which starts from what
    // was typed.
    if (no.isEmpty()) {
        const auto chosen = PickByTable(KeyTable(), text.trimmed());
        // Left without a choice: the typed key stays refused.
        if (!chosen)
            ErrorFocus(m_key);
        // Reached only with a choice made: ErrorFocus must not return, or an empty optional would
        // be read here.
        no = *chosen;
    }
    acceptKey(field, no);
}

// Limited to new rows, so the button can't swap the key of a stored one. False means that nothing
// was chosen or the state is wrong.
bool BomEntryController::PickKey()
{
    if (State() != StNew)
        return false;
    Field key = Buffer().field(m_key);
    const auto chosen = PickByTable(KeyTable(), key.asString());
    if (!chosen)
        return false;
    acceptKey(key, *chosen);
    return true;
}

} // namespace qw
