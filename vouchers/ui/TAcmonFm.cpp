/*
 * Window for maintaining common entries: a header with number, kind and name above a grid of
 * lines, run by a CommonEntryController. The constructor builds header, status panel and actions
 * in turn, connects the signals and then applies the columns, counts, totals and state once by
 * hand. Later, OnStateChanged() and SetActionsForEditing() decide what can be edited or clicked,
 * while model resets bring applyGridColumns() back. Line tools go through runLineTool(), which
 * settles the grid before the change and reloads it after.
 */
#include "vouchers/ui/TAcmonFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/TableGridModel.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTableView>
#include <QToolBar>

namespace qw {

TAcmonFm::TAcmonFm(QWidget* parent)
    : TLineEntryFm(new CommonEntryController(), QStringLiteral("常用分录"), false, parent),
      m_entry(static_cast<CommonEntryController*>(detailController()))
{
    setObjectName(QStringLiteral("AcmonFm"));
    buildHeader();
    buildStatusPanel();
    buildActions();
    // Both need the filter: in a Qt item view key events go to the view itself, mouse events to
    // its viewport.
    wwDBGrid1->installEventFilter(this);
    wwDBGrid1->viewport()->installEventFilter(this);
    connectLineSignals();
    // The handler writes to labels of the status panel, so the panel has to be built before any
    // counts are announced.
    connect(m_entry, &CommonEntryController::countsChanged, this, [this] {
        EntryCountLabel->setText(QString::number(m_entry->EntryCount()));
        AllLinesLabel->setText(QString::number(m_entry->StoredLineCount()));
    });
    connect(gridModel(), &QAbstractItemModel::modelReset, this, [this] { applyGridColumns(); });
    // Entering a line of a foreign account while composing shows the foreign columns.
    connect(gridModel(), &TableGridModel::currentRowChanged, this, [this](int) {
        Table* t = m_entry->ShownLines();
        // This switches the foreign columns on and not off: moving on to a line of a local account
        // leaves them showing. Outside composing, the row's account has no effect here.
        if (m_entry->IsEditing() && t && t->isOpen()
            && m_entry->IsForeignAccount(t->field(acmom::kSbjNo).asString()))
            m_entry->ShowForeignColumns(true);
    });
    // First fill, done after the connections so that what the controller signals reaches the
    // labels. The state is applied by hand to bring the controls in line with it from the start.
    applyGridColumns();
    m_entry->ShowCounts();
    m_entry->ShowTotals();
    OnStateChanged(m_entry->State());
    resize(900, 560);
}

TAcmonFm::~TAcmonFm() = default;

void TAcmonFm::buildHeader()
{
    auto* g = new QGridLayout(formArea());
    g->setContentsMargins(6, 4, 6, 4);
    auto label = [this](const QString& text) { return new QLabel(text, formArea()); };
    JRN_NOEdit = addDataEdit(acmon::kJrnNo);
    // Has to come before the layout calls below, which place ADJUSTCombo.
    addKindCombo();
    REMARKEdit = addDataEdit(acmon::kRemark);
    PIECESEdit = addDataEdit(acmon::kPieces);
    USERNAMEEdit = addDataEdit(acmon::kUsername, true);
    CRE_DAEdit = addDataEdit(acmon::kCreDa, true);
    g->addWidget(label(QStringLiteral("分录编号")), 0, 0);
    g->addWidget(JRN_NOEdit, 0, 1);
    g->addWidget(label(QStringLiteral("分录性质")), 0, 2);
    g->addWidget(ADJUSTCombo, 0, 3);
    g->addWidget(label(QStringLiteral("凭证份数")), 0, 4);
    g->addWidget(PIECESEdit, 0, 5);
    g->addWidget(label(QStringLiteral("分录名称")), 1, 0);
    // Spans columns 1 to 3, so the next caption falls in column 4, directly under the one for the
    // number of documents in the row above.
    g->addWidget(REMARKEdit, 1, 1, 1, 3);
    g->addWidget(label(QStringLiteral("建档人员")), 1, 4);
    g->addWidget(USERNAMEEdit, 1, 5);
    g->addWidget(label(QStringLiteral("建档日期")), 1, 6);
    g->addWidget(CRE_DAEdit, 1, 7);
}

void TAcmonFm::buildStatusPanel()
{
    auto* h = new QHBoxLayout(Panel2);
    h->setContentsMargins(6, 3, 6, 3);
    addCountsAndTotals(h, QStringLiteral("EntryCountLabel"), EntryCountLabel);
    h->addStretch(1);
}

void TAcmonFm::buildActions()
{
    // Comes first because the line actions given tooltips and put on the toolbar below must
    // already exist.
    addLineTools();
    CopyAc = new QAction(QStringLiteral("拷贝"), this);
    CopyAc->setObjectName(QStringLiteral("CopyAc"));
    CopyAc->setEnabled(false);
    CopyAc->setVisible(false);
    DgnRpAc = new QAction(QStringLiteral("设计"), this);
    DgnRpAc->setObjectName(QStringLiteral("DgnRpAc"));
    DgnRpAc->setEnabled(false);
    InsertItemAc->setToolTip(QStringLiteral("增加分录"));
    DeleteItemAc->setToolTip(QStringLiteral("删除分录"));
    PreviewAc->setEnabled(false);
    PreviewAc->setVisible(false);
    ToolBar1->addSeparator();
    for (QAction* a : {ChgPNAc, PickAc, FastCpAc, BalAc, ForceAc, JrmFmtAc})
        ToolBar1->addAction(a);
}

// Settling first lets the tool work on the line with the pending cell edit dealt with; the reload
// then shows what the tool changed. All three steps run inside runAction(), and `run` is captured
// by copy.
void TAcmonFm::runLineTool(const std::function<void()>& run)
{
    runAction([this, run] {
        wwDBGrid1->settleNow();
        run();
        gridModel()->reload();
    });
}

void TAcmonFm::applyGridColumns()
{
    const bool foreign = m_entry->ForeignLayout();
    // Fields and captions pair up by position, ten of each, so adding or moving one means the same
    // change in the other list.
    const QStringList fields{acmom::kSbjNo, CommonEntryController::kSbjName, acmom::kJramt, acmom::kRate,
                             acmom::kForAmt, acmom::kDepNo, acmom::kDspName, acmom::kRemark, acmom::kPrjNo,
                             acmom::kForceDc};
    const QStringList captions{QStringLiteral("会计科目"), QStringLiteral("科目名称"), QStringLiteral("凭证金额"),
                               QStringLiteral("原币汇率"), QStringLiteral("原币金额"), QStringLiteral("部门"),
                               QStringLiteral("凭证管制摘要"), QStringLiteral("凭证一般摘要"),
                               QStringLiteral("专案代号"), QString()};
    // Short check that the columns are already in place: ten of them, with the rate at index 3.
    // The count is tested first, so index 3 exists when it is read.
    if (gridModel()->columnCount() != fields.size() || gridModel()->fieldAt(3) != fields[3]) {
        // setGridColumns() resets the model; with the connection left in place this method would
        // re-enter itself.
        disconnect(gridModel(), &QAbstractItemModel::modelReset, this, nullptr);
        setGridColumns(fields, captions);
        connect(gridModel(), &QAbstractItemModel::modelReset, this, [this] { applyGridColumns(); });
    }
    setAmountDelegates();
    showForeignColumns(foreign);
    // The control summary gets 40 when the foreign columns are hidden and 26 otherwise; the 14
    // between them is the width of the foreign amount.
    const std::pair<QString, int> widths[] = {
        {acmom::kSbjNo, 12}, {CommonEntryController::kSbjName, 20}, {acmom::kJramt, 15},
        {acmom::kRate, 10},  {acmom::kForAmt, 14},                  {acmom::kDepNo, 4},
        {acmom::kDspName, foreign ? 26 : 40}, {acmom::kRemark, 26}, {acmom::kPrjNo, 8}};
    for (const auto& [f, w] : widths)
        setColumnWidth(f, w);
    if (const int force = columnOf(acmom::kForceDc); force >= 0)
        wwDBGrid1->setColumnHidden(force, true);
}

void TAcmonFm::OnStateChanged(int state)
{
    TOTMMFm::OnStateChanged(state);
    // State changes can arrive before buildHeader() has made the edits, hence the null test. After
    // a delete the controls keep their settings.
    if (state == StDelete || !JRN_NOEdit)
        return;
    const bool composing = state == StEdit || state == StNew;
    // The number is the key by which FindAcExecute() locates an entry, so it can be typed for a
    // new entry but not changed on a stored one. That is also why editing starts in the name field
    // below.
    JRN_NOEdit->setEditable(state == StNew);
    for (DataControl* c : {static_cast<DataControl*>(ADJUSTCombo), static_cast<DataControl*>(PIECESEdit),
                           static_cast<DataControl*>(REMARKEdit)})
        c->setEditable(composing);
    followState(state);
    if (state == StNew)
        JRN_NOEdit->setFocus();
    else if (state == StEdit)
        REMARKEdit->setFocus();
}

void TAcmonFm::SetActionsForEditing(bool editing)
{
    TOTMMFm::SetActionsForEditing(editing);
    // PickAc is null until buildActions() has run, and the actions below may not exist before then
    // either.
    if (!PickAc)
        return;
    NewAC->setVisible(!editing);
    EditAc->setVisible(!editing);
    DeleteAc->setVisible(!editing);
    // Line tools and the new, edit and delete actions take turns: one group shows while composing,
    // the other while browsing.
    for (QAction* a : {ChgPNAc, PickAc, FastCpAc, BalAc, ForceAc, JrmFmtAc, InsertItemAc, DeleteItemAc}) {
        a->setEnabled(editing);
        a->setVisible(editing);
    }
    // Repeated after the base call, so preview stays off in both modes whatever the base did with
    // it.
    PreviewAc->setEnabled(false);
    PreviewAc->setVisible(false);
}

void TAcmonFm::cellLeft() { gridModel()->reload(); }

// The result tells the caller whether a line went away; the grid is reread only in that case.
bool TAcmonFm::dropUntouchedLine()
{
    if (!m_entry->DropLineWithoutAccount())
        return false;
    gridModel()->reload();
    return true;
}

// Down on the account's name goes to the next line as on the last line.
bool TAcmonFm::downMovesOnFrom(const QString& fieldName) const { return fieldName == CommonEntryController::kSbjName; }

// Same switch as in the constructor's row handler, needed here because picking an account doesn't
// have to change the row.
void TAcmonFm::accountPicked()
{
    if (m_entry->IsForeignAccount(m_entry->Lines().field(acmom::kSbjNo).asString()))
        m_entry->ShowForeignColumns(true);
}

void TAcmonFm::FastCpAcExecute() { m_entry->CopyLineDsp(); }

bool TAcmonFm::FindAcExecute()
{
    if (!TOTMMFm::FindAcExecute())
        return false;
    // A table object of its own, so browsing in the pick dialog doesn't move the window's current
    // entry. Cancelling returns false with that entry still in place.
    Table entries(DataDatabase().get(), acmon::kTable);
    entries.open();
    QString chosen;
    // Field names and captions are both lists split by semicolons and matched by position.
    const QString columns = QStringList{acmon::kJrnNo, acmon::kRemark}.join(QLatin1Char(';'));
    if (!PickRecord(&entries, QString(), columns, QStringLiteral("分录编号;分录名称"),
                    QStringLiteral("挑选常用分录"), QStringLiteral("分录编号"),
                    [&chosen](Table& t) { chosen = t.field(acmon::kJrnNo).asString(); },
                    acmon::kJrnNo, PickTarget(), 501, this))
        return false;
    // Moves the window's own table to the picked number; the reload then makes the grid show that
    // entry's lines.
    m_entry->Entries().findKey({chosen});
    gridModel()->reload();
    return true;
}

} // namespace qw
