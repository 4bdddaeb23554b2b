/*
 * Lays out the number edit and the change edit for a voucher change dialog, and checks the number
 * typed. The pointers handed back do not own the edits, which Qt deletes together with the box.
 */
#include "vouchers/ui/VoucherChangeBox.h"

#include "frame/rules/EditMasks.h"
#include "frame/ui/windows/ControlHelpers.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qw {

VoucherChangeEdits AddVoucherChangeBox(QWidget* area, const QString& numberCaption, const QString& changeName,
                                       const QString& changeMask, const QString& changeCaption)
{
    // The area must come without a layout, since Qt does not replace one already set.
    auto* box = new QGroupBox(QStringLiteral("设定条件"), area);
    (new QVBoxLayout(area))->addWidget(box);
    auto* grid = new QGridLayout(box);
    VoucherChangeEdits e;
    e.number = new QLineEdit(box);
    e.number->setObjectName(QStringLiteral("mkedJrnNo"));
    SetEditMask(*e.number, QStringLiteral("999999999"));
    e.change = new QLineEdit(box);
    e.change->setObjectName(changeName);
    SetEditMask(*e.change, changeMask);
    grid->addWidget(new QLabel(numberCaption, box), 0, 0);
    grid->addWidget(e.number, 0, 1);
    grid->addWidget(new QLabel(changeCaption, box), 1, 0);
    grid->addWidget(e.change, 1, 1);
    return e;
}

void RequireVoucherNumber(QLineEdit* number)
{
    const QString no = EditMaskText(*number);
    // Length alone is not enough: "1234 6789" has nine characters, and only the blank test stops
    // it.
    if (no.size() != 9 || no.contains(QLatin1Char(' ')))
        ErrorFocus(number, QString(), true, true, false);
}

} // namespace qw
