#pragma once
// 挑选会计科目 · no function (opened from the account fields of condition dialogs) · engine: masterdata/AccountPicking.h
// The list picker "挑选会计科目": the chart (or a restricted user's allowed
// accounts) in the generic pick dialog, for the account fields of report
// condition dialogs; check kinds 1 and 2 accept only leaf accounts of the
// profit-and-loss or balance-sheet classes.
#include <QLineEdit>   // TPickDlgMFm.h keeps a pointer to one

#include "frame/ui/windows/TPickDlgMFm.h"
#include "masterdata/AccountPicking.h"

#include <memory>

namespace qw {

class TPkAcsbjDFm : public TPickDlgMFm {
    Q_OBJECT
public:
    // Takes the accounts table over (OpenPickerAccounts).
    TPkAcsbjDFm(std::unique_ptr<Table> accounts, const QString& initialText, int checkKind,
                QWidget* parent = nullptr);
    ~TPkAcsbjDFm() override;

    Table& Table1() { return *m_accounts; }
    int checkKind() const { return m_checkKind; }

    // OK is refused (the dialog stays) when the row does not fit the check kind.
    void done(int r) override;

private:
    TPkAcsbjDFm(Table* accounts, const QString& initialText, int checkKind, QWidget* parent);
    // A child of the dialog: it outlives the base's use of it.
    Table* m_accounts;
    int m_checkKind;
};

// The list picker for a control or field; with mainOnly only the main
// account is written. A field is written only while its dataset is editing.
bool PickAccountFromGrid(const AccountPickTarget& target, int checkKind, bool mainOnly,
                         const std::function<void(Table&)>& onPicked);
bool PickAccountFromGrid(QWidget* target, int checkKind = -1, bool mainOnly = false,
                         const std::function<void(Table&)>& onPicked = {});

} // namespace qw
