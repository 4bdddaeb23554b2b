/*
 * Shows the source and target of a copy and tests the pair with a check given by the derived
 * dialog. The constructor builds the form, bbtnOKClick() runs the check on the two texts, and
 * ask() shows the dialog and returns the target.
 */
#include "masterdata/ui/TCopyTargetDFm.h"

#include "frame/data/TableAccess.h"
#include "frame/rules/DbcsText.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/TPickDlgMFm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TCopyTargetDFm::TCopyTargetDFm(const QString& title, const QString& what, const QString& source,
                               const QString& pickTable, TargetCheck check, QWidget* parent)
    : TRpDlgMFm(parent), m_check(std::move(check))
{
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(formArea());
    auto* group = new QGroupBox(QStringLiteral("设定条件"), formArea());
    outer->addWidget(group);
    m_grid = new QGridLayout(group);
    mked01 = new QLineEdit(source, group);
    mked01->setObjectName(QStringLiteral("mked01"));
    // The source is fixed by the caller, so it is shown but cannot be typed over.
    mked01->setReadOnly(true);
    mked02 = new QLineEdit(group);
    mked02->setObjectName(QStringLiteral("mked02"));
    bbtnPrjNo = new QPushButton(QStringLiteral("..."), group);
    bbtnPrjNo->setObjectName(QStringLiteral("bbtnPrjNo"));
    bbtnPrjNo->setMaximumWidth(28);
    m_grid->addWidget(new QLabel(QStringLiteral("    从 ") + what, group), 0, 0);
    m_grid->addWidget(mked01, 0, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("拷贝至 ") + what, group), 1, 0);
    m_grid->addWidget(mked02, 1, 1);
    m_grid->addWidget(bbtnPrjNo, 1, 2);
    // pickTable is copied into both lambdas, as the parameter no longer exists when the button is
    // clicked.
    connect(bbtnPrjNo, &QPushButton::clicked, this,
            [this, pickTable] { RunGuarded([this, pickTable] { PickByField(mked02, pickTable, true); }); });
    mked02->setFocus();
}

void TCopyTargetDFm::bbtnOKClick()
{
    // The base class's OK handling runs before the check. The focus is set before the message, so
    // the target is the field to correct.
    TRpDlgMFm::bbtnOKClick();
    if (!m_check(DataDatabase().get(), mked01->text(), mked02->text())) {
        mked02->setFocus();
        ShowMsg(QStringLiteral("条件不符!"), 1);
    }
}

// An ending other than Accepted gives nullopt. Only trailing blanks are cut: " P01  " comes back
// as " P01".
std::optional<QString> TCopyTargetDFm::ask()
{
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    // A leading blank may be part of the number (a picked one keeps it).
    return TrimRight(mked02->text());
}

} // namespace qw
