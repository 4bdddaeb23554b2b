/*
 * Shows a TableGridModel in a row-selecting view and passes a new current row of the view on to
 * the model. The constructor fills the model first, hands it to the view, then connects to the
 * selection model. commitEditing ends an open cell editor with its text committed.
 */
#include "frame/ui/windows/TableGridView.h"

#include "frame/data/DataSource.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/TextCellDelegate.h"

#include <QApplication>
#include <QHeaderView>

namespace qw {

TableGridView::TableGridView(DataSource* ds, const QStringList& fields, const QStringList& captions, QWidget* parent,
                             TableGridModel* model)
    : QTableView(parent), m_model(model ? model : new TableGridModel(this))
{
    // A model given by the caller becomes a child here, so it is deleted with the view.
    m_model->setParent(this);
    m_model->setDataSource(ds);
    m_model->setColumns(fields, captions);
    setModel(m_model);
    setItemDelegate(new TextCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    FollowCurrentRow(this, m_model);
    // Has to come after setModel, which installs a new selection model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Moves within a row are skipped, and so is a row the model already has, which
                // stops the two from echoing each other.
                if (now.isValid() && now.row() != before.row() && now.row() != m_model->currentRow())
                    RunGuarded([&] { m_model->setCurrentRow(now.row()); });
            });
}

void TableGridView::reload() { m_model->reload(); }

void TableGridView::commitEditing()
{
    if (state() != EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !viewport()->isAncestorOf(editor))
        return;
    // Focus may sit in a child of the editor, but the view knows the editor as the viewport's
    // direct child.
    while (editor->parentWidget() != viewport())
        editor = editor->parentWidget();
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

} // namespace qw
