#pragma once
// 权限密码设定 · function 44 · engine: frame/session/UserRights.h
// The users window "用户资料": users with their password, switches and
// rights ("权限", F7) and the accounts of a restricted user ("科目", F9).
#include "frame/ui/windows/TOTOMTFm.h"

class QLineEdit;

namespace qw {

class DataSource;
class QwDBCheckBox;
class QwDBEdit;
class TableGridView;
class UsersWindow;

class TVgpassFm : public TOTOMTFm {
    Q_OBJECT
public:
    explicit TVgpassFm(QWidget* parent = nullptr);
    ~TVgpassFm() override;
    UsersWindow* users() const;

    TableGridView* DBGrid1 = nullptr;   // the users
    TableGridView* DBGrid2 = nullptr;   // the allowed accounts of the user
    QwDBEdit* USER_NAME = nullptr;
    QLineEdit* PASSWORD = nullptr;      // shows nothing; typing sets a new password
    QwDBCheckBox* CTRLUSER = nullptr;
    QwDBCheckBox* AUTOQUIT = nullptr;
    QAction* SetRightAc = nullptr;      // "权限"
    QAction* SetSbjAc = nullptr;        // "科目"

protected:
    void OnStateChanged(int state) override;

private:
    void SetRightAcExecute();
    void SetSbjAcExecute();
    void updateActions();
    DataSource* m_usersDs;
    DataSource* m_allowedDs;
};

} // namespace qw
