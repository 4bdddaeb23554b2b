#pragma once
// 资产负债表 · function 25 · engine: reports/general/CategoryBalanceSheet.h
// The balance sheet drawn from the chart at one date, at the detail or general
// level, in Chinese or English, for all departments or one chosen from the
// list.
#include "reports/general/CategoryBalanceSheet.h"
#include "reports/general/ui/TCategoryBaseRDNFm.h"

namespace qw {

class TF3IRDNFm : public TCategoryBaseRDNFm {
    Q_OBJECT
public:
    explicit TF3IRDNFm(QWidget* parent = nullptr);

    const CategoryBalanceSheetOptions& confirmedOptions() const { return m_confirmed; }
    CategoryBalanceSheetOptions panelOptions() const;
    void setPanelOptions(const CategoryBalanceSheetOptions& o);
    void prepareReport() override;

protected:
    void checkPanel() override;
    void storePanel() override;
    void restorePanel() override;
    void build() override;

    CategoryBalanceSheetOptions m_confirmed;
    int m_listIndex = 0;
};

} // namespace qw
