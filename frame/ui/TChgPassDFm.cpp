#include "frame/ui/TChgPassDFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/session/Logon.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ControlHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TChgPassDFm::TChgPassDFm(const QString& user, QWidget* parent) : QDialog(parent), m_user(user)
{
    setWindowTitle(QStringLiteral("更改密码 -- ") + user);
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);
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
    bool changed = false;
    bool gone = false;
    const bool ran = RunGuarded([&] {
        changed = ChangeUserPasswordTexts(m_user, Edit1->text(), Edit2->text(), Edit3->text());
        gone = !changed;
    });
    if (changed) {
        accept();
        return;
    }
    if (ran && gone) {
        reject();
        return;
    }
    // Refused: back to the edit the message is about.
    if (!PasswordMatches(m_user, Edit1->text())) {
        Edit1->setFocus();
    } else {
        Edit2->setFocus();
        Edit2->selectAll();
    }
}

bool ChangeUserPassword(const QString& user, QWidget* parent)
{
    if (!UserExists(user))
        ShowMsg(QStringLiteral("用户名称错误  "), 1);
    TChgPassDFm dlg(user, parent);
    return dlg.exec() == QDialog::Accepted;
}

} // namespace qw
