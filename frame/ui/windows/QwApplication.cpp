#include "frame/ui/windows/QwApplication.h"

#include "frame/session/ExceptionLog.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/WidgetPort.h"

#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <vector>

namespace qw {

namespace {

// Counts the program's windows as they come up; each window keeps the count
// of its last showing, so that a window that came up after a given moment
// is known.
const char* const ShownAtProperty = "qwShownAt";
quint64 g_windowsShown = 0;

// A window that takes the keys when it comes up (no tool window, menu or tip).
bool takesKeysWhenShown(const QWidget* w)
{
    const Qt::WindowType type = w->windowType();
    return (type == Qt::Window || type == Qt::Dialog) && !w->testAttribute(Qt::WA_ShowWithoutActivating)
           && !w->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus);
}

// A window other than `window` that came up after the count `since` and is
// still there: it stands in front and has the keys, not `window`.
bool windowCameSince(quint64 since, const QWidget* window)
{
    const auto tops = QApplication::topLevelWidgets();
    for (const QWidget* w : tops)
        if (w != window && w->isVisible() && takesKeysWhenShown(w) && w->property(ShownAtProperty).toULongLong() > since)
            return true;
    return false;
}

// A control and its containers: when the control is gone (a grid's cell
// editor), the nearest container that takes the focus gets it.
using FocusChain = std::vector<QPointer<QWidget>>;

FocusChain chainOf(QWidget* f)
{
    FocusChain chain;
    for (QWidget* c = f; c; c = c->isWindow() ? nullptr : c->parentWidget())
        chain.emplace_back(c);
    return chain;
}

QWidget* firstTaker(const FocusChain& chain)
{
    for (const QPointer<QWidget>& c : chain)
        if (c && c->isVisible() && c->isEnabled() && c->focusPolicy() != Qt::NoFocus)
            return c;
    return nullptr;
}

// The focus goes back to the control that had it when a modal window came
// up, in its own window (a child window becomes the active one again).
// Without this the main window hands the focus to the first window that will
// take it, the operation guide. When nothing had the focus as the modal
// window came up (it followed another that had just closed, or a progress
// window had disabled the windows), the control that last had the keys
// outside any modal window gets them back.
class FocusReturn : public QObject {
public:
    explicit FocusReturn(QApplication* app) : QObject(app)
    {
        connect(app, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            if (!now || QApplication::activeModalWidget())
                return;
            const Qt::WindowType type = now->window()->windowType();
            if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Tool)
                return;
            m_work = chainOf(now);
        });
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Show && e->type() != QEvent::Hide)
            return false;
        auto* w = qobject_cast<QWidget*>(o);
        if (!w || !w->isWindow())
            return false;
        if (e->type() == QEvent::Show && takesKeysWhenShown(w))
            w->setProperty(ShownAtProperty, ++g_windowsShown);
        if (e->type() == QEvent::Show && w->isModal())
            remember(w);
        else if (e->type() == QEvent::Hide)
            giveBack(w);
        return false;
    }

private:
    struct Saved {
        QPointer<QWidget> dialog;
        FocusChain chain;
    };

    void remember(QWidget* dialog)
    {
        for (const Saved& s : m_saved)
            if (s.dialog == dialog)
                return;
        QWidget* f = QApplication::focusWidget();
        FocusChain chain;
        if (f && !dialog->isAncestorOf(f) && f != dialog)
            chain = chainOf(f);
        else if (!f && firstTaker(m_work))
            chain = m_work;
        if (!chain.empty())
            m_saved.push_back({dialog, std::move(chain)});
    }

    void giveBack(QWidget* dialog)
    {
        auto it = std::find_if(m_saved.begin(), m_saved.end(), [dialog](const Saved& s) { return s.dialog == dialog; });
        if (it == m_saved.end())
            return;
        const Saved s = *it;
        m_saved.erase(it);
        if (QWidget* target = firstTaker(s.chain))
            ReturnFocusTo(target);
    }

    std::vector<Saved> m_saved;
    FocusChain m_work;   // the control that last had the keys outside modal windows
};

// The window in front of the work: the modal window on top (the progress
// window, or a box the work itself asks), and what stands over it.
bool inFrontOfWork(const QWidget* w)
{
    const QWidget* front = QApplication::activeModalWidget();
    if (!front)
        return false;
    for (const QWidget* win = w->window(); win; win = win->parentWidget() ? win->parentWidget()->window() : nullptr) {
        if (win == front)
            return true;
        const Qt::WindowType type = win->windowType();
        if (type != Qt::Popup && type != Qt::ToolTip)
            break;
    }
    return false;
}

class BehindWork : public QObject {
public:
    explicit BehindWork(QApplication* app) : QObject(app) {}

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (!TurningBehindWork() || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        switch (e->type()) {
        case QEvent::Close:
            if (inFrontOfWork(w))
                return false;
            e->ignore();
            qCInfo(lcQwUi).noquote() << "close held back while work is in front:" << w->window()->windowTitle();
            comeToFront();
            return true;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::ContextMenu:
        case QEvent::WindowActivate:
            if (inFrontOfWork(w))
                return false;
            e->ignore();
            if (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::WindowActivate)
                comeToFront();
            return true;
        default:
            return false;
        }
    }

private:
    // The user reached for a window behind the work: the work's window
    // shows itself in front again.
    static void comeToFront()
    {
        if (QWidget* front = QApplication::activeModalWidget()) {
            front->raise();
            front->activateWindow();
        }
    }
};

} // namespace

QwApplication::QwApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    KeepFocusAcrossDialogs(this);
    HoldBackBehindWork(this);
}

bool QwApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        // A handler that ran while the loop turned for work in front (a
        // repaint reading rows while the connection waits) shows no box
        // there: the box would stop the work's wait inside it.
        if (TurningBehindWork()) {
            LogUnshownException(std::current_exception(), QStringLiteral("an event handled while work was in front"));
            // A repaint that could not read is made again afterwards.
            if (receiver && receiver->isWidgetType()) {
                auto* w = static_cast<QWidget*>(receiver);
                Later(w, [w] { w->update(); });
            }
            return false;
        }
        ExceptionHook(std::current_exception());
    }
    return false;
}

void HoldBackBehindWork(QApplication* app)
{
    if (app)
        app->installEventFilter(new BehindWork(app));
}

void KeepFocusAcrossDialogs(QApplication* app)
{
    if (app)
        app->installEventFilter(new FocusReturn(app));
}

void ReturnFocusTo(QWidget* control)
{
    if (!control)
        return;
    for (QWidget* c = control->parentWidget(); c; c = c->parentWidget())
        if (auto* sub = qobject_cast<QMdiSubWindow*>(c)) {
            if (QMdiArea* area = sub->mdiArea(); area && area->activeSubWindow() != sub)
                area->setActiveSubWindow(sub);
            break;
        }
    control->setFocus(Qt::PopupFocusReason);
    // Once the modal window has gone, its window is asked to the front
    // unless another window of the program has come up meanwhile: the
    // window a chosen file or a finished work opens right after (a
    // preview) is not yet the active one when this runs, and asked for
    // later would have stood behind.
    QPointer<QWidget> window = control->window();
    const quint64 since = g_windowsShown;
    QTimer::singleShot(0, window, [window, since] {
        if (window && !QApplication::activeModalWidget()
            && (!QApplication::activeWindow() || QApplication::activeWindow() == window)
            && !windowCameSince(since, window))
            window->activateWindow();
    });
}

QWidget* DialogOwner()
{
    QWidget* active = QApplication::activeWindow();
    if (active && active->isVisible())
        return active;
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal->isVisible())
        return modal;
    QWidget* newest = nullptr;
    quint64 newestShown = 0;
    const auto tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops)
        if (w->isVisible() && !w->isMinimized() && takesKeysWhenShown(w)
            && (!newest || w->property(ShownAtProperty).toULongLong() > newestShown)) {
            newest = w;
            newestShown = w->property(ShownAtProperty).toULongLong();
        }
    return newest;
}

namespace {

class MenuItemRoomStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override
    {
        QSize s = QProxyStyle::sizeFromContents(type, option, size, widget);
        // A line's height covers the check column drawn beyond the one sized.
        if (type == CT_MenuItem && option)
            s.rwidth() += option->fontMetrics.height();
        return s;
    }
};

} // namespace

void FitMenuItemTexts(QApplication* app)
{
    if (!app || dynamic_cast<MenuItemRoomStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new MenuItemRoomStyle(QStyleFactory::create(QApplication::style()->name())));
}

void UseWindowTextForDisabledText()
{
    const QPalette own = QApplication::palette();
    QPalette p = own;
    const QColor text = p.color(QPalette::Active, QPalette::WindowText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, text);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, text);
    QApplication::setPalette(p);
    // What the user chooses from is no data: a disabled entry or button in
    // black reads as one that works.
    for (const char* chooser : {"QMenu", "QMenuBar", "QAbstractButton", "QTabBar"})
        QApplication::setPalette(own, chooser);
}

namespace {

// Texts Qt's own catalogue lacks for its dialogs.
class QtTextsInChinese : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        struct Text {
            const char* context;
            const char* source;
            const char* chinese;
        };
        static const Text texts[] = {
            {"QAbstractFileIconProvider", "Folder", "文件夹"},
            {"QAbstractFileIconProvider", "File Folder", "文件夹"},
            {"QAbstractFileIconProvider", "Drive", "驱动器"},
            {"QAbstractFileIconProvider", "File", "文件"},
            {"QAbstractFileIconProvider", "Shortcut", "快捷方式"},
            {"QAbstractFileIconProvider", "Alias", "快捷方式"},
            {"QAbstractFileIconProvider", "Unknown", "未知"},
        };
        for (const Text& t : texts)
            if (qstrcmp(context, t.context) == 0 && qstrcmp(source, t.source) == 0)
                return QString::fromUtf8(t.chinese);
        return QString();
    }
};

// The file list's dates as the program writes dates, whatever the
// computer's own locale says.
class FileDates : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role == Qt::DisplayRole && index.column() == 3)
            if (const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel())) {
                const QDateTime t = files->lastModified(mapToSource(index));
                if (t.isValid())
                    return t.toString(QStringLiteral("yyyy/MM/dd HH:mm"));
            }
        return QIdentityProxyModel::data(index, role);
    }
};

class FileDialogDates : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Polish)
            if (auto* d = qobject_cast<QFileDialog*>(o); d && !d->proxyModel())
                d->setProxyModel(new FileDates(d));
        return false;
    }
};

} // namespace

void UseChineseForQtDialogs(QApplication* app)
{
    if (!app)
        return;
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // The fallback first: translators installed later are asked first.
    QCoreApplication::installTranslator(new QtTextsInChinese(app));
    for (const char* name : {"qt_zh_CN", "qtbase_zh_CN"}) {
        auto* t = new QTranslator(app);
        if (t->load(QString::fromLatin1(name), folder))
            QCoreApplication::installTranslator(t);
        else
            delete t;
    }
    app->installEventFilter(new FileDialogDates(app));
}

} // namespace qw
