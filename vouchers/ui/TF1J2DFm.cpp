/*
 * Shows a line's present account with its name, both for reference, and offers a second edit for
 * the new one. The caller reads the choice through account(); nothing is stored here.
 */
#include "vouchers/ui/TF1J2DFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Accounts.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "vouchers/ui/TStagedCodeDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

TF1J2DFm::TF1J2DFm(const QString& account, QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1J2DFm"));
    setWindowTitle(QStringLiteral("修改会计科目"));
    auto* grid = new QGridLayout(formArea());
    grid->addWidget(new QLabel(QStringLiteral("设定条件"), formArea()), 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("旧科目"), formArea()), 1, 0);
    edOld = new QLineEdit(formArea());
    edOld->setObjectName(QStringLiteral("edOld"));
    SetAccountEditMask(*edOld, false);
    edOld->setText(account);
    edOld->setReadOnly(true);
    edOld->setEnabled(false);
    grid->addWidget(edOld, 1, 1);
    lbOldName = new QLabel(StagedCodeName(acsbj::kTable, account), formArea());
    grid->addWidget(lbOldName, 1, 2);
    QLabel* name = nullptr;
    // The edit is the return value, while the label for its account name comes back through the
    // last argument.
    edNew = AddStagedCodeEdit(this, grid, 2, QStringLiteral("新科目"), acsbj::kTable, false, &name);
    // The new account starts as the old one, so the name already looked up can be copied to its
    // label, and an untouched dialog returns the same account.
    edNew->setText(account);
    name->setText(lbOldName->text());
}

QString TF1J2DFm::account() const
{
    return StagedCodeText(edNew, acsbj::kTable);
}

} // namespace qw
