#pragma once
// The comparison report windows that menu commands open, each under its
// target name with its command, function number, right code and caption;
// the program registers them with the command table.
//
// Header only: it names window classes, so only window code includes it.
#include "masterdata/MasterDataCommands.h"
#include "reports/analysis/TF4H1RDNFm.h"
#include "reports/analysis/TF4H2RDNFm.h"
#include "reports/analysis/TF4H3RDNFm.h"
#include "reports/analysis/TF4H5RDNFm.h"
#include "reports/analysis/stockcost/TF4F1RDNFm.h"
#include "reports/analysis/stockcost/TF4F2RDNFm.h"
#include "reports/analysis/stockcost/TF4F6RDNFm.h"

namespace qw {

inline void registerAnalysisReportCommands(const std::function<void(const WindowCommand&)>& add)
{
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
    add({QStringLiteral("F4H5Ac"), 0, QStringLiteral("193"), QStringLiteral("&E 月份别预算比较表"),
         QStringLiteral("TF4H5RDNFm"), [](QWidget* p) -> QWidget* { return new TF4H5RDNFm(p); }});
}

} // namespace qw
