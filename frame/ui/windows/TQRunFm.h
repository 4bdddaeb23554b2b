#pragma once
// 工具盒设定 · no function (opened from the tool box) · engine: frame/session/ToolBoxStore.h
// The tool-box set-up window "工具盒设定": on the left the tree of functions
// not in the tool box ("未载入"), on the right those in it ("已载入") in their
// order, and a preview of the picture. Adding and removing change the tool
// box and the user's stored order at once.
#include "frame/session/ToolBoxStore.h"

#include <QDialog>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qw {

class ToolBoxWindow;

class TQRunFm : public QDialog {
    Q_OBJECT
public:
    // The tool box may be null (only the stored order changes).
    TQRunFm(const QString& user, ToolBoxWindow* toolBox, QWidget* parent = nullptr);
    ~TQRunFm() override;

    ToolBoxSetup& setup() { return *m_setup; }

    void BitBtn1Click();   // 加入(&>)
    void BitBtn2Click();   // 除去(&<)
    void BitBtn5Click();   // 结束(&C)
    void TreeView1Click();
    void ListBox2Click();

    QTreeWidget* TreeView1 = nullptr;
    QListWidget* ListBox1 = nullptr;   // hidden: the functions not loaded
    QListWidget* ListBox2 = nullptr;
    QLabel* Image1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BitBtn3 = nullptr;
    QPushButton* BitBtn4 = nullptr;
    QPushButton* BitBtn5 = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void fillTree();
    void fillLists();
    void preview(const QString& glyph, int number);

    std::unique_ptr<ToolBoxSetup> m_setup;
    ToolBoxWindow* m_toolBox;
};

} // namespace qw
