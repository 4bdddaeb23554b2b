#pragma once
// base of the master-data lists · no function · engine: reports/general/MasterLists.h
// What the master-data list windows share: the options panel over the grid
// (the code range, a part of the name, and for some lists a switch or more
// ranges), the heading line of the title panel, "确定" building the work
// table through MasterListBuilder, "查询" showing the panel again, preview
// and print with the list's layout, and the .xlsx export of the grid.
#include "reports/general/MasterLists.h"

#include "frame/data/TableAccess.h"
#include "frame/ui/windows/TFCustomBrowerBaseFrm.h"

class QCheckBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qw {

class TMasterListRNFm : public TFCustomBrowerBaseFrm {
    Q_OBJECT
public:
    TMasterListRNFm(MasterList kind, QWidget* parent);
    ~TMasterListRNFm() override;

    MasterList kind() const { return m_kind; }
    Table* workTable() const { return m_work.get(); }

    QFrame* Panel1 = nullptr;
    QLabel* Label1 = nullptr;       // the code caption ("部门代号", or "组合品号" with the switch)
    QLineEdit* codeFrom = nullptr;  // Edit2, or mkedSbjNo1 / mked03 where the list has pickers
    QLineEdit* codeTo = nullptr;    // Edit3, or mkedSbjNo2 / mked04
    QPushButton* bbtnSbjNo = nullptr;   // pickers of the account, customer, vendor and employee lists
    QPushButton* bbtnSbjNo1 = nullptr;
    QLineEdit* Edit4 = nullptr;     // a part of the name
    QLabel* Label2 = nullptr;       // the heading line
    QCheckBox* CB1 = nullptr;       // products: "组合商品"; assets: " 包含已销帐"
    // The asset list's department and account ranges.
    QLineEdit* mked05 = nullptr;
    QLineEdit* mked06 = nullptr;
    QLineEdit* mked07 = nullptr;
    QLineEdit* mked08 = nullptr;
    QPushButton* bbtnOK = nullptr;
    QPushButton* bbtnCancel = nullptr;

    MasterListOptions panelOptions() const;
    void setPanelOptions(const MasterListOptions& o);
    void bbtnOKClick();
    void bbtnCancelClick();
    void FindBtnExecute() override;
    void PreviewBtnExecute() override;
    // Sets up the report as the preview shows it.
    void prepareReport();
    bool panelShown() const;

protected:
    void FormShow() override;
    void resizeEvent(QResizeEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    QLineEdit* addEdit(const char* name, int maxLength);
    void addPicker(QLineEdit* edit, QPushButton*& button, const char* name, QWidget* after);
    void checkCode(QLineEdit* edit, QPushButton* button);
    void pick(QLineEdit* edit, QWidget* after);
    void CB1Click();
    QList<WorkColumn> gridColumns() const;

    MasterList m_kind;
    TablePtr m_work;
    MasterListOptions m_stored;   // what the asset and product lists put back
    bool m_built = false;
};

} // namespace qw
