#pragma once
// The windows of this folder that menu commands open, each under a stable
// target name (its class name) with its command, function number, right
// code and menu caption. The command table calls registerMasterDataCommands
// once and keeps what it is given; opening a command then means checking
// its right code and creating (or showing) its window through `create`.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/TACBGMFm.h"
#include "masterdata/TACC12Fm.h"
#include "masterdata/TACDSPFm.h"
#include "masterdata/TACMATFm.h"
#include "masterdata/TACMIDFm.h"
#include "masterdata/TACPAYFm.h"
#include "masterdata/TACPRJ2Fm.h"
#include "masterdata/TACPRJFm.h"
#include "masterdata/TACPRDFm.h"
#include "masterdata/TACRECFm.h"
#include "masterdata/TACSBJFm.h"
#include "masterdata/TBgBgmFm.h"
#include "masterdata/TBgSbjFm.h"
#include "masterdata/TCpbempFm.h"
#include "masterdata/TDEPARTFm.h"
#include "masterdata/TIvcusFm.h"
#include "masterdata/TIvvdrFm.h"
#include "masterdata/TPkAcsbjFm.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

namespace qw {

struct WindowCommand {
    QString command;      // the action name, "DepartAc"
    int functionNo = 0;   // 1 .. 200
    QString rightCode;    // "001" .. "250"
    QString caption;      // the menu caption, with its accelerator
    QString target;       // the window class, "TDEPARTFm"
    std::function<QWidget*(QWidget* parent)> create;
};

inline void registerMasterDataCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("AcdspAc"), 10, QStringLiteral("010"), QStringLiteral("&A 标准摘要建档"),
         QStringLiteral("TACDSPFm"), [](QWidget* p) -> QWidget* { return new TACDSPFm(p); }});
    add({QStringLiteral("DepartAc"), 11, QStringLiteral("011"), QStringLiteral("&B 部门建档"),
         QStringLiteral("TDEPARTFm"), [](QWidget* p) -> QWidget* { return new TDEPARTFm(p); }});
    add({QStringLiteral("AcprjAc"), 12, QStringLiteral("012"), QStringLiteral("&C 专案建档"),
         QStringLiteral("TACPRJFm"), [](QWidget* p) -> QWidget* { return new TACPRJFm(p); }});
    add({QStringLiteral("AcmidAc"), 13, QStringLiteral("013"), QStringLiteral("&D 会计类别"),
         QStringLiteral("TACMIDFm"), [](QWidget* p) -> QWidget* { return new TACMIDFm(false, p); }});
    add({QStringLiteral("ACSBJAc"), 14, QStringLiteral("014"), QStringLiteral("&E 会计科目"),
         QStringLiteral("TACSBJFm"), [](QWidget* p) -> QWidget* { return new TACSBJFm(false, p); }});
    add({QStringLiteral("ACBGMAc"), 15, QStringLiteral("015"), QStringLiteral("&G 预算资料建档"),
         QStringLiteral("TACBGMFm"), [](QWidget* p) -> QWidget* { return new TACBGMFm(p); }});
    add({QStringLiteral("IvcusAc"), 17, QStringLiteral("017"), QStringLiteral("&I 客户主档"),
         QStringLiteral("TIvcusFm"), [](QWidget* p) -> QWidget* { return new TIvcusFm(p); }});
    add({QStringLiteral("IvvdrAc"), 18, QStringLiteral("018"), QStringLiteral("&J 厂商主档"),
         QStringLiteral("TIvvdrFm"), [](QWidget* p) -> QWidget* { return new TIvvdrFm(p); }});
    add({QStringLiteral("ACPRDAc"), 19, QStringLiteral("019"), QStringLiteral("&L 期初单品建档"),
         QStringLiteral("TACPRDFm"), [](QWidget* p) -> QWidget* { return new TACPRDFm(p); }});
    add({QStringLiteral("AcmatAc"), 20, QStringLiteral("020"), QStringLiteral("&M 期初料品建档"),
         QStringLiteral("TACMATFm"), [](QWidget* p) -> QWidget* { return new TACMATFm(p); }});
    // The employee file shares the right code of the product file's command.
    add({QStringLiteral("CpbempAc"), 151, QStringLiteral("019"), QStringLiteral("&K 员工主档"),
         QStringLiteral("TCpbempFm"), [](QWidget* p) -> QWidget* { return new TCpbempFm(p); }});
    add({QStringLiteral("ACC12Ac"), 38, QStringLiteral("038"), QStringLiteral("&F 资产负债管制档"),
         QStringLiteral("TACC12Fm"), [](QWidget* p) -> QWidget* { return new TACC12Fm(false, p); }});
    add({QStringLiteral("Acprj2Ac"), 39, QStringLiteral("039"), QStringLiteral("&J 专案期初建档"),
         QStringLiteral("TACPRJ2Fm"), [](QWidget* p) -> QWidget* { return new TACPRJ2Fm(p); }});
    add({QStringLiteral("AcrecAc"), 188, QStringLiteral("188"), QStringLiteral("&N 应收帐款期初导入"),
         QStringLiteral("TACRECFm"), [](QWidget* p) -> QWidget* { return new TACRECFm(false, p); }});
    add({QStringLiteral("AcpayAc"), 189, QStringLiteral("189"), QStringLiteral("&O 应付帐款期初导入"),
         QStringLiteral("TACPAYFm"), [](QWidget* p) -> QWidget* { return new TACPAYFm(false, p); }});
    // The chart window's openings and control contents.
    AccountWindows.openAccountOpeningImport = [] { ShowAccountOpeningImport(); };
    AccountWindows.openDepartmentOpeningImport = [] { ShowDepartmentOpeningImport(); };
    AccountWindows.openControlAccount = [](const QString& account) { ShowControlAccount(account); };
    // Engine code (the allowed-accounts window, ...) picks accounts through the tree picker.
    InstallAccountPicker();
}

} // namespace qw
