#pragma once
// The application object: every exception that leaves an event handler goes
// to the exception hook (shown, and logged unless it is a user error) and the
// program carries on.
#include <QApplication>

namespace qw {

class QwApplication : public QApplication {
    Q_OBJECT
public:
    QwApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Disabled texts of the program's own windows drawn in the window-text
// colour, so read-only data stays readable.
void UseWindowTextForDisabledText();

} // namespace qw
