#pragma once
// 制造成本平均分摊 · function 159 · engine: reports/analysis/stockcost/CostAllocation.h
// The overhead ("制造费用") or direct labour ("直接人工") booked without a
// project in a period, spread over the finished-product projects by material
// consumption, net sales or actual hours; "传输" (F10) stages the allocation
// as vouchers dated at the end of the period.
#include "reports/analysis/stockcost/CostAllocation.h"
#include "reports/analysis/stockcost/ui/TStockReportBaseRDNFm.h"

#include "frame/data/TableAccess.h"

class QButtonGroup;
class QGroupBox;
class QRadioButton;

namespace qw {

class TCstShareFm : public TStockReportBaseRDNFm {
    Q_OBJECT
public:
    explicit TCstShareFm(QWidget* parent = nullptr);
    ~TCstShareFm() override;

    QGroupBox* RadioGroup1 = nullptr;   // "费用科目"
    QGroupBox* RadioGroup2 = nullptr;   // "分摊方法"
    QAction* toJrnAc = nullptr;         // "传输"

    const MfgCostAllocation& allocation() const { return m_allocation; }
    int accountIndex() const;
    int methodIndex() const;
    void setOptions(int account, int method);

    void toJrnAcExecute();
    void prepareReport() override;

protected:
    void storePanel() override;
    void restorePanel() override;
    void build() override;
    QList<WorkColumn> columns(bool printed) const;

private:
    QButtonGroup* m_accounts = nullptr;
    QButtonGroup* m_methods = nullptr;
    MfgCostAllocation m_allocation;
    QDate m_from, m_to;
    int m_account = 0, m_method = 0;
};

} // namespace qw
