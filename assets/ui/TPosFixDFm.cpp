/*
 * Builds the condition dialog of the batch transfer and hands its answers to the caller through
 * three getters. The month edit and its check are the ones declared in TPsFixDFm.h, so both
 * dialogs accept the same months. month() checks nothing itself and relies on the check made on
 * exit and again on OK.
 */
#include "assets/ui/TPosFixDFm.h"

#include "assets/ui/TPsFixDFm.h"
#include "frame/rules/EditMasks.h"
#include "frame/ui/windows/DbcsEdit.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TPosFixDFm::TPosFixDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("PosFixDFm"));
    setWindowTitle(QStringLiteral("批次传输 - 设定条件"));
    auto* grid = new QGridLayout(formArea());
    mked01 = AddMonthEdit(formArea(), QStringLiteral("请输入传输月份："), grid, 0);
    setExitCheck(mked01, [](QLineEdit* e) { CheckMonthEdit(e); });
    cbCombine = new QCheckBox(QStringLiteral("是否合并成一张凭证"), formArea());
    cbCombine->setObjectName(QStringLiteral("cbCombine"));
    cbCombine->setChecked(true);
    grid->addWidget(cbCombine, 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("摘要:"), formArea()), 2, 0);
    edDsp = new QLineEdit(formArea());
    edDsp->setObjectName(QStringLiteral("edDsp"));
    SetDbcsMaxLength(edDsp, 40);
    grid->addWidget(edDsp, 2, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("注意: 将直接传输至凭证"), formArea()), 3, 0, 1, 3);
}

int TPosFixDFm::month() const
{
    // "03" gives 3; text that is no number gives 0.
    return EditMaskText(*mked01).trimmed().toInt();
}

bool TPosFixDFm::combine() const
{
    return cbCombine->isChecked();
}

QString TPosFixDFm::description() const
{
    return edDsp->text();
}

void TPosFixDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    CheckMonthEdit(mked01);
}

} // namespace qw
