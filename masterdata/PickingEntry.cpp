#include "masterdata/PickingEntry.h"

#include "frame/AppErrors.h"
#include "frame/PickSearch.h"
#include "frame/UiPort.h"

namespace qw {

PickingEntryController::PickingEntryController(QObject* parent) : EntryController(parent) {}

bool PickingEntryController::FindRecord()
{
    if (State() != StBrowse || !Find())
        return false;
    LookupRequest r = FindRequest();
    if (!r.dataset)
        return false;
    const std::optional<QString> key = Pick(r);
    if (!key)
        return false;
    Table& t = *r.dataset;
    if (!r.keyField.isEmpty() && t.hasRecord() && t.field(r.keyField).asString() == *key)
        return true;
    return t.locate(r.keyField, *key);
}

std::optional<QString> PickingEntryController::Pick(const LookupRequest& request)
{
    if (!Picker)
        return std::nullopt;
    return Picker(request);
}

std::optional<QString> PickingEntryController::PickByTable(const QString& tableName, const QString& text, bool always)
{
    const PickLookup* l = FindPickLookup(tableName);
    if (!l)
        return std::nullopt;
    LookupRequest r;
    r.tableName = l->tableName;
    r.keyField = l->keyField;
    r.columns = l->columns;
    r.captions = l->captions;
    r.title = l->title;
    r.label = l->label;
    r.text = text;
    r.always = always;
    return Pick(r);
}

void PickingEntryController::ErrorFocus(const QString& fieldName, const QString& message)
{
    if (view() && !fieldName.isEmpty())
        view()->focusDataEdit(fieldName);
    if (!message.isEmpty())
        ShowMsg(message, 1);
    Abort();
}

} // namespace qw
