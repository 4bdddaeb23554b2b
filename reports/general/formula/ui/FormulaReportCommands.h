#pragma once
// The formula statements and their editors that menu commands open, each
// with its command and its target name (its class name) in the command
// table; the program registers them at start.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/ui/MasterDataCommands.h"
#include "reports/general/formula/ui/TCFLTBLNFm.h"
#include "reports/general/formula/ui/TF4D2RDNFm.h"
#include "reports/general/formula/ui/TF4O1NFm.h"
#include "reports/general/formula/ui/TFINTBLNFm.h"
#include "reports/general/formula/ui/TSYFXSDFrm.h"
#include "reports/general/formula/ui/TSYFXHBRPFrm.h"
#include "reports/general/formula/ui/TSYFXSDREPFrm.h"
#include "reports/general/formula/ui/TZCFZHBRPFm.h"
#include "reports/general/formula/ui/TZCFZSDFm.h"
#include "reports/general/formula/ui/TZCFZSDRPFm.h"

namespace qw {

inline void registerFormulaReportCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("F4P1Ac"), QStringLiteral("TZCFZSDRPFm"),
         [](QWidget* p) -> QWidget* { return new TZCFZSDRPFm(p); }});
    add({QStringLiteral("F4Q1Ac"), QStringLiteral("TSYFXSDREPFrm"),
         [](QWidget* p) -> QWidget* { return new TSYFXSDREPFrm(p); }});
    add({QStringLiteral("F4P2Ac"), QStringLiteral("TZCFZSDFm"),
         [](QWidget* p) -> QWidget* { return new TZCFZSDFm(p); }});
    add({QStringLiteral("F4Q2Ac"), QStringLiteral("TSYFXSDFrm"),
         [](QWidget* p) -> QWidget* { return new TSYFXSDFrm(p); }});
    add({QStringLiteral("CfltblAc"), QStringLiteral("TCFLTBLNFm"),
         [](QWidget* p) -> QWidget* { return new TCFLTBLNFm(p); }});
    add({QStringLiteral("FintblAc"), QStringLiteral("TFINTBLNFm"),
         [](QWidget* p) -> QWidget* { return new TFINTBLNFm(p); }});
    add({QStringLiteral("F4O1Ac"), QStringLiteral("TF4O1NFm"), [](QWidget* p) -> QWidget* { return new TF4O1NFm(p); }});
    add({QStringLiteral("F4D1Ac"), QStringLiteral("TF4D2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4D2RDNFm(p); }});
    add({QStringLiteral("F4P3Ac"), QStringLiteral("TZCFZHBRPFm"),
         [](QWidget* p) -> QWidget* { return new TZCFZHBRPFm(p); }});
    add({QStringLiteral("F4Q3Ac"), QStringLiteral("TSYFXHBRPFrm"),
         [](QWidget* p) -> QWidget* { return new TSYFXHBRPFrm(p); }});
}

} // namespace qw
