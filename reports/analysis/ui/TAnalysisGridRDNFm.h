#pragma once
// base of the receivable and payable, control-account and project reports · no function · engine: none
// What the control-account and project report windows share over the
// category report base: pick buttons of the panel, the drill-down from a grid
// row to its voucher, and the printout of the grid's columns with bold total
// rows and the standard header.
#include "reports/general/ui/TCategoryBaseRDNFm.h"

class QPushButton;

namespace qw {

class TAnalysisGridRDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
protected:
    explicit TAnalysisGridRDNFm(QWidget* parent = nullptr);

    static QPushButton* pickButton(QWidget* parent, const char* name);
    // The voucher named in `field` of the grid's current row, opened in the
    // user's voucher window; headings, subtotals and totals lead nowhere.
    void openVoucherOfGridRow(WorkGrid* grid, const QString& field);
    // The "凭证" tool button and the grids' double click open the row's voucher.
    void enableDrillDown(const QList<WorkGrid*>& grids);
    // Layout, table, columns and variables of the printout.
    void setupGridReport(const QList<WorkColumn>& columns, const QString& condition, bool landscape = false,
                         const QStringList& extraLines = {});
};

} // namespace qw
