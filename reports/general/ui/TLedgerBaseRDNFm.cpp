/*
 * Runs the cycle of a ledger window: fill in the options panel, confirm it, build the rows and
 * show them. bbtnOKClick() calls checkPanel(), storePanel() and build() in that order, while
 * cancel and find go through restorePanel() and so return to the last confirmed state. A
 * descendant supplies those steps and lays out its fields with the row helpers here, several of
 * which also attach lookups and pickers. showRows() hands one table to the grids, the export
 * settings and the report, and releaseTables() takes it back before that table is destroyed.
 */
#include "reports/general/ui/TLedgerBaseRDNFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Globals.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/rules/SharedLists.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "reports/general/DetailLedger.h"
#include "reports/general/LedgerReports.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QToolBar>

namespace qw {

TLedgerBaseRDNFm::TLedgerBaseRDNFm(QWidget* parent) : TFCustomBrowerBaseFrm(parent)
{
    hideRecordActions();
    Label2 = addConditionLabel(QStringLiteral("Label2"));
    Panel1 = makeOptionPanel();
    addPeriodRow(0, lbPeriod, DTPicker1, lbPeriodTo, DTPicker2);
    // The lambdas call the virtual handlers at click time, so a descendant's override runs
    // although the buttons are wired in this constructor.
    addOkCancel(bbtnOK, bbtnCancel, [this] { bbtnOKClick(); }, [this] { bbtnCancelClick(); });
    setDefaultPeriod();
}

void TLedgerBaseRDNFm::setDefaultPeriod()
{
    const LedgerPeriod period = DefaultLedgerPeriod(QDate::currentDate());
    DTPicker1->setDate(period.begin);
    DTPicker2->setDate(period.end);
}

ReportLayout TLedgerBaseRDNFm::ledgerLayout(bool landscape, const LayoutMargins& margins, const QStringList& extraLines)
{
    // 96 units make one inch of 25.4 mm, so a margin of 12 units becomes 12 * 25.4 / 96 = 3.175
    // mm.
    const auto mm = [](double units) { return units * 25.4 / 96.0; };
    ReportLayout l = ReportLayout::standard();
    l.landscape = landscape;
    l.marginLeft = mm(margins.left);
    l.marginRight = mm(margins.right);
    l.marginTop = mm(margins.top);
    l.marginBottom = mm(margins.bottom);
    for (const QString& line : extraLines)
        l.header.append({line, 9, false, Qt::AlignLeft});
    return l;
}

QString TLedgerBaseRDNFm::accountOf(const QLineEdit* edit)
{
    return AccountEditText(*edit);
}

void TLedgerBaseRDNFm::setAccount(QLineEdit* edit, const QString& account)
{
    // The mask shows the point after the main account.
    const QString a = account.trimmed();
    // The point is written only when something follows the main account. With a main length of 4,
    // for instance, "110101" would become "1101.01" and "1101" would stay as it is.
    edit->setText(a.size() > kMainAccountLength ? a.left(kMainAccountLength) + QLatin1Char('.') + a.mid(kMainAccountLength) : a);
}

void TLedgerBaseRDNFm::addAccountRange(int row)
{
    const auto edit = [this](const QString& name, QPushButton*& button, const QString& buttonName) {
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(name);
        SetAccountEditMask(*e, false);
        button = makePanelPicker(buttonName);
        return e;
    };
    mkedSbjNo1 = edit(QStringLiteral("mkedSbjNo1"), bbtnSbjNo, QStringLiteral("bbtnSbjNo"));
    mkedSbjNo2 = edit(QStringLiteral("mkedSbjNo2"), bbtnSbjNo1, QStringLiteral("bbtnSbjNo1"));
    panelLayout()->addWidget(new QLabel(QStringLiteral("科目代码"), Panel1), row, 0);
    auto* range = new QHBoxLayout();
    range->addWidget(mkedSbjNo1);
    range->addWidget(bbtnSbjNo);
    range->addWidget(new QLabel(QStringLiteral("至"), Panel1));
    range->addWidget(mkedSbjNo2);
    range->addWidget(bbtnSbjNo1);
    panelLayout()->addLayout(range, row, 1, 1, 3);
}

// Uses the edits and buttons made by addAccountRange(), so that call has to come first. The widget
// passed as after must exist by now, because its pointer is copied into the click handler.
void TLedgerBaseRDNFm::wireAccountRange(QWidget* after)
{
    wireAccountPicker(mkedSbjNo1, bbtnSbjNo, mkedSbjNo2);
    wireAccountPicker(mkedSbjNo2, bbtnSbjNo1, after);
}

void TLedgerBaseRDNFm::addForeignGrids()
{
    wwDBGrid1 = new WorkGrid(this);
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    body()->addWidget(wwDBGrid1, 1);
    wwDBGrid1->hide();
    // DBGrid2 is not put in the body layout: it stays hidden and only carries the columns that
    // showRows() selects for the foreign export.
    DBGrid2 = new WorkGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->hide();
}

TLedgerBaseRDNFm::LayoutColumns TLedgerBaseRDNFm::columnsOf(const WorkTableLayout& layout, const QString& foreignTemplate,
                                                           const QStringList& leftTitles)
{
    const QList<WorkColumn> foreign = ShownWorkColumns(layout, true);
    return {ShownWorkColumns(layout), TitlesAtRight(foreign, leftTitles), foreign, foreignTemplate};
}

// All three grids get the same table whichever layout is shown, so addForeignGrids() must have run
// before. The flag kept in m_foreign also decides which grid shownGrid() focuses after the build.
void TLedgerBaseRDNFm::showRows(Table* rows, bool foreign, const LayoutColumns& columns)
{
    m_foreign = foreign;
    DBGrid1->setWorkTable(rows, columns.home);
    wwDBGrid1->setWorkTable(rows, columns.foreign);
    DBGrid2->setWorkTable(rows, columns.foreignExport);
    DBGrid1->setVisible(!foreign);
    wwDBGrid1->setVisible(foreign);
    ExportGrid = foreign ? DBGrid2 : DBGrid1;
    ExcelTemplate = foreign ? columns.foreignTemplate : QStringLiteral("F4E1.xls");
    ExcelStartRow = foreign ? 4 : 3;
    FrBaseRep->setTable(rows);
}

void TLedgerBaseRDNFm::releaseTables()
{
    // Searching the children also reaches grids a descendant has added, so none keeps a pointer to
    // a table about to be rebuilt or destroyed.
    for (WorkGrid* grid : findChildren<WorkGrid*>())
        grid->setWorkTable(nullptr);
    FrBaseRep->setTable(nullptr);
}

void TLedgerBaseRDNFm::wireAccountPicker(QLineEdit* edit, QPushButton* button, QWidget* after)
{
    setExitCheck(edit, [this, edit, button] { accountExit(edit, button); });
    connect(button, &QPushButton::clicked, this, [this, edit, after] { guarded([&] { pickAccount(edit, after); }); });
}

// Accepts an empty edit and an account that exists. With accounts 1101 and 1105 stored, typing
// 1103 finds 1105, which differs from the text, so the picker opens. When no account follows the
// text, the null result gives an empty string and also counts as unknown.
void TLedgerBaseRDNFm::accountExit(QLineEdit* edit, QPushButton* button)
{
    const QString text = accountOf(edit);
    if (text.isEmpty())
        return;
    // The nearest account at or after the text.
    const QVariant found = Query(DataDatabase().get(), acsbj::kTable)
                               .select({acsbj::kSbjNo})
                               .where(Cond::ge(acsbj::kSbjNo, text))
                               .orderBy(acsbj::kSbjNo)
                               .limit(1)
                               .scalar();
    if (found.toString().trimmed() == text) {
        setAccount(edit, found.toString());
        return;
    }
    // The picker opens only while the panel is visible; with the panel hidden the unknown text is
    // dropped without asking.
    if (Panel1->isVisible())
        button->click();
    else
        edit->clear();
}

void TLedgerBaseRDNFm::addCodeRow(int row, int column, const QString& caption, int maxLength, QLineEdit*& edit,
                                  const QString& editName, QPushButton*& button, const QString& buttonName)
{
    panelLayout()->addWidget(new QLabel(caption, Panel1), row, column);
    edit = new QLineEdit(Panel1);
    edit->setObjectName(editName);
    SetDbcsMaxLength(edit, maxLength);
    panelLayout()->addWidget(edit, row, column + 1);
    button = new QPushButton(QStringLiteral("..."), Panel1);
    button->setObjectName(buttonName);
    panelLayout()->addWidget(button, row, column + 2);
}

// An empty edit is accepted, and nothing is looked up once the panel is hidden, so closing the
// panel does not bring up the product list.
void TLedgerBaseRDNFm::productExit(QLineEdit* edit, QWidget* after)
{
    if (edit->text().trimmed().isEmpty() || !panelShown())
        return;
    if (!TakeStoredKey(edit, acprd::kTable))
        pickProduct(edit, after);
}

void TLedgerBaseRDNFm::pickProduct(QLineEdit* edit, QWidget* after)
{
    guarded([&] {
        const bool chosen = PickByField(edit, acprd::kTable, true, [edit](Table& t) {
            // As stored: the lines name the product so.
            edit->setText(t.field(acprd::kPrdNo).asString());
        });
        // A pick moves on; without one the focus goes back to the edit, but only while the panel
        // is there to take it. The caller must pass a real widget as after, unlike in
        // pickAccount(), where it may be null.
        if (chosen)
            after->setFocus();
        else if (panelShown())
            edit->setFocus();
    });
}

void TLedgerBaseRDNFm::pickAccount(QLineEdit* edit, QWidget* after)
{
    bool chosen = false;
    // An installed picker hook takes precedence over the general field picker. An empty result
    // from the hook leaves both the text and the focus as they were.
    if (Pickers.pickAccount) {
        const std::optional<QString> a = Pickers.pickAccount(accountOf(edit), false);
        if (a) {
            setAccount(edit, *a);
            chosen = true;
        }
    } else {
        chosen = PickByField(edit, acsbj::kTable, true);
    }
    if (chosen && after)
        after->setFocus();
}

QSpinBox* TLedgerBaseRDNFm::addLevelBox(int row, int column)
{
    panelLayout()->addWidget(new QLabel(QStringLiteral("科目级别"), Panel1), row, column);
    auto* s = new QSpinBox(Panel1);
    s->setObjectName(QStringLiteral("Sped"));
    // The range is set before the value, so a default level outside 1 to 7 is brought to the
    // nearest bound by the spin box.
    s->setRange(1, 7);
    s->setValue(DefaultAccountLevel());
    panelLayout()->addWidget(s, row, column + 1);
    return s;
}

QCheckBox* TLedgerBaseRDNFm::addCheck(const QString& name, const QString& caption, int row, int column)
{
    auto* c = new QCheckBox(caption, Panel1);
    c->setObjectName(name);
    panelLayout()->addWidget(c, row, column);
    return c;
}

void TLedgerBaseRDNFm::checkPanel() { CheckLedgerPeriod(DTPicker1->date(), DTPicker2->date()); }

// Runs one confirmed build. checkPanel() returns nothing, so an override can stop the build only
// by throwing, which leaves the panel open and the stored state untouched. storePanel() comes
// before build(), so after a failed build cancel still returns to the options just confirmed.
void TLedgerBaseRDNFm::bbtnOKClick()
{
    // Bad input leaves the panel open for correction.
    checkPanel();
    Panel1->hide();
    storePanel();
    const QList<Table*> tables = builtTables();
    for (Table* t : tables)
        t->disableControls();
    // The destructors undo the disabling and the wait cursor on every way out, including an
    // exception from build(). The struct keeps its own copy of the list, so exactly the tables
    // disabled above are enabled again.
    struct Enable {
        QList<Table*> tables;
        ~Enable()
        {
            for (Table* t : tables)
                t->enableControls();
        }
    } enable{tables};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    build();
    if (WorkGrid* g = shownGrid())
        g->setFocus();
}

void TLedgerBaseRDNFm::bbtnCancelClick()
{
    restorePanel();
    Panel1->hide();
}

// Typed but unconfirmed options are lost here, since restorePanel() runs before the panel is shown
// again.
void TLedgerBaseRDNFm::FindBtnExecute()
{
    if (!actionUsable(FindBtn, true))
        return;
    TFCustomBrowerBaseFrm::FindBtnExecute();
    restorePanel();
    Panel1->show();
    DTPicker1->setFocus();
}

void TLedgerBaseRDNFm::FormShow()
{
    TFCustomBrowerBaseFrm::FormShow();
    // Filters are installed on show rather than in the constructor because descendants may create
    // further grids after this constructor has run. Showing the window again is harmless, as Qt
    // keeps a filter object installed only once per widget.
    for (WorkGrid* g : findChildren<WorkGrid*>())
        g->installEventFilter(this);
}

// Only focus gained by a mouse click cancels the panel. A setFocus() from code carries another
// reason, so focusing the grid after a build or a cancel does not start a second cancel. The event
// is still passed on, so the click reaches the grid.
bool TLedgerBaseRDNFm::eventFilter(QObject* watched, QEvent* event)
{
    // The panel goes when the user turns to the grid.
    if (event->type() == QEvent::FocusIn && qobject_cast<WorkGrid*>(watched) && panelShown() &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
        bbtnCancelClick();
    return TFCustomBrowerBaseFrm::eventFilter(watched, event);
}

void TLedgerBaseRDNFm::resizeEvent(QResizeEvent* e)
{
    TFCustomBrowerBaseFrm::resizeEvent(e);
    if (DBGrid1->workTable())
        FitDBGridLastColumn(DBGrid1, false);
}

void TLedgerBaseRDNFm::useSingleDate(const QString& caption)
{
    lbPeriod->setText(caption);
    // The second picker keeps its date while hidden, and the default checkPanel() goes on reading
    // both pickers.
    DTPicker1->setDate(DTPicker2->date());
    lbPeriodTo->hide();
    DTPicker2->hide();
}

void TLedgerBaseRDNFm::useMonthRange(QLineEdit*& from, QLineEdit*& to, MonthRule correct)
{
    lbPeriod->setText(QStringLiteral("会计区间"));
    DTPicker1->hide();
    DTPicker2->hide();
    lbPeriodTo->hide();
    const auto monthEdit = [this](const QString& name) {
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(name);
        e->setMaxLength(2);
        e->setMaximumWidth(48);
        // The validator admits digits only, and together with the length limit that still lets
        // through an empty text, "0" or "99". Bringing such input to a usable month is left to the
        // rule passed as correct.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), e));
        return e;
    };
    from = monthEdit(QStringLiteral("Edit3"));
    to = monthEdit(QStringLiteral("Edit4"));
    auto* months = new QHBoxLayout();
    months->addWidget(from);
    months->addWidget(new QLabel(QStringLiteral("至"), Panel1));
    months->addWidget(to);
    months->addWidget(new QLabel(QStringLiteral("月"), Panel1));
    months->addStretch(1);
    panelLayout()->addLayout(months, 0, 1, 1, 3);
    m_monthEdits = {from, to};
    m_monthRule = correct;
    // The edits and the rule are stored before the exit checks are attached, because
    // correctMonth() calls m_monthRule without testing it.
    for (QLineEdit* e : m_monthEdits)
        setExitCheck(e, [this, e] { correctMonth(e); });
}

void TLedgerBaseRDNFm::correctMonth(QLineEdit* edit)
{
    edit->setText(QString::number(m_monthRule(edit->text(), QDate::currentDate())));
}

void TLedgerBaseRDNFm::correctMonths()
{
    // In a window without month edits the list is empty and nothing happens, so the null rule is
    // not called.
    for (QLineEdit* e : m_monthEdits)
        correctMonth(e);
}

void TLedgerBaseRDNFm::previewRows(Table* rows, WorkGrid* grid, const std::function<void()>& prepare)
{
    if (!rows->isOpen() || rows->recordCount() == 0) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
    // The report is set up only after the check for rows, so prepare may rely on an open table
    // with at least one record.
    prepare();
    ShowReportPreview();
    rows->first();
    if (grid)
        grid->setFocus();
}

QAction* TLedgerBaseRDNFm::addTransferAction(const QString& name, bool enabled, const std::function<void()>& run)
{
    auto* a = new QAction(QStringLiteral("传输"), this);
    a->setObjectName(name);
    a->setToolTip(QStringLiteral("传输暂存凭证"));
    a->setShortcut(Qt::Key_F10);
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    a->setEnabled(enabled);
    // Adding the action to the window as well as to the tool bar lets F10 work while the focus is
    // on the window or any of its children.
    addAction(a);
    toolBar()->insertAction(OutBtnAc, a);
    connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
    return a;
}

void TLedgerBaseRDNFm::openVoucherOfRow(WorkGrid* grid, Table* rows)
{
    if (!rows || !rows->isOpen() || rows->recordCount() == 0)
        return;
    // The grid row has to become the table's current record first, because the fields below are
    // read from the current record.
    if (!moveToGridRow(grid))
        return;
    // Every book's rows name the voucher and the total mark as the detail ledger's do.
    const QString voucher = rows->field(detailrows::kJrnNobak).asString().trimmed();
    if (voucher.isEmpty() || rows->field(detailrows::kFlag).asString().trimmed() == QLatin1String("TOT"))
        return;
    if (!VoucherEntryAvailable()) {
        ShowMsg(NotAvailableText(QStringLiteral("凭证建档作业")), 2);
        return;
    }
    OpenVoucherByNumber(voucher);
}

// Relies on the grid listing the records in table order, without gaps. Row 3 means first() and
// then moveBy(3), which is the fourth record; a grid with no current row reports -1 and is
// refused. Ending at eof means the table has no such record.
bool TLedgerBaseRDNFm::moveToGridRow(WorkGrid* grid)
{
    Table* t = grid ? grid->workTable() : nullptr;
    const int row = grid ? grid->currentIndex().row() : -1;
    if (!t || !t->isOpen() || row < 0)
        return false;
    t->first();
    if (row > 0)
        t->moveBy(row);
    return !t->eof();
}

} // namespace qw
