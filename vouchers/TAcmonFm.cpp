/*
 * Builds the entry window and passes what the user does on to the entry controller, whose signals
 * come back to refresh labels, grid and focus. The constructor creates widgets and actions first,
 * then connects the signals, then pushes the starting columns, counts, totals and state by hand.
 * The grid's columns follow the controller's foreign layout, so they are applied again after a
 * layout change or a model reset. Leaving a cell is noticed by comparing the column entered with
 * m_lastField, which column entry, programmatic focus moves and state changes share.
 */
#include "vouchers/TAcmonFm.h"

#include "frame/Amounts.h"
#include "frame/Database.h"
#include "frame/Globals.h"
#include "frame/UiPort.h"
#include "frame/windows/DataControls.h"
#include "frame/windows/TPickDlgMFm.h"
#include "frame/windows/TableGridModel.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolBar>

namespace qw {

namespace {

const QString kSbjNo = QStringLiteral("SBJ_NO");
const QString kJramt = QStringLiteral("JRAMT");
const QString kDsp = QStringLiteral("DSP_NAME");
const QString kRemark = QStringLiteral("REMARK");
const QString kPrjNo = QStringLiteral("PRJ_NO");
const QString kForce = QStringLiteral("FORCE_DC");
const QString kRate = QStringLiteral("RATE");
const QString kForAmt = QStringLiteral("FOR_AMT");

// One digit's width is the unit for the grid's column widths; the floor of 7 pixels keeps columns
// usable with a very narrow font.
int charWidth(const QWidget* w) { return std::max(7, w->fontMetrics().horizontalAdvance(QLatin1Char('0'))); }

// Amounts of red-ink lines are drawn underlined in red.
class RedInkDelegate : public QStyledItemDelegate {
public:
    RedInkDelegate(TAcmonFm* window, QObject* parent) : QStyledItemDelegate(parent), m_w(window) {}

protected:
    void initStyleOption(QStyleOptionViewItem* o, const QModelIndex& idx) const override
    {
        QStyledItemDelegate::initStyleOption(o, idx);
        // Looked up for each cell because the flag's column moves with the layout: index 7 in the
        // plain one, 9 in the foreign one. When it is absent, columnOf gives -1 and the cell keeps
        // its normal style.
        const int force = m_w->columnOf(kForce);
        // The flag comes from the same row of the model as the text "True", so it can be read
        // although its column is hidden in the view.
        if (force >= 0 && idx.siblingAtColumn(force).data().toString() == QLatin1String("True")) {
            o->font.setUnderline(true);
            o->palette.setColor(QPalette::Text, Qt::red);
        }
    }

private:
    TAcmonFm* m_w;
};

// The rate and foreign amount take typing on lines of foreign accounts only.
class ForeignCellDelegate : public QStyledItemDelegate {
public:
    ForeignCellDelegate(TAcmonFm* window, QObject* parent) : QStyledItemDelegate(parent), m_w(window) {}
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& idx) const override
    {
        // The account is taken from the table's current record, not from idx. Returning nullptr
        // means no editor opens, which is what keeps the cell from being typed into.
        Table* t = m_w->entry()->ShownLines();
        if (!t || !t->isOpen() || !m_w->entry()->IsForeignAccount(t->field(kSbjNo).asString()))
            return nullptr;
        return QStyledItemDelegate::createEditor(parent, o, idx);
    }

private:
    TAcmonFm* m_w;
};

} // namespace

// The base receives the new controller and m_entry is a typed pointer to that same object. The
// static cast holds only as long as the object passed to the base is a CommonEntryController.
TAcmonFm::TAcmonFm(QWidget* parent)
    : TOTMMFm(new CommonEntryController(), QStringLiteral("常用分录"), false, parent),
      m_entry(static_cast<CommonEntryController*>(detailController()))
{
    setObjectName(QStringLiteral("AcmonFm"));
    // These three run before the connections and before OnStateChanged, because the handlers use
    // the labels, edits and actions without checking each of them for null.
    buildHeader();
    buildStatusPanel();
    buildActions();
    // Key presses reach the view itself while mouse events reach its viewport, so the filter is
    // installed on both. The filter below handles keys of the view and hands viewport events to
    // the base.
    wwDBGrid1->installEventFilter(this);
    wwDBGrid1->viewport()->installEventFilter(this);
    connect(m_entry, &CommonEntryController::totalsChanged, this, [this](double d, double c) {
        DebitLabel->setText(FormatAmount(AmountDecimals, true, false, d));
        CreditLabel->setText(FormatAmount(AmountDecimals, true, false, c));
    });
    connect(m_entry, &CommonEntryController::lineCountChanged, this,
            [this](int n) { LineCountLabel->setText(QString::number(n)); });
    connect(m_entry, &CommonEntryController::countsChanged, this, [this] {
        EntryCountLabel->setText(QString::number(m_entry->EntryCount()));
        AllLinesLabel->setText(QString::number(m_entry->StoredLineCount()));
    });
    connect(m_entry, &CommonEntryController::foreignLayoutChanged, this, [this](bool) { applyGridColumns(); });
    // The field name is captured by value because the callback handed to whenSettled may run after
    // the signal's argument is gone.
    connect(m_entry, &CommonEntryController::focusFieldRequested, this,
            [this](const QString& f) { wwDBGrid1->whenSettled([this, f] { FocusField(f); }); });
    connect(m_entry, &CommonEntryController::linesRefreshed, this, [this] { gridModel()->reload(); });
    connect(gridModel(), &QAbstractItemModel::modelReset, this, [this] { applyGridColumns(); });
    // Entering a line of a foreign account while composing shows the foreign columns.
    connect(gridModel(), &TableGridModel::currentRowChanged, this, [this](int) {
        Table* t = m_entry->ShownLines();
        if (m_entry->IsEditing() && t && t->isOpen() && m_entry->IsForeignAccount(t->field(kSbjNo).asString()))
            m_entry->ShowForeignColumns(true);
    });
    // Whatever the controller signalled before the connections above were made was not heard here,
    // so columns, counts, totals and state are brought up to date once explicitly.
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
    // The field name serves both as object name and as binding key, so a header edit can be found
    // by its field. Passing true marks the edit read-only; OnStateChanged leaves those edits
    // alone.
    auto edit = [this](const QString& field, bool readOnly = false) {
        auto* e = new QwDBEdit(formArea());
        e->setObjectName(field);
        e->alwaysReadOnly = readOnly;
        bindControl(e, field);
        return e;
    };
    auto label = [this](const QString& text) { return new QLabel(text, formArea()); };
    JRN_NOEdit = edit(QStringLiteral("JRN_NO"));
    ADJUSTCombo = new QwDBComboBox(formArea());
    ADJUSTCombo->setObjectName(QStringLiteral("ADJUST"));
    ADJUSTCombo->addItems(CommonEntryController::KindItems());
    bindControl(ADJUSTCombo, QStringLiteral("ADJUST"));
    REMARKEdit = edit(QStringLiteral("REMARK"));
    PIECESEdit = edit(QStringLiteral("PIECES"));
    USERNAMEEdit = edit(QStringLiteral("USERNAME"), true);
    CRE_DAEdit = edit(QStringLiteral("CRE_DA"), true);
    g->addWidget(label(QStringLiteral("分录编号")), 0, 0);
    g->addWidget(JRN_NOEdit, 0, 1);
    g->addWidget(label(QStringLiteral("分录性质")), 0, 2);
    g->addWidget(ADJUSTCombo, 0, 3);
    g->addWidget(label(QStringLiteral("凭证份数")), 0, 4);
    g->addWidget(PIECESEdit, 0, 5);
    g->addWidget(label(QStringLiteral("分录名称")), 1, 0);
    // Spans columns 1 to 3, so the label that follows in column 4 lines up under the one for the
    // pieces.
    g->addWidget(REMARKEdit, 1, 1, 1, 3);
    g->addWidget(label(QStringLiteral("建档人员")), 1, 4);
    g->addWidget(USERNAMEEdit, 1, 5);
    g->addWidget(label(QStringLiteral("建档日期")), 1, 6);
    g->addWidget(CRE_DAEdit, 1, 7);
}

void TAcmonFm::buildStatusPanel()
{
    // Giving the panel to the layout's constructor installs the layout on it; the labels are
    // children of the panel and are deleted with it.
    auto* h = new QHBoxLayout(Panel2);
    h->setContentsMargins(6, 3, 6, 3);
    auto value = [this](const QString& name, int width) {
        auto* l = new QLabel(Panel2);
        l->setObjectName(name);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(width);
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    LineCountLabel = value(QStringLiteral("LineCountLabel"), 60);
    EntryCountLabel = value(QStringLiteral("EntryCountLabel"), 60);
    AllLinesLabel = value(QStringLiteral("AllLinesLabel"), 60);
    DebitLabel = value(QStringLiteral("DebitLabel"), 110);
    CreditLabel = value(QStringLiteral("CreditLabel"), 110);
    // The order here is the order from left to right. The captions are plain char literals in
    // UTF-8, hence fromUtf8 below.
    const std::pair<const char*, QLabel*> panes[] = {{"分录数", LineCountLabel},
                                                     {"凭证共", EntryCountLabel},
                                                     {"分录共", AllLinesLabel},
                                                     {"借方金额", DebitLabel},
                                                     {"贷方金额", CreditLabel}};
    for (const auto& [caption, pane] : panes) {
        h->addWidget(new QLabel(QString::fromUtf8(caption), Panel2));
        h->addWidget(pane);
    }
    // Takes up the spare width so that the panes keep to the left instead of spreading out.
    h->addStretch(1);
}

void TAcmonFm::buildActions()
{
    // Creates one line tool. Its trigger runs inside runAction in a fixed order: settle the grid,
    // run the command, reload the model so that the cells show what the command changed.
    auto make = [this](const QString& name, const QString& text, const QString& hint, const QKeySequence& key,
                       const std::function<void()>& run) {
        auto* a = new QAction(text, this);
        a->setObjectName(name);
        a->setToolTip(hint);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            // The shortcut answers only while the focus is in this window or one of its children,
            // so another window may use the same key.
            a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        }
        // Ties the shortcut to the window itself; being on the toolbar alone would cover only
        // focus inside the toolbar.
        addAction(a);
        // The lambda holds its own copy of run, since the reference parameter ends when make
        // returns.
        connect(a, &QAction::triggered, this, [this, run] {
            runAction([this, run] {
                wwDBGrid1->settleNow();
                run();
                gridModel()->reload();
            });
        });
        return a;
    };
    CommonEntryController* e = m_entry;
    ChgPNAc = make(QStringLiteral("ChgPNAc"), QStringLiteral("借贷"), QStringLiteral("改正负(F9)"),
                   QKeySequence(Qt::Key_F9), [e] { e->ChangeSign(); });
    PickAc = make(QStringLiteral("PickAc"), QStringLiteral("挑选"), QStringLiteral("挑选基本档"), QKeySequence(Qt::Key_F8),
                  [this] { pickAcExecute(); });
    FastCpAc = make(QStringLiteral("FastCpAc"), QStringLiteral("速拷"), QStringLiteral("速拷"), QKeySequence(Qt::Key_F7),
                    [e] { e->CopyLineDsp(); });
    BalAc = make(QStringLiteral("BalAc"), QStringLiteral("平衡"), QStringLiteral("自动平衡"), QKeySequence(Qt::Key_F10),
                 [e] { e->AutoBalance(); });
    ForceAc = make(QStringLiteral("ForceAc"), QStringLiteral("强制"), QStringLiteral("强制借贷"),
                   QKeySequence(Qt::CTRL | Qt::Key_F11), [e] { e->ToggleRedInk(); });
    JrmFmtAc = make(QStringLiteral("JrmFmtAc"), QStringLiteral("格式"), QStringLiteral("凭证格式切换"),
                    QKeySequence(Qt::SHIFT | Qt::Key_F8), [e] { e->ToggleForeignLayout(); });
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

// Builds fields and captions as parallel lists, so anything added to one needs its partner at the
// same position in the other. The plain layout has 8 columns; the foreign one has 10, with rate
// and foreign amount at indexes 3 and 4.
void TAcmonFm::applyGridColumns()
{
    const bool foreign = m_entry->ForeignLayout();
    QStringList fields{kSbjNo, QStringLiteral("SBJ_NAME"), kJramt};
    QStringList captions{QStringLiteral("会计科目"), QStringLiteral("科目名称"), QStringLiteral("凭证金额")};
    if (foreign) {
        fields << kRate << kForAmt;
        captions << QStringLiteral("原币汇率") << QStringLiteral("原币金额");
    }
    fields << QStringLiteral("DEP_NO") << kDsp << kRemark << kPrjNo << kForce;
    captions << QStringLiteral("部门") << QStringLiteral("凭证管制摘要") << QStringLiteral("凭证一般摘要")
             << QStringLiteral("专案代号") << QString();
    // Index 3 tells the layouts apart: DEP_NO in the plain one, RATE in the foreign one. When the
    // columns already match, only delegates, widths and the hidden column are set again.
    if (gridModel()->columnCount() != fields.size() || gridModel()->fieldAt(3) != fields[3]) {
        // Changing the columns can reset the model, and the reset handler calls this method. The
        // handler is taken off meanwhile so that the method does not enter itself.
        disconnect(gridModel(), &QAbstractItemModel::modelReset, this, nullptr);
        setGridColumns(fields, captions);
        connect(gridModel(), &QAbstractItemModel::modelReset, this, [this] { applyGridColumns(); });
    }
    // Delegates belong to column numbers, not fields. Without clearing them, column 3 would keep
    // the rate's delegate after a switch back to the plain layout, where it holds the department.
    for (int c = 0; c < gridModel()->columnCount(); ++c)
        wwDBGrid1->setItemDelegateForColumn(c, nullptr);
    auto* red = findChild<RedInkDelegate*>();
    if (!red)
        red = new RedInkDelegate(this, this);
    auto* fd = findChild<ForeignCellDelegate*>();
    if (!fd)
        fd = new ForeignCellDelegate(this, this);
    wwDBGrid1->setItemDelegateForColumn(columnOf(kJramt), red);
    if (foreign) {
        wwDBGrid1->setItemDelegateForColumn(columnOf(kRate), fd);
        wwDBGrid1->setItemDelegateForColumn(columnOf(kForAmt), fd);
    }
    // Widths are in digits. The summary gives up room when the foreign columns are shown: with a 7
    // pixel digit it goes from 40 * 7 + 8 = 288 to 26 * 7 + 8 = 190 pixels.
    const std::pair<QString, int> widths[] = {{kSbjNo, 12}, {QStringLiteral("SBJ_NAME"), 20}, {kJramt, 15},
                                              {kRate, 10},  {kForAmt, 14},                   {QStringLiteral("DEP_NO"), 4},
                                              {kDsp, foreign ? 26 : 40}, {kRemark, 26},       {kPrjNo, 8}};
    for (const auto& [f, w] : widths)
        if (const int c = columnOf(f); c >= 0)
            wwDBGrid1->setColumnWidth(c, w * charWidth(wwDBGrid1) + 8);
    // Hidden rather than left out, because RedInkDelegate reads the flag from this column.
    if (const int force = columnOf(kForce); force >= 0)
        wwDBGrid1->setColumnHidden(force, true);
}

// Matches field names without regard to case and returns -1 when the current layout lacks the
// field, so callers that may ask for a foreign column must test the result.
int TAcmonFm::columnOf(const QString& fieldName) const
{
    TableGridModel* m = gridModel();
    for (int c = 0; c < m->columnCount(); ++c)
        if (m->fieldAt(c).compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// An empty string means there is no current cell.
QString TAcmonFm::CurrentField() const
{
    const QModelIndex i = wwDBGrid1->currentIndex();
    return i.isValid() ? gridModel()->fieldAt(i.column()) : QString();
}

// Moves to the field in the current row and does nothing if the layout lacks it. Without a current
// cell it uses the model's current row, or row 0 if that is negative too.
void TAcmonFm::FocusField(const QString& fieldName)
{
    const int c = columnOf(fieldName);
    if (c < 0)
        return;
    int row = wwDBGrid1->currentIndex().row();
    if (row < 0)
        row = std::max(0, gridModel()->currentRow());
    // Set before the move, so that wwDBGrid1ColEnter sees the column as already entered and does
    // not treat a programmatic jump as the user leaving a cell.
    m_lastField = gridModel()->fieldAt(c);
    wwDBGrid1->setCurrentIndex(gridModel()->index(row, c));
    wwDBGrid1->setFocus();
}

void TAcmonFm::OnStateChanged(int state)
{
    TOTMMFm::OnStateChanged(state);
    // The controls stay as they are in the delete state. The null test covers a call that comes
    // before buildHeader has made the edits.
    if (state == StDelete || !JRN_NOEdit)
        return;
    const bool composing = state == StEdit || state == StNew;
    // The entry number can be typed only while the entry is new; the other header fields also open
    // when an existing entry is edited.
    JRN_NOEdit->setEditable(state == StNew);
    for (DataControl* c : {static_cast<DataControl*>(ADJUSTCombo), static_cast<DataControl*>(PIECESEdit),
                           static_cast<DataControl*>(REMARKEdit)})
        c->setEditable(composing);
    QPalette p = wwDBGrid1->palette();
    // The grid is tinted while nothing can be typed and takes the window's own base colour while
    // composing.
    p.setColor(QPalette::Base, composing ? palette().color(QPalette::Base) : QColor(255, 251, 240));
    wwDBGrid1->setPalette(p);
    // Forgets the last column, so the first cell entered in the new state has no predecessor and
    // triggers no LeaveCell check.
    m_lastField.clear();
    if (state == StBrowse)
        wwDBGrid1->setFocus();
    else if (state == StNew)
        JRN_NOEdit->setFocus();
    else if (state == StEdit)
        REMARKEdit->setFocus();
}

void TAcmonFm::SetActionsForEditing(bool editing)
{
    TOTMMFm::SetActionsForEditing(editing);
    // The tools are null until buildActions has run, and a call can arrive before that.
    if (!PickAc)
        return;
    NewAC->setVisible(!editing);
    EditAc->setVisible(!editing);
    DeleteAc->setVisible(!editing);
    for (QAction* a : {ChgPNAc, PickAc, FastCpAc, BalAc, ForceAc, JrmFmtAc, InsertItemAc, DeleteItemAc}) {
        a->setEnabled(editing);
        a->setVisible(editing);
    }
    // Repeated after the base call so that preview stays off in this window whatever the base has
    // set.
    PreviewAc->setEnabled(false);
    PreviewAc->setVisible(false);
}

// Entering a column is the moment the previous one is checked. Going from SBJ_NO to JRAMT calls
// LeaveCell for SBJ_NO; if that returns false, the cursor goes back to SBJ_NO.
void TAcmonFm::wwDBGrid1ColEnter(int column)
{
    const QString now = gridModel()->fieldAt(column);
    const QString left = m_lastField;
    if (now.isEmpty() || now == left)
        return;
    // Recorded even when not editing, so the next move compares against the right column.
    m_lastField = now;
    if (!m_entry->IsEditing() || left.isEmpty())
        return;
    bool ok = true;
    runAction([&] { ok = m_entry->LeaveCell(left); });
    gridModel()->reload();
    // Comes after the reload so that the cursor is set on the refreshed grid; FocusField also puts
    // m_lastField back to the refused column.
    if (!ok)
        FocusField(left);
}

void TAcmonFm::GridPastLastLine()
{
    if (m_entry->AppendLine())
        FocusField(kSbjNo);
}

bool TAcmonFm::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_entry->IsEditing())
        return TOTMMFm::eventFilter(watched, event);
    if (watched == wwDBGrid1 && event->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(event);
        // In an empty grid the row is -1 and rowCount() - 1 is -1 too, so Down counts as being on
        // the last line and can append the first one.
        const bool last = wwDBGrid1->currentIndex().row() >= gridModel()->rowCount() - 1;
        const QString field = CurrentField();
        if (k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier
            && (last || field == QLatin1String("SBJ_NAME"))) {
            // Down on the last line (or on the account's name) goes to the next
            // line, appending one; on a line being added without an account it
            // drops that line instead.
            wwDBGrid1->whenSettled([this] {
                runAction([this] {
                    if (m_entry->DropLineWithoutAccount()) {
                        gridModel()->reload();
                        return;
                    }
                    // Read again rather than captured, because this body may run later than the
                    // key press, when the current row has changed.
                    const int row = wwDBGrid1->currentIndex().row();
                    if (row >= gridModel()->rowCount() - 1)
                        GridPastLastLine();
                    else
                        wwDBGrid1->setCurrentIndex(gridModel()->index(row + 1, columnOf(kSbjNo)));
                });
            });
            // Consumes the key; otherwise the view would also move down by itself.
            return true;
        }
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_PageUp) {
            wwDBGrid1->whenSettled([this] {
                if (m_entry->DropLineWithoutAccount())
                    gridModel()->reload();
            });
            // Lets the view carry out its own upward move; only the dropping of an unfinished line
            // is added.
            return false;
        }
        // Enter steps to the next cell, while Alt+Enter is left to the base filter.
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !(k->modifiers() & Qt::AltModifier)) {
            wwDBGrid1->whenSettled([this] { wwDBGrid1->moveToNextCell(); });
            return true;
        }
    }
    return TOTMMFm::eventFilter(watched, event);
}

void TAcmonFm::pickAcExecute()
{
    const QString field = CurrentField();
    if (field.isEmpty() || !m_entry->IsEditing())
        return;
    const std::optional<QString> typed = wwDBGrid1->takeTypedText();
    wwDBGrid1->settleNow();
    if (!m_entry->PickLineField(field, typed))
        return;
    // The account is read after the pick, since the pick may just have set it; a foreign account
    // brings up the rate and foreign amount columns.
    if (field == kSbjNo && m_entry->IsForeignAccount(m_entry->Lines().field(kSbjNo).asString()))
        m_entry->ShowForeignColumns(true);
    gridModel()->reload();
    // After a general remark is picked, the cursor goes on to the project number, the next column
    // in both layouts.
    if (field == kRemark)
        FocusField(kPrjNo);
}

bool TAcmonFm::FindAcExecute()
{
    if (!TOTMMFm::FindAcExecute())
        return false;
    // A separate table on ACMON serves the pick list, so browsing in it does not move the window's
    // own entry cursor.
    Table entries(DataDatabase().get(), QStringLiteral("ACMON"));
    entries.open();
    QString chosen;
    if (!PickRecord(&entries, QString(), QStringLiteral("JRN_NO;REMARK"), QStringLiteral("分录编号;分录名称"),
                    QStringLiteral("挑选常用分录"), QStringLiteral("分录编号"),
                    [&chosen](Table& t) { chosen = t.field(QStringLiteral("JRN_NO")).asString(); },
                    QStringLiteral("JRN_NO"), PickTarget(), 501, this))
        return false;
    // Only the chosen number is carried over: the window's own table is positioned by key. A
    // cancelled pick has returned above and leaves the position unchanged.
    m_entry->Entries().findKey({chosen});
    gridModel()->reload();
    return true;
}

} // namespace qw
