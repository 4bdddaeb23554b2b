/*
 * Builds a modal password dialog in one of two layouts, chosen by the mode given to the
 * constructor: one masked edit, or two for a new password. The static functions run the dialog on
 * the stack and hand back the typed text only when it was accepted.
 */
#include "frame/ui/TPassFM.h"

#include "frame/ui/windows/ControlHelpers.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

namespace {
// Masks the typing and stops it at 12 characters, so a 13th key press adds nothing.
QLineEdit* passwordEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setEchoMode(QLineEdit::Password);
    e->setMaxLength(12);
    return e;
}
} // namespace

TPassFM::TPassFM(Mode mode, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("授权密码"));
    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    BtnOK = new QPushButton(QStringLiteral("确定"), this);
    BtnCancel = new QPushButton(QStringLiteral("取消"), this);
    if (mode == AskPassword) {
        Edit1 = passwordEdit(this);
        form->addRow(QStringLiteral("请输入授权密码："), Edit1);
        BtnOK->setDefault(true);
        Edit1->setFocus();
    } else {
        Edit2 = passwordEdit(this);
        Edit3 = passwordEdit(this);
        form->addRow(QStringLiteral("新 密 码："), Edit2);
        form->addRow(QStringLiteral("确认密码："), Edit3);
        // Enter in the first edit moves on; in the second it confirms.
        BtnOK->setAutoDefault(false);
        // Buttons in a QDialog are auto-default, so otherwise Enter in Edit2 could also click one
        // and close the dialog.
        BtnCancel->setAutoDefault(false);
        connect(Edit2, &QLineEdit::returnPressed, Edit3, [this] { Edit3->setFocus(); });
        connect(Edit3, &QLineEdit::returnPressed, BtnOK, &QPushButton::click);
        Edit2->setFocus();
    }
    outer->addLayout(RightButtonRow({BtnOK, BtnCancel}));
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// An accepted empty edit gives an empty string, which differs from the nullopt of a cancel.
std::optional<QString> TPassFM::Ask(QWidget* parent)
{
    TPassFM dlg(AskPassword, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Edit1->text();
}

// Both entries come back as typed; they are not compared here.
std::optional<std::pair<QString, QString>> TPassFM::AskNew(QWidget* parent)
{
    TPassFM dlg(NewPassword, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return std::make_pair(dlg.Edit2->text(), dlg.Edit3->text());
}

} // namespace qw
