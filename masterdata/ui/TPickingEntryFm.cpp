/*
 * Builds an entry window with the stored records in a grid on the left and bound edits on the
 * right, both fed by one controller. Choosing a grid row moves the current record through the grid
 * model. The controller in turn reaches the window in two ways: it calls Picker when it needs a
 * lookup and sends focusRequested when the focus should move. Descendants fill in columns, edits
 * and actions, and the state handlers here lock or release them as browsing and editing alternate.
 */
#include "masterdata/ui/TPickingEntryFm.h"

#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/TableGridModel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace qw {

TPickingEntryFm::TPickingEntryFm(PickingEntryController* controller, const QString& caption, bool modal,
                                 QWidget* parent)
    : TOTOMTFm(controller, caption, modal, parent), m_pc(controller)
{
    // The callback captures this window, so the controller may call it only while the window
    // exists.
    m_pc->Picker = [this](const LookupRequest& r) { return PickForRequest(r, this); };

    auto* row = new QHBoxLayout(formArea());
    row->setContentsMargins(4, 4, 4, 4);
    DBGrid1 = new QTableView(formArea());
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(20);
    // The grid lists the stored records, also while one is edited, with
    // the record being edited or added shown as it is typed.
    m_model = new TableGridModel(this);
    m_model->setDataSource(&m_pc->DS());
    DBGrid1->setModel(m_model);
    // The grid and the panel share the width 2 to 5: of 700 pixels the grid gets about 200.
    row->addWidget(DBGrid1, 2);
    EditPanel = new QWidget(formArea());
    EditPanel->setObjectName(QStringLiteral("EditPanel"));
    m_edits = new QGridLayout(EditPanel);
    // Labels stand in the even columns and controls in the odd ones, so spare width goes to the
    // controls of the first two pairs.
    m_edits->setColumnStretch(1, 1);
    m_edits->setColumnStretch(3, 1);
    row->addWidget(EditPanel, 5);

    FollowCurrentRow(DBGrid1, m_model);
    // setModel gives the view a new selection model, so this connection has to come after it.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now, const QModelIndex& before) {
                // Moves within a row and an index that became invalid do not touch the current
                // record.
                if (now.isValid() && now.row() != before.row())
                    runAction([&] { m_model->setCurrentRow(now.row()); });
            });
    connect(m_pc, &PickingEntryController::focusRequested, this, &TPickingEntryFm::focusField);
}

std::optional<QString> TPickingEntryFm::PickForRequest(const LookupRequest& r, QWidget* parent)
{
    QString key;
    // Runs while the picker is still open and copies the key out, since the table row is not at
    // hand afterwards.
    const OnPicked picked = [&](Table& t) { key = t.field(r.keyField).asString(); };
    if (r.dataset) {
        if (PickRecord(r.dataset, r.text, r.columns, r.captions, r.title, r.label, picked, r.keyField, PickTarget(),
                       501, parent))
            return key;
        return std::nullopt;
    }
    // The lookup reads the typed text from an edit; a hidden one stands in.
    QLineEdit probe(parent);
    probe.hide();
    probe.setText(r.text);
    if (PickByField(&probe, r.tableName, r.always, picked))
        return key.isEmpty() ? probe.text() : key;
    return std::nullopt;
}

void TPickingEntryFm::setGridColumns(const QStringList& fields, const QStringList& captions)
{
    m_model->setColumns(fields, captions);
    FitDBGridLastColumn(DBGrid1, false);
}

QwDBEdit* TPickingEntryFm::addEdit(const QString& label, const QString& fieldName, int row, int col, bool readOnly,
                                   int span)
{
    auto* e = new QwDBEdit(EditPanel);
    e->setObjectName(fieldName);
    e->alwaysReadOnly = readOnly;
    placeControl(label, e, row, col, span);
    bindControl(e, fieldName);
    return e;
}

QPushButton* TPickingEntryFm::addEditWithPicker(const QString& label, const QString& fieldName,
                                                const QString& buttonName, int row, int col, bool required)
{
    // The grid takes one control per pair, so the edit and its button share a box.
    auto* box = new QWidget(EditPanel);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    auto* e = new QwDBEdit(box);
    e->setObjectName(fieldName);
    e->setRequired(required);
    auto* b = new QPushButton(QStringLiteral("..."), box);
    b->setObjectName(buttonName);
    // In a dialog an auto-default button would be pressed by Enter typed in the edit.
    b->setAutoDefault(false);
    b->setFixedWidth(28);
    h->addWidget(e, 1);
    h->addWidget(b);
    placeControl(label, box, row, col);
    // placeControl made the box the label's buddy, but the box takes no input; the label's
    // shortcut has to lead to the edit. The label is found again by the same col * 2 that
    // placeControl used.
    static_cast<QLabel*>(m_edits->itemAtPosition(row, col * 2)->widget())->setBuddy(e);
    bindControl(e, fieldName);
    return b;
}

void TPickingEntryFm::placeControl(const QString& label, QWidget* control, int row, int col, int span)
{
    auto* l = new QLabel(label, EditPanel);
    m_edits->addWidget(l, row, col * 2);
    control->setParent(EditPanel);
    // A control with col 0 and span 2 has its label in grid column 0 and covers 2 * 2 - 1 = 3
    // columns, 1 to 3, taking the place of the second pair.
    m_edits->addWidget(control, row, col * 2 + 1, 1, span * 2 - 1);
    l->setBuddy(control);
}

QAction* TPickingEntryFm::addBrowseAction(const QString& text, const QKeySequence& key, const QString& hint,
                                         const std::function<void()>& handler)
{
    QAction* a = makeAction(text, key, handler);
    a->setToolTip(hint);
    ToolBar1->addAction(a);
    // SetActionsForEditing works from this list, so an action put on the tool bar by another way
    // would stay enabled while editing.
    m_browseActions << a;
    return a;
}

void TPickingEntryFm::SetActionsForEditing(bool editing)
{
    TOTOMTFm::SetActionsForEditing(editing);
    for (QAction* a : std::as_const(m_browseActions))
        a->setEnabled(!editing);
}

bool TPickingEntryFm::FindAcExecute()
{
    return m_pc->FindRecord();
}

void TPickingEntryFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    // While a record is being deleted the grid and the new-only field keep the state they had.
    if (state == StDelete)
        return;
    // A row change moves the current record, so the grid takes input only while browsing.
    if (DBGrid1)
        DBGrid1->setEnabled(state == StBrowse);
    // The controls bound to this field are open for a new record and locked again for an existing
    // one. The name is compared without regard to case.
    if (!m_newOnly.isEmpty())
        for (DataControl* c : DataControlsOf(this))
            if (c->fieldName().compare(m_newOnly, Qt::CaseInsensitive) == 0)
                c->setEditable(state == StNew);
}

void TPickingEntryFm::resizeEvent(QResizeEvent* e)
{
    TOTOMTFm::resizeEvent(e);
    if (isVisible() && DBGrid1)
        FitDBGridLastColumn(DBGrid1, false);
}

void TPickingEntryFm::focusField(const QString& fieldName)
{
    // The focus is set from the event loop, after the running action has returned, so that
    // controls it enables can take it. An empty name stands for the grid, which gets the focus
    // only if enabled. The window may be gone by then, hence the guarded pointer.
    QPointer<TPickingEntryFm> self(this);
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

} // namespace qw
