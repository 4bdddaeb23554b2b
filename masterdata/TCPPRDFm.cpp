/*
 * Asks for the product that a structure is to be copied into. The source number is fixed by the
 * caller, the target is typed or picked from the product table, and the OK handler passes both to
 * the assembly rule. The closing function wraps the modal run and hands back the target.
 */
#include "masterdata/TCPPRDFm.h"

#include "frame/TableAccess.h"
#include "frame/UiPort.h"
#include "frame/windows/ActionGuard.h"
#include "frame/windows/TPickDlgMFm.h"
#include "masterdata/Products.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TCPPRDFm::TCPPRDFm(const QString& source, QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("拷贝结构 -- 条件设定"));
    auto* outer = new QVBoxLayout(formArea());
    auto* group = new QGroupBox(QStringLiteral("设定条件"), formArea());
    outer->addWidget(group);
    auto* grid = new QGridLayout(group);
    mked01 = new QLineEdit(source, group);
    mked01->setObjectName(QStringLiteral("mked01"));
    // Read-only, so the number tested on OK is the very one the caller passed in.
    mked01->setReadOnly(true);
    mked02 = new QLineEdit(group);
    mked02->setObjectName(QStringLiteral("mked02"));
    bbtnPrjNo = new QPushButton(QStringLiteral("..."), group);
    bbtnPrjNo->setObjectName(QStringLiteral("bbtnPrjNo"));
    bbtnPrjNo->setMaximumWidth(28);
    grid->addWidget(new QLabel(QStringLiteral("    从 品号"), group), 0, 0);
    grid->addWidget(mked01, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("拷贝至 品号"), group), 1, 0);
    grid->addWidget(mked02, 1, 1);
    grid->addWidget(bbtnPrjNo, 1, 2);
    connect(bbtnPrjNo, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { PickByField(mked02, QStringLiteral("ACPRD"), true); }); });
    // The source box cannot be edited, so typing should start in the target box.
    mked02->setFocus();
}

void TCPPRDFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    if (!AssemblyCopyTargetValid(DataDatabase().get(), mked01->text(), mked02->text())) {
        // Focus is set before the message is shown, so the box to correct is already chosen.
        mked02->setFocus();
        ShowMsg(QStringLiteral("条件不符!"), 1);
    }
}

std::optional<QString> AskAssemblyCopyTarget(const QString& source, QWidget* parent)
{
    TCPPRDFm dlg(source, parent);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    // Blanks around the number are cut only here; the check on OK receives the text as it stands
    // in the box.
    return dlg.mked02->text().trimmed();
}

} // namespace qw
