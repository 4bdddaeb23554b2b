/*
 * A table view tied to the current record of a DataSource: FollowCurrentRow links the view to the
 * model, and a row picked in the view moves the table through the model.
 */
#include "frame/windows/TableGridView.h"

#include "frame/DataSource.h"
#include "frame/Table.h"
#include "frame/windows/ActionGuard.h"
#include "frame/windows/GridHelpers.h"
#include "frame/windows/TableGridModel.h"

#include <QHeaderView>

namespace qw {

TableGridView::TableGridView(DataSource* ds, const QStringList& fields, const QStringList& captions, QWidget* parent,
                             TableGridModel* model)
    : QTableView(parent), m_model(model ? model : new TableGridModel(this))
{
    // A model passed in by the caller belongs to the view from here on and is deleted with it.
    m_model->setParent(this);
    m_model->setDataSource(ds);
    m_model->setColumns(fields, captions);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    FollowCurrentRow(this, m_model);
    // Connected after setModel, which creates a new selection model. Moves within a row, or to the
    // row the model already has, are ignored, so a selection that merely follows the table does
    // not move it again.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (now.isValid() && now.row() != before.row() && now.row() != m_model->currentRow())
                    RunGuarded([&] { m_model->setCurrentRow(now.row()); });
            });
}

void TableGridView::reload() { m_model->reload(); }

} // namespace qw
