#include "frame/ui/windows/TOTMMFm.h"

#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/ShownCaptions.h"
#include "frame/ui/windows/TableGridModel.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

TOTMMFm::TOTMMFm(MasterDetailController* controller, const QString& caption, bool modal, QWidget* parent)
    : TOTOMTFm(controller, caption, modal, parent), m_md(controller)
{
    Panel1 = formArea();
    m_layout->setStretchFactor(formHolder(), 0);
    wwDBGrid1 = new LineGrid(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    wwDBGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    wwDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    wwDBGrid1->horizontalHeader()->setStretchLastSection(true);
    m_model = new TableGridModel(this);
    m_model->setDataSource(&m_md->DetailDS());
    m_model->setOrderField(MasterDetailController::LinePositionField);
    wwDBGrid1->setLineModel(m_model);
    m_layout->addWidget(wwDBGrid1, 1);
    Panel2 = new QWidget(this);
    m_layout->addWidget(Panel2);

    // Moving to another line posts the one left, whose checks may speak:
    // both run once the grid has settled.
    FollowCurrentRow(wwDBGrid1, m_model);
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                if (now.row() != before.row())
                    wwDBGrid1->whenSettled([this] { followGridRow(); });
                if (now.column() != before.column())
                    wwDBGrid1->whenSettled([this] { wwDBGrid1ColEnter(wwDBGrid1->currentIndex().column()); });
            });
    connect(wwDBGrid1, &LineGrid::pastLastLine, this, [this] { runAction([this] { GridPastLastLine(); }); });

    InsertItemAc = makeAction(QStringLiteral("增加"), QKeySequence(Qt::Key_Insert), [this] {
        wwDBGrid1->settleNow();
        if (!wwDBGrid1->hasFocus())
            wwDBGrid1->setFocus();
        if (m_md->InsertItem(true)) {
            const QModelIndex at = m_model->index(std::max(0, m_model->currentRow()), 0);
            wwDBGrid1->setCurrentIndex(at);
            wwDBGrid1->edit(at);
        }
    });
    InsertItemAc->setToolTip(QStringLiteral("增加明细"));
    DeleteItemAc = makeAction(QStringLiteral("删除"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
        wwDBGrid1->settleNow();
        if (!wwDBGrid1->hasFocus())
            wwDBGrid1->setFocus();
        m_md->DeleteItem();
    });
    DeleteItemAc->setToolTip(QStringLiteral("删除明细"));
    ToolBar1->addSeparator();
    ToolBar1->addAction(InsertItemAc);
    ToolBar1->addAction(DeleteItemAc);
    OnStateChanged(m_md->State());
}

TOTMMFm::~TOTMMFm()
{
    // The controller closes the lines only after this window is torn down,
    // when a top-level window's grid can no longer repaint and the handlers
    // of descendant windows are gone: the grid lets go of the lines now.
    disconnect(m_model, nullptr, this, nullptr);
    m_model->setDataSource(nullptr);
}

QString TOTMMFm::fieldCaption(const QString& table, const QString& fieldName) const
{
    const Table* detail = m_md->DetailDataSet();
    if (detail && detail->tableName().compare(table, Qt::CaseInsensitive) == 0)
        return ShownFieldCaption(const_cast<TOTMMFm*>(this), &m_md->DetailDS(), fieldName);
    return TOTOMTFm::fieldCaption(table, fieldName);
}

void TOTMMFm::followGridRow()
{
    const QModelIndex at = wwDBGrid1->currentIndex();
    if (!at.isValid() || at.row() == m_model->currentRow())
        return;
    m_model->setCurrentRow(at.row());
    // The line left was refused: the grid goes back to it.
    const int row = m_model->currentRow();
    if (row >= 0 && row != at.row())
        wwDBGrid1->setCurrentIndex(m_model->index(row, at.column()));
}

void TOTMMFm::GridPastLastLine()
{
    if (m_md->InsertItem()) {
        const QModelIndex at = m_model->index(std::max(0, m_model->currentRow()), 0);
        wwDBGrid1->setCurrentIndex(at);
    }
}

void TOTMMFm::setGridColumns(const QStringList& fields, const QStringList& captions)
{
    m_model->setColumns(fields, captions);
}

void TOTMMFm::SetActionsForEditing(bool editing)
{
    TOTOMTFm::SetActionsForEditing(editing);
    if (InsertItemAc) {
        InsertItemAc->setEnabled(editing);
        DeleteItemAc->setEnabled(editing);
    }
}

void TOTMMFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    if (state == StDelete || !wwDBGrid1)
        return;
    const bool editing = state == StEdit || state == StNew;
    m_model->setEditable(editing);
    wwDBGrid1->setEditTriggers(editing ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                             | QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked
                                       : QAbstractItemView::NoEditTriggers);
    // A new record's lines start at the first line's first cell, also when
    // its header is tabbed out of into the grid: the grid kept the column
    // of the record before, where the first keys then went.
    if (state == StNew)
        wwDBGrid1->whenSettled([this] { startAtFirstCell(); });
}

void TOTMMFm::startAtFirstCell()
{
    const QModelIndex now = wwDBGrid1->currentIndex();
    if (m_md->State() != StNew || m_model->rowCount() == 0 || (now.isValid() && now.row() != 0))
        return;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const QModelIndex at = m_model->index(0, c);
        if (!wwDBGrid1->isColumnHidden(c) && (at.flags() & Qt::ItemIsEditable)) {
            wwDBGrid1->setCurrentIndex(at);
            return;
        }
    }
}

void TOTMMFm::CommitActiveInput()
{
    // A cell being typed in gives its text to the line first.
    if (wwDBGrid1)
        wwDBGrid1->settleNow();
    TOTOMTFm::CommitActiveInput();
}

} // namespace qw
