/*
 * Shared base for item windows that pair the entry panel with a second grid of rows belonging to
 * the current item. The controller is filtered on its way to the base constructor, and its detail
 * table then feeds the grid through a data source and model. A derived window calls addItemEdits
 * for the common fields, whose labels and key come from the controller's spec, and
 * setDetailColumns for the grid.
 */
#include "masterdata/ui/TStockItemFm.h"

#include "frame/rules/AppConstants.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/DataSource.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TableGridModel.h"

#include <QAction>
#include <QHeaderView>
#include <QInputDialog>
#include <QTableView>
#include <QToolBar>

namespace qw {

namespace {

// The built-in item is the program's own row: the window never lists it. Set
// before the window's base opens the table.
StockItemEntryController* hidingBuiltInItem(StockItemEntryController* controller)
{
    controller->MasterDataSet()->setFilter(Cond::ne(controller->Spec().keyField, BuiltInStockItem));
    return controller;
}

} // namespace

// Materials are laid out as products: the fields both have go by the
// products' names.
TStockItemFm::TStockItemFm(StockItemEntryController* controller, QWidget* parent)
    : TPickingEntryFm(hidingBuiltInItem(controller), controller->Spec().caption, false, parent), m_item(controller)
{
    // The controller asks for text through this callback, which captures the window, so it must
    // not be called once the window is gone.
    m_item->AskText = [this](const QString& title, const QString& prompt, const QString& text) {
        return AskItemText(this, title, prompt, text);
    };
    DBGrid2 = new QTableView(EditPanel);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    auto* ds = new DataSource(this);
    ds->setTable(m_item->Detail());
    m_detailModel = new TableGridModel(this);
    m_detailModel->setDataSource(ds);
    DBGrid2->setModel(m_detailModel);
    ToolBar1->addSeparator();
}

std::optional<QString> TStockItemFm::AskItemText(QWidget* parent, const QString& title, const QString& prompt,
                                                 const QString& text)
{
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, text, &ok);
    // Cancelling gives nullopt, while accepting an empty box gives an empty string, so callers can
    // tell the two apart.
    if (!ok)
        return std::nullopt;
    return answer;
}

int TStockItemFm::addItemEdits()
{
    const StockItemSpec& s = m_item->Spec();
    addEdit(s.numberLabel, s.keyField, 0, 0)->setRequired(true);
    addEdit(s.nameLabel, acprd::kDesp1, 1, 0, false, 2);
    addEdit(QStringLiteral("单位"), acprd::kUnit, 2, 0);
    addEdit(s.upLabel, s.upField, 2, 1);
    addEdit(QStringLiteral("期初数量"), acprd::kBegQty, 3, 0);
    addEdit(QStringLiteral("平均单价"), acprd::kInprc, 3, 1);
    addEdit(QStringLiteral("期初金额"), acprd::kBegAmt, 4, 0);
    addEdit(QStringLiteral("归属科目"), acprd::kSbjNo, 4, 1);
    addEdit(QStringLiteral("原建档者"), acprd::kUsername, 5, 0, true);
    setNewOnlyField(s.keyField);
    // Rows 0 to 5 are taken, two of them (the unit and the name's neighbours below it) shared or
    // spanned, so further controls start at row 6.
    return 6;
}

void TStockItemFm::setDetailColumns(const QStringList& fields, const QStringList& captions)
{
    m_detailModel->setColumns(fields, captions);
}

void TStockItemFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // The rows can be used only while browsing, so the current item's grid is disabled during edit
    // or new. A delete leaves it unchanged, and the null test covers calls made before the grid
    // exists.
    if (state != StDelete && DBGrid2)
        DBGrid2->setEnabled(state == StBrowse);
}

void TStockItemFm::resizeEvent(QResizeEvent* e)
{
    TPickingEntryFm::resizeEvent(e);
    // The last column is fitted after the base has laid out the new size, and only once the window
    // is visible.
    if (isVisible() && DBGrid2)
        FitDBGridLastColumn(DBGrid2, false);
}

} // namespace qw
