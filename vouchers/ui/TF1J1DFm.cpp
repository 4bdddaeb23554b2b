/*
 * Shows a staged voucher's number for reference and lets the user type its new date. Nothing is
 * stored here: the caller reads the result through date().
 */
#include "vouchers/ui/TF1J1DFm.h"

#include "frame/rules/Dates.h"
#include "frame/rules/EditMasks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qw {

TF1J1DFm::TF1J1DFm(const QString& stagedNo, const QDate& date, QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1J1DFm"));
    setWindowTitle(QStringLiteral("修改凭证日期"));
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    (new QVBoxLayout(formArea()))->addWidget(box);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("原始之凭证号码"), box), 0, 0);
    edOldNo = new QLineEdit(stagedNo, box);
    edOldNo->setObjectName(QStringLiteral("edOldNo"));
    edOldNo->setReadOnly(true);
    edOldNo->setEnabled(false);
    grid->addWidget(edOldNo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("更新后凭证日期"), box), 1, 0);
    edDate = new QLineEdit(box);
    edDate->setObjectName(QStringLiteral("edDate"));
    SetEditMask(*edDate, DateEditMask());
    // The edit starts with the voucher's present date, so accepting the dialog untouched gives
    // that same date back.
    edDate->setText(FormatDateText(true, date));
    grid->addWidget(edDate, 1, 1);
    // A blank edit may be left without complaint, since date() turns it into an invalid date that
    // stands for no change. Other text goes through the strict parse, with true where date()
    // passes false.
    setExitCheck(edDate, [](QLineEdit* e) {
        const QString text = EditMaskText(*e);
        if (!text.isEmpty())
            ParseFullDateText(text, true);
    });
}

QDate TF1J1DFm::date() const
{
    // A date typed halfway moves nothing, as an empty one.
    return ParseFullDateText(EditMaskText(*edDate), false);
}

} // namespace qw
