#include "frame/windows/QwApplication.h"

#include "frame/ExceptionLog.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <vector>

namespace qw {

namespace {

// The focus goes back to the control that had it when a modal window came
// up, in its own window (a child window becomes the active one again). The
// control may be gone meanwhile (a grid's cell editor): then its nearest
// container that takes the focus gets it. Without this the main window hands
// the focus to the first window that will take it, the operation guide.
class FocusReturn : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow())
            return false;
        if (e->type() == QEvent::Show && w->isModal())
            remember(w);
        else if (e->type() == QEvent::Hide)
            giveBack(w);
        return false;
    }

private:
    struct Saved {
        QPointer<QWidget> dialog;
        std::vector<QPointer<QWidget>> chain;   // the focused control and its containers
    };

    void remember(QWidget* dialog)
    {
        for (const Saved& s : m_saved)
            if (s.dialog == dialog)
                return;
        QWidget* f = QApplication::focusWidget();
        if (!f || dialog->isAncestorOf(f) || f == dialog)
            return;
        Saved s{dialog, {}};
        for (QWidget* c = f; c; c = c->isWindow() ? nullptr : c->parentWidget())
            s.chain.emplace_back(c);
        m_saved.push_back(std::move(s));
    }

    void giveBack(QWidget* dialog)
    {
        auto it = std::find_if(m_saved.begin(), m_saved.end(), [dialog](const Saved& s) { return s.dialog == dialog; });
        if (it == m_saved.end())
            return;
        const Saved s = *it;
        m_saved.erase(it);
        QWidget* target = nullptr;
        for (const QPointer<QWidget>& c : s.chain)
            if (c && c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus) {
                target = c;
                break;
            }
        if (!target)
            return;
        for (QWidget* c = target->parentWidget(); c; c = c->parentWidget())
            if (auto* sub = qobject_cast<QMdiSubWindow*>(c)) {
                if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub)
                    area->setActiveSubWindow(sub);
                break;
            }
        target->setFocus(Qt::PopupFocusReason);
        // Once the modal window has gone, its window is asked to the front
        // unless another window of the program has come up meanwhile.
        QPointer<QWidget> window = target->window();
        QTimer::singleShot(0, window, [window] {
            if (window && !QApplication::activeModalWidget()
                && (!QApplication::activeWindow() || QApplication::activeWindow() == window))
                window->activateWindow();
        });
    }

    std::vector<Saved> m_saved;
};

} // namespace

QwApplication::QwApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    installEventFilter(new FocusReturn(this));
}

bool QwApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ExceptionHook(std::current_exception());
    }
    return false;
}

void UseWindowTextForDisabledText()
{
    QPalette p = QApplication::palette();
    const QColor text = p.color(QPalette::Active, QPalette::WindowText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, text);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, text);
    QApplication::setPalette(p);
}

} // namespace qw
