/*
 * Shows a floating box of picture buttons for a user's chosen functions. LoadUserToolBox empties
 * the box, adds a button for each stored function and restores place and visibility;
 * SaveUserToolBox writes that state back and hides the box. A click triggers the command's action,
 * while PressToolButton runs a command by button position. The order of m_buttons decides those
 * positions, and renumber copies them into the buttons after a change. InitToolBox supplies the
 * action whose check mark stands for the box being shown.
 */
#include "frame/windows/ToolBox.h"

#include "frame/CommandLaunch.h"
#include "frame/CommandTable.h"
#include "frame/Globals.h"
#include "frame/windows/CommandGlyphs.h"
#include "frame/windows/TQRunFm.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>

namespace qw {

namespace {

ToolBoxWindow* g_toolBox = nullptr;

constexpr int kButtonWidth = 39;
constexpr int kButtonHeight = 45;

} // namespace

ToolBoxWindow* AppToolBox() { return g_toolBox; }

// ---------------------------------------------------------------- button

ToolBoxButton::ToolBoxButton(int number, QWidget* parent) : QToolButton(parent), m_number(number)
{
    setFixedSize(kButtonWidth, kButtonHeight);
    setIconSize(QSize(32, 32));
    setAutoRaise(true);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
    setObjectName(QStringLiteral("ToolButton%1").arg(number));
}

void ToolBoxButton::paintEvent(QPaintEvent*)
{
    QStylePainter p(this);
    QStyleOptionToolButton opt;
    initStyleOption(&opt);
    opt.text.clear();
    opt.toolButtonStyle = Qt::ToolButtonIconOnly;
    p.drawComplexControl(QStyle::CC_ToolButton, opt);
    const QIcon::Mode mode = isEnabled() ? QIcon::Normal : QIcon::Disabled;
    // The picture is centred, (39 - 32) / 2 = 3 pixels from the left, and covers rows 1 to 32; the
    // label starts at row 34 and has 11 pixels of height.
    icon().paint(&p, QRect((width() - 32) / 2, 1, 32, 32), Qt::AlignCenter, mode);
    // The hot key of the first ten buttons under the picture.
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(QColor(128, 0, 0));
    // The position counts from 0: the first button shows Ctrl+0, the tenth Ctrl+9, and the
    // eleventh has only the dashes.
    const QString label = index < 10 ? QStringLiteral("Ctrl+%1").arg(index) : QStringLiteral("======");
    p.drawText(QRect(6, 34, width() - 6, height() - 34), Qt::AlignLeft | Qt::AlignTop, label);
}

// ---------------------------------------------------------------- tool box

ToolBoxWindow::ToolBoxWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint), m_main(mainWindow)
{
    setObjectName(QStringLiteral("ToolBoxWindow"));
    setWindowTitle(QStringLiteral("工具盒"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_bar = new QToolBar(this);
    m_bar->setObjectName(QStringLiteral("QRunToolBar"));
    m_bar->setToolTip(QStringLiteral("工具盒"));
    m_bar->setIconSize(QSize(32, 32));
    m_bar->setMovable(false);
    // The bar covers the window inside its margins, so mouse presses on it are caught in
    // eventFilter.
    m_bar->installEventFilter(this);
    layout->addWidget(m_bar);
    g_toolBox = this;
}

ToolBoxWindow::~ToolBoxWindow()
{
    // A box created later may have taken the pointer over; that one stays registered.
    if (g_toolBox == this)
        g_toolBox = nullptr;
}

void ToolBoxWindow::InitToolBox(QAction* toolAction)
{
    m_toolAction = toolAction;
    move(0, 30);
    hide();
}

void ToolBoxWindow::ToolAcExecute()
{
    if (!m_toolAction)
        return;
    // The check mark decides, so it must already have its new value when this is called.
    setVisible(m_toolAction->isChecked());
    if (isVisible())
        raise();
}

// Returns the position in m_images of the picture for the function. Each call appends one, except
// that FirstImage shares entry 0 once the list has any.
int ToolBoxWindow::LoadToolGlyph(const QString& glyphPath, int number)
{
    const GlyphChoice c = ChooseToolGlyph(glyphPath, number);
    QPixmap pm;
    switch (c.source) {
    case GlyphSource::File: {
        QIcon icon(c.path);
        pm = icon.pixmap(32, 32);
        // A file that gives no icon picture is tried again as a plain image.
        if (pm.isNull())
            pm = QPixmap(c.path);
        // Smaller pictures are enlarged too, and the proportions stay: 48 x 24 becomes 32 x 16.
        if (!pm.isNull())
            pm = pm.scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        break;
    }
    case GlyphSource::BuiltIn:
        pm = BuiltInFunctionGlyph(number);
        break;
    case GlyphSource::FirstImage:
        if (!m_images.isEmpty())
            return 0;
        break;
    case GlyphSource::ApplicationIcon:
        break;
    }
    // An unreadable file, a missing built-in picture and FirstImage with an empty list all end
    // here, as does the application icon itself.
    if (pm.isNull())
        pm = ApplicationIconPicture().pixmap(32, 32);
    m_images.append(pm);
    return int(m_images.size()) - 1;
}

void ToolBoxWindow::AddToolButton(int number, const QString& caption, const QString& glyphPath)
{
    auto* b = new ToolBoxButton(number, m_bar);
    b->setText(caption);
    b->setToolTip(caption);
    b->setAccessibleName(caption);
    b->setIcon(QIcon(m_images.value(LoadToolGlyph(glyphPath, number))));
    b->installEventFilter(this);
    // The command is looked up only here, so commandAction must be set before buttons are added.
    // Number 0, the placeholder, gets no command.
    QAction* command = (number >= 1 && number <= FunctionCount && commandAction) ? commandAction(number) : nullptr;
    if (command) {
        // A disabled command's button is disabled.
        auto follow = [b, command] { b->setEnabled(command->isEnabled()); };
        follow();
        // With the button as context the connection ends when the button is deleted, so the lambda
        // never uses a dead pointer; the next one is bound to the command in the same way.
        connect(command, &QAction::changed, b, follow);
        connect(b, &QToolButton::clicked, command, [command] { command->trigger(); });
    }
    // Remembers the bar's action for the button, which dropButton needs to take it off the bar.
    b->setProperty("qwBarAction", QVariant::fromValue<QObject*>(m_bar->addWidget(b)));
    m_buttons.append(b);
    renumber();
    if (isVisible())
        adjustSize();
}

void ToolBoxWindow::RemoveToolButton(int number)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->number() == number) {
            // The list changes under the loop, which is why it returns right after. If a number
            // occurs twice, only the first button goes.
            dropButton(m_buttons.takeAt(i));
            renumber();
            if (isVisible())
                adjustSize();
            return;
        }
}

void ToolBoxWindow::ClearToolBox()
{
    hide();
    // The buttons' icons hold their own pictures, so the list can be emptied before the buttons
    // go.
    m_images.clear();
    for (ToolBoxButton* b : std::as_const(m_buttons))
        dropButton(b);
    m_buttons.clear();
}

void ToolBoxWindow::dropButton(ToolBoxButton* b)
{
    // The bar's action owns the button.
    b->hide();
    if (auto* a = qobject_cast<QAction*>(b->property("qwBarAction").value<QObject*>())) {
        m_bar->removeAction(a);
        // Deletion waits for the event loop, so a button may be dropped while one of its own
        // events is still being handled. Hiding it above takes it out of sight at once.
        a->deleteLater();
    } else {
        b->deleteLater();
    }
}

void ToolBoxWindow::renumber()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
        // With five buttons, removing the one at 2 moves those at 3 and 4 to 2 and 3; the repaint
        // brings their Ctrl labels up to date.
        m_buttons[i]->index = i;
        m_buttons[i]->update();
    }
}

void ToolBoxWindow::LoadUserToolBox(const QString& user)
{
    ClearToolBox();
    const UserToolBox box = ReadUserToolBox(user);
    for (const ToolFunction& f : box.functions)
        AddToolButton(f.number, f.name, ToolGlyphFolder() + f.glyph);
    // A user without functions still gets one button to press.
    if (m_buttons.isEmpty())
        AddToolButton(0, ToolBoxPlaceholderText, ToolGlyphFolder() + ToolBoxPlaceholderGlyph);
    bool visible = false;
    if (box.hasRow) {
        // The origin handed to ToolBoxPosition is the screen position of the main window's central
        // area, or of the window itself when it has none.
        QPoint origin(0, 0);
        if (auto* mw = qobject_cast<QMainWindow*>(m_main); mw && mw->centralWidget())
            origin = mw->centralWidget()->mapToGlobal(QPoint(0, 0));
        else if (m_main)
            origin = m_main->mapToGlobal(QPoint(0, 0));
        QSize screen(0, 0);
        if (const QScreen* s = QGuiApplication::primaryScreen())
            screen = s->geometry().size();
        move(ToolBoxPosition(QPoint(box.x, box.y), origin, screen));
        adjustSize();
        // The stored size replaces the fitted one only when both figures are positive.
        if (box.width > 0 && box.height > 0)
            resize(box.width, box.height);
        visible = box.visible;
    }
    setVisible(visible);
    if (m_toolAction)
        m_toolAction->setChecked(visible);
}

void ToolBoxWindow::SaveUserToolBox(const QString& user)
{
    // Read before the mark is cleared and the box hidden below; afterwards the stored state would
    // always be hidden.
    const bool shown = m_toolAction ? m_toolAction->isChecked() : isVisible();
    WriteUserToolBoxState(user, shown, pos().x(), pos().y(), m_bar->width(), m_bar->height());
    if (m_toolAction)
        m_toolAction->setChecked(false);
    hide();
}

void ToolBoxWindow::ShowToolBoxSetup()
{
    // The dialog runs its own event loop, in which another right click or double click could
    // arrive; the flag keeps a second dialog from opening.
    if (m_setupOpen)
        return;
    m_setupOpen = true;
    Q_EMIT setupRequested();
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_setupOpen};
    // Declared after the reset, so the dialog is destroyed first and the flag falls last, also
    // when an exception leaves exec.
    TQRunFm setup(CurrentUserName, this, m_main);
    setup.exec();
}

void ToolBoxWindow::PressToolButton(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    const CommandRow* row = FunctionCommand(m_buttons[index]->number());
    // A function number without a command row opens the setup instead.
    if (!row) {
        ShowToolBoxSetup();
        return;
    }
    ExecuteCommand(*row);
}

void ToolBoxWindow::closeEvent(QCloseEvent* e)
{
    // The close box only hides the tool box.
    e->ignore();
    hide();
    // Without this the action would stay ticked for a hidden box, and ToolAcExecute goes by that
    // mark.
    if (m_toolAction)
        m_toolAction->setChecked(false);
}

void ToolBoxWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    ShowToolBoxSetup();
}

void ToolBoxWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        e->accept();
        ShowToolBoxSetup();
        return;
    }
    QWidget::mousePressEvent(e);
}

bool ToolBoxWindow::eventFilter(QObject* o, QEvent* e)
{
    // Holds for the bar and each button; the press is swallowed, so the button under the mouse
    // never sees it.
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        ShowToolBoxSetup();
        return true;
    }
    // Only the bar itself counts here: a quick second click on a button must remain an ordinary
    // click.
    if (e->type() == QEvent::MouseButtonDblClick && o == m_bar) {
        ShowToolBoxSetup();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace qw
