#pragma once
// The business-tax windows that menu commands open, and the invoice
// registers that voucher tax lines reach, plugged in at start.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/ui/MasterDataCommands.h"
#include "tax/ui/TF4I1RDFm.h"
#include "tax/ui/TF4I2RDNFm.h"
#include "tax/ui/TF4I4RDFm.h"
#include "tax/ui/TF4I5RDFm.h"
#include "tax/ui/TF4I6Fm.h"
#include "tax/ui/TF4I7RDFm.h"
#include "tax/ui/TF4I8Fm.h"
#include "tax/ui/TF4I9RDFm.h"
#include "tax/ui/TTaxEntryFm.h"
#include "tax/TaxLineRecords.h"

namespace qw {

inline void registerTaxCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("TAXOUAc"), QStringLiteral("TTAXOUFm"),
         [](QWidget* p) -> QWidget* { return new TTAXOUFm(p); }});
    add({QStringLiteral("TaxInAc"), QStringLiteral("TTAXINFm"),
         [](QWidget* p) -> QWidget* { return new TTAXINFm(p); }});
    add({QStringLiteral("F4I1Ac"), QStringLiteral("TF4I1RDFm"),
         [](QWidget* p) -> QWidget* { return new TF4I1RDFm(p); }});
    add({QStringLiteral("F4I2Ac"), QStringLiteral("TF4I2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4I2RDNFm(p); }});
    add({QStringLiteral("F4I3Ac"), QStringLiteral("TF4I3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4I3RDNFm(p); }});
    add({QStringLiteral("F4I4Ac"), QStringLiteral("TF4I4RDFm"),
         [](QWidget* p) -> QWidget* { return new TF4I4RDFm(p); }});
    add({QStringLiteral("F4I5Ac"), QStringLiteral("TF4I5RDFm"),
         [](QWidget* p) -> QWidget* { return new TF4I5RDFm(p); }});
    add({QStringLiteral("F4I6Ac"), QStringLiteral("TF4I6Fm"), [](QWidget* p) -> QWidget* { return new TF4I6Fm(p); }});
    add({QStringLiteral("F4I7Ac"), QStringLiteral("TF4I7RDFm"),
         [](QWidget* p) -> QWidget* { return new TF4I7RDFm(p); }});
    add({QStringLiteral("F4I8Ac"), QStringLiteral("TF4I8Fm"), [](QWidget* p) -> QWidget* { return new TF4I8Fm(p); }});
    add({QStringLiteral("F4I9Ac"), QStringLiteral("TF4I9RDFm"),
         [](QWidget* p) -> QWidget* { return new TF4I9RDFm(p); }});
    // A tax line of a voucher opens the invoice window modally on its invoice.
    InstallTaxLineRecords([](TaxEntryController* c) {
        TTaxEntryFm* w = c->IsOutput() ? static_cast<TTaxEntryFm*>(new TTAXOUFm(nullptr, c, true))
                                       : static_cast<TTaxEntryFm*>(new TTAXINFm(nullptr, c, true));
        w->execModal();
        delete w;
    });
}

} // namespace qw
