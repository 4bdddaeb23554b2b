/*
 * Lets the user edit the description of a stored voucher line and returns the result to the
 * caller. OK sends the typed text through the control-description builder.
 */
#include "vouchers/ui/TEdDspFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/data/Table.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "vouchers/ControlDescription.h"
#include "vouchers/LineDspLayouts.h"
#include "vouchers/ui/TDspNameFm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TEdDspFm::TEdDspFm(Table& line, const QString& dsp, QWidget* parent) : TRpDlgMFm(parent), m_line(line)
{
    setWindowTitle(QStringLiteral("编修凭证摘要"));
    auto* row = new QHBoxLayout(formArea());
    row->addWidget(new QLabel(QStringLiteral("摘要"), formArea()));
    DspEd = new QLineEdit(formArea());
    DspEd->setObjectName(QStringLiteral("DspEd"));
    SetDbcsMaxLength(DspEd, kDspWidth);
    DspEd->setText(dsp);
    DspEd->setMinimumWidth(DspEd->fontMetrics().horizontalAdvance(QLatin1Char('A')) * (kDspWidth + 2));
    row->addWidget(DspEd, 1);
    // Until OK, the description is the text passed in.
    m_description = dsp;
}

void TEdDspFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // The three callbacks are installed together, so testing one is enough.
    if (!VoucherLineDialogs.partnerLine)
        InstallVoucherLineDialogs();
    QString text = DspEd->text();
    const QString previous = m_line.field(acjrm::kDspName).asString();
    // The builder receives text as a variable it may rewrite, so the result is read from it
    // afterwards; previous is the line's stored text.
    BuildControlDsp(m_line, text, previous, m_line, {}, this, false);
    m_description = text;
    DspEd->setText(text);
}

bool EditStoredLineDsp(Table& line, QString& dsp, QWidget* parent)
{
    TEdDspFm dlg(line, dsp, parent);
    // On cancel dsp keeps the caller's text.
    if (dlg.exec() != QDialog::Accepted)
        return false;
    dsp = dlg.description();
    return true;
}

} // namespace qw
