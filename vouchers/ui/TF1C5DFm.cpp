/*
 * Asks for a one-column voucher kind and, after confirmation, has DeleteVouchersByKind() delete
 * the vouchers of that kind. The number it returns decides which closing message appears.
 */
#include "vouchers/ui/TF1C5DFm.h"

#include "frame/rules/AppErrors.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "vouchers/VoucherMaintenance.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qw {

TF1C5DFm::TF1C5DFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1C5DFm"));
    setWindowTitle(QStringLiteral("凭证集体删除"));
    StayOpen = true;
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    (new QVBoxLayout(formArea()))->addWidget(box);
    auto* grid = new QGridLayout(box);
    mkedAdjust = new QLineEdit(box);
    mkedAdjust->setObjectName(QStringLiteral("mkedAdjust"));
    SetDbcsMaxLength(mkedAdjust, 1);
    grid->addWidget(new QLabel(QStringLiteral("请输入欲删除之凭证性质"), box), 0, 0);
    grid->addWidget(mkedAdjust, 0, 1);
}

void TF1C5DFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // A kind of blanks alone counts as empty: the focus returns to the edit and Abort() ends the
    // run before anything is asked or deleted.
    if (mkedAdjust->text().trimmed().isEmpty()) {
        mkedAdjust->setFocus();
        Abort();
    }
    if (ShowMsg(QStringLiteral("是否确定集体删除凭证性质为 %1 之所有凭证？").arg(mkedAdjust->text()), 3) != 1)
        return;
    // The kind goes on as typed, the same text the question showed; a result of 0 gives the
    // message that there was nothing to delete.
    const int n = DeleteVouchersByKind(mkedAdjust->text());
    if (n > 0)
        ShowMsg(QStringLiteral("共删除凭证共 ") + QString::number(n) + QStringLiteral(" 张."), 2);
    else
        ShowMsg(QStringLiteral("无任何凭证可供删除!"), 2);
}

} // namespace qw
