/*
 * Asks for one voucher number in a masked field; Ask builds the dialog on the stack, runs it
 * modally and returns the text.
 */
#include "vouchers/ui/TPkAcjrnFm.h"

#include "frame/rules/EditMasks.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TPkAcjrnFm::TPkAcjrnFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("PkAcjrnFm"));
    setWindowTitle(QStringLiteral("查询会计凭证"));
    auto* row = new QHBoxLayout(formArea());
    Label1 = new QLabel(QStringLiteral("凭证编号："), formArea());
    MaskEdit1 = new QLineEdit(formArea());
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    // A voucher number's year code may carry a letter for the tens of the year.
    SetEditMask(*MaskEdit1, QStringLiteral("AAAAAAAAA;1;_"));
    MaskEdit1->setMinimumWidth(120);
    row->addWidget(Label1);
    row->addWidget(MaskEdit1, 1);
}

std::optional<QString> TPkAcjrnFm::Ask(const QString& current, QWidget* parent)
{
    TPkAcjrnFm dlg(parent);
    // Selecting the preset number lets the first key typed replace it.
    dlg.MaskEdit1->setText(current);
    dlg.MaskEdit1->selectAll();
    dlg.MaskEdit1->setFocus();
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // Confirming a blank field gives an empty string, which callers must tell apart from the
    // nullopt of a cancel.
    return EditMaskText(*dlg.MaskEdit1).trimmed();
}

} // namespace qw
