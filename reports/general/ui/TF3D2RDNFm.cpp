/*
 * Opens the cash book in petty-cash mode and supplies its account from PettyCashAccount.
 */
#include "reports/general/ui/TF3D2RDNFm.h"

namespace qw {

TF3D2RDNFm::TF3D2RDNFm(QWidget* parent) : TF3D1RDNFm(true, parent)
{
    setObjectName(QStringLiteral("TF3D2RDNFm"));
    setWindowTitle(QStringLiteral("零用金簿"));
}

QString TF3D2RDNFm::bookAccount() const { return PettyCashAccount(); }

} // namespace qw
