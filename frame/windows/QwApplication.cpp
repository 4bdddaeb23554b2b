#include "frame/windows/QwApplication.h"

#include "frame/ExceptionLog.h"

#include <QPalette>

namespace qw {

QwApplication::QwApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool QwApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ExceptionHook(std::current_exception());
    }
    return false;
}

void UseWindowTextForDisabledText()
{
    QPalette p = QApplication::palette();
    const QColor text = p.color(QPalette::Active, QPalette::WindowText);
    p.setColor(QPalette::Disabled, QPalette::WindowText, text);
    p.setColor(QPalette::Disabled, QPalette::Text, text);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, text);
    QApplication::setPalette(p);
}

} // namespace qw
