#include "assets/AssetSplitEntry.h"

#include "frame/rules/Amounts.h"
#include "frame/data/Database.h"
#include "frame/data/RecordLocks.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

namespace qw {

namespace {
const QString kDept = QStringLiteral("DEP_NO");
const QString kPercent = QStringLiteral("PERCENT");

void setSplitFormats(Table& t)
{
    Field p = t.field(kPercent);
    SetAmountFieldFormat(p, 0);
    p.props().displayWidth = 10;
}
} // namespace

double SharesTotal(const std::shared_ptr<Database>& db, const QString& fixNo)
{
    return Query(db, QStringLiteral("FXFIM"))
        .sum(kPercent, QStringLiteral("TOTAL"))
        .where(Cond::eq(QStringLiteral("FIX_NO"), fixNo))
        .scalar()
        .toDouble();
}

QStringList AssetSplitEntryController::DepartmentItems()
{
    QStringList items;
    const ResultSet rs = Query(DataDatabase().get(), QStringLiteral("DEPART"))
                             .select({kDept, QStringLiteral("DEP_NAME")})
                             .orderBy(kDept)
                             .exec();
    for (int i = 0; i < rs.size(); ++i)
        items << rs.text(i, kDept).trimmed() + QLatin1Char(' ') + rs.text(i, QStringLiteral("DEP_NAME")).trimmed();
    return items;
}

AssetSplitEntryController::AssetSplitEntryController(const QString& fixNo, QObject* parent)
    : PickingEntryController(parent), m_fixNo(fixNo)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), QStringLiteral("FXFIM"));
    t->field(kDept).props().displayLabel = QStringLiteral("使用部门");
    t->field(kPercent).props().displayLabel = QStringLiteral("分配比率");
    t->field(QStringLiteral("USERNAME")).props().displayLabel = QStringLiteral("原建档者");
    t->setRange({fixNo}, {fixNo});
    t->afterOpen.add([](Table& x) { setSplitFormats(x); });
    SetMasterDataSet(std::move(t));
    Buffer().afterOpen.add([](Table& x) { setSplitFormats(x); });
    Buffer().onNewRecord.add([this](Table& b) {
        if (!m_copying)
            b.setValue(QStringLiteral("FIX_NO"), m_fixNo);
    });
    SetBaseCaption(WindowCaption());
    SetTextFieldList = kDept;
}

bool AssetSplitEntryController::CanDoAction(int action)
{
    switch (action) {
    case ActDelete:
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可删除  "), 1);
        return ShowMsg(QStringLiteral("是否确定删除该笔 %1 ?").arg(BaseCaption()), 3) == 1;
    case ActEdit:
        if (MasterDataSet()->isEmpty())
            ShowMsg(QStringLiteral("尚无纪录可修改  "), 1);
        return true;
    case ActCancel:
        return ShowMsg(QStringLiteral("是否确定取消所作的修改 ?"), 3) == 1;
    case ActSave: {
        Field f = Buffer().field(kDept);
        if (view())
            view()->focusDataEdit(kDept);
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
    RequestFocusFor(state, kDept, kPercent);
}

void AssetSplitEntryController::SetFieldText(Field& field, const QString& text)
{
    if (field.fieldName().compare(kDept, Qt::CaseInsensitive) != 0) {
        PickingEntryController::SetFieldText(field, text);
        return;
    }
    // A row's department stays what it is.
    if (State() == StEdit)
        return;
    // The list shows the number, a blank and the name.
    const QString dep = text.trimmed().section(QLatin1Char(' '), 0, 0);
    field.assignText(dep);
    if (dep.isEmpty() || !KeyExistsInTable({dep}, QStringLiteral("DEPART"), kDept, DataDatabase().get()))
        ErrorFocus(kDept);
    if (!IsKeyFree(*MasterDataSet(), QStringLiteral("FIX_NO;DEP_NO"), {m_fixNo, dep}, State() == StEdit))
        ErrorTaken(kDept, QStringLiteral("使用部门"), dep);
}

void AssetSplitEntryController::CheckSharesTotal()
{
    Table* t = MasterDataSet();
    if (t->isEmpty())
        return;
    // Whole percents: the total is compared as a whole number.
    if (RoundAmount(0, SharesTotal(t->databasePtr(), m_fixNo)) != 100)
        ShowMsg(QStringLiteral("错误: 部门分摊不等于100%"), 1);
}

} // namespace qw
