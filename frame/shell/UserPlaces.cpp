/*
 * Builds the menu paths and message endings that tell the user where to go.
 */
#include "frame/shell/UserPlaces.h"

namespace qw {

QStringList CompanySettingsMenuPath()
{
    return {QStringLiteral("系统"), QStringLiteral("参数设定"), QStringLiteral("公司资料建档")};
}

QString SetInCompanySettings(const QString& fieldLabel)
{
    // Both texts are filled in one pass, so a percent sign inside them is not taken for a
    // placeholder.
    return QStringLiteral("\n请至 %1, 于「%2」设定").arg(CompanySettingsMenuPath().join(MenuStep), fieldLabel);
}

QStringList ToolBoxMenuPath() { return {QStringLiteral("系统"), QStringLiteral("工具盒")}; }

QString OpenFromToolBox(const QString& functionName)
{
    return QStringLiteral("\n「%1」由工具盒开启 (%2; 工具盒上按右键, 在「工具盒设定」中加入)")
        .arg(functionName, ToolBoxMenuPath().join(MenuStep));
}

} // namespace qw
