/*
 * Builds the modal company and login window around a CompanyWindow controller, which holds the
 * lists, the rules and the modal result while the form only shows them. User actions go to the
 * controller, and its listsChanged and focusRequested signals come back as refreshLists and
 * applyFocus. Run shows the window and reports whether it ended with MrOk. RegisterCompanyWindows
 * fills the hooks through which other code opens these dialogs, and must run before any of those
 * hooks is called.
 */
#include "frame/ui/TSelCompFm.h"
#include "frame/shell/UiPort.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/rules/AppConstants.h"
#include "frame/shell/AppHooks.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/session/Company.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/shell/PickerHooks.h"
#include "frame/shell/SessionHooks.h"
#include "frame/ui/TAcsbjRFm.h"
#include "frame/ui/TACCPARFm.h"
#include "frame/ui/TBadOutFm.h"
#include "frame/ui/TChgPassDFm.h"
#include "frame/ui/TErrRepFm.h"
#include "frame/ui/TKBLockFm.h"
#include "frame/ui/TPreTaxFm.h"
#include "frame/ui/TSYSPARFm.h"
#include "frame/ui/TSelAcYrFm.h"
#include "frame/ui/TVGViewFm.h"
#include "frame/ui/TVgpassFm.h"
#include "frame/ui/TPassFM.h"
#include "frame/ui/TSelUserDFm.h"
#include "frame/data/TableAccess.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/CodeChoiceControls.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/QwApplication.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

TSelCompFm::TSelCompFm(QWidget* parent)
    : TOTOMTFm(new CompanyWindow, QStringLiteral("公司主档建档"), true, parent)
{
    setObjectName(QStringLiteral("SelCompFm"));
    // Shown modally, but only the login and "离开" end it: saving, cancelling
    // or deleting a company keeps the window open on the list.
    company()->Modal = false;
    addFieldEdit(QStringLiteral("公司代号"), company::kCmpNo, true);
    addFieldEdit(QStringLiteral("公司简称"), company::kCmpAb);
    addFieldEdit(QStringLiteral("开帐日期"), company::kBYear, true);
    // The creation date and the data folder are for display: alwaysReadOnly keeps them closed to
    // typing, even on a new company.
    addFieldEdit(QStringLiteral("建档日期"), company::kCreDa)->alwaysReadOnly = true;
    addFieldEdit(QStringLiteral("资料目录"), company::kDbDir)->alwaysReadOnly = true;
    UPDTYPE = new QwDBRadioGroup(QStringLiteral("盘点制度"),
                                 NumberedTexts({QStringLiteral("定期盘点制"), QStringLiteral("永续盘点制")}, 1), formArea());
    addFieldControl(QString(), UPDTYPE, company::kUpdtype);
    // With the regional switch on the Taiwan calendar is "other".
    CLDTYPE = new QwDBRadioGroup(QStringLiteral("纪年方式"),
                                 {{1, QStringLiteral("公元")},
                                  {0, MainlandMode ? QStringLiteral("其它") : QStringLiteral("台湾")}},
                                 formArea());
    addFieldControl(QString(), CLDTYPE, company::kCldtype);

    auto* panel = new QGroupBox(QStringLiteral("登录"), this);
    panel->setObjectName(QStringLiteral("Panel4"));
    auto* grid = new QGridLayout(panel);
    ComboBox1 = new QComboBox(panel);
    ComboBox2 = new QComboBox(panel);
    PassEdit = new QLineEdit(panel);
    PassEdit->setEchoMode(QLineEdit::Password);
    // The same limit of 12 as the password edit in TVgpassFm. Raise both together, or a longer
    // password set there could not be typed here.
    PassEdit->setMaxLength(12);
    BtnOK = new QPushButton(QStringLiteral("登录"), panel);
    BtnCancel = new QPushButton(QStringLiteral("离开"), panel);
    BtnOK->setDefault(true);
    grid->addWidget(new QLabel(QStringLiteral("公司"), panel), 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("用户"), panel), 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("密码"), panel), 1, 2);
    grid->addWidget(PassEdit, 1, 3);
    grid->addLayout(RightButtonRow({BtnOK, BtnCancel}), 2, 0, 1, 4);
    m_layout->addWidget(panel);
    VersionLabel = new QLabel(QStringLiteral("%1  版本 %2").arg(ApplicationTitle, ProgramVersion), this);
    VersionLabel->setAlignment(Qt::AlignCenter);
    m_layout->addWidget(VersionLabel);

    ToolButton10 = new QAction(QStringLiteral("授权"), this);
    ToolButton10->setToolTip(QStringLiteral("异动公司之密码"));
    ToolButton15 = new QAction(QStringLiteral("密码"), this);
    ToolButton15->setToolTip(QStringLiteral("修改使用者密码"));
    ToolBar1->addSeparator();
    ToolBar1->addAction(ToolButton10);
    ToolBar1->addAction(ToolButton15);
    FindAc->setVisible(false);
    PreviewAc->setVisible(false);

    connect(ToolButton10, &QAction::triggered, this, [this] { runAction([this] { ToolButton10Click(); }); });
    connect(ToolButton15, &QAction::triggered, this, [this] { runAction([this] { ToolButton15Click(); }); });
    connect(BtnOK, &QPushButton::clicked, this, [this] { runAction([this] { BtnOKClick(); }); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { BtnCancelClick(); });
    // activated fires only when the user picks an entry, so the setCurrentIndex in refreshLists
    // does not select a company a second time.
    connect(ComboBox1, &QComboBox::activated, this,
            [this](int i) { runAction([this, i] { company()->SelectCompany(i); }); });
    // currentIndexChanged fires for changes made by the program as well, so code that refills
    // ComboBox2 must block its signals, as refreshLists does.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this,
            [this] { company()->ChooseUser(ComboBox2->currentText()); });
    connect(company(), &CompanyWindow::listsChanged, this, [this] { refreshLists(); });
    connect(company(), &CompanyWindow::focusRequested, this, [this](int f) { applyFocus(f); });
    // The first fill is made by hand, because a listsChanged emitted before the connect above
    // reached nobody. It must stay last: updateEnables touches the combos, the buttons and both
    // tool actions, which have to exist by then.
    refreshLists();
}

// The cast holds because the constructor hands a CompanyWindow to the base class as the
// controller.
CompanyWindow* TSelCompFm::company() const { return static_cast<CompanyWindow*>(controller()); }

// A window can get more than one show event, so m_formShown lets the controller's FormShow run for
// the first one only. The call goes through Later instead of running inside the event. Focus
// starts as None, so if FormShow ends without giving a value, applyFocus leaves the focus where it
// is.
void TSelCompFm::showEvent(QShowEvent* e)
{
    TOTOMTFm::showEvent(e);
    if (m_formShown)
        return;
    m_formShown = true;
    Later(this, [this] {
        int focus = int(CompanyWindow::Focus::None);
        runAction([&] { focus = int(company()->FormShow()); });
        applyFocus(focus);
    });
}

void TSelCompFm::keyPressEvent(QKeyEvent* e)
{
    // Enter on the numeric pad carries KeypadModifier; masking it out lets that key count as
    // plain, while Ctrl+Enter or Shift+Esc still goes to the base class.
    const bool plain = (e->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (plain && controller()->State() == StBrowse) {
        QPushButton* button = nullptr;
        if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            button = BtnOK;
        else if (e->key() == Qt::Key_Escape)
            button = BtnCancel;
        // The key is used up even when its button is disabled. With the login panel off and
        // companies in the list, Esc does nothing here and does not reach the base class.
        if (button) {
            if (button->isEnabled())
                button->click();
            return;
        }
    }
    TOTOMTFm::keyPressEvent(e);
}

// The base class goes first, then the login controls are set again, since what the controller
// allows can change with the state.
void TSelCompFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    updateEnables();
}

// Refills both combos from the controller. The blocker on ComboBox2 matters: clear() would
// otherwise call ChooseUser with an empty name and addItems would call it with the first user,
// overwriting the controller's choice before UserIndex is read. An index of -1 leaves a combo
// without a selection.
void TSelCompFm::refreshLists()
{
    CompanyWindow* c = company();
    {
        const QSignalBlocker b1(ComboBox1);
        ComboBox1->clear();
        ComboBox1->addItems(c->CompanyList());
        ComboBox1->setCurrentIndex(c->CompanyIndex());
    }
    {
        const QSignalBlocker b2(ComboBox2);
        ComboBox2->clear();
        ComboBox2->addItems(c->UserList());
        ComboBox2->setCurrentIndex(c->UserIndex());
    }
    updateEnables();
}

void TSelCompFm::updateEnables()
{
    const bool login = company()->LoginPanelEnabled();
    ComboBox1->setEnabled(login);
    ComboBox2->setEnabled(login);
    PassEdit->setEnabled(login);
    BtnOK->setEnabled(login);
    // With no company there is nobody to log in, yet the user must be able to get out: with an
    // empty list and login false, "登录" is off and "离开" stays on. Esc follows the same rule,
    // because keyPressEvent tests this button.
    BtnCancel->setEnabled(login || company()->CompanyList().isEmpty());
    ToolButton10->setEnabled(company()->PasswordButtonsEnabled());
    ToolButton15->setEnabled(company()->PasswordButtonsEnabled());
}

// Takes an int because focusRequested carries one. None, and values without a case here, leave the
// focus alone.
void TSelCompFm::applyFocus(int focus)
{
    switch (CompanyWindow::Focus(focus)) {
    case CompanyWindow::Focus::UserList:
        ComboBox2->setFocus();
        break;
    case CompanyWindow::Focus::Password:
        PassEdit->setFocus();
        break;
    case CompanyWindow::Focus::CompanyNo:
        focusDataEdit(company::kCmpNo);
        break;
    case CompanyWindow::Focus::CompanyName:
        focusDataEdit(company::kCmpAb);
        break;
    default:
        break;
    }
}

void TSelCompFm::BtnOKClick()
{
    if (company()->Login(ComboBox2->currentText(), PassEdit->text()))
        return;   // the controller's OK closes the window
    // A refused login keeps the window open with the company and user still chosen. The password
    // is emptied and the controller names the control to correct.
    PassEdit->clear();
    applyFocus(int(company()->LoginFocus()));
}

// Leaves through the controller's modal result, as a successful login does, so Run sees MrCancel
// and returns false.
void TSelCompFm::BtnCancelClick()
{
    company()->SetModalResult(MrCancel);
}

void TSelCompFm::ToolButton10Click()
{
    // The new password is asked for only after the present one was accepted; a failed or cancelled
    // check ends the command.
    if (CheckAdminPassword())
        ChangeAdminPassword();
}

void TSelCompFm::ToolButton15Click()
{
    // Without a company the command does nothing, as there is no user whose password could be
    // changed.
    if (!company()->CompanyList().isEmpty())
        ChangeUserPassword(ComboBox2->currentText(), this);
}

bool TSelCompFm::Run()
{
    TSelCompFm fm;
    return fm.execModal() == MrOk;
}

// ---------------------------------------------------------------- registration

namespace {

// Shows the picker over an open table and returns the key field of the chosen row. A cancelled
// picker gives nullopt, which callers can tell from a chosen row whose key is empty. The text is
// copied out in the callback, so the result does not depend on the table afterwards.
std::optional<QString> pickFrom(Table& t, const QString& start, const QString& columns, const QString& captions,
                                const QString& title, const QString& keyCaption, const QString& keyField)
{
    QString picked;
    const bool ok = PickRecord(&t, start, columns, captions, title, keyCaption,
                               [&](Table& row) { picked = row.field(keyField).asString(); }, keyField, PickTarget(),
                               501, DialogOwner());
    if (!ok)
        return std::nullopt;
    return picked;
}

} // namespace

// Each assignment replaces what the hook held before, except for the two account pickers at the
// end. Command targets are factories that make a new window at each call, whereas command
// procedures run a function and hand back no window.
void RegisterCompanyWindows()
{
    ShowOpenCompanyDialog = [] { return TSelCompFm::Run(); };
    ShowLoginDialog = [] { LoginDialog(); };
    LogoffUser = [](const QString& user) { LogOffLeaving(user); };
    AdminPasswordUi.askPassword = [] { return TPassFM::Ask(DialogOwner()); };
    AdminPasswordUi.askNewPassword = [] { return TPassFM::AskNew(DialogOwner()); };
    Session.showStatusUser = [](const QString& user) {
        // There may be no main window, as when a user logs in at program start; the name is then
        // not shown by this hook.
        if (MainFrame* f = AppMainFrame())
            f->setStatusUser(user);
    };
    Pickers.pickRecord = [](const PickRequest& r) -> std::optional<QString> {
        // The table lives on the stack for this one request: pickFrom has returned the key as a
        // string before it is destroyed.
        Table t(r.database, r.table);
        t.open();
        return pickFrom(t, r.start, r.columns, r.captions, r.title, r.keyCaption, r.keyField);
    };
    // The commands of the company, users, settings and logs.
    RegisterCommandTarget(QStringLiteral("TSelAcYrFm"), [] { return new TSelAcYrFm; });
    RegisterCommandTarget(QStringLiteral("TVgpassFm"), [] { return new TVgpassFm; });
    RegisterCommandTarget(QStringLiteral("TVGViewFm"), [] { return new TVGViewFm; });
    RegisterCommandTarget(QStringLiteral("TBadOutFm"), [] { return new TBadOutFm; });
    RegisterCommandTarget(QStringLiteral("TErrRepFm"), [] { return new TErrRepFm(false); });
    RegisterCommandTarget(QStringLiteral("TSYSPARFm"), [] { return new TSYSPARFm; });
    RegisterCommandProcedure(QStringLiteral("TACCPARFm"), [] { ShowAccountingParams(DialogOwner()); });
    RegisterCommandProcedure(QStringLiteral("ShowKeyboardLock"), [] { ShowKeyboardLock(); });
    RegisterCommandProcedure(QStringLiteral("ClearStaleMarks"), [] { ClearStaleMarksCommand(); });
    RegisterCommandProcedure(QStringLiteral("ShowEstimatedTax"), [] { ShowEstimatedTax(); });
    // The chart in a list, until the chart window's account pickers are installed.
    if (!Pickers.pickAccount)
        Pickers.pickAccount = [](const QString& start, bool leafOnly) { return PickChartAccount(start, leafOnly); };
    // Tested apart from pickAccount, so a picker installed for one hook stays while the other gets
    // the list.
    if (!Pickers.pickAccountAs)
        Pickers.pickAccountAs = [](const QString& start, bool leafOnly, const QString& title) {
            return PickChartAccount(start, leafOnly, title);
        };
}

} // namespace qw
