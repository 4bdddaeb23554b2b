/*
 * Edits the rows that split one asset number over departments, each with a percent share. The
 * constructor limits the master table to that number and hooks the formats and new-row defaults.
 * Department input passes through SetFieldText while it is typed and again on save, where it is
 * cut to its number and checked. CheckSharesTotal works apart from the single-row checks, since
 * only the whole set of rows can be measured against 100.
 */
#include "assets/AssetSplitEntry.h"

#include "assets/AssetRecords.h"
#include "frame/catalogue/CatalogueAssets.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {

void setSplitFormats(Table& t)
{
    Field p = t.field(fxfim::kPercent);
    SetAmountFieldFormat(p, 0);
    p.props().displayWidth = 10;
}
} // namespace

// The database does the summing, so what counts is the rows in the table, not an entry still in
// the buffer. An asset without rows yields 0.
double SharesTotal(const std::shared_ptr<Database>& db, const QString& fixNo)
{
    return Query(db, fxfim::kTable)
        .sum(fxfim::kPercent, QStringLiteral("TOTAL"))
        .where(Cond::eq(fxfim::kFixNo, fixNo))
        .scalar()
        .toDouble();
}

QStringList AssetSplitEntryController::DepartmentItems()
{
    QStringList items;
    const ResultSet rs = Query(DataDatabase().get(), depart::kTable)
                             .select({depart::kDepNo, depart::kDepName})
                             .orderBy(depart::kDepNo)
                             .exec();
    // The number is trimmed and comes first because SetFieldText takes the text before the first
    // blank as the department; a number with a blank inside would be cut short.
    for (int i = 0; i < rs.size(); ++i)
        items << rs.text(i, depart::kDepNo).trimmed() + QLatin1Char(' ') + rs.text(i, depart::kDepName).trimmed();
    return items;
}

AssetSplitEntryController::AssetSplitEntryController(const QString& fixNo, QObject* parent)
    : PickingEntryController(parent), m_fixNo(fixNo)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), fxfim::kTable);
    t->field(fxfim::kDepNo).props().displayLabel = QStringLiteral("使用部门");
    t->field(fxfim::kPercent).props().displayLabel = QStringLiteral("分配比率");
    t->field(fxfim::kUsername).props().displayLabel = QStringLiteral("原建档者");
    // Equal lower and upper bounds keep the table to this one asset number.
    t->setRange({fixNo}, {fixNo});
    t->afterOpen.add([](Table& x) { setSplitFormats(x); });
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add([](Table& x) { setSplitFormats(x); });
    // A new row gets the asset number here, as the user enters only department and share; a copied
    // row is left alone.
    Buffer().onNewRecord.add([this](Table& b) {
        if (!m_copying)
            b.setValue(fxfim::kFixNo, m_fixNo);
    });
    SetBaseCaption(WindowCaption());
    SetTextFieldList = fxfim::kDepNo;
}

bool AssetSplitEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        return ConfirmDelete();
    case ActEdit:
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        Field f = Buffer().field(fxfim::kDepNo);
        if (view())
            view()->focusDataEdit(fxfim::kDepNo);
        // Sends the department through the checks below once more before saving. For an existing
        // row this does nothing, as SetFieldText returns early in StEdit.
        SetFieldText(f, f.asString().trimmed());
        return true;
    }
    default:
        return true;
    }
}

void AssetSplitEntryController::StateChanged(int state)
{
    PickingEntryController::StateChanged(state);
    RequestFocusFor(state, fxfim::kDepNo, fxfim::kPercent);
}

void AssetSplitEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(fxfim::kDepNo, Qt::CaseInsensitive) != 0) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    // A row's department stays what it is.
    if (State() == StEdit)
        return;
    // The list shows the number, a blank and the name.
    const QString dep = text.trimmed().section(QLatin1Char(' '), 0, 0);
    field.assignText(dep);
    if (dep.isEmpty() || !KeyExistsInTable({dep}, depart::kTable, depart::kDepNo, DataDatabase().get()))
        ErrorFocus(fxfim::kDepNo);
    // The pair must be unique: a department may serve many assets but appears once per asset.
    const QString key = QStringList{fxfim::kFixNo, fxfim::kDepNo}.join(QLatin1Char(';'));
    if (!IsKeyFree(*MasterDataSet(), key, {m_fixNo, dep}, State() == StEdit))
        ErrorTaken(fxfim::kDepNo, QStringLiteral("使用部门"), dep);
}

QList<ShownParent> AssetSplitEntryController::ShownParents(int)
{
    // Its register rows (the number and its continuations) still stored.
    return {{StoredAssetNumber(m_fixNo), {}}};
}

void AssetSplitEntryController::CheckSharesTotal()
{
    // No rows at all is a valid state and passes; shares of 60 and 40 pass too, while 60 and 30
    // give 90 and bring up the message.
    Table* t = MasterDataSet();
    if (t->isEmpty())
        return;
    // Whole percents: the total is compared as a whole number.
    if (RoundAmount(0, SharesTotal(t->databasePtr(), m_fixNo)) != 100)
        ShowMsg(QStringLiteral("错误: 部门分摊不等于100%"), 1);
}

} // namespace qw
