#pragma once
// The windows of the fixed assets that menu commands open, under the target
// names of the command table, and the asset register behind voucher lines
// on an asset-class account.
//
// Header only: it names window classes, so only window code includes it.
#include "assets/TF4K1RDNFm.h"
#include "assets/TF4K2RDNFm.h"
#include "assets/TF4K3RDNFm.h"
#include "assets/TF4K4RDNFm.h"
#include "assets/TFXCLAFm.h"
#include "assets/TFXFIXFm.h"
#include "assets/TFXFIXRFm.h"
#include "masterdata/MasterDataCommands.h"

namespace qw {

inline void registerAssetCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("FXCLAAc"), 33, QStringLiteral("033"), QStringLiteral("&E 固定资产分类"),
         QStringLiteral("TFXCLAFm"), [](QWidget* p) -> QWidget* { return new TFXCLAFm(p); }});
    add({QStringLiteral("FxfixAc"), 34, QStringLiteral("034"), QStringLiteral("&F 固定资产建档"),
         QStringLiteral("TFXFIXFm"), [](QWidget* p) -> QWidget* { return new TFXFIXFm(false, p); }});
    add({QStringLiteral("AcadrAc"), 16, QStringLiteral("016"), QStringLiteral("&G 一般资产建档"),
         QStringLiteral("TFXFIXRFm"), [](QWidget* p) -> QWidget* { return new TFXFIXRFm(p); }});
    add({QStringLiteral("F4K1Ac"), 130, QStringLiteral("130"), QStringLiteral("&A 资产目录"),
         QStringLiteral("TF4K1RDNFm"), [](QWidget* p) -> QWidget* { return new TF4K1RDNFm(p); }});
    add({QStringLiteral("F4K2Ac"), 131, QStringLiteral("131"), QStringLiteral("&B 资产折旧月报表"),
         QStringLiteral("TF4K2RDNFm"), [](QWidget* p) -> QWidget* { return new TF4K2RDNFm(p); }});
    add({QStringLiteral("F4K3Ac"), 132, QStringLiteral("132"), QStringLiteral("&C 财产销帐清表"),
         QStringLiteral("TF4K3RDNFm"), [](QWidget* p) -> QWidget* { return new TF4K3RDNFm(p); }});
    add({QStringLiteral("F4K4Ac"), 133, QStringLiteral("133"), QStringLiteral("&D 固定资产清表"),
         QStringLiteral("TF4K4RDNFm"), [](QWidget* p) -> QWidget* { return new TF4K4RDNFm(p); }});
    // The yearly report has no function number of its own and the monthly report's right.
    add({QStringLiteral("F4K5Ac"), 0, QStringLiteral("131"), QStringLiteral("&E 资产折旧年报表"),
         QStringLiteral("TF4K5RDNFm"), [](QWidget* p) -> QWidget* { return new TF4K5RDNFm(p); }});
    InstallAssetLineRecords();
}

} // namespace qw
