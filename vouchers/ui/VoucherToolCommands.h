#pragma once
// The voucher print and maintenance windows under the target names of the
// command table: the batch print (21) and the five maintenance tools (59 to 63).
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/ui/MasterDataCommands.h"
#include "vouchers/ui/TF1C1RDFm.h"
#include "vouchers/ui/TF1C2DFm.h"
#include "vouchers/ui/TF1C3DFm.h"
#include "vouchers/ui/TF1C4DFm.h"
#include "vouchers/ui/TF1C5DFm.h"
#include "vouchers/ui/TF3ARDFm.h"

namespace qw {

inline void registerVoucherToolCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("F3AAc"), QStringLiteral("TF3ARDFm"),
         [](QWidget* p) -> QWidget* { return new TF3ARDFm(p); }});
    // The command has asked "是否确定检查凭证是否跳号？" before the window opens.
    add({QStringLiteral("F1C1Ac"), QStringLiteral("TF1C1RDFm"),
         [](QWidget* p) -> QWidget* {
             auto* w = new TF1C1RDFm(p);
             w->FillVoucherGapGrid();
             return w;
         }});
    add({QStringLiteral("F1C2Ac"), QStringLiteral("TF1C2DFm"), [](QWidget* p) -> QWidget* { return new TF1C2DFm(p); }});
    add({QStringLiteral("F1C3Ac"), QStringLiteral("TF1C3DFm"),
         [](QWidget* p) -> QWidget* { return new TF1C3DFm(p); }});
    add({QStringLiteral("F1C4Ac"), QStringLiteral("TF1C4DFm"), [](QWidget* p) -> QWidget* { return new TF1C4DFm(p); }});
    add({QStringLiteral("F1C5Ac"), QStringLiteral("TF1C5DFm"),
         [](QWidget* p) -> QWidget* { return new TF1C5DFm(p); }});
}

} // namespace qw
