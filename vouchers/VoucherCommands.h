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
#include "vouchers/TAcmonFm.h"
#include "vouchers/TLineQueryDlg.h"
#include "vouchers/TQRADefFm.h"
#include "vouchers/TQRJRNFM.h"
#include "vouchers/TTACJRMFm.h"
#include "vouchers/TTAcjrmDFm.h"
#include "vouchers/VoucherToolCommands.h"

namespace qw {

inline void registerVoucherCommands(const std::function<void(const WindowCommand&)>& add)
{
    add({QStringLiteral("ACJRNAc"), 1, QStringLiteral("001"), QStringLiteral("&A 凭证建档作业"),
         QStringLiteral("TACJRNFm"), [](QWidget* p) -> QWidget* { return new TACJRNFm(false, p); }});
    add({QStringLiteral("ACJRNAc"), 1, QStringLiteral("001"), QStringLiteral("&A 凭证建档作业"),
         QStringLiteral("TAcjrxFm"), [](QWidget* p) -> QWidget* { return new TAcjrxFm(false, p); }});
    add({QStringLiteral("AcmonAc"), 152, QStringLiteral("152"), QStringLiteral("&P 常用分录建档"),
         QStringLiteral("TAcmonFm"), [](QWidget* p) -> QWidget* { return new TAcmonFm(p); }});
    add({QStringLiteral("TacjrmAc"), 8, QStringLiteral("008"), QStringLiteral("&J  进销存凭证编修"),
         QStringLiteral("TTACJRMFm"), [](QWidget* p) -> QWidget* { return TTACJRMFm::create(p); }});
    add({QStringLiteral("F1B8Ac"), 155, QStringLiteral("155"), QStringLiteral("&H 凭证综合查询"),
         QStringLiteral("TQRJRNFM"), [](QWidget* p) -> QWidget* { return new TQRJRNFM(p); }});
    add({QStringLiteral("F1B9Ac"), 190, QStringLiteral("190"), QStringLiteral("&I 凭证自定义查询"),
         QStringLiteral("TQRADefFm"), [](QWidget* p) -> QWidget* { return new TQRADefFm(p); }});
    // The twelve line queries share one dialog class.
    struct LineQueryCommand {
        const char* action;
        int number;
        const char* caption;
        const char* target;
    };
    static const LineQueryCommand lineQueries[] = {
        {"F1EAc", 3, "&E 日记帐查询", "TF1EDFm"},          {"F1FAc", 4, "&F 现金簿查询", "TF1FDFm"},
        {"F1GAc", 5, "&G 明细分类帐查询", "TF1GDFm"},      {"F1HAc", 6, "&H 总分类帐查询", "TF1HDFm"},
        {"F1IAc", 7, "&I  专案查询", "TF1IDFm"},           {"F1B1Ac", 52, "&A 固定金额查询", "TF1B1DFm"},
        {"F1B2Ac", 53, "&B 进销存单据查询", "TF1B2DFm"},   {"F1B3Ac", 54, "&C 科目＋金额查询", "TF1B3DFm"},
        {"F1B4Ac", 55, "&D 进货发票查询", "TF1B4DFm"},     {"F1B5Ac", 56, "&E 销货发票查询", "TF1B5DFm"},
        {"F1B6Ac", 57, "&F 应收票据查询", "TF1B6DFm"},     {"F1B7Ac", 58, "&G 应付票据查询", "TF1B7DFm"},
    };
    for (const LineQueryCommand& c : lineQueries) {
        const QString target = QString::fromLatin1(c.target);
        add({QString::fromLatin1(c.action), c.number, QStringLiteral("%1").arg(c.number, 3, 10, QLatin1Char('0')),
             QString::fromUtf8(c.caption), target,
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
