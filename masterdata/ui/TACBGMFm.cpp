/*
 * Drives the budget window: one grid picks an account, a second one of its department rows, and a
 * panel of bound edits shows the current row. The constructor hands a BudgetEntryController to the
 * base class and gives it callbacks for the picker and two dialogs, so the controller can ask
 * questions without knowing the window. Toolbar steps and row moves go through runAction to the
 * controller; its state comes back in OnStateChanged, which enables or disables grids, combo box
 * and actions. The cost kind is edited in a state of its own, StBudgetCostType, which Save and
 * Cancel test first.
 */
#include "masterdata/ui/TACBGMFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/data/DataSource.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TableGridModel.h"
#include "masterdata/ui/TCpyBgrDFm.h"
#include "masterdata/ui/TPickingEntryFm.h"
#include "masterdata/ui/TYrbgmDFm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {

QTableView* makeGrid(QWidget* parent, const QString& name)
{
    auto* g = new QTableView(parent);
    g->setObjectName(name);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(20);
    return g;
}

// The grid's current row moves the table, and the table's moves the grid.
void followEachOther(QTableView* grid, TableGridModel* model, QWidget* window,
                     const std::function<void(const std::function<void()>&)>& run)
{
    // The grid must already have its model: selectionModel() is null before setModel, and a later
    // setModel would bring a new selection model that this connection does not know.
    FollowCurrentRow(grid, model);
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, window,
                     [model, run](const QModelIndex& now, const QModelIndex& before) {
                         // A move between columns of one row is passed over. With no earlier index
                         // before.row() is -1, so the first selection counts as a move. The step
                         // holds now by reference, so run has to call it before returning.
                         if (now.isValid() && now.row() != before.row())
                             run([&] { model->setCurrentRow(now.row()); });
                     });
}

} // namespace

TACBGMFm::TACBGMFm(QWidget* parent)
    : TOTOMTFm(new BudgetEntryController, BudgetEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<BudgetEntryController*>(controller()))
{
    setObjectName(QStringLiteral("ACBGMFm"));
    m_entry->Picker = [this](const LookupRequest& r) { return TPickingEntryFm::PickForRequest(r, this); };
    m_entry->AskCopy = [this] { return AskBudgetCopy(this); };
    m_entry->AskYearBudget = [this](const QString& caption, const QString& sum) {
        return AskYearBudgetAmount(caption, sum, this);
    };

    auto* row = new QHBoxLayout(formArea());
    row->setContentsMargins(4, 4, 4, 4);
    DBGrid1 = makeGrid(formArea(), QStringLiteral("DBGrid1"));
    auto* accountDs = new DataSource(this);
    accountDs->setTable(m_entry->Accounts());
    m_accountModel = new TableGridModel(this);
    m_accountModel->setDataSource(accountDs);
    m_accountModel->setColumns({acbgr::kSbjNo, budgetfigures::kSbjName},
                               {QStringLiteral("科目代号"), QStringLiteral("科目名称")});
    DBGrid1->setModel(m_accountModel);
    row->addWidget(DBGrid1, 3);

    auto* right = new QVBoxLayout;
    DBGrid2 = makeGrid(formArea(), QStringLiteral("DBGrid2"));
    auto* rowDs = new DataSource(this);
    rowDs->setTable(m_entry->MasterDataSet());
    m_rowModel = new TableGridModel(this);
    m_rowModel->setDataSource(rowDs);
    m_rowModel->setColumns({acbgm::kDepNo, acbgm::kRate, budgetfigures::kDepName},
                           {QStringLiteral("部门"), QStringLiteral("％"), QStringLiteral("部门名称")});
    DBGrid2->setModel(m_rowModel);
    DBGrid2->setMaximumHeight(150);
    right->addWidget(DBGrid2);
    auto* panel = new QWidget(formArea());
    panel->setObjectName(QStringLiteral("EditPanel"));
    right->addWidget(panel, 1);
    row->addLayout(right, 5);
    buildPanel(panel);

    const auto run = [this](const std::function<void()>& f) { runAction(f); };
    followEachOther(DBGrid1, m_accountModel, this, run);
    followEachOther(DBGrid2, m_rowModel, this, run);
    // The combo box is not a bound control, so it has to be set by hand when the current account
    // changes.
    connect(accountDs, &DataSource::recordChanged, this, [this] { showCostType(); });
    connect(m_entry, &PickingEntryController::focusRequested, this, &TACBGMFm::focusField);

    // 撷取 stands where New is; rows are never deleted here.
    NewAC->setText(QStringLiteral("撷取"));
    NewAC->setToolTip(QStringLiteral("自动新增科目"));
    // redirect takes the existing handlers off the action first; with one still attached, a click
    // would run both.
    redirect(NewAC, [this] { m_entry->Fetch(); });
    EditAc->setText(QStringLiteral("部门"));
    EditAc->setToolTip(QStringLiteral("部门"));
    DeleteAc->setVisible(false);
    DeleteAc->setEnabled(false);
    redirect(FirstAc, [this] { m_entry->AccountFirst(); });
    redirect(PriorAc, [this] { m_entry->AccountPrior(); });
    redirect(NextAc, [this] { m_entry->AccountNext(); });
    redirect(LastAc, [this] { m_entry->AccountLast(); });
    // Save has two meanings. In the cost kind state the combo box index is itself the kind to
    // store; otherwise the active input is committed first, so that Save finds it in the record.
    redirect(SaveAc, [this] {
        if (m_entry->State() == StBudgetCostType) {
            m_entry->SaveCostType(wwDBComboBox1->currentIndex());
            return;
        }
        CommitActiveInput();
        m_entry->Save();
    });
    redirect(CancelAc, [this] {
        if (m_entry->State() == StBudgetCostType)
            m_entry->CancelCostType();
        else
            m_entry->Cancel();
    });

    ToolBar1->addSeparator();
    CostTypeAc = makeAction(QStringLiteral("成本"), QKeySequence(Qt::Key_F10), [this] { m_entry->StartCostType(); });
    CostTypeAc->setToolTip(QStringLiteral("成本种类"));
    CpyBgrAc = makeAction(QStringLiteral("拷贝"), QKeySequence(Qt::Key_F7), [this] { m_entry->CopyLastYear(); });
    CpyBgrAc->setToolTip(QStringLiteral("拷贝去年预算"));
    YrbgrAc = makeAction(QStringLiteral("年度"), QKeySequence(Qt::Key_F8), [this] { m_entry->YearBudget(); });
    YrbgrAc->setToolTip(QStringLiteral("年度预算"));
    for (QAction* a : {CostTypeAc, CpyBgrAc, YrbgrAc})
        ToolBar1->addAction(a);

    // Both calls need the finished window: they use the combo box and the grids without null
    // checks.
    showCostType();
    OnStateChanged(m_entry->State());
    resize(860, 560);
}

// Replaces what an action does. The disconnect removes every receiver of triggered, whoever
// connected it; the handler is copied into the new lambda and lives as long as the connection.
void TACBGMFm::redirect(QAction* action, const std::function<void()>& handler)
{
    disconnect(action, &QAction::triggered, nullptr, nullptr);
    connect(action, &QAction::triggered, this, [this, handler] { runAction(handler); });
}

void TACBGMFm::buildPanel(QWidget* panel)
{
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 4, 0, 0);
    const QStringList heads = {QStringLiteral("月份"), QStringLiteral("预算"), QStringLiteral("实际"),
                               QStringLiteral("达成率")};
    for (int c = 0; c < heads.size(); ++c)
        grid->addWidget(new QLabel(heads[c], panel), 0, c);
    // Makes one right-aligned edit bound to a field, with the field name as object name too.
    // Read-only ones hold figures that are shown but not typed, such as actuals and rates.
    auto edit = [this, panel](const QString& field, bool readOnly) {
        auto* e = new QwDBEdit(panel);
        e->setObjectName(field);
        e->alwaysReadOnly = readOnly;
        e->setAlignment(Qt::AlignRight);
        bindControl(e, field);
        return e;
    };
    // Month m sits in grid row m, below the headings in row 0. For m = 3 the label reads "03 月",
    // followed by that month's budget, actual and rate; the budget is the one that can be typed.
    for (int m = 1; m <= 12; ++m) {
        grid->addWidget(new QLabel(QStringLiteral("%1 月").arg(m, 2, 10, QLatin1Char('0')), panel), m, 0);
        grid->addWidget(edit(acbgm::kBgrAmt[m], false), m, 1);
        grid->addWidget(edit(MonthColumn(budgetfigures::kTruAmt, m), true), m, 2);
        grid->addWidget(edit(MonthColumn(budgetfigures::kTruRate, m), true), m, 3);
    }
    grid->addWidget(new QLabel(QStringLiteral("年度"), panel), 13, 0);
    grid->addWidget(edit(budgetfigures::kBgrAmtyr, true), 13, 1);
    grid->addWidget(edit(budgetfigures::kTruAmtyr, true), 13, 2);
    grid->addWidget(edit(budgetfigures::kTruRateyr, true), 13, 3);
    grid->addWidget(new QLabel(QStringLiteral("原建档者"), panel), 14, 0);
    grid->addWidget(edit(acbgm::kUsername, true), 14, 1);
    grid->addWidget(new QLabel(QStringLiteral("成本种类"), panel), 14, 2);
    wwDBComboBox1 = new QComboBox(panel);
    wwDBComboBox1->setObjectName(QStringLiteral("wwDBComboBox1"));
    const QStringList kinds = BudgetEntryController::CostTypeTexts();
    // Items go in by kind, so item index and kind number are equal; showCostType and the Save
    // handler both rely on this.
    for (int i = 0; i < kinds.size(); ++i)
        wwDBComboBox1->addItem(kinds[i], i);
    grid->addWidget(wwDBComboBox1, 14, 3);
    grid->setRowStretch(15, 1);
}

void TACBGMFm::showCostType()
{
    // A kind outside the four (a fetched account of class 7 or 8) shows blank.
    const int kind = m_entry->CostType();
    // With four items, kinds 0 to 3 select their own item, while 7 gives -1, which clears the
    // selection of a QComboBox.
    wwDBComboBox1->setCurrentIndex(kind >= 0 && kind < wwDBComboBox1->count() ? kind : -1);
}

void TACBGMFm::SetActionsForEditing(bool editing)
{
    TOTOMTFm::SetActionsForEditing(editing);
    // Follows the base call so that DeleteAc stays off whatever the base class has set.
    DeleteAc->setEnabled(false);
    // Cost kind and copy belong to browsing, the year budget to editing. The pointers are null
    // until the constructor has made the actions, hence the checks.
    for (QAction* a : {CostTypeAc, CpyBgrAc})
        if (a)
            a->setEnabled(!editing);
    if (YrbgrAc)
        YrbgrAc->setEnabled(editing);
}

void TACBGMFm::OnStateChanged(int state)
{
    if (state == StBudgetCostType) {
        // This call enables the cost and copy actions, so the loop that disables them has to
        // follow. The base OnStateChanged is not called for this state.
        SetActionsForEditing(false);
        for (QAction* a : {NewAC, EditAc, FindAc, FirstAc, PriorAc, NextAc, LastAc, CostTypeAc, CpyBgrAc, YrbgrAc,
                           PreviewAc})
            if (a)
                a->setEnabled(false);
        SaveAc->setEnabled(true);
        CancelAc->setEnabled(true);
        DBGrid1->setEnabled(false);
        DBGrid2->setEnabled(false);
        wwDBComboBox1->setEnabled(true);
        wwDBComboBox1->setFocus();
        return;
    }
    TOTOMTFm::OnStateChanged(state);
    if (state == StDelete)
        return;
    // The grids are locked outside browsing, so the user cannot move to another row in the middle
    // of an edit.
    DBGrid1->setEnabled(state == StBrowse);
    DBGrid2->setEnabled(state == StBrowse);
    wwDBComboBox1->setEnabled(false);
    PreviewAc->setEnabled(false);
    // Back in browse the box returns to the controller's kind, which drops a cancelled choice.
    if (state == StBrowse)
        showCostType();
}

void TACBGMFm::FormActivate()
{
    runAction([this] { m_entry->RefreshAccounts(); });
    TOTOMTFm::FormActivate();
}

void TACBGMFm::focusField(const QString& fieldName)
{
    QPointer<TACBGMFm> self(this);
    // The zero timer puts the focus off until control is back in the event loop, when the running
    // call has finished enabling controls. The context object and the QPointer cover a window
    // destroyed in between. An empty name means the account grid.
    QTimer::singleShot(0, this, [self, fieldName] {
        if (!self)
            return;
        if (fieldName.isEmpty()) {
            if (self->DBGrid1->isEnabled())
                self->DBGrid1->setFocus();
        } else {
            self->focusDataEdit(fieldName);
        }
    });
}

void TACBGMFm::resizeEvent(QResizeEvent* e)
{
    TOTOMTFm::resizeEvent(e);
    if (isVisible())
        FitDBGridLastColumn(DBGrid1, false);
}

} // namespace qw
