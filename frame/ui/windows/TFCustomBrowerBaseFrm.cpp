/*
 * Adds to the report window base a browse grid, an options panel that a descendant puts together
 * piece by piece, and the export of a grid to .xlsx. setWorkTable gives one table to both the grid
 * and the report, so screen and print work from the same rows. The watched grid last entered is
 * the one exported. makeOptionPanel has to come before the other panel calls, which write into
 * what it creates. OutBtnAcExecute settles the file name and hands over to ExportToExcel, which
 * calls back into WriteExcelHeader and WriteExcelRows.
 */
#include "frame/ui/windows/TFCustomBrowerBaseFrm.h"

#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/GridSheetExport.h"

#include <QDateEdit>
#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TFCustomBrowerBaseFrm::TFCustomBrowerBaseFrm(QWidget* parent) : TFCustombaseFrm(parent)
{
    DBGrid1 = new WorkGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    body()->addWidget(DBGrid1, 1);
    watchGrid(DBGrid1);
}

// The mark is kept on the grid itself, so a grid offered again, as DBGrid1 is by FormShow, is not
// connected a second time.
void TFCustomBrowerBaseFrm::watchGrid(WorkGrid* grid)
{
    if (grid->property("qwWatched").toBool())
        return;
    grid->setProperty("qwWatched", true);
    connect(grid, &WorkGrid::entered, this, [this](WorkGrid* g) { ExportGrid = g; });
}

void TFCustomBrowerBaseFrm::FormShow()
{
    TFCustombaseFrm::FormShow();
    // Picks up the grids a descendant has created since this constructor ran. A grid made after
    // this point is not watched unless FormShow runs again, and entering it leaves ExportGrid as
    // it was.
    for (WorkGrid* g : findChildren<WorkGrid*>())
        watchGrid(g);
}

void TFCustomBrowerBaseFrm::setWorkTable(Table* table, const QList<WorkColumn>& columns)
{
    DBGrid1->setWorkTable(table, columns);
    // The grid has to take the columns first, because the report's columns are read back from it.
    FrBaseRep->setTable(table);
    FrBaseRep->setColumns(DBGrid1->visibleColumns());
}

// Only labels with the mark that the base's FormShow sets are read, so a label added after
// FormShow is left out. Labels "A: 1" and "B: 2" give "    A: 1    B: 2".
QString TFCustomBrowerBaseFrm::GetConditionText() const
{
    QString out;
    for (QLabel* l : TopPanel->findChildren<QLabel*>()) {
        if (l == RepLabel || l == TopImage || !l->property("qwTransparent").toBool())
            continue;
        out += QStringLiteral("    ") + l->text().trimmed();
    }
    return out;
}

void TFCustomBrowerBaseFrm::hideRecordActions(bool printSetToo)
{
    // Hiding does more than disabling: actionUsable refuses an invisible action, and
    // SetBrowseActions, which only enables and disables, does not bring it back.
    for (QAction* a : {Addbtn, Modibtn, SaveBtn, Cancelbtn, DeleteBtn, ReflBtn, FirstBtn, priorBtn, NextBtn, LastBtn})
        a->setVisible(false);
    if (printSetToo)
        PrintSetBtn->setVisible(false);
}

QLabel* TFCustomBrowerBaseFrm::addConditionLabel(const QString& name, const QString& text)
{
    auto* l = new QLabel(text, TopPanel);
    l->setObjectName(name);
    QHBoxLayout* row = conditionLayout();
    // The stretch keeps the labels at the left whatever follows them.
    if (row->count() == 0 || !row->itemAt(row->count() - 1)->spacerItem())
        row->addStretch(1);
    // The last item is the stretch, so the label goes in just before it: with two labels and the
    // stretch the count is 3, the new label takes index 2 and the stretch moves to 3.
    row->insertWidget(row->count() - 1, l);
    return l;
}

// The frame gets an outer column with the grid of rows in it, which leaves room for the buttons
// below the grid. It joins the window's layout only in addOkCancelButtons, so that call has to end
// the building.
QFrame* TFCustomBrowerBaseFrm::makeOptionPanel()
{
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* outer = new QVBoxLayout(m_panel);
    m_panelGrid = new QGridLayout();
    outer->addLayout(m_panelGrid);
    return m_panel;
}

// A QGridLayout counts at least one row even when empty: a bare panel gives 1, and a panel with
// rows 0 and 1 filled gives 2.
int TFCustomBrowerBaseFrm::nextPanelRow() const { return m_panelGrid->rowCount(); }

// Asks for the panel's own hidden flag; isVisible() would also be false whenever a window around
// it is hidden.
bool TFCustomBrowerBaseFrm::panelShown() const { return m_panel && !m_panel->isHidden(); }

QDateEdit* TFCustomBrowerBaseFrm::makePanelDate(const QString& name)
{
    auto* d = new QDateEdit(m_panel);
    d->setObjectName(name);
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setCalendarPopup(true);
    return d;
}

QPushButton* TFCustomBrowerBaseFrm::makePanelPicker(const QString& name)
{
    auto* b = new QPushButton(QStringLiteral("..."), m_panel);
    b->setObjectName(name);
    b->setFixedWidth(28);
    // This holds for the mouse as well: a click leaves the focus in the edit that had it.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// Takes columns 0 to 3 of the row. The object names are fixed, so a second period row on the same
// panel would carry the same names as the first.
void TFCustomBrowerBaseFrm::addPeriodRow(int row, QLabel*& caption, QDateEdit*& from, QLabel*& to, QDateEdit*& until)
{
    caption = new QLabel(QStringLiteral("日期期间"), m_panel);
    caption->setObjectName(QStringLiteral("lbPeriod"));
    m_panelGrid->addWidget(caption, row, 0);
    from = makePanelDate(QStringLiteral("DTPicker1"));
    m_panelGrid->addWidget(from, row, 1);
    to = new QLabel(QStringLiteral("至"), m_panel);
    to->setObjectName(QStringLiteral("lbPeriodTo"));
    m_panelGrid->addWidget(to, row, 2);
    until = makePanelDate(QStringLiteral("DTPicker2"));
    m_panelGrid->addWidget(until, row, 3);
}

void TFCustomBrowerBaseFrm::addOkCancelButtons(QPushButton*& ok, QPushButton*& cancel, bool okDefault)
{
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    ok = new QPushButton(QStringLiteral("确定"), m_panel);
    ok->setObjectName(QStringLiteral("bbtnOK"));
    if (okDefault)
        ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("取消"), m_panel);
    cancel->setObjectName(QStringLiteral("bbtnCancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    // The cast relies on the QVBoxLayout that makeOptionPanel gave the panel; another kind of
    // layout there would break it.
    static_cast<QVBoxLayout*>(m_panel->layout())->addLayout(buttons);
    // Index 0 is above DBGrid1, which the constructor has already put into the body.
    body()->insertWidget(0, m_panel);
}

void TFCustomBrowerBaseFrm::addOkCancel(QPushButton*& ok, QPushButton*& cancel, const std::function<void()>& onOk,
                                        const std::function<void()>& onCancel)
{
    addOkCancelButtons(ok, cancel);
    // The handlers are captured by value, so a lambda passed as a temporary still works after this
    // method has returned.
    connect(ok, &QPushButton::clicked, this, [this, onOk] { guarded(onOk); });
    connect(cancel, &QPushButton::clicked, this, [this, onCancel] { guarded(onCancel); });
}

// ExportGrid is a QPointer and turns null when its grid is destroyed, which brings the fallback
// back.
WorkGrid* TFCustomBrowerBaseFrm::exportGrid() const { return ExportGrid ? ExportGrid.data() : DBGrid1; }

void TFCustomBrowerBaseFrm::OutBtnAcExecute()
{
    if (!actionUsable(OutBtnAc, true))
        return;
    TFCustombaseFrm::OutBtnAcExecute();
    WorkGrid* grid = exportGrid();
    Table* t = grid ? grid->workTable() : nullptr;
    if (!t || !t->isOpen() || t->recordCount() == 0) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
    const QString chosen = Ui().chooseSaveFile(QStringLiteral("输出到Excel"), QDir::homePath() + QLatin1Char('/') + Title + QStringLiteral(".xlsx"),
                                               QStringLiteral("Microsoft Excel 文件(*.xlsx)"));
    if (chosen.isEmpty())
        return;
    // The file is always written as .xlsx.
    const QFileInfo fi(chosen);
    // Only the last suffix is replaced: "a.b.xls" becomes "a.b.xlsx", and "report" becomes
    // "report.xlsx".
    const QString name = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".xlsx");
    // A changed suffix can lead to an existing file other than the one chosen in the dialog, so
    // that one needs its own question.
    if (name != chosen && QFileInfo::exists(name)
        && !AskOkCancel(QStringLiteral("文件 %1 已经存在, 是否覆盖?").arg(name)))
        return;
    // Any result but 0 means that the export was not completed, and the file is then not opened.
    if (ExportToExcel(name, ExcelTemplate, t->recordCount()) == 0)
        OpenDocument(name);
}

void TFCustomBrowerBaseFrm::PrintSetBtnExecute()
{
    if (exportGrid() && exportGrid()->workTable())
        TFCustombaseFrm::PrintSetBtnExecute();
}

void TFCustomBrowerBaseFrm::WriteExcelHeader(ExcelSheet& sheet)
{
    WorkGrid* grid = exportGrid();
    if (!grid || !grid->workTable())
        return;
    WriteGridSheetHeader(sheet, *grid->workTable(), grid->visibleColumns(), RepLabel->text() + GetConditionText());
}

void TFCustomBrowerBaseFrm::WriteExcelRows(ExcelSheet& sheet)
{
    WorkGrid* grid = exportGrid();
    if (!grid || !grid->workTable())
        return;
    // Two heading rows of group titles push the rows down when the start row has no room for them.
    const QList<WorkColumn> cols = grid->visibleColumns();
    // With ExcelStartRow 3 and one title row the start is max(3, 3) = 3; with two title rows it is
    // max(3, 4) = 4. The lambda moves the progress bar on as the rows are written.
    WriteGridSheetRows(sheet, *grid->workTable(), cols, std::max<int>(ExcelStartRow, 2 + GridSheetTitleRows(cols)),
                       [this] { StepExportProgress(); });
}

} // namespace qw
