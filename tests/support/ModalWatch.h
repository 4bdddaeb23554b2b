#pragma once
// For tests of windows that run a modal dialog: the dialog is acted on from
// the event loop once it is shown.
#include <QApplication>
#include <QTimer>
#include <functional>

namespace qwtest {

// Runs `act` on the modal dialog of type T as soon as it is shown.
template <typename T>
void onModal(std::function<void(T*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* d = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            act(d);
        }
    });
    timer->start();
}

} // namespace qwtest
