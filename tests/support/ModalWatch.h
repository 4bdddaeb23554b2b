#pragma once
// For tests of windows that run a modal dialog: the dialog is acted on from
// the event loop once it is shown, or closed.
//
// Header only: it uses widgets, which the support library does not link.
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QStringList>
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

// Closes every modal window that comes up but `tried` (a picker a check
// opens, a question left over), and says which came.
class ModalCloser : public QObject {
public:
    explicit ModalCloser(int intervalMs = 50)
    {
        m_timer.setInterval(intervalMs);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget* w = QApplication::activeModalWidget(); w && w != tried) {
                seen << QString::fromLatin1(w->metaObject()->className());
                if (auto* d = qobject_cast<QDialog*>(w))
                    d->reject();
                else
                    w->close();
            }
        });
        m_timer.start();
    }
    QStringList seen;
    QPointer<QWidget> tried;

private:
    QTimer m_timer;
};

} // namespace qwtest
