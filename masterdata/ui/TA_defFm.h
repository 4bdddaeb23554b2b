#pragma once
// 定义自定义栏位 · no function (opened from 会计科目) · engine: masterdata/AccountItems.h
// The window "定义自定义栏位": the ten item definitions, their names and
// input widths, the value list of an item ("档案"), "存档" and "离开". Its
// logic is ItemDefinitions. Also the grid model and the layout pieces the
// item, value and limit windows share.
#include <QDialog>
#include <QIdentityProxyModel>
#include <QList>
#include <QSet>
#include <functional>
#include <memory>
#include <tuple>

class QBoxLayout;
class QPushButton;
class QTableView;

namespace qw {

class DataSource;
class ItemDefinitions;
class Table;
class TableGridModel;

// A grid over a table whose edited cells are posted at once (leaving a cell
// posts the row), with flag fields shown as check boxes, cells made read-only
// and painted by the window.
class PostingGridModel : public QIdentityProxyModel {
    Q_OBJECT
public:
    explicit PostingGridModel(TableGridModel* grid, QObject* parent = nullptr);
    TableGridModel* grid() const { return m_grid; }
    QString fieldAt(int column) const;

    QSet<QString> checkFields;
    std::function<bool(const QString& field, int row)> readOnly;
    // Background and text colours, or an invalid value for the default.
    std::function<QVariant(const QString& field, int row, int role)> look;
    std::function<QVariant(const QString& field, int row, const QVariant& value)> display;

    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The look of the fixed or highlighted cells: black on yellow.
    static QVariant YellowCell(int role);

private:
    TableGridModel* m_grid;
};

// The grid of these windows over `rows`: its data source, an editable table
// model, the cell model over it and the view "DBGrid1" without row headers.
std::tuple<DataSource*, TableGridModel*, PostingGridModel*, QTableView*> MakeItemGrid(QDialog* owner, Table& rows);
// The row of buttons under the grid (a stretch between the left and the
// right ones), and "放弃" on Ctrl+Q, which rejects the window.
void AddItemButtons(QDialog* owner, QBoxLayout* layout, const QList<QPushButton*>& left,
                    const QList<QPushButton*>& right);

class TA_defFm : public QDialog {
    Q_OBJECT
public:
    explicit TA_defFm(QWidget* parent = nullptr);
    ~TA_defFm() override;

    ItemDefinitions& definitions() { return *m_defs; }
    QTableView* DBGrid1 = nullptr;
    QPushButton* ValuesBtn = nullptr;   // "档案"
    QPushButton* SaveBtn = nullptr;     // "存档"
    QPushButton* ExitBtn = nullptr;     // "离开"

private:
    void currentChanged(const QModelIndex& current);

    std::unique_ptr<ItemDefinitions> m_defs;
    DataSource* m_ds;
    TableGridModel* m_model;
    PostingGridModel* m_cells;
};

// Shows the definitions window modally on a work copy of A_DEF.
void OpenItemDefinitions(QWidget* parent = nullptr);
// Shows the value list of the definitions' current item modally.
void OpenItemValues(ItemDefinitions& definitions, QWidget* parent = nullptr);

} // namespace qw
