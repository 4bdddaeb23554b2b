#include "frame/ui/windows/WidgetPort.h"

#include "frame/rules/AppConstants.h"
#include "frame/ui/windows/QwApplication.h"
#include "frame/ui/windows/TAppGaugeFm.h"
#include "frame/ui/windows/TMultiAskMenu.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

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
    m_activeBefore = QApplication::activeWindow();
    m_disabled.clear();
    m_focusBefore.clear();
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        if (w->isVisible() && w->isEnabled()) {
            // A disabled window forgets its focused control: kept here, or the
            // window would hand the keys to its first control (the guide).
            if (QWidget* f = w->focusWidget())
                m_focusBefore << f;
            w->setEnabled(false);
            m_disabled << w;
        }
    }
    if (!m_gauge)
        m_gauge = new TAppGaugeFm();
    if (!title.isEmpty())
        m_gauge->SetTitle(title);
    m_gauge->SetCancelAllowed(cancelAllowed);
    m_gauge->show();
    m_gauge->raise();
    qCInfo(lcQwUi).noquote() << "progress" << title;
}

void WidgetPort::progressLine(const QString& text)
{
    if (m_gauge)
        m_gauge->AddLine(text);
}

void WidgetPort::progressClose()
{
    delete m_gauge;
    m_gauge = nullptr;
    for (const QPointer<QWidget>& w : std::as_const(m_disabled))
        if (w)
            w->setEnabled(true);
    m_disabled.clear();
    // The control that had the keys in the window that was active gets them
    // back; else any control of a window that had them.
    QPointer<QWidget> giveTo;
    for (const QPointer<QWidget>& f : std::as_const(m_focusBefore))
        if (f && f->isVisible() && f->isEnabled()
            && (!giveTo || (m_activeBefore && f->window() == m_activeBefore)))
            giveTo = f;
    m_focusBefore.clear();
    if (giveTo)
        ReturnFocusTo(giveTo);
    else if (m_activeBefore)
        m_activeBefore->activateWindow();
    m_activeBefore = nullptr;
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

void WidgetPort::processEvents() { QApplication::processEvents(); }

QString WidgetPort::askPassword(const QString& prompt)
{
    qCInfo(lcQwUi).noquote() << "password asked" << prompt;   // never what was typed
    bool ok = false;
    const QString text = QInputDialog::getText(DialogOwner(), ApplicationTitle, prompt,
                                               QLineEdit::Password, QString(), &ok);
    return ok ? (text.isNull() ? QStringLiteral("") : text) : QString();
}

} // namespace qw
