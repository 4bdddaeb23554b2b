#pragma once
// 可用资金设定, 预算资金科目设定, 不定期资金金额设定 · no function (opened from 资金预估作业) · engine: treasury/FundsForecastSettings.h
// The three funds forecast setting windows, opened modally from 资金预估作业:
// 可用资金设定 (TACPR1Fm), 预算资金科目设定 (TACPR2Fm) and 不定期资金金额设定
// (TACPR3Fm).
#include "masterdata/ui/TPickingEntryFm.h"
#include "treasury/FundsForecastSettings.h"

class QPushButton;

namespace qw {

class TACPR1Fm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACPR1Fm(bool modal = true, QWidget* parent = nullptr);
    AvailableFundsEntryController* entry() const { return m_entry; }
    QPushButton* SbjBtn = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    AvailableFundsEntryController* m_entry;
};

class TACPR2Fm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACPR2Fm(bool modal = true, QWidget* parent = nullptr);
    BudgetFundsEntryController* entry() const { return m_entry; }
    QPushButton* SbjBtn = nullptr;

protected:
    void OnStateChanged(int state) override;

private:
    BudgetFundsEntryController* m_entry;
};

class TACPR3Fm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACPR3Fm(bool modal = true, QWidget* parent = nullptr);
    OneOffFundsEntryController* entry() const { return m_entry; }

private:
    OneOffFundsEntryController* m_entry;
};

} // namespace qw
