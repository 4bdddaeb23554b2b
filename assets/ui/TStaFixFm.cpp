/*
 * Lets the user change an asset's status, write-off date and remark. The caller fills the dialog
 * with setValues() and reads the three getters afterwards; nothing is stored here. Status codes 0
 * to 4 are the positions of the buttons rb01 to rb05, so the order in the two button arrays and in
 * AssetStatusTexts() decides which code a button stands for.
 */
#include "assets/ui/TStaFixFm.h"

#include "assets/AssetRecords.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/Dates.h"
#include "frame/rules/EditMasks.h"
#include "frame/ui/windows/DbcsEdit.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace qw {

namespace {

void checkDate(QLineEdit* edit)
{
    if (CheckWriteOffDateText(EditMaskText(*edit)))
        return;
    edit->setFocus();
    Abort();
}

} // namespace

TStaFixFm::TStaFixFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("StaFixFm"));
    setWindowTitle(QStringLiteral("固定资产"));
    auto* grid = new QGridLayout(formArea());
    auto* group = new QGroupBox(QStringLiteral("资产状况"), formArea());
    auto* row = new QHBoxLayout(group);
    QRadioButton** buttons[] = {&rb01, &rb02, &rb03, &rb04, &rb05};
    for (int i = 0; i < 5; ++i) {
        // AssetStatusTexts() must hold at least five texts. Text i labels code i, while the object
        // names count from one: code 0 is rb01.
        auto* b = new QRadioButton(AssetStatusTexts().at(i), group);
        b->setObjectName(QStringLiteral("rb%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        row->addWidget(b);
        *buttons[i] = b;
    }
    grid->addWidget(group, 0, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("销帐日期"), formArea()), 1, 0);
    mked01 = new QLineEdit(formArea());
    mked01->setObjectName(QStringLiteral("mked01"));
    // A blank date clears the write-off date.
    SetEditMask(*mked01, DateEditMask());
    grid->addWidget(mked01, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("备    注"), formArea()), 2, 0);
    edRemark = new QLineEdit(formArea());
    edRemark->setObjectName(QStringLiteral("edRemark"));
    SetDbcsMaxLength(edRemark, 28);
    grid->addWidget(edRemark, 2, 1);
    setExitCheck(mked01, [](QLineEdit* e) { checkDate(e); });
}

QRadioButton* TStaFixFm::button(int i) const
{
    const QRadioButton* const buttons[] = {rb01, rb02, rb03, rb04, rb05};
    // Null outside 0 to 4, which lets setValues() pass over an unknown code.
    return i >= 0 && i < 5 ? const_cast<QRadioButton*>(buttons[i]) : nullptr;
}

void TStaFixFm::setValues(const QString& status, const QString& writeOffText, const QString& remark)
{
    bool ok = false;
    const int n = status.trimmed().toInt(&ok);
    // A status that is blank, no number or outside 0 to 4 leaves the buttons as they are. With "9"
    // in a fresh dialog none is checked, and status("9") then gives "9" back unchanged.
    if (QRadioButton* b = ok ? button(n) : nullptr)
        b->setChecked(true);
    mked01->setText(writeOffText);
    edRemark->setText(remark);
}

QString TStaFixFm::status(const QString& old) const
{
    for (int i = 0; i < 5; ++i)
        if (button(i)->isChecked())
            return QString::number(i);
    return old;
}

QString TStaFixFm::writeOffText() const
{
    return EditMaskText(*mked01);
}

QString TStaFixFm::remark() const
{
    return edRemark->text();
}

void TStaFixFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    checkDate(mked01);
}

} // namespace qw
