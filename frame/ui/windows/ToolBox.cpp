#include "frame/ui/windows/ToolBox.h"
#include "frame/shell/UiPort.h"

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
#include <QMainWindow>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QTimer>
#include <QWindow>

namespace qw {

namespace {

ToolBoxWindow* g_toolBox = nullptr;

constexpr int kButtonWidth = 39;
constexpr int kButtonHeight = 45;

} // namespace

// Buttons left to right, on as many rows as the width asks for.
class ToolButtonFlow : public QLayout {
public:
    explicit ToolButtonFlow(QWidget* parent) : QLayout(parent) { setContentsMargins(0, 0, 0, 0); setSpacing(0); }
    ~ToolButtonFlow() override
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
    // The width the rows are laid out for (0: the area's own): what the box
    // asked for, so that a late answer of the window system with an older
    // width does not move the buttons under the pointer.
    void setRowWidth(int width)
    {
        if (width == m_rowWidth)
            return;
        m_rowWidth = width;
        invalidate();
    }

private:
    int arrange(const QRect& r, bool place) const
    {
        const int rowWidth = place && m_rowWidth > 0 ? m_rowWidth : r.width();
        int x = r.x(), y = r.y(), rowHeight = 0;
        for (QLayoutItem* i : m_items) {
            const QSize s = i->sizeHint();
            if (x > r.x() && x + s.width() > r.x() + rowWidth) {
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
    int m_rowWidth = 0;
};

namespace {

// Asks of one kind whose answers may still come; the oldest go first.
template <typename T>
void rememberAsk(QList<T>& asks, const T& ask)
{
    if (asks.contains(ask))
        return;
    asks.append(ask);
    if (asks.size() > 64)
        asks.removeFirst();
}

} // namespace

ToolBoxWindow* AppToolBox() { return g_toolBox; }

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
    : QWidget(mainWindow, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint | Qt::WindowTitleHint
                              | Qt::WindowDoesNotAcceptFocus),
      m_main(mainWindow)
{
    // A title and a close box only: minimised, a window manager took the
    // main window down with it, and nothing on the screen brought either back.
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
    m_flow = new ToolButtonFlow(m_bar);
    m_bar->installEventFilter(this);
    layout->addWidget(m_bar);
    if (m_main)
        m_main->installEventFilter(this);
    // Under a window manager the answers to several asks in a row come late,
    // one by one and not always in order; the box looks at where it stands
    // once they have stopped coming for a while.
    m_settle = new QTimer(this);
    m_settle->setSingleShot(true);
    m_settle->setInterval(500);
    connect(m_settle, &QTimer::timeout, this, &ToolBoxWindow::settled);
    g_toolBox = this;
    // Child windows keep their title-bar buttons clear of the box.
    StandOverChildWindows(this);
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

QPoint ToolBoxWindow::homePosition() const
{
    const QMargins frame = frameMargins();
    const QRect client = clientArea();
    const int outer = m_size.width() + frame.left() + frame.right();
    return QPoint(std::max(client.left(), client.left() + client.width() - outer), client.top());
}

void ToolBoxWindow::watchWindow()
{
    // Made as a window only: winId() would mark the box native, and Qt then
    // makes every child of the main window (menu bar, window area, status
    // bar) an X window of its own. Made so during the login, while the
    // company window was modal, those took no click until some other modal
    // window had come and gone.
    if (!windowHandle())
        create();
    if (!m_watching) {
        // What the window system reports of the box comes to its window.
        windowHandle()->installEventFilter(this);
        m_watching = true;
        // Until the window system reports a change, the window is as made.
        m_seenSize = windowHandle()->geometry().size();
        m_seenPlace = windowHandle()->geometry().topLeft();
    }
}

void ToolBoxWindow::goHome()
{
    watchWindow();
    m_margins = windowHandle()->frameMargins();
    m_homeAt = homePosition();
    m_atHome = true;
    m_place = m_homeAt;
    ask();
}

void ToolBoxWindow::goHomeLater()
{
    QTimer::singleShot(0, this, [this] {
        if (m_atHome && isVisible())
            goHome();
    });
}

void ToolBoxWindow::lookLater()
{
    if (isVisible())
        m_settle->start();
}

void ToolBoxWindow::ask()
{
    watchWindow();
    rememberAsk(m_askedSizes, m_size);
    const QMargins outer = layout() ? layout()->contentsMargins() : QMargins();
    m_flow->setRowWidth(m_size.width() - outer.left() - outer.right());
    // Placed by its frame, whether or not the window manager framed it yet.
    const QPoint client = m_place ? clientPlaceOf(*m_place) : geometry().topLeft();
    if (m_place)
        rememberAsk(m_askedPlaces, client);
    // Exactly as high as its rows: the least lowered and the most raised
    // first, so that neither asks for a size of its own.
    setMinimumHeight(std::min(minimumHeight(), m_size.height()));
    setMaximumHeight(std::max(maximumHeight(), m_size.height()));
    // Size and place in one ask: a part asked alone would take the other
    // part from the last report, which may be an older answer; and a box
    // that grows in the corner is not narrowed by the screen's edge first.
    setGeometry(QRect(client, m_size));
    setFixedHeight(m_size.height());
    lookLater();
}

void ToolBoxWindow::reportedSize(QSize size)
{
    m_seenSize = size;
    m_seenSince = true;
    lookLater();
    if (size == m_size || m_askedSizes.contains(size) || size == m_takenSize)
        return;
    // Sized by the user: the rows follow the new width.
    m_takenSize = size;
    const QMargins outer = layout() ? layout()->contentsMargins() : QMargins();
    fitButtons(std::max(kButtonWidth, size.width() - outer.left() - outer.right()));
}

void ToolBoxWindow::reportedPlace(QPoint clientPlace)
{
    // Framed after it was put in the corner: put there again with the frame.
    if (m_atHome && windowHandle()->frameMargins() != m_margins) {
        goHomeLater();
        return;
    }
    m_seenPlace = clientPlace;
    m_seenSince = true;
    lookLater();
    // An answer is known by the place asked of the window itself: the frame
    // it was asked with may since have become known or changed, and on a
    // busy machine the answer comes before the frame is known.
    if (m_askedPlaces.contains(clientPlace))
        return;
    const QMargins frame = frameMargins();
    const QPoint framePlace = clientPlace - QPoint(frame.left(), frame.top());
    if (framePlace == m_place)
        return;
    // Taken elsewhere by the user: it stays where it was put.
    m_atHome = false;
    m_place = framePlace;
}

QPoint ToolBoxWindow::clientPlaceOf(QPoint framePlace) const
{
    const QMargins frame = frameMargins();
    return framePlace + QPoint(frame.left(), frame.top());
}

void ToolBoxWindow::settled()
{
    if (!isVisible() || !windowHandle())
        return;
    // The main window moved meanwhile: so did the corner.
    if (m_atHome && homePosition() != m_homeAt) {
        goHome();
        return;
    }
    // Where its frame is meant to stand, with the frame as now known.
    const std::optional<QPoint> meant = m_place ? std::optional<QPoint>(clientPlaceOf(*m_place)) : std::nullopt;
    if (m_seenSize == m_size && (!meant || m_seenPlace == meant)) {
        // Every answer is in: an older one no longer comes.
        m_askedSizes = {m_size};
        m_askedPlaces.clear();
        if (meant)
            m_askedPlaces.append(*meant);
        m_takenSize = QSize();
        return;
    }
    // Its last answer was to an older ask (the newer one may have come
    // first, or a window manager kept the box from it): asked again, once
    // per answer, so that the box ends where it was last meant to be.
    if (!m_seenSince)
        return;
    m_seenSince = false;
    ask();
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
    if (!m_size.isValid())
        fitButtons();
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
            m_place = at;
            ask();
        }
    } else if (m_atHome) {
        // The main window changed its size or place: the corner moved.
        goHome();
    }
    const bool shown = isVisible();
    show();
    raise();
    if (!shown)
        lookLater();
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
    m_size = QSize(inner + outer.left() + outer.right(), height);
    if (m_atHome && isVisible())
        goHome();
    else
        ask();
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
    const int width = m_bar->width();
    const int height = m_bar->height();
    // Gone with the user also when its place cannot be stored.
    if (m_toolAction)
        m_toolAction->setChecked(false);
    m_wanted = false;
    hide();
    WriteUserToolBoxState(user, shown, at.x(), at.y(), width, height);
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
    Later(this, [this] { ShowToolBoxSetup(); });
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

void ToolBoxWindow::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Whatever brought it up, a box on the screen is a box wanted: the
    // command's check mark says so, and it stays when the main window moves.
    m_wanted = true;
    if (m_toolAction && !m_toolAction->isChecked())
        m_toolAction->setChecked(true);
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
        switch (e->type()) {
        case QEvent::Resize:
            reportedSize(static_cast<QResizeEvent*>(e)->size());
            break;
        case QEvent::Move:
            reportedPlace(static_cast<QMoveEvent*>(e)->pos());
            break;
        case QEvent::Expose:
            // Framed after it was put in the corner: put there again with the frame.
            if (m_atHome && windowHandle()->frameMargins() != m_margins)
                goHomeLater();
            break;
        default: break;
        }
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
