/*
 * Asks for a voucher number and a three-digit sequence, and passes both to RenumberVoucher() once
 * the question is answered with 1. AddVoucherChangeBox() builds the two edits, and bbtnOKClick()
 * checks them before it asks.
 */
#include "vouchers/ui/TF1C2DFm.h"

#include "frame/rules/EditMasks.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "vouchers/VoucherMaintenance.h"
#include "vouchers/ui/VoucherChangeBox.h"

#include <QLineEdit>

namespace qw {

TF1C2DFm::TF1C2DFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1C2DFm"));
    setWindowTitle(QStringLiteral("凭证号码替换(同日期)"));
    StayOpen = true;
    const VoucherChangeEdits e = AddVoucherChangeBox(formArea(), QStringLiteral("欲替换之凭证号码"),
                                                     QStringLiteral("mkedNewSeq"), QStringLiteral("999"),
                                                     QStringLiteral("替换后之凭证号码"));
    mkedJrnNo = e.number;
    mkedNewSeq = e.change;
}

void TF1C2DFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    RequireVoucherNumber(mkedJrnNo);
    const QString seq = EditMaskText(*mkedNewSeq);
    // The sequence must fill all three places: "007" passes, while "7" or "0 7" goes to
    // ErrorFocus() with this edit.
    if (seq.size() != 3 || seq.contains(QLatin1Char(' ')))
        ErrorFocus(mkedNewSeq, QString(), true, true, false);
    if (ShowMsg(QStringLiteral("是否确定替换凭证号码？"), 3) != 1)
        return;
    RenumberVoucher(EditMaskText(*mkedJrnNo), seq);
}

} // namespace qw
