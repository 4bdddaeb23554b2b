#pragma once
// 银行额度开帐 · function 140 · engine: treasury/CreditLines.h
// The banks' credit lines per kind of letter of credit.
#include "masterdata/ui/TPickingEntryFm.h"
#include "treasury/CreditLines.h"

class QPushButton;

namespace qw {

class TACRATFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACRATFm(QWidget* parent = nullptr);
    CreditLineEntryController* entry() const { return m_entry; }
    QPushButton* DolBtn = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    CreditLineEntryController* m_entry;
};

} // namespace qw
