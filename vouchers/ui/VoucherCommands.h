#pragma once
// The voucher entry windows under the target names of the command table
// ("凭证建档作业": TACJRNFm, or TAcjrxFm for a user who enters debit and
// credit apart), and their modal openers for the drill-down from reports.
//
// Header only: it names window classes, so only window code includes it.
#include "frame/shell/CommandLaunch.h"
#include "frame/rules/SharedLists.h"
#include "masterdata/ControlOpeningEntry.h"
#include "masterdata/ui/MasterDataCommands.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/ui/TAcjrxFm.h"
#include "vouchers/ui/TAcmonFm.h"
#include "vouchers/ui/TLineQueryDlg.h"
#include "vouchers/ui/TQRADefFm.h"
#include "vouchers/ui/TQRJRNFM.h"
#include "vouchers/ui/TTACJRMFm.h"
#include "vouchers/ui/TTAcjrmDFm.h"
#include "vouchers/ui/VoucherToolCommands.h"

namespace qw {

inline void registerVoucherCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("ACJRNAc"), QStringLiteral("TACJRNFm"),
         [](QWidget* p) -> QWidget* { return new TACJRNFm(false, p); }});
    add({QStringLiteral("ACJRNAc"), QStringLiteral("TAcjrxFm"),
         [](QWidget* p) -> QWidget* { return new TAcjrxFm(false, p); }});
    add({QStringLiteral("AcmonAc"), QStringLiteral("TAcmonFm"),
         [](QWidget* p) -> QWidget* { return new TAcmonFm(p); }});
    add({QStringLiteral("TacjrmAc"), QStringLiteral("TTACJRMFm"),
         [](QWidget* p) -> QWidget* { return TTACJRMFm::create(p); }});
    add({QStringLiteral("F1B8Ac"), QStringLiteral("TQRJRNFM"), [](QWidget* p) -> QWidget* { return new TQRJRNFM(p); }});
    add({QStringLiteral("F1B9Ac"), QStringLiteral("TQRADefFm"),
         [](QWidget* p) -> QWidget* { return new TQRADefFm(p); }});
    // The twelve line queries share one dialog class.
    static const char* const lineQueries[][2] = {
        {"F1EAc", "TF1EDFm"},   {"F1FAc", "TF1FDFm"},   {"F1GAc", "TF1GDFm"},   {"F1HAc", "TF1HDFm"},
        {"F1IAc", "TF1IDFm"},   {"F1B1Ac", "TF1B1DFm"}, {"F1B2Ac", "TF1B2DFm"}, {"F1B3Ac", "TF1B3DFm"},
        {"F1B4Ac", "TF1B4DFm"}, {"F1B5Ac", "TF1B5DFm"}, {"F1B6Ac", "TF1B6DFm"}, {"F1B7Ac", "TF1B7DFm"},
    };
    for (const auto& [action, name] : lineQueries) {
        const QString target = QString::fromLatin1(name);
        add({QString::fromLatin1(action), target,
             [target](QWidget* p) -> QWidget* { return MakeLineQueryDialog(target, p); }});
    }
    registerVoucherToolCommands(add);
    RegisterCommandProcedure(QStringLiteral("PostTransferVouchers"), PostTransferVouchersCommand);
    SetVoucherEntryOpeners(ShowVoucherEntry, ShowVoucherEntryDC);
    // Opening items of a control account take their description as voucher lines do.
    ControlItemDescriptionDialog = [](const QString& account, const QString& dsp, QObject* window) {
        return PickControlItemDsp(LoadControlAccount(account), dsp, false, {}, window);
    };
}

} // namespace qw
