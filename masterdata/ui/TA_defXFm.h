#pragma once
// 定义项 · no function (opened from 定义自定义栏位, "档案") · engine: masterdata/AccountItems.h
// The window "定义项 - <item>": the value list of one user item, edited in
// place (Insert adds a value, Ctrl+Del removes one). Its logic is ItemValueList.
#include <QDialog>
#include <memory>

class QTableView;

namespace qw {

class DataSource;
class ItemValueList;
class PostingGridModel;
class TableGridModel;

class TA_defXFm : public QDialog {
    Q_OBJECT
public:
    TA_defXFm(int itemNo, const QString& itemName, int width, QWidget* parent = nullptr);
    ~TA_defXFm() override;

    ItemValueList& values() { return *m_values; }
    QTableView* DBGrid1 = nullptr;

    void AddValue();
    void RemoveValue();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    std::unique_ptr<ItemValueList> m_values;
    DataSource* m_ds;
    TableGridModel* m_model;
    PostingGridModel* m_cells;
};

} // namespace qw
