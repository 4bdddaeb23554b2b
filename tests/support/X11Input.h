#pragma once
// For tests on a real X server: the real pointer and keyboard through
// xdotool.
//
// Header only: it uses widgets, which the support library does not link.
#include "support/X11Program.h"

#include <QCursor>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

namespace qwtest {

// True in the run under openbox that runUnderWindowManager started.
inline bool ownOpenboxRun() { return PrivateDisplay::onOwnScreen() && PrivateDisplay::withWindowManager(); }

// The real pointer to that point of the screen, waited for (xdotool's own
// wait never ends when the pointer is there already).
inline void movePointerTo(const QPoint& p)
{
    xdo({QStringLiteral("mousemove"), QString::number(p.x()), QString::number(p.y())});
    QTRY_COMPARE(QCursor::pos(), p);
}

// The real pointer to that point of the widget (its middle by default), and
// a click of the button (1 left, 3 right).
inline void clickWithPointer(QWidget* w, QPoint at = QPoint(-1, -1), int button = 1)
{
    if (at.x() < 0)
        at = QPoint(w->width() / 2, w->height() / 2);
    movePointerTo(w->mapToGlobal(at));
    xdo({QStringLiteral("click"), QString::number(button)});
}

// A key as the keyboard gives it, to whatever window has the X focus; the
// program's events wait until it is given.
inline void pressRealKey(const QString& key)
{
    xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
}

// xdotool giving keys as the keyboard does, while the program goes on with
// its events: a test waiting for it would take the keys in one burst.
inline void xdoWhileRunning(const QStringList& args)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")), args);
    QVERIFY(p.waitForStarted());
    QTRY_VERIFY_WITH_TIMEOUT(p.state() == QProcess::NotRunning, 20000);
}

inline void pressKeyWhileRunning(const QString& key)
{
    xdoWhileRunning({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key});
}

} // namespace qwtest
