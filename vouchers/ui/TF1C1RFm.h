#pragma once
// 凭证跳号报告 · no function (printed from 凭证跳号查询) · engine: vouchers/VoucherMaintenance.h
// The print layout of the missing voucher numbers, five to a row (work table
// "_F1C1").
#include "frame/ui/print/TReportFm.h"

#include <QList>
#include <QStringList>
#include <memory>

class QLabel;

namespace qw {

class TF1C1RFm : public TReportFm {
    Q_OBJECT
public:
    explicit TF1C1RFm(QWidget* parent = nullptr);
    ~TF1C1RFm() override;

    QLabel* lbComp = nullptr;
    QLabel* lbTrxDatetime = nullptr;
    TRpImage* ImgComp = nullptr;

    // The work table from the gap grid's rows; gives its rows.
    int BuildTable(const QList<QStringList>& rows);

protected:
    void FormCreate() override;

private:
    std::unique_ptr<Table> m_work;
};

// Fills "_F1C1" and previews it ("无任何资料可供列印!" when empty).
void PrintVoucherGapReport(const QList<QStringList>& rows);

} // namespace qw
