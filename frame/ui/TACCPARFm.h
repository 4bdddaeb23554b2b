#pragma once
// 会计参数档 · function 67 · engine: frame/session/AccountingParams.h
// The accounting parameters "会计参数档" of the open year: role accounts with
// their pickers, decimals, methods and options.
#include "frame/ui/windows/TOTOMTFm.h"

#include <QHash>

class QPushButton;

namespace qw {

class AccountingParamsWindow;
class QwDBCheckBox;
class QwDBEdit;

class TACCPARFm : public TOTOMTFm {
    Q_OBJECT
public:
    explicit TACCPARFm(QWidget* parent = nullptr);
    AccountingParamsWindow* params() const;

    // "dbed" + field name and "bbtn" + field name of every role account.
    QHash<QString, QwDBEdit*> RoleEdits;
    QHash<QString, QPushButton*> RoleButtons;
    QwDBCheckBox* LINE2ON = nullptr;
    QwDBCheckBox* TAX00_ON = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    void BitBtnClick(const QString& field);
};

// The accounting-parameter command's window, modal.
void ShowAccountingParams(QWidget* parent = nullptr);

} // namespace qw
