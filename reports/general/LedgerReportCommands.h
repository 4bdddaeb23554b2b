/*
 * Hands a caller-supplied callback one record per report window, pairing the menu data with a
 * factory that creates the window when it is called. Nothing is stored or looked up here: the
 * callback decides where the records go, and no window is constructed while they are handed over.
 * A record holds the class name twice, as text and in the factory's new expression; the compiler
 * does not check that the two agree, so rename both together.
 */
#pragma once
// The book, ledger, trial-balance, category statement and list windows that menu
// commands open, each under its target name (its class name) with its
// command, function number, right code and menu caption; the program
// registers them with the command table.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/MasterDataCommands.h"
#include "reports/general/TF3CRDNFm.h"
#include "reports/general/TF3D1RDNFm.h"
#include "reports/general/TF3D2RDNFm.h"
#include "reports/general/TF3E1RDNFm.h"
#include "reports/general/TF3E2RDNFm.h"
#include "reports/general/TF3F1RDNFm.h"
#include "reports/general/TF3F2RDNFm.h"
#include "reports/general/TF3BListsRNFm.h"
#include "reports/general/TF3E3RDNFm.h"
#include "reports/general/TF3E4RDNFm.h"
#include "reports/general/TF3F3RDNFm.h"
#include "reports/general/TF3GRDNFm.h"
#include "reports/general/TF3HRDNFm.h"
#include "reports/general/TF3IRDNFm.h"
#include "reports/general/TF3JRDNFm.h"

namespace qw {

// Calls add once per record, in the order written. A record is a temporary that ends with its
// call, so add must copy what it keeps. An empty add throws std::bad_function_call at the first
// record, and an exception from add ends the run with the earlier records already handed over.
// Being inline, the function may be included by several source files without duplicate
// definitions.
inline void registerLedgerReportCommands(const std::function<void(const WindowCommand&)>& add)
{
    // Fields are matched by position, and four of them are strings, so two swapped strings would
    // still compile. The right code is text written out by hand, not computed from the number: 82
    // goes with "082". The factory captures nothing, so it may outlive this call.
    add({QStringLiteral("F3E1Ac"), 82, QStringLiteral("082"), QStringLiteral("&A 明细分类帐"),
         QStringLiteral("TF3E1RDNFm"), [](QWidget* p) -> QWidget* { return new TF3E1RDNFm(p); }});
    add({QStringLiteral("F3E2Ac"), 83, QStringLiteral("083"), QStringLiteral("&B 总分类帐"),
         QStringLiteral("TF3E2RDNFm"), [](QWidget* p) -> QWidget* { return new TF3E2RDNFm(p); }});
    // The letter after & starts again at A here, as for the detail ledger above, so it does not
    // identify a command; the command name does.
    add({QStringLiteral("F3F1Ac"), 84, QStringLiteral("084"), QStringLiteral("&A 科目余额表"),
         QStringLiteral("TF3F1RDNFm"), [](QWidget* p) -> QWidget* { return new TF3F1RDNFm(p); }});
    // The balance-style trial balance below repeats this right code as its own literal, so a
    // change here must be made there too if one right is to cover both.
    add({QStringLiteral("F3F2Ac"), 85, QStringLiteral("085"), QStringLiteral("&B 试算平衡表"),
         QStringLiteral("TF3F2RDNFm"), [](QWidget* p) -> QWidget* { return new TF3F2RDNFm(p); }});
    // Function numbers do not follow the order of the calls: 85 is followed by 23.
    add({QStringLiteral("F3GAc"), 23, QStringLiteral("023"), QStringLiteral("&D 损益表"),
         QStringLiteral("TF3GRDNFm"), [](QWidget* p) -> QWidget* { return new TF3GRDNFm(p); }});
    add({QStringLiteral("F3HAc"), 24, QStringLiteral("024"), QStringLiteral("&H 部门损益表"),
         QStringLiteral("TF3HRDNFm"), [](QWidget* p) -> QWidget* { return new TF3HRDNFm(p); }});
    add({QStringLiteral("F3IAc"), 25, QStringLiteral("025"), QStringLiteral("&D 资产负债表"),
         QStringLiteral("TF3IRDNFm"), [](QWidget* p) -> QWidget* { return new TF3IRDNFm(p); }});
    add({QStringLiteral("F3JAc"), 26, QStringLiteral("026"), QStringLiteral("&J 类别年度合计"),
         QStringLiteral("TF3JRDNFm"), [](QWidget* p) -> QWidget* { return new TF3JRDNFm(p); }});
    // The balance-style trial balance has no function number; it shares the trial balance's right.
    add({QStringLiteral("F3F3Ac"), 0, QStringLiteral("085"), QStringLiteral("&C 余额式试算表"),
         QStringLiteral("TF3F3RDNFm"), [](QWidget* p) -> QWidget* { return new TF3F3RDNFm(p); }});
    add({QStringLiteral("F3CAc"), 22, QStringLiteral("022"), QStringLiteral("&C 日记簿"),
         QStringLiteral("TF3CRDNFm"), [](QWidget* p) -> QWidget* { return new TF3CRDNFm(p); }});
    add({QStringLiteral("F3D1Ac"), 80, QStringLiteral("080"), QStringLiteral("&A 现金簿"),
         QStringLiteral("TF3D1RDNFm"), [](QWidget* p) -> QWidget* { return new TF3D1RDNFm(p); }});
    add({QStringLiteral("F3D2Ac"), 81, QStringLiteral("081"), QStringLiteral("&B 零用金簿"),
         QStringLiteral("TF3D2RDNFm"), [](QWidget* p) -> QWidget* { return new TF3D2RDNFm(p); }});
    // A number of three digits needs no padding: 191 goes with "191", where 81 went with "081".
    add({QStringLiteral("F3E3Ac"), 191, QStringLiteral("191"), QStringLiteral("&C 数量金额式明细帐"),
         QStringLiteral("TF3E3RDNFm"), [](QWidget* p) -> QWidget* { return new TF3E3RDNFm(p); }});
    add({QStringLiteral("F3E4Ac"), 192, QStringLiteral("192"), QStringLiteral("&D 数量金额式总帐"),
         QStringLiteral("TF3E4RDNFm"), [](QWidget* p) -> QWidget* { return new TF3E4RDNFm(p); }});
    // The master-data lists.
    add({QStringLiteral("F3B1Ac"), 70, QStringLiteral("070"), QStringLiteral("&A 标准摘要表"),
         QStringLiteral("TF3B1RNFm"), [](QWidget* p) -> QWidget* { return new TF3B1RNFm(p); }});
    add({QStringLiteral("F3B2Ac"), 71, QStringLiteral("071"), QStringLiteral("&B 部门明细表"),
         QStringLiteral("TF3B2RNFm"), [](QWidget* p) -> QWidget* { return new TF3B2RNFm(p); }});
    add({QStringLiteral("F3B3Ac"), 72, QStringLiteral("072"), QStringLiteral("&C 专案明细表"),
         QStringLiteral("TF3B3RNFm"), [](QWidget* p) -> QWidget* { return new TF3B3RNFm(p); }});
    add({QStringLiteral("F3B4Ac"), 73, QStringLiteral("073"), QStringLiteral("&D 会计类别列表"),
         QStringLiteral("TF3B4RNFm"), [](QWidget* p) -> QWidget* { return new TF3B4RNFm(p); }});
    add({QStringLiteral("F3B5Ac"), 74, QStringLiteral("074"), QStringLiteral("&E 会计科目列表"),
         QStringLiteral("TF3B5RNFm"), [](QWidget* p) -> QWidget* { return new TF3B5RNFm(p); }});
    // From here the lists' class names end in RDNFm instead of RNFm, so a target name cannot be
    // derived from the command: F3B5Ac opens TF3B5RNFm, but F3B6Ac opens TF3B6RDNFm.
    add({QStringLiteral("F3B6Ac"), 75, QStringLiteral("075"), QStringLiteral("&F 客户资料列表"),
         QStringLiteral("TF3B6RDNFm"), [](QWidget* p) -> QWidget* { return new TF3B6RDNFm(p); }});
    add({QStringLiteral("F3B7Ac"), 76, QStringLiteral("076"), QStringLiteral("&G 厂商资料列表"),
         QStringLiteral("TF3B7RDNFm"), [](QWidget* p) -> QWidget* { return new TF3B7RDNFm(p); }});
    add({QStringLiteral("F3B8Ac"), 77, QStringLiteral("077"), QStringLiteral("&I 一般资产列表"),
         QStringLiteral("TF3B8RDNFm"), [](QWidget* p) -> QWidget* { return new TF3B8RDNFm(p); }});
    add({QStringLiteral("F3B9Ac"), 78, QStringLiteral("078"), QStringLiteral("&J  期初单品列表"),
         QStringLiteral("TF3B9RDNFm"), [](QWidget* p) -> QWidget* { return new TF3B9RDNFm(p); }});
    // After F3B9Ac the names go on with a letter in place of the digit, while the function number
    // simply rises from 78 to 79.
    add({QStringLiteral("F3BAAc"), 79, QStringLiteral("079"), QStringLiteral("&K  期初料品列表"),
         QStringLiteral("TF3BARDNFm"), [](QWidget* p) -> QWidget* { return new TF3BARDNFm(p); }});
    // The employee list has function number 154 and right "145".
    add({QStringLiteral("F3BBAc"), 154, QStringLiteral("145"), QStringLiteral("&H 员工资料列表"),
         QStringLiteral("TF3BBRDNFm"), [](QWidget* p) -> QWidget* { return new TF3BBRDNFm(p); }});
}

} // namespace qw
