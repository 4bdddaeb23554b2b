#pragma once
// 公司主档建档 · no function (shown at start and whenever the main window closes) · engine: frame/session/Company.h
// The company window "公司主档建档": the company list with its folders, the
// choice of a company (which opens its year) and the login to it. Shown
// modally when the program starts and whenever the main window closes.
#include "frame/ui/windows/TOTOMTFm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class CompanyWindow;
class QwDBRadioGroup;

class TSelCompFm : public TOTOMTFm {
    Q_OBJECT
public:
    explicit TSelCompFm(QWidget* parent = nullptr);
    CompanyWindow* company() const;

    QComboBox* ComboBox1 = nullptr;     // companies
    QComboBox* ComboBox2 = nullptr;     // users of the company
    QLineEdit* PassEdit = nullptr;
    QPushButton* BtnOK = nullptr;       // "登录"
    QPushButton* BtnCancel = nullptr;   // "离开"
    QAction* ToolButton10 = nullptr;    // "授权"
    QAction* ToolButton15 = nullptr;    // "密码"
    QwDBRadioGroup* UPDTYPE = nullptr;
    QwDBRadioGroup* CLDTYPE = nullptr;
    QLabel* VersionLabel = nullptr;

    // Shows the window modally; true when a user logged in.
    static bool Run();

protected:
    void showEvent(QShowEvent* e) override;
    // Enter presses "登录" and Esc "离开", as the default and cancel buttons.
    void keyPressEvent(QKeyEvent* e) override;
    void OnStateChanged(int state) override;

private:
    void BtnOKClick();
    void BtnCancelClick();
    void ToolButton10Click();
    void ToolButton15Click();
    void refreshLists();
    void updateEnables();
    void applyFocus(int focus);
    bool m_formShown = false;
};

// Plugs the company window, the change-user dialog, the logoff, the
// administrator-password dialog and the pickers into the main window's cycle.
void RegisterCompanyWindows();

} // namespace qw
