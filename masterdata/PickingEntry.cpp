/*
 * Gives the entry windows their lookups, input refusals and focus moves. Lookups end in Pick,
 * which hands a LookupRequest to the window's Picker: FindRecord sends one over an open dataset,
 * PickByTable one for a shared table. The input checks refuse through ErrorFocus, which does not
 * return, so code behind a check runs only when the input has passed.
 */
#include "masterdata/PickingEntry.h"

#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/shell/PickSearch.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/RecordLocks.h"
#include "frame/shell/UiPort.h"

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
    // A table already standing on the chosen key is left where it is; otherwise the key is
    // searched for.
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
    // A table name without a lookup ends like a list left without a choice. The request built
    // below has no dataset, which marks it as a shared lookup.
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
    // Focus and message have to come before Abort, since nothing after it runs.
    if (view() && !fieldName.isEmpty())
        view()->focusDataEdit(fieldName);
    if (!message.isEmpty())
        ShowMsg(message, 1);
    Abort();
}

void PickingEntryController::RequireEntered(const QString& fieldName, const QString& label, const QString& text)
{
    if (text.trimmed().isEmpty())
        ErrorFocus(fieldName, QStringLiteral("%1 必须输入!").arg(label));
}

QString PickingEntryController::TakenText(const QString& label, const QString& value)
{
    return QStringLiteral("%1 已经存在, 不能重复! ").arg(label + QLatin1Char(' ') + value);
}

void PickingEntryController::ErrorTaken(const QString& fieldName, const QString& label, const QString& value)
{
    ErrorFocus(fieldName, TakenText(label, value));
}

void PickingEntryController::RefuseWrite(const QString& fieldName, const QString& message)
{
    if (view() && !fieldName.isEmpty())
        view()->focusDataEdit(fieldName);
    throw EAppErr(message);
}

void PickingEntryController::RequireKeyFree(const QString& fieldName, const QString& label, const QString& key)
{
    if (!IsKeyFree(*MasterDataSet(), fieldName, {key}, State() == StEdit))
        ErrorTaken(fieldName, label, key);
}

QString PickingEntryController::AccountTypedOrPicked(const QString& fieldName, const QString& text)
{
    QString no = AccountNoFromText(text);
    // The chart is asked only about a well-formed number. Otherwise the picker opens at what was
    // typed, and a missing picker, no choice or a blank one ends in ErrorFocus, so picked holds a
    // number when it is read below.
    if (!IsValidAccountNo(no) || !CheckAccount(no, QString(), QString(), 0, false, false)) {
        std::optional<QString> picked;
        if (Pickers.pickAccount)
            picked = Pickers.pickAccount(no, true);
        if (!picked || picked->trimmed().isEmpty())
            ErrorFocus(fieldName);
        no = picked->trimmed();
    }
    return no;
}

// A state other than new, edit or browse emits nothing, so the focus is not moved.
void PickingEntryController::RequestFocusFor(int state, const QString& onNew, const QString& onEdit)
{
    if (state == StNew)
        Q_EMIT focusRequested(onNew);
    else if (state == StEdit)
        Q_EMIT focusRequested(onEdit);
    else if (state == StBrowse)
        Q_EMIT focusRequested(QString());
}

LookupRequest PickingEntryController::MasterLookup(const QString& tableName, const QString& keyField,
                                                   const QString& columns, const QString& captions,
                                                   const QString& title, const QString& label)
{
    LookupRequest r;
    r.dataset = MasterDataSet();
    r.tableName = tableName;
    r.keyField = keyField;
    r.columns = columns;
    r.captions = captions;
    r.title = title;
    r.label = label;
    // Without a current record there is no key to start from, and the search text stays empty. The
    // master dataset must be set by now, as it is dereferenced here.
    r.text = r.dataset->hasRecord() ? r.dataset->field(keyField).asString() : QString();
    return r;
}

} // namespace qw
