#pragma once
// The voucher entry windows under the target names of the command table
// ("凭证建档作业": TACJRNFm, or TAcjrxFm for a user who enters debit and
// credit apart), and their modal openers for the drill-down from reports.
//
// Header only: it names window classes, so only window code includes it.
#include "frame/CommandLaunch.h"
#include "frame/SharedLists.h"
#include "masterdata/ControlOpeningEntry.h"
#include "masterdata/MasterDataCommands.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/TACJRNFm.h"
#include "vouchers/TAcjrxFm.h"
#include "vouchers/TTACJRMFm.h"
#include "vouchers/TTAcjrmDFm.h"

namespace qw {

inline void registerVoucherCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("ACJRNAc"), 1, QStringLiteral("001"), QStringLiteral("&A 凭证建档作业"),
         QStringLiteral("TACJRNFm"), [](QWidget* p) -> QWidget* { return new TACJRNFm(false, p); }});
    add({QStringLiteral("ACJRNAc"), 1, QStringLiteral("001"), QStringLiteral("&A 凭证建档作业"),
         QStringLiteral("TAcjrxFm"), [](QWidget* p) -> QWidget* { return new TAcjrxFm(false, p); }});
    add({QStringLiteral("TacjrmAc"), 8, QStringLiteral("008"), QStringLiteral("&J  进销存凭证编修"),
         QStringLiteral("TTACJRMFm"), [](QWidget* p) -> QWidget* { return TTACJRMFm::create(p); }});
    RegisterCommandProcedure(QStringLiteral("PostTransferVouchers"), PostTransferVouchersCommand);
    SetVoucherEntryOpeners(ShowVoucherEntry, ShowVoucherEntryDC);
    // Opening items of a control account take their description as voucher lines do.
    ControlItemDescriptionDialog = [](const QString& account, const QString& dsp, QObject* window) {
        return PickControlItemDsp(LoadControlAccount(account), dsp, false, {}, window);
    };
}

} // namespace qw
