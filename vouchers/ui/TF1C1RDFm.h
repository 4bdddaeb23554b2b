#pragma once
// 凭证跳号查询 · function 59 · engine: vouchers/VoucherMaintenance.h
// "凭证跳号报告": the missing voucher numbers of the open year in a grid, five
// to a row and a new row for every month; printed (F6) or saved as a
// spreadsheet.
#include "frame/ui/windows/TRpDlgMFm.h"

#include <QStringList>

class QPushButton;
class QTableWidget;

namespace qw {

class TF1C1RDFm : public TRpDlgMFm {
    Q_OBJECT
public:
    explicit TF1C1RDFm(QWidget* parent = nullptr);

    QTableWidget* sgrdSkipNo = nullptr;
    QPushButton* bbtnExcel = nullptr;

    void FillVoucherGapGrid();
    // The grid's data rows (below the title).
    QList<QStringList> gridRows() const;
    // The gap list as a spreadsheet; false when nothing was written.
    bool SaveAsSheet(const QString& fileName);

protected:
    void bbtnOKClick() override;
};

} // namespace qw
