#pragma once
// The receivable and payable report windows that menu commands open, each
// under its target name with its command, function number, right code and
// caption.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/MasterDataCommands.h"
#include "reports/analysis/TF4G1DNFm.h"

#include <functional>

namespace qw {

inline void registerArApReportCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("F4G1Ac"), 104, QStringLiteral("104"), QStringLiteral("&A 应收帐款查询"),
         QStringLiteral("TF4G1DNFm"), [](QWidget* p) -> QWidget* { return new TF4G1DNFm(p); }});
    add({QStringLiteral("F4G2Ac"), 105, QStringLiteral("105"), QStringLiteral("&B 应付帐款查询"),
         QStringLiteral("TF4G2DNFm"), [](QWidget* p) -> QWidget* { return new TF4G2DNFm(p); }});
    add({QStringLiteral("F4G3Ac"), 106, QStringLiteral("106"), QStringLiteral("&C 应收帐款对帐单"),
         QStringLiteral("TF4G3RDNFm"), [](QWidget* p) -> QWidget* { return new TF4G3RDNFm(p); }});
    add({QStringLiteral("F4G4Ac"), 107, QStringLiteral("107"), QStringLiteral("&D 应付帐款对帐单"),
         QStringLiteral("TF4G4RDNFm"), [](QWidget* p) -> QWidget* { return new TF4G4RDNFm(p); }});
    add({QStringLiteral("F4G5Ac"), 108, QStringLiteral("108"), QStringLiteral("&E 应收帐款帐龄分析表"),
         QStringLiteral("TF4G5RDNFm"), [](QWidget* p) -> QWidget* { return new TF4G5RDNFm(p); }});
    add({QStringLiteral("F4G6Ac"), 109, QStringLiteral("109"), QStringLiteral("&F 应付帐款帐龄分析表"),
         QStringLiteral("TF4G6RDNFm"), [](QWidget* p) -> QWidget* { return new TF4G6RDNFm(p); }});
    add({QStringLiteral("F4G7Ac"), 110, QStringLiteral("110"), QStringLiteral("&G 客户排行榜"),
         QStringLiteral("TF4G7RDNFm"), [](QWidget* p) -> QWidget* { return new TF4G7RDNFm(p); }});
    add({QStringLiteral("F4G8Ac"), 111, QStringLiteral("111"), QStringLiteral("&H 厂商排行榜"),
         QStringLiteral("TF4G8RDNFm"), [](QWidget* p) -> QWidget* { return new TF4G8RDNFm(p); }});
    // No right code of its own: the window checks the statements' right of the kind chosen.
    add({QStringLiteral("F4G9Ac"), 158, QString(), QStringLiteral("&I 库存系统帐款比较表"),
         QStringLiteral("TF4G9RDNFm"), [](QWidget* p) -> QWidget* { return new TF4G9RDNFm(p); }});
}

} // namespace qw
