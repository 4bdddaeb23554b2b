/*
 * Collects account, amount, department, description and project for a new line of a staged
 * voucher. The caller gets them together as a StagedNewLine from line(), which reads the edits
 * anew at each call. bbtnOKClick() checks the account and the amount; the line itself is not
 * stored here.
 */
#include "vouchers/ui/TF1J4DFm.h"

#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/rules/Amounts.h"
#include "frame/rules/DbcsText.h"
#include "frame/session/Globals.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "vouchers/ui/TStagedCodeDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace qw {

namespace {

// Thousands separators are dropped first, so "1,234.5" is read as 1234.5 and then rounded to
// AmountDecimals. An empty text fails. On failure *value stays as it was, and a null value asks
// just whether the text is a number.
bool parseAmount(const QString& text, double* value)
{
    bool ok = false;
    const double v = QString(text).remove(QLatin1Char(',')).trimmed().toDouble(&ok);
    if (ok && value)
        *value = RoundAmount(AmountDecimals, v);
    return ok;
}

} // namespace

TF1J4DFm::TF1J4DFm(const QString& stagedNo, QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("F1J4DFm"));
    setWindowTitle(stagedNo + QStringLiteral(" 增加会计分录"));
    auto* grid = new QGridLayout(formArea());
    grid->addWidget(new QLabel(QStringLiteral("设定条件"), formArea()), 0, 0, 1, 3);
    edAccount = AddStagedCodeEdit(this, grid, 1, QStringLiteral("会计科目"), acsbj::kTable, true);
    grid->addWidget(new QLabel(QStringLiteral("金    额"), formArea()), 2, 0);
    edAmount = new QLineEdit(QStringLiteral("0"), formArea());
    edAmount->setObjectName(QStringLiteral("edAmount"));
    grid->addWidget(edAmount, 2, 1);
    setExitCheck(edAmount, [](QLineEdit* e) {
        double v = 0;
        if (!parseAmount(e->text(), &v))
            ShowMsg(QStringLiteral("金额 %1 不是有效的数值!").arg(e->text().trimmed()), 1);
        // The amount is written back in plain form: with AmountDecimals at 2, "1,234.5" becomes
        // "1234.50".
        e->setText(QString::number(v, 'f', AmountDecimals));
    });
    edDept = AddStagedCodeEdit(this, grid, 3, QStringLiteral("部    门"), depart::kTable, false);
    grid->addWidget(new QLabel(QStringLiteral("凭证摘要"), formArea()), 4, 0);
    edDsp = new QLineEdit(formArea());
    edDsp->setObjectName(QStringLiteral("edDsp"));
    SetDbcsMaxLength(edDsp, 40);
    grid->addWidget(edDsp, 4, 1, 1, 2);
    edPrj = AddStagedCodeEdit(this, grid, 5, QStringLiteral("专    案"), acprj::kTable, false);
}

void TF1J4DFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // The check goes through line(), so it judges the account exactly as the caller will receive
    // it.
    if (line().account.isEmpty())
        ShowMsg(QStringLiteral("%1 必须输入!").arg(QStringLiteral("会计科目")), 1);
    if (!parseAmount(edAmount->text(), nullptr))
        ShowMsg(QStringLiteral("金额 %1 不是有效的数值!").arg(edAmount->text().trimmed()), 1);
}

StagedNewLine TF1J4DFm::line() const
{
    StagedNewLine l;
    l.account = StagedCodeText(edAccount, acsbj::kTable);
    // A text that is not a number leaves l.amount at the value StagedNewLine starts with, which is
    // why bbtnOKClick() tests the text separately.
    parseAmount(edAmount->text(), &l.amount);
    l.department = StagedCodeText(edDept, depart::kTable);
    l.description = DbcsLeft(edDsp->text(), 40);
    l.project = StagedCodeText(edPrj, acprj::kTable);
    return l;
}

} // namespace qw
