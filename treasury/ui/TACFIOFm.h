#pragma once
// 外币收支建档 · function 37 · engine: treasury/ForexEntries.h
// The register of the foreign bank accounts and the hub of the
// foreign-currency functions (vouchers, moving average, bank charges,
// extraction, transfer accounts, the detail report); and 银行手续费, the bank
// charges of one register row.
#include "masterdata/ui/TPickingEntryFm.h"
#include "treasury/ForexEntries.h"

class QPushButton;

namespace qw {

class TACFIOFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACFIOFm(QWidget* parent = nullptr);
    ForexRegisterEntryController* entry() const { return m_entry; }

    QPushButton* ForBtn = nullptr;
    QAction* AcfimAc = nullptr;    // 凭证 F7
    QAction* AvgfioAc = nullptr;   // 加权 F8
    QAction* FioExtAc = nullptr;   // 手续 F9
    QAction* TransAc = nullptr;    // 撷取 F10
    QAction* Qe7parAc = nullptr;   // 科目

protected:
    bool PreviewAcExecute() override;
    void OnStateChanged(int state) override;
    void SetActionsForEditing(bool editing) override;

private:
    void refresh();
    ForexRegisterEntryController* m_entry;
};

class TAcfioEFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TAcfioEFm(QWidget* parent = nullptr);
    ForexChargesEntryController* entry() const { return m_entry; }
    QPushButton* SbjBtn = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    ForexChargesEntryController* m_entry;
};

// Bank charges of a register row, modally; true when saved.
bool ShowBankCharges(const ForexRegisterRow& row);

} // namespace qw
