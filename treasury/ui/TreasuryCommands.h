/*
 * Ties command names to factories that create the treasury windows on a given parent. The caller
 * supplies `add`, which receives the entries, and no window is created during registration. The
 * same call also sets two hooks, one that opens a forex account and one that opens a note from a
 * voucher line, so both work only after it has run.
 */
#pragma once
// The treasury windows that menu commands open, and the note registers that
// voucher lines reach, plugged in at start.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/ui/MasterDataCommands.h"
#include "treasury/NoteLineRecords.h"
#include "treasury/ui/TACCK1Fm.h"
#include "treasury/ui/TACDOLFm.h"
#include "treasury/ui/TACFIOFm.h"
#include "treasury/ui/TACFORFm.h"
#include "treasury/ui/TACLC1Fm.h"
#include "treasury/ui/TACPRFm.h"
#include "treasury/ui/TACRATFm.h"
#include "treasury/ui/TF4J1Fm.h"
#include "treasury/ui/TF4J2RDNFm.h"
#include "treasury/ui/TF4J5RDFm.h"
#include "treasury/ui/TF4N1RDNFm.h"
#include "treasury/ui/TNoteEntryFm.h"

namespace qw {

inline void registerTreasuryCommands(const std::function<void(const WindowCommand&)>& add)
{
    // Given only a parent, the two note windows create their own controller and are not modal,
    // unlike the ones opened from a voucher line below.
    add({QStringLiteral("CKRECAc"), QStringLiteral("TCKRECFm"),
         [](QWidget* p) -> QWidget* { return new TCKRECFm(p); }});
    add({QStringLiteral("CKPAYAc"), QStringLiteral("TCKPAYFm"),
         [](QWidget* p) -> QWidget* { return new TCKPAYFm(p); }});
    add({QStringLiteral("AcdolAc"), QStringLiteral("TACDOLFm"),
         [](QWidget* p) -> QWidget* { return new TACDOLFm(p); }});
    // This constructor takes a flag before the parent. Keep both arguments, since a pointer
    // converts to bool without an error.
    add({QStringLiteral("AcforAc"), QStringLiteral("TACFORFm"),
         [](QWidget* p) -> QWidget* { return new TACFORFm(false, p); }});
    add({QStringLiteral("AcfioAc"), QStringLiteral("TACFIOFm"),
         [](QWidget* p) -> QWidget* { return new TACFIOFm(p); }});
    add({QStringLiteral("AcprAc"), QStringLiteral("TACPRFm"), [](QWidget* p) -> QWidget* { return new TACPRFm(p); }});
    add({QStringLiteral("Acck1Ac"), QStringLiteral("TACCK1Fm"),
         [](QWidget* p) -> QWidget* { return new TACCK1Fm(p); }});
    add({QStringLiteral("AcratAc"), QStringLiteral("TACRATFm"),
         [](QWidget* p) -> QWidget* { return new TACRATFm(p); }});
    add({QStringLiteral("Aclc1Ac"), QStringLiteral("TACLC1Fm"),
         [](QWidget* p) -> QWidget* { return new TACLC1Fm(p); }});
    add({QStringLiteral("F4N1Ac"), QStringLiteral("TF4N1RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4N1RDNFm(p); }});
    // This class has no include of its own above; it comes in through one of the headers listed,
    // as do TF4N3RDNFm, TF4J3RDNFm and TF4J4RDNFm.
    add({QStringLiteral("F4N2Ac"), QStringLiteral("TF4N2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4N2RDNFm(p); }});
    add({QStringLiteral("F4N3Ac"), QStringLiteral("TF4N3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4N3RDNFm(p); }});
    add({QStringLiteral("F4J1Ac"), QStringLiteral("TF4J1Fm"), [](QWidget* p) -> QWidget* { return new TF4J1Fm(p); }});
    add({QStringLiteral("F4J2Ac"), QStringLiteral("TF4J2RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4J2RDNFm(p); }});
    add({QStringLiteral("F4J3Ac"), QStringLiteral("TF4J3RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4J3RDNFm(p); }});
    add({QStringLiteral("F4J4Ac"), QStringLiteral("TF4J4RDNFm"),
         [](QWidget* p) -> QWidget* { return new TF4J4RDNFm(p); }});
    add({QStringLiteral("F4J5Ac"), QStringLiteral("TF4J5RDFm"),
         [](QWidget* p) -> QWidget* { return new TF4J5RDFm(p); }});
    // The chart window's "外币帐号".
    AccountWindows.showForexOpening = [](const QString& account) { ShowForexOpening(account); };
    // A note line of a voucher opens the note window modally on its note.
    InstallNoteLineRecords([](NoteEntryController* c) {
        // The controller passed in decides the side and is used by the window instead of a new
        // one, so the window works on the note it stands on. It must not be null, as its tables
        // are read first.
        TNoteEntryFm* w = c->Tables().receivable() ? static_cast<TNoteEntryFm*>(new TCKRECFm(nullptr, c, true))
                                                   : static_cast<TNoteEntryFm*>(new TCKPAYFm(nullptr, c, true));
        w->execModal();
        // The window has no parent to delete it, so it is deleted here once the modal run has
        // ended.
        delete w;
    });
}

} // namespace qw
