/*
 * Lets the user edit one yearly budget amount in a modal dialog with a label and a right-aligned
 * edit. AskYearBudgetAmount runs it and hands back the text as it stands, unparsed, or nullopt
 * when the dialog was not accepted.
 */
#include "masterdata/ui/TYrbgmDFm.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TYrbgmDFm::TYrbgmDFm(const QString& caption, const QString& amount, QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(caption);
    auto* lay = new QHBoxLayout(formArea());
    lay->addWidget(new QLabel(QStringLiteral("年度预算"), formArea()));
    MaskEdit1 = new QLineEdit(amount, formArea());
    MaskEdit1->setObjectName(QStringLiteral("MaskEdit1"));
    MaskEdit1->setAlignment(Qt::AlignRight);
    MaskEdit1->installEventFilter(this);
    lay->addWidget(MaskEdit1);
}

bool TYrbgmDFm::eventFilter(QObject* watched, QEvent* e)
{
    // Only digits are typed; editing and moving keys pass.
    if (watched == MaskEdit1 && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Keys without text (arrows) and control characters (Backspace) go on to the base class. A
        // typed 5 does too, while a minus sign or a point is swallowed by returning true.
        if (!t.isEmpty() && t.at(0).isPrint() && !(t.at(0) >= QLatin1Char('0') && t.at(0) <= QLatin1Char('9')))
            return true;
    }
    return TRpDlgMFm::eventFilter(watched, e);
}

std::optional<QString> AskYearBudgetAmount(const QString& caption, const QString& amount, QWidget* parent)
{
    TYrbgmDFm dlg(caption, amount, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.MaskEdit1->text();
}

} // namespace qw
