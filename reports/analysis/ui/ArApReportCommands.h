#pragma once
// The receivable and payable report windows that menu commands open, each
// with its command and its target name in the command table.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/ui/MasterDataCommands.h"
#include "reports/analysis/ui/TF4G1DNFm.h"

#include <functional>

namespace qw {

inline void registerArApReportCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("F4G1Ac"), QStringLiteral("TF4G1DNFm"),
         [](QWidget* p) -> QWidget* { return new TF4G1DNFm(p); }});
    add({QStringLiteral("F4G2Ac"), QStringLiteral("TF4G2DNFm"),
         [](QWidget* p) -> QWidget* { return new TF4G2DNFm(p); }});
    add({QStringLiteral("F4G3Ac"), QStringLiteral("TF4G3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4G3RDNFm(p); }});
    add({QStringLiteral("F4G4Ac"), QStringLiteral("TF4G4RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4G4RDNFm(p); }});
    add({QStringLiteral("F4G5Ac"), QStringLiteral("TF4G5RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4G5RDNFm(p); }});
    add({QStringLiteral("F4G6Ac"), QStringLiteral("TF4G6RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4G6RDNFm(p); }});
    add({QStringLiteral("F4G7Ac"), QStringLiteral("TF4G7RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4G7RDNFm(p); }});
    add({QStringLiteral("F4G8Ac"), QStringLiteral("TF4G8RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4G8RDNFm(p); }});
    add({QStringLiteral("F4G9Ac"), QStringLiteral("TF4G9RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4G9RDNFm(p); }});
}

} // namespace qw
