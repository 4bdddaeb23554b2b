/*
 * Shows the estimated tax text in a modal dialog and saves the edited text when OK is clicked.
 */
#include "frame/ui/TPreTaxFm.h"

#include "frame/session/AccountingParams.h"
#include "frame/ui/windows/QwApplication.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TPreTaxFm::TPreTaxFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("预计所得税输入"));
    auto* lay = new QHBoxLayout(formArea());
    lay->setSpacing(2);
    lbPreTax = new QLabel(EstimatedTaxLabel(), formArea());
    mkedPreTax = new QLineEdit(EstimatedTaxText(), formArea());
    mkedPreTax->setMaxLength(40);
    mkedPreTax->setAlignment(Qt::AlignRight);
    lay->addWidget(lbPreTax);
    lay->addWidget(mkedPreTax);
}

void TPreTaxFm::bbtnOKClick()
{
    // The edit can still be read after the base click, because ShowEstimatedTax keeps the dialog
    // on its stack until exec returns.
    TRpDlgMFm::bbtnOKClick();
    SaveEstimatedTax(mkedPreTax->text());
}

void ShowEstimatedTax()
{
    TPreTaxFm dlg(DialogOwner());
    dlg.exec();
}

} // namespace qw
