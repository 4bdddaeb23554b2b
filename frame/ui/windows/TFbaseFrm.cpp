/*
 * Gives a window its data-entry behaviour: focus colours, moving on by Enter and the arrow keys,
 * checks when an edit is left, and a question before closing with changed data. The first show
 * runs FormShow, which colours the inputs, hooks the line edits and installs the window as event
 * filter. From then on focus and key events of the inputs pass through eventFilter to the Edit1
 * handlers and ExitWrapper. Integer tags on the widgets choose colour, enabling and required
 * state, while EditState and Modified link the key handlers with closeEvent.
 */
#include "frame/ui/windows/TFbaseFrm.h"

#include "frame/rules/AppErrors.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "frame/ui/windows/NumberTyping.h"
#include "frame/ui/windows/TccCustomDollarEdit.h"
#include "frame/ui/windows/WindowColors.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <QUrl>

namespace qw {

namespace {

constexpr int MaxExitHandlers = 20;

// These tags mark a field that must not stay empty. CheckRequiredEdits tests them, and the focus
// colouring leaves such fields in their own colour.
bool isRequiredTag(int tag) { return tag == 8 || tag == 9 || tag == 10 || tag == 13 || tag == 14; }

bool isInput(const QWidget* w)
{
    return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
           || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QTextEdit*>(w)
           || qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QCheckBox*>(w)
           || qobject_cast<const QRadioButton*>(w) || qobject_cast<const QAbstractItemView*>(w)
           || qobject_cast<const TccCustomDollarEdit*>(w);
}

// A line edit that belongs to a combo box or spin box is part of that input.
bool isOwnInput(const QWidget* w)
{
    if (!isInput(w))
        return false;
    const QWidget* p = w->parentWidget();
    // Without this the inner edit of a combo or spin box would be coloured, filtered and checked a
    // second time beside its owner.
    return !(qobject_cast<const QLineEdit*>(w)
             && (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractSpinBox*>(p)));
}

// Replaces %NAME% first, then $NAME or ${NAME}. The second pass works on the result of the first,
// so a $NAME inside a %NAME% value is expanded too.
QString expandEnvironment(QString s)
{
    static const QRegularExpression pct(QStringLiteral("%([A-Za-z_][A-Za-z0-9_]*)%"));
    static const QRegularExpression dollar(QStringLiteral("\\$\\{?([A-Za-z_][A-Za-z0-9_]*)\\}?"));
    for (const QRegularExpression* re : {&pct, &dollar}) {
        QString out;
        qsizetype last = 0;
        auto it = re->globalMatch(s);
        while (it.hasNext()) {
            const auto m = it.next();
            out += s.mid(last, m.capturedStart() - last);
            const QByteArray v = qgetenv(m.captured(1).toLocal8Bit().constData());
            // A variable that is not set keeps its written form, so the path still shows which
            // name was missing.
            out += v.isNull() ? m.captured(0) : QString::fromLocal8Bit(v);
            last = m.capturedEnd();
        }
        out += s.mid(last);
        s = out;
    }
    return s;
}

} // namespace

// A widget without the property yields 0, so untagged inputs are treated like those tagged 0.
int WidgetTag(const QWidget* w) { return w ? w->property("tag").toInt() : 0; }
void SetWidgetTag(QWidget* w, int tag) { w->setProperty("tag", tag); }

// 5 March 2024 gives "2024/03/05", or "113/03/05" with UseRocYear, as 2024 - 1911 = 113. An
// invalid date gives blanks around the same separators, so the columns stay in place. The ROC year
// is not padded: 2010 gives "99".
QString FormatReportDate(const QDate& date)
{
    const QString sep = QStringLiteral("/");
    if (!date.isValid())
        return UseRocYear ? QStringLiteral("  ") + sep + QStringLiteral("  ") + sep + QStringLiteral("  ")
                          : QStringLiteral("    ") + sep + QStringLiteral("  ") + sep + QStringLiteral("  ");
    const QString md = QStringLiteral("%1%2%3")
                           .arg(date.month(), 2, 10, QLatin1Char('0'))
                           .arg(sep)
                           .arg(date.day(), 2, 10, QLatin1Char('0'));
    if (UseRocYear)
        return QString::number(date.year() - 1911) + sep + md;
    return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) + sep + md;
}

TFbaseFrm::TFbaseFrm(QWidget* parent) : QWidget(parent)
{
    // An accepted close deletes the window, so it must live on the heap and no pointer to it may
    // be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f = font();
    f.setFamilies({QStringLiteral("宋体"), QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei"),
                   QStringLiteral("Noto Sans CJK SC")});
    f.setPixelSize(13);
    setFont(f);
    TopPanel = new QFrame(this);
    TopPanel->setObjectName(QStringLiteral("TopPanel"));
    BaseBk = new QLabel(this);
    BaseBk->setObjectName(QStringLiteral("BaseBk"));
    BaseBk->setText(QStringLiteral("◀"));
    BaseBk->setFixedSize(19, 19);
    BaseBk->hide();
    // An edit without a check reads index 0 from its missing property, so real checks must start
    // at 1.
    ExitHandlers.append(std::function<void()>());   // entry 0: the cancel button's place
}

TFbaseFrm::~TFbaseFrm() = default;

// Runs a handler and turns a QwError into a message, while ESilentAbort ends it without one. Other
// exception types pass on to the caller.
void TFbaseFrm::guarded(const std::function<void()>& f)
{
    try {
        f();
    } catch (const ESilentAbort&) {
    } catch (const QwError& e) {
        ShowError(e.message());
    }
}

void TFbaseFrm::ShowError(const QString& text) { Ui().systemMessage(text, false); }
void TFbaseFrm::ShowInfo(const QString& text) { Ui().systemMessage(text, false); }
void TFbaseFrm::ShowWarning(const QString& text) { Ui().systemMessage(text, false); }
bool TFbaseFrm::AskOkCancel(const QString& text) { return Ui().systemMessage(text, true); }

// Returns true when the key moved the focus. eventFilter then swallows the key, so the edit itself
// does not see it.
bool TFbaseFrm::EnterAsTab(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
        focusNextChild();
        return true;
    }
    if (key == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    return false;
}

// Reports through the key reference: an accepted key stays as it is, any other becomes 0. A sign
// is accepted only while the text is empty, so "-5" can be typed but "5-" cannot.
void TFbaseFrm::DigitKeyFilter(const QString& currentText, int& key, Qt::KeyboardModifiers mods)
{
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return;
    if (key == Qt::Key_Backspace || key == Qt::Key_Return || key == Qt::Key_Enter)
        return;
    if (key == Qt::Key_F && (mods & Qt::ControlModifier))
        return;
    if (currentText.isEmpty() && (key == Qt::Key_Plus || key == Qt::Key_Minus))
        return;
    key = 0;
}

QList<QWidget*> TFbaseFrm::inputs() const
{
    QList<QWidget*> out;
    for (QWidget* w : findChildren<QWidget*>())
        if (isOwnInput(w))
            out << w;
    return out;
}

// Stops at the first empty required field, shows it, focuses it and returns false. Text of blanks
// only counts as empty. Only line edits and combo boxes are tested; the tool tip serves as the
// field's name in the message.
bool TFbaseFrm::CheckRequiredEdits()
{
    for (QWidget* w : inputs()) {
        if (!isRequiredTag(WidgetTag(w)))
            continue;
        QString text;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            text = e->text();
        else if (auto* c = qobject_cast<QComboBox*>(w))
            text = c->currentText();
        else
            continue;
        if (!text.trimmed().isEmpty())
            continue;
        // Bring its tab page to the front.
        for (QWidget* p = w; p; p = p->parentWidget()) {
            // A page of a QTabWidget is a child of its inner QStackedWidget. Climbing to the top
            // also opens the outer pages when tabs are nested, and this must come before setFocus,
            // as a hidden input cannot show the focus.
            auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget());
            if (stack)
                if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                    tabs->setCurrentWidget(p);
        }
        w->setFocus();
        ShowInfo(QStringLiteral("【 ") + w->toolTip() + QStringLiteral(" 】") + QStringLiteral("不能为空值,请您输入数据!"));
        return false;
    }
    return true;
}

void TFbaseFrm::ClearInputs(int mode)
{
    // Walks all child widgets instead of inputs(), because labels are reset here too.
    for (QWidget* w : findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (!isOwnInput(e))
                continue;
            // In mode 1 a masked edit receives today's date in the report format; in other modes
            // it is emptied like the rest.
            if (!e->inputMask().isEmpty() && mode == 1)
                e->setText(FormatReportDate(QDate::currentDate()));
            else
                e->clear();
        } else if (auto* d = qobject_cast<QDateEdit*>(w)) {
            d->setDate(QDate::currentDate());
        } else if (auto* l = qobject_cast<QLabel*>(w)) {
            // Tag 30 loses text and tool tip, tag 20 only the tool tip; other labels keep both.
            if (WidgetTag(l) == 30) {
                l->clear();
                l->setToolTip(QString());
            } else if (WidgetTag(l) == 20) {
                l->setToolTip(QString());
            }
        }
    }
}

// Tags 2, 6, 10 and 14 are enabled while editing, 18 is enabled only outside editing, 4 stays off,
// and 5 and 13 stay on. Inputs with other tags keep their present state.
void TFbaseFrm::EnableByTag(bool editing)
{
    for (QWidget* w : inputs()) {
        switch (WidgetTag(w)) {
        case 2:
        case 6:
        case 10:
        case 14:
            w->setEnabled(editing);
            break;
        case 4:
            w->setEnabled(false);
            break;
        case 5:
        case 13:
            w->setEnabled(true);
            break;
        case 18:
            w->setEnabled(!editing);
            break;
        default:
            break;
        }
    }
}

bool TFbaseFrm::OpenDocument(const QString& file, const QString&, const QString&, int)
{
    // With no desktop to open a document on, the call reports failure instead of starting a
    // program.
    if (QGuiApplication::platformName() == QLatin1String("offscreen") || QGuiApplication::platformName().isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(expandEnvironment(file)));
}

void TFbaseFrm::setExitCheck(QLineEdit* edit, std::function<void()> check)
{
    // The size includes the unused entry 0: at size 20 there are 19 checks and one more fits, at
    // 21 the call throws.
    if (ExitHandlers.size() > MaxExitHandlers)
        throw EAppErr(QStringLiteral("一个视窗最多只能有 %1 个离开检查").arg(MaxExitHandlers));
    ExitHandlers.append(std::move(check));
    // The edit carries only the index, so entries must not be removed or reordered. A second call
    // for the same edit points it to the new check, and the old entry still takes up a place.
    edit->setProperty("qwExitHandler", int(ExitHandlers.size() - 1));
    edit->installEventFilter(this);
}

void TFbaseFrm::setInputColour(QWidget* input, const QColor& c)
{
    QPalette pal = input->palette();
    if (pal.color(QPalette::Base) == c)
        return;
    pal.setColor(QPalette::Base, c);
    input->setPalette(pal);
    // The amount edit is told its colour separately, besides the palette.
    if (auto* amount = qobject_cast<TccCustomDollarEdit*>(input))
        amount->setColor(c);
}

void TFbaseFrm::InitEditColours()
{
    for (QWidget* w : inputs()) {
        const int tag = WidgetTag(w);
        if (isRequiredTag(tag))
            setInputColour(w, RequiredEditColor);
        else if ((tag >= 0 && tag <= 3) || tag == 6)
            if (w->palette().color(QPalette::Base) != UnchangedColor)
                setInputColour(w, ReportNormalColor());
    }
}

void TFbaseFrm::HookEditChange()
{
    for (QLineEdit* e : findChildren<QLineEdit*>()) {
        if (!isOwnInput(e))
            continue;
        // A lambda cannot be a unique connection: mark the edit instead, so a
        // second showing does not hook it twice.
        if (e->property("qwAutoAdvance").toBool())
            continue;
        e->setProperty("qwAutoAdvance", true);
        // textEdited comes from the user's typing and not from setText, so filling or clearing the
        // form by code does not move the focus.
        connect(e, &QLineEdit::textEdited, this, [this, e] { EditAutoAdvance(e); });
    }
    if (auto* panel = findChild<QWidget*>(QStringLiteral("PANEL1"))) {
        // Centres the panel across the window: at widths 800 and 400 its left edge is at 200.
        panel->move((width() - panel->width()) / 2, 91);
        panel->installEventFilter(this);
    }
}

void TFbaseFrm::EditAutoAdvance(QLineEdit* e)
{
    const KeysHandedOn handing;
    // A masked edit is full once its last place is typed: its text already
    // holds the mask's literals (the account's point), so it is not counted.
    if (!e->inputMask().isEmpty()) {
        if (e->cursorPosition() >= e->displayText().size() && InputMaskFilled(e))
            focusNextChild();
        return;
    }
    // Typing in the middle of the text must not jump on, even when the limit is reached.
    if (e->cursorPosition() != e->text().size())
        return;
    // Without a mask the limit counts columns, a Chinese character two.
    const int full = DbcsMaxLength(e);
    // A limit of 0 means no automatic step. With a limit of 8, four Chinese characters fill the
    // edit just as eight Latin letters do.
    if (full > 0 && DbcsWidth(TrimRight(e->text())) >= full)
        focusNextChild();
}

void TFbaseFrm::PlaceEditMarker(QWidget* input)
{
    const int tag = WidgetTag(input);
    if ((tag == 6 || tag == 14) && EditState != StateBrowse) {
        // mapTo gives window coordinates even for an input nested in panels, as BaseBk is a direct
        // child of the window. The marker sits at the input's right edge.
        const QPoint p = input->mapTo(this, QPoint(input->width(), 2));
        BaseBk->move(p);
        BaseBk->raise();
        BaseBk->show();
    } else {
        BaseBk->hide();
    }
}

void TFbaseFrm::ColourFocused(QWidget* input)
{
    if (isRequiredTag(WidgetTag(input)) || input->palette().color(QPalette::Base) == UnchangedColor)
        return;
    setInputColour(input, ReportFocusColor);
}

void TFbaseFrm::ColourUnfocused(QWidget* input)
{
    if (isRequiredTag(WidgetTag(input)) || input->palette().color(QPalette::Base) == UnchangedColor)
        return;
    setInputColour(input, ReportNormalColor());
}

void TFbaseFrm::Edit1Enter(QWidget* sender)
{
    PlaceEditMarker(sender);
    ColourFocused(sender);
    LastEntered = sender;
}

void TFbaseFrm::Edit1Exit(QWidget* sender) { ColourUnfocused(sender); }

bool TFbaseFrm::Edit1KeyDown(QWidget*, int key) { return EnterAsTab(key); }

// Runs the check stored for the edit being left. If it throws, the keys go back to the edit so the
// user can correct the value.
void TFbaseFrm::ExitWrapper(QLineEdit* edit)
{
    const int n = edit->property("qwExitHandler").toInt();
    if (n <= 0 || n >= ExitHandlers.size() || !ExitHandlers.at(n))
        return;
    // When focus-out arrives, Qt already names the widget that takes the focus. Leaving for the
    // cancel button empties the edit and skips the check, so a bad value cannot hold the user
    // back.
    QWidget* next = QApplication::focusWidget();
    if (next && next->objectName() == QLatin1String("bbtnCancel")) {
        edit->clear();
        return;
    }
    // Declared outside the try block so that it also lasts through the ReturnKeysTo calls in the
    // catch branches.
    NoLeaveCheck checking(edit);
    try {
        ExitHandlers.at(n)();
    } catch (const QwError& e) {
        Ui().showMultiAsk(e.message(), 1);
        ReturnKeysTo(edit);
    } catch (const ESilentAbort&) {
        ReturnKeysTo(edit);
    }
}

bool TFbaseFrm::eventFilter(QObject* watched, QEvent* event)
{
    auto* w = qobject_cast<QWidget*>(watched);
    if (w && w->objectName() == QLatin1String("PANEL1")) {
        // Dragging the panel moves the window.
        auto* me = static_cast<QMouseEvent*>(event);
        if (event->type() == QEvent::MouseButtonPress) {
            m_dragFrom = me->globalPosition().toPoint();
        } else if (event->type() == QEvent::MouseMove && (me->buttons() & Qt::LeftButton)) {
            const QPoint now = me->globalPosition().toPoint();
            window()->move(window()->pos() + now - m_dragFrom);
            // Moving the start point along makes each step relative to the last one; otherwise the
            // whole distance would be added again on every move.
            m_dragFrom = now;
        }
        return QWidget::eventFilter(watched, event);
    }
    if (!w || !isOwnInput(w))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        Edit1Enter(w);
        break;
    case QEvent::FocusOut:
        // Going to another window is no leave: the input stays as it is
        // for when the user comes back.
        if (!LeftForOwnWindow(w, static_cast<QFocusEvent*>(event)->reason()))
            break;
        Edit1Exit(w);
        if (auto* e = qobject_cast<QLineEdit*>(w))
            ExitWrapper(e);
        break;
    case QEvent::KeyPress: {
        auto* k = static_cast<QKeyEvent*>(event);
        // Enter carries text of its own but only moves on, so it must not mark the data as
        // changed. Arrow keys have empty text and are left out by the last condition.
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        if ((EditState == StateAdding || EditState == StateModifying) && !enter && !k->text().isEmpty())
            Modified = true;
        // Only line edits step by the arrow keys; combo boxes, lists and multi-line texts need Up
        // and Down themselves.
        if (qobject_cast<QLineEdit*>(w) && Edit1KeyDown(w, k->key()))
            return true;
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Inputs created after this has run are neither coloured nor filtered unless that is done for them
// separately.
void TFbaseFrm::FormShow()
{
    InitEditColours();
    HookEditChange();
    for (QWidget* w : inputs()) {
        w->setAttribute(Qt::WA_InputMethodEnabled, qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)
                                                        || qobject_cast<QTextEdit*>(w));
        // Qt keeps one entry per filter object, so edits already registered by setExitCheck do not
        // get their events twice.
        w->installEventFilter(this);
    }
}

void TFbaseFrm::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Hiding and showing again must not repeat the set-up, which would reset colours.
    if (!m_shown) {
        m_shown = true;
        FormShow();
    }
}

// Gets the keys that the focused child did not use, and marks changes by the same rule as
// eventFilter.
void TFbaseFrm::keyPressEvent(QKeyEvent* e)
{
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if ((EditState == StateAdding || EditState == StateModifying) && !enter && !e->text().isEmpty())
        Modified = true;
    QWidget::keyPressEvent(e);
}

// Asks only when data was changed while adding or modifying. Cancel drops the changes and lets the
// window close.
void TFbaseFrm::closeEvent(QCloseEvent* e)
{
    QString question;
    if (EditState == StateModifying && Modified)
        question = QStringLiteral("数据已经修改,是否要存档?");
    else if (EditState == StateAdding && Modified)
        question = QStringLiteral("新增的数据是否要存档?");
    if (!question.isEmpty()) {
        if (AskOkCancel(question)) {
            // OK: stay open so the user can save.
            e->ignore();
            return;
        }
        Modified = false;
    }
    e->accept();
}

} // namespace qw
