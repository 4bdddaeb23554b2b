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
//
// A report with options builds its panel over the grid from the pieces
// below, in this order, and keeps the widgets under their own names (tests
// and the layout code find them by name):
//
//   hideRecordActions();
//   Label2 = addConditionLabel(QStringLiteral("Label2"));
//   Panel1 = makeOptionPanel();
//   addPeriodRow(0, lbPeriod, DTPicker1, lbPeriodTo, DTPicker2);
//   ...                                     // its own rows in panelLayout()
//   addOkCancel(bbtnOK, bbtnCancel, [this] { bbtnOKClick(); }, [this] { bbtnCancelClick(); });
#include "frame/ui/windows/TFCustombaseFrm.h"
#include "frame/ui/windows/WorkTableModel.h"

#include <functional>

class QDateEdit;
class QFrame;
class QGridLayout;
class QPushButton;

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

    // The options panel is up (over the grid); false for a window without one.
    bool panelShown() const;

protected:
    // A report has no records to add, change, save, delete or step through,
    // and no print set-up of its own unless `printSetToo` is false (a window
    // that runs its drill-down from that button).
    void hideRecordActions(bool printSetToo = true);
    // A label of the title panel's condition row, after those already there
    // and before the stretch that ends the row.
    QLabel* addConditionLabel(const QString& name, const QString& text = QString());
    // The raised frame of the options; its rows go into panelLayout().
    QFrame* makeOptionPanel();
    QGridLayout* panelLayout() const { return m_panelGrid; }
    int nextPanelRow() const;
    // A date picker on the panel ("yyyy/MM/dd", with its calendar).
    QDateEdit* makePanelDate(const QString& name);
    // The "..." button that picks the code of an edit on the panel: narrow,
    // and passed over by the tab key.
    QPushButton* makePanelPicker(const QString& name);
    // "日期期间" first date "至" last date, on `row` of the panel.
    void addPeriodRow(int row, QLabel*& caption, QDateEdit*& from, QLabel*& to, QDateEdit*& until);
    // "确定" (the default button) and "取消" at the right under the rows,
    // each running its handler guarded; the panel then goes over the grid.
    void addOkCancel(QPushButton*& ok, QPushButton*& cancel, const std::function<void()>& onOk,
                     const std::function<void()>& onCancel);
    // The same two buttons and the panel over the grid, for a window that
    // connects them itself; `okDefault` false leaves "确定" a plain button.
    void addOkCancelButtons(QPushButton*& ok, QPushButton*& cancel, bool okDefault = true);

    void WriteExcelRows(ExcelSheet& sheet) override;
    void WriteExcelHeader(ExcelSheet& sheet) override;
    int excelTemplateRows() const override { return ExcelStartRow; }
    void FormShow() override;
    // The grid the export uses: the one last entered, else DBGrid1.
    WorkGrid* exportGrid() const;

private:
    void watchGrid(WorkGrid* grid);

    QFrame* m_panel = nullptr;
    QGridLayout* m_panelGrid = nullptr;
};

} // namespace qw
