/*
 * Picks an account from a flat list in the generic pick dialog and writes its number to a target.
 * The dialog takes over the account table, starts it at the target's text and lets OK through only
 * for a row that fits the check kind. On cancel the target is not written and gets the focus back.
 */
#include "masterdata/ui/TPkAcsbjDFm.h"

#include "frame/ui/windows/ActionGuard.h"
#include "frame/catalogue/CatalogueMasterData.h"
#include "frame/ui/windows/DbcsEdit.h"
#include "masterdata/ui/TPkAcsbjFm.h"

#include <QLabel>
#include <QLineEdit>

namespace qw {

// The base constructor needs the table as a reference before m_accounts is set, so ownership is
// released into a plain pointer here and taken up by setParent in the other constructor.
TPkAcsbjDFm::TPkAcsbjDFm(std::unique_ptr<Table> accounts, const QString& initialText, int checkKind,
                         QWidget* parent)
    : TPkAcsbjDFm(accounts.release(), initialText, checkKind, parent)
{
}

TPkAcsbjDFm::TPkAcsbjDFm(Table* accounts, const QString& initialText, int checkKind, QWidget* parent)
    : TPickDlgMFm(*accounts, acsbj::kSbjNo, parent), m_accounts(accounts), m_checkKind(checkKind)
{
    m_accounts->setParent(this);
    setWindowTitle(QStringLiteral("挑选会计科目"));
    Label2->setText(QStringLiteral("科目代号"));
    setColumns(QStringList{acsbj::kSbjNo, acsbj::kSbjName, acsbj::kSbjEname}.join(QLatin1Char(';')),
               QStringLiteral("科目代号;科目名称;英文名称"));
    SetDbcsMaxLength(Edit1, 8);
    PositionPickerAccounts(*m_accounts, initialText);
    Edit1->setText(initialText);
    Edit1->setCursorPosition(int(initialText.size()));
    Edit1->setFocus();
}

TPkAcsbjDFm::~TPkAcsbjDFm() = default;

void TPkAcsbjDFm::done(int r)
{
    if (r == QDialog::Accepted) {
        // Stays false if the check does not finish, which keeps the dialog open just like a
        // refused row.
        bool ok = false;
        RunGuarded([&] { ok = GridPickAccepts(*m_accounts, m_checkKind); });
        if (!ok)
            return;
    }
    TPickDlgMFm::done(r);
}

bool PickAccountFromGrid(const AccountPickTarget& target, int checkKind, bool mainOnly,
                         const std::function<void(Table&)>& onPicked)
{
    if (target.unusable())
        return false;
    TPkAcsbjDFm dlg(OpenPickerAccounts(), target.initialText(), checkKind);
    // OK on an empty list counts as a cancel.
    if (dlg.exec() != QDialog::Accepted || !dlg.Table1().hasRecord()) {
        target.restoreFocus();
        return false;
    }
    // The target is written before the callback runs. The table belongs to the dialog, so the
    // callback must not keep a reference to it.
    target.write(PickedAccountNo(dlg.Table1(), mainOnly), false);
    if (onPicked)
        onPicked(dlg.Table1());
    return true;
}

bool PickAccountFromGrid(QWidget* target, int checkKind, bool mainOnly, const std::function<void(Table&)>& onPicked)
{
    return PickAccountFromGrid(AccountTargetOf(target), checkKind, mainOnly, onPicked);
}

} // namespace qw
