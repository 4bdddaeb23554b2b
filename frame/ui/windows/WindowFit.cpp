#include "frame/ui/windows/WindowFit.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QStatusBar>
#include <QTabBar>
#include <QDateTime>
#include <QTimer>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <QWindow>

#include <algorithm>

namespace qw {

namespace {

// Rounding of layouts and frames: a pixel or two is not a hidden control.
constexpr int kSlack = 2;

// On a grid: the widths its columns were given, by column.
const char* const WantedWidthsProperty = "qwWantedColumnWidths";

// The window standing over the child windows (the tool box).
QPointer<QWidget> g_overChildren;

struct Shortfall {
    int across = 0;
    int down = 0;
    QStringList what;

    void add(const QWidget* w, int x, int y, const QString& why)
    {
        across = std::max(across, x);
        down = std::max(down, y);
        QString name = w->objectName();
        if (name.isEmpty())
            if (const auto* b = qobject_cast<const QAbstractButton*>(w))
                name = b->text();
        if (name.isEmpty())
            if (const auto* l = qobject_cast<const QLabel*>(w))
                name = l->text();
        what << QStringLiteral("%1 (%2): %3").arg(name, QString::fromLatin1(w->metaObject()->className()), why);
    }
};

// Controls whose insides are theirs to arrange (or scroll): checked as one piece.
bool checkedWhole(const QWidget* w)
{
    return qobject_cast<const QAbstractScrollArea*>(w) || qobject_cast<const QToolBar*>(w)
           || qobject_cast<const QMenuBar*>(w) || qobject_cast<const QTabBar*>(w)
           || qobject_cast<const QStatusBar*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
           || qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractButton*>(w)
           || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QLabel*>(w);
}

// The width a control needs to show its text; 0 when it has no such need.
int neededWidth(const QWidget* w)
{
    if (const auto* l = qobject_cast<const QLabel*>(w)) {
        if (l->text().isEmpty() && l->pixmap().isNull())
            return 0;
        return l->wordWrap() ? l->minimumSizeHint().width() : l->sizeHint().width();
    }
    // A push button's size hint has the style's least width; its text and icon are what must show.
    if (const auto* b = qobject_cast<const QPushButton*>(w)) {
        const int icon = b->icon().isNull() ? 0 : b->iconSize().width() + 4;
        return b->fontMetrics().horizontalAdvance(QString(b->text()).remove(QLatin1Char('&'))) + icon + 8;
    }
    if (qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QToolBar*>(w)
        || qobject_cast<const QMenuBar*>(w) || qobject_cast<const QTabBar*>(w))
        return w->sizeHint().width();
    if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QGroupBox*>(w))
        return w->minimumSizeHint().width();
    return 0;
}

// The height a control needs for one line of its text.
int neededHeight(const QWidget* w)
{
    if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w)
        || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w)
        || qobject_cast<const QAbstractSpinBox*>(w))
        return w->fontMetrics().height();
    return 0;
}

// How much wider the grid must be to show all its columns; a column that
// stretches over the rest needs at least its title.
int gridShortfall(const QAbstractItemView* view)
{
    const QHeaderView* h = nullptr;
    if (const auto* t = qobject_cast<const QTableView*>(view))
        h = t->horizontalHeader();
    else if (const auto* t = qobject_cast<const QTreeView*>(view))
        h = t->header();
    if (!h || h->count() == 0 || !view->model())
        return 0;
    int lastShown = -1;
    for (int v = h->count() - 1; v >= 0 && lastShown < 0; --v)
        if (!h->isSectionHidden(h->logicalIndex(v)))
            lastShown = h->logicalIndex(v);
    int need = 0;
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (h->isSectionHidden(logical))
            continue;
        const bool stretched = h->sectionResizeMode(logical) == QHeaderView::Stretch
                               || (logical == lastShown && h->stretchLastSection());
        const int wanted = view->property(WantedWidthsProperty).toMap().value(QString::number(logical)).toInt();
        need += stretched ? std::max({h->sectionSizeHint(logical), h->minimumSectionSize(), wanted})
                          : h->sectionSize(logical);
    }
    // A stretched last column keeps the width it was made with (the
    // header's default) when the room left is less: the columns then scroll.
    return std::max(need, h->length()) - view->viewport()->width();
}

void measure(QWidget* window, QWidget* w, Shortfall& out)
{
    const auto kids = w->children();
    for (QObject* o : kids) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c || c->isWindow() || !c->isVisibleTo(window))
            continue;
        // Where it is, and what of it its containers leave in sight.
        const QRect r(c->mapTo(window, QPoint(0, 0)), c->size());
        QRect seen = r;
        for (QWidget* p = c->parentWidget(); p; p = p == window ? nullptr : p->parentWidget())
            seen &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        if (r.width() > 0 && r.height() > 0) {
            const int cutRight = r.right() - seen.right();
            const int cutBottom = r.bottom() - seen.bottom();
            if (seen.isEmpty())
                out.add(c, r.right() - window->width() + 1, r.bottom() - window->height() + 1, QStringLiteral("out of sight"));
            else if (cutRight > kSlack || cutBottom > kSlack || seen.left() - r.left() > kSlack
                     || seen.top() - r.top() > kSlack)
                out.add(c, std::max(cutRight, 0), std::max(cutBottom, 0),
                        QStringLiteral("cut off (%1 across, %2 down)").arg(r.width() - seen.width()).arg(r.height() - seen.height()));
        }
        const int wantW = neededWidth(c);
        const int wantH = neededHeight(c);
        if (wantW > 0 && c->width() + kSlack < wantW)
            out.add(c, wantW - c->width(), 0, QStringLiteral("%1 wide, needs %2").arg(c->width()).arg(wantW));
        if (wantH > 0 && c->height() + kSlack < wantH)
            out.add(c, 0, wantH - c->height(), QStringLiteral("%1 high, needs %2").arg(c->height()).arg(wantH));
        if (const auto* form = qobject_cast<const FormScroller*>(c); form && form->widget()) {
            const QSize need = form->widget()->minimumSizeHint();
            const int across = need.width() - form->viewport()->width();
            const int down = need.height() - form->viewport()->height();
            if (across > kSlack || down > kSlack)
                out.add(c, std::max(across, 0), std::max(down, 0),
                        QStringLiteral("scrolls (%1 across, %2 down)").arg(std::max(across, 0)).arg(std::max(down, 0)));
        }
        if (const auto* view = qobject_cast<const QAbstractItemView*>(c)) {
            const int lack = gridShortfall(view);
            if (lack > kSlack)
                out.add(c, lack, 0, QStringLiteral("columns need %1 more").arg(lack));
        }
        if (!checkedWhole(c))
            measure(window, c, out);
    }
}

// A child window's title bar as the style lays it out.
QStyleOptionTitleBar titleBarOption(const QMdiSubWindow* sub)
{
    QStyle* style = sub->style();
    QStyleOptionTitleBar o;
    o.initFrom(sub);
    o.text = sub->windowTitle();
    o.titleBarFlags = sub->windowFlags();
    o.titleBarState = int(sub->windowState());
    o.subControls = QStyle::SC_All;
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, sub);
    o.rect = QRect(border, border, sub->width() - 2 * border, style->pixelMetric(QStyle::PM_TitleBarHeight, &o, sub));
    return o;
}

// The width the window needs to show its title whole. A child window's
// title bar is laid out by the style, which elides the title with the plain
// title-bar font and then draws it bold: measured bold, on the label's room.
// A top-level window's bar is the window manager's: its title, again bold,
// beside an icon and three buttons of the bar's height. 0 without a title bar.
int titleWidth(const QWidget* window)
{
    const QString title = window->windowTitle();
    if (title.isEmpty() || (window->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)))
        return 0;
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int text = QFontMetrics(font).horizontalAdvance(title) + 2 * kSlack;
    QStyle* style = window->style();
    if (const auto* sub = qobject_cast<const QMdiSubWindow*>(window)) {
        if (sub->windowFlags().testFlag(Qt::FramelessWindowHint))
            return 0;
        const QStyleOptionTitleBar o = titleBarOption(sub);
        const QRect label = style->subControlRect(QStyle::CC_TitleBar, &o, QStyle::SC_TitleBarLabel, sub);
        return sub->width() - label.width() + text;
    }
    if (!window->isWindow() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return 0;
    return text + 4 * style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
}

Shortfall shortfallOf(QWidget* window)
{
    // Pending layouts first, so that geometry is what the screen will show.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    Shortfall s;
    measure(window, window, s);
    const int title = titleWidth(window);
    if (title > window->width() + kSlack) {
        s.across = std::max(s.across, title - window->width());
        s.what << QStringLiteral("title (%1): %2 wide, needs %3")
                      .arg(window->windowTitle()).arg(window->width()).arg(title);
    }
    return s;
}

// How long after a window is shown the window manager may still be placing it.
constexpr qint64 kPlacingMs = 5000;

// The room the window manager's frame takes around a window; before the
// window is first on the screen it is not known yet, and a title bar and
// borders are reckoned with.
QSize frameAllowance(const QWidget* w)
{
    const QSize known = w->frameGeometry().size() - w->size();
    if (known.width() > 0 || known.height() > 0)
        return known.expandedTo(QSize(0, 0));
    if (w->testAttribute(Qt::WA_WState_Visible) || w->windowFlags().testFlag(Qt::FramelessWindowHint))
        return QSize(0, 0);
    const int border = 4;
    return QSize(2 * border, w->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 2 * border + 8);
}

// Within the screen's available area, frame and all.
void keepOnScreen(QWidget* w, const QRect& avail, const QSize& frame)
{
    const QSize limit = (avail.size() - frame).expandedTo(QSize(1, 1));
    if (w->width() > limit.width() || w->height() > limit.height())
        w->resize(w->size().boundedTo(limit).expandedTo(w->minimumSize()));
    QRect g(w->frameGeometry().topLeft(), w->size() + frame);
    if (g.right() > avail.right())
        g.moveRight(avail.right());
    if (g.bottom() > avail.bottom())
        g.moveBottom(avail.bottom());
    g.moveLeft(std::max(g.left(), avail.left()));
    g.moveTop(std::max(g.top(), avail.top()));
    if (g.topLeft() != w->frameGeometry().topLeft())
        w->move(g.topLeft());   // a window's position is its frame's
}

void fitOnScreen(QWidget* w)
{
    QScreen* screen = w->screen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    const QSize frame = frameAllowance(w);
    FitToContents(w, (avail.size() - frame).expandedTo(QSize(1, 1)));
    keepOnScreen(w, avail, frame);
}

// Shown on the screen. Before that a window manager framing the window
// reports where it stands inside its new frame, the frame not yet placed (a
// busy one reported the window at the screen's corner): moved back "onto the
// screen" from there, the window went to the corner for good.
bool shownOnScreen(const QWidget* w) { return w->windowHandle() && w->windowHandle()->isExposed(); }

class FitOnShow : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        if (e->type() == QEvent::WindowTitleChange) {
            // A child window whose caption grew (its state in it) grows to show it.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w); sub && sub->isVisible())
                QTimer::singleShot(0, sub, [sub] {
                    if (titleWidth(sub) > sub->width() + kSlack)
                        FitChildWindow(sub);
                });
            return false;
        }
        if (e->type() == QEvent::Show) {
            // Qt's own dialogs size themselves; the program's windows are fitted.
            if (!w->isWindow() || w->property("qwFitted").toBool()
                || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog)
                || w->metaObject()->className()[0] == 'Q'
                || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                return false;
            w->setProperty("qwFitted", true);
            w->setProperty("qwFrameChecked", false);
            w->setProperty("qwShownAt", QDateTime::currentMSecsSinceEpoch());
            fitOnScreen(w);
        } else if ((e->type() == QEvent::Move || e->type() == QEvent::Resize || e->type() == QEvent::WindowActivate)
                   && w->isWindow() && w->property("qwFrameChecked").isValid() && shownOnScreen(w)) {
            // Once the frame is known, what it would push off the screen comes
            // back; a busy window manager may still place the window anew for
            // a while after that, so its first moves are checked too.
            const QSize frame = w->frameGeometry().size() - w->size();
            if (frame.width() <= 0 && frame.height() <= 0)
                return false;
            if (w->property("qwFrameChecked").toBool()) {
                const QScreen* screen = w->screen();
                if (QDateTime::currentMSecsSinceEpoch() - w->property("qwShownAt").toLongLong() > kPlacingMs
                    || !screen || screen->availableGeometry().contains(w->frameGeometry()))
                    return false;
            }
            w->setProperty("qwFrameChecked", true);
            // Not inside the event: resizing a window while its own resize is
            // under way, or while it is being taken down, lays out tool bars
            // that are half gone. Queued to the window, a closed one is left.
            QTimer::singleShot(0, w, [w] {
                QScreen* screen = w->screen();
                if (!screen || !w->isVisible() || !shownOnScreen(w)
                    || (w->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                    return;
                const QSize frame = w->frameGeometry().size() - w->size();
                keepOnScreen(w, screen->availableGeometry(), frame.expandedTo(QSize(0, 0)));
            });
        }
        return false;
    }
};

} // namespace

FormScroller::FormScroller(QWidget* form, QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("FormScroller"));
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus);   // Tab goes from control to control, never to the scroller
    setWidgetResizable(true);
    setBackgroundRole(QPalette::Window);
    viewport()->setBackgroundRole(QPalette::Window);
    setWidget(form);
    form->installEventFilter(this);
    showWhenFilled();
}

bool FormScroller::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == widget() && (e->type() == QEvent::ChildAdded || e->type() == QEvent::ChildRemoved))
        showWhenFilled();
    return QScrollArea::eventFilter(watched, e);
}

void FormScroller::showWhenFilled()
{
    setVisible(widget() && !widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty());
}

QSize FormScroller::sizeHint() const
{
    if (!widget())
        return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint());
}

QSize FormScroller::minimumSizeHint() const
{
    // Room for the scroll bars and a little of the form.
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize least(4 * bar, 3 * bar);
    return widget() ? widget()->minimumSizeHint().boundedTo(least) : least;
}

QStringList HiddenContents(QWidget* window)
{
    if (!window)
        return {};
    return shortfallOf(window).what;
}

void FitToContents(QWidget* window, const QSize& limit)
{
    if (!window)
        return;
    // A layout shares out what the window grows by: a control that gets only
    // part of it asks again, and each round grows by twice the last.
    for (int round = 0, factor = 1; round < 10; ++round, factor *= 2) {
        const Shortfall s = shortfallOf(window);
        QSize want = window->size() + QSize(s.across, s.down) * factor;
        if (const QSize least = window->minimumSizeHint(); least.isValid())
            want = want.expandedTo(least);
        want = want.boundedTo(limit.expandedTo(window->size())).boundedTo(window->maximumSize());
        if (want == window->size())
            return;
        window->resize(want);
    }
}

void FitChildWindow(QMdiSubWindow* sub)
{
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area || !sub->isVisible() || sub->isMaximized())
        return;
    const QSize avail = area->viewport()->size();
    FitToContents(sub, avail);
    // Never larger than the area: what does not fit scrolls inside.
    if (sub->width() > avail.width() || sub->height() > avail.height())
        sub->resize(sub->size().boundedTo(avail).expandedTo(sub->minimumSize()));
    // Grown past the area's edge: back into it.
    QPoint pos = sub->pos();
    pos.setX(std::max(0, std::min(pos.x(), avail.width() - sub->width())));
    pos.setY(std::max(0, std::min(pos.y(), avail.height() - sub->height())));
    if (pos != sub->pos())
        sub->move(pos);
    KeepTitleButtonsClear(sub);
}

QRect TitleBarPart(const QMdiSubWindow* sub, QStyle::SubControl part)
{
    if (!sub || sub->windowFlags().testFlag(Qt::FramelessWindowHint)
        || (sub->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
        return {};
    const QStyleOptionTitleBar o = titleBarOption(sub);
    const QRect r = sub->style()->subControlRect(QStyle::CC_TitleBar, &o, part, sub);
    return r.isValid() ? r : QRect();
}

QList<QRect> TitleBarButtons(const QMdiSubWindow* sub)
{
    QList<QRect> out;
    for (QStyle::SubControl c : {QStyle::SC_TitleBarSysMenu, QStyle::SC_TitleBarMinButton, QStyle::SC_TitleBarMaxButton,
                                 QStyle::SC_TitleBarNormalButton, QStyle::SC_TitleBarCloseButton,
                                 QStyle::SC_TitleBarShadeButton, QStyle::SC_TitleBarUnshadeButton,
                                 QStyle::SC_TitleBarContextHelpButton})
        if (const QRect r = TitleBarPart(sub, c); !r.isEmpty())
            out << r;
    return out;
}

void StandOverChildWindows(QWidget* window) { g_overChildren = window; }

void KeepTitleButtonsClear(QMdiSubWindow* sub)
{
    QWidget* over = g_overChildren;
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!over || !over->isVisible() || !area || !sub->isVisible() || sub->isMinimized())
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
    // That window with its frame, where the child windows stand: the frame
    // as the window system last told it (the widget learns its own only
    // from a move or a resize that comes after it).
    QWidget* view = area->viewport();
    const QRect frame = over->windowHandle() ? over->windowHandle()->frameGeometry() : over->frameGeometry();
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

void FitWindowOf(QWidget* widget)
{
    if (!widget || !widget->isVisible())
        return;
    for (QWidget* p = widget; p; p = p->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(p)) {
            FitChildWindow(sub);
            return;
        }
    QWidget* top = widget->window();
    if (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog)
        fitOnScreen(top);
}

void WantColumnWidth(QTableView* grid, int column, int width)
{
    if (!grid || column < 0)
        return;
    QVariantMap wanted = grid->property(WantedWidthsProperty).toMap();
    wanted.insert(QString::number(column), width);
    grid->setProperty(WantedWidthsProperty, wanted);
    grid->setColumnWidth(column, width);
}

void WantColumnChars(QTableView* grid, int column, int chars)
{
    if (grid)
        WantColumnWidth(grid, column, chars * std::max(7, grid->fontMetrics().horizontalAdvance(QLatin1Char('0'))) + 8);
}

void FitWindowsWhenShown(QApplication* app)
{
    if (app)
        app->installEventFilter(new FitOnShow(app));
}

} // namespace qw
