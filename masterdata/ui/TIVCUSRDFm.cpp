/*
 * Asks for a range of partner numbers and a print direction, then prints the labels of that range.
 * One flag, m_customers, chooses between customers and vendors for the captions, the lookup and
 * the printing. Each number edit is checked when it is left, and OK passes the two numbers on to
 * PrintPartnerLabels.
 */
#include "masterdata/ui/TIVCUSRDFm.h"

#include "frame/rules/AppErrors.h"
#include "masterdata/PartnerLabels.h"
#include "masterdata/ui/TIvcusRFm.h"
#include "masterdata/ui/TPickingEntryFm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace qw {

TIVCUSRDFm::TIVCUSRDFm(bool customers, QWidget* parent) : TRpDlgMFm(parent), m_customers(customers)
{
    const QString who = customers ? QStringLiteral("客户") : QStringLiteral("厂商");
    setWindowTitle(who + QStringLiteral("标签 -- 条件设定"));
    auto* grid = new QGridLayout(formArea());
    mked01 = new QLineEdit(formArea());
    mked01->setObjectName(QStringLiteral("mked01"));
    mked02 = new QLineEdit(formArea());
    mked02->setObjectName(QStringLiteral("mked02"));
    lb01 = new QLabel(formArea());
    lb02 = new QLabel(formArea());
    grid->addWidget(new QLabel(QStringLiteral("起始%1代号").arg(who), formArea()), 0, 0);
    grid->addWidget(mked01, 0, 1);
    grid->addWidget(lb01, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("终止%1代号").arg(who), formArea()), 1, 0);
    grid->addWidget(mked02, 1, 1);
    grid->addWidget(lb02, 1, 2);
    auto* mode = new QGroupBox(QStringLiteral("标签列印方式"), formArea());
    auto* ml = new QHBoxLayout(mode);
    rb01 = new QRadioButton(QStringLiteral("直印"), mode);
    rb02 = new QRadioButton(QStringLiteral("横印"), mode);
    rb01->setChecked(true);
    ml->addWidget(rb01);
    ml->addWidget(rb02);
    grid->addWidget(mode, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    // Each edit is paired with the label beside it, so one check serves both ends of the range.
    setExitCheck(mked01, [this](QLineEdit* e) { takePartner(e, lb01); });
    setExitCheck(mked02, [this](QLineEdit* e) { takePartner(e, lb02); });
}

void TIVCUSRDFm::SetRange(const QString& from, const QString& fromName, const QString& to, const QString& toName)
{
    mked01->setText(from);
    lb01->setText(fromName);
    mked02->setText(to);
    lb02->setText(toName);
}

// Resolves what was typed to a partner, offering a pick list through the callback, and writes back
// the partner's own number and short name.
void TIVCUSRDFm::takePartner(QLineEdit* edit, QLabel* label)
{
    const auto picker = [this](const LookupRequest& r) { return TPickingEntryFm::PickForRequest(r, this); };
    const auto partner = ResolveLabelPartner(m_customers, edit->text(), picker);
    // Abort must not return here: the lines below dereference partner, which is empty in this
    // case.
    if (!partner)
        Abort();   // the list was left: the focus stays in the edit
    edit->setText(partner->number);
    label->setText(partner->shortName);
}

void TIVCUSRDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // Runs after the base class has handled OK. rb02 alone gives the direction: 横印 passes true, 直印
    // false.
    PrintPartnerLabels(mked01->text(), mked02->text(), rb02->isChecked(), m_customers);
}

} // namespace qw
