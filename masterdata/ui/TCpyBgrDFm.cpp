/*
 * Builds a small dialog that asks which figures to copy and at what ratio, and returns the answer
 * as a plain value. AskBudgetCopy runs it and reads Choice() only after it was accepted, so
 * leaving the dialog gives an empty optional instead of the preset values.
 */
#include "masterdata/ui/TCpyBgrDFm.h"

#include "frame/rules/EditMasks.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qw {

TCpyBgrDFm::TCpyBgrDFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("拷贝去年预算 -- 条件设定"));
    auto* outer = new QVBoxLayout(formArea());
    auto* group = new QGroupBox(QStringLiteral("设定条件"), formArea());
    outer->addWidget(group);
    auto* grid = new QGridLayout(group);
    grid->addWidget(new QLabel(QStringLiteral("拷贝内容"), group), 0, 0);
    auto* kinds = new QHBoxLayout;
    rb01 = new QRadioButton(QStringLiteral("实际"), group);
    rb01->setObjectName(QStringLiteral("rb01"));
    rb02 = new QRadioButton(QStringLiteral("预算"), group);
    rb02->setObjectName(QStringLiteral("rb02"));
    rb01->setChecked(true);
    kinds->addWidget(rb01);
    kinds->addWidget(rb02);
    kinds->addStretch();
    grid->addLayout(kinds, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("拷贝比率"), group), 1, 0);
    mked01 = new QLineEdit(group);
    mked01->setObjectName(QStringLiteral("mked01"));
    SetEditMask(*mked01, QStringLiteral("999"));
    mked01->setText(QStringLiteral("100"));
    mked01->setMaximumWidth(60);
    grid->addWidget(mked01, 1, 1, Qt::AlignLeft);
}

BudgetCopyChoice TCpyBgrDFm::Choice() const
{
    BudgetCopyChoice c;
    // Both buttons share one parent, so Qt keeps them exclusive; reading rb02 is enough, and false
    // stands for 实际.
    c.budgets = rb02->isChecked();
    // The ratio is handed on as text with its outer blanks cut off; no number is made of it here.
    c.ratioText = EditMaskText(*mked01).trimmed();
    return c;
}

std::optional<BudgetCopyChoice> AskBudgetCopy(QWidget* parent)
{
    TCpyBgrDFm dlg(parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.Choice();
}

} // namespace qw
