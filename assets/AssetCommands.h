#pragma once
// The windows of the fixed assets that menu commands open, under the target
// names of the command table, and the asset register behind voucher lines
// on an asset-class account.
//
// Header only: it names window classes, so only window code includes it.
#include "assets/TFXCLAFm.h"
#include "assets/TFXFIXFm.h"
#include "masterdata/MasterDataCommands.h"

namespace qw {

inline void registerAssetCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("FXCLAAc"), 33, QStringLiteral("033"), QStringLiteral("&E 固定资产分类"),
         QStringLiteral("TFXCLAFm"), [](QWidget* p) -> QWidget* { return new TFXCLAFm(p); }});
    add({QStringLiteral("FxfixAc"), 34, QStringLiteral("034"), QStringLiteral("&F 固定资产建档"),
         QStringLiteral("TFXFIXFm"), [](QWidget* p) -> QWidget* { return new TFXFIXFm(false, p); }});
    InstallAssetLineRecords();
}

} // namespace qw
