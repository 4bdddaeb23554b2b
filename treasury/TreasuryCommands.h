#pragma once
// The treasury windows that menu commands open, and the note registers that
// voucher lines reach, plugged in at start.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/MasterDataCommands.h"
#include "treasury/NoteLineRecords.h"
#include "treasury/TACCK1Fm.h"
#include "treasury/TNoteEntryFm.h"

namespace qw {

inline void registerTreasuryCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("CKRECAc"), 29, QStringLiteral("029"), QStringLiteral("&A 应收票据建档"),
         QStringLiteral("TCKRECFm"), [](QWidget* p) -> QWidget* { return new TCKRECFm(p); }});
    add({QStringLiteral("CKPAYAc"), 30, QStringLiteral("030"), QStringLiteral("&B 应付票据建档"),
         QStringLiteral("TCKPAYFm"), [](QWidget* p) -> QWidget* { return new TCKPAYFm(p); }});
    add({QStringLiteral("Acck1Ac"), 48, QStringLiteral("048"), QStringLiteral("&L 票据贴现作业"),
         QStringLiteral("TACCK1Fm"), [](QWidget* p) -> QWidget* { return new TACCK1Fm(p); }});
    // A note line of a voucher opens the note window modally on its note.
    InstallNoteLineRecords([](NoteEntryController* c) {
        TNoteEntryFm* w = c->Tables().receivable() ? static_cast<TNoteEntryFm*>(new TCKRECFm(nullptr, c, true))
                                                   : static_cast<TNoteEntryFm*>(new TCKPAYFm(nullptr, c, true));
        w->execModal();
        delete w;
    });
}

} // namespace qw
