#pragma once
// 键盘锁定 · function 45 · engine: frame/session/Logon.h
// The keyboard lock: a window that stays until the password of "ADMIN" or of
// the current user is typed; Alt+F4 does not close it and the mouse cursor
// is hidden meanwhile.
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace qw {

class TKBLockFm : public QDialog {
    Q_OBJECT
public:
    explicit TKBLockFm(QWidget* parent = nullptr);
    ~TKBLockFm() override;

    QLineEdit* Edit1 = nullptr;
    QPushButton* bbtnOK = nullptr;   // "确定"

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override {}

private:
    void bbtnOKClick();
    bool m_unlocked = false;
};

// The keyboard-lock command: one lock window at a time, modal.
void ShowKeyboardLock();

} // namespace qw
