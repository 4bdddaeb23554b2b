/*
 * Maintains the users: a list, the fields of the current user, and the accounts a controlled user
 * may see. The UsersWindow controller holds both datasets and decides what can be edited; this
 * form follows its state through OnStateChanged and the current record through recordChanged. The
 * rights and the allowed accounts are edited in windows of their own, after which the matching
 * grid is reloaded.
 */
#include "frame/ui/TVgpassFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/data/DataSource.h"
#include "frame/ui/TAcsbjRFm.h"
#include "frame/ui/TSetRgtDFm.h"
#include "frame/session/UserRights.h"
#include "frame/ui/windows/DataControls.h"
#include "frame/ui/windows/TableGridView.h"

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace qw {

TVgpassFm::TVgpassFm(QWidget* parent) : TOTOMTFm(new UsersWindow, QStringLiteral("用户资料"), false, parent)
{
    // The online mark is not shown, in the list of what is stored nor in
    // what a save stored while that cannot be read back.
    const auto hideOnlineMark = [](Table* t) {
        // The list source may be without a table for a while, hence the test.
        if (t)
            t->field(vgpass::kLogon).props().getText = [](const Field&) { return QString(); };
    };
    hideOnlineMark(users()->MasterDataSet());
    m_usersDs = &users()->ListDS();
    // The display function sits on a table's field, so a table put in later comes without it and
    // has to be set up again.
    connect(m_usersDs, &DataSource::tableChanged, this, [this, hideOnlineMark] { hideOnlineMark(m_usersDs->table()); });
    m_allowedDs = new DataSource(this);
    m_allowedDs->setTable(users()->AllowedAccounts());

    DBGrid1 = new TableGridView(m_usersDs, {vgpass::kUserName, vgpass::kLogon, vgpass::kPcid},
                                {QStringLiteral("用户名称"), QStringLiteral("登录"), QStringLiteral("机号")}, this);
    m_layout->insertWidget(2, DBGrid1, 1);

    USER_NAME = addFieldEdit(QStringLiteral("用户名称"), vgpass::kUserName, true);
    // A plain edit instead of a field edit: the typed text goes to the controller and not straight
    // into a field. textEdited fires for typing only, so the setText in OnStateChanged is not sent
    // back as a new password.
    PASSWORD = new QLineEdit(formArea());
    PASSWORD->setEchoMode(QLineEdit::Password);
    PASSWORD->setMaxLength(12);
    static_cast<QFormLayout*>(formArea()->layout())->addRow(QStringLiteral("用户密码"), PASSWORD);
    connect(PASSWORD, &QLineEdit::textEdited, this, [this](const QString& t) { users()->SetPasswordText(t); });
    CTRLUSER = new QwDBCheckBox(QStringLiteral("管制用户"), formArea());
    CTRLUSER->valueChecked = QStringLiteral("1");
    CTRLUSER->valueUnchecked = QStringLiteral("0");
    addFieldControl(QString(), CTRLUSER, vgpass::kCtrluser);
    AUTOQUIT = new QwDBCheckBox(QStringLiteral("借贷分离"), formArea());
    addFieldControl(QString(), AUTOQUIT, vgpass::kAutoquit);

    DBGrid2 = new TableGridView(m_allowedDs, {acsbjr::kSbjNo, acsbjr::kSbjName},
                                {QStringLiteral("科目代号"), QStringLiteral("科目名称")}, this);
    m_layout->addWidget(DBGrid2, 1);

    SetRightAc = new QAction(QStringLiteral("权限"), this);
    SetRightAc->setToolTip(QStringLiteral("设定权限"));
    SetRightAc->setShortcut(QKeySequence(Qt::Key_F7));
    SetRightAc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    SetSbjAc = new QAction(QStringLiteral("科目"), this);
    SetSbjAc->setToolTip(QStringLiteral("管制用户可以看到的科目"));
    SetSbjAc->setShortcut(QKeySequence(Qt::Key_F9));
    SetSbjAc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(SetRightAc);
    addAction(SetSbjAc);
    ToolBar1->addSeparator();
    ToolBar1->addAction(SetRightAc);
    ToolBar1->addAction(SetSbjAc);
    connect(SetRightAc, &QAction::triggered, this, [this] { runAction([this] { SetRightAcExecute(); }); });
    connect(SetSbjAc, &QAction::triggered, this, [this] { runAction([this] { SetSbjAcExecute(); }); });
    // The rights and accounts actions depend on the current user, so they are checked again at
    // each change of record, not only at a change of state.
    connect(m_usersDs, &DataSource::recordChanged, this, [this] { updateActions(); });
    updateActions();
}

TVgpassFm::~TVgpassFm()
{
    // The list goes with the controller, after this window's members: its
    // handlers must not reach them then.
    m_usersDs->blockSignals(true);
}

UsersWindow* TVgpassFm::users() const { return static_cast<UsersWindow*>(controller()); }

void TVgpassFm::OnStateChanged(int state)
{
    TOTOMTFm::OnStateChanged(state);
    USER_NAME->setEditable(users()->UserNameEditable());
    // A save that did not go through keeps the new password typed: the
    // edit shows it is there.
    PASSWORD->setText(users()->PasswordText());
    PASSWORD->setEnabled(users()->PasswordEditable());
    // Both grids are locked while a user is being edited, so the list cannot move to another
    // record under the open fields.
    DBGrid1->setEnabled(state == StBrowse);
    DBGrid2->setEnabled(state == StBrowse);
    // The focus is set after the enabling above, because a disabled control cannot take it. A new
    // user starts at the name, an edit at the password.
    if (state == StNew)
        focusDataEdit(vgpass::kUserName);
    else if (state == StEdit)
        PASSWORD->setFocus();
    else if (state == StBrowse)
        DBGrid1->setFocus();
    updateActions();
}

void TVgpassFm::updateActions()
{
    SetRightAc->setEnabled(users()->RightsActionEnabled());
    SetSbjAc->setEnabled(users()->AccountsActionEnabled());
}

void TVgpassFm::SetRightAcExecute()
{
    // Tested again here, since the editor needs a current record to work on.
    if (!users()->RightsActionEnabled() || !users()->MasterDataSet()->hasRecord())
        return;
    OpenRightsEditor(users()->MasterDataSet(), this);
    // The editor is modal, so its changes are done by now and the grid can read them.
    DBGrid1->reload();
}

void TVgpassFm::SetSbjAcExecute()
{
    // Asks the controller again before opening; a refusal ends the command here.
    if (!users()->CanOpenAllowedAccounts())
        return;
    OpenAllowedAccounts(users()->AllowedAccounts(),
                        users()->MasterDataSet()->field(vgpass::kUserName).asString(), 0, this);
    // Shows the accounts as they stand after the dialog closed.
    DBGrid2->reload();
}

} // namespace qw
