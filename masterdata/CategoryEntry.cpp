/*
 * Sets up the category table for entry and checks a category's code and class as they are typed
 * and again on saving. The constructor attaches a calculated class name, the labels and the action
 * rights to the table before handing it to the base class. Typed text passes through SetFieldText,
 * which tests the code for emptiness and duplicates and turns the class box's text into a stored
 * code. CanDoAction sends both fields through the same method on save, so the rules stand in one
 * place.
 */
#include "masterdata/CategoryEntry.h"

#include "frame/rules/AppErrors.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/Database.h"
#include "frame/rules/DbcsText.h"
#include "frame/data/Query.h"
#include "frame/data/RecordLocks.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"

#include <QHash>

namespace qw {

CategoryEntryController::CategoryEntryController(QObject* parent) : EntryController(parent)
{
    auto t = std::make_unique<Table>(DataDatabase().get(), acmid::kTable);
    // The class name shown beside each category.
    auto classNames = std::make_shared<QHash<QString, QString>>();
    FieldDef bigName;
    bigName.name = categoryfigures::kBigName;
    bigName.size = 12;
    t->addCalcField(bigName, [classNames](Table& tbl) -> QVariant {
        // Both sides are trimmed, so padded codes still match. An unknown class gives an empty
        // name.
        return classNames->value(tbl.field(acmid::kBigNo).asString().trimmed());
    });
    t->afterOpen.add([classNames](Table& tbl) {
        classNames->clear();
        const ResultSet rs = Query(tbl.databasePtr(), acbig::kTable).select({acbig::kBigNo, acbig::kBigName}).exec();
        for (int i = 0; i < rs.size(); ++i)
            classNames->insert(rs.text(i, acbig::kBigNo).trimmed(), rs.text(i, acbig::kBigName).trimmed());
    });
    t->afterOpen.add([](Table& tbl) {
        tbl.field(acmid::kMidNo).props().displayLabel = QStringLiteral("类别代号");
        tbl.field(acmid::kMidName).props().displayLabel = QStringLiteral("类别名称");
        tbl.field(acmid::kMidEname).props().displayLabel = QStringLiteral("英文名称");
        tbl.field(acmid::kUsername).props().displayLabel = QStringLiteral("原建档者");
        tbl.field(acmid::kUsername).props().readOnly = true;
        tbl.field(acmid::kBigNo).props().displayLabel = QStringLiteral("大类代号");
    });
    SetMasterDataSet(std::move(t));
    SetBaseCaption(QStringLiteral("会计类别建档"));
    RightCode = QStringLiteral("013");
    SetTextFieldList = QStringList{acmid::kMidNo, acmid::kBigNo}.join(QLatin1Char(';'));
    StateRights[ActNew] = 32;
    StateRights[ActEdit] = 33;
    StateRights[ActDelete] = 34;
    StateRights[ActFind] = 35;
}

bool CategoryEntryController::CanDoAction(int action)
{
    if (action != ActSave)
        return MasterDataCanDoAction(action);
    // Setting each field to its own text runs the checks even on a box the user never entered.
    Table& b = Buffer();
    Field mid = b.field(acmid::kMidNo);
    SetFieldText(mid, TrimRight(mid.asString()));
    Field big = b.field(acmid::kBigNo);
    SetFieldText(big, TrimRight(big.asString()));
    return true;
}

void CategoryEntryController::SetFieldText(Field& field, const QString& typed)
{
    const QString text = TrimRight(typed);
    const QString name = field.fieldName().toUpper();
    if (name == acmid::kMidNo) {
        if (text.trimmed().isEmpty()) {
            if (view())
                view()->focusDataEdit(acmid::kMidNo);
            ShowMsg(QStringLiteral("%1 必须输入!").arg(QStringLiteral("类别代号")), 1);
        }
        // While editing, the record's own code is already in the table, so IsKeyFree is told which
        // state applies.
        if (!IsKeyFree(*MasterDataSet(), acmid::kMidNo, {text}, State() == StEdit)) {
            if (view())
                view()->focusDataEdit(acmid::kMidNo);
            ShowMsg(QStringLiteral("%1 已经存在, 不能重复! ").arg(text), 1);
        }
        EntryController::SetFieldText(field, text);
        return;
    }
    if (name == acmid::kBigNo) {
        auto db = DataDatabase().get();
        // The text is tried as it stands first, so an exact class code is taken before any
        // shortening.
        if (!text.isEmpty() && KeyExistsInTable({text}, acbig::kTable, acbig::kBigNo, db)) {
            EntryController::SetFieldText(field, text);
            return;
        }
        // The class box's text "1 资产" stands for its code.
        const QString code = CodeOfComboText(text).left(1);
        // For "1 资产" the full text is no class, so "1" is looked up and stored. A single character
        // was already tried above, hence the length test.
        if (text.size() > 1 && KeyExistsInTable({code}, acbig::kTable, acbig::kBigNo, db)) {
            EntryController::SetFieldText(field, code);
            return;
        }
        // An empty class, or one that is not a class, keeps the user at the box.
        EntryController::SetFieldText(field, code);
        if (view())
            view()->focusDataEdit(acmid::kBigNo);
        Abort();
    }
    EntryController::SetFieldText(field, text);
}

} // namespace qw
