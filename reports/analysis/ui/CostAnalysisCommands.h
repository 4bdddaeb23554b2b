#pragma once
// The income and expense analyses and the cost reports that menu commands
// open, each with its command and its target name in the command table; the
// program registers them at start.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/ui/MasterDataCommands.h"
#include "reports/analysis/ui/TF4ARDNFm.h"
#include "reports/analysis/stockcost/ui/TCstShareFm.h"
#include "reports/analysis/stockcost/ui/TF4C1RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F3RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F4RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F5RDNFm.h"

namespace qw {

inline void registerCostAnalysisCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("F4AAc"), QStringLiteral("TF4ARDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4ARDNFm(p); }});
    add({QStringLiteral("F4BAc"), QStringLiteral("TF4BRDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4BRDNFm(p); }});
    add({QStringLiteral("F4C1Ac"), QStringLiteral("TF4C1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4C1RDNFm(p); }});
    add({QStringLiteral("F4F3Ac"), QStringLiteral("TF4F3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4F3RDNFm(p); }});
    add({QStringLiteral("F4F4Ac"), QStringLiteral("TF4F4RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4F4RDNFm(p); }});
    add({QStringLiteral("F4F5Ac"), QStringLiteral("TF4F5RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4F5RDNFm(p); }});
    add({QStringLiteral("F4E8Ac"), QStringLiteral("TCstShareFm"),
         [](QWidget* p) -> QWidget* { return new TCstShareFm(p); }});
}

} // namespace qw
