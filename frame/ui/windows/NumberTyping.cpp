#include "frame/ui/windows/NumberTyping.h"

#include "frame/data/Table.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TFbaseFrm.h"
#include "frame/ui/windows/TextCellDelegate.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

#include <utility>

namespace qw {

namespace {

// Found under this name among the children of the edit it watches.
constexpr char kFilterName[] = "qwNumberTyping";

// A character the keyboard types (not Tab, Backspace or a Ctrl key).
bool typesCharacter(const QString& text)
{
    return !text.isEmpty() && text.front().isPrint();
}

// The text the edit would hold with `typed` at its caret, in place of its selection.
QString textWith(const QLineEdit* edit, const QString& typed)
{
    QString text = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        text.remove(at, edit->selectedText().size());
    }
    return text.insert(at, typed);
}

void refuseInWords(NumberTextCheck check, const NumberTyping& typing, const QString& given)
{
    RunGuarded([&] {
        ShowMsg(NumberTextRefusal(check, typing.kind == NumberTyping::Amount,
                                  typing.kind == NumberTyping::Whole ? 0 : typing.decimals, given),
                1);
    });
}

class NumberTypingFilter : public QObject {
public:
    NumberTypingFilter(QLineEdit* edit, std::function<NumberTyping()> typing)
        : QObject(edit), m_edit(edit), m_typing(std::move(typing))
    {
        setObjectName(QLatin1String(kFilterName));
    }

    // A paste is checked as the same text typed would be, as a whole: taken
    // whole, or refused in words with the edit's text kept. A text goes in
    // as one line (OneLineText). A paste of nothing changes nothing: it once
    // blanked the amount it replaced. False for a masked edit, which pastes
    // as usual.
    bool paste(QClipboard::Mode mode)
    {
        if (m_edit->isReadOnly())
            return false;
        const NumberTyping typing = m_typing();
        const QString given = QGuiApplication::clipboard()->text(mode);
        if (PastesNothing(given))
            return true;
        if (typing.kind == NumberTyping::None) {
            if (!m_edit->inputMask().isEmpty())
                return false;
            // Refused whole by the edit's limit when it is too long.
            m_edit->insert(OneLineText(given));
            return true;
        }
        // A figure copied from a sheet or a report comes with blanks or a
        // line end. One inside it (beside a thousands separator) is a blank
        // there, as it is in a text (OneLineText): the amount never keeps a
        // character typing could not have put there.
        const QString text = OneLineText(given).trimmed();
        // What the paste replaces counts for nothing: "12.345" over a whole
        // amount adds three decimals.
        const NumberTextCheck check = CheckNumberText(textWith(m_edit, QString()), textWith(m_edit, text),
                                                      typing.kind == NumberTyping::Whole ? 0 : typing.decimals);
        if (check == NumberTextCheck::Taken)
            m_edit->insert(text);
        else
            refuseInWords(check, typing, given);
        return true;
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->matches(QKeySequence::Paste)) {
                m_handedOn = false;
                return paste(QClipboard::Clipboard);
            }
            const bool refused = refuseKey(k);
            // A key the edit takes shows the user is there; a modifier alone does not.
            if (!refused && !isModifierKey(k->key()))
                m_handedOn = false;
            return refused;
        }
        case QEvent::InputMethod: {
            auto* im = static_cast<QInputMethodEvent*>(e);
            const bool refused = refuseInputMethod(im);
            if (!refused && !im->commitString().isEmpty())
                m_handedOn = false;
            return refused;
        }
        case QEvent::ContextMenu:
            return showMenu(static_cast<QContextMenuEvent*>(e));
        case QEvent::FocusIn:
            m_clickedIn = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
            m_handedOn = KeysHandedOn::now();
            break;
        case QEvent::FocusOut:
            m_clickedIn = false;
            m_handedOn = false;
            break;
        case QEvent::MouseButtonRelease:
            // The middle button pastes the selection where the press put the caret.
            if (static_cast<QMouseEvent*>(e)->button() == Qt::MiddleButton
                && QGuiApplication::clipboard()->supportsSelection()) {
                if (m_edit->hasSelectedText())
                    m_edit->deselect();
                return paste(QClipboard::Selection);
            }
            // After the press has put the caret where the pointer was: the
            // caret after "0.00" made 100000 typed there 0.00100000.
            if ((m_clickedIn || m_handedOn) && !m_edit->hasSelectedText() && m_typing().kind != NumberTyping::None)
                m_edit->selectAll();
            m_clickedIn = false;
            m_handedOn = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The edit's own menu, whose paste is checked.
    bool showMenu(QContextMenuEvent* e)
    {
        if (m_typing().kind == NumberTyping::None && !m_edit->inputMask().isEmpty())
            return false;
        QMenu* menu = m_edit->createStandardContextMenu();
        // Known by the caption the edit gives it (translated or not).
        for (QAction* a : menu->actions()) {
            if (!a->text().startsWith(QLineEdit::tr("&Paste")))
                continue;
            QObject::disconnect(a, &QAction::triggered, m_edit, nullptr);
            QObject::connect(a, &QAction::triggered, this, [this] { paste(QClipboard::Clipboard); });
        }
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(e->globalPos());
        return true;
    }

    bool refuseKey(QKeyEvent* k)
    {
        if (!typesCharacter(k->text()) || (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        const NumberTyping typing = m_typing();
        if (typing.kind == NumberTyping::None)
            return false;
        if (typing.kind == NumberTyping::Whole) {
            // The text the key meets is what stays of the edit's once the
            // character replaces its selection.
            QString left = m_edit->text();
            if (m_edit->hasSelectedText())
                left.remove(m_edit->selectionStart(), m_edit->selectedText().size());
            int key = k->text().front().unicode() < 0x80 ? k->key() : 0;
            TFbaseFrm::DigitKeyFilter(left, key, k->modifiers());
            return key == 0;
        }
        return refuseText(typing, k->text());
    }

    bool refuseInputMethod(QInputMethodEvent* im)
    {
        if (im->commitString().isEmpty())
            return false;
        const NumberTyping typing = m_typing();
        if (typing.kind == NumberTyping::None)
            return false;
        bool refused = false;
        if (typing.kind == NumberTyping::Whole) {
            for (const QChar c : im->commitString())
                refused = refused || c < QLatin1Char('0') || c > QLatin1Char('9');
        } else {
            refused = refuseText(typing, im->commitString());
        }
        if (!refused)
            return false;
        // What was being composed goes too.
        QInputMethodEvent none;
        QCoreApplication::sendEvent(m_edit, &none);
        return true;
    }

    bool refuseText(const NumberTyping& typing, const QString& typed)
    {
        bool decimals = false;
        if (NumberEditTakes(m_edit, typing, typed, &decimals))
            return false;
        // A key that is no number is refused without a word, as it always was.
        if (decimals)
            refuseInWords(NumberTextCheck::TooManyDecimals, typing, typed);
        return true;
    }

    static bool isModifierKey(int key)
    {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta
            || key == Qt::Key_AltGr || key == Qt::Key_CapsLock;
    }

    QLineEdit* m_edit;
    std::function<NumberTyping()> m_typing;
    bool m_clickedIn = false;
    // The keys came from a full edit (KeysHandedOn), and the user has not
    // typed here since.
    bool m_handedOn = false;
};

} // namespace

namespace {

NumberTyping numberTyping(const Field& field, bool shownAsText)
{
    NumberTyping t;
    if (!field || !isNumericType(field.dataType()))
        return t;
    const FieldProps& p = field.props();
    if ((p.getText && !shownAsText) || !p.editMask.isEmpty())
        return t;
    if (isIntegerType(field.dataType())) {
        t.kind = NumberTyping::Whole;
        t.decimals = 0;
    } else {
        t.kind = NumberTyping::Amount;
        t.decimals = FieldAmountDecimals(field);
    }
    return t;
}

} // namespace

NumberTyping NumberTypingOf(const Field& field) { return numberTyping(field, false); }

QString OneLineText(const QString& given)
{
    QString text = given;
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            c = QLatin1Char(' ');
    return text;
}

bool PastesNothing(const QString& given)
{
    // Judged on what the paste would put in: a control character is a blank there.
    return OneLineText(given).trimmed().isEmpty();
}

NumberTyping NumberCellTyping(const Field& field) { return numberTyping(field, true); }

bool NumberEditTakes(const QLineEdit* edit, const NumberTyping& typing, const QString& typed, bool* tooManyDecimals)
{
    if (tooManyDecimals)
        *tooManyDecimals = false;
    if (typing.kind == NumberTyping::None)
        return true;
    const NumberTextCheck check = CheckNumberText(edit->text(), textWith(edit, typed),
                                                  typing.kind == NumberTyping::Whole ? 0 : typing.decimals);
    if (tooManyDecimals)
        *tooManyDecimals = check == NumberTextCheck::TooManyDecimals;
    return check == NumberTextCheck::Taken;
}

namespace {
bool keysHandedOn = false;
} // namespace

KeysHandedOn::KeysHandedOn() : m_before(std::exchange(keysHandedOn, true)) {}
KeysHandedOn::~KeysHandedOn() { keysHandedOn = m_before; }
bool KeysHandedOn::now() { return keysHandedOn; }

void KeepNumberTyping(QLineEdit* edit, std::function<NumberTyping()> typing)
{
    if (edit && typing)
        edit->installEventFilter(new NumberTypingFilter(edit, std::move(typing)));
}

namespace {

// As a key typed there: the current cell's editor opens over its text,
// selected, and the paste goes into it. False where a key would type
// nothing (a grid or a cell shut, or no editor for the cell).
bool pasteIntoCell(QAbstractItemView* view)
{
    const QModelIndex at = view->currentIndex();
    if (!(view->editTriggers() & QAbstractItemView::AnyKeyPressed) || !at.isValid()
        || !(at.flags() & Qt::ItemIsEditable) || !(at.flags() & Qt::ItemIsEnabled))
        return false;
    // Nothing to paste: the cell is not even opened.
    if (PastesNothing(QGuiApplication::clipboard()->text()))
        return true;
    view->edit(at);
    QWidget* editor = QApplication::focusWidget();
    if (!editor || editor == view || !view->viewport()->isAncestorOf(editor))
        return false;
    PasteInto(editor);
    return true;
}

} // namespace

void PasteInto(QWidget* w)
{
    if (!w)
        return;
    // A grid has the keys itself while none of its cells is typed into.
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
        if (!pasteIntoCell(view))
            QApplication::beep();
        return;
    }
    auto* filter = static_cast<NumberTypingFilter*>(
        w->findChild<QObject*>(QLatin1String(kFilterName), Qt::FindDirectChildrenOnly));
    if (filter && qobject_cast<QLineEdit*>(w) && filter->paste(QClipboard::Clipboard))
        return;
    // A line edit's own paste of nothing would remove what is selected.
    if (qobject_cast<QLineEdit*>(w) && PastesNothing(QGuiApplication::clipboard()->text()))
        return;
    // Something that takes no paste (a button, a list) is left as it is.
    if (w->metaObject()->indexOfMethod("paste()") >= 0)
        QMetaObject::invokeMethod(w, "paste");
    else
        QApplication::beep();
}

} // namespace qw
