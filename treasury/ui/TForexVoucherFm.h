#pragma once
// 外币收入凭证作业, 外币支出凭证作业, 外币传输科目设定 · no function (opened from 外币收支建档) · engine: treasury/ForexEntries.h
// 外币收入凭证作业 (TAcfiiFm) and 外币支出凭证作业 (TAcfimFm): the lines a
// register row settles and "转暂存凭证"; 外币传输科目设定 (TQe7parFm): the
// accounts of those vouchers.
#include "masterdata/ui/TPickingEntryFm.h"
#include "treasury/ForexEntries.h"

class QLabel;
class QPushButton;

namespace qw {

class TForexVoucherFm : public TPickingEntryFm {
    Q_OBJECT
public:
    ForexLineEntryController* entry() const { return m_entry; }

    QPushButton* SbjBtn = nullptr;
    QPushButton* PartnerBtn = nullptr;
    QPushButton* LcBtn = nullptr;
    QPushButton* GenerateBtn = nullptr;   // 转暂存凭证
    QLabel* SbjNameLb = nullptr;

protected:
    TForexVoucherFm(const ForexRegisterRow& row, QWidget* parent);
    void OnStateChanged(int state) override;

private:
    void showAccountName();
    ForexLineEntryController* m_entry;
};

class TAcfiiFm : public TForexVoucherFm {
    Q_OBJECT
public:
    explicit TAcfiiFm(const ForexRegisterRow& row, QWidget* parent = nullptr) : TForexVoucherFm(row, parent) {}
};

class TAcfimFm : public TForexVoucherFm {
    Q_OBJECT
public:
    explicit TAcfimFm(const ForexRegisterRow& row, QWidget* parent = nullptr) : TForexVoucherFm(row, parent) {}
};

class TQe7parFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TQe7parFm(QWidget* parent = nullptr);
    TransferAccountsController* entry() const { return m_entry; }

protected:
    void OnStateChanged(int state) override;

private:
    TransferAccountsController* m_entry;
    QList<QPushButton*> m_buttons;
};

// The register's "凭证": the payment window for a payment, else the receipt window.
void ShowForexVoucher(const ForexRegisterRow& row);
void ShowPaymentVoucher(const ForexRegisterRow& row);
void ShowReceiptVoucher(const ForexRegisterRow& row);
void ShowTransferAccounts();

} // namespace qw
