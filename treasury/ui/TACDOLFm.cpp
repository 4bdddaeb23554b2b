#include "treasury/ui/TACDOLFm.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/data/DataSource.h"
#include "frame/ui/windows/CellEditDelegate.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"

#include <QHeaderView>
#include <QTableView>

namespace qw {

TACDOLFm::TACDOLFm(QWidget* parent)
    : TPickingEntryFm(new CurrencyEntryController, CurrencyEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<CurrencyEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACDOLFm"));
    setGridColumns({acdol::kDolNo, acdol::kDolName, acdol::kUsername},
                   {QStringLiteral("币别代号"), QStringLiteral("币别名称"), QStringLiteral("原建档者")});
    addEdit(QStringLiteral("币别代号"), acdol::kDolNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("币别名称"), acdol::kDolName, 1, 0)->setRequired(true);
    addEdit(QStringLiteral("原建档者"), acdol::kUsername, 2, 0, true);
    setNewOnlyField(acdol::kDolNo);

    // The twelve months over the window's own copy of the month template.
    MonthGrid = new QTableView(EditPanel);
    MonthGrid->setObjectName(QStringLiteral("MonthGrid"));
    MonthGrid->verticalHeader()->setDefaultSectionSize(20);
    MonthGrid->verticalHeader()->hide();
    m_monthDs = new DataSource(this);
    m_monthDs->setTable(m_entry->Months());
    m_monthModel = new TableGridModel(this);
    m_monthModel->setDataSource(m_monthDs);
    m_monthModel->setColumns({acdolr::kMonth, acdolr::kRate, acdolr::kErate},
                             {QStringLiteral("月  份"), QStringLiteral("期初汇率"), QStringLiteral("期末汇率")});
    MonthGrid->setModel(m_monthModel);
    // All twelve months in sight: the cursor on a late month never scrolls
    // month 1 out of view, whole or in part.
    MonthGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    MonthGrid->setMinimumHeight(12 * MonthGrid->verticalHeader()->defaultSectionSize()
                                + MonthGrid->horizontalHeader()->sizeHint().height() + 2 * MonthGrid->frameWidth());
    // Right after a typed rate goes on to the month's other rate.
    MonthGrid->setItemDelegate(new CellEditDelegate(MonthGrid));
    m_edits->addWidget(MonthGrid, 3, 0, 1, 4);
    m_edits->setRowStretch(3, 1);
    if (Table* months = m_entry->Months())
        months->field(acdolr::kMonth).props().readOnly = true;
    connect(m_entry, &CurrencyEntryController::monthsFilled, this, [this] {
        m_monthModel->reload();
        monthCursor();
    });
    m_monthModel->reload();
    monthCursor();
    OnStateChanged(m_entry->State());
    resize(760, 440);
}

void TACDOLFm::monthCursor()
{
    const int row = m_entry->MonthCursor() - 1;
    // The grid's edit triggers leave out a change of the current cell, so
    // placing the cursor opens no editor over the code being typed.
    if (row >= 0 && row < m_monthModel->rowCount())
        MonthGrid->setCurrentIndex(m_monthModel->index(row, 1));
}

void TACDOLFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (!MonthGrid || state == StDelete)
        return;
    const bool editing = state == StEdit || state == StNew;
    m_monthModel->setEditable(editing);
    // A cell opens when the user types, clicks or double-clicks into it, never
    // when the grid's cursor is set: that editor would take the keys from the
    // currency's code before anything is typed, and run its check.
    MonthGrid->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                       : QAbstractItemView::NoEditTriggers);
    MonthGrid->setEnabled(editing);
    // A cell editor still open when the save refilled the months does not
    // stay open over the saved rates.
    if (!editing && MonthGrid->currentIndex().isValid()) {
        const QModelIndex at = MonthGrid->currentIndex();
        MonthGrid->setCurrentIndex(QModelIndex());
        MonthGrid->setCurrentIndex(at);
    }
}

} // namespace qw
