#pragma once
// 会计科目 · function 14 · engine: masterdata/AccountEntry.h
// The chart-of-accounts window "会计科目建档": the account tree by class on
// the left, the current account's fields on the right, and the opening trial
// balance, clearing of openings, number change, balances, user items, limits
// and opening imports. Its logic is AccountEntryController.
#include "frame/ui/windows/TOTOMTFm.h"
#include "masterdata/AccountTree.h"

#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QPushButton;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qw {

class AccountEntryController;
class HeldCodeList;
class QwDBCheckBox;
class QwDBComboBox;
class QwDBEdit;
class SideRadioGroup;

// Windows of other parts the chart window opens; they plug themselves in.
struct AccountWindowHooks {
    std::function<void()> openAccountOpeningImport;      // "导入"
    std::function<void()> openDepartmentOpeningImport;   // "部门"
    std::function<void(const QString& account)> showForexOpening;     // "外币帐号"
    std::function<void(const QString& account)> openControlAccount;   // "管制内容"
};
inline AccountWindowHooks AccountWindows;

class TACSBJFm : public TOTOMTFm {
    Q_OBJECT
public:
    explicit TACSBJFm(bool modal = false, QWidget* parent = nullptr);
    ~TACSBJFm() override;

    AccountEntryController* entry() const;

    // The tree of the class tab shown, the remembered account (else the
    // first node) selected.
    void BuildTree();
    // Selects the current account's node, switching the tab to its class
    // when the tab shown is another class (or always after a new account).
    void SyncTreeToRecord(bool afterNewAccount = false);
    int nodeCount() const { return int(m_nodes.size()); }
    QString selectedAccount() const;

    QTabBar* RzTabControl1 = nullptr;
    QTreeWidget* TV = nullptr;
    QwDBEdit* wwDBEdit1 = nullptr;   // SBJ_NO
    QwDBEdit* wwDBEdit2 = nullptr;   // SBJ_NAME
    QwDBEdit* wwDBEdit3 = nullptr;   // SBJ_ENAME
    QwDBEdit* wwDBEdit4 = nullptr;   // USERNAME
    QwDBComboBox* wwDBComboBox1 = nullptr;   // MID_NO
    QwDBComboBox* wwDBComboBox2 = nullptr;   // DOL_NO
    SideRadioGroup* DBRadioGroup1 = nullptr; // IS_DEBIT
    QwDBCheckBox* wwCheckBox1 = nullptr;     // IS_CASH
    QwDBCheckBox* wwCheckBox2 = nullptr;     // IS_ADJ
    QwDBCheckBox* wwCheckBox3 = nullptr;     // IS_C12
    QwDBCheckBox* wwCheckBox4 = nullptr;     // IS_FOR
    QPushButton* RzBitBtn1 = nullptr;        // "外币帐号"
    QPushButton* RzBitBtn2 = nullptr;        // "管制内容"
    QAction* TotSbjAc = nullptr;
    QAction* ClrSbjAc = nullptr;
    QAction* SbjChgAc = nullptr;
    QAction* SbjAmtAc = nullptr;
    QAction* A_defAc = nullptr;
    QAction* S_defAc = nullptr;
    QAction* BgSbjAc = nullptr;
    QAction* S_amtAc = nullptr;
    QAction* BgBgmAc = nullptr;

protected:
    bool FindAcExecute() override;
    void OnStateChanged(int state) override;

private:
    void buildForm();
    void buildWindowActions();
    QAction* windowAction(const QString& caption, const QString& hint, const QKeySequence& key, int code,
                          const std::function<void()>& run);
    void fillTree(const QString& select);
    void selectNode(int index);
    void TVChange();
    void RzTabControl1Change(int index);
    void ACSBJTaAfterScroll();
    void updateButtons();
    void wwCheckBox4Click(bool on);
    void wwCheckBox3Click(bool on);
    void hookBufferTexts();

    std::vector<AccountTreeNode> m_nodes;
    std::vector<QTreeWidgetItem*> m_items;
    HeldCodeList* m_categories = nullptr;
    HeldCodeList* m_currencies = nullptr;
    bool m_building = false;
    int m_tab = 0;
    quint64 m_treeVersion = 0;   // the data version the tree was built at
};

// Opens the window modally on an account: open mode 3 new, 2 edit, 1
// delete, anything else browses. Gives the account the window left on: a
// saved new account, the row that became current after a deletion, else the
// account given.
QString OpenAccountEntry(const QString& account, int openMode);

} // namespace qw
