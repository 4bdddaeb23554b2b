#pragma once
// 用户权限 · no function (opened from 权限密码设定, "权限" F7) · engine: frame/session/UserRights.h
// The rights editor "用户权限" of one user: the functions with their right
// marks, and the item rights of the function chosen.
#include "frame/ui/windows/TOTOMTFm.h"

class QListWidget;
class QPushButton;

namespace qw {

class RightsEditor;
class Table;

class TSetRgtDFm : public TOTOMTFm {
    Q_OBJECT
public:
    // Over the users dataset standing on the user.
    explicit TSetRgtDFm(Table* users, QWidget* parent = nullptr);
    RightsEditor* editor() const;

    QListWidget* CheckListBox1 = nullptr;   // functions
    QListWidget* CheckListBox2 = nullptr;   // items of the function
    QAction* InheritedAc = nullptr;         // "继承"
    QPushButton* BtnInherit = nullptr;
    QPushButton* BtnClose = nullptr;
    QPushButton* BtnEdit = nullptr;
    QPushButton* BtnSave = nullptr;
    QPushButton* BtnCancel = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    void fill();
    void InheritedAcExecute();
    bool m_filling = false;
};

// Shows the rights editor modally for the user the dataset stands on.
void OpenRightsEditor(Table* users, QWidget* parent = nullptr);

} // namespace qw
