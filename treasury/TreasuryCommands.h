/*
 * Feeds the caller's `add` with one WindowCommand for each treasury window and then sets two hooks
 * that other code calls. An entry pairs the command's name, number, caption and window class name
 * with a factory, so registering builds no window; one comes into being when its factory is called
 * with a parent. The hooks work without a menu command: one opens the forex opening window for an
 * account, the other gets a NoteEntryController and runs the receivable or payable note window on
 * it.
 */
#pragma once
// The treasury windows that menu commands open, and the note registers that
// voucher lines reach, plugged in at start.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/MasterDataCommands.h"
#include "treasury/NoteLineRecords.h"
#include "treasury/TACCK1Fm.h"
#include "treasury/TACDOLFm.h"
#include "treasury/TACFIOFm.h"
#include "treasury/TACFORFm.h"
#include "treasury/TACLC1Fm.h"
#include "treasury/TACPRFm.h"
#include "treasury/TACRATFm.h"
#include "treasury/TF4J1Fm.h"
#include "treasury/TF4J2RDNFm.h"
#include "treasury/TF4J5RDFm.h"
#include "treasury/TF4N1RDNFm.h"
#include "treasury/TNoteEntryFm.h"

namespace qw {

// `add` is called during this function for one entry after another, and what is kept of an entry
// is the caller's affair. The lambdas capture nothing, so they stay valid however long the caller
// holds them.
inline void registerTreasuryCommands(const std::function<void(const WindowCommand&)>& add)
{
    // The number stands in an entry twice, as an integer and as text filled with zeros to three
    // digits: 29 goes with "029", 140 with "140". Change both together, and likewise the class
    // name text together with the class that the lambda creates.
    add({QStringLiteral("CKRECAc"), 29, QStringLiteral("029"), QStringLiteral("&A 应收票据建档"),
         QStringLiteral("TCKRECFm"), [](QWidget* p) -> QWidget* { return new TCKRECFm(p); }});
    add({QStringLiteral("CKPAYAc"), 30, QStringLiteral("030"), QStringLiteral("&B 应付票据建档"),
         QStringLiteral("TCKPAYFm"), [](QWidget* p) -> QWidget* { return new TCKPAYFm(p); }});
    add({QStringLiteral("AcdolAc"), 35, QStringLiteral("035"), QStringLiteral("&H 币别建档"),
         QStringLiteral("TACDOLFm"), [](QWidget* p) -> QWidget* { return new TACDOLFm(p); }});
    // The one factory that passes its window something besides the parent.
    add({QStringLiteral("AcforAc"), 36, QStringLiteral("036"), QStringLiteral("&H 外币期初建档"),
         QStringLiteral("TACFORFm"), [](QWidget* p) -> QWidget* { return new TACFORFm(false, p); }});
    add({QStringLiteral("AcfioAc"), 37, QStringLiteral("037"), QStringLiteral("&I  外币收支建档"),
         QStringLiteral("TACFIOFm"), [](QWidget* p) -> QWidget* { return new TACFIOFm(p); }});
    add({QStringLiteral("AcprAc"), 47, QStringLiteral("047"), QStringLiteral("&K 资金预估作业"),
         QStringLiteral("TACPRFm"), [](QWidget* p) -> QWidget* { return new TACPRFm(p); }});
    add({QStringLiteral("Acck1Ac"), 48, QStringLiteral("048"), QStringLiteral("&L 票据贴现作业"),
         QStringLiteral("TACCK1Fm"), [](QWidget* p) -> QWidget* { return new TACCK1Fm(p); }});
    add({QStringLiteral("AcratAc"), 140, QStringLiteral("140"), QStringLiteral("&M 银行额度开帐"),
         QStringLiteral("TACRATFm"), [](QWidget* p) -> QWidget* { return new TACRATFm(p); }});
    add({QStringLiteral("Aclc1Ac"), 141, QStringLiteral("141"), QStringLiteral("&N Ｌ／Ｃ作业"),
         QStringLiteral("TACLC1Fm"), [](QWidget* p) -> QWidget* { return new TACLC1Fm(p); }});
    add({QStringLiteral("F4N1Ac"), 142, QStringLiteral("142"), QStringLiteral("&A   L/C 借款明细表"),
         QStringLiteral("TF4N1RDNFm"), [](QWidget* p) -> QWidget* { return new TF4N1RDNFm(p); }});
    add({QStringLiteral("F4N2Ac"), 143, QStringLiteral("143"), QStringLiteral("&B 银行额度明细表"),
         QStringLiteral("TF4N2RDNFm"), [](QWidget* p) -> QWidget* { return new TF4N2RDNFm(p); }});
    add({QStringLiteral("F4N3Ac"), 144, QStringLiteral("144"), QStringLiteral("&C 专案Ｌ／Ｃ借款明细表"),
         QStringLiteral("TF4N3RDNFm"), [](QWidget* p) -> QWidget* { return new TF4N3RDNFm(p); }});
    add({QStringLiteral("F4J1Ac"), 125, QStringLiteral("125"), QStringLiteral("&A 票龄分析查询"),
         QStringLiteral("TF4J1Fm"), [](QWidget* p) -> QWidget* { return new TF4J1Fm(p); }});
    add({QStringLiteral("F4J2Ac"), 126, QStringLiteral("126"), QStringLiteral("&B 票据到期追踪表"),
         QStringLiteral("TF4J2RDNFm"), [](QWidget* p) -> QWidget* { return new TF4J2RDNFm(p); }});
    add({QStringLiteral("F4J3Ac"), 127, QStringLiteral("127"), QStringLiteral("&C 应收票据明细表"),
         QStringLiteral("TF4J3RDNFm"), [](QWidget* p) -> QWidget* { return new TF4J3RDNFm(p); }});
    add({QStringLiteral("F4J4Ac"), 128, QStringLiteral("128"), QStringLiteral("&D 应付票据明细表"),
         QStringLiteral("TF4J4RDNFm"), [](QWidget* p) -> QWidget* { return new TF4J4RDNFm(p); }});
    add({QStringLiteral("F4J5Ac"), 129, QStringLiteral("129"), QStringLiteral("&E 付款签回单"),
         QStringLiteral("TF4J5RDFm"), [](QWidget* p) -> QWidget* { return new TF4J5RDFm(p); }});
    // The chart window's "外币帐号".
    AccountWindows.showForexOpening = [](const QString& account) { ShowForexOpening(account); };
    // A note line of a voucher opens the note window modally on its note.
    InstallNoteLineRecords([](NoteEntryController* c) {
        // The controller's own tables decide which window fits. Both arms are cast to
        // TNoteEntryFm* because the conditional operator needs one common type, and pointers to
        // two sibling classes do not convert to each other.
        TNoteEntryFm* w = c->Tables().receivable() ? static_cast<TNoteEntryFm*>(new TCKRECFm(nullptr, c, true))
                                                   : static_cast<TNoteEntryFm*>(new TCKPAYFm(nullptr, c, true));
        // The call comes back when the window is done, so `w` can be deleted right after it. The
        // window was made without a parent, so no parent would delete it.
        w->execModal();
        delete w;
    });
}

} // namespace qw
