#pragma once
// The formula statements and their editors that menu commands open, each
// with its command and its target name (its class name) in the command
// table; the program registers them at start.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/MasterDataCommands.h"
#include "reports/general/formula/TCFLTBLNFm.h"
#include "reports/general/formula/TF4D2RDNFm.h"
#include "reports/general/formula/TF4O1NFm.h"
#include "reports/general/formula/TFINTBLNFm.h"
#include "reports/general/formula/TSYFXSDFrm.h"
#include "reports/general/formula/TSYFXHBRPFrm.h"
#include "reports/general/formula/TSYFXSDREPFrm.h"
#include "reports/general/formula/TZCFZHBRPFm.h"
#include "reports/general/formula/TZCFZSDFm.h"
#include "reports/general/formula/TZCFZSDRPFm.h"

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
