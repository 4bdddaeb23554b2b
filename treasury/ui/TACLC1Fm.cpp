/*
 * Maintains letters of credit, with the borrowings and repayments of the current letter in two
 * read-only grids below. The master rows belong to an LcEntryController; the lower grids have
 * tables of their own, which FollowLetter narrows to the current letter whenever the master row
 * changes. Borrowing and repayment entry runs in modal TLcMovementFm windows, one class that a
 * flag turns to either table. After such a window or a renumbering the lower tables are read
 * again, since their rows may have changed elsewhere. The actions leading there are off while a
 * letter is being edited.
 */
#include "treasury/ui/TACLC1Fm.h"

#include "frame/catalogue/CatalogueTreasury.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/Dates.h"
#include "frame/session/Globals.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TableGridModel.h"
#include "treasury/ui/TNoteDialogsDlg.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {

// The kind lists store the letter of the entry chosen.
class LcKindCombo : public QwDBComboBox {
public:
    explicit LcKindCombo(QWidget* parent = nullptr) : QwDBComboBox(parent)
    {
        // The blank first entry stands for no kind, and refresh falls back to it, so it has to
        // stay at index 0.
        addItems({QString(), QStringLiteral("S.国内信保"), QStringLiteral("E.国内一般"), QStringLiteral("O.国外 L/C")});
    }
    void refresh() override
    {
        // Showing the field's value must not look like a choice by the user, so the combo's
        // signals are held back while the index is set.
        const QSignalBlocker block(this);
        const Field f = field();
        const QString t = f ? f.asString().trimmed() : QString();
        int at = 0;
        // Finds the entry that begins with the stored text: E selects index 2, E.国内一般. An empty
        // value or a letter not in the list keeps index 0. The entries must start with different
        // letters, or the last match would win.
        for (int i = 1; i < count() && !t.isEmpty(); ++i)
            if (itemText(i).startsWith(t))
                at = i;
        setCurrentIndex(at);
    }
};

// Chooses the format by the ending of the field name: _AMT gets the amount format, _DA the date
// format. The repayment interest is named outright so that it gets the amount format whatever its
// ending. Other fields stay as they are, so a new column is formatted only if its name follows
// this pattern.
void formatTable(Table& t)
{
    for (int i = 0; i < t.fieldCount(); ++i) {
        const Field f = t.field(i);
        const QString n = f.fieldName();
        if (n.endsWith(QLatin1String("_AMT")) || n == aclc3::kLc3Int)
            SetAmountFieldFormat(f, AmountDecimals);
        else if (n.endsWith(QLatin1String("_DA")))
            SetDateFieldFormat(f);
    }
}

QPushButton* letterPickButton(QWidget* parent, const char* name)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setMaximumWidth(28);
    return b;
}

// A grid for looking only: cells cannot be edited and whole rows are selected. The view does not
// take ownership of the model, which the caller must keep alive.
QTableView* detailGrid(QWidget* parent, const char* name, TableGridModel* model)
{
    auto* g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setModel(model);
    return g;
}

} // namespace

TACLC1Fm::TACLC1Fm(QWidget* parent)
    : TPickingEntryFm(new LcEntryController, LcEntryController::WindowCaption(), false, parent),
      m_entry(static_cast<LcEntryController*>(pickingController()))
{
    setObjectName(QStringLiteral("ACLC1Fm"));
    formatTable(*m_entry->MasterDataSet());
    setGridColumns({aclc1::kLciNo, aclc1::kLc1Da, aclc1::kLccNo, aclc1::kPos},
                   {QStringLiteral("银行 L/C 编号"), QStringLiteral("开状日期"), QStringLiteral("公司"), QStringLiteral("结案")});
    addEdit(QStringLiteral("银行L/C编号"), aclc1::kLciNo, 0, 0)->setRequired(true);
    addEdit(QStringLiteral("开状日期"), aclc1::kLc1Da, 0, 1)->setRequired(true);
    addEdit(QStringLiteral("开状银行"), aclc1::kBnkNo, 1, 0)->setRequired(true);
    BankBtn = letterPickButton(EditPanel, "BankBtn");
    addEdit(QString(), lcfigures::kBnkName, 1, 1, true);
    addEdit(QStringLiteral("公司L/C编号"), aclc1::kLccNo, 2, 0);
    // The combo's object name is the field name, and placing it in the layout is separate from
    // binding it to the field; both calls are needed. The same goes for the second kind and the
    // closing mark.
    auto* kind1 = new LcKindCombo;
    kind1->setObjectName(aclc1::kLc1Rat);
    placeControl(QStringLiteral("额度种类１"), kind1, 3, 0);
    bindControl(kind1, aclc1::kLc1Rat);
    addEdit(QStringLiteral("开状额度"), aclc1::kLc1Amt, 3, 1);
    auto* kind2 = new LcKindCombo;
    kind2->setObjectName(aclc1::kLc2Rat);
    placeControl(QStringLiteral("额度种类２"), kind2, 4, 0);
    bindControl(kind2, aclc1::kLc2Rat);
    addEdit(QStringLiteral("开状额度"), aclc1::kLc2Amt, 4, 1);
    addEdit(QStringLiteral("定存日期"), aclc1::kLongDa, 5, 0);
    addEdit(QStringLiteral("定存金额"), aclc1::kLongAmt, 5, 1);
    addEdit(QStringLiteral("专 案 别"), aclc1::kPrjNo, 6, 0);
    PrjBtn = letterPickButton(EditPanel, "PrjBtn");
    addEdit(QString(), lcfigures::kPrjName, 6, 1, true);
    addEdit(QStringLiteral("借款年利率"), aclc1::kRate, 7, 0);
    addEdit(QStringLiteral("备    注"), aclc1::kRemark, 8, 0, false, 2);
    auto* pos = new QwDBCheckBox(QStringLiteral("结 案 否"));
    pos->setObjectName(aclc1::kPos);
    // The closing mark is displayed here, not ticked by the user. ShowRepayments reads the master
    // again to pick up a change to it.
    pos->setEnabled(false);
    placeControl(QString(), pos, 9, 0);
    bindControl(pos, aclc1::kPos);
    addEdit(QStringLiteral("原建档者"), aclc1::kUsername, 9, 1, true);
    // Rows 1 and 6 must match those of the bank and project edits above. The buttons stand in
    // column 4 because these rows also show the name in a second field.
    m_edits->addWidget(BankBtn, 1, 4);
    m_edits->addWidget(PrjBtn, 6, 4);
    m_edits->setRowStretch(10, 1);
    setNewOnlyField(aclc1::kLciNo);

    // The borrowings and repayments of the current letter.
    auto* lower = new QWidget(this);
    auto* ll = new QHBoxLayout(lower);
    // Opens a detail table with its formats already set. The window holds it through a unique_ptr,
    // while the models made below only point to it.
    const auto detail = [](const QString& name) {
        auto t = std::make_unique<Table>(DataDatabase().get(), name);
        formatTable(*t);
        t->open();
        return t;
    };
    m_borrowings = detail(aclc2::kTable);
    m_repayments = detail(aclc3::kTable);
    // Source and model are children of the window and so are deleted with it; the table itself
    // stays with the unique_ptr.
    const auto model = [this](Table* t) {
        auto* ds = new DataSource(this);
        ds->setTable(t);
        auto* m = new TableGridModel(this);
        m->setDataSource(ds);
        return m;
    };
    m_borrowModel = model(m_borrowings.get());
    m_borrowModel->setColumns({aclc2::kTFlag, aclc2::kLc2Da, aclc2::kLc2Amt, aclc2::kRFlag,
                               aclc2::kDueDa, aclc2::kLongDa},
                              {QStringLiteral("T"), QStringLiteral("借款日"), QStringLiteral("借款金额"), QStringLiteral("R"),
                               QStringLiteral("预还日"), QStringLiteral("定存日期")});
    m_repayModel = model(m_repayments.get());
    m_repayModel->setColumns({aclc3::kLc3Da, aclc3::kTFlag, aclc3::kLc3Amt, aclc3::kRFlag,
                              aclc3::kLc3Int},
                             {QStringLiteral("实还日期"), QStringLiteral("T"), QStringLiteral("还款金额"), QStringLiteral("R"),
                              QStringLiteral("还款息")});
    // The grid members are assigned inside the addWidget calls. Until then they are null, which
    // OnStateChanged allows for.
    auto* b = new QGroupBox(QStringLiteral("借款作业"), lower);
    (new QVBoxLayout(b))->addWidget(BorrowGrid = detailGrid(b, "BorrowGrid", m_borrowModel));
    auto* r = new QGroupBox(QStringLiteral("还款作业"), lower);
    (new QVBoxLayout(r))->addWidget(RepayGrid = detailGrid(r, "RepayGrid", m_repayModel));
    ll->addWidget(b);
    ll->addWidget(r);
    m_layout->addWidget(lower);

    Aclc2Ac = makeAction(QStringLiteral("借款"), QKeySequence(Qt::Key_F9), [this] { ShowBorrowings(); });
    Aclc3Ac = makeAction(QStringLiteral("还款"), QKeySequence(Qt::Key_F10), [this] { ShowRepayments(); });
    ChgLciAc = makeAction(QStringLiteral("编号"), QKeySequence(Qt::Key_F7), [this] { RenumberLc(); });
    ChgLciAc->setToolTip(QStringLiteral("改编号"));
    // The actions exist even without a toolbar; in that case they are simply not added to one.
    if (ToolBar1)
        ToolBar1->addActions({Aclc2Ac, Aclc3Ac, ChgLciAc});

    connect(BankBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickBank())
                focusNextChild();
        });
    });
    connect(PrjBtn, &QPushButton::clicked, this, [this] {
        runAction([this] {
            if (m_entry->PickProject())
                focusNextChild();
        });
    });
    // Connected only after tables and models exist, as FollowLetter uses all four without a null
    // test. The direct call that follows fills the grids for the row that is already current.
    connect(gridModel(), &TableGridModel::currentRowChanged, this, [this] { FollowLetter(); });
    FollowLetter();
    // Runs last so that the first enabling covers the buttons, actions and grids made above; a
    // call from the base constructor would not reach this override.
    OnStateChanged(m_entry->State());
    resize(980, 640);
}

TACLC1Fm::~TACLC1Fm()
{
    // Closed while the tables still exist: the members are released after this body, and the child
    // models go later still, with the base class.
    for (auto* t : {m_borrowings.get(), m_repayments.get()})
        if (t)
            t->close();
}

// Narrows both detail tables to one letter and redraws their grids. It has to be called after
// anything that changes the current letter, its number or its movements.
void TACLC1Fm::FollowLetter()
{
    const QString lci = m_entry->CurrentLetter();
    for (auto* t : {m_borrowings.get(), m_repayments.get()}) {
        // The same key serves as lower and upper bound, so for letter LC01 the range runs from
        // LC01 to LC01 and takes in that letter's rows alone. The table is refreshed before its
        // model is reloaded, or the grid would show the old rows.
        t->setRange({lci}, {lci});
        t->refresh();
    }
    m_borrowModel->reload();
    m_repayModel->reload();
}

void TACLC1Fm::OnStateChanged(int state)
{
    TPickingEntryFm::OnStateChanged(state);
    // Pick buttons work only during editing, the movement actions, renumbering and lower grids
    // only outside it. This keeps the movements and the number from being changed under a letter
    // that is not yet saved.
    const bool editing = state == StEdit || state == StNew;
    for (QPushButton* b : {BankBtn, PrjBtn})
        if (b)
            b->setEnabled(editing);
    for (QAction* a : {Aclc2Ac, Aclc3Ac, ChgLciAc})
        if (a)
            a->setEnabled(!editing);
    for (QTableView* g : {BorrowGrid, RepayGrid})
        if (g)
            g->setEnabled(!editing);
}

void TACLC1Fm::ShowBorrowings()
{
    // When the controller refuses, nothing opens and the grids are left alone.
    if (!m_entry->CanRun(12))
        return;
    const QString lci = m_entry->CurrentLetter();
    if (runMovementWindow)
        runMovementWindow(true, lci);
    else
        ShowLcBorrowings(lci);
    // Borrowings may have been added or changed in the modal window, which works on a table of its
    // own.
    FollowLetter();
}

void TACLC1Fm::ShowRepayments()
{
    if (!m_entry->CanRun(13))
        return;
    // The number is taken before the window opens, because it is needed again afterwards to find
    // the letter.
    const QString lci = m_entry->CurrentLetter();
    if (runMovementWindow)
        runMovementWindow(false, lci);
    else
        ShowLcRepayments(lci);
    // A changed closing mark shows at once.
    Table* m = m_entry->MasterDataSet();
    // The order matters: the master is read again, put back on the same letter, then redrawn.
    // FollowLetter comes last, as it asks the controller for the current letter.
    m->refresh();
    m->findKey({lci});
    gridModel()->reload();
    FollowLetter();
}

void TACLC1Fm::RenumberLc()
{
    // The field's size is handed to the dialog together with the old number, so the limit comes
    // from the table and not from a constant here.
    const int size = m_entry->MasterDataSet()->field(aclc1::kLciNo).size();
    // The controller runs the renumbering and calls back for the new number. It supplies the check
    // as ok, which the dialog receives; a cancelled dialog returns nullopt, meaning no new number.
    m_entry->RenumberCurrent([this, size](const QString& old, const std::function<bool(const QString&)>& ok)
                                 -> std::optional<QString> {
        TChgCk1DFm d(old, size, ok, this);
        d.setWindowTitle(windowTitle());
        if (d.exec() != QDialog::Accepted)
            return std::nullopt;
        return d.mked01->text();
    });
    // Done after a cancel too, where it just shows the same rows again. After a change, grid and
    // detail ranges must use the new number.
    gridModel()->reload();
    FollowLetter();
}

// ------------------------------------------------------------- borrowings and repayments

TLcMovementFm::TLcMovementFm(bool borrowings, const QString& lci, QWidget* parent)
    : TPickingEntryFm(new LcMovementController(borrowings, lci),
                      borrowings ? LcMovementController::BorrowingCaption() : LcMovementController::RepaymentCaption(),
                      true, parent),
      m_entry(static_cast<LcMovementController*>(pickingController()))
{
    // One constructor serves both windows: true gives borrowings on ACLC2, false repayments on
    // ACLC3. Table, captions, columns and edits all hang on this flag, so a change to one side
    // usually needs a look at the other.
    setObjectName(borrowings ? QStringLiteral("ACLC2Fm") : QStringLiteral("ACLC3Fm"));
    formatTable(*m_entry->MasterDataSet());
    // The kind is a plain edit in these windows, not the combo of the main window, so the hint
    // lists the letters. They must agree with the entries of LcKindCombo.
    const QString hint = QStringLiteral("S:国内信保 E:国内一般 O:国外");
    if (borrowings) {
        setGridColumns({aclc2::kTFlag, aclc2::kLc2Da, aclc2::kLc2Amt, aclc2::kRFlag,
                        aclc2::kDueDa, aclc2::kLongDa, aclc2::kLongAmt, aclc2::kLc22Amt},
                       {QStringLiteral("T"), QStringLiteral("借款日"), QStringLiteral("借款金额"), QStringLiteral("R"),
                        QStringLiteral("预还日"), QStringLiteral("定存日"), QStringLiteral("定存金额"), QStringLiteral("实借外币")});
        addEdit(QStringLiteral("流水序号"), aclc2::kTFlag, 0, 0);
        addEdit(QStringLiteral("借 款 日"), aclc2::kLc2Da, 1, 0);
        addEdit(QStringLiteral("借款金额"), aclc2::kLc2Amt, 2, 0);
        addEdit(QStringLiteral("额度种类"), aclc2::kRFlag, 3, 0);
        m_edits->addWidget(new QLabel(hint, EditPanel), 3, 2);
        addEdit(QStringLiteral("预 还 日"), aclc2::kDueDa, 4, 0);
        addEdit(QStringLiteral("定 存 日"), aclc2::kLongDa, 5, 0);
        addEdit(QStringLiteral("定存金额"), aclc2::kLongAmt, 6, 0);
        addEdit(QStringLiteral("实借外币"), aclc2::kLc22Amt, 7, 0);
    } else {
        setGridColumns({aclc3::kLc3Da, aclc3::kTFlag, aclc3::kLc3Amt, aclc3::kRFlag,
                        aclc3::kLc3Int, aclc3::kLc33Amt},
                       {QStringLiteral("实还日"), QStringLiteral("T"), QStringLiteral("还款金额"), QStringLiteral("R"),
                        QStringLiteral("还款息"), QStringLiteral("实还外币")});
        addEdit(QStringLiteral("流水序号"), aclc3::kTFlag, 0, 0);
        addEdit(QStringLiteral("实 还 日"), aclc3::kLc3Da, 1, 0);
        addEdit(QStringLiteral("还款金额"), aclc3::kLc3Amt, 2, 0);
        addEdit(QStringLiteral("额度种类"), aclc3::kRFlag, 3, 0);
        m_edits->addWidget(new QLabel(hint, EditPanel), 3, 2);
        addEdit(QStringLiteral("还 款 息"), aclc3::kLc3Int, 4, 0);
        addEdit(QStringLiteral("实还外币"), aclc3::kLc33Amt, 5, 0);
    }
    // Row 8 is the first one free on both sides: borrowings fill rows 0 to 7, repayments only 0 to
    // 5.
    addEdit(QStringLiteral("原建档者"), borrowings ? aclc2::kUsername : aclc3::kUsername, 8, 0, true);
    m_edits->setRowStretch(9, 1);
    OnStateChanged(m_entry->State());
    // The title names the letter, since the edits do not show which one the movements belong to.
    // LC01 with surrounding blanks gives LC01, a dash and the base caption.
    setWindowTitle(QStringLiteral("%1 - %2").arg(lci.trimmed(), m_entry->BaseCaption()));
    resize(860, 420);
}

void ShowLcBorrowings(const QString& lci)
{
    // Returns only when the window is closed, which lets ShowBorrowings refresh its grids straight
    // afterwards.
    TACLC2Fm w(lci);
    w.execModal();
}

void ShowLcRepayments(const QString& lci)
{
    TACLC3Fm w(lci);
    w.execModal();
}

} // namespace qw
