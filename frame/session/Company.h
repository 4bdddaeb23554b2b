#pragma once
// The company list of the data root, the folders of new companies made from
// the template "DB_INI", the administrator password asked before the list
// changes, and the logic of the company window (TSelCompFm): choosing a
// company opens its year, the login panel logs the user on.
#include "frame/shell/EntryController.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

namespace qw {

class Field;

// The company-level tables a new company folder gets from the template.
inline const QString CompanyTableList =
    QStringLiteral("VGPASS.DB;SYSPAR.DB;BADOUT.DB;VGVIEW.DB;QRUN.DB;VGPRI.DB;VGPRIM.DB;ERRREP.DB");

// The administrator-password dialog (TPassFM), set by the window layer (tests
// script it). An empty optional: the dialog was cancelled.
struct AdminPasswordPrompts {
    std::function<std::optional<QString>()> askPassword;
    std::function<std::optional<std::pair<QString, QString>>()> askNewPassword;
};
inline AdminPasswordPrompts AdminPasswordUi;

// The typed text against the stored administrator password (both trimmed);
// "密码不正确！" when it is wrong.
bool CheckAdminPasswordText(const QString& typed);
// Stores the digest of the new password when both texts agree (trimmed);
// "两组密码不相同！" or "密码修改成功！".
bool ChangeAdminPasswordTexts(const QString& password, const QString& confirmation);
bool CheckAdminPassword();    // asks, then checks; false when cancelled or wrong
bool ChangeAdminPassword();   // asks, then changes

// Folders.
bool HasYearFolders(const QString& companyFolder);
// "CO000" + three digits: one above the highest number in the company list
// ("001" for none), skipping names whose folder is still on disk.
QString NextCompanyDirName();
// Makes a company's year folder from the template. folderText is DB_DIR of
// the company (empty for a new company: the next free name is taken); a given
// dbDirField receives the folder name with "\" once it is made.
bool CreateCompanyDataDir(const QString& folderText, const Field* dbDirField, int year);
// Copies the company-level tables from the template into the company folder.
bool CopyCompanyTables(const QString& companyFolder);
// The settings row of a new company starts with the short name typed in the
// company list, as its short name and as its full name until one is typed:
// window captions and the logon count find the company by them.
void StartCompanySettings(const QString& companyFolder, const QString& abbreviation);
// Copies the plain files of a folder into another, over existing files;
// read-only, hidden, "*.NET" and "*.LCK" files and the names in `skip` stay.
bool CopyDirectoryFiles(const QString& source, const QString& target, const QStringList& skip = {});

// The company window.
class CompanyWindow : public EntryController {
    Q_OBJECT
public:
    explicit CompanyWindow(QObject* parent = nullptr);

    void Create() override;
    // Where the focus goes after showing and after a refused login.
    enum class Focus { None, UserList, Password, CompanyNo, CompanyName, Grid };
    Focus FormShow();

    // The company list "CMP_NO  CMP_AB" and the users of the open company.
    const QStringList& CompanyList() const { return m_companies; }
    int CompanyIndex() const { return m_companyIndex; }
    const QStringList& UserList() const { return m_users; }
    int UserIndex() const { return m_userIndex; }
    void FillCompanyList();
    void FillUserList();
    void SelectCompany(int index);   // the company list's choice
    // The user picked in the user list stays picked when the lists are filled
    // again for the same company (the window reads its company anew whenever
    // it comes back to the front, after the password change too); another
    // company starts from the preselection again.
    void ChooseUser(const QString& user);

    // "登录": true when logged on (the window closes with OK). A refusal
    // leaves the focus where the window should put it.
    bool Login(const QString& user, const QString& password);
    Focus LoginFocus() const { return m_loginFocus; }

    // New, edit and delete ask the administrator password first; a new
    // company gets its folders once saved; back in browse state the company
    // list is filled again.

    // Enabled states of the window's panels.
    bool LoginPanelEnabled() const;
    bool PasswordButtonsEnabled() const { return !IsEditing(); }

Q_SIGNALS:
    void listsChanged();
    void focusRequested(int focus);

protected:
    bool CanDoAction(int action) override;
    void StateChanged(int state) override;
    void SetFieldText(Field& field, const QString& text) override;
    void FinishWrite(int kind) override;

private:
    void companyScrolled();
    QString rowCompanyNo();
    void setupFields(Table& t);
    void makeNewCompanyFolders();

    QStringList m_companies;
    QStringList m_users;
    int m_companyIndex = -1;
    int m_userIndex = -1;
    bool m_listMoving = false;
    QString m_chosenUser;
    QString m_chosenFor;   // the company the user was picked in
    Focus m_loginFocus = Focus::None;
    bool m_shown = false;
    bool m_newCompanySaved = false;   // saved; its folders are made once browsing
    bool m_makingFolders = false;
};

} // namespace qw
