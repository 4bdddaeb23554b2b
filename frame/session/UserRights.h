#pragma once
// Users of a company and their rights: writing the code and item flags, the
// users window (TVgpassFm), the rights editor (TSetRgtDFm) over the function
// catalogue VGPRI and the item catalogue VGPRIM, and the accounts a
// restricted user may use (TAcsbjRFm, ACSBJR).
#include "frame/shell/EntryController.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace qw {

class Table;

// Sets a right of the user row the dataset stands on: position below 1 the
// code flag and every item of the group, above 0 one item, the code flag
// following (set while any item of the group is set). The dataset is put
// into edit when it is not, and then posted.
void WriteRightFlag(const QString& code, int position, bool value, const QList<int>& groupItems, Table& dataset);

// False for "ADMIN" and for a user marked logged on.
bool IsUserChangeable(const QString& user, const QString& logonMark);
bool IsUserChangeable(Table& users);

// ---------------------------------------------------------------- users window

class UsersWindow : public EntryController {
    Q_OBJECT
public:
    explicit UsersWindow(QObject* parent = nullptr);
    ~UsersWindow() override;

    void Create() override;
    void Destroy() override;
    Table* AllowedAccounts() const { return m_allowed.get(); }

    // The password edit shows nothing stored; what is typed there becomes
    // the new password (stored as its digest) when the record is saved.
    void SetPasswordText(const QString& text);
    // What was typed as the new password and is not stored yet: kept, and
    // shown again, after a save that did not go through.
    QString PasswordText() const { return m_password; }
    // What the list of users shows: the stored users, or what a save stored
    // while they cannot be read back (the server gone again at once).
    DataSource& ListDS() { return m_list; }

    bool UserNameEditable();
    bool PasswordEditable() const { return IsEditing(); }
    bool SwitchesEditable() const { return State() != StBrowse; }
    bool RightsActionEnabled() const { return State() == StBrowse; }
    bool AccountsActionEnabled();   // browsing a restricted user
    // "科目": true when the allowed-accounts window may open for the current user.
    bool CanOpenAllowedAccounts();

protected:
    bool CanDoAction(int action) override;
    void SetFieldText(Field& field, const QString& text) override;
    void BeforeWrite(int kind) override;
    void StateChanged(int state) override;
    void PrepareNew() override;
    void PrepareEdit() override;
    void CancelEdit() override;
    void PostBuffers() override;
    void FinishWrite(int kind) override;
    void ShowSavedBuffers() override;
    QString UnknownOutcomeHint() override;

private:
    void linkAllowed();

    DataSource m_list;
    std::unique_ptr<Table> m_allowed;
    QString m_password;
    bool m_passwordTyped = false;
    bool m_allowedOpened = false;
};

// ---------------------------------------------------------------- rights editor

class RightsEditor : public EntryController {
    Q_OBJECT
public:
    struct Entry {
        QString funNo;   // groups: the function's code
        int item = 0;    // items: the position
        QString name;
        bool checked = false;
    };

    // Over the users dataset standing on the user whose rights are edited.
    explicit RightsEditor(Table* users, QObject* parent = nullptr);
    void Create() override;

    const QList<Entry>& Groups() const { return m_groups; }
    const QList<Entry>& Items() const { return m_items; }
    int SelectedGroup() const { return m_group; }
    int SelectedItem() const { return m_item; }
    void FillGroups();
    void SelectGroup(int index);
    void SelectItem(int index) { m_item = index; }
    // A check click; false (and the mark stays) outside edit state.
    bool ClickGroup(int index, bool checked);
    bool ClickItem(int index, bool checked);
    // "继承": copies every right of another user into the edited row.
    bool Inherit(const QString& fromUser);
    bool InheritEnabled() const { return State() == StEdit; }

Q_SIGNALS:
    void listsChanged();

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;

private:
    void fillItems();
    bool flag(const QString& code, int position);
    Table* rights() { return DS().table(); }

    QList<Entry> m_groups;
    QList<Entry> m_items;
    int m_group = -1;
    int m_item = -1;
};

// ---------------------------------------------------------------- allowed accounts

class AllowedAccountsWindow : public EntryController {
    Q_OBJECT
public:
    // Over the ACSBJR rows of the user (the users window's detail table).
    AllowedAccountsWindow(Table* allowed, const QString& user, QObject* parent = nullptr);
    void Create() override;
    const QString& User() const { return m_user; }
    // The account picked for the edit (after SetFieldText or the pick button).
    bool PickAccountForEdit(const QString& start);

protected:
    bool CanDoAction(int action) override;
    void SetFieldText(Field& field, const QString& text) override;

private:
    void copyAccount(const QString& account);
    QString m_user;
};

} // namespace qw
