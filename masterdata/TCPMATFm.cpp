/*
 * Asks for the project that a bill is to be copied to, with the source project shown but locked.
 * The target is typed or picked from the project table, and the OK handler tests the pair with the
 * project rules. Callers use the function at the end, which runs the dialog and turns its outcome
 * into an optional number.
 */
#include "masterdata/TCPMATFm.h"

#include "frame/TableAccess.h"
#include "frame/UiPort.h"
#include "frame/windows/ActionGuard.h"
#include "frame/windows/TPickDlgMFm.h"
#include "masterdata/Projects.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

TCPMATFm::TCPMATFm(const QString& source, const QString& sourceName, QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("拷贝料表 -- 条件设定"));
    auto* outer = new QVBoxLayout(formArea());
    auto* group = new QGroupBox(QStringLiteral("设定条件"), formArea());
    outer->addWidget(group);
    auto* grid = new QGridLayout(group);
    mked01 = new QLineEdit(source, group);
    mked01->setObjectName(QStringLiteral("mked01"));
    mked01->setReadOnly(true);
    lb01 = new QLabel(sourceName, group);
    lb01->setObjectName(QStringLiteral("lb01"));
    mked02 = new QLineEdit(group);
    mked02->setObjectName(QStringLiteral("mked02"));
    bbtnPrjNo = new QPushButton(QStringLiteral("..."), group);
    bbtnPrjNo->setObjectName(QStringLiteral("bbtnPrjNo"));
    bbtnPrjNo->setMaximumWidth(28);
    grid->addWidget(new QLabel(QStringLiteral("    从 专案"), group), 0, 0);
    grid->addWidget(mked01, 0, 1);
    // Column 2 is left free in this row because the picker button takes it in the row below.
    grid->addWidget(lb01, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("拷贝至 专案"), group), 1, 0);
    grid->addWidget(mked02, 1, 1);
    grid->addWidget(bbtnPrjNo, 1, 2);
    connect(bbtnPrjNo, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { PickByField(mked02, QStringLiteral("ACPRJ"), true); }); });
    mked02->setFocus();
}

void TCPMATFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    if (!ProjectBomCopyTargetValid(DataDatabase().get(), mked01->text(), mked02->text())) {
        // The focus moves to the target because it is the only one of the two boxes the user can
        // change.
        mked02->setFocus();
        ShowMsg(QStringLiteral("条件不符!"), 1);
    }
}

std::optional<QString> AskProjectBomCopyTarget(const QString& source, const QString& sourceName, QWidget* parent)
{
    TCPMATFm dlg(source, sourceName, parent);
    // Cancelling gives no value at all, which a caller can tell apart from an empty text. The box
    // is read while the dialog still exists.
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.mked02->text().trimmed();
}

} // namespace qw
