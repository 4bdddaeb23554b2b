/*
 * Asks for the code and name under which the voucher on screen is kept as a common entry, then
 * saves it. RunSaveAsCommonEntry fills in the name, runs the dialog and stores the entry once the
 * dialog's own checks have let it be accepted.
 */
#include "vouchers/ui/TSavMonFm.h"

#include "frame/catalogue/CatalogueVouchers.h"
#include "frame/rules/AppErrors.h"
#include "frame/rules/EditConflict.h"
#include "frame/data/Table.h"
#include "frame/shell/UiPort.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "vouchers/CommonEntries.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

namespace qw {

TSavMonFm::TSavMonFm(QWidget* parent) : TRpDlgMFm(parent)
{
    setWindowTitle(QStringLiteral("保存为常用分录"));
    auto* lay = new QVBoxLayout(formArea());
    auto* box = new QGroupBox(QStringLiteral("设定条件"), formArea());
    auto* form = new QFormLayout(box);
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    SetDbcsMaxLength(Edit1, 9);
    Edit2 = new QLineEdit(box);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SetDbcsMaxLength(Edit2, 30);
    form->addRow(QStringLiteral("分录编号"), Edit1);
    form->addRow(QStringLiteral("分录名称"), Edit2);
    lay->addWidget(box);
}

void TSavMonFm::bbtnOKClick()
{
    TRpDlgMFm::bbtnOKClick();
    // Trimmed here and again when saving, so the code tested is the code stored.
    const QString code = Edit1->text().trimmed();
    if (code.isEmpty()) {
        Edit1->setFocus();
        ShowMsg(QStringLiteral("分录编号不可为空"), 1);
    }
    if (!CommonEntryCodeFree(code)) {
        Edit1->setFocus();
        Abort();   // stays open: the code is taken
    }
    // Asked last, once the code has proved free; any answer other than 1 aborts the save.
    if (ShowMsg(QStringLiteral("是否确定储存为常用分录？"), 3) != 1)
        Abort();
}

void RunSaveAsCommonEntry(Table& headers, QWidget* parent)
{
    TSavMonFm dlg(parent);
    dlg.Edit2->setText(headers.field(acjrn::kRemark).asString());
    // Read before the dialog opens, so the voucher saved is the one that was current when the user
    // started. The header's remark is only a proposal for the name and can be edited.
    const QString number = headers.field(acjrn::kJrnNo).asString();
    if (dlg.exec() != QDialog::Accepted)
        return;
    try {
        SaveVoucherAsCommonEntry(number, dlg.Edit1->text().trimmed(), dlg.Edit2->text());
    } catch (const ERecordGone&) {
        // The voucher window shows where the vouchers now stand before the user is told.
        headers.refresh();
        throw;
    }
}

} // namespace qw
