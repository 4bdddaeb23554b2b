#pragma once
// Places where the windows of the company, login, tool box and operation
// guide plug into the main window's cycle. The start-up registers them; where
// one is missing the main window falls back to its own minimal behaviour.
#include <QString>
#include <functional>
#include <vector>

namespace qw {

// The company window, modal: a company year chosen and the user logged in
// gives true; leaving it ("离开") gives false and ends the program.
inline std::function<bool()> ShowOpenCompanyDialog;
// The change-user login dialog.
inline std::function<void()> ShowLoginDialog;
// Logs the user off when the main window is closed.
inline std::function<void(const QString& user)> LogoffUser;
// Run in order while the main window is created (function table, tool box).
inline std::vector<std::function<void()>> MainWindowCreationSteps;
// Run once the main window and the progress window exist (operation guide).
inline std::vector<std::function<void()>> AfterMainWindowCreated;
// Ctrl+0 .. Ctrl+9: the tool-box button with that index.
inline std::function<void(int index)> PressToolButtonHandler;

// The main window's caption; set by the main window while it exists.
inline std::function<void(const QString& caption)> MainCaptionSink;

} // namespace qw
