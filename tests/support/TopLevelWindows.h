#pragma once
// For tests of windows: what a test left open goes before the next one.
#include <QApplication>
#include <QList>
#include <QPointer>
#include <QWidget>

namespace qwtest {

// Deletes every top-level window (one deleting another is skipped).
inline void deleteTopLevelWindows()
{
    QList<QPointer<QWidget>> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        windows << w;
    for (const auto& w : windows)
        delete w.data();
}

} // namespace qwtest
