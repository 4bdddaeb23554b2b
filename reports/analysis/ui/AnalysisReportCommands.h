/*
 * Hands the caller's `add` one entry for each report window listed here, made of a command name, a
 * window class name and a function that creates the window. Nothing is constructed during
 * registration; a window comes into being when its function is called with a parent. The entries
 * do not depend on one another. The windows E2, H4, L2, L3 and M2 to M4 have no include of their
 * own above, since their classes arrive through the other headers.
 */
#pragma once
// The comparison, control-account and project report windows that menu
// commands open, each with its command and its target name in the command
// table; the program registers them at start.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/ui/MasterDataCommands.h"
#include "reports/analysis/ui/TF4H1RDNFm.h"
#include "reports/analysis/ui/TF4H2RDNFm.h"
#include "reports/analysis/ui/TF4H3RDNFm.h"
#include "reports/analysis/ui/TF4H5RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4E1RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4E3RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4E4RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4E5RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4E6RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4E7RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F1RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F2RDNFm.h"
#include "reports/analysis/stockcost/ui/TF4F6RDNFm.h"
#include "reports/analysis/ui/TF4L1RDNFm.h"
#include "reports/analysis/ui/TF4M1RDNFm.h"

namespace qw {

// The entry passed to `add` is a temporary that ends with the call, so `add` has to copy what it
// keeps. The function is inline because it is defined in a header that several sources may
// include. To add a window, include its header and write one more entry; the strings are not
// checked against the class by the compiler, so a mistyped name still builds.
inline void registerAnalysisReportCommands(const std::function<void(const WindowCommand&)>& add)
{
    // The lambdas capture nothing and can be called at any later time, more than once; each call
    // makes a new window. The stated QWidget* return type gives them all one signature although
    // each creates a different class.
    add({QStringLiteral("F4E1Ac"), QStringLiteral("TF4E1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4E1RDNFm(p); }});
    add({QStringLiteral("F4E2Ac"), QStringLiteral("TF4E2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4E2RDNFm(p); }});
    add({QStringLiteral("F4E3Ac"), QStringLiteral("TF4E3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4E3RDNFm(p); }});
    add({QStringLiteral("F4E4Ac"), QStringLiteral("TF4E4RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4E4RDNFm(p); }});
    add({QStringLiteral("F4E5Ac"), QStringLiteral("TF4E5RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4E5RDNFm(p); }});
    add({QStringLiteral("F4E6Ac"), QStringLiteral("TF4E6RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4E6RDNFm(p); }});
    add({QStringLiteral("F4E7Ac"), QStringLiteral("TF4E7RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4E7RDNFm(p); }});
    // F4E8Ac is not in this run: registerCostAnalysisCommands adds it, with TCstShareFm as its
    // window.
    add({QStringLiteral("F4F1Ac"), QStringLiteral("TF4F1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4F1RDNFm(p); }});
    add({QStringLiteral("F4F2Ac"), QStringLiteral("TF4F2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4F2RDNFm(p); }});
    // F4F3Ac to F4F5Ac are likewise added by registerCostAnalysisCommands, hence the step from F2
    // to F6.
    add({QStringLiteral("F4F6Ac"), QStringLiteral("TF4F6RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4F6RDNFm(p); }});
    // The F4G commands between F and H are added by registerArApReportCommands.
    add({QStringLiteral("F4H1Ac"), QStringLiteral("TF4H1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4H1RDNFm(p); }});
    add({QStringLiteral("F4H2Ac"), QStringLiteral("TF4H2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4H2RDNFm(p); }});
    add({QStringLiteral("F4H3Ac"), QStringLiteral("TF4H3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4H3RDNFm(p); }});
    add({QStringLiteral("F4H4Ac"), QStringLiteral("TF4H4RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4H4RDNFm(p); }});
    add({QStringLiteral("F4H5Ac"), QStringLiteral("TF4H5RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4H5RDNFm(p); }});
    add({QStringLiteral("F4L1Ac"), QStringLiteral("TF4L1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4L1RDNFm(p); }});
    add({QStringLiteral("F4L2Ac"), QStringLiteral("TF4L2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4L2RDNFm(p); }});
    add({QStringLiteral("F4L3Ac"), QStringLiteral("TF4L3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4L3RDNFm(p); }});
    add({QStringLiteral("F4M1Ac"), QStringLiteral("TF4M1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4M1RDNFm(p); }});
    add({QStringLiteral("F4M2Ac"), QStringLiteral("TF4M2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4M2RDNFm(p); }});
    add({QStringLiteral("F4M3Ac"), QStringLiteral("TF4M3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4M3RDNFm(p); }});
    add({QStringLiteral("F4M4Ac"), QStringLiteral("TF4M4RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4M4RDNFm(p); }});
}

} // namespace qw
