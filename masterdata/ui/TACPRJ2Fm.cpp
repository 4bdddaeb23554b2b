/*
 * Edits projects and shows the lines of the current one in a lower grid, either its openings or
 * its budgets. The controller holds which kind is shown; showLines reads it and fits table,
 * columns and titles to it. Two actions open a dialog on the lines of one kind, a third switches
 * the grid between them. State changes lock the grid outside browse and reload it.
 */
#include "masterdata/ui/TACPRJ2Fm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/DataSource.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/TAPREMFm.h"
#include "masterdata/ui/TAPRJMFm.h"

#include <QAction>
#include <QHeaderView>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

TACPRJ2Fm::TACPRJ2Fm(QWidget* parent)
    : TPickingEntryFm(new ProjectOpeningBrowserController, ProjectOpeningBrowserController::WindowCaption(), false,
                      parent),
      m_entry(static_cast<ProjectOpeningBrowserController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACPRJ2Fm"));
    setGridColumns({acprj::kPrjNo, acprj::kPrjName},
                   {QStringLiteral("专案代号"), QStringLiteral("专案名称")});
    addEdit(QStringLiteral("专案代号"), acprj::kPrjNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("专案名称"), acprj::kPrjName, 1, 0, false, 2);
    addEdit(QStringLiteral("期初金额"), acprj::kPrjAmt, 2, 0);
    wwCheckBox1 = new QwDBCheckBox(QStringLiteral("结 案 否"), EditPanel);
    wwCheckBox1->setObjectName(acprj::kPrjEnd);
    m_edits->addWidget(wwCheckBox1, 2, 3);
    bindControl(wwCheckBox1, acprj::kPrjEnd);
    addEdit(QStringLiteral("原建档者"), acprj::kUsername, 3, 0, true);
    m_edits->setRowStretch(4, 1);
    setNewOnlyField(acprj::kPrjNo);

    // The lines of the current project under the panel and the project list.
    DBGrid2 = new QTableView(formArea());
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(20);
    m_lineDs = new DataSource(this);
    m_lineModel = new TableGridModel(this);
    m_lineModel->setDataSource(m_lineDs);
    DBGrid2->setModel(m_lineModel);
    m_layout->addWidget(DBGrid2, 1);
    // Needs the grid, the data source and the model made just above, and gives the grid its first
    // table and columns.
    showLines();

    ToolBar1->addSeparator();
    auto add = [this](const QString& text, const QKeySequence& key, const QString& hint,
                      const std::function<void()>& handler) {
        QAction* a = makeAction(text, key, handler);
        a->setToolTip(hint);
        ToolBar1->addAction(a);
        return a;
    };
    AprjmAc = add(QStringLiteral("期初"), QKeySequence(Qt::Key_F8), QStringLiteral("专案期初"),
                  [this] { openLines(ProjectLineKind::Openings); });
    ApremAc = add(QStringLiteral("预算"), QKeySequence(Qt::Key_F9), QStringLiteral("专案预算"),
                  [this] { openLines(ProjectLineKind::Budgets); });
    // Exchange changes the kind in the controller alone; the grid follows when showLines reads it
    // again.
    ExchangeAc = add(QStringLiteral("切换"), QKeySequence(Qt::Key_F7), QStringLiteral("切换期初和预算"), [this] {
        m_entry->Exchange();
        showLines();
    });
    OnStateChanged(m_entry->State());
    resize(820, 560);
}

// Fits the lower grid to the kind the controller shows. The two kinds have different field names,
// so table and columns change together, and the model is reloaded once both match. The first title
// comes from the controller, the others are fixed here.
void TACPRJ2Fm::showLines()
{
    m_lineDs->setTable(m_entry->ShownLines());
    if (m_entry->Shown() == ProjectLineKind::Openings)
        m_lineModel->setColumns({aprjm::kJrnNo, projectlinefigures::kSbjName, aprjm::kDepNo, aprjm::kJramt,
                                 aprjm::kDspName},
                                {m_entry->FirstColumnTitle(), QStringLiteral("科目名称"), QStringLiteral("部门"),
                                 QStringLiteral("借贷金额"), QStringLiteral("凭证摘要")});
    else
        m_lineModel->setColumns({aprem::kJrnDa, projectlinefigures::kSbjName, aprem::kDepNo, aprem::kJramt,
                                 aprem::kDspName},
                                {m_entry->FirstColumnTitle(), QStringLiteral("科目名称"), QStringLiteral("部门"),
                                 QStringLiteral("预算金额"), QStringLiteral("凭证摘要")});
    m_lineModel->reload();
    FitDBGridLastColumn(DBGrid2, false);
}

// Opens the dialog for one kind of lines of the current project. That need not be the kind shown
// below: with budgets in the grid, F8 still opens the openings, and the grid stays on budgets
// afterwards.
void TACPRJ2Fm::openLines(ProjectLineKind kind)
{
    if (!m_entry->CanOpenLines(kind))
        return;
    Table* lines = m_entry->Lines(kind);
    if (kind == ProjectLineKind::Openings)
        ShowProjectOpenings(lines, m_entry->CurrentNo(), m_entry->CurrentName(), 0, this);
    else
        ShowProjectBudgets(lines, m_entry->CurrentNo(), m_entry->CurrentName(), 0, this);
    // The lines are refreshed before the grid model reloads, so the grid shows what the dialog
    // changed.
    m_entry->RefreshLines();
    m_lineModel->reload();
}

void TACPRJ2Fm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    // The pointers are null until the constructor has made the actions, so an earlier call passes
    // over them.
    for (QAction* a : {AprjmAc, ApremAc, ExchangeAc})
        if (a)
            a->setEnabled(!editing);
}

void TACPRJ2Fm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // A delete leaves the grid as it is. In the other states it is reloaded, and it takes input in
    // browse alone, so the lines cannot be clicked while the project is being edited.
    if (state != StDelete && DBGrid2) {
        DBGrid2->setEnabled(state == StBrowse);
        m_lineModel->reload();
    }
}

void TACPRJ2Fm::resizeEvent(QResizeEvent* e)
{
    TPickingEntryFm::resizeEvent(e);
    // Resize events can come before the window is shown; the column is fitted only once there is a
    // visible width to fill.
    if (isVisible() && DBGrid2)
        FitDBGridLastColumn(DBGrid2, false);
}

} // namespace qw
