/*
 * Asks for the product a structure is copied into, giving the shared copy dialog its texts, pick
 * table and the check AssemblyCopyTargetValid.
 */
#include "masterdata/ui/TCPPRDFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "masterdata/Products.h"

namespace qw {

TCPPRDFm::TCPPRDFm(const QString& source, QWidget* parent)
    : TCopyTargetDFm(QStringLiteral("拷贝结构 -- 条件设定"), QStringLiteral("品号"), source, acprd::kTable,
                     AssemblyCopyTargetValid, parent)
{
}

std::optional<QString> AskAssemblyCopyTarget(const QString& source, QWidget* parent)
{
    TCPPRDFm dlg(source, parent);
    return dlg.ask();
}

} // namespace qw
