#pragma once
// What the department, description, employee, customer and vendor windows
// share beyond the entry base: lookups that a window answers with its pick
// dialog (tests answer them from a script), the Find action that moves to
// the chosen record, and the error that puts the focus back into an edit.
#include "frame/shell/EntryController.h"

#include <QString>
#include <functional>
#include <optional>

namespace qw {

// One lookup. With a dataset: the list of that open dataset in its order
// (the Find action). Without one: the shared lookup of tableName (DEPART,
// IVCUS ...), where a typed text that only one key begins with counts as
// chosen without showing the list unless `always`.
struct LookupRequest {
    QString tableName;
    Table* dataset = nullptr;
    QString keyField;
    QString columns;    // ";"-list
    QString captions;   // ";"-list
    QString title;
    QString label;
    QString text;       // the search text the list starts from
    bool always = false;
};

// Gives the key (of keyField) of the record chosen, nothing when the user left.
using KeyPicker = std::function<std::optional<QString>(const LookupRequest&)>;

class PickingEntryController : public EntryController {
    Q_OBJECT
public:
    explicit PickingEntryController(QObject* parent = nullptr);

    // Set by the window; without one every lookup ends with nothing chosen.
    KeyPicker Picker;

    // Find (F5): the rights check, then the list of the master in its order;
    // a choice makes that record current. False when refused or left.
    bool FindRecord();
    // Asks the right (and the other checks) of an action code of the window.
    bool CanRun(int action) { return CanDoAction(action); }

Q_SIGNALS:
    // After New, Edit and a finished Save or Cancel: the edit that takes the
    // focus (empty: the grid).
    void focusRequested(const QString& fieldName);

protected:
    // The list Find shows; the base gives none.
    virtual LookupRequest FindRequest() { return {}; }
    // The shared lookup of a table name for a typed text.
    std::optional<QString> PickByTable(const QString& tableName, const QString& text, bool always = false);
    std::optional<QString> Pick(const LookupRequest& request);

    // Focuses the field's edit, then shows the message as an error; without a
    // message ends silently. Never returns.
    [[noreturn]] void ErrorFocus(const QString& fieldName, const QString& message = QString());
    // "%1 必须输入!" with the label when the text is blank.
    void RequireEntered(const QString& fieldName, const QString& label, const QString& text);
    // "%1 已经存在, 不能重复! " with the label and the value.
    [[noreturn]] void ErrorTaken(const QString& fieldName, const QString& label, const QString& value);
    static QString TakenText(const QString& label, const QString& value);
    // A refusal found inside the save's transaction: focuses the field's
    // edit and throws the message (EAppErr), so that its box comes once the
    // save is undone, never while every workstation waits for it.
    [[noreturn]] void RefuseWrite(const QString& fieldName, const QString& message);
    // A key of the master that another record holds (the record being
    // edited may keep its own): ErrorTaken.
    void RequireKeyFree(const QString& fieldName, const QString& label, const QString& key);
    // The account typed, when it is a leaf of the chart; else the one the
    // account picker gives, and nothing chosen refuses the input on the
    // field, so no record keeps a number the chart has no leaf for.
    QString AccountTypedOrPicked(const QString& fieldName, const QString& text);
    // After New and Edit the focus goes to these edits, back in browse state
    // to the grid.
    void RequestFocusFor(int state, const QString& onNew, const QString& onEdit);
    // The Find list over the master in its current order, starting at the
    // current record's value of keyField.
    LookupRequest MasterLookup(const QString& tableName, const QString& keyField, const QString& columns,
                               const QString& captions, const QString& title, const QString& label);
};

} // namespace qw
