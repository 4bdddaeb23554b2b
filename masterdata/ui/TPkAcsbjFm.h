#pragma once
// 挑选会计科目(Mouse右键启动功能表) · no function (opened from account edits) · engine: masterdata/AccountPicking.h
// The account picker "挑选会计科目(Mouse右键启动功能表)": the chart (or a
// restricted user's allowed accounts) as a tree by class, with a pop-up menu
// that adds, changes or deletes accounts through the chart window.
#include "frame/data/Table.h"
#include "masterdata/AccountPicking.h"
#include "masterdata/AccountTree.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QMenu;
class QTabBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace qw {

class TPkAcsbjFm : public QDialog {
    Q_OBJECT
public:
    TPkAcsbjFm(bool allowParent, const QString& initialText, int reserved, QWidget* parent = nullptr);
    ~TPkAcsbjFm() override;

    Table& AcsbjTa() { return *m_accounts; }
    // The tree of a class tab ("0" every class), the first node selected.
    void BuildTree(int tab);
    // Selects the first node beginning with the text, with up to eight lines above it.
    void SelectAccountNode(const QString& text);
    QString selectedAccount() const;
    int nodeCount() const { return int(m_nodes.size()); }
    // Puts the nodes into a tree widget (folders for parents) and gives its
    // items in the nodes' order; the chart window shows its tree so too.
    static std::vector<QTreeWidgetItem*> FillTreeWidget(QTreeWidget* tree, const std::vector<AccountTreeNode>& nodes);
    // The class tabs "RzTabControl1" over the tree, with their hints.
    static QTabBar* MakeClassTabs(QWidget* parent);
    // Enter, double click and "选择科目": chooses a leaf (or any node with
    // parents allowed); a parent otherwise opens or closes.
    void SbjSelAcExecute();

    QTabBar* RzTabControl1 = nullptr;
    QTreeWidget* TV = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* SbjNewAc = nullptr;
    QAction* SbjEditAc = nullptr;
    QAction* SbjDelAc = nullptr;
    QAction* SbjSelAc = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void TVChange();
    void PopupMenu1Popup();
    void SbjNewAcExecute();
    void SbjEditAcExecute();
    void SbjDelAcExecute();

    std::unique_ptr<Table> m_accounts;
    std::vector<AccountTreeNode> m_nodes;
    std::vector<QTreeWidgetItem*> m_items;
    bool m_allowParent;
    QString m_initialText;
    int m_reserved;
    bool m_building = false;
};

// The tree picker for a control (a data edit writes its field, a line edit
// its text; anything else only the callback) or a field. True when an
// account was chosen; the callback then sees the picker's table on it.
bool PickAccount(QWidget* target, int reserved = 0, bool allowParent = false,
                 const std::function<void(Table&)>& onPicked = {});
bool PickAccount(Field target, int reserved = 0, bool allowParent = false,
                 const std::function<void(Table&)>& onPicked = {});
bool PickAccount(const AccountPickTarget& target, int reserved, bool allowParent,
                 const std::function<void(Table&)>& onPicked);
// The target a control makes.
AccountPickTarget AccountTargetOf(QWidget* control);

// Lets engine code pick accounts through the tree picker (PickerHooks.h).
void InstallAccountPicker();

} // namespace qw
