/*
 * Builds the voucher entry window and connects it to its controller: header fields and status
 * marks are bound to the voucher's header record, while buttons, menu and grid events call
 * controller methods. The controller answers with signals and state changes, from which the window
 * sets its labels, editable fields and enabled actions. Building must run in the order given in
 * init(), since later steps use controls made by earlier ones. Dialogs the controller needs are
 * supplied as callbacks, and the items dialog is held back until the grid has settled.
 */
#include "vouchers/ui/TACJRNFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/AppConstants.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/ui/TLogViewFm.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/CommandHost.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "frame/ui/windows/WidgetPort.h"
#include "vouchers/ui/TAcjrmAFm.h"
#include "vouchers/ui/TAcjrnRFm.h"
#include "vouchers/ui/TChgJrnFm.h"
#include "vouchers/ui/TPkAcjrnFm.h"
#include "vouchers/ui/TSavMonFm.h"
#include "vouchers/VoucherSubledgers.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <QToolBar>

namespace qw {

// Delegates to the protected constructor and then calls init() itself. A descendant uses the
// protected one and calls init() from its own constructor, because virtual calls made while a base
// constructor runs don't reach the descendant's overrides, such as its buildStatusPanel().
TACJRNFm::TACJRNFm(bool modal, QWidget* parent) : TACJRNFm(new VoucherEntryController(modal), modal, parent)
{
    setObjectName(QStringLiteral("ACJRNFm"));
    init();
}

TACJRNFm::TACJRNFm(VoucherEntryController* controller, bool modal, QWidget* parent)
    : TLineEntryFm(controller, QStringLiteral("凭证作业"), modal, parent), m_entry(controller)
{
}

TACJRNFm::~TACJRNFm() = default;

void TACJRNFm::init()
{
    // The controls come first: connectController() uses the count labels, and OnStateChanged()
    // returns early while JRN_DAEdit is still null.
    buildHeader();
    buildStatusPanel();
    buildActions();
    connectController();
    wwDBGrid1->installEventFilter(this);
    wwDBGrid1->viewport()->installEventFilter(this);
    connect(gridModel(), &QAbstractItemModel::modelReset, this, [this] { applyGridColumns(); });
    applyGridColumns();
    // Counts and totals are asked for only after connectController(), so that signals sent by the
    // controller already reach the labels.
    m_entry->ShowVoucherCounts();
    m_entry->ShowVoucherTotals();
    // A state change that arrived before the header was built was cut short, so the current state
    // is applied once here.
    OnStateChanged(m_entry->State());
    resize(960, 600);
}

void TACJRNFm::buildHeader()
{
    auto* g = new QGridLayout(formArea());
    g->setContentsMargins(6, 4, 6, 4);
    auto edit = [this](const QString& field, bool readOnly = false) { return addDataEdit(field, readOnly); };
    auto label = [this](const QString& text) { return new QLabel(text, formArea()); };
    JRN_DAEdit = edit(acjrn::kJrnDa);
    // The two voucher numbers are created read only; OnStateChanged() leaves them out of the
    // fields it opens.
    JRN_NOEdit = edit(acjrn::kJrnNo, true);
    addKindCombo();
    B_JRN_NOEdit = edit(acjrn::kBJrnNo, true);
    REMARKEdit = edit(acjrn::kRemark);
    PIECESEdit = edit(acjrn::kPieces);
    MON_NOEdit = edit(acjrn::kMonNo);
    g->addWidget(label(QStringLiteral("凭证日期")), 0, 0);
    g->addWidget(JRN_DAEdit, 0, 1);
    g->addWidget(label(QStringLiteral("编号")), 0, 2);
    g->addWidget(JRN_NOEdit, 0, 3);
    g->addWidget(label(QStringLiteral("凭证性质")), 0, 4);
    g->addWidget(ADJUSTCombo, 0, 5);
    g->addWidget(label(QStringLiteral("Ｂ帐凭证")), 0, 6);
    g->addWidget(B_JRN_NOEdit, 0, 7);
    g->addWidget(label(QStringLiteral("凭证备注")), 1, 0);
    g->addWidget(REMARKEdit, 1, 1, 1, 3);
    g->addWidget(label(QStringLiteral("单据份数")), 1, 4);
    g->addWidget(PIECESEdit, 1, 5);
    g->addWidget(label(QStringLiteral("当月序号")), 1, 6);
    g->addWidget(MON_NOEdit, 1, 7);
}

QLabel* TACJRNFm::statusCaption(const QString& text) { return new QLabel(text, m_status); }

void TACJRNFm::buildStatusPanel()
{
    // Must be set before the first statusCaption() call, which makes its labels children of
    // m_status.
    m_status = Panel2;
    // Two rows: the counts and totals, then who made the voucher and its marks.
    auto* rows = new QVBoxLayout(Panel2);
    rows->setContentsMargins(6, 3, 6, 3);
    rows->setSpacing(2);
    auto* h = new QHBoxLayout;
    auto* h2 = new QHBoxLayout;
    rows->addLayout(h);
    rows->addLayout(h2);
    // Kept so that a descendant can add to the upper row later.
    m_statusTop = h;
    addCountsAndTotals(h, QStringLiteral("VoucherCountLabel"), VoucherCountLabel);
    h->addStretch(1);
    USERNAMEEdit = new QwDBEdit(Panel2);
    USERNAMEEdit->setObjectName(acjrn::kUsername);
    // This and the three controls after it only report on the stored voucher, so they are marked
    // read only for good instead of following the window state.
    USERNAMEEdit->alwaysReadOnly = true;
    bindControl(USERNAMEEdit, acjrn::kUsername);
    CRE_DAEdit = new QwDBEdit(Panel2);
    CRE_DAEdit->setObjectName(acjrn::kCreDa);
    CRE_DAEdit->alwaysReadOnly = true;
    bindControl(CRE_DAEdit, acjrn::kCreDa);
    PRN_OKBox = new QwDBCheckBox(QStringLiteral("已列印"), Panel2);
    PRN_OKBox->alwaysReadOnly = true;
    bindControl(PRN_OKBox, acjrn::kPrnOk);
    CLSFLDBox = new QwDBCheckBox(QStringLiteral("已审核"), Panel2);
    CLSFLDBox->alwaysReadOnly = true;
    bindControl(CLSFLDBox, acjrn::kClsfld);
    RzBitBtn1 = new QPushButton(QStringLiteral("自定项"), Panel2);
    RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
    // Without focus of its own, the button leaves the keyboard in the grid cell when it is
    // clicked, and entry can go on there.
    RzBitBtn1->setFocusPolicy(Qt::NoFocus);
    connect(RzBitBtn1, &QPushButton::clicked, this, [this] { runAction([this] { RzBitBtn1Click(); }); });
    h2->addWidget(statusCaption(QStringLiteral("建档人员")));
    h2->addWidget(USERNAMEEdit);
    h2->addWidget(statusCaption(QStringLiteral("建档日期")));
    h2->addWidget(CRE_DAEdit);
    h2->addWidget(PRN_OKBox);
    h2->addWidget(CLSFLDBox);
    h2->addStretch(1);
    h2->addWidget(RzBitBtn1);
}

void TACJRNFm::buildActions()
{
    auto make = [this](const QString& name, const QString& text, const QString& hint, const QKeySequence& key,
                       const std::function<void()>& run) { return addLineAction(name, text, hint, key, run); };
    addLineTools();
    ClsJrnAc = make(QStringLiteral("ClsJrnAc"), QStringLiteral("审核"), QStringLiteral("切换审核状态"),
                    QKeySequence(Qt::CTRL | Qt::Key_F5), [this] {
                        // AskAction() comes first in these handlers; when it returns false,
                        // nothing is run. The approval then works directly on the controller's
                        // header dataset.
                        if (m_entry->AskAction(ActApproval))
                            RunVoucherApprovalSwitch(m_entry->Headers(), this);
                    });
    ChgJrnAc = make(QStringLiteral("ChgJrnAc"), QStringLiteral("切换"), QStringLiteral("切换凭证状态"),
                    QKeySequence(Qt::CTRL | Qt::Key_F7), [this] {
                        if (m_entry->AskAction(ActStatusSwitch))
                            RunVoucherStatusSwitch(m_entry->Headers(), this);
                    });
    Jrn2BAc = make(QStringLiteral("Jrn2BAc"), QStringLiteral("转Ｂ"), QStringLiteral("转Ｂ帐"),
                   QKeySequence(Qt::CTRL | Qt::Key_F9), [this] {
                       if (m_entry->AskAction(ActSecondBook))
                           TransferVoucherToBBook(m_entry->Headers(), m_entry->StoredLines());
                   });
    DgnRpAc = make(QStringLiteral("DgnRpAc"), QStringLiteral("设计"), QStringLiteral("设计报表"),
                   QKeySequence(Qt::CTRL | Qt::Key_F2), [this] { DgnRpAcExecute(); });
    GetAcmonAc = make(QStringLiteral("GetAcmonAc"), QStringLiteral("取用常用分录"), QString(), QKeySequence(), [this] {
        // The grid takes the focus only when an entry was really loaded; otherwise the focus stays
        // where it was.
        if (m_entry->LoadCommonEntry())
            wwDBGrid1->setFocus();
    });
    SavAcmonAc = make(QStringLiteral("SavAcmonAc"), QStringLiteral("保存为常用分录"), QString(), QKeySequence(), [this] {
        if (m_entry->AskAction(ActStatusSwitch))
            RunSaveAsCommonEntry(m_entry->Headers(), this);
    });
    LogviewAc = make(QStringLiteral("LogviewAc"), QStringLiteral("凭证异动历史"), QStringLiteral("凭证异动历史"),
                     QKeySequence(), [] { OpenChildWindow<TLogViewFm>(QStringLiteral("001")); });
    InsertItemAc->setToolTip(QStringLiteral("增加分录"));
    DeleteItemAc->setToolTip(QStringLiteral("删除分录"));

    ToolBar1->addSeparator();
    for (QAction* a : {PickAc, FastCpAc, ChgPNAc, BalAc, ForceAc, JrmFmtAc, ClsJrnAc, ChgJrnAc, Jrn2BAc})
        ToolBar1->addAction(a);
    FileMenu = ModuleMenu->addMenu(QStringLiteral("档案(&F)"));
    for (QAction* a : {DgnRpAc, Jrn2BAc, ChgJrnAc, GetAcmonAc, SavAcmonAc, LogviewAc})
        FileMenu->addAction(a);

    // Ins: a new line before the current one; a line being added that is
    // still empty is simply entered.
    disconnect(InsertItemAc, &QAction::triggered, this, nullptr);
    // The earlier connections to this window are removed first, otherwise one press would run the
    // base handler as well as this one. The grid is settled before InsertLine(), so that text
    // still being typed goes to the line it was typed in and not to the new one.
    connect(InsertItemAc, &QAction::triggered, this, [this] {
        runAction([this] {
            wwDBGrid1->settleNow();
            wwDBGrid1->setFocus();
            m_entry->InsertLine();
            FocusField(acjrm::kSbjNo);
        });
    });
    // New also works while composing: the voucher is saved first.
    disconnect(NewAC, &QAction::triggered, this, nullptr);
    connect(NewAC, &QAction::triggered, this, [this] {
        runAction([this] {
            // When NewVoucher() returns false, the focus stays put. Otherwise the date is selected
            // whole, so that typing replaces it.
            if (m_entry->NewVoucher()) {
                JRN_DAEdit->setFocus();
                JRN_DAEdit->selectAll();
            }
        });
    });
}

void TACJRNFm::connectController()
{
    // The controller opens its dialogs through these members, so it needs no knowledge of the
    // window classes. They must be set before an action can ask for line items or a voucher
    // number.
    m_entry->dialogParent = this;
    m_entry->showLineItems = [this](Table& row, bool editable) { return ShowLineItemsDlg(row, editable, this); };
    m_entry->askVoucherNumber = [this](const QString& current) { return TPkAcjrnFm::Ask(current, this); };
    connectLineSignals();
    connect(m_entry, &VoucherEntryController::countsChanged, this, [this] {
        VoucherCountLabel->setText(QString::number(m_entry->VoucherCount()));
        AllLinesLabel->setText(QString::number(m_entry->StoredLineCount()));
    });
    // The request is queued rather than answered at once, because it can arrive while a cell is
    // still being edited.
    connect(m_entry, &VoucherEntryController::lineItemsRequested, this, [this] { queueLineItems(); });
    // The row number is dropped: lineMoved() does nothing in this class and is a hook for
    // descendants.
    connect(gridModel(), &TableGridModel::currentRowChanged, this, [this](int) { lineMoved(); });
}

void TACJRNFm::queueLineItems()
{
    // As a posted message: the items dialog comes once the typing is done.
    wwDBGrid1->whenSettled([this] { runAction([this] { m_entry->EditLineItems(); }); });
}

void TACJRNFm::applyGridColumns()
{
    const bool foreign = m_entry->ForeignLayout();
    const QStringList fields{acjrm::kSbjNo,  acjrm::kJramt, acjrm::kRate,  acjrm::kForAmt,
                             acjrm::kDepNo,  acjrm::kDspName, acjrm::kRemark, acjrm::kPrjNo,
                             VoucherEntryController::kSbjName, acjrm::kForceDc};
    const QStringList captions{QStringLiteral("会计科目"), QStringLiteral("凭证金额"), QStringLiteral("原币汇率"),
                               QStringLiteral("原币金额"), QStringLiteral("部门"), QStringLiteral("凭证管制摘要"),
                               QStringLiteral("凭证一般摘要"), QStringLiteral("专案代号"), QStringLiteral("科目名称"),
                               QString()};
    // Columns are rebuilt only if the grid doesn't already have this layout, judged by the count
    // of ten and the exchange rate at index 2. Widths and hidden columns are set on each call,
    // because a model reset can lose them.
    if (gridModel()->columnCount() != fields.size() || gridModel()->fieldAt(2) != fields[2]) {
        const QSignalBlocker block(this);
        // setGridColumns() may itself reset the model, which would call this method again from
        // within. The connection is therefore taken off around the call and made anew afterwards.
        disconnect(gridModel(), &QAbstractItemModel::modelReset, this, nullptr);
        setGridColumns(fields, captions);
        connect(gridModel(), &QAbstractItemModel::modelReset, this, [this] { applyGridColumns(); });
    }
    setAmountDelegates();
    showForeignColumns(foreign);
    setColumnWidth(acjrm::kSbjNo, 12);
    setColumnWidth(acjrm::kJramt, 15);
    setColumnWidth(acjrm::kRate, 14);
    setColumnWidth(acjrm::kForAmt, 12);
    setColumnWidth(acjrm::kDepNo, 4);
    // The description gets 40 while the foreign currency columns are hidden and gives up 14 of
    // that when they are shown.
    setColumnWidth(acjrm::kDspName, foreign ? 26 : 40);
    setColumnWidth(acjrm::kRemark, 26);
    setColumnWidth(acjrm::kPrjNo, 8);
    setColumnWidth(VoucherEntryController::kSbjName, 24);
    // This field stays in the model, so its value can be reached by column, but it is hidden and
    // has an empty caption. A negative index means the column is absent.
    const int force = columnOf(acjrm::kForceDc);
    if (force >= 0)
        wwDBGrid1->setColumnHidden(force, true);
}

void TACJRNFm::OnStateChanged(int state)
{
    TOTMMFm::OnStateChanged(state);
    // A delete leaves the controls as they are. The null test covers calls made before
    // buildHeader().
    if (state == StDelete || !JRN_DAEdit)
        return;
    const bool composing = state == StEdit || state == StNew;
    // The date can be typed only for a new voucher; on a stored one it stays fixed, while the four
    // fields below open in both composing states.
    JRN_DAEdit->setEditable(state == StNew);
    for (DataControl* c : {static_cast<DataControl*>(ADJUSTCombo), static_cast<DataControl*>(PIECESEdit),
                           static_cast<DataControl*>(REMARKEdit), static_cast<DataControl*>(MON_NOEdit)})
        c->setEditable(composing);
    followState(state);
    // With the date locked, the voucher kind is the first header field that can be changed, so
    // editing starts there.
    if (state == StEdit)
        ADJUSTCombo->setFocus();
}

void TACJRNFm::SetActionsForEditing(bool editing)
{
    TOTMMFm::SetActionsForEditing(editing);
    // The base class may call this before the line tools exist; PickAc stands for the whole set.
    if (!PickAc)
        return;
    // The base call may have switched New off, but here it must stay usable during entry, as its
    // handler deals with an unfinished voucher.
    NewAC->setEnabled(true);
    EditAc->setVisible(!editing);
    DeleteAc->setVisible(!editing);
    for (QAction* a : {PickAc, FastCpAc, ChgPNAc, BalAc, ForceAc, GetAcmonAc})
        a->setEnabled(editing);
    // These act on a stored voucher and so are off while one is being composed. The first three
    // also disappear below; the design and save-as-entry actions stay in view, greyed.
    for (QAction* a : {ClsJrnAc, ChgJrnAc, Jrn2BAc, DgnRpAc, SavAcmonAc})
        a->setEnabled(!editing);
    for (QAction* a : {ClsJrnAc, ChgJrnAc, Jrn2BAc})
        a->setVisible(!editing);
}

void TACJRNFm::cellEntered(const QString& fieldName)
{
    // Only the description column has work to do on entry; other cells pass without a call.
    if (fieldName == acjrm::kDspName)
        runAction([&] { m_entry->EnterDescription(); });
}

void TACJRNFm::GridPastLastLine()
{
    // As Down on the last line: the next line, unless this one is still empty.
    if (!dropUntouchedLine())
        appendLine();
}

bool TACJRNFm::dropUntouchedLine() { return m_entry->AbandonUntouchedLine(); }

// Leaving a new line by Up drops it only from its account cell; a click on another row always does.
bool TACJRNFm::upDropsFrom(const QString& fieldName) const { return fieldName == acjrm::kSbjNo; }

void TACJRNFm::accountPicked() { m_entry->AfterAccountTaken(); }

void TACJRNFm::FastCpAcExecute() { m_entry->CopyLineDsp(); }

// During entry the items dialog goes through the queue, so the current cell is finished first.
// Outside entry nothing is being typed, and the stored items are shown at once.
void TACJRNFm::RzBitBtn1Click()
{
    if (m_entry->IsEditing())
        queueLineItems();
    else
        m_entry->ShowStoredLineItems();
}

bool TACJRNFm::FindAcExecute()
{
    const bool found = m_entry->FindVoucherByNumber();
    // Reloaded even when nothing was found, so that the grid matches whatever voucher the
    // controller stands on after the search.
    gridModel()->reload();
    return found;
}

bool TACJRNFm::PreviewAcExecute()
{
    // The base step can refuse, and then nothing is printed.
    if (!TOTMMFm::PreviewAcExecute())
        return false;
    PrintVoucherByFormat(m_entry->Headers().field(acjrn::kJrnNo).asString());
    // Reads the header again, so that a change made to the stored record during printing appears
    // in the status panel.
    m_entry->Headers().refresh();
    return true;
}

void TACJRNFm::DgnRpAcExecute()
{
    PrintVoucherR5(m_entry->Headers().field(acjrn::kJrnNo).asString(), true);
}

void TACJRNFm::showEvent(QShowEvent* e)
{
    TOTMMFm::showEvent(e);
    qCInfo(lcQwUi).noquote() << "window" << objectName() << windowTitle();
}

void TACJRNFm::notInThisBuild(const QString& what) { ShowMsg(NotAvailableText(what), 2); }

// The window has no parent, so the unique_ptr owns it and deletes it on each way out, including an
// exception. The voucher is located before the window is shown: an unknown number gives only the
// message and no empty window.
void ShowVoucherEntry(const QString& number)
{
    auto* w = new TACJRNFm(true);
    std::unique_ptr<TACJRNFm> owner(w);
    if (!w->entry()->LocateVoucher(number)) {
        ShowMsg(QStringLiteral("错误: %1 非当年度凭证").arg(number), 2);
        return;
    }
    w->execModal();
}

} // namespace qw
