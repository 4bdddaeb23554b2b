#pragma once
// The formula statements and their editors that menu commands open, each
// under its target name (its class name) with its command, function number,
// right code and menu caption; the program registers them with the command
// table. The income statement is also at function 153.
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
    add({QStringLiteral("F4P1Ac"), 145, QStringLiteral("146"), QStringLiteral("&A 自定义资产负债表"),
         QStringLiteral("TZCFZSDRPFm"), [](QWidget* p) -> QWidget* { return new TZCFZSDRPFm(p); }});
    add({QStringLiteral("F4Q1Ac"), 148, QStringLiteral("149"), QStringLiteral("&A 自定义损益表"),
         QStringLiteral("TSYFXSDREPFrm"), [](QWidget* p) -> QWidget* { return new TSYFXSDREPFrm(p); }});
    add({QStringLiteral("F4P2Ac"), 146, QStringLiteral("147"), QStringLiteral("&B 公式设定"),
         QStringLiteral("TZCFZSDFm"), [](QWidget* p) -> QWidget* { return new TZCFZSDFm(p); }});
    add({QStringLiteral("F4Q2Ac"), 149, QStringLiteral("150"), QStringLiteral("&B 公式设定"),
         QStringLiteral("TSYFXSDFrm"), [](QWidget* p) -> QWidget* { return new TSYFXSDFrm(p); }});
    add({QStringLiteral("CfltblAc"), 91, QStringLiteral("091"), QStringLiteral("&B 公式设定"),
         QStringLiteral("TCFLTBLNFm"), [](QWidget* p) -> QWidget* { return new TCFLTBLNFm(p); }});
    add({QStringLiteral("FintblAc"), 89, QStringLiteral("089"), QStringLiteral("&B 公式设定"),
         QStringLiteral("TFINTBLNFm"), [](QWidget* p) -> QWidget* { return new TFINTBLNFm(p); }});
    add({QStringLiteral("F4O1Ac"), 90, QStringLiteral("090"), QStringLiteral("&A 现金流量分析表"),
         QStringLiteral("TF4O1NFm"), [](QWidget* p) -> QWidget* { return new TF4O1NFm(p); }});
    add({QStringLiteral("F4D1Ac"), 88, QStringLiteral("088"), QStringLiteral("&A 财务比率分析表"),
         QStringLiteral("TF4D2RDNFm"), [](QWidget* p) -> QWidget* { return new TF4D2RDNFm(p); }});
    add({QStringLiteral("F4P3Ac"), 147, QStringLiteral("148"), QStringLiteral("&C 合并资产负债表"),
         QStringLiteral("TZCFZHBRPFm"), [](QWidget* p) -> QWidget* { return new TZCFZHBRPFm(p); }});
    add({QStringLiteral("F4Q3Ac"), 150, QStringLiteral("151"), QStringLiteral("&C 合并损益表"),
         QStringLiteral("TSYFXHBRPFrm"), [](QWidget* p) -> QWidget* { return new TSYFXHBRPFrm(p); }});
}

} // namespace qw
