#pragma once
// 科目期初金额导入 · no function (opened from 会计科目) · engine: masterdata/OpeningImport.h
// The openings of every lowest-level balance-sheet account in one grid, saved
// only when debits equal credits; the department window TBgBgmFm is the same
// grid per account and department. A double click opens the opening items
// behind an account.
#include "masterdata/OpeningImport.h"

#include <QDialog>
#include <memory>

class QAction;
class QPushButton;
class QTableView;

namespace qw {

class DataSource;
class TableGridModel;
class ImportCellModel;

class TBgSbjFm : public QDialog {
    Q_OBJECT
public:
    explicit TBgSbjFm(QWidget* parent = nullptr) : TBgSbjFm(OpeningImport::Accounts, parent) {}
    ~TBgSbjFm() override;

    OpeningImport& import() { return *m_import; }
    Table& Acc12Ta() { return *m_acc12; }

    QTableView* FixedGrid = nullptr;   // the fixed leading columns
    QTableView* wwDBGrid1 = nullptr;   // the columns that scroll
    QPushButton* SaveBtn = nullptr;    // 存档
    QPushButton* ExitBtn = nullptr;    // 离开
    QPushButton* ClearBtn = nullptr;   // 清除期初
    QPushButton* CheckBtn = nullptr;   // 核算期初
    QAction* ExitAc = nullptr;         // 放弃 (Ctrl+Q)

    // The grid's current row and column (a column of the whole grid).
    void setCurrentCell(int row, const QString& field);
    // The double click: the opening items behind the current row's account.
    void OpenItems();
    // 离开 and 放弃: asks before unsaved changes are dropped.
    void reject() override;

protected:
    TBgSbjFm(OpeningImport::Mode mode, QWidget* parent);

private:
    void buildGrid();
    void currentChanged(const QModelIndex& current);

    std::unique_ptr<OpeningImport> m_import;
    std::unique_ptr<Table> m_acc12;
    DataSource* m_ds = nullptr;
    TableGridModel* m_model = nullptr;
    ImportCellModel* m_cells = nullptr;
    QStringList m_fields;
};

// Shows the account openings grid modally.
void ShowAccountOpeningImport(QWidget* parent = nullptr);

} // namespace qw
