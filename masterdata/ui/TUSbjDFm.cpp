/*
 * Asks for a new account number and passes it to the AccountCodeChange object, which decides
 * whether the change goes through. The current number and name are shown in disabled edits, so
 * only the new number can be typed.
 */
#include "masterdata/ui/TUSbjDFm.h"

#include "frame/rules/Accounts.h"
#include "frame/ui/windows/ActionGuard.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "masterdata/AccountCodeChange.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qw {

// The change object is held by reference, so the caller must keep it alive as long as the dialog.
TUSbjDFm::TUSbjDFm(AccountCodeChange& change, QWidget* parent) : QDialog(parent), m_change(change)
{
    setWindowTitle(QStringLiteral("科目代号更改"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    Edit1 = new QLineEdit(change.currentNo(), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setEnabled(false);
    Edit3 = new QLineEdit(change.currentName(), this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEnabled(false);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    SetDbcsMaxLength(Edit2, AccountCodeChange::kNewNoMaxLength);
    form->addRow(QStringLiteral("当前科目代号"), Edit1);
    form->addRow(QStringLiteral("当前科目名称"), Edit3);
    form->addRow(QStringLiteral("改后科目代号"), Edit2);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("确定"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("离开"), this);
    // Enter in the new number's edit therefore confirms.
    BitBtn1->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);
    connect(BitBtn1, &QPushButton::clicked, this, &TUSbjDFm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    Edit2->setFocus();
}

void TUSbjDFm::BitBtn1Click()
{
    RunGuarded([this] {
        // On success the current number is read back from the change object, and the dialog stays
        // open. If Confirm returns false, the number shown stays as it was.
        if (m_change.Confirm(Edit2->text()))
            Edit1->setText(m_change.currentNo());
    });
}

} // namespace qw
