#pragma once
// Logon and logoff of a user to the open company, the count of users logged
// on and the maintenance mark in the company settings (SYSPAR.TUSER, 999 while
// one computer holds the company alone), and the records of both in VGPASS,
// VGVIEW, BADOUT and the data root's COMP_ID.
//
// Every check of the count or the mark and the change it guards are one
// transaction on the company folder, so workstations logging on and off at
// the same moment never lose a count, and no logon slips in while another
// computer takes the company for maintenance.
#include "frame/data/Holders.h"

#include <QString>
#include <functional>

namespace qw {

constexpr int kMaintenanceMark = 999;

// Name and password against VGPASS of the open company; with onlineCheck a
// user marked online at another computer, or at this one by another program
// that still runs, is refused. Messages: "用户名称错误  ",
// "密码错误  ", "该用户已上线  " (information).
bool CheckLogin(const QString& user, const QString& password, bool onlineCheck);

// Logs the user on (on) or off: VGPASS marks (with this program as the
// logon's holder, Holders.h), the count, the VGVIEW row, a BADOUT row for a
// previous logon that never logged off, COMP_ID, the current-user globals,
// the private work folder of a diskless workstation, and the stale marks
// that ended programs of this computer left (ClearStaleMarks). A logon is
// refused (false) while another computer, or another program of this one
// that still runs, holds the maintenance mark ("系统正在执行维护作业，请稍后进入  "),
// while another program that still runs holds the user's logon ("该用户已上线  "),
// and for a user missing from VGPASS ("用户名称错误  "). A program that
// could not make its presence in the data root says so at its logon. A
// logoff clears only a logon mark of this program's. When a step after the
// count fails, the count and the mark are taken back before the error passes
// on. A logoff whose record cannot be stored (the server gone) still logs the
// user off on this computer and says once what was not stored.
bool SetUserLogon(const QString& user, bool on);
// The logoff of leaving the program (the main window closed). When the
// server could not be reached for it, the one message says so and the
// program leaves: without the server the company window has nothing to
// show.
void LogOffLeaving(const QString& user);

// Clears the marks whose holders `stale` says so of (Holders.h: the
// computer and the program stored with each mark): their record locks in
// the open year and the company folder, their users' logon marks (except
// keepUser's; each with a BADOUT row, the count lowered) and the
// maintenance mark. Each only while that holder still holds it. Gives
// what was cleared.
struct StaleMarks {
    int locks = 0;
    int logons = 0;
    bool maintenance = false;
};
StaleMarks ClearStaleMarks(const std::function<bool(const MarkHolder&)>& stale, const QString& keepUser = QString());
// ADMIN's command: clears the marks of every program that has ended for
// sure and tells how many; others get "错误: 权限不足".
void ClearStaleMarksCommand();

// True (after "系统正在执行维护作业，请稍后进入  ") when another computer holds
// the maintenance mark of the open company.
bool CheckMaintenanceMode();

// Takes (on) or releases the maintenance mark of the company whose settings
// row has CUS_AB = companyCode; false when there is no such row. Taking it is
// refused with "其它用户正在使用中，无法完成此作业!!!" (an error: the operation
// ends) while anyone else is logged on or another computer holds it.
// Releasing gives the count back as the one user holding it.
bool SetMaintenanceMode(const QString& companyCode, bool on);
// This computer holds the company's maintenance mark (an exclusive window
// that runs exclusive work again must not take or drop it a second time).
bool HoldsMaintenanceMode(const QString& companyCode);

// "执行此作业前请关闭已打开的所有窗体!!!" (an error) when more child windows are
// open than the operation guide and, for a calling child window, that window.
void RequireNoOtherWindows(bool callerIsChildWindow);
// The same, then "其它用户正在使用中，无法完成此作业!!!" when others are logged on.
void RequireSingleUser(bool callerIsChildWindow);
// Exclusive work: RequireSingleUser, the maintenance mark on, the work, and
// the mark off again also when the work fails. Without a settings row to hold
// the mark the work does not run.
void RunExclusive(bool callerIsChildWindow, const std::function<void()>& work);

bool UserExists(const QString& user);
// The password is the user's (no message).
bool PasswordMatches(const QString& user, const QString& password);

// The password dialog's check and change: the old password must be right and
// the new one typed twice alike ("密码错误  ", "新密码与新密码2不一致  ",
// errors); then the new password's digest is stored and "密码更改成功  " shown.
// False when the user no longer exists.
bool ChangeUserPasswordTexts(const QString& user, const QString& oldPassword, const QString& newPassword,
                             const QString& confirmation);

// What the password dialog (TChgPassDFm) runs at each 确认, for as long as
// it is open. A change whose outcome the server could not tell (its link
// cut with COMMIT on the way) is asked about at the next 确认, before
// anything is changed again: a new password stored is never taken for a
// wrong old one.
class PasswordChange {
public:
    enum class Result {
        Changed,        // stored (now, or by the change asked about)
        UserGone,       // the user is no longer in the company
        OldWrong,       // "密码错误  " was said
        NotConfirmed,   // "新密码与新密码2不一致  " was said
        NotStored,      // the server failed it or could not tell: said, the typing kept
    };
    explicit PasswordChange(const QString& user) : m_user(user) {}
    // The check and change of ChangeUserPasswordTexts. A refusal or failure
    // is shown as an error (it throws); LastResult() says which it was.
    bool Confirm(const QString& oldPassword, const QString& newPassword, const QString& confirmation);
    Result LastResult() const { return m_result; }

private:
    bool store(const QString& newPassword);
    QString m_user;
    Result m_result = Result::NotStored;
    QString m_lostSave;   // the change of unknown outcome, by its mark
    QString m_lostNew;    // ... and the new password it was to store
};

// The keyboard lock opens for the password of "ADMIN" or of the current user.
bool UnlockKeyboard(const QString& password);

// The change-user dialog's end: nothing while another computer holds the
// maintenance mark (false); otherwise, for a different user, the old user is
// logged off and the new one on.
bool SwitchUser(const QString& oldUser, const QString& newUser);

// On a diskless workstation, the private work folder becomes the data root's
// "Temp" folder of the user (made when missing) and TempDB follows it.
void UseUserWorkFolder(const QString& user);
// The folder name a user name gives (never leaves the "Temp" folder).
QString UserFolderName(const QString& user);

} // namespace qw
