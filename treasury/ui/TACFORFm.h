#pragma once
// 外币期初建档 · function 36 · engine: treasury/ForexEntries.h
// The foreign-currency bank accounts with their opening balance and rate; also
// opened modally from the chart for one account.
#include "masterdata/ui/TPickingEntryFm.h"
#include "treasury/ForexEntries.h"

class QPushButton;

namespace qw {

class TACFORFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACFORFm(bool modal = false, QWidget* parent = nullptr);
    ForexAccountEntryController* entry() const { return m_entry; }

    QPushButton* DolBtn = nullptr;
    QPushButton* SbjBtn = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    ForexAccountEntryController* m_entry;
};

// The chart window's "外币帐号": the account's bank-account row, modally.
void ShowForexOpening(const QString& account);

} // namespace qw
