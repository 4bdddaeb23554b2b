/*
 * Hands the posting a callback that puts the question to the user: the posting passes in the
 * zero-rate setting, the dialog displays it, and the callback gives back whether to go on and
 * whether the vouchers count as printed. Once the posting returns, its error count decides whether
 * the error list opens.
 */
#include "vouchers/ui/TTAcjrmDFm.h"

#include "frame/ui/TErrRepFm.h"
#include "vouchers/StagedPosting.h"
#include "frame/ui/windows/QwApplication.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

namespace qw {

TTAcjrmDFm::TTAcjrmDFm(bool zeroRate, QWidget* parent) : TRpDlgMFm(parent)
{
    setObjectName(QStringLiteral("TAcjrmDFm"));
    setWindowTitle(QStringLiteral("进销存凭证过帐"));
    auto* outer = new QVBoxLayout(formArea());
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    outer->addWidget(box);
    auto* v = new QVBoxLayout(box);
    v->addWidget(new QLabel(QStringLiteral("请确定暂存档之专案,部门已经编修过"), box));
    CheckBox1 = new QCheckBox(QStringLiteral("转到正式凭证后, 标示成已列印"), box);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    v->addWidget(CheckBox1);
    CheckBox2 = new QCheckBox(QStringLiteral("零税率不开发票"), box);
    CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
    CheckBox2->setChecked(zeroRate);
    // Display only: the callback below reads back CheckBox1 and not this box.
    CheckBox2->setEnabled(false);
    v->addWidget(CheckBox2);
}

void PostTransferVouchersCommand()
{
    const StagedPostingResult r = PostTransferVouchers([](bool zeroRate, bool* printed) {
        TTAcjrmDFm dlg(zeroRate, DialogOwner());
        // On cancel *printed is left as the caller set it.
        if (dlg.exec() != QDialog::Accepted)
            return false;
        *printed = dlg.CheckBox1->isChecked();
        return true;
    });
    if (r.errors > 0)
        ShowErrorList();
}

} // namespace qw
