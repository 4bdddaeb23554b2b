#pragma once
// Where the user sets or opens things, as messages that send the user there
// name it: the main menu's path as the menus show it (without the key
// letters), the caption of the field in the window, and the tool box for the
// commands whose menu entries the regional switch turns off. The main-window
// tests walk these paths through the real menus, so a renamed menu entry
// cannot leave a message pointing nowhere.
#include <QString>
#include <QStringList>

namespace qw {

// The menu path of the company settings window.
QStringList CompanySettingsMenuPath();
// " 请至 系统 → 参数设定 → 公司资料建档, 于「<field>」设定" (a leading line break).
QString SetInCompanySettings(const QString& fieldLabel);
// The menu path that shows the tool box, and the text saying a function is
// opened there (added to it through the set-up window when missing).
QStringList ToolBoxMenuPath();
QString OpenFromToolBox(const QString& functionName);
// The separator of the menu levels in these texts.
inline const QString MenuStep = QStringLiteral(" → ");

} // namespace qw
