/*
 * Hands a fixed series of window descriptions to the callback it is given, which decides what
 * becomes of them. An entry ties a command name to a function number, a right code, a caption and
 * a target name, and adds a factory that builds the window on a parent. Registering creates no
 * window: that happens when a factory is called. The entries run group by group, from the F4E
 * commands to the F4M ones, and nothing is kept here between calls.
 */
#pragma once
// The comparison, control-account and project report windows that menu
// commands open, each under its target name with its command, function
// number, right code and caption; the program registers them with the
// command table.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/MasterDataCommands.h"
#include "reports/analysis/TF4H1RDNFm.h"
#include "reports/analysis/TF4H2RDNFm.h"
#include "reports/analysis/TF4H3RDNFm.h"
#include "reports/analysis/TF4H5RDNFm.h"
#include "reports/analysis/stockcost/TF4E1RDNFm.h"
#include "reports/analysis/stockcost/TF4E3RDNFm.h"
#include "reports/analysis/stockcost/TF4E4RDNFm.h"
#include "reports/analysis/stockcost/TF4E5RDNFm.h"
#include "reports/analysis/stockcost/TF4E6RDNFm.h"
#include "reports/analysis/stockcost/TF4E7RDNFm.h"
#include "reports/analysis/stockcost/TF4F1RDNFm.h"
#include "reports/analysis/stockcost/TF4F2RDNFm.h"
#include "reports/analysis/stockcost/TF4F6RDNFm.h"
#include "reports/analysis/TF4L1RDNFm.h"
#include "reports/analysis/TF4M1RDNFm.h"

namespace qw {

// The entries are filled by position, so the order of the values matters: in F4E1Ac, 92 is the
// function number and "092" the right code, the same number written as three-digit text. The
// callback is used only while this function runs, so a temporary one will do.
inline void registerAnalysisReportCommands(const std::function<void(const WindowCommand&)>& add)
{
    // The factory captures nothing, so an entry can be stored and called long after this function
    // has returned. Each call makes a new window and passes the caller's parent straight to its
    // constructor.
    add({QStringLiteral("F4E1Ac"), 92, QStringLiteral("092"), QStringLiteral("&A 专案进料明细表"),
         QStringLiteral("TF4E1RDNFm"), [](QWidget* p) -> QWidget* { return new TF4E1RDNFm(p); }});
    // This class has no header of its own in the list above and arrives through one of the others,
    // as do TF4H4RDNFm, TF4L2RDNFm and TF4M2RDNFm. Check for such passengers before dropping an
    // include.
    add({QStringLiteral("F4E2Ac"), 93, QStringLiteral("093"), QStringLiteral("&B 专案进料分析表"),
         QStringLiteral("TF4E2RDNFm"), [](QWidget* p) -> QWidget* { return new TF4E2RDNFm(p); }});
    add({QStringLiteral("F4E3Ac"), 94, QStringLiteral("094"), QStringLiteral("&C 直接材料明细表"),
         QStringLiteral("TF4E3RDNFm"), [](QWidget* p) -> QWidget* { return new TF4E3RDNFm(p); }});
    add({QStringLiteral("F4E4Ac"), 95, QStringLiteral("095"), QStringLiteral("&D 进料进销存明细表"),
         QStringLiteral("TF4E4RDNFm"), [](QWidget* p) -> QWidget* { return new TF4E4RDNFm(p); }});
    add({QStringLiteral("F4E5Ac"), 96, QStringLiteral("096"), QStringLiteral("&E 进料进销存分析表"),
         QStringLiteral("TF4E5RDNFm"), [](QWidget* p) -> QWidget* { return new TF4E5RDNFm(p); }});
    add({QStringLiteral("F4E6Ac"), 97, QStringLiteral("097"), QStringLiteral("&F 单位成本分析表"),
         QStringLiteral("TF4E6RDNFm"), [](QWidget* p) -> QWidget* { return new TF4E6RDNFm(p); }});
    add({QStringLiteral("F4E7Ac"), 98, QStringLiteral("098"), QStringLiteral("&G 产销存表"),
         QStringLiteral("TF4E7RDNFm"), [](QWidget* p) -> QWidget* { return new TF4E7RDNFm(p); }});
    // The access letters start again at &A with each command group, so a letter is unique only
    // within its group: this is the &A of F4F, beside that of F4E.
    add({QStringLiteral("F4F1Ac"), 99, QStringLiteral("099"), QStringLiteral("&A 进销存明细表"),
         QStringLiteral("TF4F1RDNFm"), [](QWidget* p) -> QWidget* { return new TF4F1RDNFm(p); }});
    add({QStringLiteral("F4F2Ac"), 100, QStringLiteral("100"), QStringLiteral("&B 进销存分析表"),
         QStringLiteral("TF4F2RDNFm"), [](QWidget* p) -> QWidget* { return new TF4F2RDNFm(p); }});
    // The comparison shares the stock analysis's right.
    add({QStringLiteral("F4F6Ac"), 160, QStringLiteral("100"), QStringLiteral("&F 会计贸易库存比较表"),
         QStringLiteral("TF4F6RDNFm"), [](QWidget* p) -> QWidget* { return new TF4F6RDNFm(p); }});
    add({QStringLiteral("F4H1Ac"), 112, QStringLiteral("112"), QStringLiteral("&A 比较损益表"),
         QStringLiteral("TF4H1RDNFm"), [](QWidget* p) -> QWidget* { return new TF4H1RDNFm(p); }});
    add({QStringLiteral("F4H2Ac"), 113, QStringLiteral("113"), QStringLiteral("&B 比较资产负债表"),
         QStringLiteral("TF4H2RDNFm"), [](QWidget* p) -> QWidget* { return new TF4H2RDNFm(p); }});
    add({QStringLiteral("F4H3Ac"), 114, QStringLiteral("114"), QStringLiteral("&C 收入比较表"),
         QStringLiteral("TF4H3RDNFm"), [](QWidget* p) -> QWidget* { return new TF4H3RDNFm(p); }});
    add({QStringLiteral("F4H4Ac"), 115, QStringLiteral("115"), QStringLiteral("&D 费用比较表"),
         QStringLiteral("TF4H4RDNFm"), [](QWidget* p) -> QWidget* { return new TF4H4RDNFm(p); }});
    // The function number is 0 here while the right code is 193, so neither can be worked out from
    // the other; both have to be given.
    add({QStringLiteral("F4H5Ac"), 0, QStringLiteral("193"), QStringLiteral("&E 月份别预算比较表"),
         QStringLiteral("TF4H5RDNFm"), [](QWidget* p) -> QWidget* { return new TF4H5RDNFm(p); }});
    add({QStringLiteral("F4L1Ac"), 134, QStringLiteral("134"), QStringLiteral("&A 管制科目查询"),
         QStringLiteral("TF4L1RDNFm"), [](QWidget* p) -> QWidget* { return new TF4L1RDNFm(p); }});
    add({QStringLiteral("F4L2Ac"), 135, QStringLiteral("135"), QStringLiteral("&B 管制科目对帐表"),
         QStringLiteral("TF4L2RDNFm"), [](QWidget* p) -> QWidget* { return new TF4L2RDNFm(p); }});
    // Again function number 0 with a right code of its own, 194. A lookup by function number alone
    // could not tell this entry from F4H5Ac.
    add({QStringLiteral("F4L3Ac"), 0, QStringLiteral("194"), QStringLiteral("&C 核算项目明细表"),
         QStringLiteral("TF4L3RDNFm"), [](QWidget* p) -> QWidget* { return new TF4L3RDNFm(p); }});
    add({QStringLiteral("F4M1Ac"), 136, QStringLiteral("136"), QStringLiteral("&A 专案实际与预算比较表"),
         QStringLiteral("TF4M1RDNFm"), [](QWidget* p) -> QWidget* { return new TF4M1RDNFm(p); }});
    add({QStringLiteral("F4M2Ac"), 137, QStringLiteral("137"), QStringLiteral("&B 专案科目交易明细表"),
         QStringLiteral("TF4M2RDNFm"), [](QWidget* p) -> QWidget* { return new TF4M2RDNFm(p); }});
    add({QStringLiteral("F4M3Ac"), 138, QStringLiteral("138"), QStringLiteral("&C 专案科目交易汇总表"),
         QStringLiteral("TF4M3RDNFm"), [](QWidget* p) -> QWidget* { return new TF4M3RDNFm(p); }});
    add({QStringLiteral("F4M4Ac"), 139, QStringLiteral("139"), QStringLiteral("&D 专案别损益表"),
         QStringLiteral("TF4M4RDNFm"), [](QWidget* p) -> QWidget* { return new TF4M4RDNFm(p); }});
}

} // namespace qw
