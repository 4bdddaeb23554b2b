#pragma once
// The income and expense analyses and the cost reports that menu commands
// open, under their target names with command, function number, right code
// and caption; the program registers them with the command table.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/MasterDataCommands.h"
#include "reports/analysis/TF4ARDNFm.h"
#include "reports/analysis/stockcost/TCstShareFm.h"
#include "reports/analysis/stockcost/TF4C1RDNFm.h"
#include "reports/analysis/stockcost/TF4F3RDNFm.h"
#include "reports/analysis/stockcost/TF4F4RDNFm.h"
#include "reports/analysis/stockcost/TF4F5RDNFm.h"

namespace qw {

inline void registerCostAnalysisCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("F4AAc"), 27, QStringLiteral("027"), QStringLiteral("&A 收入分析表"),
         QStringLiteral("TF4ARDNFm"), [](QWidget* p) -> QWidget* { return new TF4ARDNFm(p); }});
    add({QStringLiteral("F4BAc"), 28, QStringLiteral("028"), QStringLiteral("&B 费用分析表"),
         QStringLiteral("TF4BRDNFm"), [](QWidget* p) -> QWidget* { return new TF4BRDNFm(p); }});
    add({QStringLiteral("F4C1Ac"), 86, QStringLiteral("086"), QStringLiteral("&C 营业成本明细表"),
         QStringLiteral("TF4C1RDNFm"), [](QWidget* p) -> QWidget* { return new TF4C1RDNFm(p); }});
    add({QStringLiteral("F4F3Ac"), 101, QStringLiteral("101"), QStringLiteral("&C 销货毛利明细表"),
         QStringLiteral("TF4F3RDNFm"), [](QWidget* p) -> QWidget* { return new TF4F3RDNFm(p); }});
    add({QStringLiteral("F4F4Ac"), 102, QStringLiteral("102"), QStringLiteral("&D 销货毛利分析表"),
         QStringLiteral("TF4F4RDNFm"), [](QWidget* p) -> QWidget* { return new TF4F4RDNFm(p); }});
    add({QStringLiteral("F4F5Ac"), 103, QStringLiteral("103"), QStringLiteral("&E 成本差异明细表"),
         QStringLiteral("TF4F5RDNFm"), [](QWidget* p) -> QWidget* { return new TF4F5RDNFm(p); }});
    add({QStringLiteral("F4E8Ac"), 159, QStringLiteral("153"), QStringLiteral("&H 制造成本平均分摊"),
         QStringLiteral("TCstShareFm"), [](QWidget* p) -> QWidget* { return new TCstShareFm(p); }});
}

} // namespace qw
