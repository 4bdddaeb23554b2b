/*
 * Runs the change-user dialog: a name, typed or picked from the user table, and a password that
 * CheckLogin must accept before the dialog closes. The name starts as the last user recorded for
 * this computer and is looked up when the focus moves on to the password. LoginDialog wraps the
 * dialog and calls SwitchUser only after it was accepted. Database work runs inside RunGuarded,
 * with result variables preset to the value wanted if the work fails.
 */
#include "frame/ui/TSelUserDFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/data/Database.h"
#include "frame/session/Globals.h"
#include "frame/session/Logon.h"
#include "frame/data/Query.h"
#include "frame/ui/TChgPassDFm.h"
#include "frame/data/TableAccess.h"
#include "frame/rules/TextLists.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/TPickDlgMFm.h"
#include "frame/ui/windows/QwApplication.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>

namespace qw {

TSelUserDFm::TSelUserDFm(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(CompanyName + QStringLiteral(" - 用户登录画面"));
    auto* grid = new QGridLayout(this);
    Image1 = new QLabel(this);
    Image1->setFixedSize(96, 96);
    Image1->setScaledContents(true);
    if (!CompanyPictureFile.isEmpty())
        Image1->setPixmap(QPixmap(CompanyPictureFile));
    grid->addWidget(Image1, 0, 0, 3, 1);
    grid->addWidget(new QLabel(QStringLiteral("用户名称"), this), 0, 1);
    User_NameEdit = new QLineEdit(this);
    grid->addWidget(User_NameEdit, 0, 2);
    BitBtn1 = new QPushButton(QStringLiteral("..."), this);
    // Buttons in a QDialog are auto-default and would take Enter once focused. It is switched off
    // here and on the other two buttons, so Enter keeps meaning "登录".
    BitBtn1->setAutoDefault(false);
    grid->addWidget(BitBtn1, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("用户密码"), this), 1, 1);
    PassEdit = new QLineEdit(this);
    PassEdit->setEchoMode(QLineEdit::Password);
    grid->addWidget(PassEdit, 1, 2);
    Label3 = new QLabel(QDir::toNativeSeparators(DataDatabase().dir()), this);
    grid->addWidget(Label3, 2, 1, 1, 3);
    BtnOK = new QPushButton(QStringLiteral("登录"), this);
    BtnCancel = new QPushButton(QStringLiteral("离开"), this);
    BitBtn2 = new QPushButton(QStringLiteral("改密码"), this);
    BtnOK->setDefault(true);
    BtnCancel->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    grid->addLayout(RightButtonRow({BtnOK, BtnCancel, BitBtn2}), 3, 0, 1, 4);
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { RunGuarded([this] { BitBtn1Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { ChangeUserPassword(User_NameEdit->text(), this); }); });
    User_NameEdit->installEventFilter(this);

    // The last user of this computer.
    QString last;
    // With no row for this computer, or a failed query, last stays empty and the cursor starts in
    // the name. With a name found, it starts in the password.
    RunGuarded([&] {
        last = Query(Database::open(DataRootDir), comp_id::kTable)
                   .select({comp_id::kUsername})
                   .where(Cond::eq(comp_id::kPcid, GetComputerNameText()))
                   .scalar()
                   .toString();
    });
    if (!last.isEmpty()) {
        User_NameEdit->setText(last);
        // The zero timer sets the focus once the event loop runs, after the constructor is done.
        // The edit is the timer's context, so nothing fires if the dialog is gone by then.
        QTimer::singleShot(0, PassEdit, [this] { PassEdit->setFocus(); });
    } else {
        QTimer::singleShot(0, User_NameEdit, [this] { User_NameEdit->setFocus(); });
    }
}

bool TSelUserDFm::eventFilter(QObject* watched, QEvent* e)
{
    // Leaving the name for another edit: an unknown name opens the picker.
    if (watched == User_NameEdit && e->type() == QEvent::FocusOut && QApplication::focusWidget() == PassEdit) {
        // Preset to true, so a lookup that fails does not open the picker. After the picker the
        // name is tested again: if it was cancelled on an unknown name, known is still false and
        // the focus returns to the name. Moving to a button such as "离开" skips all this, because
        // only a move to PassEdit is checked.
        bool known = true;
        RunGuarded([&] { known = UserExists(User_NameEdit->text()); });
        if (!known) {
            RunGuarded([this] { BitBtn1Click(); });
            RunGuarded([&] { known = UserExists(User_NameEdit->text()); });
            if (!known)
                QTimer::singleShot(0, User_NameEdit, [this] { User_NameEdit->setFocus(); });
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TSelUserDFm::BitBtn1Click()
{
    // A table of its own, so the display change below touches no other dataset. The typed name is
    // the picker's starting value, and cancelling leaves the edit as it was.
    Table users(SysDatabase().get(), vgpass::kTable);
    users.open();
    // The online mark is not shown.
    users.field(vgpass::kLogon).props().getText = [](const Field&) { return QString(); };
    PickRecord(&users, User_NameEdit->text(),
               QStringList{vgpass::kUserName, vgpass::kLogon, vgpass::kPcid, vgpass::kLogtime}.join(QLatin1Char(';')),
               QStringLiteral("用户名称;登录;登录机名;登录时间"), QStringLiteral("挑选登录名称"),
               QStringLiteral("登录名称"),
               [this](Table& row) { User_NameEdit->setText(row.field(vgpass::kUserName).asString()); },
               vgpass::kUserName, PickTarget(), 501, this);
}

void TSelUserDFm::BtnOKClick()
{
    // Starts as false, so a check that fails with an error keeps the dialog open just like a wrong
    // password.
    bool ok = false;
    RunGuarded([&] { ok = CheckLogin(User_NameEdit->text(), PassEdit->text(), true); });
    if (ok)
        accept();
}

void LoginDialog()
{
    // The old name is taken before the dialog runs, since SwitchUser needs both the user leaving
    // and the one arriving. Cancelling returns before anything is switched.
    const QString old = CurrentUserName;
    TSelUserDFm dlg(DialogOwner());
    if (dlg.exec() != QDialog::Accepted)
        return;
    SwitchUser(old, dlg.User_NameEdit->text());
}

} // namespace qw
