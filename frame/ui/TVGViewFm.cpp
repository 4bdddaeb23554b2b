/*
 * Sets up the shared log list with the logon history: user, computer, time in and time out.
 */
#include "frame/ui/TVGViewFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/data/TableAccess.h"

namespace qw {

TVGViewFm::TVGViewFm(QWidget* parent)
    : TLogListFm(QStringLiteral("系统进出记录"), SysDatabase(), vgview::kTable,
                 {vgview::kUsername, vgview::kPcid, vgview::kInDa, vgview::kOuDa},
                 {QStringLiteral("登录名称"), QStringLiteral("登录机号"), QStringLiteral("进入系统时间"),
                  QStringLiteral("退出系统时间")},
                 parent)
{
    // The command target creates it with new, so closing must free it; never put it on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace qw
