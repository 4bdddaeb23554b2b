/*
 * Holds the user in a modal window until UnlockKeyboard() accepts the typed password. Escape,
 * Alt+F4, reject() and close events are each blocked separately, and m_unlocked opens the way out.
 */
#include "frame/ui/TKBLockFm.h"

#include "frame/session/Logon.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/QwApplication.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TKBLockFm::TKBLockFm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("键盘锁定"));
    auto* lay = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("输入密码解除键盘锁定(&P)"), this);
    Edit1 = new QLineEdit(this);
    Edit1->setEchoMode(QLineEdit::Password);
    label->setBuddy(Edit1);
    bbtnOK = new QPushButton(QStringLiteral("确定"), this);
    bbtnOK->setDefault(true);
    lay->addWidget(label);
    lay->addWidget(Edit1);
    lay->addWidget(bbtnOK, 0, Qt::AlignRight);
    connect(bbtnOK, &QPushButton::clicked, this, [this] { bbtnOKClick(); });
    // Pushes a blank cursor for the whole application; the destructor pops it, so the two calls
    // must stay paired.
    QApplication::setOverrideCursor(Qt::BlankCursor);
}

TKBLockFm::~TKBLockFm()
{
    QApplication::restoreOverrideCursor();
}

void TKBLockFm::bbtnOKClick()
{
    bool open = false;
    // If the check throws, open stays false and the window remains locked.
    RunGuarded([&] { open = UnlockKeyboard(Edit1->text()); });
    if (open) {
        // Set before accept(), so a close event arriving from here on is let through.
        m_unlocked = true;
        accept();
        return;
    }
    Edit1->setFocus();
    Edit1->selectAll();
}

void TKBLockFm::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_F4 && (e->modifiers() & Qt::AltModifier)) || e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void TKBLockFm::closeEvent(QCloseEvent* e)
{
    if (!m_unlocked)
        e->ignore();
    else
        QDialog::closeEvent(e);
}

void ShowKeyboardLock()
{
    // exec() runs an event loop in which the command can arrive again; the flag turns that second
    // call away.
    static bool locked = false;
    if (locked)
        return;
    locked = true;
    {
        // The inner block destroys the window, and so restores the cursor, before the flag is
        // cleared.
        TKBLockFm fm(DialogOwner());
        fm.exec();
    }
    locked = false;
}

} // namespace qw
