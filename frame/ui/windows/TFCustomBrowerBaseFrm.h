#pragma once
// base of the report windows with a browse grid · no function · engine: none
// Report-window base with the browse grid: a read-only grid (DBGrid1) over
// the window's work table with banded rows, and the standard export of the
// grid to a .xlsx sheet (title and conditions in cell (1,1), column titles in
// row 2, one row per record from ExcelStartRow, total rows coloured).
//
// The work table is computed by a class of the descendant's engine library
// (tests run it without a screen); the window only shows it:
//
//   F4xEngine engine;                       // fills the work table
//   engine.build(*work, conditions);
//   setWorkTable(work.get(), {{"SBJ_NO", "科目代号"}, {"AMT", "金额"}});
#include "frame/ui/windows/TFCustombaseFrm.h"
#include "frame/ui/windows/WorkTableModel.h"

namespace qw {

class TFCustomBrowerBaseFrm : public TFCustombaseFrm {
    Q_OBJECT
public:
    explicit TFCustomBrowerBaseFrm(QWidget* parent = nullptr);

    WorkGrid* DBGrid1;
    QPointer<WorkGrid> ExportGrid;   // the grid last entered
    QString ExcelTemplate = QStringLiteral("F4E1.xls");
    qint16 ExcelStartRow = 3;

    // Shows a work table in DBGrid1 and makes it the report's table and columns.
    void setWorkTable(Table* table, const QList<WorkColumn>& columns = {});
    // The texts of the condition labels of the title panel, each trimmed and
    // preceded by four blanks.
    QString GetConditionText() const;

    void OutBtnAcExecute() override;
    void PrintSetBtnExecute() override;

protected:
    void WriteExcelRows(ExcelSheet& sheet) override;
    void WriteExcelHeader(ExcelSheet& sheet) override;
    int excelTemplateRows() const override { return ExcelStartRow; }
    void FormShow() override;
    // The grid the export uses: the one last entered, else DBGrid1.
    WorkGrid* exportGrid() const;

private:
    void watchGrid(WorkGrid* grid);
};

} // namespace qw
