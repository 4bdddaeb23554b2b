#include "frame/ui/windows/MaskCaret.h"

#include "frame/rules/EditMasks.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace qw {

namespace {

// Focus reasons after which Qt puts the caret at the first place itself, and
// the click, which the release of the button places.
bool qtPlacesCaret(Qt::FocusReason r)
{
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::ShortcutFocusReason
        || r == Qt::MouseFocusReason;
}

class MaskCaretForTyping : public QObject {
protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (m_delivering)
            return false;
        const bool click = e->type() == QEvent::MouseButtonRelease
                           && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
        const bool keys = e->type() == QEvent::FocusIn && !qtPlacesCaret(static_cast<QFocusEvent*>(e)->reason());
        if (!click && !keys)
            return false;
        auto* edit = qobject_cast<QLineEdit*>(o);
        // On a click, not whether it has the keys yet: under a window manager
        // they may come with the activation of the window, after the click.
        if (!edit || edit->inputMask().isEmpty() || edit->isReadOnly()
            || edit->property(kEditMaskProperty).toString().isEmpty())
            return false;
        // The edit takes the event first: a click into text chosen before
        // ends the choice only there, and a data edit may show its field anew.
        m_delivering = true;
        QCoreApplication::sendEvent(edit, e);
        m_delivering = false;
        // Where the pointer was, not where Qt put the caret: that follows
        // where the caret stood before (a click on a "/" goes back before it
        // or on after it), and stays put in text chosen before.
        placeCaret(edit, click ? edit->cursorPositionAt(static_cast<QMouseEvent*>(e)->position().toPoint())
                               : edit->cursorPosition());
        return true;
    }

private:
    static void placeCaret(QLineEdit* edit, int at)
    {
        // What was chosen by dragging, by a double click or by the program
        // stays chosen: typing replaces it.
        if (edit->hasSelectedText())
            return;
        const QString mask = edit->property(kEditMaskProperty).toString();
        const int caret = int(MaskTypingPlace(mask, edit->displayText(), at));
        if (caret != edit->cursorPosition())
            edit->setCursorPosition(caret);
    }

    bool m_delivering = false;
};

} // namespace

void PlaceMaskCaretForTyping(QApplication* app)
{
    if (!app)
        return;
    auto* filter = new MaskCaretForTyping;
    filter->setParent(app);
    app->installEventFilter(filter);
}

} // namespace qw
