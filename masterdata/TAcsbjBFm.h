#pragma once
// The window "科目金额限制": the largest accumulated debit and credit and the largest balance of each leaf account, with "切换" (name or number in the first
// column), "存档" and "放弃". Its logic is AccountSwitchesEditor.
#include <QDialog>
#include <memory>

class QPushButton;
class QTableView;

namespace qw {

class AccountSwitchesEditor;
class DataSource;
class PostingGridModel;
class TableGridModel;

class TAcsbjBFm : public QDialog {
    Q_OBJECT
public:
    explicit TAcsbjBFm(QWidget* parent = nullptr);
    ~TAcsbjBFm() override;

    AccountSwitchesEditor& editor() { return *m_editor; }
    QTableView* DBGrid1 = nullptr;
    QPushButton* SwitchBtn = nullptr;   // "切换"
    QPushButton* SaveBtn = nullptr;     // "存档"
    QPushButton* QuitBtn = nullptr;     // "放弃"

    void SwitchFirstColumn();

protected:
    void reject() override;

private:
    void setColumns();

    std::unique_ptr<AccountSwitchesEditor> m_editor;
    DataSource* m_ds;
    TableGridModel* m_model;
    PostingGridModel* m_cells;
};

// Shows the window modally.
void OpenAccountLimits(QWidget* parent = nullptr);

} // namespace qw
