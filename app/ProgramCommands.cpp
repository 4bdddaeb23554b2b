#include "app/ProgramCommands.h"

#include "assets/AssetCommands.h"
#include "frame/CommandLaunch.h"
#include "frame/CommandTable.h"
#include "frame/TSelCompFm.h"
#include "frame/windows/WidgetPort.h"
#include "masterdata/MasterDataCommands.h"
#include "periodend/PeriodEndCommands.h"
#include "reports/analysis/AnalysisReportCommands.h"
#include "reports/analysis/ArApReportCommands.h"
#include "reports/analysis/CostAnalysisCommands.h"
#include "reports/general/LedgerReportCommands.h"
#include "reports/general/formula/FormulaReportCommands.h"
#include "tax/TaxCommands.h"
#include "treasury/TreasuryCommands.h"
#include "vouchers/TDspNameFm.h"
#include "vouchers/VoucherCommands.h"

namespace qw {

void RegisterCommandTargets()
{
    RegisterCompanyWindows();
    const auto add = [](const WindowCommand& c) {
        const CommandRow* row = c.row();
        if (!row || (c.target != QLatin1String(row->target) && c.target != QLatin1String(row->altTarget)))
            qCWarning(lcQwUi).noquote() << "command table and window disagree:" << c.command << c.target;
        RegisterCommandTarget(c.target, [create = c.create] { return create(nullptr); });
    };
    registerMasterDataCommands(add);
    registerLedgerReportCommands(add);
    registerAnalysisReportCommands(add);
    registerCostAnalysisCommands(add);
    registerArApReportCommands(add);
    registerFormulaReportCommands(add);
    registerVoucherCommands(add);
    registerTreasuryCommands(add);
    registerAssetCommands(add);
    registerPeriodEndCommands(add);
    registerTaxCommands(add);
    // The description dialogs that voucher lines open by their account role.
    InstallVoucherLineDialogs();
    const QStringList missing = MissingCommandTargets();
    if (!missing.isEmpty())
        qCInfo(lcQwUi).noquote() << "commands not in this build:" << missing.join(QLatin1Char(' '));
}

} // namespace qw
