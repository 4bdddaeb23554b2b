#include "reports/general/ui/TLedgerBaseRDNFm.h"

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
#include "frame/ui/windows/GridHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"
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
#include <QSpinBox>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

namespace {

QDateEdit* makeDateEdit(QWidget* parent, const char* name)
{
    auto* d = new QDateEdit(parent);
    d->setObjectName(QString::fromLatin1(name));
    d->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    d->setCalendarPopup(true);
    return d;
}

} // namespace

TLedgerBaseRDNFm::TLedgerBaseRDNFm(QWidget* parent) : TFCustomBrowerBaseFrm(parent)
{
    // A report has nothing to add, change, save or delete.
    for (QAction* a : {Addbtn, Modibtn, SaveBtn, Cancelbtn, DeleteBtn, ReflBtn, FirstBtn, priorBtn, NextBtn, LastBtn,
                       PrintSetBtn})
        a->setVisible(false);

    Label2 = new QLabel(TopPanel);
    Label2->setObjectName(QStringLiteral("Label2"));
    conditionLayout()->addWidget(Label2);
    conditionLayout()->addStretch(1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    auto* outer = new QVBoxLayout(Panel1);
    m_panelLayout = new QGridLayout();
    outer->addLayout(m_panelLayout);
    lbPeriod = new QLabel(QStringLiteral("日期期间"), Panel1);
    lbPeriod->setObjectName(QStringLiteral("lbPeriod"));
    m_panelLayout->addWidget(lbPeriod, 0, 0);
    DTPicker1 = makeDateEdit(Panel1, "DTPicker1");
    m_panelLayout->addWidget(DTPicker1, 0, 1);
    lbPeriodTo = new QLabel(QStringLiteral("至"), Panel1);
    lbPeriodTo->setObjectName(QStringLiteral("lbPeriodTo"));
    m_panelLayout->addWidget(lbPeriodTo, 0, 2);
    DTPicker2 = makeDateEdit(Panel1, "DTPicker2");
    m_panelLayout->addWidget(DTPicker2, 0, 3);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    bbtnOK = new QPushButton(QStringLiteral("确定"), Panel1);
    bbtnOK->setObjectName(QStringLiteral("bbtnOK"));
    bbtnOK->setDefault(true);
    bbtnCancel = new QPushButton(QStringLiteral("取消"), Panel1);
    bbtnCancel->setObjectName(QStringLiteral("bbtnCancel"));
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    outer->addLayout(buttons);
    body()->insertWidget(0, Panel1);
    connect(bbtnOK, &QPushButton::clicked, this, [this] { guarded([this] { bbtnOKClick(); }); });
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { guarded([this] { bbtnCancelClick(); }); });
    setDefaultPeriod();
}

int TLedgerBaseRDNFm::nextPanelRow() const { return m_panelLayout->rowCount(); }

void TLedgerBaseRDNFm::setDefaultPeriod()
{
    const LedgerPeriod period = DefaultLedgerPeriod(QDate::currentDate());
    DTPicker1->setDate(period.begin);
    DTPicker2->setDate(period.end);
}

ReportLayout TLedgerBaseRDNFm::ledgerLayout(bool landscape, const LayoutMargins& margins, const QStringList& extraLines)
{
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
    // An empty masked edit still shows the point of the mask.
    QString text = edit->text();
    if (text.remove(QLatin1Char('.')).trimmed().isEmpty())
        return {};
    return AccountNoFromText(edit->text());
}

void TLedgerBaseRDNFm::setAccount(QLineEdit* edit, const QString& account)
{
    // The mask shows the point after the main account.
    const QString a = account.trimmed();
    edit->setText(a.size() > kMainAccountLength ? a.left(kMainAccountLength) + QLatin1Char('.') + a.mid(kMainAccountLength) : a);
}

void TLedgerBaseRDNFm::addAccountRange(int row)
{
    const auto edit = [this](const QString& name, QPushButton*& button, const QString& buttonName) {
        auto* e = new QLineEdit(Panel1);
        e->setObjectName(name);
        SetAccountEditMask(*e, false);
        button = new QPushButton(QStringLiteral("..."), Panel1);
        button->setObjectName(buttonName);
        button->setFixedWidth(28);
        button->setFocusPolicy(Qt::NoFocus);
        return e;
    };
    mkedSbjNo1 = edit(QStringLiteral("mkedSbjNo1"), bbtnSbjNo, QStringLiteral("bbtnSbjNo"));
    mkedSbjNo2 = edit(QStringLiteral("mkedSbjNo2"), bbtnSbjNo1, QStringLiteral("bbtnSbjNo1"));
    m_panelLayout->addWidget(new QLabel(QStringLiteral("科目代码"), Panel1), row, 0);
    auto* range = new QHBoxLayout();
    range->addWidget(mkedSbjNo1);
    range->addWidget(bbtnSbjNo);
    range->addWidget(new QLabel(QStringLiteral("至"), Panel1));
    range->addWidget(mkedSbjNo2);
    range->addWidget(bbtnSbjNo1);
    m_panelLayout->addLayout(range, row, 1, 1, 3);
}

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
    DBGrid2 = new WorkGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->hide();
}

TLedgerBaseRDNFm::LayoutColumns TLedgerBaseRDNFm::columnsOf(const WorkTableLayout& layout, const QString& foreignTemplate)
{
    const QList<WorkColumn> foreign = ShownWorkColumns(layout, true);
    return {ShownWorkColumns(layout), foreign, foreign, foreignTemplate};
}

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
    for (WorkGrid* grid : findChildren<WorkGrid*>())
        grid->setWorkTable(nullptr);
    FrBaseRep->setTable(nullptr);
}

void TLedgerBaseRDNFm::wireAccountPicker(QLineEdit* edit, QPushButton* button, QWidget* after)
{
    setExitCheck(edit, [this, edit, button] { accountExit(edit, button); });
    connect(button, &QPushButton::clicked, this, [this, edit, after] { guarded([&] { pickAccount(edit, after); }); });
}

void TLedgerBaseRDNFm::accountExit(QLineEdit* edit, QPushButton* button)
{
    const QString text = accountOf(edit);
    if (text.isEmpty())
        return;
    // The nearest account at or after the text.
    const QVariant found = Query(DataDatabase().get(), QStringLiteral("ACSBJ"))
                               .select({QStringLiteral("SBJ_NO")})
                               .where(Cond::ge(QStringLiteral("SBJ_NO"), text))
                               .orderBy(QStringLiteral("SBJ_NO"))
                               .limit(1)
                               .scalar();
    if (found.toString().trimmed() == text) {
        setAccount(edit, found.toString());
        return;
    }
    if (Panel1->isVisible())
        button->click();
    else
        edit->clear();
}

void TLedgerBaseRDNFm::productExit(QLineEdit* edit, QWidget* after)
{
    const QString no = edit->text().trimmed();
    if (no.isEmpty() || !panelShown())
        return;
    if (!Query(DataDatabase().get(), QStringLiteral("ACPRD")).where(Cond::eq(QStringLiteral("PRD_NO"), no)).exists())
        pickProduct(edit, after);
}

void TLedgerBaseRDNFm::pickProduct(QLineEdit* edit, QWidget* after)
{
    guarded([&] {
        const bool chosen = PickByField(edit, QStringLiteral("ACPRD"), true, [edit](Table& t) {
            edit->setText(t.field(QStringLiteral("PRD_NO")).asString().trimmed());
        });
        if (chosen)
            after->setFocus();
        else if (panelShown())
            edit->setFocus();
    });
}

void TLedgerBaseRDNFm::pickAccount(QLineEdit* edit, QWidget* after)
{
    bool chosen = false;
    if (Pickers.pickAccount) {
        const std::optional<QString> a = Pickers.pickAccount(accountOf(edit), false);
        if (a) {
            setAccount(edit, *a);
            chosen = true;
        }
    } else {
        chosen = PickByField(edit, QStringLiteral("ACSBJ"), true);
    }
    if (chosen && after)
        after->setFocus();
}

QSpinBox* TLedgerBaseRDNFm::addLevelBox(int row, int column)
{
    m_panelLayout->addWidget(new QLabel(QStringLiteral("科目级别"), Panel1), row, column);
    auto* s = new QSpinBox(Panel1);
    s->setObjectName(QStringLiteral("Sped"));
    s->setRange(1, 7);
    s->setValue(DefaultAccountLevel());
    m_panelLayout->addWidget(s, row, column + 1);
    return s;
}

QCheckBox* TLedgerBaseRDNFm::addCheck(const QString& name, const QString& caption, int row, int column)
{
    auto* c = new QCheckBox(caption, Panel1);
    c->setObjectName(name);
    m_panelLayout->addWidget(c, row, column);
    return c;
}

bool TLedgerBaseRDNFm::panelShown() const { return !Panel1->isHidden(); }

void TLedgerBaseRDNFm::checkPanel() { CheckLedgerPeriod(DTPicker1->date(), DTPicker2->date()); }

void TLedgerBaseRDNFm::bbtnOKClick()
{
    // Bad input leaves the panel open for correction.
    checkPanel();
    Panel1->hide();
    storePanel();
    const QList<Table*> tables = builtTables();
    for (Table* t : tables)
        t->disableControls();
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
    for (WorkGrid* g : findChildren<WorkGrid*>())
        g->installEventFilter(this);
}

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
    DTPicker1->setDate(DTPicker2->date());
    lbPeriodTo->hide();
    DTPicker2->hide();
}

void TLedgerBaseRDNFm::previewRows(Table* rows, WorkGrid* grid, const std::function<void()>& prepare)
{
    if (!rows->isOpen() || rows->recordCount() == 0) {
        ShowInfo(QStringLiteral("无任何资料可供列印!"));
        return;
    }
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
    addAction(a);
    toolBar()->insertAction(OutBtnAc, a);
    connect(a, &QAction::triggered, this, [this, run] { guarded(run); });
    return a;
}

void TLedgerBaseRDNFm::openVoucherOfRow(WorkGrid* grid, Table* rows)
{
    if (!rows || !rows->isOpen() || rows->recordCount() == 0)
        return;
    if (!moveToGridRow(grid))
        return;
    const QString voucher = rows->field(QStringLiteral("JRN_NOBak")).asString().trimmed();
    if (voucher.isEmpty() || rows->field(QStringLiteral("FLAG")).asString().trimmed() == QLatin1String("TOT"))
        return;
    if (!VoucherEntryAvailable()) {
        ShowMsg(NotAvailableText(QStringLiteral("凭证建档作业")), 2);
        return;
    }
    OpenVoucherByNumber(voucher);
}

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
