#pragma once
// 管制用户可用科目 · no function (opened from 权限密码设定, "科目" F9) · engine: frame/session/UserRights.h
// The accounts a restricted user may use ("管制用户可用科目"), modal over
// the user's rows of ACSBJR.
#include "frame/ui/windows/TOTOMTFm.h"

#include <optional>

class QPushButton;

namespace qw {

class AllowedAccountsWindow;
class QwDBEdit;
class Table;
class TableGridView;

class TAcsbjRFm : public TOTOMTFm {
    Q_OBJECT
public:
    TAcsbjRFm(Table* allowed, const QString& user, QWidget* parent = nullptr);
    AllowedAccountsWindow* accounts() const;

    QwDBEdit* SBJ_NO = nullptr;
    QPushButton* bbtnSbjNo = nullptr;
    TableGridView* DBGrid1 = nullptr;

protected:
    void OnStateChanged(int state) override;
    void resizeEvent(QResizeEvent* e) override;
};

// mode 3 starts New, 2 Edit, anything else browses.
void OpenAllowedAccounts(Table* allowed, const QString& user, int mode, QWidget* parent = nullptr);

// The chart of the open year in the list picker (leafOnly: accounts without
// sub-accounts); the chosen number, or nothing when cancelled.
std::optional<QString> PickChartAccount(const QString& start, bool leafOnly,
                                        const QString& title = QStringLiteral("挑选会计科目"));

} // namespace qw
