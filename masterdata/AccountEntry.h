#pragma once
// What the chart-of-accounts window does, without its widgets: the field
// checks of a new or changed account, the delete guards, the rights of the
// window's actions, the opening trial balance and the clearing of openings.
#include "frame/shell/EntryController.h"

#include <QString>

namespace qw {

// Action codes of the window beyond the base's.
enum AccountAction : int {
    ActClearOpenings = 12,
    ActVerifyOpenings = 13,
    ActChangeAccountNo = 14,
    ActItemDefinitions = 15,
    ActAccountItems = 16,
    ActOpeningImport = 17,
    ActAccountLimits = 18,
    ActDeptOpeningImport = 19,
};

// The account number the modal window was opened on and hands back: after a
// saved new account that account, after a deletion the row that became current.
QString& RememberedAccountNo();

// Only leaf accounts hold figures. True when the account of the open year has
// opening or monthly totals or voucher lines.
bool AccountHoldsFigures(const QString& account);
// The account above `account` (its number a proper beginning of it, down to
// the main account) that holds figures; empty when none. Such an account
// cannot get a sub-account: its figures would stay on a parent.
QString PostedAccountAbove(const QString& account);

class AccountEntryController : public EntryController {
    Q_OBJECT
public:
    explicit AccountEntryController(QObject* parent = nullptr);

    // The number of the current stored row.
    QString CurrentAccountNo();
    // The category box may be changed (not while a new sub-account takes the
    // category of its main account).
    bool CategoryEditable() const { return m_categoryEditable; }
    // "核算外币" clicked while editing: unticking it unticks "期末调汇".
    void ForeignCurrencyClicked(bool ticked);

    // Asks the right (and any other check) of an action code.
    bool CanRun(int action) { return CanDoAction(action); }

    // "核算期初": the opening trial balance; false when not confirmed.
    bool VerifyOpenings();
    // "清除期初": clears every opening; gives the number of accounts cleared,
    // -1 when not confirmed.
    int ClearOpenings();

    // The first delete request of a window opened in delete mode; later ones are ignored.
    bool TakeDeleteRequest();

    static QString TotalFieldList();   // the 26 opening and monthly totals

Q_SIGNALS:
    void categoryEditableChanged(bool editable);
    // After a committed write: the tree follows it.
    void accountAdded(const QString& number);
    void accountDeleted(const QString& number, const QString& current);
    void accountChanged(const QString& number, const QString& name);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void WriteRecord(int kind) override;
    void SetFieldText(Field& field, const QString& text) override;
    void WriteFailed(int kind, const std::exception_ptr& error) override;

private:
    void setCategoryEditable(bool on);
    void errorFocus(const QString& field, const QString& message);
    void abortFocus(const QString& field);
    void setSideFromClass(const QString& category);
    bool canDelete();

    bool m_categoryEditable = true;
    bool m_checkingSave = false;
    bool m_deleteRequested = false;
    int m_pendingKind = 0;
    QString m_pendingNo;
    QString m_pendingName;
};

} // namespace qw
