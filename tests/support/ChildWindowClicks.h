#pragma once
// For tests of child windows: clicks as the pointer gives them, on a tool
// button and on the close box the child window draws in its title bar.
//
// Header only: it uses widgets, which the support library does not link.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QToolBar>
#include <QtTest>

namespace qwtest {

// The middle of the close box in the child window's title bar, in its own
// coordinates: laid out as the child window lays out its title bar.
inline QPoint closeBoxCenter(QMdiSubWindow* sub)
{
    QStyleOptionTitleBar opt;
    opt.initFrom(sub);
    opt.subControls = QStyle::SC_All;
    opt.titleBarFlags = sub->windowFlags();
    opt.titleBarState = sub->windowState();
    if (sub->mdiArea() && sub->mdiArea()->activeSubWindow() == sub) {
        opt.state |= QStyle::State_Active;
        opt.titleBarState |= Qt::WindowActive;
    }
    const int border = sub->style()->styleHint(QStyle::SH_TitleBar_NoBorder, &opt, sub) ? 0 : 4;
    const int height = sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &opt, sub);
    opt.rect = QRect(border, border, sub->width() - 2 * border, height - border);
    return sub->style()->subControlRect(QStyle::CC_TitleBar, &opt, QStyle::SC_TitleBarCloseButton, sub).center();
}

// The pointer moved onto the child window's close box and clicked there:
// the press lands on the child window itself, as a real click does.
inline void clickCloseBox(QMdiSubWindow* sub)
{
    const QPoint at = closeBoxCenter(sub);
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(sub->mapToGlobal(at)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(sub, &move);
    QPointer<QMdiSubWindow> alive(sub);
    QTest::mousePress(sub, Qt::LeftButton, Qt::NoModifier, at);
    if (alive)
        QTest::mouseRelease(sub, Qt::LeftButton, Qt::NoModifier, at);
}

// A click on the tool button of the action: the button takes no keys.
inline void clickToolButton(QToolBar* bar, QAction* action)
{
    QWidget* button = bar->widgetForAction(action);
    QVERIFY2(button, qPrintable(action->text()));
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace qwtest
