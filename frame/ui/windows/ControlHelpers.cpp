#include "frame/ui/windows/ControlHelpers.h"

#include "frame/rules/AppErrors.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/WidgetPort.h"
#include "frame/ui/windows/WindowColors.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QEventLoop>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextEdit>
#include <QTimer>

namespace qw {

namespace {

void paintBase(QWidget* w, bool editable)
{
    QPalette p = w->palette();
    const QColor base = editable ? EnabledColor() : DisabledColor;
    p.setColor(QPalette::Active, QPalette::Base, base);
    p.setColor(QPalette::Inactive, QPalette::Base, base);
    p.setColor(QPalette::Disabled, QPalette::Base, base);
    w->setPalette(p);
}

// The window a control is worked in: its child window in the main window,
// else its own window.
const QWidget* workWindowOf(const QWidget* w)
{
    for (; w; w = w->parentWidget())
        if (w->isWindow() || qobject_cast<const QMdiSubWindow*>(w))
            return w;
    return nullptr;
}

// What a control's window shows of it: the form in its child window, else its window.
const QWidget* formOf(const QWidget* control)
{
    const QWidget* w = control;
    while (w && !w->isWindow() && !qobject_cast<const QMdiSubWindow*>(w->parentWidget()))
        w = w->parentWidget();
    return w ? w : control;
}

// The work windows where the keys moving leave nothing for now, once per holder.
QList<const QWidget*>& heldWindows()
{
    static QList<const QWidget*> held;
    return held;
}

} // namespace

NoLeaveCheck::NoLeaveCheck(const QWidget* control) { heldWindows().append(workWindowOf(control)); }
NoLeaveCheck::~NoLeaveCheck() { heldWindows().removeLast(); }

void ReturnKeysTo(QWidget* control)
{
    if (!control || !control->isEnabled() || !control->isVisible())
        return;
    NoLeaveCheck returning(control);
    control->setFocus(Qt::OtherFocusReason);
}

UsersMove::UsersMove(const QWidget* left, Qt::FocusReason reason) : m_left(left)
{
    m_clicked = reason == Qt::MouseFocusReason;
    // Where the keys go is known before the control left hears of it.
    if (m_clicked || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
        m_chosen = QApplication::focusWidget();
    if (m_chosen == left)
        m_chosen = nullptr;
}

void UsersMove::keep() const
{
    QWidget* chosen = m_chosen.data();
    const QWidget* now = QApplication::focusWidget();
    if (!chosen || !now || now == chosen || chosen->isAncestorOf(now) || chosen->focusPolicy() == Qt::NoFocus)
        return;
    if (workWindowOf(now) != workWindowOf(chosen) || (!m_clicked && now != m_left))
        return;
    ReturnKeysTo(chosen);
}

bool LeftForOwnWindow(const QWidget* control, Qt::FocusReason reason)
{
    if (control && heldWindows().contains(workWindowOf(control)))
        return false;
    if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason || reason == Qt::MenuBarFocusReason)
        return false;
    const QWidget* now = QApplication::focusWidget();
    if (!control || !now || now == control)
        return false;
    // The window is going (closed, or a dialog hidden): whatever takes the
    // keys now, the control was not left for it.
    if (!formOf(control)->isVisible())
        return false;
    // The keys went to the frame around the control (its child window, its
    // page) other than by Tab, which passes the frame from the last control
    // to the first: by a click on something that takes no keys, a tool
    // button, the title bar and its close box, a blank place. The child
    // window gives them straight back; the control keeps its typing,
    // unchecked, so that 取消 or 关闭 clicked there is a way out.
    if (now->isAncestorOf(control) && reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason)
        return false;
    return workWindowOf(now) == workWindowOf(control);
}

void ErrorFocus(QWidget* control, const QString& text, bool focus, bool beep, bool show)
{
    if (focus)
        ReturnKeysTo(control);
    if (beep)
        QApplication::beep();
    if (show)
        ShowMsg(text, 1);
    Abort();
}

void SetControlEditable(QWidget* control, bool editable)
{
    if (!control)
        return;
    if (auto* view = qobject_cast<QAbstractItemView*>(control)) {
        view->setEditTriggers(editable ? QAbstractItemView::AllEditTriggers : QAbstractItemView::NoEditTriggers);
        return;
    }
    if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control)
        || qobject_cast<QAbstractSpinBox*>(control) || qobject_cast<QTextEdit*>(control)
        || qobject_cast<QPlainTextEdit*>(control)) {
        control->setEnabled(editable);
        paintBase(control, control->isEnabled());
        return;
    }
    control->setEnabled(editable);
}

namespace {
// The locale's digits without its grouping.
QLocale withoutGrouping(QLocale locale)
{
    locale.setNumberOptions(locale.numberOptions() | QLocale::RejectGroupSeparator);
    return locale;
}
} // namespace

void SetIntegerEdit(QLineEdit* edit, int min, int max)
{
    auto* v = new QIntValidator(min, max, edit);
    v->setLocale(withoutGrouping(v->locale()));
    edit->setValidator(v);
}

int IntegerEditValue(const QLineEdit* edit, int def)
{
    const auto* v = qobject_cast<const QIntValidator*>(edit->validator());
    bool ok = false;
    const int n = withoutGrouping(v ? v->locale() : QLocale::c()).toInt(edit->text().trimmed(), &ok);
    return ok ? n : def;
}

bool InputMaskFilled(const QLineEdit* edit)
{
    const QString mask = edit->inputMask();
    if (mask.isEmpty())
        return false;
    const QString shown = edit->displayText();
    QChar blank = QLatin1Char(' ');
    const qsizetype semi = mask.lastIndexOf(QLatin1Char(';'));
    if (semi >= 0 && semi + 1 < mask.size())
        blank = mask.at(semi + 1);
    qsizetype n = shown.size();
    while (n > 0 && (shown.at(n - 1) == blank || shown.at(n - 1) == QLatin1Char(' ')))
        --n;
    return !shown.isEmpty() && n >= shown.size();
}

QString GetInplaceEditText(QAbstractItemView* grid)
{
    if (!grid)
        return QString();
    const auto edits = grid->viewport()->findChildren<QLineEdit*>();
    for (QLineEdit* e : edits)
        if (e->isVisible())
            return e->text();
    return QString();
}

void SetFormModal(QWidget* form, bool modal)
{
    if (!form)
        return;
    const QSize size = form->size();
    auto* sub = qobject_cast<QMdiSubWindow*>(form->parentWidget());
    if (modal) {
        if (sub) {
            sub->setWidget(nullptr);
            form->setParent(nullptr);
            sub->close();
        }
        form->setWindowFlags(Qt::Dialog);
        form->hide();
        form->resize(size);
        if (const QScreen* s = QGuiApplication::primaryScreen()) {
            const QRect r = s->availableGeometry();
            form->move(r.center() - QPoint(size.width() / 2, size.height() / 2));
        }
    } else if (!sub) {
        form->setWindowFlags(Qt::Widget);
        AddChildWindow(form);
        form->resize(size);
    }
}

QHBoxLayout* RightButtonRow(std::initializer_list<QWidget*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch();
    for (QWidget* b : buttons)
        row->addWidget(b);
    return row;
}

void RunWindowModal(QWidget* window, QEventLoop*& loopSlot)
{
    window->setWindowFlag(Qt::Dialog, true);
    window->setWindowModality(Qt::ApplicationModal);
    if (QScreen* s = QApplication::primaryScreen())
        window->move(s->availableGeometry().center() - window->rect().center());
    window->show();
    // Said once the window is painted and takes input (the start-up is timed to the company window).
    QTimer::singleShot(0, window, [window] {
        qCInfo(lcQwUi).noquote() << "window" << window->objectName() << window->windowTitle();
    });
    QEventLoop loop;
    loopSlot = &loop;
    loop.exec(QEventLoop::DialogExec);
    loopSlot = nullptr;
}

} // namespace qw
