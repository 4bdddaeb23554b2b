#pragma once
// The windows of this folder that menu commands open, each with its command
// and its target name (its class name) in the command table, which holds the
// function number, right code and caption. The program registers them at
// start; opening a command then means checking its right code and creating
// (or showing) its window through `create`.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/ui/TACBGMFm.h"
#include "masterdata/ui/TACC12Fm.h"
#include "masterdata/ui/TACDSPFm.h"
#include "masterdata/ui/TACMATFm.h"
#include "masterdata/ui/TACMIDFm.h"
#include "masterdata/ui/TACPAYFm.h"
#include "masterdata/ui/TACPRJ2Fm.h"
#include "masterdata/ui/TACPRJFm.h"
#include "masterdata/ui/TACPRDFm.h"
#include "masterdata/ui/TACRECFm.h"
#include "masterdata/ui/TACSBJFm.h"
#include "masterdata/ui/TBgBgmFm.h"
#include "masterdata/ui/TBgSbjFm.h"
#include "masterdata/ui/TCpbempFm.h"
#include "masterdata/ui/TDEPARTFm.h"
#include "masterdata/ui/TIvcusFm.h"
#include "masterdata/ui/TIvvdrFm.h"
#include "masterdata/ui/TPkAcsbjFm.h"
#include "frame/shell/CommandLaunch.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace qw {

inline void registerMasterDataCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("AcdspAc"), QStringLiteral("TACDSPFm"),
         [](QWidget* p) -> QWidget* { return new TACDSPFm(p); }});
    add({QStringLiteral("DepartAc"), QStringLiteral("TDEPARTFm"),
         [](QWidget* p) -> QWidget* { return new TDEPARTFm(p); }});
    add({QStringLiteral("AcprjAc"), QStringLiteral("TACPRJFm"),
         [](QWidget* p) -> QWidget* { return new TACPRJFm(p); }});
    add({QStringLiteral("AcmidAc"), QStringLiteral("TACMIDFm"),
         [](QWidget* p) -> QWidget* { return new TACMIDFm(false, p); }});
    add({QStringLiteral("ACSBJAc"), QStringLiteral("TACSBJFm"),
         [](QWidget* p) -> QWidget* { return new TACSBJFm(false, p); }});
    add({QStringLiteral("ACBGMAc"), QStringLiteral("TACBGMFm"),
         [](QWidget* p) -> QWidget* { return new TACBGMFm(p); }});
    add({QStringLiteral("IvcusAc"), QStringLiteral("TIvcusFm"),
         [](QWidget* p) -> QWidget* { return new TIvcusFm(p); }});
    add({QStringLiteral("IvvdrAc"), QStringLiteral("TIvvdrFm"),
         [](QWidget* p) -> QWidget* { return new TIvvdrFm(p); }});
    add({QStringLiteral("ACPRDAc"), QStringLiteral("TACPRDFm"),
         [](QWidget* p) -> QWidget* { return new TACPRDFm(p); }});
    add({QStringLiteral("AcmatAc"), QStringLiteral("TACMATFm"),
         [](QWidget* p) -> QWidget* { return new TACMATFm(p); }});
    add({QStringLiteral("CpbempAc"), QStringLiteral("TCpbempFm"),
         [](QWidget* p) -> QWidget* { return new TCpbempFm(p); }});
    add({QStringLiteral("ACC12Ac"), QStringLiteral("TACC12Fm"),
         [](QWidget* p) -> QWidget* { return new TACC12Fm(false, p); }});
    add({QStringLiteral("Acprj2Ac"), QStringLiteral("TACPRJ2Fm"),
         [](QWidget* p) -> QWidget* { return new TACPRJ2Fm(p); }});
    add({QStringLiteral("AcrecAc"), QStringLiteral("TACRECFm"),
         [](QWidget* p) -> QWidget* { return new TACRECFm(false, p); }});
    add({QStringLiteral("AcpayAc"), QStringLiteral("TACPAYFm"),
         [](QWidget* p) -> QWidget* { return new TACPAYFm(false, p); }});
    // The chart window's openings and control contents.
    AccountWindows.openAccountOpeningImport = [] { ShowAccountOpeningImport(); };
    AccountWindows.openDepartmentOpeningImport = [] { ShowDepartmentOpeningImport(); };
    AccountWindows.openControlAccount = [](const QString& account) { ShowControlAccount(account); };
    // Engine code (the allowed-accounts window, ...) picks accounts through the tree picker.
    InstallAccountPicker();
}

} // namespace qw
