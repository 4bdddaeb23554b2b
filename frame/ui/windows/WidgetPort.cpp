#include "frame/ui/windows/WidgetPort.h"

#include "frame/rules/AppConstants.h"
#include "frame/ui/windows/QwApplication.h"
#include "frame/ui/windows/TAppGaugeFm.h"
#include "frame/ui/windows/TMultiAskMenu.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QWindow>

Q_LOGGING_CATEGORY(lcQwUi, "qw.ui", QtWarningMsg)

namespace qw {

namespace {
WidgetPort* g_current = nullptr;
}

TAppGaugeFm* AppGaugeFm() { return g_current ? g_current->gauge() : nullptr; }

WidgetPort::WidgetPort() { g_current = this; }

WidgetPort::~WidgetPort()
{
    if (g_current == this)
        g_current = nullptr;
    delete m_gauge;
}

int WidgetPort::showMultiAsk(const QString& text, int kind)
{
    qCInfo(lcQwUi).noquote() << "message" << kind << text;
    const int r = TMultiAskMenu::Execute(text, kind);
    qCInfo(lcQwUi).noquote() << "answer" << r;
    return r;
}

bool WidgetPort::systemMessage(const QString& text, bool yesNo)
{
    // One look for every message of the program: the shared box, with its
    // title, its icons and its Chinese buttons; a question defaults to no.
    qCInfo(lcQwUi).noquote() << "system message" << text;
    const int r = TMultiAskMenu::Execute(text, yesNo ? 3 : 2);
    qCInfo(lcQwUi).noquote() << "answer" << r;
    return yesNo ? r == 1 : true;
}

void WidgetPort::showError(const QString& text)
{
    qCInfo(lcQwUi).noquote() << "error" << text;
    const int r = TMultiAskMenu::Execute(text, 1);
    qCInfo(lcQwUi).noquote() << "answer" << r;
}

void WidgetPort::progressOpen(const QString& title, bool cancelAllowed)
{
    // The window the user works in owns the progress window, so the window
    // manager keeps it in front of that window; application-modal, so that
    // nothing behind it takes a click, a key or a close while the work goes
    // on. The focus comes back with the modal window's going (FocusReturn).
    QWidget* owner = QApplication::activeWindow();
    if (!owner || !owner->isVisible())
        owner = DialogOwner();
    delete m_gauge;
    m_gauge = new TAppGaugeFm();
    m_gauge->setWindowModality(Qt::ApplicationModal);
    if (owner) {
        // Not a child of the owner: the work may close the window it was
        // started from, and the progress window must stay.
        m_gauge->winId();
        if (QWindow* handle = m_gauge->windowHandle())
            handle->setTransientParent(owner->window()->windowHandle());
    }
    if (!title.isEmpty())
        m_gauge->SetTitle(title);
    m_gauge->SetCancelAllowed(cancelAllowed);
    m_gauge->show();
    m_gauge->raise();
    m_gauge->activateWindow();
    qCInfo(lcQwUi).noquote() << "progress" << title;
}

void WidgetPort::progressCancelAllowed(bool allowed)
{
    if (m_gauge)
        m_gauge->SetCancelAllowed(allowed);
}

void WidgetPort::progressLine(const QString& text)
{
    if (m_gauge)
        m_gauge->AddLine(text);
}

void WidgetPort::progressClose()
{
    if (!m_gauge)
        return;
    // Hidden first: its hiding gives the keys back to the control that had
    // them before it came up.
    m_gauge->hide();
    delete m_gauge;
    m_gauge = nullptr;
}

bool WidgetPort::progressCancelled() { return m_gauge && m_gauge->Cancelled; }

QString WidgetPort::chooseOpenFile(const QString& caption, const QString& folder, const QString& filter)
{
    return QFileDialog::getOpenFileName(DialogOwner(), caption, folder, filter);
}

QString WidgetPort::chooseSaveFile(const QString& caption, const QString& suggested, const QString& filter)
{
    return QFileDialog::getSaveFileName(DialogOwner(), caption, suggested, filter);
}

void WidgetPort::turnLoop() { QApplication::processEvents(); }

QString WidgetPort::askPassword(const QString& prompt)
{
    qCInfo(lcQwUi).noquote() << "password asked" << prompt;   // never what was typed
    bool ok = false;
    const QString text = QInputDialog::getText(DialogOwner(), ApplicationTitle, prompt,
                                               QLineEdit::Password, QString(), &ok);
    return ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
}

} // namespace qw
