/*
 * Lists the logon records of the badout table through TLogListFm. It deletes itself when closed,
 * so it must be created with new.
 */
#include "frame/ui/TBadOutFm.h"

#include "frame/catalogue/CatalogueFrame.h"
#include "frame/data/TableAccess.h"

namespace qw {

TBadOutFm::TBadOutFm(QWidget* parent)
    : TLogListFm(QStringLiteral("非法离开系统明细"), SysDatabase(), badout::kTable,
                 {badout::kUserName, badout::kPcid, badout::kInDt},
                 {QStringLiteral("登录名称"), QStringLiteral("登录机号"), QStringLiteral("登录时间")}, parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
}

} // namespace qw
