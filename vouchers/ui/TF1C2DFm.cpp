#include "vouchers/ui/TF1C2DFm.h"

#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "vouchers/VoucherMaintenance.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qw {

TF1C2DFm::TF1C2DFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1C2DFm"));
    setWindowTitle(QStringLiteral("凭证号码替换(同日期)"));
    StayOpen = true;
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    (new QVBoxLayout(formArea()))->addWidget(box);
    auto* grid = new QGridLayout(box);
    mkedJrnNo = new QLineEdit(box);
    mkedJrnNo->setObjectName(QStringLiteral("mkedJrnNo"));
    mkedJrnNo->setInputMask(QStringLiteral("999999999"));
    mkedNewSeq = new QLineEdit(box);
    mkedNewSeq->setObjectName(QStringLiteral("mkedNewSeq"));
    mkedNewSeq->setInputMask(QStringLiteral("999"));
    grid->addWidget(new QLabel(QStringLiteral("欲替换之凭证号码"), box), 0, 0);
    grid->addWidget(mkedJrnNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("替换后之凭证号码"), box), 1, 0);
    grid->addWidget(mkedNewSeq, 1, 1);
}

void TF1C2DFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    if (mkedJrnNo->text().trimmed().size() != 9)
        ErrorFocus(mkedJrnNo, QString(), true, true, false);
    if (mkedNewSeq->text().trimmed().size() != 3)
        ErrorFocus(mkedNewSeq, QString(), true, true, false);
    if (ShowMsg(QStringLiteral("是否确定替换凭证号码？"), 3) != 1)
        return;
    RenumberVoucher(mkedJrnNo->text(), mkedNewSeq->text());
}

} // namespace qw
