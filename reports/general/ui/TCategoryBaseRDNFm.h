#pragma once
// base of the statements drawn from the chart · no function · engine: none
// What the statements drawn from the chart share over the ledger window base:
// the language ("报表格式") and level ("科目种类") groups, the department as
// a list ("部门") or as a code with its picker and name, the department line
// of the title panel, one work table, and the printout with its own columns
// and bold cells, prepared after every build so that print and preview agree.
#include "reports/general/ui/TLedgerBaseRDNFm.h"

#include "frame/data/TableAccess.h"

class QGroupBox;
class QRadioButton;

namespace qw {

class TCategoryBaseRDNFm : public TLedgerBaseRDNFm {
    Q_OBJECT
public:
    ~TCategoryBaseRDNFm() override;

    QGroupBox* Panel2 = nullptr;        // "报表格式"
    QRadioButton* rbChinese = nullptr;  // "中文"
    QRadioButton* rbEnglish = nullptr;  // "英文"
    QGroupBox* Panel3 = nullptr;        // "科目种类"
    QRadioButton* rbSbj7 = nullptr;     // "明细"
    QRadioButton* rbSbj4 = nullptr;     // "总帐"
    QComboBox* DEP_CB = nullptr;        // "部门", in the windows with the list
    // The department code, in the windows without the list.
    QLineEdit* Edit2 = nullptr;
    QPushButton* bbtnDepNo = nullptr;
    QLabel* lbDepName = nullptr;
    // The period or date line and the department line of the title panel.
    QLabel* Label5 = nullptr;
    QLabel* DepLb = nullptr;

    Table* workTable() const { return m_work.get(); }
    // Layout, columns, variables and bold cells of the printout.
    virtual void prepareReport() = 0;
    void PreviewBtnExecute() override;

    // The department of the list: the first two characters of the chosen
    // entry, trimmed; empty for "(所有部门)".
    QString listedDepartment() const;
    // Leaving the department code: empty clears the name, a known code shows
    // its name, an unknown one opens the picker while the panel is shown.
    void Edit2Exit();
    void bbtnDepNoClick();

protected:
    explicit TCategoryBaseRDNFm(QWidget* parent = nullptr);

    void addFormatGroups(int row);
    void addDepartmentList(int row);
    void addDepartmentCode(int row, const QString& caption);
    // The department code was emptied, found or picked.
    virtual void departmentCleared() {}
    virtual void departmentFound() {}

    // Shows the work table in the grid with these titles and prepares the printout.
    void showWork(const QList<WorkColumn>& columns);
    QList<Table*> builtTables() const override { return {m_work.get()}; }

    TablePtr m_work;
};

} // namespace qw
