/*
 * Collects the window commands of the program's areas and binds their target names to functions
 * that create the windows. ForEveryWindowCommand passes one callback through the registration
 * functions; RegisterCommandTargets supplies a callback that compares a command with its table row
 * and registers it. The list of missing targets is taken last, so it reflects the whole
 * registration.
 */
#include "app/ProgramCommands.h"

#include "assets/ui/AssetCommands.h"
#include "frame/shell/CommandLaunch.h"
#include "frame/shell/CommandTable.h"
#include "frame/ui/TSelCompFm.h"
#include "frame/ui/windows/WidgetPort.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "periodend/ui/PeriodEndCommands.h"
#include "reports/analysis/ui/AnalysisReportCommands.h"
#include "reports/analysis/ui/ArApReportCommands.h"
#include "reports/analysis/ui/CostAnalysisCommands.h"
#include "reports/general/ui/LedgerReportCommands.h"
#include "reports/general/formula/ui/FormulaReportCommands.h"
#include "tax/ui/TaxCommands.h"
#include "treasury/ui/TreasuryCommands.h"
#include "vouchers/ui/TDspNameFm.h"
#include "vouchers/ui/VoucherCommands.h"

namespace qw {

void ForEveryWindowCommand(const std::function<void(const WindowCommand&)>& add)
{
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
}

void RegisterCommandTargets()
{
    RegisterCompanyWindows();
    const auto add = [](const WindowCommand& c) {
        const CommandRow* row = c.row();
        // A mismatch is only logged; the window is still registered under its own target. A row's
        // alternative target counts as agreement.
        if (!row || (c.target != QLatin1String(row->target) && c.target != QLatin1String(row->altTarget)))
            qCWarning(lcQwUi).noquote() << "command table and window disagree:" << c.command << c.target;
        // The creator is copied into the closure because the command reference need not outlive
        // this callback.
        RegisterCommandTarget(c.target, [create = c.create] { return create(nullptr); });
    };
    ForEveryWindowCommand(add);
    // The description dialogs that voucher lines open by their account role.
    InstallVoucherLineDialogs();
    // Must follow the registrations above, or their targets would be reported as missing.
    const QStringList missing = MissingCommandTargets();
    if (!missing.isEmpty())
        qCInfo(lcQwUi).noquote() << "commands not in this build:" << missing.join(QLatin1Char(' '));
}

} // namespace qw
