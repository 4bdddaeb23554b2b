#pragma once
// 币别建档 · function 35 · engine: treasury/ForexEntries.h
// The currencies with the opening and closing rate of every month.
#include "masterdata/ui/TPickingEntryFm.h"
#include "treasury/ForexEntries.h"

namespace qw {

class TACDOLFm : public TPickingEntryFm {
    Q_OBJECT
public:
    explicit TACDOLFm(QWidget* parent = nullptr);
    CurrencyEntryController* entry() const { return m_entry; }

    QTableView* MonthGrid = nullptr;
    TableGridModel* monthModel() const { return m_monthModel; }

protected:
    void OnStateChanged(int state) override;

private:
    void monthCursor();

    CurrencyEntryController* m_entry;
    DataSource* m_monthDs = nullptr;
    TableGridModel* m_monthModel = nullptr;
};

} // namespace qw
