#pragma once
// For tests on a real X server: the real pointer and keyboard through
// xdotool.
//
// Header only: it uses widgets, which the support library does not link.
#include "support/X11Program.h"

#include <QCursor>
#include <QMargins>
#include <QRect>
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

// The window's place on the screen and the room the window manager's frame
// takes around it (left, right, top, bottom).
struct Placed {
    QRect client;
    QMargins frame;
};

inline Placed placed(const QString& window)
{
    Placed p;
    // xwininfo's absolute place: xdotool counts a reparented window's frame twice.
    QProcess info;
    info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), window});
    info.waitForFinished(5000);
    int x = 0, y = 0, w = 0, h = 0;
    for (const QString& l : QString::fromLatin1(info.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const int v = l.section(QLatin1Char(':'), 1).trimmed().toInt();
        if (l.contains(QLatin1String("Absolute upper-left X:")))
            x = v;
        else if (l.contains(QLatin1String("Absolute upper-left Y:")))
            y = v;
        else if (l.trimmed().startsWith(QLatin1String("Width:")))
            w = v;
        else if (l.trimmed().startsWith(QLatin1String("Height:")))
            h = v;
    }
    p.client = QRect(x, y, w, h);
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), window, QStringLiteral("_NET_FRAME_EXTENTS")});
    xprop.waitForFinished(5000);
    const QStringList e = QString::fromLatin1(xprop.readAllStandardOutput()).section(QLatin1Char('='), 1).split(QLatin1Char(','));
    if (e.size() == 4)
        p.frame = QMargins(e[0].trimmed().toInt(), e[2].trimmed().toInt(), e[1].trimmed().toInt(), e[3].trimmed().toInt());
    return p;
}

// The middle of the title bar and the close box openbox draws for it.
inline QPoint titleBar(const Placed& p) { return QPoint(p.client.center().x(), p.client.top() - p.frame.top() / 2); }
inline QPoint closeBox(const Placed& p)
{
    return QPoint(p.client.right() + p.frame.right() - p.frame.top() / 2, p.client.top() - p.frame.top() / 2);
}

} // namespace qwtest
