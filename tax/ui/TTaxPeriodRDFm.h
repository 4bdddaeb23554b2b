#pragma once
// base of the tax condition dialogs over a date range · no function · engine: none
// The base of the tax condition dialogs over a date range: a "设定条件" group
// whose grid takes the dialog's inputs, and the range "日期区间 ... 至 ..."
// that opens on the current month of the open year. They stay open for
// another run until "离开".
#include "frame/ui/windows/TRpDlgMFm.h"

class QDateEdit;
class QGridLayout;
class QGroupBox;
class QVBoxLayout;

namespace qw {

class TTaxPeriodRDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    QDateEdit* DTPicker1 = nullptr;
    QDateEdit* DTPicker2 = nullptr;

protected:
    TTaxPeriodRDFm(const QString& name, const QString& caption, QWidget* parent);

    // Puts the range on `row` of the grid, its first date over `firstSpan`
    // columns; made here, so it takes its place in the tab order.
    void addPeriodRow(int row, int firstSpan = 1);

    QVBoxLayout* outerLayout() const { return m_outer; }
    QGroupBox* conditionGroup() const { return m_group; }
    QGridLayout* conditionGrid() const { return m_grid; }

private:
    QVBoxLayout* m_outer = nullptr;
    QGroupBox* m_group = nullptr;
    QGridLayout* m_grid = nullptr;
};

} // namespace qw
