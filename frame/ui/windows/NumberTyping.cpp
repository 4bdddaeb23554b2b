#include "frame/ui/windows/NumberTyping.h"

#include "frame/data/Table.h"
#include "frame/rules/Amounts.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TFbaseFrm.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace qw {

namespace {

// A character the keyboard types (not Tab, Backspace or a Ctrl key).
bool typesCharacter(const QString& text)
{
    return !text.isEmpty() && text.front().isPrint();
}

class NumberTypingFilter : public QObject {
public:
    NumberTypingFilter(QLineEdit* edit, std::function<NumberTyping()> typing)
        : QObject(edit), m_edit(edit), m_typing(std::move(typing))
    {
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            return refuseKey(static_cast<QKeyEvent*>(e));
        case QEvent::InputMethod:
            return refuseInputMethod(static_cast<QInputMethodEvent*>(e));
        case QEvent::FocusIn:
            m_clickedIn = static_cast<QFocusEvent*>(e)->reason() == Qt::MouseFocusReason;
            break;
        case QEvent::FocusOut:
            m_clickedIn = false;
            break;
        case QEvent::MouseButtonRelease:
            // After the press has put the caret where the pointer was: the
            // caret after "0.00" made 100000 typed there 0.00100000.
            if (m_clickedIn && !m_edit->hasSelectedText() && m_typing().kind != NumberTyping::None)
                m_edit->selectAll();
            m_clickedIn = false;
            break;
        default:
            break;
        }
        return false;
    }

private:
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
        if (decimals)
            RunGuarded([&typing] {
                ShowMsg(typing.decimals == 0 ? QStringLiteral("此栏只能输入整数, 不能有小数!")
                                             : QStringLiteral("此栏最多只能输入 %1 位小数!").arg(typing.decimals),
                        1);
            });
        return true;
    }

    QLineEdit* m_edit;
    std::function<NumberTyping()> m_typing;
    bool m_clickedIn = false;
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

NumberTyping NumberCellTyping(const Field& field) { return numberTyping(field, true); }

namespace {

// The number of points and of decimals of a text that can be a number;
// false when it cannot.
bool readNumberText(QString text, bool amount, int& points, int& decimals)
{
    text.remove(ThousandSeparator);
    text = text.trimmed();
    points = 0;
    decimals = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            if (points > 0)
                ++decimals;
        } else if (c == DecimalSeparator && amount) {
            if (++points > 1)
                return false;
        } else if (!((c == QLatin1Char('-') || c == QLatin1Char('+')) && i == 0)) {
            return false;
        }
    }
    return true;
}

} // namespace

bool NumberEditTakes(const QLineEdit* edit, const NumberTyping& typing, const QString& typed, bool* tooManyDecimals)
{
    if (tooManyDecimals)
        *tooManyDecimals = false;
    if (typing.kind == NumberTyping::None)
        return true;
    QString text = edit->text();
    int at = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        at = edit->selectionStart();
        text.remove(at, edit->selectedText().size());
    }
    text.insert(at, typed);
    const bool amount = typing.kind == NumberTyping::Amount;
    int points = 0;
    int decimals = 0;
    if (!readNumberText(text, amount, points, decimals))
        return false;
    if (typing.decimals < 0)
        return true;
    // Only what the typing adds counts: a text shown with more decimals
    // still takes keys that add none.
    int pointsBefore = 0;
    int decimalsBefore = 0;
    readNumberText(edit->text(), amount, pointsBefore, decimalsBefore);
    const bool tooMany = (decimals > typing.decimals && decimals > decimalsBefore)
                         || (typing.decimals == 0 && points > pointsBefore);
    if (tooManyDecimals)
        *tooManyDecimals = tooMany;
    return !tooMany;
}

void KeepNumberTyping(QLineEdit* edit, std::function<NumberTyping()> typing)
{
    if (edit && typing)
        edit->installEventFilter(new NumberTypingFilter(edit, std::move(typing)));
}

} // namespace qw
