#include "masterdata/MaterialEntry.h"

#include "frame/rules/Amounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "masterdata/Materials.h"

#include <QDate>

namespace qw {

namespace {

const QString kAcmat = QStringLiteral("ACMAT");
const QString kNo = QStringLiteral("MAT_NO");
const QString kPrjNo = QStringLiteral("PRJ_NO");
const QString kBomQty = QStringLiteral("BOM_QTY");

} // namespace

void AddBomProjectName(Table& bills)
{
    bills.addCalcField(FieldDef{QStringLiteral("PRJ_NAME"), FieldType::String, 20}, [](Table& row) -> QVariant {
        const QString prj = row.field(kPrjNo).asString();
        if (prj.isEmpty())
            return QString();
        // The project file is in the year folder also for an edit buffer.
        return Query(DataDatabase().get(), QStringLiteral("ACPRJ"))
            .select({QStringLiteral("PRJ_NAME")})
            .where(Cond::eq(kPrjNo, prj))
            .scalar()
            .toString();
    });
}

// ---------------------------------------------------------------- materials

namespace {
StockItemSpec materialSpec()
{
    StockItemSpec s;
    s.table = kAcmat;
    s.keyField = kNo;
    s.upField = QStringLiteral("UP_MAT");
    s.detailTable = QStringLiteral("AMATM");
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

MaterialEntryController::MaterialEntryController(QObject* parent) : StockItemEntryController(materialSpec(), parent)
{
    SetAmountFieldFormat(Bills()->field(kBomQty), BomQuantityDecimals);
    AddBomProjectName(*Bills());
}

int MaterialEntryController::RenameItem(const QString& oldNo, const QString& newNo)
{
    return RenameMaterial(oldNo, newNo);
}

// ---------------------------------------------------------------- bills

BomEntryController::BomEntryController(Table* bills, Fixed fixed, const QString& fixedNo, const QString& captionText,
                                       QObject* parent)
    : PickingEntryController(parent),
      m_fixedField(fixed == ByMaterial ? kNo : kPrjNo),
      m_fixedNo(fixedNo),
      m_key(fixed == ByMaterial ? kPrjNo : kNo)
{
    bills->field(m_key).props().displayLabel = KeyLabel();
    bills->field(kBomQty).props().displayLabel =
        fixed == ByMaterial ? QStringLiteral("使用数量") : QStringLiteral("单位用量");
    SetAmountFieldFormat(bills->field(kBomQty), BomQuantityDecimals);
    SetMasterDataSet(bills);
    if (fixed == ByMaterial)
        AddBomProjectName(Buffer());
    SetBaseCaption(QStringLiteral("%1 --- %2").arg(captionText, WindowCaption()));
    Modal = true;
    SetTextFieldList = m_key;
}

QString BomEntryController::KeyLabel() const
{
    return m_key == kPrjNo ? QStringLiteral("专    案") : QStringLiteral("料    号");
}

QString BomEntryController::KeyTable() const { return m_key == kPrjNo ? QStringLiteral("ACPRJ") : kAcmat; }

bool BomEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    Field key = Buffer().field(m_key);
    if (view())
        view()->focusDataEdit(m_key);
    SetFieldText(key, key.asString());
    return true;
}

void BomEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, m_key, kBomQty);
}

void BomEntryController::PrepareNew()
{
    PickingEntryController::PrepareNew();
    Buffer().setValue(m_fixedField, m_fixedNo);
    Buffer().setValue(kBomQty, 1.0);
    Buffer().setValue(QStringLiteral("CRE_DA"), QDate::currentDate());
}

void BomEntryController::acceptKey(Field& field, const QString& number)
{
    const QString mat = m_key == kNo ? number : m_fixedNo;
    const QString prj = m_key == kPrjNo ? number : m_fixedNo;
    if (!IsKeyFree(*MasterDataSet(), QStringLiteral("MAT_NO;PRJ_NO"), {mat, prj}, State() == StEdit))
        ErrorTaken(m_key, KeyLabel(), number);
    field.assignText(number);
}

void BomEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(m_key, Qt::CaseInsensitive) != 0) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    QString no = text.trimmed();
    if (no.isEmpty() || !KeyExistsInTable({no}, KeyTable(), m_key, MasterDataSet()->databasePtr())) {
        const auto chosen = PickByTable(KeyTable(), no);
        // Left without a choice: the typed key stays refused.
        if (!chosen)
            ErrorFocus(m_key);
        no = *chosen;
    }
    acceptKey(field, no);
}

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
