/*
 * Turns key presses and pasted text into changes of an AmountTyping state and paints that state as
 * digit cells with a blinking caret. A key works on a copy of the state; finishTyped stores the
 * copy, after BeforeChange has agreed if it is the first change of an edit, and then calls Change.
 * Painting, the caret and mouse clicks all take their cell positions from AmountGeometry with the
 * same settings, so they agree on where a cell lies. SetValue replaces the amount without hooks
 * and starts a new edit.
 */
#include "frame/ui/windows/TccCustomDollarEdit.h"

#include "frame/rules/Amounts.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/NumberTyping.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>

#include <cmath>
#include <optional>

namespace qw {

namespace {

// The comma counts as a point only from the keypad, where some layouts have it in the point's
// place.
bool isPointKey(const QKeyEvent* e)
{
    const QString t = e->text();
    return e->key() == Qt::Key_Period || t == QStringLiteral(".") || t == QStringLiteral("．")
           || t == QStringLiteral("。") || (e->key() == Qt::Key_Comma && (e->modifiers() & Qt::KeypadModifier));
}

// Gives 0 to 9, or -1 for a key that is no digit. Ctrl and Alt combinations are never digits, so
// they stay free for commands.
int digitOf(const QKeyEvent* e)
{
    if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return -1;
    if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9)
        return e->key() - Qt::Key_0;
    // Full-width digits are told by their text: U+FF15 less U+FF10 gives 5.
    const QString t = e->text();
    if (t.size() == 1 && t.at(0) >= QChar(0xFF10) && t.at(0) <= QChar(0xFF19))   // full-width digits
        return t.at(0).unicode() - 0xFF10;
    return -1;
}

// A pasted text as its keys would type it: full-width digits and points
// are digits and points here.
QString typedForm(QString text)
{
    // Works in place on the by-value copy, so the caller's text stays as it was: "１２．５" becomes
    // "12.5".
    for (QChar& c : text) {
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
            c = QChar(u'0' + (c.unicode() - 0xFF10));
        else if (c == QChar(0xFF0E) || c == QChar(0x3002))
            c = QLatin1Char('.');
    }
    return text.trimmed();
}

} // namespace

TccCustomDollarEdit::TccCustomDollarEdit(QWidget* parent)
    : QFrame(parent), m_symbol(QStringLiteral("＄")), m_color(palette().color(QPalette::Base)),
      m_textColor(palette().color(QPalette::Text))
{
    setFocusPolicy(Qt::StrongFocus);
    // Without an input method, digits arrive as key events, which keyPressEvent handles, and not
    // as composed text.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    m_negativeFontColor = m_textColor;
    m_typing.setValue(0);
    m_typing.setCaret(m_typing.unitsCell());
    applyFrame();
    resize(121, 25);
}

TccCustomDollarEdit::~TccCustomDollarEdit() = default;

void TccCustomDollarEdit::applyFrame()
{
    if (m_border == AmountBorder::None) {
        setFrameStyle(QFrame::NoFrame);
    } else if (m_ctl3d) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setLineWidth(2);
    } else {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        setLineWidth(1);
    }
    // The frame's thickness is part of the fixed width, so a new frame style needs a new width: a
    // line width of 2 adds 4 pixels in all.
    applyFixedWidth();
    update();
}

// Makes the control as wide as its cells need. A negative cell width turns this off: the control
// keeps its width and the cells are fitted into it.
void TccCustomDollarEdit::applyFixedWidth()
{
    if (m_cellWidth < 0)
        return;
    const QMargins m = contentsMargins();
    const int fw = frameWidth();
    resize(AmountGeometry::fixedWidth(digitalNumber(), m_lineWidth, m_cellWidth) + 2 * fw + m.left() + m.right(),
           height());
}

void TccCustomDollarEdit::SetValue(double amount)
{
    m_typing.setValue(amount);
    m_changeBegun = false;
    update();
}

void TccCustomDollarEdit::setBorderStyle(AmountBorder b)
{
    m_border = b;
    applyFrame();
}
void TccCustomDollarEdit::setCtl3D(bool on)
{
    m_ctl3d = on;
    applyFrame();
}
void TccCustomDollarEdit::setCellWidth(int w)
{
    m_cellWidth = w;
    applyFixedWidth();
    update();
}
void TccCustomDollarEdit::setCurrencySymbol(const QString& s) { m_symbol = s; update(); }
void TccCustomDollarEdit::setCurrencySymbolAligned(bool on) { m_symbolAligned = on; update(); }

// With 2 decimals, 3 is the smallest count taken; 2 would leave no units cell and is ignored. To
// shrink both settings, lower the decimals first; to grow both, raise this one first.
void TccCustomDollarEdit::setDigitalNumber(int n)
{
    // At least one integer cell: the units cell holds the caret.
    if (n <= decimalNumber() || n > MaxAmountCells)
        return;
    m_typing.setCells(n, decimalNumber());
    applyFixedWidth();
    update();
}

void TccCustomDollarEdit::setDecimalNumber(int d)
{
    if (d < 0 || d >= digitalNumber())
        return;
    // The total number of cells stays the same, so the fixed width needs no new computation.
    m_typing.setCells(digitalNumber(), d);
    update();
}

void TccCustomDollarEdit::setDecimalSeparatorColor(const QColor& c) { m_decimalColor = c; update(); }
void TccCustomDollarEdit::setFocusedColor(const QColor& c) { m_focusedColor = c; update(); }
void TccCustomDollarEdit::setGridLineColor(const QColor& c) { m_gridColor = c; update(); }
void TccCustomDollarEdit::setGridLineWidth(int w)
{
    // A negative width becomes 0 here and is not ignored.
    m_lineWidth = std::max(w, 0);
    applyFixedWidth();
    update();
}
void TccCustomDollarEdit::setKilobitSeparatorColor(const QColor& c) { m_kilobitColor = c; update(); }
void TccCustomDollarEdit::setMaxLength(int n)
{
    if (n < 0 || n > MaxAmountCells)
        return;
    // Affects input only, not drawing, so there is no repaint.
    m_typing.maxLength = n;
}
void TccCustomDollarEdit::setNegativeColor(const QColor& c) { m_negativeColor = c; update(); }
void TccCustomDollarEdit::setNegativeFont(const QFont& f) { m_negativeFont = f; update(); }
void TccCustomDollarEdit::setNegativeFontColor(const QColor& c) { m_negativeFontColor = c; update(); }
void TccCustomDollarEdit::setShowNegativeColor(bool on) { m_showNegColor = on; update(); }
void TccCustomDollarEdit::setShowNegativeFont(bool on) { m_showNegFont = on; update(); }
void TccCustomDollarEdit::setShowNegativeSign(bool on) { m_showNegSign = on; update(); }
void TccCustomDollarEdit::setTextLayout(AmountTextLayout l) { m_layout = l; update(); }
void TccCustomDollarEdit::setZeroEmpty(bool on) { m_zeroEmpty = on; update(); }
void TccCustomDollarEdit::setColor(const QColor& c) { m_color = c; update(); }
void TccCustomDollarEdit::setTextColor(const QColor& c) { m_textColor = c; update(); }

// Copies appearance and input limits, but not the amount, the caret, the typing lock or the insert
// mode. Members are set directly, as the other edit's setters have already checked the ranges.
void TccCustomDollarEdit::copySettingsFrom(const TccCustomDollarEdit& o)
{
    m_border = o.m_border;
    m_ctl3d = o.m_ctl3d;
    m_cellWidth = o.m_cellWidth;
    m_symbol = o.m_symbol;
    m_symbolAligned = o.m_symbolAligned;
    m_decimalColor = o.m_decimalColor;
    m_focusedColor = o.m_focusedColor;
    m_gridColor = o.m_gridColor;
    m_lineWidth = o.m_lineWidth;
    m_kilobitColor = o.m_kilobitColor;
    m_moveOut = o.m_moveOut;
    m_negativeColor = o.m_negativeColor;
    m_negativeFont = o.m_negativeFont;
    m_negativeFontColor = o.m_negativeFontColor;
    m_showNegColor = o.m_showNegColor;
    m_showNegFont = o.m_showNegFont;
    m_showNegSign = o.m_showNegSign;
    m_layout = o.m_layout;
    m_zeroEmpty = o.m_zeroEmpty;
    m_color = o.m_color;
    m_textColor = o.m_textColor;
    // Cells and decimals go in together, so the order the two setters depend on does not matter
    // here.
    m_typing.setCells(o.digitalNumber(), o.decimalNumber());
    m_typing.maxLength = o.m_typing.maxLength;
    setFont(o.font());
    // Comes last because the width depends on the border, cell width, line width and cell count
    // set above.
    applyFrame();
}

void TccCustomDollarEdit::setCaretCell(int k)
{
    m_typing.setCaret(k);
    update();
}

AmountGeometry TccCustomDollarEdit::cellGeometry() const
{
    return AmountGeometry::compute(contentsRect().width(), digitalNumber(), m_lineWidth, m_cellWidth);
}

// Draws the amount it is given, not the one being typed, so one edit can paint many grid rows with
// its settings. The painter's state is saved and restored around the work.
void TccCustomDollarEdit::paintAmount(QPainter& p, const QRect& r, double amount, bool focused) const
{
    p.save();
    const bool negative = amount < 0;
    QColor bg = m_color;
    // The focus colour wins over the negative background. The negative font below does not look at
    // focus, so it shows in both cases.
    if (focused)
        bg = m_focusedColor;
    else if (negative && m_showNegColor)
        bg = m_negativeColor;
    p.fillRect(r, bg);

    const int n = digitalNumber();
    const int d = decimalNumber();
    const AmountGeometry g = AmountGeometry::compute(r.width(), n, m_lineWidth, m_cellWidth);
    DrawAmountLines(p, r, g, d, {m_gridColor, m_kilobitColor, m_decimalColor});

    const bool negFont = negative && m_showNegFont;
    const QFont f = negFont ? m_negativeFont : font();
    p.setFont(f);
    p.setPen(negFont ? m_negativeFontColor : m_textColor);
    const QFontMetrics fm(f);
    const int y = r.top() + AmountTextTop(m_layout, r.height(), fm.height());

    AmountTextOptions opt;
    opt.currencySymbol = m_symbol;
    opt.symbolAligned = m_symbolAligned;
    opt.showNegativeSign = m_showNegSign;
    opt.zeroEmpty = m_zeroEmpty;
    opt.focused = focused;
    // Decides the text of each of the n cells; an empty text leaves its cell blank.
    const AmountCellTexts t = AmountCellsFor(amount, n, d, opt);
    const int zeroW = fm.horizontalAdvance(QLatin1Char('0'));
    for (int k = 0; k < n; ++k) {
        const QString& s = t.cells.at(k);
        if (s.isEmpty())
            continue;
        int x;
        // The symbol is centred by its own width. Other texts are placed by the width of "0", so
        // digits line up from row to row: in a 14 pixel cell with an 8 pixel "0" they start 3
        // pixels in.
        if (k == t.symbolCell)
            x = g.cellLeft(k) + (g.cell - fm.horizontalAdvance(s)) / 2 + (k == 0 ? g.extra / 2 : 0);
        else
            x = g.cellLeft(k) + (g.cell - zeroW) / 2;
        // drawText takes the baseline, so the ascent is added to the top of the text.
        p.drawText(QPoint(r.left() + x, y + fm.ascent()), s);
    }
    p.restore();
}

// Passes focused as false, so a negative amount can get its own background here.
void DrawAmountCells(QPainter& p, const QRect& r, const TccCustomDollarEdit& settings, double amount)
{
    settings.paintAmount(p, r, amount, false);
}

void TccCustomDollarEdit::paintEvent(QPaintEvent* e)
{
    QFrame::paintEvent(e);
    QPainter p(this);
    const QRect r = contentsRect();
    const bool focused = hasFocus();
    paintAmount(p, r, GetValue(), focused);
    // m_caretShown is flipped by the blink timer, so the caret is missing from every other repaint
    // it asks for.
    if (!focused || !m_caretShown)
        return;
    // The caret: a small triangle in insert mode, a bar in overwrite mode.
    const AmountGeometry g = cellGeometry();
    const QFontMetrics fm(font());
    const int cw = fm.horizontalAdvance(QLatin1Char('0')) + 2;
    const int th = fm.height();
    const int y = AmountTextTop(m_layout, r.height(), th);
    // The caret hangs just below the text but starts at least 2 pixels above the bottom edge. With
    // a height of 21, text top 3 and text height 15, it is min(18, 19) = 18.
    const int line = std::min(y + th, r.height() - 2);
    const int k = m_typing.caret();
    const int x = r.left() + k * (g.cell + g.lineWidth) + g.extra + (g.cell - cw) / 2;
    const int top = r.top() + line;
    p.setPen(m_textColor);
    if (m_typing.insertMode) {
        // Row 0 is a single pixel at x + 4 and each row grows by one on both sides, up to 11
        // pixels in row 5.
        for (int row = 0; row <= 5; ++row)
            p.drawLine(x + 4 - row, top + row, x + 4 + row, top + row);
    } else {
        p.fillRect(x, top + 1, cw, 4, m_textColor);
    }
}

// Agrees to every change. An override that may refuse should decide first and call this
// afterwards, so that the signal goes out only for a change that goes ahead.
bool TccCustomDollarEdit::BeforeChange()
{
    Q_EMIT beforeChange();
    return true;
}

void TccCustomDollarEdit::MoveOut(int key, Qt::KeyboardModifiers mods) { Q_EMIT movedOut(key, mods); }

void TccCustomDollarEdit::Change() { Q_EMIT changed(); }

// Carries out the result of a key or a paste. next is a changed copy, so returning without storing
// it leaves both amount and caret untouched.
void TccCustomDollarEdit::finishTyped(const AmountTyping& next, AmountTyping::Result r, int key,
                                      Qt::KeyboardModifiers mods)
{
    switch (r) {
    case AmountTyping::Changed:
        if (!m_changeBegun) {
            if (!BeforeChange())
                return;
            // Set only after consent: a refused change is asked about again at the next key, while
            // an accepted one is not asked about until SetValue clears the flag.
            m_changeBegun = true;
        }
        // next was made before BeforeChange ran, so an amount set by a beforeChange handler is
        // overwritten here. Storing comes before Change, so that listeners read the new amount
        // from GetValue.
        m_typing = next;
        update();
        Change();
        return;
    case AmountTyping::Moved:
        m_typing = next;
        update();
        return;
    case AmountTyping::MoveOut:
        MoveOut(key, mods);
        return;
    default:
        return;
    }
}

// Accepting a ShortcutOverride makes Qt deliver the key as a normal key press instead of firing a
// shortcut. The typing lock is not looked at, so a locked edit holds these keys too. Esc, Up and
// Down are not claimed.
bool TccCustomDollarEdit::event(QEvent* e)
{
    if (e->type() == QEvent::ShortcutOverride) {
        // Keys the edit uses are not taken by window shortcuts.
        auto* k = static_cast<QKeyEvent*>(e);
        // The keypad flag is dropped so that keypad digits count as plain keys.
        const auto mods = k->modifiers() & ~Qt::KeypadModifier;
        const int key = k->key();
        const bool plain = mods == Qt::NoModifier || mods == Qt::ShiftModifier;
        if (k->matches(QKeySequence::Paste)
            || (plain && (digitOf(k) >= 0 || isPointKey(k) || key == Qt::Key_Minus || key == Qt::Key_Plus
                       || key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Home
                       || key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Right))
            || (mods == Qt::ControlModifier
                && (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Delete || key == Qt::Key_Insert))) {
            e->accept();
            return true;
        }
    }
    return QFrame::event(e);
}

void TccCustomDollarEdit::keyPressEvent(QKeyEvent* e)
{
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods & Qt::ControlModifier;
    const bool keypad = mods & Qt::KeypadModifier;
    if (key == 229 || (mods & Qt::AltModifier)) {
        e->ignore();
        return;
    }
    if (e->matches(QKeySequence::Paste)) {
        paste();
        e->accept();
        return;
    }
    // Every branch below works on this copy and reports in r what happened; finishTyped decides
    // whether the copy is kept.
    AmountTyping next = m_typing;
    AmountTyping::Result r = AmountTyping::Nothing;
    // Under the lock r stays Nothing, so the key is accepted but has no effect. Home, End, Left
    // and Right do not go through here and still move the caret in a locked edit.
    auto changing = [&](auto fn) {
        if (m_lock)
            return;
        r = fn();
    };
    const int d = digitOf(e);
    if (d >= 0) {
        changing([&] { return next.digit(d); });
    } else if (isPointKey(e) && !ctrl) {
        if (!m_lock)
            r = next.point();
    } else if (key == Qt::Key_Backspace) {
        changing([&] { return next.backspace(); });
    } else if (key == Qt::Key_Delete) {
        changing([&] { return ctrl ? next.clear() : next.del(); });
    } else if (key == Qt::Key_Plus && !ctrl) {
        changing([&] { return next.makePositive(); });
    } else if (key == Qt::Key_Minus && !ctrl && (keypad || !(mods & Qt::ShiftModifier))) {
        // Shift with the main minus key is left out, as it usually types an underscore; the keypad
        // minus counts with or without Shift.
        changing([&] { return next.toggleSign(); });
    } else if (key == Qt::Key_Home) {
        r = next.home();
    } else if (key == Qt::Key_End) {
        r = next.end();
    } else if (key == Qt::Key_Left) {
        r = ctrl ? next.groupLeft() : next.left(m_moveOut);
    } else if (key == Qt::Key_Right) {
        r = ctrl ? next.groupRight() : next.right(m_moveOut);
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        // Up and Down have no meaning inside a single row of cells: they leave the control if that
        // is allowed and are otherwise swallowed.
        r = m_moveOut ? AmountTyping::MoveOut : AmountTyping::Nothing;
    } else if (key == Qt::Key_Insert && ctrl) {
        next.insertMode = !next.insertMode;
        // Reported as a move so that finishTyped stores the copy and repaints the caret in its new
        // shape, without change hooks.
        r = AmountTyping::Moved;
    } else if (key == Qt::Key_Escape) {
        // An unused Esc is ignored, so it reaches the parent, where a dialog can close on it.
        if (!escape())
            e->ignore();
        return;
    } else {
        e->ignore();
        return;
    }
    finishTyped(next, r, key, mods);
    if (r == AmountTyping::MoveOut)
        e->ignore();   // the key goes on to the parent
    else
        e->accept();
}

void TccCustomDollarEdit::paste()
{
    const QString given = QGuiApplication::clipboard()->text();
    // Checks and parsing use the converted text; the clipboard's own text is kept for the refusal
    // message.
    const QString text = typedForm(given);
    if (m_lock || PastesNothing(given))
        return;
    const int decimals = decimalNumber();
    NumberTextCheck check = CheckNumberText(QString(), text, decimals);
    const std::optional<double> amount =
        check == NumberTextCheck::Taken ? TryParseAmountText(text, decimals) : std::nullopt;
    if (check == NumberTextCheck::Taken && !amount)
        check = NumberTextCheck::NoNumber;
    QString refusal = NumberTextRefusal(check, true, decimals, given);
    // Only integer digits count against the limit, without sign or decimals: -1234.56 gives
    // "1234", which is 4 digits.
    if (amount && QString::number(std::trunc(std::fabs(*amount)), 'f', 0).size() > maxLength())
        refusal = QStringLiteral("此栏最多只能输入 %1 位整数!").arg(maxLength());
    // The amount is read only past this point, so NumberTextRefusal has to return words for every
    // check other than Taken.
    if (!refusal.isEmpty()) {
        RunGuarded([&] { ShowMsg(refusal, 1); });
        return;
    }
    AmountTyping next = m_typing;
    next.setValue(*amount);
    // Passed on as Changed even if the amount is the same as before, so a paste runs the hooks
    // like typing. The key 0 is a filler that this result does not use.
    finishTyped(next, AmountTyping::Changed, 0, Qt::NoModifier);
}

void TccCustomDollarEdit::focusInEvent(QFocusEvent* e)
{
    QFrame::focusInEvent(e);
    m_typing.setCaret(m_typing.unitsCell());
    m_caretShown = true;
    // The timer exists only while the edit has focus; it flips the caret every 500 ms, one full
    // blink a second.
    if (!m_blink) {
        m_blink = new QTimer(this);
        m_blink->setInterval(500);
        connect(m_blink, &QTimer::timeout, this, [this] {
            m_caretShown = !m_caretShown;
            update();
        });
        m_blink->start();
    }
    update();
}

void TccCustomDollarEdit::focusOutEvent(QFocusEvent* e)
{
    QFrame::focusOutEvent(e);
    // Without the timer an unfocused edit causes no more blink repaints, and the null pointer lets
    // the next focus-in make a new one.
    delete m_blink;
    m_blink = nullptr;
    m_caretShown = false;
    update();
}

void TccCustomDollarEdit::mousePressEvent(QMouseEvent* e)
{
    // Read before setFocus can change it, since click is told the state from before this handler
    // took focus.
    const bool hadFocus = hasFocus();
    const AmountGeometry g = cellGeometry();
    // cellAt counts from the left edge of the contents, so the frame's offset is taken off first.
    const int k = g.cellAt(int(e->position().x()) - contentsRect().left());
    if (!hadFocus)
        setFocus(Qt::MouseFocusReason);
    // Has to follow setFocus, because focusInEvent puts the caret back on the units cell.
    m_typing.click(k, hadFocus);
    update();
    QFrame::mousePressEvent(e);
}

} // namespace qw
