#include "vouchers/ui/TF1C3DFm.h"

#include "frame/rules/Dates.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ControlHelpers.h"
#include "vouchers/VoucherMaintenance.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qw {

TF1C3DFm::TF1C3DFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1C3DFm"));
    setWindowTitle(QStringLiteral("凭证日期更正"));
    StayOpen = true;
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    (new QVBoxLayout(formArea()))->addWidget(box);
    auto* grid = new QGridLayout(box);
    mkedJrnNo = new QLineEdit(box);
    mkedJrnNo->setObjectName(QStringLiteral("mkedJrnNo"));
    mkedJrnNo->setInputMask(QStringLiteral("999999999"));
    mkedNewDate = new QLineEdit(box);
    mkedNewDate->setObjectName(QStringLiteral("mkedNewDate"));
    mkedNewDate->setInputMask(DateEditMask());
    grid->addWidget(new QLabel(QStringLiteral("欲更正之凭证号码"), box), 0, 0);
    grid->addWidget(mkedJrnNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("更正后之凭证日期"), box), 1, 0);
    grid->addWidget(mkedNewDate, 1, 1);
}

void TF1C3DFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    if (mkedJrnNo->text().trimmed().size() != 9)
        ErrorFocus(mkedJrnNo, QString(), true, true, false);
    const QDate date = ParseDateText(mkedNewDate->text(), true);
    if (ShowMsg(QStringLiteral("是否确定更正凭证号码？"), 3) != 1)
        return;
    const DateCorrection c = CorrectVoucherDate(mkedJrnNo->text(), date);
    ShowMsg(QStringLiteral("凭证编号由 %1 更正为 %2").arg(c.oldNumber, c.newNumber), 2);
    if (c.acrossYears)
        ShowMsg(QStringLiteral("凭证日期跨年度修改! 请执行年度结转!"), 2);
}

} // namespace qw
