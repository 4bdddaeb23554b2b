/*
 * Serves the account pickers: opens the accounts on offer, moves to the one nearest a text, and
 * delivers the chosen number to a control or a dataset field. An AccountPickTarget supplies the
 * starting text through initialText, which suits PositionPickerAccounts, and takes the result of
 * PickedAccountNo through write. For a restricted user the range set on opening and the two-part
 * search key must go together.
 */
#include "masterdata/AccountPicking.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/catalogue/CatalogueFrame.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/session/Globals.h"
#include "frame/data/TableAccess.h"
#include "masterdata/AccountTree.h"

namespace qw {

std::unique_ptr<Table> OpenPickerAccounts()
{
    auto t = std::make_unique<Table>(DataDatabase().get(), RestrictedUser ? acsbjr::kTable : acsbj::kTable);
    // The class map and the mask are both set up by afterOpen handlers, so they have to be
    // registered before open() runs.
    AddAccountClassField(*t);
    t->afterOpen.add([](Table& tbl) { SetAccountFieldMask(tbl.field(acsbj::kSbjNo)); });
    if (RestrictedUser)
        t->setRange({CurrentUserName}, {CurrentUserName});
    t->open();
    t->first();
    return t;
}

void PositionPickerAccounts(Table& accounts, const QString& text)
{
    if (text.isEmpty())
        return;
    const QStringList order = accounts.indexFields();
    // With an index that begins with the user name, the text alone would be compared with user
    // names, so the current user goes first in the key.
    if (order.size() >= 2 && order.first().compare(acsbjr::kUserName, Qt::CaseInsensitive) == 0)
        accounts.findNearest({CurrentUserName, text});
    else
        accounts.findNearest({text});
}

QString AccountPickTarget::initialText() const
{
    if (kind == None)
        return {};
    // The control's own text wins over the field's value, so typing not yet stored in the field
    // still counts.
    if (text)
        return text();
    if (field.isValid())
        return field.asString();
    return {};
}

void AccountPickTarget::write(const QString& number, bool putInEdit) const
{
    if (isField()) {
        if (!field.isValid())
            return;
        Table* t = field.table();
        if (!t->isEditing()) {
            // The number is dropped silently here; the dataset stays in browse state.
            if (!putInEdit)
                return;
            t->edit();
        }
        field.setValue(number);
    } else if ((kind == Edit || kind == MaskEdit) && setText) {
        setText(number);
    }
}

void AccountPickTarget::restoreFocus() const
{
    if (isControl() && focus && (!canFocus || canFocus()))
        focus();
}

AccountPickTarget::Kind AccountTargetKind(const QString& className)
{
    // The position in this list is cast to Kind, so the order must match the enum: "TMASKEDIT" is
    // at index 3, which is MaskEdit.
    static const QStringList names = {QStringLiteral("TDBEDIT"), QStringLiteral("TSTRINGFIELD"),
                                      QStringLiteral("TEDIT"), QStringLiteral("TMASKEDIT"),
                                      QStringLiteral("TWWDBEDIT")};
    const int i = names.indexOf(className.toUpper());
    return i < 0 ? AccountPickTarget::None : AccountPickTarget::Kind(i);
}

bool GridPickAccepts(Table& accounts, int checkKind)
{
    if (checkKind != 1 && checkKind != 2)
        return true;
    if (!accounts.hasRecord())
        return false;
    const QString no = accounts.field(acsbj::kSbjNo).asString().trimmed();
    // Only a leaf of the chart carries amounts.
    if (HasChildAccounts(no))
        return false;
    return CheckAccount(no, accounts.field(acsbj::kMidNo).asString(), QString(), checkKind, true, false);
}

QString PickedAccountNo(Table& accounts, bool mainOnly)
{
    const QString no = accounts.field(acsbj::kSbjNo).asString().trimmed();
    return mainOnly ? no.left(kMainAccountLength) : no;
}

QString SelectMenuCaption(const QString& nodeText, bool hasNode)
{
    return hasNode ? QStringLiteral("选择 ") + DbcsLeft(nodeText, kAccountNoLength) : QStringLiteral("错误");
}

} // namespace qw
