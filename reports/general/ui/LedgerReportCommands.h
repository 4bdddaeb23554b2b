/*
 * Ties menu commands to the ledger report and master-data list windows. The caller passes a
 * function, and each entry is handed to it as a command name, a target name and a factory that
 * builds the window. Registration itself constructs no window; a factory does so when the receiver
 * of the entries calls it. The names are plain text, so the compiler does not check them against
 * the classes beside them.
 */
#pragma once
// The book, ledger, trial-balance, category statement and list windows that menu
// commands open, each with its command and its target name (its class name)
// in the command table; the program registers them at start.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/ui/MasterDataCommands.h"
#include "reports/general/ui/TF3CRDNFm.h"
#include "reports/general/ui/TF3D1RDNFm.h"
#include "reports/general/ui/TF3D2RDNFm.h"
#include "reports/general/ui/TF3E1RDNFm.h"
#include "reports/general/ui/TF3E2RDNFm.h"
#include "reports/general/ui/TF3F1RDNFm.h"
#include "reports/general/ui/TF3F2RDNFm.h"
#include "reports/general/ui/TF3BListsRNFm.h"
#include "reports/general/ui/TF3E3RDNFm.h"
#include "reports/general/ui/TF3E4RDNFm.h"
#include "reports/general/ui/TF3F3RDNFm.h"
#include "reports/general/ui/TF3GRDNFm.h"
#include "reports/general/ui/TF3HRDNFm.h"
#include "reports/general/ui/TF3IRDNFm.h"
#include "reports/general/ui/TF3JRDNFm.h"

namespace qw {

// add is called at once, 25 times: for 14 ledger and statement windows, then for 11 master-data
// lists. inline lets several source files include the header without a duplicate definition.
inline void registerLedgerReportCommands(const std::function<void(const WindowCommand&)>& add)
{
    // F3E1Ac without its Ac, set between T and RDNFm, gives TF3E1RDNFm. A renamed class needs its
    // target text changed as well. The lambda captures nothing, and its stated return type gives
    // the factories one signature though each makes another class.
    add({QStringLiteral("F3E1Ac"), QStringLiteral("TF3E1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3E1RDNFm(p); }});
    add({QStringLiteral("F3E2Ac"), QStringLiteral("TF3E2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3E2RDNFm(p); }});
    add({QStringLiteral("F3F1Ac"), QStringLiteral("TF3F1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3F1RDNFm(p); }});
    add({QStringLiteral("F3F2Ac"), QStringLiteral("TF3F2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3F2RDNFm(p); }});
    add({QStringLiteral("F3GAc"), QStringLiteral("TF3GRDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3GRDNFm(p); }});
    add({QStringLiteral("F3HAc"), QStringLiteral("TF3HRDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3HRDNFm(p); }});
    add({QStringLiteral("F3IAc"), QStringLiteral("TF3IRDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3IRDNFm(p); }});
    add({QStringLiteral("F3JAc"), QStringLiteral("TF3JRDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3JRDNFm(p); }});
    // F3F3 stands apart from F3F1 and F3F2 above; the order of the entries is the order in which
    // add receives them.
    add({QStringLiteral("F3F3Ac"), QStringLiteral("TF3F3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3F3RDNFm(p); }});
    add({QStringLiteral("F3CAc"), QStringLiteral("TF3CRDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3CRDNFm(p); }});
    add({QStringLiteral("F3D1Ac"), QStringLiteral("TF3D1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3D1RDNFm(p); }});
    add({QStringLiteral("F3D2Ac"), QStringLiteral("TF3D2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3D2RDNFm(p); }});
    add({QStringLiteral("F3E3Ac"), QStringLiteral("TF3E3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3E3RDNFm(p); }});
    add({QStringLiteral("F3E4Ac"), QStringLiteral("TF3E4RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3E4RDNFm(p); }});
    // The master-data lists.
    add({QStringLiteral("F3B1Ac"), QStringLiteral("TF3B1RNFm"),
         [](QWidget* p) -> QWidget* { return new TF3B1RNFm(p); }});
    // The lists F3B1 to F3B5 have class names ending in RNFm, without the D, so a target cannot be
    // derived from its command by one rule.
    add({QStringLiteral("F3B2Ac"), QStringLiteral("TF3B2RNFm"),
         [](QWidget* p) -> QWidget* { return new TF3B2RNFm(p); }});
    add({QStringLiteral("F3B3Ac"), QStringLiteral("TF3B3RNFm"),
         [](QWidget* p) -> QWidget* { return new TF3B3RNFm(p); }});
    add({QStringLiteral("F3B4Ac"), QStringLiteral("TF3B4RNFm"),
         [](QWidget* p) -> QWidget* { return new TF3B4RNFm(p); }});
    add({QStringLiteral("F3B5Ac"), QStringLiteral("TF3B5RNFm"),
         [](QWidget* p) -> QWidget* { return new TF3B5RNFm(p); }});
    // From F3B6 on the class names end in RDNFm again.
    add({QStringLiteral("F3B6Ac"), QStringLiteral("TF3B6RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3B6RDNFm(p); }});
    add({QStringLiteral("F3B7Ac"), QStringLiteral("TF3B7RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3B7RDNFm(p); }});
    add({QStringLiteral("F3B8Ac"), QStringLiteral("TF3B8RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3B8RDNFm(p); }});
    add({QStringLiteral("F3B9Ac"), QStringLiteral("TF3B9RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3B9RDNFm(p); }});
    // The series goes on with letters after 9: F3BA is the tenth list, and its command is F3BA
    // plus Ac, hence the double A.
    add({QStringLiteral("F3BAAc"), QStringLiteral("TF3BARDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3BARDNFm(p); }});
    add({QStringLiteral("F3BBAc"), QStringLiteral("TF3BBRDNFm"),
         [](QWidget* p) -> QWidget* { return new TF3BBRDNFm(p); }});
}

} // namespace qw
