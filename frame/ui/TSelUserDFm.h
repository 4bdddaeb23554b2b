#pragma once
// 用户登录画面 · no function (at each login, and menu command ChgUserAc 切换用户) · engine: frame/session/Logon.h
// The change-user dialog "用户登录画面": user name (with its picker) and
// password; "登录" checks them, "改密码" changes the password.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TSelUserDFm : public QDialog {
    Q_OBJECT
public:
    explicit TSelUserDFm(QWidget* parent = nullptr);

    QLineEdit* User_NameEdit = nullptr;
    QLineEdit* PassEdit = nullptr;
    QPushButton* BitBtn1 = nullptr;     // the user picker
    QLabel* Image1 = nullptr;           // the company picture
    QLabel* Label3 = nullptr;           // the year folder
    QPushButton* BtnOK = nullptr;       // "登录"
    QPushButton* BtnCancel = nullptr;   // "离开"
    QPushButton* BitBtn2 = nullptr;     // "改密码"

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void BtnOKClick();
    void BitBtn1Click();
};

// The change-user command: the dialog, then the old user off and the new one
// on (nothing while another computer holds the maintenance mark).
void LoginDialog();

} // namespace qw
