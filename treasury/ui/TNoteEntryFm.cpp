/*
 * Builds the entry windows for receivable and payable notes with one shared constructor, where the
 * side's NoteTables choose captions, fields and stages. Toolbar actions such as the state change
 * and voiding ask the controller first, show a dialog, and hand the choice back to the controller,
 * which does the work on the data. OnStateChanged takes the controller's state and decides which
 * buttons can be used. Slips open in a modal window for one ticket. Batch collection goes from a
 * conditions dialog to a list of matching notes and a posting step, after which the note window
 * reloads its table.
 */
#include "treasury/ui/TNoteEntryFm.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/data/DataSource.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/CodeChoiceControls.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "treasury/ui/TCkpayRDFm.h"
#include "treasury/ui/TNoteDialogsDlg.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

// Lays out the fields two to a row: the left one uses `row`, the right one `row++`, so the ticket
// lands at 0,0, the amount at 0,1 and the issue date at 1,0. A new field must keep that pairing,
// or later ones share a cell or leave a gap.
TNoteEntryFm::TNoteEntryFm(NoteEntryController* controller, const QString& caption, bool modal, QWidget* parent)
    : TPickingEntryFm(controller, caption, modal, parent), m_note(controller)
{
    const NoteTables& k = controller->Tables();
    const bool r = k.receivable();
    setGridColumns({ckrec::kTicket, ckrec::kDueDa},
                   {QStringLiteral("票据号码"), QStringLiteral("票到期日")});
    int row = 0;
    addEdit(QStringLiteral("票据号码"), ckrec::kTicket, row, 0)->setRequired(true);
    addEdit(QStringLiteral("票面金额"), ckrec::kTicAmt, row++, 1)->setRequired(true);
    addEdit(k.issueCaption, k.dateField(0), row, 0)->setRequired(true);
    addEdit(QStringLiteral("票到期日"), ckrec::kDueDa, row++, 1)->setRequired(true);
    PartnerBtn = addEditWithPicker(r ? QStringLiteral("客户代号") : QStringLiteral("厂商代号"), k.partnerNo,
                                   r ? QStringLiteral("bbtnCusNo") : QStringLiteral("bbtnVdrNo"), row, 0);
    addEdit(r ? QStringLiteral("客户简称") : QStringLiteral("厂商简称"), k.partnerAb, row++, 1);
    addEdit(r ? QStringLiteral("收 款 单") : QStringLiteral("付 款 单"), k.slipNo, row, 0);
    BankBtn = addEditWithPicker(QStringLiteral("托收银行"), ckrec::kSbjNo, QStringLiteral("bbtnSbjNO"), row++, 1);
    // Stage 0 gets a voucher field only, because its date is already placed above as the issue
    // date. Each other stage puts its date on the left and its voucher on the right, with captions
    // taken from the dataset's fields.
    for (int stage : k.stages) {
        if (stage == 0) {
            addEdit(QStringLiteral("提列凭证"), k.voucherField(0), row++, 0);
            continue;
        }
        addEdit(controller->MasterDataSet()->field(k.dateField(stage)).displayLabel(), k.dateField(stage), row, 0);
        addEdit(controller->MasterDataSet()->field(k.voucherField(stage)).displayLabel(), k.voucherField(stage), row++, 1);
    }
    if (r) {
        addEdit(QStringLiteral("贴  现  额"), ckrec::kPasAmt, row, 0);
        addEdit(QStringLiteral("贴  现  息"), ckrec::kPasInt, row++, 1);
    }
    // The payable codes are written out because they are not consecutive: 2 is left out and 退票 is
    // 3. Counting the three texts from 0 would store 退票 as 2.
    StatusGroup = new QwDBRadioGroup(
        QStringLiteral("票据状态"),
        r ? NumberedTexts({QStringLiteral("未兑"), QStringLiteral("托兑"), QStringLiteral("现兑"), QStringLiteral("退票"),
                           QStringLiteral("贴现")},
                          0)
          : QList<CodeChoice>{{0, QStringLiteral("未兑")}, {1, QStringLiteral("已兑")}, {3, QStringLiteral("退票")}},
        EditPanel);
    StatusGroup->setObjectName(ckrec::kStatus);
    m_edits->addWidget(StatusGroup, row++, 0, 1, 4);
    bindControl(StatusGroup, ckrec::kStatus);
    addEdit(QStringLiteral("作废状态"), ckrec::kDelFlag, row, 0, true);
    addEdit(QStringLiteral("原建档者"), ckrec::kUsername, row++, 1, true);
    if (!r) {
        // The note's receiving slips under its fields.
        DBGrid2 = new QTableView(EditPanel);
        DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
        DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
        DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_slipDs = new DataSource(this);
        // The slip table belongs to the controller; this window only displays it, so the grid is
        // read-only and slips are edited in their own window.
        m_slipDs->setTable(controller->Slips());
        m_slipModel = new TableGridModel(this);
        m_slipModel->setDataSource(m_slipDs);
        m_slipModel->setColumns({k.slipField, ckrem::kTotal, ckrem::kCreDa, ckrem::kUsername},
                                {k.slipCaption, QStringLiteral("交易金额"), QStringLiteral("建档日"), QStringLiteral("原建档者")});
        DBGrid2->setModel(m_slipModel);
        DBGrid2->horizontalHeader()->setStretchLastSection(true);
        m_edits->addWidget(DBGrid2, row, 0, 1, 4);
        m_edits->setRowStretch(row++, 1);
    } else {
        // Without a slip grid, the empty row after the last field takes the spare height, which
        // keeps the fields together at the top.
        m_edits->setRowStretch(row, 1);
    }
    // Focus moves on to the next field only when the pick returns true, so after a cancelled
    // choice the user stays where he was. The click handlers below copy `pick`, since it is a
    // local that ends with this constructor.
    const auto pick = [this](bool partner) {
        runAction([this, partner] {
            if (partner ? m_note->PickPartner() : m_note->PickBank())
                focusNextChild();
        });
    };
    connect(PartnerBtn, &QPushButton::clicked, this, [pick] { pick(true); });
    connect(BankBtn, &QPushButton::clicked, this, [pick] { pick(false); });

    // 作废 takes the delete key: deleting goes through its dialog.
    DeleteAc->setShortcut(QKeySequence());
    DeleteAc->setVisible(false);
    SlipAc = makeAction(r ? QStringLiteral("出货") : QStringLiteral("进货"), QKeySequence(Qt::Key_F10), [this] {
        if (m_note->CanRunAction(ActNoteSlips))
            showSlips();
    });
    TransferAc = makeAction(QStringLiteral("传输"), QKeySequence(Qt::Key_F7), [this] { m_note->Transfer(); });
    StateAc = makeAction(QStringLiteral("票态"), QKeySequence(Qt::Key_F8), [this] { changeState(); });
    DiscardAc = makeAction(QStringLiteral("作废"), QKeySequence(Qt::Key_F4), [this] { discard(); });
    BatchAc = makeAction(QStringLiteral("集兑"), QKeySequence(Qt::Key_F9), [this] { batch(); });
    for (QAction* a : {SlipAc, TransferAc, StateAc, DiscardAc, BatchAc})
        ToolBar1->addAction(a);
    // Gives the controller a way to ask for a voucher without knowing the dialog class. The result
    // is optional, so the controller can be told that none was chosen.
    m_note->ChooseVoucher = [this](const std::vector<std::pair<QString, QString>>& list) {
        return TRecJrnDFm::choose(m_note->Tables().caption, list, this);
    };
    connect(m_note, &NoteEntryController::slipsRequested, this, [this] {
        // The slips of the note just saved, subject to their right.
        RunGuarded([this] {
            if (m_note->CanRunAction(ActNoteSlips))
                showSlips();
        });
    });
    // While the base constructor runs, virtual calls do not reach this class's override, so the
    // current state is applied here, once the actions and buttons exist.
    OnStateChanged(m_note->State());
    resize(820, r ? 520 : 640);
}

bool TNoteEntryFm::FindAcExecute() { return m_note->FindNote(); }

// The note actions and the slip grid work only while browsing, the two pick buttons only in edit
// or new. The null tests allow a call before the constructor has made the widgets, and DBGrid2
// stays null on the receivable side.
void TNoteEntryFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    const bool browse = state == StBrowse;
    for (QAction* a : {SlipAc, TransferAc, StateAc, DiscardAc, BatchAc})
        if (a)
            a->setEnabled(browse);
    const bool editing = state == StEdit || state == StNew;
    for (QPushButton* b : {PartnerBtn, BankBtn})
        if (b)
            b->setEnabled(editing);
    if (DBGrid2)
        DBGrid2->setEnabled(browse);
}

// Runs after the base so that whatever the base does to DeleteAc is overridden; deleting a note
// goes through discard() instead.
void TNoteEntryFm::SetActionsForEditing(bool editing)
{
    TPickingEntryFm::SetActionsForEditing(editing);
    DeleteAc->setEnabled(false);
}

// The slip window is modal, so FollowSlips runs after the user has closed it and any slip changes
// are made. With a blank ticket no window opens, but FollowSlips still runs.
void TNoteEntryFm::showSlips()
{
    ShowNoteSlips(m_note->Tables().side, m_note->CurrentTicket(), this);
    m_note->FollowSlips();
}

// Offers the states of the note's side and passes the choice to ApplyState; a cancelled dialog
// changes nothing.
void TNoteEntryFm::changeState()
{
    if (!m_note->CanChangeState())
        return;
    // Taken before the dialog opens and handed to ApplyState with the choice, so the controller
    // knows which note values the user was deciding on.
    const QVariantMap shown = m_note->ShownNote();
    // A missing or null status converts to 0, which is 未兑.
    const int state = shown.value(ckrec::kStatus).toInt();
    if (m_note->Tables().receivable()) {
        TStaRecFm d(state, this);
        if (d.exec() == QDialog::Accepted)
            m_note->ApplyState(shown, d.choice());
    } else {
        TStaPayFm d(state, this);
        if (d.exec() == QDialog::Accepted)
            m_note->ApplyState(shown, d.choice());
    }
}

// Choice 1 toggles the void mark against the values shown before the dialog, and choice 2 deletes
// the note. Choice 3 matches neither branch, so OK with it does the same as cancelling.
void TNoteEntryFm::discard()
{
    if (!m_note->CanVoid())
        return;
    const QVariantMap shown = m_note->ShownNote();
    TDelRecDFm d(m_note->Tables().receivable(), this);
    if (d.exec() != QDialog::Accepted)
        return;
    if (d.choice() == 1)
        m_note->ToggleVoid(shown);
    else if (d.choice() == 2)
        m_note->DeleteNote();
}

// The refresh also runs when the batch was cancelled, because ShowBatchCollectNotes does not
// report whether anything was posted.
void TNoteEntryFm::batch()
{
    if (m_note->CanRunAction(ActNoteBatch)) {
        ShowBatchCollectNotes(m_note->Tables().side, this);
        m_note->MasterDataSet()->refresh();
    }
}

// Uses the controller it is given, as when a voucher line opens the window on its note, or else
// creates one for the receivable side. There is no printing here, so the preview action is hidden.
TCKRECFm::TCKRECFm(QWidget* parent, NoteEntryController* controller, bool modal)
    : TNoteEntryFm(controller ? controller : new NoteEntryController(NoteSide::Receivable), QStringLiteral("应收票据"),
                   modal, parent)
{
    setObjectName(QStringLiteral("CKRECFm"));
    PreviewAc->setVisible(false);
}

// Chooses its controller like TCKRECFm, but for the payable side, and keeps the preview action
// under the caption 列印 to open the cheque print dialog.
TCKPAYFm::TCKPAYFm(QWidget* parent, NoteEntryController* controller, bool modal)
    : TNoteEntryFm(controller ? controller : new NoteEntryController(NoteSide::Payable), QStringLiteral("应付票据"),
                   modal, parent)
{
    setObjectName(QStringLiteral("CKPAYFm"));
    PreviewAc->setText(QStringLiteral("列印"));
    PreviewAc->setToolTip(QStringLiteral("列印"));
}

// The base runs first and can stop the printing by returning false. With ticket A100 current the
// range becomes A100 to A100, one note; with a closed table or no record both ends are empty. The
// result is true even if the print dialog is cancelled.
bool TCKPAYFm::PreviewAcExecute()
{
    if (!TNoteEntryFm::PreviewAcExecute())
        return false;
    // The cheque print dialog with the current note as both ends of its range.
    QString ticket;
    if (Table* t = controller()->MasterDataSet(); t && t->isOpen() && t->hasRecord())
        ticket = t->field(ckpay::kTicket).asString();
    TCkpayRDFm dlg(this);
    dlg.setRange(ticket, ticket);
    dlg.exec();
    return true;
}

// ---------------------------------------------------------------- slips

TNoteSlipFm::TNoteSlipFm(NoteSide side, const QString& ticket, QWidget* parent)
    : TPickingEntryFm(new NoteSlipEntryController(side, ticket), NoteTables::of(side).slipWindow, true, parent)
{
    const NoteTables& k = NoteTables::of(side);
    // Both texts go in with a single arg call, so a percent sign inside a ticket number is not
    // taken for a placeholder.
    controller()->SetBaseCaption(QStringLiteral("%1 --- %2").arg(ticket.trimmed(), k.slipWindow));
    setGridColumns({ckrem::kTicket, k.slipField, ckrem::kTotal},
                   {QStringLiteral("票据号码"), k.slipCaption, QStringLiteral("交易金额")});
    addEdit(k.slipCaption, k.slipField, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("交易金额"), ckrem::kTotal, 1, 0);
    addEdit(QStringLiteral("原建档者"), ckrem::kUsername, 2, 0, true);
    m_edits->setRowStretch(3, 1);
    OnStateChanged(controller()->State());
    resize(560, 320);
}

// Slips hang on a ticket number, so a blank one opens nothing. The call returns only when the
// modal window is closed, and the window is then deleted from the event loop. The casts give both
// branches of the conditional one common type.
void ShowNoteSlips(NoteSide side, const QString& ticket, QWidget* parent)
{
    if (ticket.trimmed().isEmpty())
        return;
    TNoteSlipFm* w = side == NoteSide::Receivable ? static_cast<TNoteSlipFm*>(new TCKREMFm(ticket, parent))
                                                  : static_cast<TNoteSlipFm*>(new TCKPAMFm(ticket, parent));
    w->execModal();
    w->deleteLater();
}

// ---------------------------------------------------------------- batch

TBatRecFm::TBatRecFm(std::unique_ptr<NoteBatchList> list, bool combine, QWidget* parent)
    : QDialog(parent), m_list(std::move(list)), m_combine(combine)
{
    // Read from m_list because the `list` parameter was moved from in the initialiser and is now
    // null.
    const bool r = m_list->tables().receivable();
    setWindowTitle(r ? QStringLiteral("应收票据集体兑现") : QStringLiteral("应付票据集体兑现"));
    auto* v = new QVBoxLayout(this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ds = new DataSource(this);
    m_ds->setTable(&m_list->table());
    m_model = new TableGridModel(this);
    m_model->setDataSource(m_ds);
    m_model->setColumns({ckrec::kTicket, ckrec::kDueDa, ckrec::kTicAmt,
                         m_list->tables().dateField(0), m_list->tables().partnerAb, ckrec::kSbjNo},
                        {QStringLiteral("票据号码"), QStringLiteral("到期日"), QStringLiteral("票面金额"),
                         r ? QStringLiteral("收票日") : QStringLiteral("开票日"),
                         r ? QStringLiteral("客户简称") : QStringLiteral("厂商简称"), QStringLiteral("托收银行科目")});
    DBGrid1->setModel(m_model);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(DBGrid1);
    auto* buttons = new QHBoxLayout;
    // Makes a button with its shortcut and runs its action through RunGuarded. The click handler
    // holds its own copy of `f`, as the parameter is gone by the time of a click.
    const auto button = [&](const QString& text, const QKeySequence& key, std::function<void()> f) {
        auto* b = new QPushButton(text, this);
        b->setShortcut(key);
        connect(b, &QPushButton::clicked, this, [f] { RunGuarded(f); });
        buttons->addWidget(b);
    };
    // Carries the grid's selection over to the table's current record, which the due date change
    // below reads. It must come after setModel, because the view gets a new selection model there.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& now) { if (now.isValid()) m_model->setCurrentRow(now.row()); });
    button(QStringLiteral("改到期日(F3)"), QKeySequence(Qt::Key_F3), [this] {
        Table& t = m_list->table();
        if (!t.hasRecord())
            return;
        TChgDueDFm d(t.field(ckrec::kDueDa).asDate(), this);
        if (d.exec() == QDialog::Accepted)
            m_list->changeDueDate(d.dueText());
    });
    // Any result from 0 up closes the window; a negative one leaves it open with the list still
    // there.
    button(QStringLiteral("批次兑现(F6)"), QKeySequence(Qt::Key_F6), [this] {
        if (m_list->post(m_combine) >= 0)
            accept();
    });
    button(QStringLiteral("加总(F9)"), QKeySequence(Qt::Key_F9), [this] { ShowMsg(m_list->totalText(), 2); });
    button(QStringLiteral("关闭视窗"), QKeySequence(Qt::CTRL | Qt::Key_F4), [this] { reject(); });
    v->addLayout(buttons);
    resize(760, 460);
}

TBatRecFm::~TBatRecFm() = default;

// Asks for the due-date range, builds the list from it and opens the batch window only if notes
// were found; otherwise a message says so. Both dialogs are held by unique_ptr and so go away on
// return instead of staying with the parent.
void ShowBatchCollectNotes(NoteSide side, QWidget* parent)
{
    const bool r = side == NoteSide::Receivable;
    std::unique_ptr<TBatRecDFm> d(r ? new TBatRecDFm(parent) : new TBatPayDFm(parent));
    if (d->exec() != QDialog::Accepted)
        return;
    auto list = std::make_unique<NoteBatchList>(side, d->dtpFrom->date(), d->dtpTo->date());
    if (list->isEmpty()) {
        ShowMsg(r ? QStringLiteral("无任何符合条件之应收票据存在!") : QStringLiteral("无任何符合条件之应付票据存在!"), 2);
        return;
    }
    // The receivable dialog has no combine box, so its pointer is null and combining is off there.
    const bool combine = d->cbCombine && d->cbCombine->isChecked();
    std::unique_ptr<TBatRecFm> w(r ? new TBatRecFm(std::move(list), combine, parent)
                                   : new TBatPayFm(std::move(list), combine, parent));
    w->exec();
}

} // namespace qw
