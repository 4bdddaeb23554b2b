#include "frame/ui/TBadOutFm.h"

#include "frame/data/TableAccess.h"

namespace qw {

TBadOutFm::TBadOutFm(QWidget* parent)
    : TLogListFm(QStringLiteral("非法离开系统明细"), SysDatabase(), QStringLiteral("BADOUT"),
                 {QStringLiteral("USER_NAME"), QStringLiteral("PCID"), QStringLiteral("IN_DT")},
                 {QStringLiteral("登录名称"), QStringLiteral("登录机号"), QStringLiteral("登录时间")}, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace qw
