#pragma once
// 进料进销存分析表 · function 96 · engine: reports/analysis/stockcost/MaterialStockAnalysis.h
// The material stock analysis, the stock balance list or the materials whose
// closing differs from the roll forward ("RD1"); "传输" (F10) writes the
// analysis's stock voucher.
#include "reports/analysis/stockcost/MaterialStockAnalysis.h"
#include "reports/analysis/stockcost/ui/TManufBaseRDNFm.h"

class QButtonGroup;
class QRadioButton;

namespace qw {

class TF4E5RDNFm : public TManufBaseRDNFm {
    Q_OBJECT
public:
    explicit TF4E5RDNFm(QWidget* parent = nullptr);

    QButtonGroup* RD1 = nullptr;
    QRadioButton* RD1Items[3] = {};
    QAction* toJrnAc = nullptr;   // "传输"
    MaterialView view() const { return m_view; }
    const MaterialStockResult& result() const { return m_result; }
    void toJrnAcExecute();

protected:
    void storePanel() override;
    void restorePanel() override;
    void compute() override;
    QList<WorkColumn> columns() const override;
    QList<WorkColumn> printColumns() const override;
    bool landscape() const override { return m_view == MaterialView::Analysis; }

private:
    // The analysis under its group titles; `issues` heads the issued materials.
    static QList<WorkColumn> analysisColumns(const QString& issues);

    MaterialView m_view = MaterialView::Analysis;
    MaterialStockResult m_result;
};

} // namespace qw
