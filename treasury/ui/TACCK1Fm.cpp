/*
 * Builds the discount batch window and the two detail windows of a batch, its notes and its
 * repayments. The batch window shows the current batch's notes and repayments in two grids that
 * take no typing; a row is changed by opening the matching detail window modally, after which the
 * controller re-reads both grids. Rules and data stay with the controllers: the windows lay out
 * the edits, ask CanRunAction before opening a detail window or renumbering, and enable their
 * extra controls by state. Each constructor ends by applying the current state by hand, once its
 * own controls exist.
 */
#include "treasury/ui/TACCK1Fm.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/data/DataSource.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridModel.h"
#include "treasury/NoteDiscounting.h"
#include "treasury/ui/TNoteDialogsDlg.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {

// Voucher numbers are digits only.
void digitsOnly(QwDBEdit* e, int width)
{
    // The width is put into the pattern, so 9 gives \d{0,9}: an empty number passes, a letter or a
    // tenth digit does not. The edit is the validator's parent and deletes it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(width)), e));
}

} // namespace

// ---------------------------------------------------------------- batches

TACCK1Fm::TACCK1Fm(QWidget* parent)
    : TPickingEntryFm(new DiscountBatchEntryController, QStringLiteral("票据贴现作业"), false, parent),
      m_batch(static_cast<DiscountBatchEntryController*>(controller()))
{
    // The base constructor has already taken the new controller, so the cast of controller() in
    // the initializer list gets back the very object created there, with its full type.
    setObjectName(QStringLiteral("ACCK1Fm"));
    setGridColumns({acck1::kCk1No, acck1::kRec1Da},
                   {QStringLiteral("作业编号"), QStringLiteral("贴现日")});
    int row = 0;
    addEdit(QStringLiteral("作业编号"), acck1::kCk1No, row, 0)->setRequired(true);
    auto* hint = new QLabel(QStringLiteral("(建议使用 贴现日+ABC 如 910906A,910906B)"), EditPanel);
    m_edits->addWidget(hint, row++, 2, 1, 2);
    setNewOnlyField(acck1::kCk1No);
    addEdit(QStringLiteral("申请贴现日"), acck1::kRec1Da, row, 0)->setRequired(true);
    digitsOnly(addEdit(QStringLiteral("贴现日之凭证"), acck1::kRec1No, row++, 1), 9);
    addEdit(QStringLiteral("银行放款日"), acck1::kRec2Da, row, 0)->setRequired(true);
    digitsOnly(addEdit(QStringLiteral("放款日之凭证"), acck1::kRec2No, row++, 1), 9);
    addEdit(QStringLiteral("贴 现 额"), acck1::kPasAmt, row, 0);
    addEdit(QStringLiteral("银行科目"), acck1::kSbjNo, row++, 1);
    addEdit(QStringLiteral("备    注"), acck1::kRemark, row++, 0, false, 2);
    auto* pos = new QwDBCheckBox(QString(), EditPanel);
    pos->setObjectName(acck1::kPos);
    // Set before the box is bound, so that it shows whether the batch is closed but is not ticked
    // by hand.
    pos->alwaysReadOnly = true;
    placeControl(QStringLiteral("结 案 否"), pos, row, 0);
    bindControl(pos, acck1::kPos);
    addEdit(QStringLiteral("原建档者"), acck1::kUsername, row++, 1, true);

    GroupBox1 = new QGroupBox(QStringLiteral("还款作业"), EditPanel);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    DBGrid2 = detailGrid(GroupBox1, m_batch->Repayments(),
                         {acck3::kRetDa, acck3::kRetAmt1, acck3::kPasInt, acck3::kRetAmt2, acck3::kRetNo},
                         {QStringLiteral("还款日"), QStringLiteral("还款金额"), QStringLiteral("贴现息"),
                          QStringLiteral("2成余额"), QStringLiteral("对应凭证")});
    m_edits->addWidget(GroupBox1, row++, 0, 1, 4);
    GroupBox2 = new QGroupBox(QStringLiteral("贴现支票"), EditPanel);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    DBGrid3 = detailGrid(GroupBox2, m_batch->Notes(),
                         {acck2::kTicket, acck2::kTicAmt, acck2::kDueDa},
                         {QStringLiteral("支票号码"), QStringLiteral("票面金额"), QStringLiteral("到期日")});
    m_edits->addWidget(GroupBox2, row++, 0, 1, 4);
    m_edits->setRowStretch(row - 1, 1);
    m_edits->setRowStretch(row - 2, 1);

    Acck2Ac = makeAction(QStringLiteral("支票"), QKeySequence(Qt::Key_F9), [this] { showDetail(false); });
    Acck3Ac = makeAction(QStringLiteral("还款"), QKeySequence(Qt::Key_F10), [this] { showDetail(true); });
    TransferAc = makeAction(QStringLiteral("传输"), QKeySequence(Qt::Key_F7), [this] { m_batch->Transfer(); });
    ChgCk1Ac = makeAction(QStringLiteral("编号"), QKeySequence(Qt::Key_F8), [this] { renumber(); });
    ChgCk1Ac->setToolTip(QStringLiteral("改编号"));
    for (QAction* a : {Acck2Ac, Acck3Ac, TransferAc, ChgCk1Ac})
        ToolBar1->addAction(a);
    PreviewAc->setVisible(false);
    // A virtual call made while the base class is being constructed does not reach this class's
    // override. Without this call the four actions and the two grids would keep their default
    // state until the next change.
    OnStateChanged(m_batch->State());
    resize(860, 560);
}

// Chains table, DataSource, model and grid, so the grid follows the controller's table. `fields`
// and `captions` go together by position and need the same order and length. The source and the
// model belong to the window, but the table is handed on by address and must outlive them.
QTableView* TACCK1Fm::detailGrid(QGroupBox* box, Table& table, const QStringList& fields, const QStringList& captions)
{
    auto* v = new QVBoxLayout(box);
    auto* grid = new QTableView(box);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // No key or click opens a cell editor; rows are changed in the windows that showDetail()
    // opens.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->setDefaultSectionSize(20);
    grid->horizontalHeader()->setStretchLastSection(true);
    auto* ds = new DataSource(this);
    ds->setTable(&table);
    auto* model = new TableGridModel(this);
    model->setDataSource(ds);
    model->setColumns(fields, captions);
    grid->setModel(model);
    v->addWidget(grid);
    return grid;
}

// The actions and grids start as null and are made one after another in the constructor, so the
// checks let a state change arriving before they are all there pass without harm. Outside browsing
// they are disabled, which keeps the user from opening details or renumbering while a batch is
// being entered.
void TACCK1Fm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    const bool browse = state == StBrowse;
    for (QAction* a : {Acck2Ac, Acck3Ac, TransferAc, ChgCk1Ac})
        if (a)
            a->setEnabled(browse);
    for (QTableView* g : {DBGrid2, DBGrid3})
        if (g)
            g->setEnabled(browse);
}

void TACCK1Fm::showDetail(bool repayments)
{
    // Asked before anything else, so a refused action neither opens a window nor re-reads the
    // grids.
    if (!m_batch->CanRunAction(repayments ? ActDiscountRepayments : ActDiscountNotes))
        return;
    // Read once before the window opens, so the window gets the batch that was current at the key
    // press.
    const QString batch = m_batch->CurrentBatch();
    // The destructor does the re-reading, so it happens on the normal way out and also when the
    // detail window throws. It is declared after the permission check on purpose: from here on,
    // rows may have changed.
    struct Refresh {
        DiscountBatchEntryController* c;
        ~Refresh() { c->RefreshDetails(); }
    } refresh{m_batch};
    if (repayments)
        ShowDiscountRepayments(batch, 0, this);
    else
        ShowDiscountNotes(batch, 0, this);
}

// Gives the current batch another number through a dialog. The dialog gets the current number, the
// size of the number field as its limit, and a check of the typed text; the controller does the
// renaming, and only after the dialog was accepted.
void TACCK1Fm::renumber()
{
    if (!m_batch->CanRunAction(ActDiscountRenumber))
        return;
    const QString current = m_batch->CurrentBatch();
    // The check captures `current` by value and passes it along with the typed text, so it can
    // tell the batch's own number from that of another batch.
    TChgCk1DFm d(current, m_batch->MasterDataSet()->field(acck1::kCk1No).size(),
                 [current](const QString& text) { return IsDiscountBatchNumberFree(text, current); }, this);
    if (d.exec() == QDialog::Accepted)
        m_batch->Renumber(d.mked01->text());
}

// ---------------------------------------------------------------- notes and repayments

TDiscountDetailFm::TDiscountDetailFm(bool repayments, const QString& batchNo, int mode, QWidget* parent)
    : TPickingEntryFm(new DiscountDetailEntryController(repayments, batchNo),
                      repayments ? QStringLiteral("还款作业") : QStringLiteral("贴现支票"), true, parent),
      m_detail(static_cast<DiscountDetailEntryController*>(controller()))
{
    // Only 2 and 3 are passed on; any other value, such as 1 or 7, becomes 0. It has to be set
    // before execModal() runs the window.
    m_detail->OpenMode = mode == 3 || mode == 2 ? mode : 0;
    // The stored number may carry blanks, which are trimmed: "910906A  " in the repayments window
    // gives "910906A --- 还款作业".
    m_detail->SetBaseCaption(QStringLiteral("%1 --- %2").arg(
        m_detail->BatchNo().trimmed(), repayments ? QStringLiteral("还款作业") : QStringLiteral("贴现支票")));
    if (repayments) {
        setObjectName(QStringLiteral("ACCK3Fm"));
        setGridColumns({acck3::kRetDa, acck3::kRetAmt1, acck3::kPasInt, acck3::kRetAmt2, acck3::kRetNo},
                       {QStringLiteral("还款日"), QStringLiteral("还款金额"), QStringLiteral("贴现息"),
                        QStringLiteral("二成余额"), QStringLiteral("对应凭证")});
        addEdit(QStringLiteral("还 款 日"), acck3::kRetDa, 0, 0);
        addEdit(QStringLiteral("还款金额"), acck3::kRetAmt1, 1, 0);
        addEdit(QStringLiteral("贴 现 息"), acck3::kPasInt, 2, 0);
        addEdit(QStringLiteral("二成余额"), acck3::kRetAmt2, 3, 0);
        digitsOnly(addEdit(QStringLiteral("对应凭证"), acck3::kRetNo, 4, 0), 9);
        addEdit(QStringLiteral("原建档者"), acck3::kUsername, 5, 0, true);
        m_edits->setRowStretch(6, 1);
    } else {
        setObjectName(QStringLiteral("ACCK2Fm"));
        setGridColumns({acck2::kTicket, acck2::kTicAmt, acck2::kDueDa},
                       {QStringLiteral("支票号码"), QStringLiteral("票面金额"), QStringLiteral("到期日")});
        addEdit(QStringLiteral("支票号码"), acck2::kTicket, 0, 0)->setRequired(true);
        bbtnTicket = new QPushButton(QStringLiteral("..."), EditPanel);
        bbtnTicket->setObjectName(QStringLiteral("bbtnTicket"));
        // Clicking the button leaves the keyboard focus where it was, and Tab passes over it.
        bbtnTicket->setFocusPolicy(Qt::NoFocus);
        m_edits->addWidget(bbtnTicket, 0, 2);
        connect(bbtnTicket, &QPushButton::clicked, this, [this] {
            runAction([this] { m_detail->PickNote(); });
        });
        addEdit(QStringLiteral("票面金额"), acck2::kTicAmt, 1, 0, true);
        addEdit(QStringLiteral("到 期 日"), acck2::kDueDa, 2, 0, true);
        addEdit(QStringLiteral("原建档者"), acck2::kUsername, 3, 0, true);
        m_edits->setRowStretch(4, 1);
    }
    PreviewAc->setVisible(false);
    OnStateChanged(m_detail->State());
    resize(620, 360);
}

// The pick button exists only in the notes window and stays null for repayments, hence the check.
// It is enabled just while a row is being entered or changed, since picking fills in that row.
void TDiscountDetailFm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    if (bbtnTicket)
        bbtnTicket->setEnabled(state == StEdit || state == StNew);
}

void ShowDiscountNotes(const QString& batchNo, int mode, QWidget* parent)
{
    // The window lives on the stack: execModal() holds this function until it is closed, and it is
    // destroyed before the caller goes on.
    TACCK2Fm w(batchNo, mode, parent);
    w.execModal();
}

void ShowDiscountRepayments(const QString& batchNo, int mode, QWidget* parent)
{
    TACCK3Fm w(batchNo, mode, parent);
    w.execModal();
}

} // namespace qw
