#pragma once
// 凭证建档作业 · function 1 · engine: vouchers/VoucherDebitCreditController.h
// "凭证作业" with separate debit and credit columns drawn in digit cells: the
// same vouchers as the signed-amount window, with the department, project,
// description and user items of a line entered in its control-items dialog.
#include "vouchers/ui/TACJRNFm.h"
#include "vouchers/VoucherDebitCreditController.h"

namespace qw {

class TccDollarLabel;

class TAcjrxFm : public TACJRNFm {
    Q_OBJECT
public:
    explicit TAcjrxFm(bool modal = false, QWidget* parent = nullptr);

    VoucherDebitCreditController* dcEntry() const { return m_dc; }

    TccDollarLabel* DebitTotalLabel = nullptr;
    TccDollarLabel* CreditTotalLabel = nullptr;
    QLabel* DspNameLabel = nullptr;   // "管制摘要" of the current line
    QAction* CtrlF8 = nullptr;        // "管制项"

protected:
    void applyGridColumns() override;
    void showTotals(double debit, double credit) override;
    void buildStatusPanel() override;
    void RzBitBtn1Click() override;
    void FastCpAcExecute() override;
    void lineMoved() override;
    void OnStateChanged(int state) override;

private:
    VoucherDebitCreditController* m_dc;
    QAbstractItemDelegate* m_digitCells = nullptr;
};

// Opens a stored voucher modally in the debit and credit window.
void ShowVoucherEntryDC(const QString& number);

} // namespace qw
