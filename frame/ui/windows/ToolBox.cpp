#include "frame/ui/windows/ToolBox.h"

#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/session/Globals.h"
#include "frame/ui/windows/CommandGlyphs.h"
#include "frame/ui/windows/TQRunFm.h"
#include "frame/ui/windows/WindowFit.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QWindow>

namespace qw {

namespace {

ToolBoxWindow* g_toolBox = nullptr;

constexpr int kButtonWidth = 39;
constexpr int kButtonHeight = 45;

// Buttons left to right, on as many rows as the width asks for.
class ButtonFlow : public QLayout {
public:
    explicit ButtonFlow(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); setSpacing(0); }
    ~ButtonFlow() override
    {
        while (QLayoutItem* i = takeAt(0))
            delete i;
    }
    void addItem(QLayoutItem* item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int i) const override { return m_items.value(i); }
    QLayoutItem* takeAt(int i) override { return i >= 0 && i < m_items.size() ? m_items.takeAt(i) : nullptr; }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& r) override
    {
        QLayout::setGeometry(r);
        arrange(r, true);
    }
    QSize sizeHint() const override
    {
        // One row of all the buttons.
        int w = 0, h = 0;
        for (QLayoutItem* i : m_items) {
            w += i->sizeHint().width();
            h = std::max(h, i->sizeHint().height());
        }
        return QSize(std::max(w, kButtonWidth), std::max(h, kButtonHeight));
    }
    QSize minimumSize() const override { return QSize(kButtonWidth, kButtonHeight); }

private:
    int arrange(const QRect& r, bool place) const
    {
        int x = r.x(), y = r.y(), rowHeight = 0;
        for (QLayoutItem* i : m_items) {
            const QSize s = i->sizeHint();
            if (x > r.x() && x + s.width() > r.x() + r.width()) {
                x = r.x();
                y += rowHeight;
                rowHeight = 0;
            }
            if (place)
                i->setGeometry(QRect(QPoint(x, y), s));
            x += s.width();
            rowHeight = std::max(rowHeight, s.height());
        }
        return std::max(y + rowHeight - r.y(), kButtonHeight);
    }

    QList<QLayoutItem*> m_items;
};

} // namespace

ToolBoxWindow* AppToolBox() { return g_toolBox; }

void KeepTitleButtonsClear(QMdiSubWindow* sub)
{
    ToolBoxWindow* box = g_toolBox;
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!box || !box->isVisible() || !area || !sub->isVisible() || sub->isMinimized())
        return;
    // Each button with the frame beside it up to the window's edge: a style
    // may draw them a few pixels from where they are reckoned.
    QList<QRect> buttons;
    for (const QRect& b : TitleBarButtons(sub)) {
        const bool right = b.center().x() > sub->width() / 2;
        buttons << QRect(QPoint(right ? b.left() : 0, 0), QPoint(right ? sub->width() - 1 : b.right(), b.bottom() + b.top()));
    }
    if (buttons.isEmpty())
        return;
    // The box with its frame, where the child windows stand.
    QWidget* view = area->viewport();
    const QRect frame = box->frameGeometry();
    const QRect covered(view->mapFromGlobal(frame.topLeft()), frame.size());
    const auto clearAt = [&](QPoint at) {
        for (const QRect& b : buttons)
            if (b.translated(at).intersects(covered))
                return false;
        return true;
    };
    const QPoint at = sub->pos();
    if (clearAt(at))
        return;
    const QSize room = view->size();
    const QPoint below(at.x(), covered.bottom() + 1);
    if (below.y() + sub->height() <= room.height() && clearAt(below)) {
        sub->move(below);
        return;
    }
    int buttonsRight = 0;
    for (const QRect& b : buttons)
        buttonsRight = std::max(buttonsRight, b.right());
    const QPoint left(covered.left() - buttonsRight - 1, at.y());
    if (left.x() >= 0 && clearAt(left)) {
        sub->move(left);
        return;
    }
    const int height = room.height() - below.y();
    if (height >= std::max(sub->minimumHeight(), sub->minimumSizeHint().height()) && clearAt(below)) {
        sub->resize(sub->width(), height);
        sub->move(below);
    }
}

// ---------------------------------------------------------------- button

ToolBoxButton::ToolBoxButton(int number, QWidget* parent) : QToolButton(parent), m_number(number)
{
    setFocusPolicy(Qt::NoFocus);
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
    icon().paint(&p, QRect((width() - 32) / 2, 1, 32, 32), Qt::AlignCenter, mode);
    // The hot key of the first ten buttons under the picture.
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(9);
    p.setFont(f);
    p.setPen(QColor(128, 0, 0));
    const QString label = index < 10 ? QStringLiteral("Ctrl+%1").arg(index) : QStringLiteral("======");
    p.drawText(QRect(6, 34, width() - 6, height() - 34), Qt::AlignLeft | Qt::AlignTop, label);
}

// ---------------------------------------------------------------- tool box

ToolBoxWindow::ToolBoxWindow(QWidget* mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowCloseButtonHint | Qt::WindowTitleHint | Qt::WindowDoesNotAcceptFocus),
      m_main(mainWindow)
{
    // Its buttons are clicked, never typed into: the keys stay in the main
    // window, where the window a button opens takes them.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setObjectName(QStringLiteral("ToolBoxWindow"));
    setWindowTitle(QStringLiteral("工具盒"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    m_bar = new QWidget(this);
    m_bar->setObjectName(QStringLiteral("QRunToolBar"));
    m_bar->setToolTip(QStringLiteral("工具盒"));
    new ButtonFlow(m_bar);
    m_bar->installEventFilter(this);
    layout->addWidget(m_bar);
    if (m_main)
        m_main->installEventFilter(this);
    // Under a window manager the answers to several asks in a row come late
    // and one by one: an old answer read as the last would be taken for the
    // user moving or sizing the box.
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(500);
    connect(m_settle, &QTimer::timeout, this, &ToolBoxWindow::settled);
    g_toolBox = this;
}

ToolBoxWindow::~ToolBoxWindow()
{
    if (g_toolBox == this)
        g_toolBox = nullptr;
}

void ToolBoxWindow::InitToolBox(QAction* toolAction)
{
    m_toolAction = toolAction;
    m_wanted = false;
    m_placed = false;
    hide();
}

void ToolBoxWindow::ToolAcExecute()
{
    if (!m_toolAction)
        return;
    m_wanted = m_toolAction->isChecked();
    follow();
}

QRect ToolBoxWindow::clientArea() const
{
    if (auto* mw = qobject_cast<QMainWindow*>(m_main); mw && mw->centralWidget())
        return QRect(mw->centralWidget()->mapToGlobal(QPoint(0, 0)), mw->centralWidget()->size());
    return m_main ? QRect(m_main->mapToGlobal(QPoint(0, 0)), m_main->size()) : QRect();
}

QMargins ToolBoxWindow::frameMargins() const
{
    // The window manager's frame round the box: the box's own once it was
    // shown, before that the main window's.
    if (windowHandle() && !windowHandle()->frameMargins().isNull())
        return windowHandle()->frameMargins();
    if (m_main && m_main->windowHandle())
        return m_main->windowHandle()->frameMargins();
    return {};
}

QPoint ToolBoxWindow::homePosition(int width) const
{
    const QMargins frame = frameMargins();
    const QRect client = clientArea();
    const int outer = (width < 0 ? this->width() : width) + frame.left() + frame.right();
    return QPoint(std::max(client.left(), client.left() + client.width() - outer), client.top());
}

void ToolBoxWindow::goHome(int width)
{
    // Placed by its frame, whether or not the window manager framed it yet.
    if (!windowHandle())
        (void)winId();
    if (!m_watching) {
        // The frame is known once the window is shown on the screen.
        windowHandle()->installEventFilter(this);
        m_watching = true;
    }
    m_margins = windowHandle()->frameMargins();
    m_homeAt = homePosition(width);
    windowHandle()->setFramePosition(m_homeAt);
    m_atHome = true;
    askedGeometry();
}

void ToolBoxWindow::goHomeLater()
{
    QTimer::singleShot(0, this, [this] {
        if (m_atHome && isVisible())
            goHome();
    });
}

void ToolBoxWindow::askedGeometry()
{
    if (isVisible())
        m_settle->start();
}

void ToolBoxWindow::settled()
{
    if (!isVisible() || !windowHandle())
        return;
    keepAllButtonsInSight();
    if (!m_atHome)
        return;
    // Still elsewhere than the corner: asked again, a few times, for a window
    // manager may keep it from there.
    if (windowHandle()->framePosition() != homePosition() && m_homeTries < 3) {
        ++m_homeTries;
        goHome();
    } else {
        m_homeTries = 0;
    }
}

void ToolBoxWindow::moveEvent(QMoveEvent* e)
{
    QWidget::moveEvent(e);
    if (!m_atHome || !isVisible())
        return;
    // The frame came round the box after it was placed: placed again with it.
    if (windowHandle() && windowHandle()->frameMargins() != m_margins) {
        goHomeLater();
        return;
    }
    if (m_settle->isActive())
        return;
    // Taken elsewhere by the user: it stays where it was put.
    if (windowHandle() && windowHandle()->framePosition() != m_homeAt)
        m_atHome = false;
}

void ToolBoxWindow::follow()
{
    // Before the main window is up (the company window and the login in
    // front) the box would stand alone over them, and its place could not be
    // checked against the main window's client area.
    const bool mainUp = m_main && m_main->isVisible() && !m_main->isMinimized();
    if (!m_wanted || !mainUp) {
        hide();
        return;
    }
    if (m_stored || !m_placed) {
        QSize screen(0, 0);
        if (const QScreen* s = m_main->screen() ? m_main->screen() : QGuiApplication::primaryScreen())
            screen = s->geometry().size();
        const QPoint home = homePosition();
        const QPoint at = ToolBoxPosition(m_stored.value_or(QPoint(-1, -1)), clientArea().topLeft(), screen, home);
        m_stored.reset();
        m_placed = true;
        if (at == home) {
            goHome();
        } else {
            m_atHome = false;
            move(at);
        }
    } else if (m_atHome) {
        // The main window changed its size or place: the corner moved.
        goHome();
    }
    const bool shown = isVisible();
    show();
    raise();
    if (!shown)
        askedGeometry();
}

void ToolBoxWindow::fitButtons(int innerWidth)
{
    const QMargins outer = layout() ? layout()->contentsMargins() : QMargins();
    const int count = std::max(1, int(m_buttons.size()));
    // At most as wide as the client area, or the screen while the main window is not up.
    int room = 0;
    if (m_main && m_main->isVisible())
        room = clientArea().width();
    else if (const QScreen* s = m_main && m_main->screen() ? m_main->screen() : QGuiApplication::primaryScreen())
        room = s->availableGeometry().width();
    int widest = count * kButtonWidth;
    if (room > 0)
        widest = std::min(widest, room - outer.left() - outer.right());
    const int inner = std::max(kButtonWidth, innerWidth > 0 ? std::min(innerWidth, widest) : widest);
    const int perRow = std::max(1, inner / kButtonWidth);
    const int rows = (count + perRow - 1) / perRow;
    const int height = rows * kButtonHeight + outer.top() + outer.bottom();
    // The height the width needs is the least the box may take; set before
    // the new size, which may be lower than the old least.
    setMinimumHeight(height);
    const int width = inner + outer.left() + outer.right();
    // In the corner, moved left before it grows: a window manager keeps a
    // window on the screen by narrowing what would reach past its edge.
    const bool home = m_atHome && isVisible();
    if (home && width > this->width())
        goHome(width);
    resize(width, height);
    askedGeometry();
    if (home)
        goHome();
}

void ToolBoxWindow::keepAllButtonsInSight()
{
    QLayout* flow = m_bar->layout();
    if (!flow || !layout())
        return;
    const QMargins outer = layout()->contentsMargins();
    const int inner = width() - outer.left() - outer.right();
    const int need = flow->heightForWidth(std::max(inner, kButtonWidth)) + outer.top() + outer.bottom();
    if (minimumHeight() != need) {
        setMinimumHeight(need);
        askedGeometry();
    }
}

void ToolBoxWindow::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    if (m_settle->isActive())
        return;
    // Sized by the user: the rows follow the width, and the corner is
    // elsewhere for the new width.
    keepAllButtonsInSight();
    if (m_atHome && isVisible() && windowHandle() && homePosition() != m_homeAt)
        goHomeLater();
}

int ToolBoxWindow::LoadToolGlyph(const QString& glyphPath, int number)
{
    const GlyphChoice c = ChooseToolGlyph(glyphPath, number);
    QPixmap pm;
    switch (c.source) {
    case GlyphSource::File: {
        QIcon icon(c.path);
        pm = icon.pixmap(32, 32);
        if (pm.isNull())
            pm = QPixmap(c.path);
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
    QAction* command = (number >= 1 && number <= FunctionCount && commandAction) ? commandAction(number) : nullptr;
    if (command) {
        // A disabled command's button is disabled.
        auto follow = [b, command] { b->setEnabled(command->isEnabled()); };
        follow();
        connect(command, &QAction::changed, b, follow);
        connect(b, &QToolButton::clicked, command, [command] { command->trigger(); });
    }
    m_bar->layout()->addWidget(b);
    m_buttons.append(b);
    renumber();
    fitButtons();
}

void ToolBoxWindow::RemoveToolButton(int number)
{
    for (int i = 0; i < m_buttons.size(); ++i)
        if (m_buttons[i]->number() == number) {
            dropButton(m_buttons.takeAt(i));
            renumber();
            fitButtons();
            return;
        }
}

void ToolBoxWindow::ClearToolBox()
{
    hide();
    m_images.clear();
    for (ToolBoxButton* b : std::as_const(m_buttons))
        dropButton(b);
    m_buttons.clear();
}

void ToolBoxWindow::dropButton(ToolBoxButton* b)
{
    m_bar->layout()->removeWidget(b);
    b->hide();
    b->deleteLater();
}

void ToolBoxWindow::renumber()
{
    for (int i = 0; i < m_buttons.size(); ++i) {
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
    if (m_buttons.isEmpty())
        AddToolButton(0, ToolBoxPlaceholderText, ToolGlyphFolder() + ToolBoxPlaceholderGlyph);
    bool visible = false;
    // The width the user gave it stays; the buttons take the rows it needs.
    fitButtons(box.hasRow && box.height > 0 ? box.width : 0);
    if (box.hasRow) {
        m_stored = QPoint(box.x, box.y);
        visible = box.visible;
    }
    m_wanted = visible;
    if (m_toolAction)
        m_toolAction->setChecked(visible);
    follow();
}

void ToolBoxWindow::SaveUserToolBox(const QString& user)
{
    const bool shown = m_toolAction ? m_toolAction->isChecked() : m_wanted;
    // Never on the screen since the login: the place it was given still holds.
    const QPoint at = m_stored.value_or(pos());
    WriteUserToolBoxState(user, shown, at.x(), at.y(), m_bar->width(), m_bar->height());
    if (m_toolAction)
        m_toolAction->setChecked(false);
    m_wanted = false;
    hide();
}

void ToolBoxWindow::ShowToolBoxSetup()
{
    if (m_setupOpen)
        return;
    m_setupOpen = true;
    Q_EMIT setupRequested();
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{m_setupOpen};
    TQRunFm setup(CurrentUserName, this, m_main);
    setup.exec();
}

void ToolBoxWindow::RequestToolBoxSetup()
{
    QTimer::singleShot(0, this, [this] { ShowToolBoxSetup(); });
}

void ToolBoxWindow::PressToolButton(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    const CommandRow* row = FunctionCommand(m_buttons[index]->number());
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
    m_wanted = false;
    hide();
    if (m_toolAction)
        m_toolAction->setChecked(false);
}

void ToolBoxWindow::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    RequestToolBoxSetup();
}

void ToolBoxWindow::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::RightButton) {
        e->accept();
        RequestToolBoxSetup();
        return;
    }
    QWidget::mousePressEvent(e);
}

bool ToolBoxWindow::eventFilter(QObject* o, QEvent* e)
{
    if (o == windowHandle()) {
        // Framed after it was put in the corner: put there again with the frame.
        if ((e->type() == QEvent::Expose || e->type() == QEvent::Move) && m_atHome
            && windowHandle()->frameMargins() != m_margins)
            goHomeLater();
        return false;
    }
    if (o == m_main) {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            // Deferred: the main window's own handling (the login cycle) runs first.
            QTimer::singleShot(0, this, [this] { follow(); });
            break;
        case QEvent::Resize:
        case QEvent::Move:
            // The corner of the client area moved with the main window.
            goHomeLater();
            break;
        case QEvent::WindowActivate:
            // Without a window manager nothing keeps a tool window above its owner.
            if (isVisible())
                raise();
            break;
        default: break;
        }
        return false;
    }
    if (e->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(e)->button() == Qt::RightButton) {
        RequestToolBoxSetup();
        return true;
    }
    if (e->type() == QEvent::MouseButtonDblClick && o == m_bar) {
        RequestToolBoxSetup();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

} // namespace qw
