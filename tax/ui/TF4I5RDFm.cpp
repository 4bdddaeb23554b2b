/*
 * Asks for a date range and, after the base OK handling, generates the tax return for those two
 * dates.
 */
#include "tax/ui/TF4I5RDFm.h"

#include "tax/TaxReturn.h"

#include <QDateEdit>

namespace qw {

TF4I5RDFm::TF4I5RDFm(QWidget* parent)
    : TTaxPeriodRDFm(QStringLiteral("F4I5RDFm"), QStringLiteral("产生税额申报书 -- 条件设定"), parent)
{
    addPeriodRow(0);
}

void TF4I5RDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    GenerateTaxReturn(DTPicker1->date(), DTPicker2->date());
}

} // namespace qw
