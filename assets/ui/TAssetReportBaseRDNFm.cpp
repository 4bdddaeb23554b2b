/*
 * Runs the cycle common to the asset reports: options are typed in a panel, stored, built into
 * m_work and then shown or printed. OK hides the panel and calls the descendant's storePanel()
 * before build(), so a build works from stored options and not from the edits; Cancel and Find
 * call restorePanel() to bring those options back. Range edits check their code on leaving and
 * offer a picker when it is unknown. Grids and FrBaseRep only point at tables owned by the window,
 * so releaseTables() has to detach them before those tables are rebuilt or destroyed.
 */
#include "assets/ui/TAssetReportBaseRDNFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/rules/AppErrors.h"
#include "frame/shell/PickerHooks.h"
#include "frame/data/Query.h"
#include "frame/data/Table.h"
#include "frame/data/TableAccess.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace qw {

namespace {

// NoFocus keeps the keyboard focus in the edit when the button is clicked, so going to the picker
// does not count as leaving the field.
QPushButton* rangePickerButton(QWidget* parent, const QString& name)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    b->setObjectName(name);
    b->setFixedWidth(28);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QString accountText(const QLineEdit* edit)
{
    return AccountEditText(*edit);
}

// Puts the dot of the account mask back into a plain number, and only when something follows the
// main part. With a main length of 4, for instance, 110101 would show as 1101.01 and 1101 would
// stay as it is.
void setAccountText(QLineEdit* edit, const QString& account)
{
    const QString a = account.trimmed();
    edit->setText(a.size() > kMainAccountLength ? a.left(kMainAccountLength) + QLatin1Char('.') + a.mid(kMainAccountLength)
                                                : a);
}

} // namespace

// m_work starts without a database or a name; its structure comes from the builder that a
// descendant runs in build(). The button lambdas call virtual methods at click time, so an
// override in a descendant is reached although the connection is made here.
TAssetReportBaseRDNFm::TAssetReportBaseRDNFm(QWidget* parent)
    : TFCustomBrowerBaseFrm(parent), m_work(std::make_unique<Table>(nullptr, QString()))
{
    // A report has nothing to add, change, save or delete.
    hideRecordActions(false);

    Label2 = addConditionLabel(QStringLiteral("Label2"));
    Panel1 = makeOptionPanel();
    addOkCancel(bbtnOK, bbtnCancel, [this] { bbtnOKClick(); }, [this] { bbtnCancelClick(); });
}

// Members die before the QWidget base deletes the child widgets, so without this the grids would
// outlive m_work while still pointing at it.
TAssetReportBaseRDNFm::~TAssetReportBaseRDNFm() { releaseTables(); }

// Detaches every grid in the window and the report, if there is one. A descendant that owns
// further tables must call it in its own destructor as well, because those tables are gone by the
// time the base destructor runs.
void TAssetReportBaseRDNFm::releaseTables()
{
    for (WorkGrid* grid : findChildren<WorkGrid*>())
        grid->setWorkTable(nullptr);
    if (FrBaseRep)
        FrBaseRep->setTable(nullptr);
}

// Lays out each range on one row: captions in columns 0 and 3, edits in 1 and 4, picker buttons in
// 2 and 5. With row 0 the assets take row 0, the departments row 1 and the accounts row 2, so the
// next free row is row + 3. The asset numbers have neither a picker nor an exit check.
void TAssetReportBaseRDNFm::addRanges(int row)
{
    const auto pair = [this](int r, const QString& caption1, const QString& caption2, QLineEdit*& e1, QLineEdit*& e2,
                             const QString& n1, const QString& n2) {
        e1 = new QLineEdit(Panel1);
        e1->setObjectName(n1);
        e2 = new QLineEdit(Panel1);
        e2->setObjectName(n2);
        panelLayout()->addWidget(new QLabel(caption1, Panel1), r, 0);
        panelLayout()->addWidget(e1, r, 1);
        panelLayout()->addWidget(new QLabel(caption2, Panel1), r, 3);
        panelLayout()->addWidget(e2, r, 4);
    };
    pair(row, QStringLiteral("起始资产代号"), QStringLiteral("终止资产代号"), edFixNo1, edFixNo2, QStringLiteral("edFixNo1"),
         QStringLiteral("edFixNo2"));
    pair(row + 1, QStringLiteral("起始部门代号"), QStringLiteral("终止部门代号"), edDepNo1, edDepNo2,
         QStringLiteral("edDepNo1"), QStringLiteral("edDepNo2"));
    pair(row + 2, QStringLiteral("起始会计科目"), QStringLiteral("终止会计科目"), mkedSbjNo1, mkedSbjNo2,
         QStringLiteral("mkedSbjNo1"), QStringLiteral("mkedSbjNo2"));
    for (QLineEdit* e : {mkedSbjNo1, mkedSbjNo2})
        SetAccountEditMask(*e, false);
    bbtnDepNo1 = rangePickerButton(Panel1, QStringLiteral("bbtnDepNo1"));
    bbtnDepNo2 = rangePickerButton(Panel1, QStringLiteral("bbtnDepNo2"));
    bbtnSbjNo1 = rangePickerButton(Panel1, QStringLiteral("bbtnSbjNo1"));
    bbtnSbjNo2 = rangePickerButton(Panel1, QStringLiteral("bbtnSbjNo2"));
    panelLayout()->addWidget(bbtnDepNo1, row + 1, 2);
    panelLayout()->addWidget(bbtnDepNo2, row + 1, 5);
    panelLayout()->addWidget(bbtnSbjNo1, row + 2, 2);
    panelLayout()->addWidget(bbtnSbjNo2, row + 2, 5);
    // The handlers copy the edit and button pointers, so each keeps its own pair after the loop
    // has moved on. Capturing structured bindings like this needs C++20.
    for (auto [edit, button] : {std::pair{edDepNo1, bbtnDepNo1}, std::pair{edDepNo2, bbtnDepNo2}}) {
        setExitCheck(edit, [this, edit, button] { departmentExit(edit, button); });
        connect(button, &QPushButton::clicked, this,
                [this, edit] { guarded([edit] { PickByField(edit, depart::kTable, true); }); });
    }
    for (auto [edit, button] : {std::pair{mkedSbjNo1, bbtnSbjNo1}, std::pair{mkedSbjNo2, bbtnSbjNo2}}) {
        setExitCheck(edit, [this, edit, button] { accountExit(edit, button); });
        connect(button, &QPushButton::clicked, this, [this, edit] { guarded([this, edit] { pickAccount(edit); }); });
    }
}

// A window that never called addRanges() has null edits and gets empty ranges. One test is enough,
// since addRanges() creates all six edits together.
AssetRanges TAssetReportBaseRDNFm::panelRanges() const
{
    if (!edFixNo1)
        return {};
    return {edFixNo1->text().trimmed(), edFixNo2->text().trimmed(), edDepNo1->text().trimmed(),
            edDepNo2->text().trimmed(), accountText(mkedSbjNo1),     accountText(mkedSbjNo2)};
}

void TAssetReportBaseRDNFm::setPanelRanges(const AssetRanges& r)
{
    if (!edFixNo1)
        return;
    edFixNo1->setText(r.assetFrom);
    edFixNo2->setText(r.assetTo);
    edDepNo1->setText(r.departmentFrom);
    edDepNo2->setText(r.departmentTo);
    setAccountText(mkedSbjNo1, r.accountFrom);
    setAccountText(mkedSbjNo2, r.accountTo);
}

// An empty department is accepted as an open end of the range. An unknown one opens the picker
// through the button while the panel is visible; once the panel is hidden no dialog may come up,
// so the edit is cleared instead.
void TAssetReportBaseRDNFm::departmentExit(QLineEdit* edit, QPushButton* button)
{
    const QString dep = edit->text().trimmed();
    if (dep.isEmpty())
        return;
    if (Query(DataDatabase().get(), depart::kTable).where(Cond::eq(depart::kDepNo, dep)).exists())
        return;
    if (Panel1->isVisible())
        button->click();
    else
        edit->clear();
}

// Same rule as departmentExit(), but the lookup takes the number from accountText() and not the
// masked text of the edit.
void TAssetReportBaseRDNFm::accountExit(QLineEdit* edit, QPushButton* button)
{
    const QString account = accountText(edit);
    if (account.isEmpty())
        return;
    if (Query(DataDatabase().get(), acsbj::kTable).where(Cond::eq(acsbj::kSbjNo, account)).exists())
        return;
    if (Panel1->isVisible())
        button->click();
    else
        edit->clear();
}

// Prefers the account picker hook when one is installed; a result without a value leaves the edit
// unchanged. The general field picker is used only when there is no hook, not after the hook
// returned nothing.
void TAssetReportBaseRDNFm::pickAccount(QLineEdit* edit)
{
    if (Pickers.pickAccount) {
        if (const std::optional<QString> a = Pickers.pickAccount(accountText(edit), false))
            setAccountText(edit, *a);
        return;
    }
    PickByField(edit, acsbj::kTable, true);
}

QLineEdit* TAssetReportBaseRDNFm::addMonthEdit(const QString& caption, int row, const QString& name)
{
    auto* e = new QLineEdit(Panel1);
    e->setObjectName(name);
    // The validator limits length and characters but not the range, so 0 and 99 can be typed;
    // monthOf() brings them into 1 to 12.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), e));
    e->setMaximumWidth(48);
    panelLayout()->addWidget(new QLabel(caption, Panel1), row, 0);
    auto* box = new QHBoxLayout();
    box->addWidget(e);
    box->addWidget(new QLabel(QStringLiteral("月"), Panel1));
    box->addStretch(1);
    panelLayout()->addLayout(box, row, 1);
    return e;
}

QCheckBox* TAssetReportBaseRDNFm::addCheck(const QString& name, const QString& caption, int row, int column)
{
    auto* c = new QCheckBox(caption, Panel1);
    c->setObjectName(name);
    panelLayout()->addWidget(c, row, column, 1, 2);
    return c;
}

// Text that is no number, the empty string included, gives `empty` unclamped. Otherwise 0 becomes
// 1, 7 stays 7 and 15 becomes 12.
int TAssetReportBaseRDNFm::monthOf(const QLineEdit* edit, int empty)
{
    bool ok = false;
    const int m = edit->text().trimmed().toInt(&ok);
    if (!ok)
        return empty;
    return std::clamp(m, 1, 12);
}

void TAssetReportBaseRDNFm::bbtnOKClick()
{
    Panel1->hide();
    storePanel();
    // Keeps the grid from following the table while build() fills it. The guard objects undo this
    // and the wait cursor in reverse order, also when build() throws; in that case the focus line
    // below is skipped.
    m_work->disableControls();
    struct Enable {
        Table* t;
        ~Enable() { t->enableControls(); }
    } enable{m_work.get()};
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct Cursor {
        ~Cursor() { QApplication::restoreOverrideCursor(); }
    } cursor;
    build();
    // This focus change does not carry the mouse reason, so eventFilter() does not take it for a
    // click on the grid.
    DBGrid1->setFocus();
}

void TAssetReportBaseRDNFm::bbtnCancelClick()
{
    restorePanel();
    Panel1->hide();
}

void TAssetReportBaseRDNFm::FindBtnExecute()
{
    if (!actionUsable(FindBtn, true))
        return;
    TFCustomBrowerBaseFrm::FindBtnExecute();
    // Restoring before showing drops edits that were never confirmed, so the panel opens with the
    // options of the last run.
    restorePanel();
    Panel1->show();
    if (QWidget* w = firstPanelEdit())
        w->setFocus();
}

void TAssetReportBaseRDNFm::PreviewBtnExecute()
{
    TFCustomBrowerBaseFrm::PreviewBtnExecute();
    // Nothing to show for an empty work table.
    if (!prepareReport())
        return;
    ShowReportPreview();
    DBGrid1->setFocus();
}

// Margins come in units of 1/96 inch and are turned into millimetres: 96 units give 25.4 mm, and
// 12 units give 3.175 mm. The header lines may hold names in brackets, which are filled from the
// report variables.
ReportLayout TAssetReportBaseRDNFm::assetLayout(bool landscape, double left, double right, double top, double bottom,
                                                const QStringList& lines)
{
    const auto mm = [](double units) { return units * 25.4 / 96.0; };
    ReportLayout l = ReportLayout::standard();
    l.landscape = landscape;
    l.marginLeft = mm(left);
    l.marginRight = mm(right);
    l.marginTop = mm(top);
    l.marginBottom = mm(bottom);
    // The condition lines in place of the standard one.
    l.header.removeLast();
    for (const QString& line : lines)
        l.header.append({line, 9, false, Qt::AlignLeft});
    return l;
}

void TAssetReportBaseRDNFm::setCommonVariables()
{
    setReportVariables();
    FrBaseRep->setVariable(QStringLiteral("Mydate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

void TAssetReportBaseRDNFm::showWork(const QList<WorkColumn>& columns)
{
    setWorkTable(m_work.get(), columns);
}

void TAssetReportBaseRDNFm::FormShow()
{
    TFCustomBrowerBaseFrm::FormShow();
    // Showing the window again is harmless here: Qt moves a filter that is already installed
    // instead of adding it twice.
    for (WorkGrid* g : findChildren<WorkGrid*>())
        g->installEventFilter(this);
    if (QWidget* w = firstPanelEdit())
        w->setFocus();
}

// Only a mouse click into a grid cancels the panel; focus set by code or by the Tab key leaves it
// open. The event is still passed on, so the click also does its normal work in the grid.
bool TAssetReportBaseRDNFm::eventFilter(QObject* watched, QEvent* event)
{
    // The panel goes when the user turns to the grid.
    if (event->type() == QEvent::FocusIn && qobject_cast<WorkGrid*>(watched) && panelShown() &&
        static_cast<QFocusEvent*>(event)->reason() == Qt::MouseFocusReason)
        bbtnCancelClick();
    return TFCustomBrowerBaseFrm::eventFilter(watched, event);
}

void TAssetReportBaseRDNFm::resizeEvent(QResizeEvent* e)
{
    TFCustomBrowerBaseFrm::resizeEvent(e);
    // Before the first build the grid has no table, and so no columns to fit.
    if (DBGrid1->workTable())
        FitDBGridLastColumn(DBGrid1, false);
}

} // namespace qw
