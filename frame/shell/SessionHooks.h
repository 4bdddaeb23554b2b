#pragma once
// Where the main window plugs into the company, year and login services: they
// run without a screen, and the main window (when there is one) sets these.
#include <QString>
#include <functional>

namespace qw {

struct SessionHooks {
    // The status bar shows the user logged on.
    std::function<void(const QString& user)> showStatusUser;
    // The user's tool box is loaded at logon and saved at logoff.
    std::function<void(const QString& user)> loadUserToolBox;
    std::function<void(const QString& user)> saveUserToolBox;
    // Child windows open in the main window, the operation guide included.
    std::function<int()> childWindowCount;
};

inline SessionHooks Session;

} // namespace qw
