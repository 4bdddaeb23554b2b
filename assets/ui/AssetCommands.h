#pragma once
// The windows of the fixed assets that menu commands open, under the target
// names of the command table, and the asset register behind voucher lines
// on an asset-class account.
//
// Header only: it names window classes, so only window code includes it.
#include "assets/ui/TF4K1RDNFm.h"
#include "assets/ui/TF4K2RDNFm.h"
#include "assets/ui/TF4K3RDNFm.h"
#include "assets/ui/TF4K4RDNFm.h"
#include "assets/ui/TFXCLAFm.h"
#include "assets/ui/TFXFIXFm.h"
#include "assets/ui/TFXFIXRFm.h"
#include "masterdata/ui/MasterDataCommands.h"

namespace qw {

inline void registerAssetCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("FXCLAAc"), QStringLiteral("TFXCLAFm"),
         [](QWidget* p) -> QWidget* { return new TFXCLAFm(p); }});
    add({QStringLiteral("FxfixAc"), QStringLiteral("TFXFIXFm"),
         [](QWidget* p) -> QWidget* { return new TFXFIXFm(false, p); }});
    add({QStringLiteral("AcadrAc"), QStringLiteral("TFXFIXRFm"),
         [](QWidget* p) -> QWidget* { return new TFXFIXRFm(p); }});
    add({QStringLiteral("F4K1Ac"), QStringLiteral("TF4K1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4K1RDNFm(p); }});
    add({QStringLiteral("F4K2Ac"), QStringLiteral("TF4K2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4K2RDNFm(p); }});
    add({QStringLiteral("F4K3Ac"), QStringLiteral("TF4K3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4K3RDNFm(p); }});
    add({QStringLiteral("F4K4Ac"), QStringLiteral("TF4K4RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4K4RDNFm(p); }});
    add({QStringLiteral("F4K5Ac"), QStringLiteral("TF4K5RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4K5RDNFm(p); }});
    InstallAssetLineRecords();
}

} // namespace qw
