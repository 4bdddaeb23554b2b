/*
 * Asks for the old password and twice for the new one, leaving the check and the storing to a
 * PasswordChange. BtnOKClick hands over the three texts, then goes by LastResult to close the
 * dialog or put the focus where the user should continue. ChangeUserPassword reports true only
 * when the dialog was accepted, which happens only for the result Changed.
 */
#include "frame/ui/TChgPassDFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ControlHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TChgPassDFm::TChgPassDFm(const QString& user, QWidget* parent) : QDialog(parent), m_user(user), m_change(user)
{
    setWindowTitle(QStringLiteral("更改密码 -- ") + user);
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    // The edits are created before the buttons, which also gives the tab order.
    for (QLineEdit** e : {&Edit1, &Edit2, &Edit3}) {
        *e = new QLineEdit(this);
        (*e)->setEchoMode(QLineEdit::Password);
    }
    form->addRow(QStringLiteral("旧 密 码"), Edit1);
    form->addRow(QStringLiteral("新 密 码"), Edit2);
    form->addRow(QStringLiteral("确认密码"), Edit3);
    BtnOK = new QPushButton(QStringLiteral("确认"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    BtnOK->setDefault(true);
    outer->addLayout(RightButtonRow({BtnOK, BtnCancel}));
    connect(BtnOK, &QPushButton::clicked, this, [this] { BtnOKClick(); });
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TChgPassDFm::BtnOKClick()
{
    RunGuarded([&] { m_change.Confirm(Edit1->text(), Edit2->text(), Edit3->text()); });
    switch (m_change.LastResult()) {
    case PasswordChange::Result::Changed:
        accept();
        return;
    case PasswordChange::Result::UserGone:
        // Closes as if cancelled, since another try cannot help, and the caller gets false.
        reject();
        return;
    case PasswordChange::Result::OldWrong:
        // Back to the edit the message is about.
        Edit1->setFocus();
        return;
    case PasswordChange::Result::NotConfirmed:
        Edit2->setFocus();
        // Selected so that the next typing replaces the rejected text.
        Edit2->selectAll();
        return;
    case PasswordChange::Result::NotStored:
        // The server failed it: what was typed stays for the next 确认,
        // nothing is asked of the server now.
        BtnOK->setFocus();
        return;
    }
}

bool ChangeUserPassword(const QString& user, QWidget* parent)
{
    // ShowMsg does not return for kind 1, so no dialog is built for an unknown user.
    if (!UserExists(user))
        ShowMsg(QStringLiteral("用户名称错误  "), 1);
    TChgPassDFm dlg(user, parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace qw
