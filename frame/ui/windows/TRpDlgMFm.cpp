/*
 * Runs a dialog whose line edits are checked as the focus leaves them. Showing it wires the edits:
 * wrapEdits gives those with a check a numbered slot, the event filter turns a loss of focus into
 * runExit, and the slot number picks the handler. m_exitFailed carries a refusal from that focus
 * change to the OK click that may follow it, while m_inExit keeps checks from nesting. OK goes
 * through bbtnOKClick under RunGuarded and accepts only if that succeeds with the dialog still
 * open.
 */
#include "frame/ui/windows/TRpDlgMFm.h"

#include "frame/rules/DbcsText.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/MainFrame.h"
#include "frame/ui/windows/NumberTyping.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace qw {

namespace {
const char* kSlotProperty = "qwExitSlot";
}

TRpDlgMFm::TRpDlgMFm(QWidget* parent) : QDialog(parent)
{
    auto* layout = new QVBoxLayout(this);
    m_form = new QWidget(this);
    layout->addWidget(m_form, 1);
    Panel1 = new QWidget(this);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch(1);
    bbtnOK = new QPushButton(QStringLiteral("确定"), Panel1);
    bbtnCancel = new QPushButton(QStringLiteral("离开"), Panel1);
    // Enter on a button presses it; Enter elsewhere moves on (keyPressEvent).
    bbtnOK->setAutoDefault(true);
    bbtnOK->setDefault(false);
    bbtnCancel->setAutoDefault(true);
    buttons->addWidget(bbtnOK);
    buttons->addWidget(bbtnCancel);
    layout->addWidget(Panel1);
    connect(bbtnOK, &QPushButton::clicked, this, [this] {
        // A check that just refused the edit being left stops the OK too.
        if (m_exitFailed)
            return;
        // An override of bbtnOKClick may close the dialog itself; the visibility and result tests
        // then keep accept() from running on top of that.
        if (RunGuarded([this] { bbtnOKClick(); }) && isVisible() && result() == 0 && !StayOpen)
            accept();
    });
    connect(bbtnCancel, &QPushButton::clicked, this, [this] { bbtnCancelClick(); });
    // Ctrl+Q leaves (so does Ctrl+F4, keyPressEvent). As an action of the
    // dialog's own, the main window gives up its Ctrl+Q (退出系统) while the
    // dialog is its active child window; a key press would reach the main
    // window's action first.
    auto* leave = new QAction(this);
    leave->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    leave->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(leave, &QAction::triggered, this, &QDialog::reject);
    addAction(leave);
}

// Takes effect at the next show, when wrapEdits hands out the slots. A second check for the same
// edit replaces the first.
void TRpDlgMFm::setExitCheck(QLineEdit* edit, std::function<void(QLineEdit*)> check)
{
    m_checks.insert(edit, std::move(check));
}

QString TRpDlgMFm::exitSlotOf(const QLineEdit* edit)
{
    return edit ? edit->property(kSlotProperty).toString() : QString();
}

void TRpDlgMFm::showEvent(QShowEvent* e)
{
    // A dialog shown again would otherwise keep its last result, and the OK handler's result() ==
    // 0 test would never let it close.
    setResult(0);
    wrapEdits();
    QDialog::showEvent(e);
}

bool TRpDlgMFm::event(QEvent* e)
{
    // An activated dialog counts as the main window's active child.
    if (e->type() == QEvent::WindowActivate && isWindow())
        ActiveChildForm = this;
    return QDialog::event(e);
}

void TRpDlgMFm::wrapEdits()
{
    m_exitHandlers.clear();
    int n = 0;
    for (QLineEdit* edit : findChildren<QLineEdit*>()) {
        // Edits inside other widgets (a spin box, a combo box) are theirs.
        if (qobject_cast<QLineEdit*>(edit->parentWidget()) || !edit->parentWidget()
            || edit->parentWidget()->inherits("QAbstractSpinBox") || edit->parentWidget()->inherits("QComboBox"))
            continue;
        // Without this, a second show would connect textEdited twice and one full edit could
        // advance the focus two steps. It drops all connections from the edit to this dialog, a
        // descendant's included.
        edit->disconnect(this);
        connect(edit, &QLineEdit::textEdited, this, [this, edit] {
            m_exitFailed = false;
            autoAdvance(edit);
        });
        edit->setInputMethodHints(Qt::ImhNone);
        edit->removeEventFilter(this);
        edit->installEventFilter(this);
        const auto it = m_checks.constFind(edit);
        if (it == m_checks.constEnd()) {
            edit->setProperty(kSlotProperty, QVariant());
            continue;
        }
        m_exitHandlers.push_back(it.value());
        // The number is the handler's place plus one: the third check gets "NewExit003", which
        // runExit reads back as 3 and finds at index 2.
        edit->setProperty(kSlotProperty, QStringLiteral("NewExit%1").arg(++n, 3, 10, QLatin1Char('0')));
    }
}

void TRpDlgMFm::runExit(QLineEdit* edit)
{
    if (m_inExit)
        return;
    // Leaving through "离开": the edit is cleared, its check skipped.
    if (QApplication::focusWidget() == bbtnCancel) {
        // clear() does not emit textEdited, so it neither resets m_exitFailed nor starts
        // autoAdvance.
        edit->clear();
        return;
    }
    const QString slot = exitSlotOf(edit);
    if (!slot.startsWith(QLatin1String("NewExit")))
        return;
    bool ok = false;
    const int n = slot.mid(7, 3).toInt(&ok);
    if (!ok || n <= 0 || n > int(m_exitHandlers.size()))
        return;
    m_inExit = true;
    // A copy, so the running check survives if wrapEdits rebuilds m_exitHandlers meanwhile.
    const auto handler = m_exitHandlers[size_t(n - 1)];
    // A check refuses by throwing; the destructor still lowers the flag, or no later check would
    // run.
    struct Reset {
        bool& f;
        ~Reset() { f = false; }
    } reset{m_inExit};
    handler(edit);
}

void TRpDlgMFm::autoAdvance(QLineEdit* edit)
{
    // Only typing at the end of the text advances; a correction in the middle leaves the focus
    // where it is.
    if (!edit->isModified() || edit->cursorPosition() != edit->text().size())
        return;
    const KeysHandedOn handing;
    if (!edit->inputMask().isEmpty()) {
        if (edit->cursorPosition() >= edit->displayText().size() && InputMaskFilled(edit))
            focusNextChild();
        return;
    }
    const int full = DbcsMaxLength(edit);
    // With a limit of 8, a width of 7 stays and 8 moves on; a limit of 0 never advances.
    if (full > 0 && DbcsWidth(edit->text()) >= full)
        focusNextChild();
}

bool TRpDlgMFm::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const auto reason = static_cast<QFocusEvent*>(e)->reason();
        if (edit && LeftForOwnWindow(edit, reason) && !m_inExit) {
            QPointer<QLineEdit> guard(edit);
            {
                NoLeaveCheck checking(edit);
                m_exitFailed = !RunGuarded([this, edit] { runExit(edit); });
            }
            // Waits for the event loop because the focus change is still under way here. The guard
            // covers an edit destroyed by its own check or before the timer fires.
            if (m_exitFailed && guard)
                QTimer::singleShot(0, guard, [guard] { ReturnKeysTo(guard); });
        }
    }
    return QDialog::eventFilter(watched, e);
}

void TRpDlgMFm::bbtnOKClick()
{
    QWidget* w = QApplication::focusWidget();
    // With the focus already on OK, the edit was checked when it lost the focus. Otherwise OK was
    // pressed without taking the focus, and the check is still due.
    if (w == bbtnOK)
        return;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
        if (m_inExit)
            return;
        runExit(edit);
    }
}

void TRpDlgMFm::bbtnCancelClick() { reject(); }

void TRpDlgMFm::keyPressEvent(QKeyEvent* e)
{
    if ((e->modifiers() & Qt::ControlModifier) && e->key() == Qt::Key_F4) {
        // Calls reject() directly, as Ctrl+Q does, so an override of bbtnCancelClick is not run.
        reject();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !(e->modifiers() & Qt::AltModifier)) {
        QWidget* w = QApplication::focusWidget();
        if (w == bbtnOK || w == bbtnCancel) {
            static_cast<QPushButton*>(w)->click();
            return;
        }
        // Moving the focus also triggers the exit check through eventFilter. Returning here keeps
        // QDialog from pressing its default button on Enter.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace qw
