#include "frame/ui/windows/TFCustomBrowerBaseFrm.h"

#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/GridSheetExport.h"

#include <QDir>
#include <algorithm>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace qw {

TFCustomBrowerBaseFrm::TFCustomBrowerBaseFrm(QWidget* parent) : TFCustombaseFrm(parent)
{
    DBGrid1 = new WorkGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    body()->addWidget(DBGrid1, 1);
    watchGrid(DBGrid1);
}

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
    for (WorkGrid* g : findChildren<WorkGrid*>())
        watchGrid(g);
}

void TFCustomBrowerBaseFrm::setWorkTable(Table* table, const QList<WorkColumn>& columns)
{
    DBGrid1->setWorkTable(table, columns);
    FrBaseRep->setTable(table);
    FrBaseRep->setColumns(DBGrid1->visibleColumns());
}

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
    const QString name = fi.path() + QLatin1Char('/') + fi.completeBaseName() + QStringLiteral(".xlsx");
    if (name != chosen && QFileInfo::exists(name)
        && !AskOkCancel(QStringLiteral("文件 %1 已经存在, 是否覆盖?").arg(name)))
        return;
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
    WriteGridSheetRows(sheet, *grid->workTable(), cols, std::max<int>(ExcelStartRow, 2 + GridSheetTitleRows(cols)),
                       [this] { StepExportProgress(); });
}

} // namespace qw
