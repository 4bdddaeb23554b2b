/*
 * Takes a voucher number and a new date, has CorrectVoucherDate() make the change and reports the
 * old and new numbers it returns. bbtnOKClick() checks the number and parses the date before it
 * asks for confirmation.
 */
#include "vouchers/ui/TF1C3DFm.h"

#include "frame/rules/Dates.h"
#include "frame/rules/EditMasks.h"
#include "frame/shell/UiPort.h"
#include "vouchers/VoucherMaintenance.h"
#include "vouchers/ui/VoucherChangeBox.h"

#include <QLineEdit>

namespace qw {

TF1C3DFm::TF1C3DFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1C3DFm"));
    setWindowTitle(QStringLiteral("凭证日期更正"));
    StayOpen = true;
    const VoucherChangeEdits e = AddVoucherChangeBox(formArea(), QStringLiteral("欲更正之凭证号码"),
                                                     QStringLiteral("mkedNewDate"), DateEditMask(),
                                                     QStringLiteral("更正后之凭证日期"));
    mkedJrnNo = e.number;
    mkedNewDate = e.change;
}

void TF1C3DFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    RequireVoucherNumber(mkedJrnNo);
    // Only a date typed in full moves the voucher.
    const QDate date = ParseFullDateText(EditMaskText(*mkedNewDate), true);
    if (ShowMsg(QStringLiteral("是否确定更正凭证号码？"), 3) != 1)
        return;
    // The new number comes from the result, so the message has to follow the change. A move across
    // years brings a second message that asks for the year carry-forward.
    const DateCorrection c = CorrectVoucherDate(EditMaskText(*mkedJrnNo), date);
    ShowMsg(QStringLiteral("凭证编号由 %1 更正为 %2").arg(c.oldNumber, c.newNumber), 2);
    if (c.acrossYears)
        ShowMsg(QStringLiteral("凭证日期跨年度修改! 请执行年度结转!"), 2);
}

} // namespace qw
