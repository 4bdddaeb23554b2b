#pragma once
// 更改密码 · no function (opened from 用户登录画面, "改密码", and 公司主档建档, "密码") · engine: frame/session/Logon.h
// The password change of a user: old password, new password twice.
#include "frame/session/Logon.h"

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qw {

class TChgPassDFm : public QDialog {
    Q_OBJECT
public:
    explicit TChgPassDFm(const QString& user, QWidget* parent = nullptr);

    QLineEdit* Edit1 = nullptr;   // "旧 密 码"
    QLineEdit* Edit2 = nullptr;   // "新 密 码"
    QLineEdit* Edit3 = nullptr;   // "确认密码"
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnCancel = nullptr;

    PasswordChange& change() { return m_change; }

private:
    void BtnOKClick();
    QString m_user;
    PasswordChange m_change;
};

// "用户名称错误  " (an error) for a user not in the company; otherwise the
// dialog. True when the password was changed.
bool ChangeUserPassword(const QString& user, QWidget* parent = nullptr);

} // namespace qw
