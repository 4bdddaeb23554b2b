#pragma once
// What the two account pickers do besides drawing: the accounts they offer
// (the chart, or for a restricted user only the accounts allowed to that
// user), where the chosen number goes, and which choices the list picker
// accepts.
#include "frame/data/Table.h"

#include <QString>
#include <functional>
#include <memory>

namespace qw {

// The accounts a picker offers, opened: ACSBJ, or for a restricted user the
// rows of ACSBJR of the current user. Both carry the class field "Big_no"
// and the account mask on SBJ_NO.
std::unique_ptr<Table> OpenPickerAccounts();
// The nearest account at or after the text (within the user's rows).
void PositionPickerAccounts(Table& accounts, const QString& text);

// Where a picker writes the chosen number.
struct AccountPickTarget {
    enum Kind { None = -1, DBEdit = 0, StringField = 1, Edit = 2, MaskEdit = 3, WwDBEdit = 4 };
    Kind kind = None;
    Field field;                                 // kinds 0, 1, 4
    std::function<QString()> text;               // what the control shows
    std::function<void(const QString&)> setText; // kinds 2, 3
    std::function<bool()> canFocus;              // an enabled control
    std::function<void()> focus;
    QString title;                               // what is picked, when not just an account

    bool isField() const { return kind == DBEdit || kind == StringField || kind == WwDBEdit; }
    bool isControl() const { return kind == DBEdit || kind == Edit || kind == MaskEdit || kind == WwDBEdit; }
    // A data-aware edit without a field: the picker gives up at once.
    bool unusable() const { return (kind == DBEdit || kind == WwDBEdit) && !field.isValid(); }
    // The text the picker starts with: empty without a target.
    QString initialText() const;
    // Writes the number. With putInEdit (the tree picker) a field's dataset is
    // put into edit first; otherwise a field is written only while its dataset
    // is already editing. The field's text handler is not run.
    void write(const QString& number, bool putInEdit) const;
    // After a cancelled pick an enabled control gets the focus back.
    void restoreFocus() const;
};

// The target kind of a class name ("TDBEDIT", "TSTRINGFIELD", "TEDIT",
// "TMASKEDIT", "TWWDBEDIT", compared in capitals); None for any other.
AccountPickTarget::Kind AccountTargetKind(const QString& className);

// The list picker's check kinds: -1 or 0 take any row; 1 a leaf
// profit-and-loss account, 2 a leaf balance-sheet account (CheckAccount's
// messages; the dialog stays open when false).
bool GridPickAccepts(Table& accounts, int checkKind);
// The chosen number; with mainOnly its first four characters.
QString PickedAccountNo(Table& accounts, bool mainOnly);
// The fifth pop-up item of the tree picker: "选择 " and the node's number
// part, or "错误" without a node.
QString SelectMenuCaption(const QString& nodeText, bool hasNode);
// Enter or a double click on a node chooses it (true) unless it is a parent
// and parents are not allowed (it then opens or closes).
inline bool TreeNodeChooses(bool allowParent, bool hasChildren) { return allowParent || !hasChildren; }

} // namespace qw
