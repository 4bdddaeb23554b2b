#pragma once
// base of the header-and-lines entry windows · no function · engine: frame/shell/MasterDetailController.h
// The entry window for a header with a grid of lines (a voucher). The
// header is edited as in TOTOMTFm; the grid shows the detail table while
// browsing and the line buffer while editing, where Ins adds a line and
// Ctrl+Del deletes one. The life cycle lives in the MasterDetailController.
#include "frame/shell/MasterDetailController.h"
#include "frame/ui/windows/LineGrid.h"
#include "frame/ui/windows/TOTOMTFm.h"

namespace qw {

class TableGridModel;

class TOTMMFm : public TOTOMTFm {
    Q_OBJECT
public:
    TOTMMFm(MasterDetailController* controller, const QString& caption, bool modal = false,
            QWidget* parent = nullptr);
    ~TOTMMFm() override;

    MasterDetailController* detailController() const { return m_md; }
    // The line grid's columns (";"-lists as the pick dialog takes them are
    // split by the caller): fields and their titles.
    void setGridColumns(const QStringList& fields, const QStringList& captions = {});
    TableGridModel* gridModel() const { return m_model; }
    // A line field by its grid column's title; a header field as in TOTOMTFm.
    QString fieldCaption(const QString& table, const QString& fieldName) const override;

    QWidget* Panel1 = nullptr;      // above the grid: the header's controls (formArea())
    LineGrid* wwDBGrid1 = nullptr;
    QWidget* Panel2 = nullptr;      // below the grid
    QAction* InsertItemAc = nullptr;
    QAction* DeleteItemAc = nullptr;

protected:
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;
    void CommitActiveInput() override;
    // A column of the grid became current (run once the grid has settled);
    // the base does nothing.
    virtual void wwDBGrid1ColEnter(int /*column*/) {}
    // Enter or Tab past the last cell of the last line: a new line at the end.
    virtual void GridPastLastLine();

private:
    // The table follows the grid's current line (or the grid goes back).
    void followGridRow();
    // The first line's first cell that takes typing becomes the current cell.
    void startAtFirstCell();

    MasterDetailController* m_md;
    TableGridModel* m_model = nullptr;
};

} // namespace qw
